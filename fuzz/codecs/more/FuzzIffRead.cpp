// The IFF reader alone over any bytes: ILBM and TRIM forms, chunk sizes at
// and beyond the limits, headers, colour maps and bodies cut anywhere.

#include "codecs/more/ZcCodecIff.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every read runs on a fresh copy, as the codec choice reads.
  static ZcCodecIff prototype;
  ZcPtr<ZcCodec> codec = ZcPtr<ZcCodec>::Adopt(prototype.CreateInstance());
  FuzzOneRead(data, size, "fuzz-input.iff", codec.Get());
  return 0;
}
