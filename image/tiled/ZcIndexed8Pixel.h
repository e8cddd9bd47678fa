#pragma once
// ZcIndexed8Pixel: one byte, an index into a colour table, and the traits
// through which the one typed-image template stores it ('IndC').
//
// An index has no colour of its own. Without a palette every conversion to
// or from a colour form is unsupported: it reports through ZcCheck, a read
// answers the neutral colour (all zero) and a write stores index 0. In an
// image with a palette (ZcIndexedImage) the colour steps of every operation
// read an index as its entry and store a colour as its nearest entry.

#include <cstdint>
#include <type_traits>

#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcPixelTraits.h"

struct ZcIndexed8Pixel {
  uint8_t index = 0;

  // The index-to-colour and colour-to-index steps: unsupported without a
  // palette; the colour, or the index, stays as it was.
  void ToRgba64(ZcRgba64Pixel& /*out*/) const { ZcCheck(false); }
  void FromRgba64(const ZcRgba64Pixel& /*in*/) { ZcCheck(false); }
  // The index byte, whatever the channel: the pixel has one channel.
  uint8_t* ChannelAddress(int32_t /*channel*/) { return &index; }
  const uint8_t* ChannelAddress(int32_t /*channel*/) const { return &index; }
  // Mixes the index numbers, not colours: (other w + this (256 - w)) >> 8
  // with w = trunc(256 t) as an unsigned 16-bit value, in unsigned 32-bit
  // arithmetic, the low byte kept. t = 1 gives the other index, t = 0 keeps
  // this one; a weight outside 0 .. 1 wraps rather than saturates.
  void Lerp(const ZcIndexed8Pixel& other, float t) {
    const uint32_t w = static_cast<uint16_t>(TruncToInt32(256.0 * static_cast<double>(t)));
    index = static_cast<uint8_t>((other.index * w + index * (256u - w)) >> 8);
  }
};

static_assert(sizeof(ZcIndexed8Pixel) == 1 && std::is_trivially_copyable<ZcIndexed8Pixel>::value,
              "an index pixel is one byte");

template <>
struct ZcPixelTraits<ZcIndexed8Pixel> : ZcBytePixelTraits<ZcIndexed8Pixel, 1> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcIndexed8Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("IndC");
  static constexpr uint32_t kFamily = ZcFourCC("IndC");
  static constexpr int32_t kBitsPerPixel = 8;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<ZcRgba32Pixel>(); }
  static ZcRgbaFloats ToRgbaFloats(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<ZcRgbaFloats>(); }
  static ZcRgb24Pixel ToRgb24(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<ZcRgb24Pixel>(); }
  static uint8_t ToAlpha8(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<uint8_t>(); }
  static uint16_t ToAlpha16(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<uint16_t>(); }
  static ZcRgba64Pixel ToRgba64(const ZcIndexed8Pixel& /*pixel*/) { return Unsupported<ZcRgba64Pixel>(); }

  static void FromRgba32(ZcIndexed8Pixel& pixel, const ZcRgba32Pixel& /*value*/) { Unset(pixel); }
  static void FromRgbaFloats(ZcIndexed8Pixel& pixel, const ZcRgbaFloats& /*value*/) { Unset(pixel); }
  static void FromRgb24(ZcIndexed8Pixel& pixel, const ZcRgb24Pixel& /*value*/) { Unset(pixel); }
  static void FromAlpha8(ZcIndexed8Pixel& pixel, uint8_t /*value*/) { Unset(pixel); }
  static void FromAlpha16(ZcIndexed8Pixel& pixel, uint16_t /*value*/) { Unset(pixel); }
  static void FromRgba64(ZcIndexed8Pixel& pixel, const ZcRgba64Pixel& /*value*/) { Unset(pixel); }

  static ZcIndexed8Pixel ClearValue() { return ZcIndexed8Pixel(); }
  // The colour path of the negative cannot run without a palette (both
  // steps fail): the index stays.
  static void Invert(ZcIndexed8Pixel& /*pixel*/) {
    ZcCheck(false);
    ZcCheck(false);
  }
  // The one reading of an index as a grey level: index / 255.
  static float GreyFloat(const ZcIndexed8Pixel& pixel) {
    ZcCheck(false);
    return zc_pixel::Scaled(pixel.index, kInv255);
  }

 private:
  template <typename Colour>
  static Colour Unsupported() {
    ZcCheck(false);
    return Colour{};
  }
  static void Unset(ZcIndexed8Pixel& pixel) {
    ZcCheck(false);
    pixel.index = 0;
  }
};

namespace zc_typed {

// The index pixel's colour steps in one image: through the image's palette
// when it has one, else the traits' unsupported forms. The palette is asked
// for once per call; the last colour stored and its index are remembered,
// since neighbouring pixels often share a colour (alpha plays no part in the
// nearest entry).
template <>
class ColourSteps<ZcIndexed8Pixel> {
 public:
  using Traits = ZcPixelTraits<ZcIndexed8Pixel>;
  using EntryForms = ZcPixelTraits<ZcRgba32Pixel>;

  explicit ColourSteps(ZcImage& image) : m_Palette(image.GetPalette()) {}

  ZcRgba32Pixel ToRgba32(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? m_Palette->entries[pixel.index] : Traits::ToRgba32(pixel);
  }
  ZcRgbaFloats ToRgbaFloats(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? EntryForms::ToRgbaFloats(m_Palette->entries[pixel.index])
                                : Traits::ToRgbaFloats(pixel);
  }
  ZcRgb24Pixel ToRgb24(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? EntryForms::ToRgb24(m_Palette->entries[pixel.index]) : Traits::ToRgb24(pixel);
  }
  uint8_t ToAlpha8(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? m_Palette->entries[pixel.index].alpha : Traits::ToAlpha8(pixel);
  }
  uint16_t ToAlpha16(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? zc_pixel::Widen(m_Palette->entries[pixel.index].alpha) : Traits::ToAlpha16(pixel);
  }
  ZcRgba64Pixel ToRgba64(const ZcIndexed8Pixel& pixel) const {
    return m_Palette != nullptr ? m_Palette->IndexToColor(pixel.index) : Traits::ToRgba64(pixel);
  }

  void FromRgba32(ZcIndexed8Pixel& pixel, const ZcRgba32Pixel& value) const {
    if (m_Palette == nullptr) {
      Traits::FromRgba32(pixel, value);
      return;
    }
    if (!m_Remembered || value.red != m_Last.red || value.green != m_Last.green || value.blue != m_Last.blue) {
      m_Last = value;
      m_LastIndex = static_cast<uint8_t>(m_Palette->NearestIndex(value));
      m_Remembered = true;
    }
    pixel.index = m_LastIndex;
  }
  void FromRgbaFloats(ZcIndexed8Pixel& pixel, const ZcRgbaFloats& value) const {
    if (m_Palette == nullptr) {
      Traits::FromRgbaFloats(pixel, value);
      return;
    }
    ZcRgba32Pixel colour;
    EntryForms::FromRgbaFloats(colour, value);
    FromRgba32(pixel, colour);
  }
  void FromRgb24(ZcIndexed8Pixel& pixel, const ZcRgb24Pixel& value) const {
    if (m_Palette == nullptr) {
      Traits::FromRgb24(pixel, value);
      return;
    }
    FromRgba32(pixel, ZcRgba32Pixel(value));
  }
  // An alpha alone takes the entry nearest to white.
  void FromAlpha8(ZcIndexed8Pixel& pixel, uint8_t value) const {
    if (m_Palette == nullptr) {
      Traits::FromAlpha8(pixel, value);
      return;
    }
    FromRgba32(pixel, WhiteWithAlpha(value));
  }
  void FromAlpha16(ZcIndexed8Pixel& pixel, uint16_t value) const {
    if (m_Palette == nullptr) {
      Traits::FromAlpha16(pixel, value);
      return;
    }
    FromRgba32(pixel, WhiteWithAlpha(zc_pixel::Hi(value)));
  }
  void FromRgba64(ZcIndexed8Pixel& pixel, const ZcRgba64Pixel& value) const {
    if (m_Palette == nullptr) {
      Traits::FromRgba64(pixel, value);
      return;
    }
    ZcRgba32Pixel narrow;
    narrow.FromRgba64(value);
    FromRgba32(pixel, narrow);
  }

 private:
  const ZcPalette* m_Palette;
  mutable bool m_Remembered = false;
  mutable ZcRgba32Pixel m_Last;
  mutable uint8_t m_LastIndex = 0;
};

}  // namespace zc_typed
