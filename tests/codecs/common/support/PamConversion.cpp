/*
 * Moves pictures between images and PAM samples, and compares two such pictures. PamRows does the
 * work: Attach looks at an image once and settles its PAM form and the way to reach its channels,
 * and Get and Put then move one row at a time by that choice. PamFromImage and ImageFromPam loop
 * over the rows, the latter on an image NewImageForPam made for the tuple type. PamMatches brings
 * both pictures to a common form first, so that a different tuple type alone need not make them
 * differ.
 */
#include "tests/codecs/common/support/PamConversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageMakers.h"
#include "image/core/ZcRgbTriples.h"

namespace {

bool IsCmykType(uint32_t pixelType) {
  return pixelType == ZcFourCC("Cmyk") || pixelType == ZcFourCC("Cmya") || pixelType == ZcFourCC("Cm64");
}

// The picture in one of two common forms: RGBA (grey spread over the three
// colours, opaque alpha added) or CMYK with alpha.
struct CommonForm {
  bool cmyk = false;
  std::vector<uint16_t> samples;  // 5 per pixel for CMYK, else 4
  int32_t stride = 4;
};

CommonForm ToCommonForm(const PamImage& picture) {
  CommonForm form;
  // A test for the prefix, so it holds for CMYK and CMYK_ALPHA alike.
  form.cmyk = picture.tupleType.rfind("CMYK", 0) == 0;
  form.stride = form.cmyk ? 5 : 4;
  // The added alpha is the largest value of the picture's own depth, so an RGB picture equals an
  // RGB_ALPHA one that is opaque throughout.
  const uint16_t opaque = static_cast<uint16_t>(picture.MaxValue());
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  // Written through a pointer: the test programs are built unoptimised, and
  // an insert per pixel was most of a corpus table's time.
  form.samples.resize(pixels * static_cast<size_t>(form.stride));
  const bool grey = picture.tupleType.rfind("GRAYSCALE", 0) == 0;
  const bool alpha = picture.tupleType == "GRAYSCALE_ALPHA" || picture.tupleType == "RGB_ALPHA" ||
                     picture.tupleType == "CMYK_ALPHA";
  const size_t depth = static_cast<size_t>(picture.depth);
  const uint16_t* s = picture.samples.data();
  uint16_t* out = form.samples.data();
  for (size_t p = 0; p < pixels; ++p, s += depth) {
    if (form.cmyk) {
      out[0] = s[0];
      out[1] = s[1];
      out[2] = s[2];
      out[3] = s[3];
      out[4] = alpha ? s[4] : opaque;
      out += 5;
    } else {
      out[0] = s[0];
      out[1] = grey ? s[0] : s[1];
      out[2] = grey ? s[0] : s[2];
      // Alpha follows the colours directly: sample 1 after a single grey, sample 3 after red,
      // green and blue.
      out[3] = alpha ? s[grey ? 1 : 3] : opaque;
      out += 4;
    }
  }
  return form;
}

const char* const kRgbaNames[] = {"red", "green", "blue", "alpha"};
const char* const kCmykNames[] = {"cyan", "magenta", "yellow", "black", "alpha"};

}  // namespace

namespace {

// Where each channel's value lies in a raw pixel (GetRow's form): each value
// written alone into a one-pixel image of the same class shows its bytes.
// Empty when a channel has no whole bytes of its own there.
std::vector<size_t> RawChannelOffsets(ZcImage& image, int32_t channels, size_t channelBytes) {
  // Pixels that are not whole bytes have no byte offsets; the empty answer sends the caller to the
  // slower access by channel.
  if (image.GetBitsPerPixel() % 8 != 0) return {};
  ZcPtr<ZcImage> probe = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 1, 1));
  if (!probe) return {};
  const ZcPictureBlock zero = probe->AllocRowBuffer(1);
  const ZcPictureBlock raw = probe->AllocRowBuffer(1);
  if (!zero || !raw) return {};
  const size_t pixelBytes = static_cast<size_t>(image.GetBitsPerPixel() / 8);
  // Wide enough for a channel of 8 or 16 bits, and the same in either byte order.
  const uint16_t ones = 0xFFFF;
  std::vector<size_t> offsets;
  for (int16_t c = 0; c < channels; ++c) {
    // Puts the pixel back before each channel, or the bytes set for the channel before would be
    // counted again.
    probe->PutRow(zero.get(), 0, 0, 1);
    probe->PutChannelValue(&ones, 0, 0, c);
    probe->GetRow(raw.get(), 0, 0, 1);
    std::vector<size_t> set;
    for (size_t i = 0; i < pixelBytes; ++i) {
      if (raw[i] == 0xFF) {
        set.push_back(i);
      } else if (raw[i] != 0) {
        // A byte only partly set is shared with something else or holds a changed value, so
        // copying whole bytes would be wrong for this class.
        return {};
      }
    }
    // The channel must own exactly its bytes, side by side. The size is compared first, so an
    // empty `set` never reaches back() and front(). A three-byte pixel stored blue, green, red
    // gives the offsets 2, 1, 0.
    if (set.size() != channelBytes || set.back() - set.front() + 1 != channelBytes) return {};
    offsets.push_back(set.front());
  }
  return offsets;
}

// A channel value of `bytes` bytes (1 or 2, the machine's order) as a sample.
template <typename Sample>
Sample LoadChannel(const uint8_t* value, size_t bytes) {
  if (bytes == 1) return static_cast<Sample>(value[0]);
  uint16_t wide = 0;
  // Copied rather than read through a cast pointer, since a channel in a packed row need not be
  // aligned for 16 bits.
  std::memcpy(&wide, value, sizeof wide);
  return static_cast<Sample>(wide);
}

// The reverse of LoadChannel: at one byte the low eight bits of the sample are kept, at two the
// machine's byte order.
template <typename Sample>
void StoreChannel(uint8_t* value, size_t bytes, Sample sample) {
  if (bytes == 1) {
    value[0] = static_cast<uint8_t>(sample);
    return;
  }
  const uint16_t wide = static_cast<uint16_t>(sample);
  std::memcpy(value, &wide, sizeof wide);
}

}  // namespace

// Must succeed before Get or Put is called. It settles on one of four ways in: float pixels,
// palette colours, raw bytes at known offsets, or one call per channel when no offsets were found.
// `error` is set only for a channel depth other than 8 or 16 bits.
bool PamRows::Attach(ZcImage& image, std::string& error) {
  m_Image = &image;
  image.GetSize(m_Width, m_Height);
  m_Offsets.clear();
  m_Palette = image.GetPalette() != nullptr;
  m_Float = image.GetPixelType() == ZcFourCC("RgaF");
  // Float pixels are offered as 16-bit samples, which Get scales from the range 0 to 1.
  if (m_Float) {
    m_Bits = 16;
    m_Depth = 4;
    m_TupleType = "RGB_ALPHA";
    return true;
  }
  // A palette image is given as the colours its pixels stand for, not as indices, so it can be
  // compared with a reference decode in RGB.
  if (m_Palette) {
    const bool alpha = image.HasAlphaChannel();
    m_Bits = 8;
    m_Depth = alpha ? 4 : 3;
    m_TupleType = alpha ? "RGB_ALPHA" : "RGB";
    return true;
  }
  m_Bits = image.GetBitsPerChannel();
  if (m_Bits != 8 && m_Bits != 16) {
    error = "no PAM form for " + std::to_string(m_Bits) + " bits per channel";
    return false;
  }
  m_Depth = image.GetChannelCount();
  if (IsCmykType(image.GetPixelType())) {
    m_TupleType = m_Depth == 5 ? "CMYK_ALPHA" : "CMYK";
  } else if (m_Depth <= 2) {
    m_TupleType = m_Depth == 2 ? "GRAYSCALE_ALPHA" : "GRAYSCALE";
  } else {
    m_TupleType = m_Depth == 4 ? "RGB_ALPHA" : "RGB";
  }
  m_Offsets = RawChannelOffsets(image, m_Depth, static_cast<size_t>(m_Bits / 8));
  if (!m_Offsets.empty()) {
    m_PixelBytes = static_cast<size_t>(image.GetBitsPerPixel() / 8);
    m_Raw = image.AllocRowBuffer(m_Width);
    // Without a row buffer the raw way cannot work; empty offsets make Get and Put go channel by
    // channel instead.
    if (!m_Raw) m_Offsets.clear();
  }
  // Marks pixels stored blue, green, red, for which Get has a shortcut.
  m_ReversedTriples = m_PixelBytes == 3 && m_Offsets == std::vector<size_t>{2, 1, 0};
  return true;
}

template <typename Sample>
void PamRows::Get(int32_t y, Sample* samples) {
  ZcImage& image = *m_Image;
  if (m_Float) {
    for (int32_t x = 0; x < m_Width; ++x) {
      const ZcRgbaFloats pixel = image.GetPixelRgbaFloats(x, y);
      for (const float value : {pixel.red, pixel.green, pixel.blue, pixel.alpha}) {
        const float limited = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;  // not a number: 0
        // Scaled in double: the float nearest 820/1023 times 65535 is
        // 52530.4996, which a float product rounds up to 52530.5.
        *samples++ = static_cast<Sample>(std::lround(static_cast<double>(limited) * 65535.0));
      }
    }
    return;
  }
  if (m_Palette) {
    for (int32_t x = 0; x < m_Width; ++x) {
      const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      *samples++ = pixel.red;
      *samples++ = pixel.green;
      *samples++ = pixel.blue;
      if (m_Depth == 4) *samples++ = pixel.alpha;
    }
    return;
  }
  const size_t channelBytes = static_cast<size_t>(m_Bits / 8);
  if (m_Offsets.empty()) {
    for (int32_t x = 0; x < m_Width; ++x) {
      for (int16_t c = 0; c < m_Depth; ++c) {
        uint8_t value[2] = {};
        image.GetChannelValue(value, x, y, c);
        *samples++ = LoadChannel<Sample>(value, channelBytes);
      }
    }
    return;
  }
  // An image that keeps its rows in memory is read there.
  const auto* raw = static_cast<const uint8_t*>(image.GetRowPointer(y));
  // No row in memory to point at, so the row is copied into the buffer Attach allocated.
  if (raw == nullptr) {
    image.GetRow(m_Raw.get(), 0, y, m_Width);
    raw = m_Raw.get();
  }
  // The shortcut writes bytes, so it is compiled for 8-bit samples only; 16-bit callers go through
  // the loop below even for the same image.
  if constexpr (sizeof(Sample) == 1) {
    if (m_ReversedTriples) {
      ZcReverseTriples(samples, raw, static_cast<size_t>(m_Width));
      return;
    }
  }
  const uint8_t* pixel = raw;
  for (int32_t x = 0; x < m_Width; ++x, pixel += m_PixelBytes) {
    // The offsets are in channel order, so samples come out as red, green, blue whatever order the
    // pixel stores them in.
    for (const size_t offset : m_Offsets) *samples++ = LoadChannel<Sample>(pixel + offset, channelBytes);
  }
}

void PamRows::GetPamBytes(int32_t y, uint8_t* bytes) {
  if (m_Bits == 8) {
    Get(y, bytes);
    return;
  }
  // PAM holds 16-bit samples high byte first, whatever the machine's order: 0x1234 is written as
  // 12 34. `bytes` therefore needs two bytes per sample here, against one at 8 bits.
  const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Depth);
  m_Wide.resize(count);
  Get(y, m_Wide.data());
  for (size_t i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(m_Wide[i] >> 8);
    bytes[2 * i + 1] = static_cast<uint8_t>(m_Wide[i]);
  }
}

// Takes Width() times Depth() samples for row y, in the channel order Get gives them. It uses only
// the raw and the channel way.
template <typename Sample>
void PamRows::Put(int32_t y, const Sample* samples) {
  ZcImage& image = *m_Image;
  const size_t channelBytes = static_cast<size_t>(m_Bits / 8);
  if (m_Offsets.empty()) {
    for (int32_t x = 0; x < m_Width; ++x) {
      for (int16_t c = 0; c < m_Depth; ++c) {
        uint8_t value[2] = {};
        StoreChannel<Sample>(value, channelBytes, *samples++);
        image.PutChannelValue(value, x, y, c);
      }
    }
    return;
  }
  // Bytes of no channel keep what the row held.
  image.GetRow(m_Raw.get(), 0, y, m_Width);
  uint8_t* pixel = m_Raw.get();
  for (int32_t x = 0; x < m_Width; ++x, pixel += m_PixelBytes) {
    for (const size_t offset : m_Offsets) StoreChannel<Sample>(pixel + offset, channelBytes, *samples++);
  }
  image.PutRow(m_Raw.get(), 0, y, m_Width);
}

// The template bodies are in this source file, so other files can link only to the sample types
// named here.
template void PamRows::Get<uint8_t>(int32_t, uint8_t*);
template void PamRows::Get<uint16_t>(int32_t, uint16_t*);
template void PamRows::Put<uint8_t>(int32_t, const uint8_t*);
template void PamRows::Put<uint16_t>(int32_t, const uint16_t*);

// The samples are emptied first, so after a failure `picture` holds none, though its other fields
// keep their old values. 8-bit samples are stored in 16-bit elements unscaled, still 0 to 255.
bool PamFromImage(ZcImage& image, PamImage& picture, std::string& error) {
  PamRows rows;
  picture.samples.clear();
  if (!rows.Attach(image, error)) return false;
  picture.width = rows.Width();
  picture.height = rows.Height();
  picture.depth = rows.Depth();
  picture.bits = rows.Bits();
  picture.tupleType = rows.TupleType();
  const size_t rowSamples = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.depth);
  picture.samples.resize(rowSamples * static_cast<size_t>(picture.height));
  for (int32_t y = 0; y < picture.height; ++y) rows.Get(y, picture.samples.data() + rowSamples * static_cast<size_t>(y));
  return true;
}

ZcImage* NewImageForPam(int32_t width, int32_t height, int32_t depth, int32_t bits, const std::string& tupleType,
                        std::string& error, bool tiled) {
  // The check takes bits per pixel: 3 channels of 8 bits ask for 24.
  if (!ImageSizeAllowed(width, height, depth * bits)) {
    error = "the size is refused";
    return nullptr;
  }
  const bool wide = bits == 16;
  ZcImage* image = nullptr;
  if (tupleType == "GRAYSCALE_ALPHA") {
    // The factory has no grey-with-alpha row.
    image = MakeImage(ZcString(wide ? "ZcImageGrayA32" : "ZcImageGrayA16"), width, height);
  } else if (tupleType == "CMYK" && wide) {
    image = MakeImage(ZcString("ZcImageCmyk64"), width, height);
  } else {
    const bool cmyk = tupleType.rfind("CMYK", 0) == 0;
    // The remaining types differ by bits per pixel alone, 24 for 8-bit RGB and 64 for 16-bit
    // RGB_ALPHA. `tiled` has an effect only on this path; the two classes made by name above
    // ignore it.
    image = CreateImageOfType(width, height, depth * bits, ZcFourCC(cmyk ? "Cmyk" : "GraB"), tiled, 0, nullptr);
  }
  if (image == nullptr) {
    error = "this build has no image class for " + std::to_string(bits) + "-bit " + tupleType;
    return nullptr;
  }
  // Bits per pixel do not settle the layout: 16 could be one channel of 16 bits or two of 8. A
  // class of another layout would take the samples wrongly, so it is released and refused.
  if (image->GetChannelCount() != depth || image->GetBitsPerChannel() != bits) {
    error = "the image class made for " + tupleType + " does not fit it";
    image->Release();
    return nullptr;
  }
  return image;
}

// The image returned is the caller's to release; on failure the answer is null, `error` says why,
// and an image already made has been released here.
ZcImage* ImageFromPam(const PamImage& picture, std::string& error, bool tiled) {
  ZcImage* image =
      NewImageForPam(picture.width, picture.height, picture.depth, picture.bits, picture.tupleType, error, tiled);
  if (image == nullptr) return nullptr;
  PamRows rows;
  if (!rows.Attach(*image, error)) {
    image->Release();
    return nullptr;
  }
  const size_t rowSamples = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.depth);
  for (int32_t y = 0; y < picture.height; ++y) rows.Put(y, picture.samples.data() + rowSamples * static_cast<size_t>(y));
  image->MarkPixelsChanged();
  return image;
}

testing::AssertionResult PamMatches(const PamImage& expected, const PamImage& actual, int32_t tolerance) {
  if (expected.width != actual.width || expected.height != actual.height) {
    return testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                       << expected.width << " x " << expected.height;
  }
  // Samples are compared as plain numbers, so the depths must agree: white is 255 at 8 bits and
  // 65535 at 16.
  if (expected.bits != actual.bits) {
    return testing::AssertionFailure() << actual.bits << " bits per sample, expected " << expected.bits;
  }
  // In the common form a grey picture can match an RGB one with equal colours. CMYK and RGB stay
  // apart and are refused below.
  const CommonForm want = ToCommonForm(expected);
  const CommonForm got = ToCommonForm(actual);
  if (want.cmyk != got.cmyk) {
    return testing::AssertionFailure() << "tuple type " << actual.tupleType << ", expected " << expected.tupleType;
  }
  // Settles exact matches without the loop over single samples, which is needed only to apply the
  // tolerance and to name the first difference.
  if (want.samples == got.samples) return testing::AssertionSuccess();
  const char* const* names = want.cmyk ? kCmykNames : kRgbaNames;
  for (int32_t y = 0; y < expected.height; ++y) {
    for (int32_t x = 0; x < expected.width; ++x) {
      // With width 10 and stride 4, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
      const size_t base = (static_cast<size_t>(y) * static_cast<size_t>(expected.width) + static_cast<size_t>(x)) *
                          static_cast<size_t>(want.stride);
      for (int32_t c = 0; c < want.stride; ++c) {
        const int32_t a = want.samples[base + static_cast<size_t>(c)];
        const int32_t b = got.samples[base + static_cast<size_t>(c)];
        // Both values were widened to signed integers, so the difference may be negative. The
        // limit itself passes: with tolerance 2, 102 matches 100 and 103 does not.
        if (std::abs(a - b) > tolerance) {
          return testing::AssertionFailure() << "first difference at pixel (" << x << ", " << y << ") " << names[c]
                                             << ": " << b << ", expected " << a << " (tolerance " << tolerance << ")";
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

// A failed conversion marks the test as failed but does not stop it; the caller then gets a
// picture without samples.
PamImage PictureOf(ZcImage& image) {
  PamImage picture;
  std::string error;
  EXPECT_TRUE(PamFromImage(image, picture, error)) << error;
  return picture;
}
