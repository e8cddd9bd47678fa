// The bitmap reader alone over any bytes: headers, palettes, bit fields,
// run-length codes and short data.

#include "codecs/common/ZcCodecBmp.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecBmp codec;
  FuzzOneRead(data, size, "fuzz-input.bmp", &codec);
  return 0;
}
