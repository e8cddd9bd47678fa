// The animation reader alone over any bytes: headers of any size and depth,
// frame counts beyond the frames held, and frames that fail part way.

#include "codecs/more/flic/ZcCodecFlc.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecFlc codec;
  FuzzOneRead(data, size, "fuzz-input.flc", &codec);
  return 0;
}
