// ".zcx" decryption of any bytes held in memory, under a fixed password and
// salt text; a verified result must have the length the file implies.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "crypt/ZcxFormat.h"
#include "crypt/ZcxTrailer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ZcString kPassword("fuzz password");
  static const ZcString kSalt("0x00ff10");
  ZcByteBuffer plaintext;
  ZcxDecryptInfo info;
  // Allowed, so that the bare form's path is run too.
  const ZcxStatus status = ZcxDecryptBuffer(data, size, kPassword, kSalt, plaintext, &info, ZcxUnverified::kAllow);
  if (status == ZcxStatus::kDone && info.verified && plaintext.Size() + ZcxTrailer::kSize != size) std::abort();
  return 0;
}
