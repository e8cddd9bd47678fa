// Each TIFF strip decoder over the fuzzer's bytes as one strip: LZW into a
// small and a large room, PackBits and modified Huffman rows of a width the
// first byte picks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/common/TiffLzw.h"
#include "codecs/common/TiffModifiedHuffman.h"
#include "codecs/common/TiffPackBits.h"
#include "foundation/ZcMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFFFF) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream->Open();
  const TiffStrip strip{stream.Get(), 1, static_cast<uint32_t>(size - 1)};
  const int32_t width = 1 + data[0] * 13;
  const int32_t rows = 1 + data[0] % 17;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;

  // Made once: clearing a large buffer per input would be most of the run.
  // The small room is a block of its own size, so that a write past its end
  // (the decoder copies strings ahead) meets the sanitizer; so is the
  // strip's, which the decoders read where it lies, to its last byte.
  static std::vector<uint8_t> output(size_t{1} << 20);
  std::vector<uint8_t> small(64);
  TiffLzwState state;
  for (std::vector<uint8_t>* room : {&small, &output}) {
    const TiffStripResult result = TiffLzwDecode(strip, room->data(), room->size(), state);
    if (result.written > room->size()) __builtin_trap();
  }
  std::vector<uint8_t> rowsOut(rowBytes * static_cast<size_t>(rows));
  TiffPackBitsDecode(strip, rowsOut.data(), rows, rowBytes, rowBytes);
  TiffModifiedHuffmanDecode(strip, rowsOut.data(), rows, rowBytes, width);
  return 0;
}
