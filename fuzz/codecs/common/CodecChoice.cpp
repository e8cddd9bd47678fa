// The codec choice over any bytes: identification by every codec in the
// program's order, then the read of each codec that claims the stream.

#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzOneRead(data, size, "fuzz-input", nullptr);
  return 0;
}
