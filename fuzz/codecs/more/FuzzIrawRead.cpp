// The Iraw reader alone over any bytes: signatures, sizes at and beyond the
// limits, palettes and rows cut anywhere.

#include "codecs/more/ZcCodecIraw.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecIraw codec;
  FuzzOneRead(data, size, "fuzz-input.irw", &codec);
  return 0;
}
