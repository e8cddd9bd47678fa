/*
 * Writes one image into a stream as a single-directory TIFF: 8-bit samples in LZW strips, or
 * 16-bit samples in one uncompressed strip. WriteTiffImage picks the samples with ChooseLayout,
 * has a TiffFilePlan work out every file position, then hands both to one of the two strip
 * writers. These write the head first, then gather rows through GatherRow8 or GatherRow16 and
 * append them, and last go back to fill in the strip sizes. The plan must be built before its head
 * is written, and the head must end exactly where the plan says the pixel data starts.
 */
#include "codecs/common/TiffWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffLzw.h"
#include "codecs/common/ZcCodecTiff.h"
#include "codecs/common/ZcCodecWriting.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/typed/ZcCmykPixels.h"

namespace {

constexpr uint16_t kTagNewSubfileType = 254;
constexpr uint16_t kTagSubfileType = 255;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagResolutionUnit = 296;
constexpr uint16_t kTagExtraSamples = 338;

constexpr uint32_t kCompressionNone = 1;
constexpr uint32_t kCompressionLzw = 5;
constexpr uint32_t kResolutionUnitInch = 2;
constexpr uint32_t kExtraSampleUnspecified = 0;
constexpr uint32_t kExtraSampleUnassociatedAlpha = 2;

// An 8-bit strip holds the fewest whole rows that pass this many bytes.
constexpr int64_t kStripBytesTarget = 8000;
constexpr uint32_t kResolutionDenominator = 10000;

// What one pixel becomes in the file.
struct SampleLayout {
  int32_t depth = 8;          // bits per sample: 8 or 16
  int32_t colourSamples = 1;  // 1 grey, 3 RGB, 4 CMYK
  bool alpha = false;         // an alpha sample follows the colour
  // Its ExtraSamples value: unassociated alpha, or unspecified after the
  // image was laid onto white (every alpha is then opaque).
  uint32_t extraSample = kExtraSampleUnassociatedAlpha;
  uint32_t photometric = kPhotometricBlackIsZero;

  int32_t Samples() const { return colourSamples + (alpha ? 1 : 0); }
};

// CMYK is told by pixel type because the channel count cannot tell it: ChooseLayout takes three
// channels or more for RGB.
bool IsCmyk(uint32_t pixelType) {
  return pixelType == ZcFourCC("Cmyk") || pixelType == ZcFourCC("Cmya") || pixelType == ZcFourCC("Cm64");
}

SampleLayout ChooseLayout(ZcImage& image) {
  SampleLayout layout;
  // Any depth above 8 bits goes to 16, so a 10-bit channel would be stored as 16-bit samples. The
  // depth also decides the compression and the strip layout later on.
  layout.depth = image.GetBitsPerChannel() <= 8 ? 8 : 16;
  const int32_t channels = image.GetChannelCount();
  // One-channel images that report alpha (alpha-only images, palettes with
  // a see-through entry) keep one sample, as their grey always has been.
  layout.alpha = image.HasAlphaChannel() && channels > 1;
  // This test comes before the channel count, which would otherwise turn four inks into RGB. With
  // alpha, a CMYK image has 5 samples.
  if (IsCmyk(image.GetPixelType())) {
    layout.colourSamples = 4;
    layout.photometric = kPhotometricSeparated;
  } else if (const ZcPalette* palette = image.GetPalette()) {
    // Grey of each colour would lose the colours; a grey ramp is grey.
    layout.colourSamples = palette->IsGrayRamp() ? 1 : 3;
  } else {
    layout.colourSamples = channels >= 3 ? 3 : 1;
  }
  if (layout.colourSamples == 3) layout.photometric = kPhotometricRgb;
  return layout;
}

// Pixels at 8 bits a sample, from the 32-bit colours.
void GatherRow8(ZcImage& image, const SampleLayout& layout, int32_t y, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
    switch (layout.colourSamples) {
      case 4:
        // The inks are worked out again from the RGB colour, so they need not equal the ones a
        // CMYK image holds itself.
        TiffCmykFromRgba(pixel, out);
        out += 4;
        break;
      case 3:
        *out++ = pixel.red;
        *out++ = pixel.green;
        *out++ = pixel.blue;
        break;
      // Grey is the truncated mean of the three colours: 10, 11, 13 gives 34 / 3 = 11. Equal
      // channels keep their value exactly.
      default:
        *out++ = static_cast<uint8_t>((pixel.red + pixel.green + pixel.blue) / 3);
        break;
    }
    if (layout.alpha) *out++ = pixel.alpha;
  }
}

// Pixels at 16 bits a sample, from the 64-bit colours, in the machine's
// byte order.
void GatherRow16(ZcImage& image, const SampleLayout& layout, int32_t y, int32_t width, uint16_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    const ZcRgba64Pixel pixel = image.GetPixelRgba64(x, y);
    switch (layout.colourSamples) {
      case 4: {
        ZcCmyk64 inks;
        inks.FromRgba64(pixel);
        *out++ = inks.c;
        *out++ = inks.m;
        *out++ = inks.y;
        *out++ = inks.k;
        break;
      }
      case 3:
        *out++ = pixel.red;
        *out++ = pixel.green;
        *out++ = pixel.blue;
        break;
      // Red alone stands for the grey here, with no mean taken as at 8 bits; the two agree where
      // the three channels are equal.
      default:
        *out++ = pixel.red;
        break;
    }
    if (layout.alpha) *out++ = pixel.alpha;
  }
}

struct Rational {
  uint32_t numerator;
  uint32_t denominator;
};

// Pixels per inch over 10000, or over a smaller power of ten when the
// numerator would not fit into 32 bits.
Rational ResolutionRational(float resolution) {
  const double value = resolution;
  // The negated comparison also catches NaN, which would pass a test for value <= 0 and then reach
  // the cast to an integer.
  if (!(value > 0.0)) return Rational{0, kResolutionDenominator};
  constexpr double kMost = std::numeric_limits<uint32_t>::max();
  // 72 gives 720000/10000. 500000 would need 5000000000 over 10000, which passes 32 bits, so it
  // becomes 500000000/1000. After denominator 1 the integer division gives 0 and ends the loop; a
  // larger value, infinity included, is then held at the 32-bit maximum over 1.
  for (uint32_t denominator = kResolutionDenominator; denominator >= 1; denominator /= 10) {
    if (value * denominator <= kMost) return Rational{static_cast<uint32_t>(value * denominator), denominator};
  }
  return Rational{std::numeric_limits<uint32_t>::max(), 1};
}

// One 12-byte directory entry. The value field holds the value itself when it fits into 4 bytes,
// otherwise the file position of the values.
struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;
};

// The file's plan: the directory (sorted by tag, as TIFF asks), then the
// value area in a fixed order: XResolution, YResolution, the BitsPerSample
// values of three samples or more, the strip offsets and byte counts, then
// the pixel data.
class TiffFilePlan {
 public:
  // Width and height must be above zero, since the strip size is found by dividing by the row's
  // bytes; WriteTiffImage refuses other sizes first.
  TiffFilePlan(const SampleLayout& layout, int32_t width, int32_t height) : m_Layout(layout), m_Height(height) {
    m_RowBytes = static_cast<int64_t>(width) * layout.Samples() * (layout.depth / 8);
    if (layout.depth == 8) {
      // A 100-pixel RGB row has 300 bytes, so 8000 / 300 + 1 = 27 rows make a strip of 8100 bytes,
      // and 100 rows need 4 strips, the last of 19 rows. A row longer than 8000 bytes gets a strip
      // of its own.
      m_RowsPerStrip = kStripBytesTarget / m_RowBytes + 1;
      m_StripCount = (height + m_RowsPerStrip - 1) / m_RowsPerStrip;
    } else {
      m_RowsPerStrip = height;
      m_StripCount = 1;
    }
  }

  int64_t RowBytes() const { return m_RowBytes; }
  int64_t RowsPerStrip() const { return m_RowsPerStrip; }
  int64_t StripCount() const { return m_StripCount; }
  // The most bytes one strip holds before compression.
  int64_t StripBytes() const { return std::min<int64_t>(m_RowsPerStrip, m_Height) * m_RowBytes; }

  // The directory with every offset in place; the strip arrays' values (or
  // the single strip's byte count) are filled in as the strips are written.
  void Build(const Rational& x, const Rational& y, int32_t width) {
    const bool eight = m_Layout.depth == 8;
    const int32_t samples = m_Layout.Samples();
    const uint32_t strips = static_cast<uint32_t>(m_StripCount);
    // The list is kept in ascending tag order by hand, here and in the additions below, so a new
    // tag must go in at its place. Single values are typed LONG because WriteHead writes the field
    // as one 32-bit number; a lone SHORT would land in the wrong half of it in a big-endian file.
    m_Entries = {
        {kTagNewSubfileType, kTiffTypeLong, 1, 0},
        {kTagSubfileType, kTiffTypeLong, 1, 1},
        {kTiffTagImageWidth, kTiffTypeLong, 1, static_cast<uint32_t>(width)},
        {kTiffTagImageLength, kTiffTypeLong, 1, static_cast<uint32_t>(m_Height)},
        {kTiffTagBitsPerSample, samples > 1 ? kTiffTypeShort : kTiffTypeLong, static_cast<uint32_t>(samples),
         static_cast<uint32_t>(m_Layout.depth)},
        {kTiffTagCompression, kTiffTypeLong, 1, eight ? kCompressionLzw : kCompressionNone},
        {kTiffTagPhotometric, kTiffTypeLong, 1, m_Layout.photometric},
        {kTiffTagStripOffsets, kTiffTypeLong, strips, 0},
        {kTiffTagSamplesPerPixel, kTiffTypeLong, 1, static_cast<uint32_t>(samples)},
    };
    // A 16-bit file leaves the tag out: TIFF's default for RowsPerStrip puts the whole image into
    // one strip, which is how those files are laid out.
    if (eight) m_Entries.push_back({kTiffTagRowsPerStrip, kTiffTypeLong, 1, static_cast<uint32_t>(m_RowsPerStrip)});
    m_Entries.push_back({kTagStripByteCounts, kTiffTypeLong, strips, 0});
    m_Entries.push_back({kTiffTagXResolution, kTiffTypeRational, 1, 0});
    m_Entries.push_back({kTiffTagYResolution, kTiffTypeRational, 1, 0});
    m_Entries.push_back({kTiffTagPlanarConfiguration, kTiffTypeLong, 1, 1});
    m_Entries.push_back({kTagResolutionUnit, kTiffTypeLong, 1, kResolutionUnitInch});
    if (m_Layout.alpha) m_Entries.push_back({kTagExtraSamples, kTiffTypeLong, 1, m_Layout.extraSample});

    const int64_t n = static_cast<int64_t>(m_Entries.size());
    m_XResolution = x;
    m_YResolution = y;
    // The value area follows 8 bytes of header, 2 of entry count, 12 for each entry and 4 for the
    // next directory's position. With 15 entries (8 bits, no alpha) it starts at 194. The count
    // must be final here, as one more entry would shift everything after it.
    const int64_t xAt = 12 * n + 14;
    int64_t at = xAt + 16;
    Find(kTiffTagXResolution).value = static_cast<uint32_t>(xAt);
    Find(kTiffTagYResolution).value = static_cast<uint32_t>(xAt + 8);
    if (samples == 2) {
      // Two SHORTs fit into the entry itself, where readers look for them.
      const uint32_t depth = static_cast<uint32_t>(m_Layout.depth);
      // Both halves are equal, so the packed pair reads the same in either byte order: 8 becomes
      // 0x00080008.
      Find(kTiffTagBitsPerSample).value = depth | depth << 16;
    } else if (samples > 2) {
      Find(kTiffTagBitsPerSample).value = static_cast<uint32_t>(at);
      at += 2 * samples;
    }
    m_ArraysAt = at;
    // Each strip takes 4 bytes for its offset and 4 for its byte count. A single strip has no
    // arrays, as both numbers fit into their entries.
    if (m_StripCount > 1) at += 8 * m_StripCount;
    m_DataAt = at;
    // With one strip the entry holds the data position itself and is final here; only its byte
    // count is still to come.
    Find(kTiffTagStripOffsets).value = static_cast<uint32_t>(m_StripCount > 1 ? m_ArraysAt : m_DataAt);
    if (m_StripCount > 1) Find(kTagStripByteCounts).value = static_cast<uint32_t>(m_ArraysAt + 4 * m_StripCount);
  }

  int64_t DataAt() const { return m_DataAt; }

  // Header, directory and the value area up to the pixel data; the strip
  // arrays hold zeros until WriteStripArrays.
  void WriteHead(ZcStream& stream) const {
    // The mark names the host's byte order, so the stream must have been set to that order before,
    // as WriteTiffImage does; otherwise the numbers below would contradict it.
    const uint8_t mark = stream.HostIsLittleEndian() ? 'I' : 'M';
    stream.Seek(0);
    stream.WriteUChar(mark);
    stream.WriteUChar(mark);
    stream.WriteUInt16(42);
    stream.WriteUInt32(8);
    stream.WriteUInt16(static_cast<uint16_t>(m_Entries.size()));
    for (const Entry& entry : m_Entries) {
      stream.WriteUInt16(entry.tag);
      stream.WriteUInt16(entry.type);
      stream.WriteUInt32(entry.count);
      stream.WriteUInt32(entry.value);
    }
    stream.WriteUInt32(0);  // no further directory
    stream.WriteUInt32(m_XResolution.numerator);
    stream.WriteUInt32(m_XResolution.denominator);
    stream.WriteUInt32(m_YResolution.numerator);
    stream.WriteUInt32(m_YResolution.denominator);
    if (m_Layout.Samples() > 2) {
      for (int32_t k = 0; k < m_Layout.Samples(); ++k) stream.WriteUInt16(static_cast<uint16_t>(m_Layout.depth));
    }
    // Two zeros for each strip hold the arrays' place, so the first strip lands after them: 4
    // strips reserve 32 bytes.
    for (int64_t k = 0; m_StripCount > 1 && k < 2 * m_StripCount; ++k) stream.WriteUInt32(0);
  }

  // The strips' offsets and byte counts: the arrays, or the values of the
  // two entries when there is one strip.
  void WriteStripArrays(ZcStream& stream, const std::vector<uint32_t>& offsets,
                        const std::vector<uint32_t>& counts) const {
    // Both lists must have one element for each strip: the byte counts start right after the last
    // offset, where Build pointed their entry.
    if (m_StripCount > 1) {
      stream.Seek(static_cast<uint32_t>(m_ArraysAt));
      for (uint32_t offset : offsets) stream.WriteUInt32(offset);
      for (uint32_t count : counts) stream.WriteUInt32(count);
      return;
    }
    stream.Seek(static_cast<uint32_t>(ValueFieldAt(kTagStripByteCounts)));
    stream.WriteUInt32(counts.front());
  }

 private:
  // The tag must already be in the list, since the search result is dereferenced directly. Adding
  // an entry later may invalidate the reference.
  Entry& Find(uint16_t tag) {
    return *std::find_if(m_Entries.begin(), m_Entries.end(), [tag](const Entry& e) { return e.tag == tag; });
  }

  int64_t ValueFieldAt(uint16_t tag) const {
    const auto it =
        std::find_if(m_Entries.begin(), m_Entries.end(), [tag](const Entry& e) { return e.tag == tag; });
    // Entries start at byte 10, and the value field lies 8 bytes into its entry after tag, type
    // and count. StripByteCounts is the eleventh entry of an 8-bit file, so its field is at 10 +
    // 120 + 8 = 138.
    return 10 + 12 * (it - m_Entries.begin()) + 8;
  }

  SampleLayout m_Layout;
  int32_t m_Height;
  int64_t m_RowBytes = 0;
  int64_t m_RowsPerStrip = 0;
  int64_t m_StripCount = 0;
  int64_t m_ArraysAt = 0;
  int64_t m_DataAt = 0;
  Rational m_XResolution{0, 1};
  Rational m_YResolution{0, 1};
  std::vector<Entry> m_Entries;
};

// Offsets and byte counts are stored in 32 bits, so no position in the file may pass this.
constexpr int64_t kLargestFile = std::numeric_limits<uint32_t>::max();

bool WriteLzwStrips(ZcStream& stream, ZcImage& image, const SampleLayout& layout, const TiffFilePlan& plan,
                    int32_t width, int32_t height) {
  const size_t stripBytes = static_cast<size_t>(plan.StripBytes());
  const size_t outputBytes = TiffLzwEncodedBound(stripBytes);
  // The worst case is checked before anything is written, with each strip at its encoded bound.
  // The 32-bit casts of positions below, and those made in Build, rest on it. An image that would
  // have compressed well enough can therefore still be refused.
  if (plan.DataAt() + plan.StripCount() * static_cast<int64_t>(outputBytes) > kLargestFile) return false;
  ZcPictureBlock strip = NewPictureBlock(stripBytes);
  ZcPictureBlock output = NewPictureBlock(outputBytes);
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> counts;
  TiffLzwState state;
  if (!strip || !output) return false;
  offsets.reserve(static_cast<size_t>(plan.StripCount()));
  counts.reserve(static_cast<size_t>(plan.StripCount()));

  plan.WriteHead(stream);
  // Follows the stream position by adding up the strips' encoded sizes, starting where WriteHead
  // stopped.
  int64_t at = plan.DataAt();
  for (int32_t first = 0; first < height; first += static_cast<int32_t>(plan.RowsPerStrip())) {
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(first + plan.RowsPerStrip(), height));
    uint8_t* row = strip.get();
    for (int32_t y = first; y < last; ++y, row += plan.RowBytes()) GatherRow8(image, layout, y, width, row);
    // After the loop, row stands just past the last gathered row, so the difference is the strip's
    // true size: a last strip of 19 rows of 300 bytes passes 5700 bytes, not the full 8100.
    const size_t produced = TiffLzwEncode(output.get(), strip.get(), static_cast<size_t>(row - strip.get()), state);
    if (produced == 0) return false;
    stream.WriteBytes(output.get(), static_cast<uint32_t>(produced));
    offsets.push_back(static_cast<uint32_t>(at));
    counts.push_back(static_cast<uint32_t>(produced));
    at += static_cast<int64_t>(produced);
  }
  TiffLzwRelease(&state);
  plan.WriteStripArrays(stream, offsets, counts);
  // Filling in the arrays moved the stream back into the head; this leaves it just past the last
  // strip.
  stream.Seek(static_cast<uint32_t>(at));
  return true;
}

bool WriteUncompressedStrip(ZcStream& stream, ZcImage& image, const SampleLayout& layout, const TiffFilePlan& plan,
                            int32_t width, int32_t height) {
  const int64_t dataBytes = plan.RowBytes() * height;
  // Uncompressed data has a known size, so this check is exact rather than a worst case. It also
  // keeps the row and data sizes within the 32-bit casts below.
  if (plan.DataAt() + dataBytes > kLargestFile) return false;
  const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(layout.Samples());
  const ZcPictureBlock row = NewPictureBlock(samples * sizeof(uint16_t));
  if (!row) return false;
  plan.WriteHead(stream);
  for (int32_t y = 0; y < height; ++y) {
    // The samples go out as raw memory, in the host's byte order, which matches the mark in the
    // header.
    GatherRow16(image, layout, y, width, reinterpret_cast<uint16_t*>(row.get()));
    stream.WriteBytes(row.get(), static_cast<uint32_t>(plan.RowBytes()));
  }
  plan.WriteStripArrays(stream, {static_cast<uint32_t>(plan.DataAt())}, {static_cast<uint32_t>(dataBytes)});
  stream.Seek(static_cast<uint32_t>(plan.DataAt() + dataBytes));
  return true;
}

}  // namespace

// The ink common to all three colours moves into black, and the rest is scaled to what black
// leaves over. Red 200, green 100, blue 50 has complements 55, 155, 205, so k = 55 and the inks
// are 0, 127, 191, 55, with fractions cut off. Alpha is ignored.
void TiffCmykFromRgba(const ZcRgba32Pixel& colour, uint8_t inks[4]) {
  const int32_t c = 255 - colour.red;
  const int32_t m = 255 - colour.green;
  const int32_t y = 255 - colour.blue;
  const int32_t k = std::min(std::min(c, m), y);
  // Pure black would make the divisor 255 - k zero below, so it is answered here, with all four
  // inks full.
  if (k == 255) {
    inks[0] = inks[1] = inks[2] = inks[3] = 255;
    return;
  }
  inks[0] = static_cast<uint8_t>((c - k) * 255 / (255 - k));
  inks[1] = static_cast<uint8_t>((m - k) * 255 / (255 - k));
  inks[2] = static_cast<uint8_t>((y - k) * 255 / (255 - k));
  inks[3] = static_cast<uint8_t>(k);
}

bool WriteTiffImage(ZcStream& stream, ZcImage& source, bool whiteMatte) {
  int32_t width = 0;
  int32_t height = 0;
  source.GetSize(width, height);
  if (width <= 0 || height <= 0) return false;

  // A colour picture with alpha, of bytes or of 16-bit samples alike.
  const uint32_t type = source.GetPixelType();
  ZcPtr<ZcImage> flattened;
  if (whiteMatte && (type == ZcFourCC("Rgba") || type == ZcFourCC("Rg64"))) {
    flattened = CopyOverWhite(source);
    if (!flattened) return false;  // the copy has shown "Image allocation failure"
  }
  // The reference may point into the flattened copy, so flattened must live until the writing is
  // done.
  ZcImage& image = flattened ? *flattened : source;

  // Must come before any write: the header mark, the directory's numbers and the raw 16-bit rows
  // all have to share the host's order.
  stream.SetLittleEndian(stream.HostIsLittleEndian());
  SampleLayout layout = ChooseLayout(image);
  // Only the meaning of the extra sample changes; whether there is one was decided from the copy's
  // own channels.
  if (flattened) layout.extraSample = kExtraSampleUnspecified;
  TiffFilePlan plan(layout, width, height);
  plan.Build(ResolutionRational(image.GetXRes()), ResolutionRational(image.GetYRes()), width);
  const bool written = layout.depth == 8 ? WriteLzwStrips(stream, image, layout, plan, width, height)
                                         : WriteUncompressedStrip(stream, image, layout, plan, width, height);
  // Single writes are not checked, so a stream error shows only here. After a late failure the
  // stream may already hold part of a file, whereas a file too large or a failed buffer is refused
  // before the head is written.
  return written && !stream.HasError();
}

bool ZcCodecTiff::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  // Keeps a null image from being dereferenced below should the assertion let execution go on.
  if (image == nullptr) return false;
  return WriteTiffImage(stream, *image, whiteMatte);
}
