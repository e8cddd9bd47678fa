/*
 * Writes the block behind the ciphertext and recognises it again. Recognition works backwards from
 * the file's end, so Parse only passes that end on to ParseEnd. The dataLength found there is what
 * DigestMatches needs to locate the stored digest.
 */
#include "crypt/ZcxTrailer.h"

#include <cstring>

#include "crypt/Sha256.h"

const ZcString& EncryptedFileMagic() {
  static const ZcString magic("ZCXQ");
  return magic;
}

const ZcString& EncryptedFileExtension() {
  static const ZcString extension(".zcx");
  return extension;
}

void ZcxTrailer::AppendDigest(uint8_t* output, size_t n, const uint8_t* digest, ZcxFlags flags) {
  uint8_t* trailer = output + n;
  // Sets the bytes that no later line writes: offsets 0, 1 and 34.
  std::memset(trailer, 0, kSize);
  std::memcpy(trailer + kDigestOffset, digest, kSha256DigestSize);
  trailer[kFlagsOffset] = flags.ToByte();
  std::memcpy(trailer + kMagicOffset, EncryptedFileMagic().Text(), 4);
}

ZcxStatus ZcxTrailer::Parse(const uint8_t* file, size_t length, Parsed& parsed) {
  return ParseEnd(file + length, length, parsed);
}

ZcxStatus ZcxTrailer::ParseEnd(const uint8_t* end, uint64_t length, Parsed& parsed) {
  parsed = Parsed();
  if (length == 0) return ZcxStatus::kEmpty;
  if (length >= kZcxFileSizeLimit) return ZcxStatus::kTooLarge;
  // The length is tested first, since end - 4 would lie before a shorter file.
  const bool endsInMagic = length >= 4 && std::memcmp(end - 4, EncryptedFileMagic().Text(), 4) == 0;
  // The bare form is kDone too, so a caller must look at present before it asks for a digest.
  if (!endsInMagic) {
    parsed.dataLength = static_cast<size_t>(length);
    return ZcxStatus::kDone;
  }
  if (length < kSize) return ZcxStatus::kDamaged;
  parsed.present = true;
  // In a 100-byte file the flags are byte 95 and dataLength becomes 60.
  parsed.flags = ZcxFlags::FromByte(*(end - kSize + kFlagsOffset));
  parsed.dataLength = static_cast<size_t>(length - kSize);
  return ZcxStatus::kDone;
}

bool ZcxTrailer::DigestMatches(const uint8_t* digest, size_t dataLength, const uint8_t* file) {
  return std::memcmp(digest, file + dataLength + kDigestOffset, kSha256DigestSize) == 0;
}
