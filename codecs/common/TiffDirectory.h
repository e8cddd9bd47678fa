#pragma once
// The TIFF reader's directory stage: the header, the first image file
// directory and what follows from it before the image exists (resolution,
// bits per pixel, palette).
//
// One TiffDirectory lives for one read. The header stage gives every field
// its starting value; the entry loop hands each entry to the tag table; the
// later stages complete the record, and the strip stages read it to the end
// of the read.
//
// A file's offsets are never trusted: a directory or colour map that lies
// outside the stream refuses the file, and every count from the file is
// bounded by the bytes the stream still holds, so no seek or loop reaches
// past its end. A value list that runs past the end is a cut file: the
// lists that tell the pixels' form (BitsPerSample, ExtraSamples,
// SampleFormat) make it unreadable, a cut strip table, colour map or
// resolution marks it `Cut`.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcStream;

// Field types of directory entries.
constexpr uint16_t kTiffTypeByte = 1;
constexpr uint16_t kTiffTypeAscii = 2;
constexpr uint16_t kTiffTypeShort = 3;
constexpr uint16_t kTiffTypeLong = 4;
constexpr uint16_t kTiffTypeRational = 5;
constexpr uint16_t kTiffTypeIfd = 13;

// Tags the reader knows.
constexpr uint16_t kTiffTagImageWidth = 256;
constexpr uint16_t kTiffTagImageLength = 257;
constexpr uint16_t kTiffTagBitsPerSample = 258;
constexpr uint16_t kTiffTagCompression = 259;
constexpr uint16_t kTiffTagPhotometric = 262;
constexpr uint16_t kTiffTagFillOrder = 266;
constexpr uint16_t kTiffTagStripOffsets = 273;
constexpr uint16_t kTiffTagSamplesPerPixel = 277;
constexpr uint16_t kTiffTagRowsPerStrip = 278;
constexpr uint16_t kTiffTagStripByteCounts = 279;
constexpr uint16_t kTiffTagXResolution = 282;
constexpr uint16_t kTiffTagYResolution = 283;
constexpr uint16_t kTiffTagPlanarConfiguration = 284;
constexpr uint16_t kTiffTagPredictor = 317;
constexpr uint16_t kTiffTagTileWidth = 322;
constexpr uint16_t kTiffTagTileLength = 323;
constexpr uint16_t kTiffTagTileOffsets = 324;
constexpr uint16_t kTiffTagColorMap = 320;
constexpr uint16_t kTiffTagSubIfds = 330;
constexpr uint16_t kTiffTagExtraSamples = 338;
constexpr uint16_t kTiffTagSampleFormat = 339;
constexpr uint16_t kTiffTagTiffEpStandardId = 37398;

// PhotometricInterpretation 0 and 1: grey levels, white or black at 0; 2:
// red, green, blue; 3: indices into the ColorMap; 5: the samples are inks.
constexpr uint16_t kPhotometricWhiteIsZero = 0;
constexpr uint16_t kPhotometricBlackIsZero = 1;
constexpr uint16_t kPhotometricRgb = 2;
constexpr uint16_t kPhotometricPalette = 3;
constexpr uint16_t kPhotometricSeparated = 5;

// SampleFormat 2: signed integers; 3: floating point.
constexpr uint16_t kTiffSampleFormatSigned = 2;
constexpr uint16_t kTiffSampleFormatFloat = 3;

// ExtraSamples 1 and 2: the extra sample is alpha, associated
// (premultiplied) or unassociated; 0 is unspecified data, and the kinds end
// at 2.
constexpr uint16_t kTiffAssociatedAlpha = 1;
constexpr uint16_t kTiffUnassociatedAlpha = 2;

// FillOrder 2: each byte's bits are stored least significant first.
constexpr uint16_t kTiffFillOrderReversed = 2;

// The file code a TIFF/EP file (a camera raw file) reports: "NEF" and a zero
// byte.
constexpr uint32_t kTiffEpFileCode = 0x4E454600;

// One directory entry as the entry loop reads it. `Value` is the first item
// of the value field for a single BYTE or SHORT, otherwise the four bytes of
// the field as one number in the file's byte order (an offset, a LONG, or
// several small items packed together).
struct TiffDirectoryEntry {
  uint16_t Tag = 0;
  uint16_t Type = 0;
  uint32_t Count = 0;
  uint32_t Value = 0;
};

// The directory of a TIFF/EP file's raw sensor frame, the one the first
// directory's SubIFDs entry points to. Its bits per sample and resolution
// start from the first directory's; its size from the frame size most
// cameras of this kind write.
struct NefRawSubIfd {
  int32_t Width = 2012;
  int32_t Height = 1324;
  // The first directory's bits per pixel, whole (never a 16-bit part of a
  // larger sum), until the directory's own single BitsPerSample.
  int32_t BitsPerSample = 0;
  // The directory's own Compression, TIFF's 1 when it has none: the first
  // directory's says nothing about the frame.
  uint16_t Compression = 1;
  // A field the frame is read by (ImageWidth, ImageLength, BitsPerSample,
  // Compression, StripOffsets) given in a type, count or value it cannot
  // hold (TiffFieldRules.h): the frame is not known, and not taken.
  bool FieldRefused = false;
  bool StripOffsetsSeen = false;
  uint16_t StripOffsetsType = 0;
  uint32_t StripOffsetsCount = 0;
  uint32_t StripOffsetsValue = 0;
  uint32_t XResolutionNumerator = 200;
  uint32_t XResolutionDenominator = 1;
  uint32_t YResolutionNumerator = 200;
  uint32_t YResolutionDenominator = 1;
};

// What one read takes from the first directory. Offsets count from the TIFF
// header, which lies at `HeaderOffset` in the stream.
struct TiffDirectory {
  ZcStream* Stream = nullptr;

  // Header.
  uint32_t HeaderOffset = 0;  // 0, or 128 after a 128-byte prefix
  bool FileLittleEndian = false;
  bool HostLittleEndian = false;

  // Tags. A file without ImageWidth or ImageLength keeps 0, which no image
  // accepts.
  uint32_t ImageWidth = 0;
  uint32_t ImageLength = 0;
  // Tag 0 while the directory gives no BitsPerSample.
  TiffDirectoryEntry BitsPerSampleEntry{0, 0, 1, 0};
  // The sum over the samples of one pixel: a single BitsPerSample value
  // holds for every sample SamplesPerPixel gives, and without the entry a
  // sample has one bit (a bilevel page need not give it).
  int32_t BitsPerPixel = 1;
  // The size every sample of a pixel of several samples shares (listed, or
  // one value for all); 0 for a pixel of one sample or no BitsPerSample
  // (BitsPerPixel alone tells the layout then), and for a list whose sizes
  // differ, which sets SampleBitsDiffer.
  int32_t SampleBits = 0;
  bool SampleBitsDiffer = false;
  // The fewest and the most bits of a pixel's samples where their sizes
  // differ, for the refusal that names them.
  int32_t SampleBitsLeast = 0;
  int32_t SampleBitsMost = 0;
  uint16_t Compression = 1;
  // BlackIsZero when the directory gives none, but WhiteIsZero for a page
  // of modified Huffman codes (fax).
  uint16_t Photometric = 1;
  uint16_t FillOrder = 1;
  // Whether the directory has a StripOffsets entry: without one (or with
  // one that names no strip) the file has no pixel data and is refused.
  bool StripOffsetsGiven = false;
  uint16_t StripOffsetsType = 0;
  uint32_t StripOffsetsCount = 1;
  uint32_t StripOffsetsValue = 0;
  uint32_t StripDataOffset = 0;
  // Count 0 when the file gives no StripByteCounts.
  TiffDirectoryEntry StripByteCountsEntry{0, 0, 0, 0};
  // 1 when the file gives none, however many values BitsPerSample lists;
  // else the file's own count, up to 65535.
  int32_t SamplesPerPixel = 1;
  // 0 until a StripOffsets or RowsPerStrip entry sets it; after the
  // directory 1 to ImageLength (the whole image when unset or too large).
  uint32_t RowsPerStrip = 0;
  // The directory gives RowsPerStrip 0, which names no strip layout (the
  // record keeps the whole image as one strip).
  bool RowsPerStripZero = false;
  // Tag 0 while the directory gives none.
  TiffDirectoryEntry XResolutionEntry{0, 0, 0, 0};
  TiffDirectoryEntry YResolutionEntry{0, 0, 0, 0};
  uint32_t XResolutionNumerator = 200;
  uint32_t XResolutionDenominator = 1;
  uint32_t YResolutionNumerator = 200;
  uint32_t YResolutionDenominator = 1;
  // 1 whenever a pixel has one sample: its planes and its chunky rows are
  // the same bytes.
  uint16_t PlanarConfiguration = 1;
  uint32_t Predictor = 1;
  // Whether the directory has a ColorMap entry, and the entry's type,
  // value field and count (of values: three for each colour).
  bool ColorMapGiven = false;
  uint16_t ColorMapType = 0;
  uint32_t ColorMapOffset = 0;
  uint32_t ColorMapCount = 0;
  // Entries per channel of the colour map until the palette stage; from then
  // on the number of colours pixel values can address (PaletteSize).
  uint32_t ColorMapEntries = 0;
  // The raw frame's directory a SubIFDs entry of one LONG or IFD names; 0
  // for none.
  uint32_t SubIfdOffset = 0;
  // The extra sample ExtraSamples first names alpha (0 for the one after
  // the colours), and its kind: 1 associated, 2 unassociated; -1 and 0 when
  // it names none. Read from its entry once the entries are read.
  int32_t AlphaExtraSample = -1;
  uint16_t ExtraSample = 0;
  TiffDirectoryEntry ExtraSamplesEntry{0, 0, 0, 0};
  // The first ExtraSamples value past 2, which names no kind of sample; -1
  // when every value names one.
  int64_t UnknownExtraSample = -1;
  // How many ExtraSamples values name unspecified data (0), for the
  // refusal that says what the extra samples are.
  uint32_t UnspecifiedExtraSamples = 0;
  // The first SampleFormat value that is neither unsigned integers (1) nor
  // undefined data (4, which readers take as unsigned): 2 signed integers,
  // 3 floating point, or any other. 1 when every sample is unsigned.
  uint16_t SampleFormat = 1;
  // How many of the SampleFormat list's values are SampleFormat (one value
  // gives every sample its format), for the refusal that names them.
  uint32_t SampleFormatValues = 0;
  TiffDirectoryEntry SampleFormatEntry{0, 0, 0, 0};
  bool IsTiffEp = false;
  // The directory declares more entries, or a longer colour map or strip
  // table, or a resolution, than the stream holds: a cut file.
  bool Cut = false;
  // Of those, more entries than the stream holds: the fields the file lacks
  // read as their defaults, so a form they make is none the file names.
  bool EntriesCut = false;
  // Filled by TiffReadNefRawSubIfd before the first directory's image is made.
  NefRawSubIfd RawSubIfd;

  // The colour table of indices of at most 8 bits: the ColorMap's colours
  // under PhotometricInterpretation 3, a grey ramp under any other; entries
  // nothing fills stay zero (black).
  ZcRgba32Pixel Palette[ZcPalette::kEntries] = {};

  uint32_t PaletteSize() const { return ColorMapEntries; }
};

// How a directory read ended.
enum class TiffDirectoryResult {
  kRead,     // the record is complete
  // No byte-order mark at 0 or 128; a directory, colour map or strip
  // offset outside the stream; no strip at all; a BitsPerSample,
  // ExtraSamples or SampleFormat list that runs past its end; a palette
  // without its ColorMap.
  kUnreadable,
  // The alert for BigTIFF, an unknown compression, tiles, or a field given
  // in a type, count or value it cannot hold (TiffFieldRules.h; a ColorMap
  // of another count than BitsPerSample asks) has been shown.
  kRefused,
};

// The size in bits of one value of `type`: BYTE and ASCII 8, SHORT 16, LONG
// 32, RATIONAL 64, any other type 32.
int32_t TiffFieldTypeBits(uint16_t type);

// One value of `bits` bits at the stream's position, in its byte order: 8,
// 16 and 32 unsigned; 64 a rational of two signed 32-bit numbers, giving
// their quotient truncated toward zero (0 when it has none: a zero
// denominator, or -2^31 / -1). Any other width reads nothing and gives 0.
uint32_t TiffReadTypedValue(ZcStream& stream, int32_t bits);

// A resolution rational as the image keeps it: the quotient in double
// precision, rounded to float.
float TiffResolution(uint32_t numerator, uint32_t denominator);

// Whether the directory names no strip: no StripOffsets entry, one of no
// value, or a single offset of 0. (A table of several offsets may lie at
// position 0: its offsets are then what the header's bytes say.)
bool TiffNamesNoStrip(const TiffDirectory& directory);

// Whether the StripOffsets entry holds several offsets in its own value
// field (they fit in its four bytes) rather than the position of a table.
bool TiffStripOffsetsInEntry(const TiffDirectory& directory);

// The StripOffsets entry as the directory keeps it.
TiffDirectoryEntry TiffStripOffsetsEntry(const TiffDirectory& directory);

// Whether the strips' bytes have their bits reversed (FillOrder 2): every
// byte is turned round before it is decoded or unpacked, as libtiff does.
bool TiffBitsReversed(const TiffDirectory& directory);

// Whether the samples are grey levels (WhiteIsZero or BlackIsZero): the
// first sample is the level, any others extra samples.
bool TiffGrey(const TiffDirectory& directory);

// The samples a pixel's colour takes under its PhotometricInterpretation:
// three under RGB, four inks under Separated, one grey level or palette
// index under any other. The others a pixel has are extra samples.
int32_t TiffColourSamples(const TiffDirectory& directory);

// Which sample of a pixel of `samples`, the first `colours` of them its
// colour (or inks), is alpha: the extra sample ExtraSamples first names
// alpha (associated or unassociated), counted from the one after the
// colours, wherever it stands in the list; without ExtraSamples, the one
// sample after the colours when it is the last. -1 for none: an unspecified
// extra sample is never alpha.
int32_t TiffAlphaSample(const TiffDirectory& directory, int32_t colours, int32_t samples);

// The number of samples of a pixel of six or more 8-bit samples (a
// BitsPerSample list of 8s) under RGB or Separated, or three or more under
// grey: RGB, inks or grey with extra channels, of which the first three, four
// or one and the alpha ExtraSamples names are read. 0 for every other form.
int32_t TiffEightBitSamplesWithExtras(const TiffDirectory& directory);

// The values of one directory entry, in file order, each at its field
// type's width: a single value as the entry loop took it, several packed
// into the value field when they fit in its four bytes (the first in its
// first bytes), otherwise read one after another from the position the
// field names. A list that runs past the end of the stream is not whole (a
// cut file); only the values inside the stream are readable.
class TiffEntryValues {
 public:
  // Stands the stream at the first value of a list read from the stream.
  TiffEntryValues(ZcStream& stream, const TiffDirectory& directory, const TiffDirectoryEntry& entry);

  bool Whole() const { return m_Readable == m_Entry.Count; }
  uint64_t Readable() const { return m_Readable; }
  // The next value: at most Readable() calls, with nothing else moving the
  // stream in between.
  uint32_t Next();

 private:
  ZcStream& m_Stream;
  TiffDirectoryEntry m_Entry;
  int32_t m_Bits = 32;
  bool m_InField = true;
  bool m_LittleEndian = true;
  uint64_t m_Readable = 0;
  uint32_t m_Index = 0;
};

// Whether the reader accepts a Compression value: 1 to 6 and 32773.
bool TiffCompressionAccepted(uint16_t compression);

// Shows why a file of this Compression is refused, over the stream's path:
// "<name> is not supported" for the compressions other programs write (e.g.
// "Deflate-compressed TIFF is not supported"), "TIFF file has an unknown
// compression format - N" for any other.
void TiffShowCompressionRefusal(ZcStream& stream, uint16_t compression);
// The refusal of a colour space other programs write that the reader does
// not read, by the name its users know ("TIFF in LogLuv is not supported");
// null for any other value.
const char* TiffNamedPhotometricRefusal(uint16_t photometric);

// Stores one entry into the record by the tag table; a TIFF/EP marker also
// sets the file code of a live `info`. Answers false, after showing the
// reason, for a field given in a type, count or value it cannot hold (but
// the ColorMap, judged where it is read: TiffFieldRules.h), for a
// Compression value the reader does not accept, and for a tile's field.
bool TiffApplyEntry(TiffDirectory& directory, const TiffDirectoryEntry& entry, ZcPtr<ZcStreamingInfo>& info);

// The whole directory stage on `stream`: the header (byte order, header base
// 0 or 128, BigTIFF's version 43 refused with "BigTIFF is not supported",
// any other version not looked at), the first directory's entries, then
// rows per strip, the resolutions, the bits per pixel of several samples,
// the ExtraSamples and SampleFormat lists, the strip tables' extent and the
// palette. Only the first directory is read. A file that names no strip (no
// StripOffsets, or a single offset of 0), or whose strip offset (or table
// of strip offsets) lies outside the stream, is unreadable too. Every field
// that shapes the picture or places its data is judged by its type and
// count as well as by its values, and one it cannot hold is refused with its
// reason (TiffFieldRules.h). A ColorMap must hold 3 x 2^BitsPerSample values
// under every interpretation (another count says the map or the depth is
// wrong), and a palette (PhotometricInterpretation 3) must have one; only a
// palette's is read. A tag given again keeps its first entry.
TiffDirectoryResult TiffReadFirstDirectory(ZcStream& stream, TiffDirectory& directory, ZcPtr<ZcStreamingInfo>& info);

// Reads the raw frame's directory of a TIFF/EP file (IsTiffEp with a
// non-zero SubIfdOffset) into `directory.RawSubIfd`: ImageWidth,
// ImageLength, a single BitsPerSample, Compression, StripOffsets and the
// resolutions; every other tag passes. The fields the frame is read by are
// judged as the first directory's are, and one given in a type, count or
// value it cannot hold sets FieldRefused instead. Answers false, leaving the
// record as it was, for any other file and for a directory outside the
// stream.
bool TiffReadNefRawSubIfd(ZcStream& stream, TiffDirectory& directory);
