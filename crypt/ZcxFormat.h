#pragma once
// The ".zcx" core over memory buffers: a plaintext of n bytes becomes n bytes
// of AES-256-CFB128 ciphertext followed by the 40-byte trailer (ZcxTrailer.h),
// and back. The key comes from the password, the salt text and the flags
// (ZcxKey.h); a writer takes the flags it is given, a reader those of the file.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxKey.h"
#include "crypt/ZcxStatus.h"
#include "foundation/ZcString.h"

// Whether a file without the trailer is decrypted. It has no digest, so
// nothing tells a damaged file (cut short, a bit of its tag flipped) from one
// of the older bare form, and a wrong password from the right one: only the
// user can say to go on.
enum class ZcxUnverified : int32_t { kRefuse, kAllow };

// What a successful decryption found.
struct ZcxDecryptInfo {
  bool verified = false;  // false: the bare form, decrypted without a digest to check
  ZcxFlags flags;         // the flags the key was built with
};

// Hears how many of a buffer's `total` bytes are ciphered so far, once per
// piece of kZcxBufferReportPiece bytes and at the end, on the calling
// thread; returning true stops the run (kCancelled, nothing handed on).
using ZcxBufferReport = std::function<bool(uint64_t done, uint64_t total)>;
inline constexpr size_t kZcxBufferReportPiece = size_t{1} << 20;

// Encrypts n plaintext bytes into `file` (n + 40 bytes). Refuses an empty
// password, the salt option with an empty salt text, and plaintexts of
// kZcxPlaintextLimit bytes or more. An empty plaintext is allowed.
ZcxStatus ZcxEncryptBuffer(const uint8_t* plaintext, size_t n, const ZcString& password, const ZcString& saltText,
                           ZcxFlags flags, ZcByteBuffer& file, const ZcxBufferReport& report = nullptr);

// The same under a key already made (ZcxBuildKey, or kept: ZcxKey::
// KeepCipherBytes) with the flags it was made with, which the trailer
// records: the file is the one ZcxEncryptBuffer gives for the password,
// the salt and the flags the key came from. Refuses an empty key.
ZcxStatus ZcxEncryptBufferUnder(const uint8_t* plaintext, size_t n, const ZcxKey& key, ZcxFlags flags,
                                ZcByteBuffer& file, const ZcxBufferReport& report = nullptr);

// Decrypts a whole file's bytes into `plaintext`. On any status but kDone
// `plaintext` is left empty: nothing decrypted with a wrong key is handed on.
// A file without the trailer is kUnverified unless `unverified` allows it.
ZcxStatus ZcxDecryptBuffer(const uint8_t* file, size_t length, const ZcString& password, const ZcString& saltText,
                           ZcByteBuffer& plaintext, ZcxDecryptInfo* info = nullptr,
                           ZcxUnverified unverified = ZcxUnverified::kRefuse, const ZcxBufferReport& report = nullptr);
