// The GIF codec's Read over any bytes: the decoder and what it hands its
// frames to (the canvas, each frame's store into the image and the image
// list), which the decoder's own target never reaches.

#include "codecs/common/ZcCodecGif.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecGif codec;
  FuzzOneRead(data, size, "fuzz-input.gif", &codec);
  return 0;
}
