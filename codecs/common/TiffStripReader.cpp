#include "codecs/common/TiffStripReader.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffInputBuffer.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace {

constexpr int32_t kMaxBitPlanes = 8;

// Where every row of one or more planes of strips lies. Strips are counted
// plane after plane; each plane has the same number of strips, of
// RowsPerStrip rows each but the last.
class StripRows {
 public:
  StripRows(ZcStream& stream, const TiffDirectory& directory, int32_t height, int64_t rowBytes, int32_t planes)
      : m_RowBytes(static_cast<uint64_t>(rowBytes)), m_StreamSize(stream.GetSize()) {
    m_RowsPerStrip = std::clamp<uint32_t>(directory.RowsPerStrip, 1, static_cast<uint32_t>(height));
    m_StripsPerPlane = (static_cast<uint32_t>(height) + m_RowsPerStrip - 1) / m_RowsPerStrip;
    m_LastStripRows = static_cast<uint32_t>(height) - (m_StripsPerPlane - 1) * m_RowsPerStrip;
    const uint64_t strips = static_cast<uint64_t>(m_StripsPerPlane) * planes;
    m_Starts = TiffReadStripOffsets(stream, directory, strips);
    m_CountsGiven = directory.StripByteCountsEntry.Count != 0;
    m_Counts = TiffReadStripByteCounts(stream, directory, strips);
  }

  // The stream position of row y of plane `plane`; past any stream when the
  // file gives no strip at all.
  uint64_t RowPosition(int32_t plane, int32_t y) const {
    return StripStart(StripOf(plane, y)) + RowInStrip(y) * m_RowBytes;
  }

  // Whether row y of plane `plane` lies in a strip the file names, and
  // within that strip's byte count where the file gives the counts: rows
  // read from past them are a guess, never a whole picture. A strip whose
  // count runs past the stream is cut, as a compressed one is, whatever
  // rows the stream still holds.
  bool RowNamed(int32_t plane, int32_t y) const {
    const uint64_t strip = StripOf(plane, y);
    if (strip >= m_Starts.size()) return false;
    if (!m_CountsGiven) return true;
    return strip < m_Counts.size() && (RowInStrip(y) + 1) * m_RowBytes <= m_Counts[strip] &&
           m_Starts[strip] <= m_StreamSize && m_Counts[strip] <= m_StreamSize - m_Starts[strip];
  }

 private:
  // A strip the file names, or one that follows on from the last it names:
  // the rows of the strips in between (the last strip of a plane holding
  // fewer) lie before it.
  uint64_t StripStart(uint64_t strip) const {
    if (m_Starts.empty()) return UINT64_MAX / 2;
    if (strip < m_Starts.size()) return m_Starts[strip];
    const uint64_t last = m_Starts.size() - 1;
    const uint64_t planeEnds = strip / m_StripsPerPlane - last / m_StripsPerPlane;
    const uint64_t rows = (strip - last) * m_RowsPerStrip - planeEnds * (m_RowsPerStrip - m_LastStripRows);
    return m_Starts[last] + rows * m_RowBytes;
  }

  uint64_t StripOf(int32_t plane, int32_t y) const {
    return static_cast<uint64_t>(plane) * m_StripsPerPlane + static_cast<uint32_t>(y) / m_RowsPerStrip;
  }
  uint64_t RowInStrip(int32_t y) const { return static_cast<uint32_t>(y) % m_RowsPerStrip; }

  uint64_t m_RowBytes = 0;
  uint64_t m_StreamSize = 0;
  uint32_t m_RowsPerStrip = 1;
  uint32_t m_StripsPerPlane = 1;
  uint32_t m_LastStripRows = 1;
  std::vector<uint64_t> m_Starts;
  bool m_CountsGiven = false;
  std::vector<uint64_t> m_Counts;
};

// Where the strips lie and how their bytes are read.
struct StripSource {
  ZcStream& stream;
  uint64_t size;          // the stream's
  bool reverseBits;       // FillOrder 2
  const uint8_t* memory;  // the stream's bytes where it keeps them in memory, else null

  // `count` bytes at `position` into `buffer`, their bits turned round under
  // FillOrder 2; what lies past the stream's end reads as 0, and the answer
  // is false then. A position past the end is never sought, as a memory
  // stream would grow to reach it.
  bool ReadAt(uint64_t position, uint8_t* buffer, size_t count) const {
    if (position >= size) {
      std::memset(buffer, 0, count);
      return count == 0;
    }
    stream.Seek(static_cast<uint32_t>(position));
    const bool whole = ReadBlockZeroFilled(stream, buffer, static_cast<uint32_t>(count)) == 0;
    if (reverseBits) TiffReverseBits(buffer, count);
    return whole;
  }

  // The `count` bytes at `position`: where they lie in the stream's memory,
  // whole and in FillOrder 1, read there in place; otherwise read into
  // `buffer` (ReadAt). `whole` is false when the stream did not hold them
  // all.
  const uint8_t* BytesAt(uint64_t position, uint8_t* buffer, size_t count, bool& whole) const {
    if (memory != nullptr && !reverseBits && position <= size && count <= size - position) {
      stream.Seek(static_cast<uint32_t>(position + count));
      whole = true;
      return memory + position;
    }
    whole = ReadAt(position, buffer, count);
    return buffer;
  }
};

StripSource SourceOf(ZcStream& stream, const TiffDirectory& directory) {
  return StripSource{stream, stream.GetSize(), TiffBitsReversed(directory), StreamBytesInMemory(stream)};
}

// Each reader answers false when a row's bytes were not all in the stream.
bool ReadChunkyRows(ZcStream& stream, const TiffDirectory& directory, int32_t height, TiffRowUnpacker& unpacker) {
  if (!unpacker.Unpacks()) return true;
  const StripSource source = SourceOf(stream, directory);
  const StripRows strips(stream, directory, height, unpacker.RowBytes(), 1);
  ZcPictureVector<uint8_t> row(static_cast<size_t>(unpacker.RowBytes()));
  bool whole = true;
  for (int32_t y = 0; y < height; ++y) {
    bool held = false;
    const uint8_t* bytes = source.BytesAt(strips.RowPosition(0, y), row.data(), row.size(), held);
    whole = held && strips.RowNamed(0, y) && whole;
    unpacker.UnpackRow(bytes, y);
  }
  return whole;
}

// Every image row is `bits` plane rows of one bit per pixel, the leftmost
// pixel in a byte's most significant bit; plane p gives bit p of the index.
bool ReadBitPlanes(ZcStream& stream, const TiffDirectory& directory, int32_t width, int32_t height,
                   TiffRowUnpacker& unpacker) {
  const int32_t bits = directory.BitsPerPixel;
  if (bits < 1) return true;
  const StripSource source = SourceOf(stream, directory);
  const size_t planeRowBytes = (static_cast<size_t>(width) + 7) / 8;
  const StripRows strips(stream, directory, height, static_cast<int64_t>(planeRowBytes) * bits, 1);
  ZcPictureVector<uint8_t> plane(planeRowBytes);
  ZcPictureVector<uint8_t> indices(static_cast<size_t>(width));
  bool whole = true;
  for (int32_t y = 0; y < height; ++y) {
    std::fill(indices.begin(), indices.end(), 0);
    const uint64_t rowStart = strips.RowPosition(0, y);
    whole = strips.RowNamed(0, y) && whole;
    for (int32_t p = 0; p < bits; ++p) {
      whole = source.ReadAt(rowStart + p * planeRowBytes, plane.data(), plane.size()) && whole;
      for (int32_t x = 0; x < width; ++x) {
        if ((plane[x >> 3] >> (7 - (x & 7)) & 1) != 0) indices[x] |= static_cast<uint8_t>(1u << p);
      }
    }
    unpacker.PutIndexRow(indices.data(), bits, y);
  }
  return whole;
}

// One plane row per sample, interleaved into a chunky row for the unpacking.
bool ReadSamplePlanes(ZcStream& stream, const TiffDirectory& directory, int32_t width, int32_t height,
                      int32_t sampleBytes, TiffRowUnpacker& unpacker) {
  const int32_t samples = directory.SamplesPerPixel;
  const StripSource source = SourceOf(stream, directory);
  const size_t planeRowBytes = static_cast<size_t>(width) * sampleBytes;
  const StripRows strips(stream, directory, height, static_cast<int64_t>(planeRowBytes), samples);
  ZcPictureVector<uint8_t> plane(planeRowBytes);
  ZcPictureVector<uint8_t> row(static_cast<size_t>(unpacker.RowBytes()));
  bool whole = true;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t s = 0; s < samples; ++s) {
      bool held = false;
      const uint8_t* bytes = source.BytesAt(strips.RowPosition(s, y), plane.data(), plane.size(), held);
      whole = held && strips.RowNamed(s, y) && whole;
      TiffInterleavePlaneRow(bytes, s, samples, sampleBytes, width, row.data());
    }
    unpacker.UnpackRow(row.data(), y);
  }
  return whole;
}

}  // namespace

namespace {

// The first `wanted` values of a strip table entry, each plus `base`: one
// value, the values packed in the entry's own field, or a table read at the
// field type's width and bounded by the stream's end.
std::vector<uint64_t> ReadStripTable(ZcStream& stream, const TiffDirectory& directory,
                                     const TiffDirectoryEntry& entry, uint64_t base, uint64_t wanted) {
  std::vector<uint64_t> values;
  if (wanted == 0) return values;
  if (entry.Count <= 1) {
    values.push_back(base + entry.Value);
    return values;
  }
  TiffEntryValues table(stream, directory, entry);
  const uint64_t count = std::min(table.Readable(), wanted);
  values.reserve(static_cast<size_t>(count));
  for (uint64_t k = 0; k < count; ++k) values.push_back(base + table.Next());
  return values;
}

}  // namespace

std::vector<uint64_t> TiffReadStripOffsets(ZcStream& stream, const TiffDirectory& directory, uint64_t wanted) {
  return ReadStripTable(stream, directory, TiffStripOffsetsEntry(directory), directory.HeaderOffset, wanted);
}

std::vector<uint64_t> TiffReadStripByteCounts(ZcStream& stream, const TiffDirectory& directory, uint64_t wanted) {
  if (directory.StripByteCountsEntry.Count == 0) return {};
  return ReadStripTable(stream, directory, directory.StripByteCountsEntry, 0, wanted);
}

void TiffInterleavePlaneRow(const uint8_t* plane, int32_t sample, int32_t samples, int32_t sampleBytes,
                            int32_t width, uint8_t* row) {
  const size_t pixelBytes = static_cast<size_t>(samples) * sampleBytes;
  uint8_t* out = row + static_cast<size_t>(sample) * sampleBytes;
  for (int32_t x = 0; x < width; ++x, out += pixelBytes) {
    std::memcpy(out, plane + static_cast<size_t>(x) * sampleBytes, static_cast<size_t>(sampleBytes));
  }
}

int32_t TiffSampleBytesOfPlanes(const TiffDirectory& directory) {
  const int32_t samples = directory.SamplesPerPixel;
  if (samples < 2) return 0;
  for (int32_t bytes : {1, 2}) {
    if (directory.BitsPerPixel == samples * 8 * bytes) return bytes;
  }
  return 0;
}

bool TiffUncompressedPixelsRead(const TiffDirectory& directory) {
  if (directory.PlanarConfiguration == 1) return TiffRowsUnpacked(directory);
  // Bit planes make the index of a grey ramp: the samples are no colours,
  // and a palette's index has one sample.
  if (directory.BitsPerPixel <= kMaxBitPlanes) {
    return directory.BitsPerPixel >= 1 && TiffGrey(directory);
  }
  return TiffSampleBytesOfPlanes(directory) > 0 && TiffRowsUnpacked(directory);
}

bool TiffReadUncompressedStrips(const TiffDirectory& directory, ZcImage& image, TiffWritePath path) {
  if (TiffNamesNoStrip(directory) || directory.Stream == nullptr) return true;
  ZcString reason;
  if (!image.CheckValid(reason)) return true;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  ZcStream& stream = *directory.Stream;
  TiffRowUnpacker unpacker(directory, image, path);
  bool whole = true;
  if (directory.PlanarConfiguration == 1) {
    whole = ReadChunkyRows(stream, directory, height, unpacker);
  } else if (directory.BitsPerPixel <= kMaxBitPlanes) {
    whole = ReadBitPlanes(stream, directory, width, height, unpacker);
  } else if (const int32_t sampleBytes = TiffSampleBytesOfPlanes(directory); sampleBytes > 0 && unpacker.Unpacks()) {
    whole = ReadSamplePlanes(stream, directory, width, height, sampleBytes, unpacker);
  }
  return whole;
}
