// The PCX reader alone over any bytes: headers of every depth and window,
// runs that pass a line's end or never end, palettes cut anywhere.

#include "codecs/more/ZcCodecPcx.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecPcx codec;
  FuzzOneRead(data, size, "fuzz-input.pcx", &codec);
  return 0;
}
