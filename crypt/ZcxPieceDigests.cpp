/*
 * Hashes a file piece by piece as its bytes stream in, then checks a piece read again against the
 * digest kept for it. Begin sizes the digest table and must succeed before Take, which feeds one
 * running hash and has EndPiece store it at each boundary. Holds only reads that table.
 */
#include "crypt/ZcxPieceDigests.h"

#include <algorithm>
#include <cstring>

ZcxPieceDigests::~ZcxPieceDigests() { ZcSecureZero(&m_Piece, sizeof m_Piece); }

bool ZcxPieceDigests::Begin(uint64_t size) {
  m_Size = size;
  m_Taken = 0;
  Sha256Init(&m_Piece);
  // Rounds up so that a shorter last piece has a digest too: kPiece + 1 bytes make two pieces.
  const uint64_t pieces = (size + kPiece - 1) / kPiece;
  return m_Digests.Allocate(static_cast<size_t>(pieces * kSha256DigestSize));
}

void ZcxPieceDigests::Take(const uint8_t* bytes, size_t size) {
  while (size > 0 && m_Taken < m_Size) {
    const uint64_t toEnd = kPiece - m_Taken % kPiece;
    // Bytes beyond the announced m_Size are left out.
    const size_t length = static_cast<size_t>(std::min<uint64_t>({toEnd, size, m_Size - m_Taken}));
    Sha256Update(&m_Piece, bytes, length);
    m_Taken += length;
    bytes += length;
    size -= length;
    if (m_Taken % kPiece == 0 || m_Taken == m_Size) EndPiece();
  }
}

void ZcxPieceDigests::EndPiece() {
  // m_Taken already counts the piece's last byte: without the - 1, the first full piece would land
  // at index 1.
  const uint64_t piece = (m_Taken - 1) / kPiece;
  Sha256Final(&m_Piece, m_Digests.Data() + piece * kSha256DigestSize);
  Sha256Init(&m_Piece);
}

bool ZcxPieceDigests::Holds(uint64_t offset, const uint8_t* bytes, size_t size) const {
  if (offset % kPiece != 0 || offset >= m_Taken) return false;
  const uint64_t end = std::min<uint64_t>(offset + kPiece, m_Size);
  // Only a piece taken whole has its digest.
  if (size != end - offset || end > m_Taken) return false;
  uint8_t digest[kSha256DigestSize];
  Sha256Digest(bytes, size, digest);
  const bool same = std::memcmp(digest, m_Digests.Data() + offset / kPiece * kSha256DigestSize, sizeof digest) == 0;
  ZcSecureZero(digest, sizeof digest);
  return same;
}
