// The icon reader alone over any bytes: directories, entry offsets, bitmap
// headers, colour tables, run-length codes, masks and PNG entries.

#include "codecs/common/ZcCodecIco.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecIco codec;
  FuzzOneRead(data, size, "fuzz-input.ico", &codec);
  return 0;
}
