// The Cineon and DPX reader alone over any bytes: headers that end inside a
// stage, sizes and offsets from anywhere, reference codes of any value, and
// rows that run past the end of the data.

#include "codecs/more/ZcCodecCineon.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecCineon codec;
  FuzzOneRead(data, size, "fuzz-input.dpx", &codec);
  return 0;
}
