// The JPEG reader alone over any bytes: the signature search, the frame-size
// walk, the library's decoding through the stream source, and the row
// stores; seeded with the corpus's JPEG files.

#include "codecs/common/ZcCodecJpeg.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecJpeg codec;
  FuzzOneRead(data, size, "fuzz-input.jpg", &codec);
  return 0;
}
