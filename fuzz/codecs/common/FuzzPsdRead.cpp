// The Photoshop reader alone over any bytes: the header and the framing of
// its sections, layer records with their masks, blending ranges and names,
// each layer's channels found by their data lengths, PackBits rows and the
// composite.

#include "codecs/common/ZcCodecPsd.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecPsd codec;
  FuzzOneRead(data, size, "fuzz-input.psd", &codec);
  return 0;
}
