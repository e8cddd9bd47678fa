// The Utah RLE reader alone over any bytes: headers, colour maps and
// comments of every length, instructions of both forms, cut anywhere.

#include "codecs/more/ZcCodecRle.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecRle codec;
  FuzzOneRead(data, size, "fuzz-input.rle", &codec);
  return 0;
}
