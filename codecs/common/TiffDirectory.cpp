#include "codecs/common/TiffDirectory.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "codecs/common/TiffFieldRules.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

namespace {

constexpr uint32_t kPrefixedHeaderOffset = 128;
constexpr uint32_t kEntryBytes = 12;
constexpr uint32_t kEntryCountBytes = 2;
constexpr uint32_t kRationalBytes = 8;
constexpr uint16_t kCompressionModifiedHuffman = 2;
constexpr uint16_t kCompressionPackBits = 32773;
constexpr int32_t kMaxPaletteBits = 8;
constexpr uint16_t kSampleFormatUnsigned = 1;
constexpr uint16_t kSampleFormatUndefined = 4;
constexpr uint16_t kBigTiffVersion = 43;

// Seeks to `position` when `bytes` bytes from there lie inside the stream;
// otherwise leaves the stream alone and answers false. Positions are
// counted in 64 bits, so a header base plus a large offset cannot wrap back
// into the file.
bool SeekWithin(ZcStream& stream, uint64_t position, uint64_t bytes) {
  if (position + bytes > stream.GetSize()) return false;
  stream.Seek(static_cast<uint32_t>(position));
  return true;
}

uint64_t FilePosition(const TiffDirectory& directory, uint32_t offset) {
  return static_cast<uint64_t>(directory.HeaderOffset) + offset;
}

// "II" little-endian, "MM" big-endian, at the stream's position.
bool ReadByteOrderMark(ZcStream& stream, bool& littleEndian) {
  const uint8_t first = stream.ReadUChar();
  const uint8_t second = stream.ReadUChar();
  if (first != second || (first != 'I' && first != 'M')) return false;
  littleEndian = first == 'I';
  return true;
}

bool ReadHeader(ZcStream& stream, TiffDirectory& directory) {
  stream.Seek(0);
  bool littleEndian = false;
  if (!ReadByteOrderMark(stream, littleEndian)) {
    directory.HeaderOffset = kPrefixedHeaderOffset;
    if (!SeekWithin(stream, kPrefixedHeaderOffset, 2) || !ReadByteOrderMark(stream, littleEndian)) return false;
  }
  stream.SetLittleEndian(littleEndian);
  directory.FileLittleEndian = littleEndian;
  return true;
}

// The entry's value: the first item of the value field for a single BYTE or
// SHORT, else the field as one 32-bit number.
TiffDirectoryEntry ReadEntry(ZcStream& stream) {
  TiffDirectoryEntry entry;
  entry.Tag = stream.ReadUInt16();
  entry.Type = stream.ReadUInt16();
  entry.Count = stream.ReadUInt32();
  if (entry.Count == 1 && entry.Type == kTiffTypeByte) {
    entry.Value = stream.ReadUChar();
  } else if (entry.Count == 1 && entry.Type == kTiffTypeShort) {
    entry.Value = stream.ReadUInt16();
  } else {
    entry.Value = stream.ReadUInt32();
  }
  return entry;
}


// Hands every entry of the directory at `directoryOffset` to `apply`, in
// file order, until it answers false; the count is bounded by the whole
// entries the stream holds (`cut`, when given, tells whether it held fewer
// than the directory declares). Each entry is sought afresh, so `apply` may
// move the stream.
template <typename Apply>
TiffDirectoryResult ReadEntries(ZcStream& stream, const TiffDirectory& directory, uint32_t directoryOffset,
                                Apply apply, bool* cut = nullptr) {
  const uint64_t start = FilePosition(directory, directoryOffset);
  if (!SeekWithin(stream, start, kEntryCountBytes)) return TiffDirectoryResult::kUnreadable;
  const uint32_t declared = stream.ReadUInt16();
  const uint64_t first = start + kEntryCountBytes;
  const uint64_t whole = (stream.GetSize() - first) / kEntryBytes;
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(declared, whole));
  if (cut != nullptr) *cut = count < declared;
  for (uint32_t i = 0; i < count; ++i) {
    stream.Seek(static_cast<uint32_t>(first + static_cast<uint64_t>(kEntryBytes) * i));
    if (!apply(ReadEntry(stream))) return TiffDirectoryResult::kRefused;
  }
  return TiffDirectoryResult::kRead;
}

// Shows why the file is refused, over the stream's path.
TiffDirectoryResult Refuse(ZcStream& stream, const std::string& reason) {
  ShowMessage(ZcString(reason), stream.PathRef(), kMessageAlert, 0);
  return TiffDirectoryResult::kRefused;
}

// Unset, zero or more than the image's rows: the whole image is one strip.
void SettleRowsPerStrip(TiffDirectory& directory) {
  if (directory.RowsPerStrip == 0 || directory.RowsPerStrip > directory.ImageLength) {
    directory.RowsPerStrip = directory.ImageLength;
  }
}

// Marks SamplesPerPixel while the entries are read until a tag gives it.
constexpr int32_t kSamplesNotGiven = -1;

// Without a SamplesPerPixel tag a pixel has one sample, its default,
// however many values BitsPerSample lists (the first is that sample's, as
// for any list of more values than the samples): libtiff and MagickCore
// read such a file so. A pixel of one sample is stored the same in planes
// as in chunky rows, wherever the directory gives PlanarConfiguration 2; a
// value that names no layout stays as given, for the reader to refuse.
void SettleSamplesPerPixel(TiffDirectory& directory) {
  if (directory.SamplesPerPixel == kSamplesNotGiven) directory.SamplesPerPixel = 1;
  if (directory.SamplesPerPixel == 1 && directory.PlanarConfiguration == 2) directory.PlanarConfiguration = 1;
}

// A resolution entry: one RATIONAL at the position its field names, or one
// unsigned integer, that many pixels a unit. In any other type, or of
// another count, its value is not known, and the value in force stands (the
// resolution sizes no pixel: the picture is read all the same); so it does
// for a rational at position 0 (where the header lies), one outside the
// stream, and one with a zero denominator: the image's resolution must stay
// a finite number. False for a rational that is not all inside the stream.
bool ReadResolutionEntry(ZcStream& stream, const TiffDirectory& directory, const TiffDirectoryEntry& entry,
                         uint32_t& numerator, uint32_t& denominator) {
  if (entry.Count != 1) return true;
  if (TiffUnsignedType(entry.Type)) {
    numerator = entry.Value;
    denominator = 1;
    return true;
  }
  if (entry.Type != kTiffTypeRational || entry.Value == 0) return true;
  if (!SeekWithin(stream, FilePosition(directory, entry.Value), kRationalBytes)) return false;
  const uint32_t top = stream.ReadUInt32();
  const uint32_t bottom = stream.ReadUInt32();
  if (bottom == 0) return true;
  numerator = top;
  denominator = bottom;
  return true;
}

// A resolution the stream does not hold makes the file a cut one.
void ReadResolution(ZcStream& stream, TiffDirectory& directory) {
  const bool x = ReadResolutionEntry(stream, directory, directory.XResolutionEntry, directory.XResolutionNumerator,
                                     directory.XResolutionDenominator);
  const bool y = ReadResolutionEntry(stream, directory, directory.YResolutionEntry, directory.YResolutionNumerator,
                                     directory.YResolutionDenominator);
  if (!x || !y) directory.Cut = true;
}

// The sum of a BitsPerSample entry over the samples of a pixel, and the size
// the samples share. A single value holds for every sample, as for a list of
// that value repeated (the form libtiff's tools rewrite such files to). The
// sum is held in a 32-bit int, never wrapped. A list of more values than the
// samples gives the samples the first ones. A list of fewer values (but
// one), or one holding a value past 16 bits, past the samples' too (as
// libtiff judges it), is refused; one that runs past the end of the stream
// leaves the pixels' layout unknown.
TiffDirectoryResult SumBitsPerSample(ZcStream& stream, TiffDirectory& directory) {
  const TiffDirectoryEntry& entry = directory.BitsPerSampleEntry;
  if (entry.Count == 1 && directory.SamplesPerPixel > 1) {
    const int32_t bits = entry.Tag == 0 ? 1 : static_cast<int32_t>(entry.Value);
    directory.SampleBits = bits;
    directory.BitsPerPixel = static_cast<int32_t>(std::min<int64_t>(int64_t{bits} * directory.SamplesPerPixel,
                                                                    std::numeric_limits<int32_t>::max()));
    return TiffDirectoryResult::kRead;
  }
  if (entry.Count <= 1) return TiffDirectoryResult::kRead;
  const auto samples = static_cast<uint64_t>(std::max<int32_t>(directory.SamplesPerPixel, 1));
  if (entry.Count < samples) return Refuse(stream, TiffSampleCountRefusal(entry, directory.SamplesPerPixel));
  TiffEntryValues values(stream, directory, entry);
  if (!values.Whole()) return TiffDirectoryResult::kUnreadable;
  int64_t sum = 0;
  for (uint64_t i = 0; i < values.Readable(); ++i) {
    const uint32_t value = values.Next();
    const std::string refusal = TiffListValueRefusal(entry, value);
    if (!refusal.empty()) return Refuse(stream, refusal);
    if (i >= samples) continue;
    const auto bits = static_cast<int32_t>(value);
    if (i > 0 && bits != directory.SampleBits) directory.SampleBitsDiffer = true;
    directory.SampleBitsLeast = i == 0 ? bits : std::min(directory.SampleBitsLeast, bits);
    directory.SampleBitsMost = std::max(directory.SampleBitsMost, bits);
    directory.SampleBits = bits;
    sum += bits;
  }
  // A pixel of one sample has no size shared by several (as of one value).
  if (directory.SampleBitsDiffer || samples == 1) directory.SampleBits = 0;
  directory.BitsPerPixel = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  return TiffDirectoryResult::kRead;
}

// The first extra sample ExtraSamples names alpha, wherever it stands in
// the list, and the first value that names no kind of sample; and the first
// SampleFormat value that is not read as unsigned integers. A SampleFormat
// of fewer values than the samples but one (one gives every sample's
// format), or holding a value past 16 bits, is refused (libtiff: "Incorrect
// count", "Incorrect value"); either list running past the end of the
// stream leaves the samples' form unknown.
TiffDirectoryResult ReadSampleLists(ZcStream& stream, TiffDirectory& directory) {
  TiffEntryValues extra(stream, directory, directory.ExtraSamplesEntry);
  if (!extra.Whole()) return TiffDirectoryResult::kUnreadable;
  for (uint64_t i = 0; i < extra.Readable(); ++i) {
    const uint32_t kind = extra.Next();
    if ((kind == kTiffAssociatedAlpha || kind == kTiffUnassociatedAlpha) && directory.AlphaExtraSample < 0) {
      directory.AlphaExtraSample = static_cast<int32_t>(i);
      directory.ExtraSample = static_cast<uint16_t>(kind);
    }
    if (kind == 0) ++directory.UnspecifiedExtraSamples;
    if (kind > kTiffUnassociatedAlpha && directory.UnknownExtraSample < 0) {
      directory.UnknownExtraSample = static_cast<int64_t>(kind);
    }
  }
  const TiffDirectoryEntry& formatEntry = directory.SampleFormatEntry;
  if (formatEntry.Count > 1 && static_cast<int64_t>(formatEntry.Count) < directory.SamplesPerPixel) {
    return Refuse(stream, TiffSampleCountRefusal(formatEntry, directory.SamplesPerPixel));
  }
  TiffEntryValues formats(stream, directory, formatEntry);
  if (!formats.Whole()) return TiffDirectoryResult::kUnreadable;
  for (uint64_t i = 0; i < formats.Readable(); ++i) {
    const uint32_t format = formats.Next();
    const std::string refusal = TiffListValueRefusal(formatEntry, format);
    if (!refusal.empty()) return Refuse(stream, refusal);
    if (format != kSampleFormatUndefined && directory.SampleFormat == kSampleFormatUnsigned) {
      directory.SampleFormat = static_cast<uint16_t>(format);
    }
    if (format == directory.SampleFormat && format != kSampleFormatUnsigned) ++directory.SampleFormatValues;
  }
  return TiffDirectoryResult::kRead;
}

// A strip table that runs past the end of the stream: the strips it cannot
// name make the file a cut one.
void MarkCutStripTables(ZcStream& stream, TiffDirectory& directory) {
  for (const TiffDirectoryEntry& entry : {TiffStripOffsetsEntry(directory), directory.StripByteCountsEntry}) {
    if (!TiffEntryValues(stream, directory, entry).Whole()) directory.Cut = true;
  }
}

// 2 to the power of the bits, or the largest count for depths that have no
// 32-bit power; no palette colour reaches the image at such depths.
uint32_t AddressableColors(int32_t bitsPerPixel) {
  return bitsPerPixel < 32 ? uint32_t{1} << bitsPerPixel : std::numeric_limits<uint32_t>::max();
}

void BuildGrayRamp(TiffDirectory& directory) {
  const int32_t size = 1 << directory.BitsPerPixel;
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t grey = static_cast<uint8_t>((255 * i) / NonZero(size - 1));
    directory.Palette[i].red = grey;
    directory.Palette[i].green = grey;
    directory.Palette[i].blue = grey;
  }
  directory.ColorMapEntries = static_cast<uint32_t>(size);
}

TiffDirectoryEntry ColorMapEntry(const TiffDirectory& directory) {
  return TiffDirectoryEntry{kTiffTagColorMap, directory.ColorMapType, directory.ColorMapCount,
                            directory.ColorMapOffset};
}

// The size of one sample, which a ColorMap's count follows.
int32_t ColorMapSampleBits(const TiffDirectory& directory) {
  return directory.SamplesPerPixel > 1 ? directory.SampleBits : directory.BitsPerPixel;
}

// A ColorMap holds a red, a green and a blue for every value a sample can
// take: 3 x 2^BitsPerSample values, BitsPerSample being the size of one
// sample.
bool ColorMapCountFits(const TiffDirectory& directory) {
  const int32_t sampleBits = ColorMapSampleBits(directory);
  return sampleBits >= 0 && sampleBits < 31 && directory.ColorMapCount == uint64_t{3} << sampleBits;
}

// The map holds all reds, then all greens, then all blues, each value a
// 16-bit level given as BYTE, SHORT or LONG, which a colour narrows to its
// nearest byte (SixteenBitsToByte: a writer's 8-bit colour v stored as
// v x 257, as netpbm and ImageMagick store it, is v); but a map whose values
// all lie below 256 was written with 8-bit values, and gives them as they
// are (as libtiff and MagickCore read such maps), and one whose values are
// all multiples of 256 holds 8-bit colours shifted up (v x 256, as PIL
// writes them), each its high byte. A map of another type, or holding a value past 16 bits, is
// refused; one outside the stream gives no colours. A map that runs past
// the end of the stream makes the file a cut one; the values it lacks stay
// 0.
TiffDirectoryResult ReadColorMap(ZcStream& stream, TiffDirectory& directory) {
  const TiffDirectoryEntry entry = ColorMapEntry(directory);
  const std::string typeRefusal = TiffEntryRefusal(entry);
  if (!typeRefusal.empty()) return Refuse(stream, typeRefusal);
  TiffEntryValues values(stream, directory, entry);
  if (values.Readable() == 0) return TiffDirectoryResult::kUnreadable;
  if (!values.Whole()) directory.Cut = true;
  std::vector<uint32_t> map(static_cast<size_t>(values.Readable()));
  bool eightBit = true;
  bool shifted = true;
  for (uint32_t& value : map) {
    value = values.Next();
    const std::string refusal = TiffListValueRefusal(entry, value);
    if (!refusal.empty()) return Refuse(stream, refusal);
    eightBit = eightBit && value < 256;
    shifted = shifted && (value & 0xFF) == 0;
  }
  const auto colour = [eightBit, shifted](uint32_t value) {
    if (eightBit) return static_cast<uint8_t>(value);
    return shifted ? static_cast<uint8_t>(value >> 8) : SixteenBitsToByte(value);
  };
  const uint32_t entries = std::min<uint32_t>(directory.ColorMapCount / 3, ZcPalette::kEntries);
  uint8_t ZcRgba32Pixel::*const channels[] = {&ZcRgba32Pixel::red, &ZcRgba32Pixel::green, &ZcRgba32Pixel::blue};
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t i = 0; i < entries; ++i) {
      const size_t k = size_t{c} * (directory.ColorMapCount / 3) + i;
      if (k >= map.size()) break;
      directory.Palette[i].*channels[c] = colour(map[k]);
    }
  }
  directory.ColorMapEntries = AddressableColors(directory.BitsPerPixel);
  return TiffDirectoryResult::kRead;
}

// The ColorMap is a palette's (PhotometricInterpretation 3), which cannot
// be read without it; under any other interpretation the samples are what
// they say, its values are not read, and indices of at most 8 bits take a
// grey ramp. A map of the wrong count is refused whatever the
// interpretation: it says the map or the depth is wrong. A palette deeper
// than 8 bits has no colour table here: its form is refused once the
// directory is read.
TiffDirectoryResult BuildPalette(ZcStream& stream, TiffDirectory& directory) {
  if (directory.ColorMapGiven && !ColorMapCountFits(directory)) {
    return Refuse(stream, TiffColorMapCountRefusal(ColorMapEntry(directory), ColorMapSampleBits(directory)));
  }
  if (directory.Photometric == kPhotometricPalette) {
    if (!directory.ColorMapGiven) return TiffDirectoryResult::kUnreadable;
    if (directory.BitsPerPixel > kMaxPaletteBits) return TiffDirectoryResult::kRead;
    return ReadColorMap(stream, directory);
  }
  if (directory.BitsPerPixel <= kMaxPaletteBits) BuildGrayRamp(directory);
  return TiffDirectoryResult::kRead;
}

}  // namespace

int32_t TiffFieldTypeBits(uint16_t type) {
  switch (type) {
    case kTiffTypeByte:
    case kTiffTypeAscii: return 8;
    case kTiffTypeShort: return 16;
    case kTiffTypeRational: return 64;
    default: return 32;
  }
}

uint32_t TiffReadTypedValue(ZcStream& stream, int32_t bits) {
  switch (bits) {
    case 8: return stream.ReadUChar();
    case 16: return stream.ReadUInt16();
    case 32: return stream.ReadUInt32();
    case 64: {
      const int32_t numerator = stream.ReadInt32();
      const int32_t denominator = stream.ReadInt32();
      if (denominator == 0 || (numerator == std::numeric_limits<int32_t>::min() && denominator == -1)) return 0;
      return static_cast<uint32_t>(numerator / denominator);
    }
    default: return 0;
  }
}

float TiffResolution(uint32_t numerator, uint32_t denominator) {
  return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

bool TiffNamesNoStrip(const TiffDirectory& directory) {
  return !directory.StripOffsetsGiven || directory.StripOffsetsCount == 0 ||
         (directory.StripOffsetsCount == 1 && directory.StripDataOffset == 0);
}

bool TiffStripOffsetsInEntry(const TiffDirectory& directory) {
  const uint64_t count = directory.StripOffsetsCount;
  return count > 1 && count * static_cast<uint64_t>(TiffFieldTypeBits(directory.StripOffsetsType)) <= 32;
}

TiffDirectoryEntry TiffStripOffsetsEntry(const TiffDirectory& directory) {
  return TiffDirectoryEntry{kTiffTagStripOffsets, directory.StripOffsetsType, directory.StripOffsetsCount,
                            directory.StripOffsetsValue};
}

bool TiffBitsReversed(const TiffDirectory& directory) { return directory.FillOrder == kTiffFillOrderReversed; }

bool TiffGrey(const TiffDirectory& directory) {
  return directory.Photometric == kPhotometricWhiteIsZero || directory.Photometric == kPhotometricBlackIsZero;
}

int32_t TiffColourSamples(const TiffDirectory& directory) {
  switch (directory.Photometric) {
    case kPhotometricRgb: return 3;
    case kPhotometricSeparated: return 4;
    default: return 1;
  }
}

int32_t TiffAlphaSample(const TiffDirectory& directory, int32_t colours, int32_t samples) {
  if (samples <= colours) return -1;
  if (directory.ExtraSamplesEntry.Count == 0) return samples == colours + 1 ? colours : -1;
  if (directory.AlphaExtraSample < 0 || directory.AlphaExtraSample >= samples - colours) return -1;
  return colours + directory.AlphaExtraSample;
}

int32_t TiffEightBitSamplesWithExtras(const TiffDirectory& directory) {
  if (directory.SampleBits != 8) return 0;
  // Grey has one sample; from three on, the others are extra samples.
  const bool grey = TiffGrey(directory);
  const int32_t fewestSamples = grey ? 3 : 6;
  if (directory.BitsPerPixel < 8 * fewestSamples) return 0;
  if (!grey && directory.Photometric != kPhotometricRgb && directory.Photometric != kPhotometricSeparated) return 0;
  return directory.BitsPerPixel / 8;
}

TiffEntryValues::TiffEntryValues(ZcStream& stream, const TiffDirectory& directory, const TiffDirectoryEntry& entry)
    : m_Stream(stream), m_Entry(entry), m_LittleEndian(directory.FileLittleEndian) {
  m_Bits = TiffFieldTypeBits(entry.Type);
  // A single value is the entry loop's; several fit in the field when they
  // fill at most its four bytes.
  m_InField = entry.Count <= 1 || uint64_t{entry.Count} * m_Bits <= 32;
  if (m_InField) {
    m_Readable = entry.Count;
    return;
  }
  const uint64_t start = FilePosition(directory, entry.Value);
  const uint64_t size = stream.GetSize();
  if (start >= size) return;
  m_Readable = std::min<uint64_t>(entry.Count, (size - start) * 8 / m_Bits);
  stream.Seek(static_cast<uint32_t>(start));
}

uint32_t TiffEntryValues::Next() {
  if (!m_InField) return TiffReadTypedValue(m_Stream, m_Bits);
  const uint32_t k = m_Index++;
  if (m_Entry.Count == 1) return m_Entry.Value;
  // Items fill the field from its first byte, in file order.
  const uint32_t shift = m_LittleEndian ? k * m_Bits : 32 - (k + 1) * m_Bits;
  return (m_Entry.Value >> shift) & ((uint32_t{1} << m_Bits) - 1);
}

namespace {

// The compressions other programs write, by the names their users know;
// null for any other.
const char* CompressionName(uint16_t compression) {
  static const struct {
    uint16_t compression;
    const char* name;
  } kNamed[] = {
      {3, "Fax-compressed TIFF (Group 3)"}, {4, "Fax-compressed TIFF (Group 4)"}, {6, "JPEG-compressed TIFF"},
      {7, "JPEG-compressed TIFF"},          {8, "Deflate-compressed TIFF"},       {32946, "Deflate-compressed TIFF"},
      {34712, "JPEG 2000-compressed TIFF"}, {34925, "LZMA-compressed TIFF"},     {50000, "Zstandard-compressed TIFF"},
      {50001, "WebP-compressed TIFF"},
  };
  for (const auto& named : kNamed) {
    if (named.compression == compression) return named.name;
  }
  return nullptr;
}

}  // namespace

const char* TiffNamedPhotometricRefusal(uint16_t photometric) {
  static const struct {
    uint16_t photometric;
    const char* reason;
  } kNamed[] = {
      {4, "TIFF transparency mask is not supported"}, {6, "TIFF in YCbCr is not supported"},
      {8, "TIFF in CIELab is not supported"},         {9, "TIFF in ICCLab is not supported"},
      {10, "TIFF in ITULab is not supported"},        {32844, "TIFF in LogL is not supported"},
      {32845, "TIFF in LogLuv is not supported"},
  };
  for (const auto& named : kNamed) {
    if (named.photometric == photometric) return named.reason;
  }
  return nullptr;
}

void TiffShowCompressionRefusal(ZcStream& stream, uint16_t compression) {
  if (const char* name = CompressionName(compression)) {
    ShowMessage(ZcString(std::string(name) + " is not supported"), stream.PathRef(), kMessageAlert, 0);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "TIFF file has an unknown compression format - %u",
                static_cast<unsigned>(compression));
  ShowMessage(ZcString(text), stream.PathRef(), kMessageAlert, 0);
}

bool TiffCompressionAccepted(uint16_t compression) {
  return compression == 1 || static_cast<uint16_t>(compression - 2) <= 4 || compression == kCompressionPackBits;
}

bool TiffApplyEntry(TiffDirectory& directory, const TiffDirectoryEntry& entry, ZcPtr<ZcStreamingInfo>& info) {
  // The ColorMap is judged where it is read, under a palette alone.
  const std::string refusal = entry.Tag == kTiffTagColorMap ? "" : TiffEntryRefusal(entry);
  if (!refusal.empty()) {
    Refuse(*directory.Stream, refusal);
    return false;
  }
  // Judged, a field of 16 bits holds its whole value in them.
  const uint16_t low = static_cast<uint16_t>(entry.Value);
  switch (entry.Tag) {
    case kTiffTagImageWidth: directory.ImageWidth = entry.Value; break;
    case kTiffTagImageLength: directory.ImageLength = entry.Value; break;
    case kTiffTagBitsPerSample:
      directory.BitsPerSampleEntry = entry;
      if (entry.Count == 1) directory.BitsPerPixel = low;
      break;
    case kTiffTagCompression:
      directory.Compression = low;
      // A compression of no name is refused once the colour space is known
      // (TiffReadFirstDirectory).
      if (!TiffCompressionAccepted(low) && CompressionName(low) != nullptr) {
        TiffShowCompressionRefusal(*directory.Stream, low);
        return false;
      }
      break;
    case kTiffTagPhotometric: directory.Photometric = low; break;
    case kTiffTagFillOrder: directory.FillOrder = low; break;
    // Pixel data in tiles: only strips are read, and a tiled file read as
    // strips would be an empty image taken for the picture. It is refused
    // with that reason. Either side of a tile makes the file a tiled one
    // (libtiff reads the strips' data as tiles then).
    case kTiffTagTileWidth:
    case kTiffTagTileLength:
    case kTiffTagTileOffsets:
      ShowMessage(ZcString("Tiled TIFF is not supported"), directory.Stream->PathRef(), kMessageAlert, 0);
      return false;
    case kTiffTagStripOffsets:
      directory.StripOffsetsGiven = true;
      directory.StripOffsetsType = entry.Type;
      directory.StripOffsetsCount = entry.Count;
      directory.StripOffsetsValue = entry.Value;
      directory.StripDataOffset = entry.Value;
      if (directory.RowsPerStrip == 0) directory.RowsPerStrip = directory.ImageLength;
      break;
    case kTiffTagSamplesPerPixel: directory.SamplesPerPixel = low; break;
    case kTiffTagRowsPerStrip:
      directory.RowsPerStrip = entry.Value;
      directory.RowsPerStripZero = entry.Value == 0;
      break;
    case kTiffTagStripByteCounts: directory.StripByteCountsEntry = entry; break;
    case kTiffTagXResolution: directory.XResolutionEntry = entry; break;
    case kTiffTagYResolution: directory.YResolutionEntry = entry; break;
    case kTiffTagPlanarConfiguration: directory.PlanarConfiguration = low; break;
    case kTiffTagPredictor: directory.Predictor = entry.Value; break;
    case kTiffTagColorMap:
      directory.ColorMapGiven = true;
      directory.ColorMapType = entry.Type;
      directory.ColorMapOffset = entry.Value;
      directory.ColorMapCount = entry.Count;
      directory.ColorMapEntries = entry.Count / 3;
      break;
    // One LONG or IFD: the raw frame's directory. In another type, or of
    // several values (the field then holds the position of their list), it
    // names none the reader takes.
    case kTiffTagSubIfds:
      if (entry.Count == 1 && (entry.Type == kTiffTypeLong || entry.Type == kTiffTypeIfd)) {
        directory.SubIfdOffset = entry.Value;
      }
      break;
    case kTiffTagExtraSamples: directory.ExtraSamplesEntry = entry; break;
    case kTiffTagSampleFormat: directory.SampleFormatEntry = entry; break;
    case kTiffTagTiffEpStandardId:
      directory.IsTiffEp = true;
      if (info) info->detectedCode = kTiffEpFileCode;
      break;
    default: break;
  }
  return true;
}

TiffDirectoryResult TiffReadFirstDirectory(ZcStream& stream, TiffDirectory& directory, ZcPtr<ZcStreamingInfo>& info) {
  directory.Stream = &stream;
  directory.HostLittleEndian = stream.HostIsLittleEndian();
  if (!ReadHeader(stream, directory)) return TiffDirectoryResult::kUnreadable;
  // 42, but not tested, for every TIFF but BigTIFF, whose offsets are 64-bit
  // and whose directories are laid out otherwise.
  if (stream.ReadUInt16() == kBigTiffVersion) {
    ShowMessage(ZcString("BigTIFF is not supported"), stream.PathRef(), kMessageAlert, 0);
    return TiffDirectoryResult::kRefused;
  }
  const uint32_t directoryOffset = stream.ReadUInt32();
  directory.SamplesPerPixel = kSamplesNotGiven;
  // A tag given again keeps its first entry, as libtiff reads such a
  // directory: the later ones are passed over.
  std::vector<bool> seen(size_t{std::numeric_limits<uint16_t>::max()} + 1);
  const TiffDirectoryResult entries = ReadEntries(
      stream, directory, directoryOffset,
      [&](const TiffDirectoryEntry& entry) {
        if (seen[entry.Tag]) return true;
        seen[entry.Tag] = true;
        return TiffApplyEntry(directory, entry, info);
      },
      &directory.EntriesCut);
  directory.Cut = directory.EntriesCut;
  SettleSamplesPerPixel(directory);
  // Three or four samples without a PhotometricInterpretation are read as
  // RGB (and alpha), the colours such a pixel most likely holds; grey (the
  // default) has one sample, and would show only the first. More samples
  // are grey and extra samples, as libtiff reads them.
  if (!seen[kTiffTagPhotometric] && (directory.SamplesPerPixel == 3 || directory.SamplesPerPixel == 4)) {
    directory.Photometric = kPhotometricRgb;
  }
  // A fax page that gives no PhotometricInterpretation is WhiteIsZero, as
  // fax codes are written and libtiff reads them: the runs its codes call
  // black show black, never as white.
  if (!seen[kTiffTagPhotometric] && directory.Compression == kCompressionModifiedHuffman) {
    directory.Photometric = kPhotometricWhiteIsZero;
  }
  if (entries != TiffDirectoryResult::kRead) return entries;
  // A compression of no name is the form's name only where the colour space
  // has none: one the reader names (LogL and LogLuv, in SGILog codes of
  // their own, 34676 and 34677) is said instead.
  if (!TiffCompressionAccepted(directory.Compression)) {
    const char* colourSpace = TiffNamedPhotometricRefusal(directory.Photometric);
    if (colourSpace != nullptr) {
      ShowMessage(ZcString(colourSpace), stream.PathRef(), kMessageAlert, 0);
    } else {
      TiffShowCompressionRefusal(stream, directory.Compression);
    }
    return TiffDirectoryResult::kRefused;
  }
  // A directory that names no strip has no picture to give, never a blank
  // one of its size.
  if (TiffNamesNoStrip(directory)) return TiffDirectoryResult::kUnreadable;
  if (!TiffStripOffsetsInEntry(directory) &&
      !SeekWithin(stream, FilePosition(directory, directory.StripDataOffset), 1)) {
    return TiffDirectoryResult::kUnreadable;
  }
  SettleRowsPerStrip(directory);
  ReadResolution(stream, directory);
  const TiffDirectoryResult bits = SumBitsPerSample(stream, directory);
  if (bits != TiffDirectoryResult::kRead) return bits;
  const TiffDirectoryResult lists = ReadSampleLists(stream, directory);
  if (lists != TiffDirectoryResult::kRead) return lists;
  MarkCutStripTables(stream, directory);
  return BuildPalette(stream, directory);
}

bool TiffReadNefRawSubIfd(ZcStream& stream, TiffDirectory& directory) {
  if (!directory.IsTiffEp || directory.SubIfdOffset == 0) return false;
  NefRawSubIfd raw;
  raw.BitsPerSample = directory.BitsPerPixel;
  raw.XResolutionNumerator = directory.XResolutionNumerator;
  raw.XResolutionDenominator = directory.XResolutionDenominator;
  raw.YResolutionNumerator = directory.YResolutionNumerator;
  raw.YResolutionDenominator = directory.YResolutionDenominator;
  const auto apply = [&](const TiffDirectoryEntry& entry) {
    const bool framing = entry.Tag == kTiffTagImageWidth || entry.Tag == kTiffTagImageLength ||
                         entry.Tag == kTiffTagBitsPerSample || entry.Tag == kTiffTagCompression ||
                         entry.Tag == kTiffTagStripOffsets;
    if (framing && !TiffEntryRefusal(entry).empty()) {
      raw.FieldRefused = true;
      return true;
    }
    switch (entry.Tag) {
      case kTiffTagImageWidth: raw.Width = static_cast<int32_t>(entry.Value); break;
      case kTiffTagImageLength: raw.Height = static_cast<int32_t>(entry.Value); break;
      case kTiffTagBitsPerSample:
        if (entry.Count == 1) raw.BitsPerSample = static_cast<int32_t>(entry.Value);
        break;
      case kTiffTagCompression: raw.Compression = static_cast<uint16_t>(entry.Value); break;
      case kTiffTagStripOffsets:
        raw.StripOffsetsSeen = true;
        raw.StripOffsetsType = entry.Type;
        raw.StripOffsetsCount = entry.Count;
        raw.StripOffsetsValue = entry.Value;
        break;
      // The rationals are read at once; the next entry seeks afresh.
      case kTiffTagXResolution:
        ReadResolutionEntry(stream, directory, entry, raw.XResolutionNumerator, raw.XResolutionDenominator);
        break;
      case kTiffTagYResolution:
        ReadResolutionEntry(stream, directory, entry, raw.YResolutionNumerator, raw.YResolutionDenominator);
        break;
      default: break;
    }
    return true;
  };
  if (ReadEntries(stream, directory, directory.SubIfdOffset, apply) != TiffDirectoryResult::kRead) return false;
  directory.RawSubIfd = raw;
  return true;
}
