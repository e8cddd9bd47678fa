#pragma once
// The digests of a file's pieces as they were read, for a look at the same
// pieces later: whether each still holds the bytes read then. "Delete
// original" takes them as the original is read against its encrypted file
// (ZcxCheckAgainstOriginal), and the deletion looks at each piece with them
// just before its zeros go, and at what they could not reach once they are
// flushed (ZkFileDeletion::Delete, ZkCheckedText).

#include <cstddef>
#include <cstdint>

#include "crypt/Sha256.h"
#include "crypt/ZcByteBuffer.h"
#include "platform/kernel/FileDeletion.h"

class ZcxPieceDigests {
 public:
  // The pieces the deletion looks at.
  static constexpr size_t kPiece = ZkFileDeletion::kPiece;

  ZcxPieceDigests() = default;
  ~ZcxPieceDigests();
  ZcxPieceDigests(const ZcxPieceDigests&) = delete;
  ZcxPieceDigests& operator=(const ZcxPieceDigests&) = delete;

  // Starts again, for a file of `size` bytes: false when the memory for
  // their digests cannot be had.
  [[nodiscard]] bool Begin(uint64_t size);
  // The file's next bytes, in order from its start, in any split.
  void Take(const uint8_t* bytes, size_t size);
  // True when the `size` bytes at `offset` are the piece taken there, whole
  // (the last one shorter): false for what was not taken.
  [[nodiscard]] bool Holds(uint64_t offset, const uint8_t* bytes, size_t size) const;

 private:
  // The piece being taken ends here: its digest goes to its place.
  void EndPiece();

  ZcByteBuffer m_Digests;    // kSha256DigestSize bytes a piece, cleared when freed
  Sha256Context m_Piece {};  // the piece being taken (it holds its last bytes)
  uint64_t m_Size = 0;
  uint64_t m_Taken = 0;
};
