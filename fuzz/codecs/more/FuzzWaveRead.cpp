// The WAVE reader alone over any bytes: chunk walks that run past the end,
// odd sizes and their pad bytes, short format chunks, data chunks that claim
// more than the file holds, and what the sound's picture would show worked
// out from whatever was read (its lines, the plot's samples, the period
// average). The picture itself is not drawn: its text and plot are drawing,
// which this target is not about, and drawing them on every input took
// nearly all its time. Each input reads into a sound of its own: one kept
// between inputs holds the last sound, which libFuzzer counts as a leak to
// re-run every input for.

#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/more/WaveReader.h"
#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  StartCodecsForFuzzing();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.SetPath(ZcString("fuzz-input.wav"));
  stream.Open();
  ZcWaveData sound;
  ReadWaveStream(stream, sound, nullptr, nullptr);
  return 0;
}
