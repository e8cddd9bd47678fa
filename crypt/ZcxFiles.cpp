#include "crypt/ZcxFiles.h"

#include "crypt/ZcxTrailer.h"
#include "platform/kernel/FileIo.h"

namespace {

ZcxStatus FromWriteResult(ZkFileResult result) {
  switch (result) {
    case ZkFileResult::kOk: return ZcxStatus::kDone;
    case ZkFileResult::kExists: return ZcxStatus::kTargetExists;
    default: return ZcxStatus::kWriteError;
  }
}

}  // namespace

ZcxStatus ZcxReadFile(const ZcString& path, uint64_t limit, ZcByteBuffer& bytes, bool secret) {
  bytes.Free();
  bool tooLarge = false;
  const ZkBufferRequest request = [&](uint64_t size) -> uint8_t* {
    if (size >= limit) {
      tooLarge = true;
      return nullptr;
    }
    return bytes.Allocate(static_cast<size_t>(size), secret) ? bytes.Data() : nullptr;
  };
  uint64_t size = 0;
  const ZkFileResult result = ZkReadWholeFile(path.Std(), request, size);
  if (result == ZkFileResult::kOk) return ZcxStatus::kDone;
  bytes.Free();
  if (result == ZkFileResult::kRefused) return tooLarge ? ZcxStatus::kTooLarge : ZcxStatus::kNoMemory;
  return ZcxStatus::kReadError;
}

ZcxStatus ZcxWriteFile(const ZcString& path, const uint8_t* data, size_t size, bool replace) {
  return FromWriteResult(ZkWriteFileReplacing(path.Std(), data, size, replace));
}

ZcxStatus ZcxEncryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxFlags flags, bool replace) {
  // The checks that need no file come first, as the encrypt command makes them.
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;
  if (!replace && ZkPathExists(outPath.Std())) return ZcxStatus::kTargetExists;

  ZcByteBuffer plaintext;
  const ZcxStatus read = ZcxReadFile(inPath, kZcxPlaintextLimit, plaintext);
  if (read != ZcxStatus::kDone) return read;
  if (plaintext.Size() == 0) return ZcxStatus::kEmpty;
  ZcByteBuffer file;
  const ZcxStatus encrypted = ZcxEncryptBuffer(plaintext.Data(), plaintext.Size(), password, saltText, flags, file);
  if (encrypted != ZcxStatus::kDone) return encrypted;
  return ZcxWriteFile(outPath, file.Data(), file.Size(), replace);
}

ZcxStatus ZcxDecryptFileToMemory(const ZcString& inPath, const ZcString& password, const ZcString& saltText,
                                 ZcByteBuffer& plaintext, ZcxDecryptInfo* info) {
  plaintext.Free();
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  ZcByteBuffer file;
  const ZcxStatus read = ZcxReadFile(inPath, kZcxFileSizeLimit, file, false);  // ciphertext
  if (read != ZcxStatus::kDone) return read;
  return ZcxDecryptBuffer(file.Data(), file.Size(), password, saltText, plaintext, info);
}

ZcxStatus ZcxDecryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, bool replace, ZcxDecryptInfo* info) {
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (!replace && ZkPathExists(outPath.Std())) return ZcxStatus::kTargetExists;
  ZcByteBuffer plaintext;
  const ZcxStatus decrypted = ZcxDecryptFileToMemory(inPath, password, saltText, plaintext, info);
  if (decrypted != ZcxStatus::kDone) return decrypted;
  return ZcxWriteFile(outPath, plaintext.Data(), plaintext.Size(), replace);
}
