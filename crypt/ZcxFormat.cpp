#include "crypt/ZcxFormat.h"

#include "crypt/AesCfb.h"
#include "crypt/ZcxTrailer.h"

ZcxStatus ZcxEncryptBuffer(const uint8_t* plaintext, size_t n, const ZcString& password, const ZcString& saltText,
                           ZcxFlags flags, ZcByteBuffer& file) {
  file.Free();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;
  if (n >= kZcxPlaintextLimit) return ZcxStatus::kTooLarge;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, flags, key)) return ZcxStatus::kNoMemory;
  // The buffer's 64 spare bytes take the trailer, so the file is one block.
  if (!file.Allocate(n)) return ZcxStatus::kNoMemory;
  AesCfbEncrypt(plaintext, file.Data(), n, key.Bytes(), key.Length());
  ZcxTrailer::Append(file.Data(), n, plaintext, flags);
  file.SetSize(n + ZcxTrailer::kSize);
  return ZcxStatus::kDone;
}

ZcxStatus ZcxDecryptBuffer(const uint8_t* file, size_t length, const ZcString& password, const ZcString& saltText,
                           ZcByteBuffer& plaintext, ZcxDecryptInfo* info) {
  plaintext.Free();
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  ZcxTrailer::Parsed parsed;
  const ZcxStatus recognised = ZcxTrailer::Parse(file, length, parsed);
  if (recognised != ZcxStatus::kDone) return recognised;
  if (parsed.flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, parsed.flags, key)) return ZcxStatus::kNoMemory;
  if (!plaintext.Allocate(parsed.dataLength)) return ZcxStatus::kNoMemory;
  AesCfbDecrypt(file, plaintext.Data(), parsed.dataLength, key.Bytes(), key.Length());
  if (parsed.present && !ZcxTrailer::CheckDigest(plaintext.Data(), parsed.dataLength, file)) {
    plaintext.Free();
    return ZcxStatus::kDigestMismatch;
  }
  if (info != nullptr) {
    info->verified = parsed.present;
    info->flags = parsed.flags;
  }
  return ZcxStatus::kDone;
}
