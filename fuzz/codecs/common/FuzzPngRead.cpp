// The PNG reader alone over any bytes: chunks, header sizes, palettes, tRNS,
// interlacing and damaged image data through libpng.

#include "codecs/common/ZcCodecPng.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecPng codec;
  FuzzOneRead(data, size, "fuzz-input.png", &codec);
  return 0;
}
