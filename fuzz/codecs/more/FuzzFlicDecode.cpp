// The animation decoding alone over any bytes: the main header, then every
// frame it declares through one decoding state, as a reader goes through
// them (it stops at the first frame that fails). Frames of other kinds,
// chunk sizes from anywhere and bodies that end inside what they announce.

#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/more/flic/FlicDecodeState.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  StartCodecsForFuzzing();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ZcMemoryStream stream(bytes.empty() ? nullptr : &bytes[0], static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  // Frames past the small ones cost time and find nothing more
  // (FuzzPictureClaims.h).
  if (!FuzzClaimWorthReading("flic", bytes)) return 0;
  FlicHeader header;
  if (ReadFlicHeader(header, stream) != 0) return 0;
  FlicDecodeState state;
  if (!state.SetUp(header)) return 0;
  for (uint32_t k = 0; k < header.NFrames; ++k) {
    if (state.ReadFlicFrame(stream) == 0) break;
  }
  // Every pixel through the palette, so a frame larger than its buffer shows.
  static volatile uint32_t sum = 0;
  for (const uint8_t index : state.frame) sum = sum + state.palette.entries[index].red;
  return 0;
}
