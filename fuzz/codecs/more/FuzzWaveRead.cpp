// The WAVE reader alone over any bytes: chunk walks that run past the end,
// odd sizes and their pad bytes, short format chunks, data chunks that claim
// more than the file holds, and the picture drawn from whatever was read.
// Each input gets a codec of its own: a codec kept between inputs holds the
// last sound, which libFuzzer counts as a leak to re-run every input for
// (a fifth of the time). Replacing a kept sound is the unit tests' case.

#include "codecs/more/ZcCodecWave.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZcCodecWave codec;
  FuzzOneRead(data, size, "fuzz-input.wav", &codec);
  return 0;
}
