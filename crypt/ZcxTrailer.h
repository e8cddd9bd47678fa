#pragma once
// The 40-byte trailer that ends every ".zcx" file, behind the n ciphertext
// bytes (offsets from the end of the ciphertext):
//    0  2  zero bytes
//    2 32  SHA-256 digest of the plaintext
//   34  1  zero byte
//   35  1  flags: bit 0 UseSalt, bit 1 Added, bit 2 HashPw; bits 3-7 zero
//   36  4  the format tag "ZCXQ", in reading order
// A file that does not end in the tag is the older bare form: all of it is
// ciphertext, all flags off, no digest.

#include <cstddef>
#include <cstdint>

#include "crypt/ZcxKey.h"
#include "crypt/ZcxStatus.h"
#include "foundation/ZcString.h"

// "ZCXQ" and ".zcx".
const ZcString& EncryptedFileMagic();
const ZcString& EncryptedFileExtension();

// A reader refuses files of this many bytes or more: the format's sizes are
// 32-bit and a reader's buffer holds the file and 64 more bytes.
constexpr uint64_t kZcxFileSizeLimit = (uint64_t{1} << 32) - 64;
// A writer refuses plaintexts of this many bytes or more, so that every file
// it writes (40 bytes longer) reads back.
constexpr uint64_t kZcxPlaintextLimit = kZcxFileSizeLimit - 40;

struct ZcxTrailer {
  static constexpr size_t kSize = 40;
  static constexpr size_t kDigestOffset = 2;
  static constexpr size_t kFlagsOffset = 35;
  static constexpr size_t kMagicOffset = 36;

  // What a reader learns from a file's last bytes.
  struct Parsed {
    bool present = false;  // false: the bare form
    ZcxFlags flags;        // all off for the bare form
    size_t dataLength = 0; // the ciphertext bytes at the file's start
  };

  // Writes the 40 trailer bytes at output[n .. n + 39] for n plaintext bytes
  // whose digest is `digest`.
  static void AppendDigest(uint8_t* output, size_t n, const uint8_t* digest, ZcxFlags flags);
  // Recognises the trailer of a file of `length` bytes: kDone, kEmpty (0
  // bytes), kTooLarge, or kDamaged for 4 to 39 bytes that end in the tag
  // (no room for a trailer). Never reads outside the file.
  static ZcxStatus Parse(const uint8_t* file, size_t length, Parsed& parsed);
  // The same from the file's last min(length, kSize) bytes alone, which
  // end just before `end`: for a file read in pieces.
  static ZcxStatus ParseEnd(const uint8_t* end, uint64_t length, Parsed& parsed);
  // True when `digest`, that of the decrypted data, equals the one stored at
  // file[dataLength + 2]. Only for a file whose trailer is present.
  static bool DigestMatches(const uint8_t* digest, size_t dataLength, const uint8_t* file);
};
