// The Targa reader alone over any bytes: headers, image IDs and colour maps
// passed over, run-length packets, short data and the footer's extension
// area.

#include "codecs/common/ZcCodecTga.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecTga codec;
  FuzzOneRead(data, size, "fuzz-input.tga", &codec);
  return 0;
}
