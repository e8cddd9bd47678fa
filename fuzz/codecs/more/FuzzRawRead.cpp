// The raw decoder alone over any bytes: the first eight choose the record
// (type, order, depth, offset, and a size of at most 256 x 256), the rest is
// the data, cut anywhere.

#include <cstdint>
#include <string>

#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcRawSpec.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"
#include "foundation/ZcMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (StartCodecsForFuzzing(), true);
  (void)started;
  if (size < 8) return 0;
  ZcRawSpec spec;
  spec.Type = static_cast<ZcRgbType>(data[0] % 4);
  spec.Order = static_cast<ZcRgbOrder>(data[1] % 4);
  const int32_t depths[] = {8, 16, 12, 4};
  spec.Depth = depths[data[2] % 4];
  spec.Offset = static_cast<int8_t>(data[3]);
  spec.Wid = (data[4] | ((data[5] & 1) << 8)) % 257;
  spec.Hgt = (data[6] | ((data[7] & 1) << 8)) % 257;
  std::string bytes(reinterpret_cast<const char*>(data + 8), size - 8);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  ZcCodecRaw codec;
  codec.ReadRaw(stream, spec);
  return 0;
}
