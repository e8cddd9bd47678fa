#include "crypt/ZcxFormat.h"

#include "crypt/AesCfbRun.h"
#include "crypt/Sha256.h"
#include "crypt/ZcxTrailer.h"

namespace {

// The cipher and the plaintext digest take one pass, in small steps: the CPU
// then overlaps the two (both are latency-bound chains), which on a large
// buffer is clearly faster than two passes. 128 bytes measured best.
constexpr size_t kInterleaveStep = 128;

// Runs the cipher over n bytes and takes the SHA-256 of the plaintext side:
// the input when encrypting, the output when decrypting. The report hears
// each piece; false when it stopped the run.
bool CipherWithDigest(const uint8_t* key, uint32_t keyLength, AesCfbRun::Direction direction, const uint8_t* input,
                      uint8_t* output, size_t n, uint8_t* digest, const ZcxBufferReport& report) {
  AesCfbRun run(key, keyLength, direction);
  Sha256Context context;
  Sha256Init(&context);
  const uint8_t* plaintext = direction == AesCfbRun::kEncrypt ? input : output;
  bool stopped = false;
  for (size_t piece = 0; piece < n && !stopped; piece += kZcxBufferReportPiece) {
    const size_t end = n - piece < kZcxBufferReportPiece ? n : piece + kZcxBufferReportPiece;
    for (size_t at = piece; at < end; at += kInterleaveStep) {
      const size_t step = end - at < kInterleaveStep ? end - at : kInterleaveStep;
      run.Process(input + at, output + at, step);
      Sha256Update(&context, plaintext + at, step);
    }
    stopped = report && report(end, n);
  }
  Sha256Final(&context, digest);
  ZcSecureZero(&context, sizeof context);
  return !stopped;
}

}  // namespace

ZcxStatus ZcxEncryptBuffer(const uint8_t* plaintext, size_t n, const ZcString& password, const ZcString& saltText,
                           ZcxFlags flags, ZcByteBuffer& file, const ZcxBufferReport& report) {
  file.Free();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;
  if (n >= kZcxPlaintextLimit) return ZcxStatus::kTooLarge;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, flags, key)) return ZcxStatus::kNoMemory;
  return ZcxEncryptBufferUnder(plaintext, n, key, flags, file, report);
}

ZcxStatus ZcxEncryptBufferUnder(const uint8_t* plaintext, size_t n, const ZcxKey& key, ZcxFlags flags,
                                ZcByteBuffer& file, const ZcxBufferReport& report) {
  file.Free();
  if (key.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (n >= kZcxPlaintextLimit) return ZcxStatus::kTooLarge;
  // Ciphertext only: no need to clear it when it is freed. Its 64 spare
  // bytes take the trailer, so the file is one block.
  if (!file.Allocate(n, false)) return ZcxStatus::kNoMemory;
  uint8_t digest[kSha256DigestSize];
  if (!CipherWithDigest(key.Bytes(), key.Length(), AesCfbRun::kEncrypt, plaintext, file.Data(), n, digest, report)) {
    file.Free();
    return ZcxStatus::kCancelled;
  }
  ZcxTrailer::AppendDigest(file.Data(), n, digest, flags);
  file.SetSize(n + ZcxTrailer::kSize);
  return ZcxStatus::kDone;
}

ZcxStatus ZcxDecryptBuffer(const uint8_t* file, size_t length, const ZcString& password, const ZcString& saltText,
                           ZcByteBuffer& plaintext, ZcxDecryptInfo* info, ZcxUnverified unverified,
                           const ZcxBufferReport& report) {
  plaintext.Free();
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  ZcxTrailer::Parsed parsed;
  const ZcxStatus recognised = ZcxTrailer::Parse(file, length, parsed);
  if (recognised != ZcxStatus::kDone) return recognised;
  if (!parsed.present && unverified != ZcxUnverified::kAllow) return ZcxStatus::kUnverified;
  if (parsed.flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, parsed.flags, key)) return ZcxStatus::kNoMemory;
  if (!plaintext.Allocate(parsed.dataLength)) return ZcxStatus::kNoMemory;
  uint8_t digest[kSha256DigestSize];
  const bool whole = CipherWithDigest(key.Bytes(), key.Length(), AesCfbRun::kDecrypt, file, plaintext.Data(),
                                      parsed.dataLength, digest, report);
  if (!whole) {
    plaintext.Free();
    return ZcxStatus::kCancelled;
  }
  // Nothing decrypted with a wrong key is handed on.
  if (parsed.present && !ZcxTrailer::DigestMatches(digest, parsed.dataLength, file)) {
    plaintext.Free();
    return ZcxStatus::kDigestMismatch;
  }
  if (info != nullptr) {
    info->verified = parsed.present;
    info->flags = parsed.flags;
  }
  return ZcxStatus::kDone;
}
