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
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace {

constexpr uint16_t kPredictorHorizontal = 2;

// How the decoded buffer is laid out: `planes` planes (1 for chunky data) of
// `height` rows of `rowBytes` bytes, each row `samples` samples a pixel of
// `sampleBytes` bytes (0 when the samples are not whole bytes); a plane's
// samples have `planeSampleBits` bits.
struct DecodedLayout {
  int32_t planes = 1;
  size_t rowBytes = 0;
  int32_t samples = 1;
  int32_t sampleBytes = 0;
  int32_t planeSampleBits = 0;
};

DecodedLayout LayoutOf(const TiffDirectory& directory, int32_t width, int64_t unpackedRowBytes) {
  DecodedLayout layout;
  if (const int32_t planeSampleBits = TiffPlaneSampleBits(directory); planeSampleBits > 0) {
    layout.planes = directory.SamplesPerPixel;
    layout.planeSampleBits = planeSampleBits;
    layout.sampleBytes = planeSampleBits / 8;
    layout.rowBytes = static_cast<size_t>(PictureBytes(width, 1, planeSampleBits));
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

// Where the strips lie: RowsPerStrip bounded to 1 .. ImageLength, the
// strips of one plane, and every strip's offset and byte count.
struct StripTable {
  uint32_t rowsPerStrip = 1;
  uint32_t stripsPerPlane = 1;
  std::vector<uint64_t> offsets;
  std::vector<uint64_t> counts;
};

StripTable ReadStripTable(const TiffDirectory& directory, int32_t planes) {
  StripTable table;
  table.rowsPerStrip = TiffRowsPerStrip(directory);
  table.stripsPerPlane = TiffStripsPerPlane(directory);
  const uint64_t strips = static_cast<uint64_t>(table.stripsPerPlane) * planes;
  table.offsets = TiffReadStripOffsets(*directory.Stream, directory, strips);
  table.counts = TiffReadStripByteCounts(*directory.Stream, directory, strips);
  return table;
}

// Whether strip `s` lies whole in the stream: named, and its byte count (up
// to the stream's end when it has none) within the stream.
bool StripInStream(const StripTable& table, uint64_t s, uint64_t streamSize) {
  if (s >= table.offsets.size() || table.offsets[s] >= streamSize) return false;
  return s >= table.counts.size() || table.counts[s] <= streamSize - table.offsets[s];
}

// Decodes strip `s` (of `rows` rows) into `out`, which holds exactly those
// rows, and answers whether it filled them all; a strip the file does not
// name, or that lies past the stream, leaves them as they are. A strip
// whose codes end before its rows are filled is a damaged strip (its data
// past them is none), as is one whose runs pass their rows' ends.
bool DecodeStrip(const TiffDirectory& directory, const StripTable& table, uint64_t s, uint32_t rows, int32_t width,
                 size_t rowBytes, uint8_t* out, TiffLzwState& lzw) {
  ZcStream& stream = *directory.Stream;
  const uint64_t streamSize = stream.GetSize();
  if (s >= table.offsets.size() || table.offsets[s] >= streamSize) return false;
  // A strip without a byte count runs to the stream's end at most.
  const uint64_t count = s < table.counts.size() ? table.counts[s] : streamSize - table.offsets[s];
  const TiffStrip strip{&stream, static_cast<uint32_t>(table.offsets[s]),
                        static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX)), TiffBitsReversed(directory)};
  const size_t wanted = rows * rowBytes;
  TiffStripResult result;
  switch (directory.Compression) {
    case kTiffCompressionLzw: result = TiffLzwDecode(strip, out, wanted, lzw); break;
    case kTiffCompressionPackBits:
      result = TiffPackBitsDecode(strip, out, static_cast<int32_t>(rows), rowBytes, rowBytes);
      break;
    case kTiffCompressionModifiedHuffman:
      if (directory.BitsPerPixel != 1) return false;
      result = TiffModifiedHuffmanDecode(strip, out, static_cast<int32_t>(rows), rowBytes, width);
      break;
    default: return false;
  }
  return result.written >= wanted && !result.codesDamaged;
}

}  // namespace

bool TiffCompressionDecoded(uint16_t compression) {
  return compression == 1 || compression == kTiffCompressionModifiedHuffman || compression == kTiffCompressionLzw ||
         compression == kTiffCompressionPackBits;
}

uint16_t TiffPredictorOf(const TiffDirectory& directory) {
  return directory.Compression == kTiffCompressionLzw ? static_cast<uint16_t>(directory.Predictor) : 1;
}

bool TiffPredictorUndone(const TiffDirectory& directory) {
  const uint16_t predictor = TiffPredictorOf(directory);
  if (predictor != kPredictorHorizontal) return predictor == 1;
  const int32_t sampleBits = directory.SamplesPerPixel > 1 ? directory.SampleBits : directory.BitsPerPixel;
  return sampleBits == 8 || sampleBits == 16;
}

bool TiffCompressedPixelsRead(const TiffDirectory& directory) {
  if (directory.Compression == kTiffCompressionModifiedHuffman && directory.BitsPerPixel != 1) return false;
  return TiffStoredRowsRead(directory);
}

namespace {

// Predictor 2 undone on a row of bytes, `kSamples` a pixel: each sample's
// running sum is kept apart rather than read back from the byte just
// stored, which would make every byte wait for the store before it.
template <int32_t kSamples>
void UndoBytePredictor(uint8_t* row, int32_t width) {
  uint8_t sums[kSamples];
  for (int32_t s = 0; s < kSamples; ++s) sums[s] = row[s];
  for (int32_t x = 1; x < width; ++x) {
    uint8_t* pixel = row + static_cast<size_t>(x) * kSamples;
    for (int32_t s = 0; s < kSamples; ++s) pixel[s] = sums[s] = static_cast<uint8_t>(sums[s] + pixel[s]);
  }
}

}  // namespace

void TiffUndoPredictor(uint8_t* row, int32_t width, int32_t samples, int32_t sampleBytes, bool littleEndian) {
  const size_t count = static_cast<size_t>(std::max(width - 1, 0)) * samples;
  if (sampleBytes == 1) {
    switch (samples) {
      case 1: UndoBytePredictor<1>(row, width); return;
      case 2: UndoBytePredictor<2>(row, width); return;
      case 3: UndoBytePredictor<3>(row, width); return;
      case 4: UndoBytePredictor<4>(row, width); return;
      default: break;
    }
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

int64_t TiffBandBytes(const TiffDirectory& directory) {
  const int64_t rows = TiffRowsPerStrip(directory);
  // Planes hold a row's samples between them, each plane's row padded to
  // whole bytes (planes of whole-byte samples as a chunky row holds them).
  if (const int32_t planeSampleBits = TiffPlaneSampleBits(directory); planeSampleBits > 0) {
    return ZcSizeProduct(rows, ZcSizeProduct(directory.SamplesPerPixel,
                                             PictureBytes(directory.ImageWidth, 1, planeSampleBits)));
  }
  return ZcSizeProduct(rows, PictureBytes(directory.ImageWidth, 1, directory.BitsPerPixel));
}

bool TiffReadCompressedStrips(const TiffDirectory& directory, ZcImage& image, TiffWritePath path) {
  if (TiffNamesNoStrip(directory) || directory.Stream == nullptr || directory.Compression == 1 ||
      !TiffCompressionDecoded(directory.Compression)) {
    return true;
  }
  ZcString reason;
  if (!image.CheckValid(reason)) return true;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  // Separate planes are unpacked as the interleaved rows they make.
  const TiffDirectory interleaved = TiffInterleavedDirectory(directory);
  TiffRowUnpacker unpacker(interleaved, image, path);
  if (!unpacker.Unpacks() || width <= 0 || height <= 0) return true;
  if (!ImageSizeAllowed(width, height, directory.BitsPerPixel)) return true;
  const DecodedLayout layout = LayoutOf(directory, width, unpacker.RowBytes());
  const StripTable table = ReadStripTable(directory, layout.planes);
  // Chunky rows the image holds as they are stored are decoded into the
  // image itself, each strip into its rows, and turned into pixels there:
  // no band is made, and no row is copied again. The image is as it was
  // made, zero, where a strip wrote nothing.
  const bool inImage = layout.planes == 1 && unpacker.StoredRowsInImage(0) != nullptr;
  // Otherwise one band of strips at a time: strip k of every plane holds
  // the same rows, so the band holds whole image rows. Each band starts
  // zeroed.
  const size_t planeBytes = static_cast<size_t>(table.rowsPerStrip) * layout.rowBytes;
  ZcPictureVector<uint8_t> band;
  try {
    if (!inImage) band.resize(planeBytes * layout.planes);
  } catch (const std::bad_alloc&) {
    return false;  // the image stays as created, no pixel from the file
  }
  const bool predictor = TiffPredictorOf(directory) == kPredictorHorizontal && layout.sampleBytes > 0;
  const int32_t rowSamples = layout.planes > 1 ? 1 : layout.samples;
  ZcPictureVector<uint8_t> chunky(layout.planes > 1 ? static_cast<size_t>(unpacker.RowBytes()) : 0);
  TiffLzwState lzw;
  const uint64_t streamSize = directory.Stream->GetSize();
  bool whole = true;
  for (uint32_t k = 0; k < table.stripsPerPlane; ++k) {
    const uint32_t firstRow = k * table.rowsPerStrip;
    const uint32_t rows = std::min<uint32_t>(table.rowsPerStrip, static_cast<uint32_t>(height) - firstRow);
    uint8_t* const decoded = inImage ? unpacker.StoredRowsInImage(static_cast<int32_t>(firstRow)) : band.data();
    // The first band starts zeroed as the buffer was made (a picture of
    // one strip would otherwise clear all of its size twice).
    if (!inImage && k > 0) {
      std::fill(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(planeBytes * layout.planes), 0);
    }
    for (int32_t p = 0; p < layout.planes; ++p) {
      const uint64_t s = static_cast<uint64_t>(p) * table.stripsPerPlane + k;
      const bool filled = DecodeStrip(directory, table, s, rows, width, layout.rowBytes, decoded + p * planeBytes, lzw);
      whole = whole && filled && StripInStream(table, s, streamSize);
    }
    for (uint32_t r = 0; r < rows; ++r) {
      for (int32_t p = 0; p < layout.planes; ++p) {
        uint8_t* row = decoded + p * planeBytes + r * layout.rowBytes;
        if (predictor) TiffUndoPredictor(row, width, rowSamples, layout.sampleBytes, directory.FileLittleEndian);
        if (layout.planes > 1) {
          TiffInterleavePlaneRow(row, p, layout.planes, layout.planeSampleBits, width, chunky.data());
        }
      }
      const int32_t y = static_cast<int32_t>(firstRow + r);
      if (inImage) {
        unpacker.UnpackInImage(y);
      } else {
        unpacker.UnpackRow(layout.planes > 1 ? chunky.data() : decoded + r * layout.rowBytes, y);
      }
    }
  }
  return whole;
}
