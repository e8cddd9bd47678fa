// The TIFF reader alone over any bytes: headers, directories, tags, colour
// maps and offsets that point anywhere.

#include "codecs/common/ZcCodecTiff.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecTiff codec;
  FuzzOneRead(data, size, "fuzz-input.tif", &codec);
  return 0;
}
