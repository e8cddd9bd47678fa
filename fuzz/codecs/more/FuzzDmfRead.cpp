// The depth map reader alone over any bytes: headers of every size and byte
// order, run records of every kind and count, cut anywhere. The codec choice
// asks for images and would never reach it, so the codec reads directly.

#include "codecs/more/ZcCodecDmf.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecDmf codec;
  FuzzOneRead(data, size, "fuzz-input.dmf", &codec);
  return 0;
}
