/*
 * Moves whole files between disk and memory buffers and turns the platform layer's results into
 * ZcxStatus values. Decryption to memory reads the ciphertext through the same bounded read that
 * other callers use, then leaves key, trailer and digest checks to ZcxDecryptBuffer. The trailer
 * check reads just the file's last bytes.
 */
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
  // Runs once the size is known. A null return refuses the read, and `tooLarge` keeps the two
  // reasons for refusing apart, since both come back as kRefused.
  const ZkBufferRequest request = [&](uint64_t size) -> uint8_t* {
    if (size >= limit) {
      tooLarge = true;
      return nullptr;
    }
    return bytes.Allocate(static_cast<size_t>(size), secret) ? bytes.Data() : nullptr;
  };
  uint64_t size = 0;
  const ZkFileResult result = ZkReadWholeFile(path.StdCopy(), request, size);
  if (result == ZkFileResult::kOk) return ZcxStatus::kDone;
  bytes.Free();
  if (result == ZkFileResult::kRefused) return tooLarge ? ZcxStatus::kTooLarge : ZcxStatus::kNoMemory;
  return ZcxStatus::kReadError;
}

ZcxStatus ZcxWriteFile(const ZcString& path, const uint8_t* data, size_t size, bool replace) {
  return FromWriteResult(ZkWriteFileReplacing(path.StdCopy(), data, size, replace));
}

bool ZcxEndsInTrailer(const ZcString& path) {
  ZkFileReader reader;
  uint64_t size = 0;
  // The size test must come before the read below: with fewer than kSize bytes, `size - sizeof
  // tail` would wrap around to a huge offset.
  if (reader.Open(path.StdCopy(), size) != ZkFileResult::kOk || size < ZcxTrailer::kSize) return false;
  uint8_t tail[ZcxTrailer::kSize];
  ZcxTrailer::Parsed parsed;
  return reader.ReadAt(size - sizeof tail, tail, sizeof tail) == ZkFileResult::kOk &&
         ZcxTrailer::ParseEnd(tail + sizeof tail, size, parsed) == ZcxStatus::kDone && parsed.present;
}

ZcxStatus ZcxDecryptFileToMemory(const ZcString& inPath, const ZcString& password, const ZcString& saltText,
                                 ZcByteBuffer& plaintext, ZcxDecryptInfo* info) {
  plaintext.Free();
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  ZcByteBuffer file;
  // The buffer holds ciphertext, hence `secret` is false.
  const ZcxStatus read = ZcxReadFile(inPath, kZcxFileSizeLimit, file, false);  // ciphertext
  if (read != ZcxStatus::kDone) return read;
  return ZcxDecryptBuffer(file.Data(), file.Size(), password, saltText, plaintext, info);
}
