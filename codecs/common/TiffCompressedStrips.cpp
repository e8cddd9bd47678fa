#include "codecs/common/TiffCompressedStrips.h"

#include <algorithm>
#include <new>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffLzw.h"
#include "codecs/common/TiffModifiedHuffman.h"
#include "codecs/common/TiffPackBits.h"
#include "codecs/common/TiffStripReader.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

namespace {

constexpr uint32_t kPredictorHorizontal = 2;

// How the decoded buffer is laid out: `planes` planes (1 for chunky data) of
// `height` rows of `rowBytes` bytes, each row `samples` samples a pixel of
// `sampleBytes` bytes (0 when the samples are not whole bytes).
struct DecodedLayout {
  int32_t planes = 1;
  size_t rowBytes = 0;
  int32_t samples = 1;
  int32_t sampleBytes = 0;
};

DecodedLayout LayoutOf(const TiffDirectory& directory, int32_t width, int64_t unpackedRowBytes) {
  DecodedLayout layout;
  const int32_t planeSampleBytes = TiffSampleBytesOfPlanes(directory);
  if (directory.PlanarConfiguration != 1 && planeSampleBytes > 0) {
    layout.planes = directory.SamplesPerPixel;
    layout.sampleBytes = planeSampleBytes;
    layout.rowBytes = static_cast<size_t>(width) * planeSampleBytes;
    return layout;
  }
  layout.rowBytes = static_cast<size_t>(unpackedRowBytes);
  const int32_t samples = std::max<int32_t>(directory.SamplesPerPixel, 1);
  if (directory.BitsPerPixel % samples == 0) {
    const int32_t sampleBits = directory.BitsPerPixel / samples;
    if (sampleBits == 8 || sampleBits == 16) {
      layout.samples = samples;
      layout.sampleBytes = sampleBits / 8;
    }
  }
  return layout;
}

// Decodes every strip into its rows of `buffer`.
void DecodeStrips(const TiffDirectory& directory, int32_t width, int32_t height, const DecodedLayout& layout,
                  uint8_t* buffer) {
  ZcStream& stream = *directory.Stream;
  const uint32_t rowsPerStrip = std::clamp<uint32_t>(directory.RowsPerStrip, 1, static_cast<uint32_t>(height));
  const uint32_t stripsPerPlane = (static_cast<uint32_t>(height) + rowsPerStrip - 1) / rowsPerStrip;
  const uint64_t strips = static_cast<uint64_t>(stripsPerPlane) * layout.planes;
  const std::vector<uint64_t> offsets = TiffReadStripOffsets(stream, directory, strips);
  const std::vector<uint64_t> counts = TiffReadStripByteCounts(stream, directory, strips);
  const uint64_t streamSize = stream.GetSize();
  TiffLzwState lzw;
  for (uint64_t s = 0; s < std::min<uint64_t>(strips, offsets.size()); ++s) {
    if (offsets[s] >= streamSize) continue;
    const uint32_t plane = static_cast<uint32_t>(s / stripsPerPlane);
    const uint32_t firstRow = static_cast<uint32_t>(s % stripsPerPlane) * rowsPerStrip;
    const uint32_t rows = std::min<uint32_t>(rowsPerStrip, static_cast<uint32_t>(height) - firstRow);
    // A strip without a byte count runs to the stream's end at most.
    const uint64_t count = s < counts.size() ? counts[s] : streamSize - offsets[s];
    const TiffStrip strip{&stream, static_cast<uint32_t>(offsets[s]),
                          static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX))};
    uint8_t* out = buffer + (static_cast<size_t>(plane) * height + firstRow) * layout.rowBytes;
    switch (directory.Compression) {
      case kTiffCompressionLzw: TiffLzwDecode(strip, out, rows * layout.rowBytes, lzw); break;
      case kTiffCompressionPackBits:
        TiffPackBitsDecode(strip, out, static_cast<int32_t>(rows), layout.rowBytes, layout.rowBytes);
        break;
      case kTiffCompressionModifiedHuffman:
        if (directory.BitsPerPixel == 1) {
          TiffModifiedHuffmanDecode(strip, out, static_cast<int32_t>(rows), layout.rowBytes, width);
        }
        break;
      default: break;
    }
  }
}

}  // namespace

bool TiffCompressionDecoded(uint16_t compression) {
  return compression == 1 || compression == kTiffCompressionModifiedHuffman || compression == kTiffCompressionLzw ||
         compression == kTiffCompressionPackBits;
}

void TiffUndoPredictor(uint8_t* row, int32_t width, int32_t samples, int32_t sampleBytes, bool littleEndian) {
  const size_t count = static_cast<size_t>(std::max(width - 1, 0)) * samples;
  if (sampleBytes == 1) {
    for (size_t i = 0; i < count; ++i) row[i + samples] = static_cast<uint8_t>(row[i + samples] + row[i]);
    return;
  }
  const int lo = littleEndian ? 0 : 1;
  const int hi = 1 - lo;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* before = row + 2 * i;
    uint8_t* here = before + 2 * samples;
    const uint16_t sum = static_cast<uint16_t>((here[hi] << 8 | here[lo]) + (before[hi] << 8 | before[lo]));
    here[lo] = static_cast<uint8_t>(sum);
    here[hi] = static_cast<uint8_t>(sum >> 8);
  }
}

void TiffReadCompressedStrips(const TiffDirectory& directory, ZcImage& image, TiffWritePath path) {
  if (directory.StripDataOffset == 0 || directory.Stream == nullptr || directory.Compression == 1 ||
      !TiffCompressionDecoded(directory.Compression)) {
    return;
  }
  ZcString reason;
  if (!image.CheckValid(reason)) return;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  TiffRowUnpacker unpacker(directory, image, path, TiffRowSource::kDecodedStrips);
  if (!unpacker.Unpacks() || width <= 0 || height <= 0) return;
  if (!ImageSizeAllowed(width, height, directory.BitsPerPixel)) return;
  const DecodedLayout layout = LayoutOf(directory, width, unpacker.RowBytes());
  const size_t planeBytes = static_cast<size_t>(height) * layout.rowBytes;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(planeBytes * layout.planes, 0);
  } catch (const std::bad_alloc&) {
    return;  // the image stays as created
  }
  DecodeStrips(directory, width, height, layout, buffer.data());

  const bool predictor = (directory.Predictor & 0xFFFF) == kPredictorHorizontal && layout.sampleBytes > 0;
  const int32_t rowSamples = layout.planes > 1 ? 1 : layout.samples;
  std::vector<uint8_t> chunky(layout.planes > 1 ? static_cast<size_t>(unpacker.RowBytes()) : 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t p = 0; p < layout.planes; ++p) {
      uint8_t* row = buffer.data() + p * planeBytes + static_cast<size_t>(y) * layout.rowBytes;
      if (predictor) TiffUndoPredictor(row, width, rowSamples, layout.sampleBytes, directory.FileLittleEndian);
      if (layout.planes > 1) TiffInterleavePlaneRow(row, p, layout.planes, layout.sampleBytes, width, chunky.data());
    }
    unpacker.UnpackRow(layout.planes > 1 ? chunky.data() : buffer.data() + static_cast<size_t>(y) * layout.rowBytes,
                       y);
  }
}
