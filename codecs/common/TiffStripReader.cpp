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

// Separate planes of samples under 8 bits are read for grey of at most 8
// bits a pixel in all.
constexpr int32_t kMostBitsOfPlanesUnderAByte = 8;

// Where every row of one or more planes of strips lies. Strips are counted
// plane after plane; each plane has the same number of strips, of
// RowsPerStrip rows each but the last.
class StripRows {
 public:
  StripRows(ZcStream& stream, const TiffDirectory& directory, int32_t height, int64_t rowBytes, int32_t planes)
      : m_RowBytes(static_cast<uint64_t>(rowBytes)), m_StreamSize(stream.GetSize()) {
    m_RowsPerStrip = TiffRowsPerStrip(directory);
    m_StripsPerPlane = TiffStripsPerPlane(directory);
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

// One plane row per sample, each from its own plane of strips, interleaved
// into a chunky row for the unpacking (made for the interleaved rows:
// TiffInterleavedDirectory).
bool ReadSamplePlanes(ZcStream& stream, const TiffDirectory& directory, int32_t width, int32_t height,
                      int32_t sampleBits, TiffRowUnpacker& unpacker) {
  const int32_t samples = directory.SamplesPerPixel;
  const StripSource source = SourceOf(stream, directory);
  const size_t planeRowBytes = static_cast<size_t>(PictureBytes(width, 1, sampleBits));
  const StripRows strips(stream, directory, height, static_cast<int64_t>(planeRowBytes), samples);
  ZcPictureVector<uint8_t> plane(planeRowBytes);
  ZcPictureVector<uint8_t> row(static_cast<size_t>(unpacker.RowBytes()));
  bool whole = true;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t s = 0; s < samples; ++s) {
      bool held = false;
      const uint8_t* bytes = source.BytesAt(strips.RowPosition(s, y), plane.data(), plane.size(), held);
      whole = held && strips.RowNamed(s, y) && whole;
      TiffInterleavePlaneRow(bytes, s, samples, sampleBits, width, row.data());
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

void TiffInterleavePlaneRow(const uint8_t* plane, int32_t sample, int32_t samples, int32_t sampleBits,
                            int32_t width, uint8_t* row) {
  if (sampleBits < 8) {
    // A level v of b bits is v x 255 / (2^b - 1) at 8 bits, exactly at 1, 2
    // and 4 bits.
    const uint32_t top = (1u << sampleBits) - 1;
    uint8_t* out = row + sample;
    for (int32_t x = 0; x < width; ++x, out += samples) {
      const uint32_t bit = static_cast<uint32_t>(x) * static_cast<uint32_t>(sampleBits);
      *out = SampleToByte(plane[bit >> 3] >> (8 - sampleBits - (bit & 7)) & top, sampleBits);
    }
    return;
  }
  const size_t sampleBytes = static_cast<size_t>(sampleBits / 8);
  const size_t pixelBytes = static_cast<size_t>(samples) * sampleBytes;
  uint8_t* out = row + static_cast<size_t>(sample) * sampleBytes;
  for (int32_t x = 0; x < width; ++x, out += pixelBytes) {
    std::memcpy(out, plane + static_cast<size_t>(x) * sampleBytes, sampleBytes);
  }
}

int32_t TiffPlaneSampleBits(const TiffDirectory& directory) {
  if (directory.PlanarConfiguration != 2 || directory.SamplesPerPixel < 2 || directory.SampleBitsDiffer) return 0;
  const int32_t bits = directory.SampleBits;
  if (bits == 8 || bits == 16) return bits;
  // Planes under 8 bits hold the grey level and its extra samples; a
  // palette's index has one sample, and colours are read from 8 bits.
  const bool underAByte = bits == 1 || bits == 2 || bits == 4;
  return underAByte && TiffGrey(directory) && directory.BitsPerPixel <= kMostBitsOfPlanesUnderAByte ? bits : 0;
}

TiffDirectory TiffInterleavedDirectory(const TiffDirectory& directory) {
  TiffDirectory interleaved = directory;
  if (const int32_t bits = TiffPlaneSampleBits(directory); bits > 0 && bits < 8) {
    interleaved.SampleBits = 8;
    interleaved.BitsPerPixel = 8 * directory.SamplesPerPixel;
  }
  return interleaved;
}

bool TiffStoredRowsRead(const TiffDirectory& directory) {
  if (directory.PlanarConfiguration == 1) return TiffRowsUnpacked(directory);
  return TiffPlaneSampleBits(directory) > 0 && TiffRowsUnpacked(TiffInterleavedDirectory(directory));
}

uint32_t TiffRowsPerStrip(const TiffDirectory& directory) {
  return std::clamp<uint32_t>(directory.RowsPerStrip, 1, std::max<uint32_t>(directory.ImageLength, 1));
}

uint32_t TiffStripsPerPlane(const TiffDirectory& directory) {
  const uint32_t rowsPerStrip = TiffRowsPerStrip(directory);
  return directory.ImageLength / rowsPerStrip + (directory.ImageLength % rowsPerStrip != 0 ? 1 : 0);
}

bool TiffPlanesLackStrips(const TiffDirectory& directory) {
  if (directory.PlanarConfiguration != 2 || directory.SamplesPerPixel < 2) return false;
  return uint64_t{directory.StripOffsetsCount} < uint64_t{TiffStripsPerPlane(directory)} * directory.SamplesPerPixel;
}

bool TiffReadUncompressedStrips(const TiffDirectory& directory, ZcImage& image, TiffWritePath path) {
  if (TiffNamesNoStrip(directory) || directory.Stream == nullptr) return true;
  ZcString reason;
  if (!image.CheckValid(reason)) return true;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  ZcStream& stream = *directory.Stream;
  if (directory.PlanarConfiguration == 1) {
    TiffRowUnpacker unpacker(directory, image, path);
    return ReadChunkyRows(stream, directory, height, unpacker);
  }
  const int32_t sampleBits = TiffPlaneSampleBits(directory);
  const TiffDirectory interleaved = TiffInterleavedDirectory(directory);
  TiffRowUnpacker unpacker(interleaved, image, path);
  if (sampleBits == 0 || !unpacker.Unpacks()) return true;
  return ReadSamplePlanes(stream, directory, width, height, sampleBits, unpacker);
}
