// The PPM reader alone over any bytes: header tokens of every length and
// number, maxvals of one and two bytes, rows cut anywhere.

#include "codecs/more/ZcCodecPPM.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecPPM codec;
  FuzzOneRead(data, size, "fuzz-input.ppm", &codec);
  return 0;
}
