// The filmstrip reader alone over any bytes: headers at and beyond their
// limits, frame counts that promise more than the file holds, frames cut
// anywhere.

#include "codecs/more/ZcCodecFlm.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecFlm codec;
  FuzzOneRead(data, size, "fuzz-input.flm", &codec);
  return 0;
}
