// The SGI reader alone over any bytes: verbatim and run-length headers,
// row tables pointing anywhere, packets that pass a row or its bytes.

#include "codecs/more/ZcCodecRGB.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecRGB codec;
  FuzzOneRead(data, size, "fuzz-input.sgi", &codec);
  return 0;
}
