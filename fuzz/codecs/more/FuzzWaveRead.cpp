// The WAVE reader alone over any bytes: chunk walks that run past the end,
// odd sizes and their pad bytes, short format chunks, data chunks that claim
// more than the file holds, and the picture drawn from whatever was read.
// One codec object reads every input, as the program's prototype does, so
// the kept sound is replaced again and again.

#include "codecs/more/ZcCodecWave.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZcCodecWave codec;
  FuzzOneRead(data, size, "fuzz-input.wav", &codec);
  return 0;
}
