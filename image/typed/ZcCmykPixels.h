#pragma once
// The CMYK pixel values: ZcCmyk32Pixel (C, M, Y, K bytes), ZcCmykaBytes
// (C, M, Y, K and alpha bytes, five in a row, unaligned) and ZcCmyk64 (four
// 16-bit inks). Ink 0 is white paper, the maximum full ink.
//
// Ink to light goes through fixed tables: CmykBlackTable says how much light
// a black value takes from each colour, CmykInkTables how much red, green
// and blue light cyan, magenta and yellow take. Two forms use them:
// - plain: 255 - ink - black[K], the ink amount itself; only the 32-bit
//   pixel's Rgba32 and Rgba64 reads (the JPEG reader's conversion);
// - corrected: 255 - table[ink] - black[K]; every other read.
// Light to ink is the inverse of the read of the same exchange form (plain
// or corrected), so a colour written and read back is the colour, within a
// level where the cyan table skips one: the light each channel lacks, its
// removal, is shared between black, which takes as much of the common
// removal as its table gives without passing it, and the colour ink, which
// takes the rest through its table. Where the plain inversion with the
// whole common grey in K already reads back exactly (white, black, any
// colour with a full channel), it gives the same inks.
//
// Float writes limit each channel to 0..1 first: a red of 1.01 gives no
// cyan, not a wrapped, nearly full amount.

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"

// The light (0..255) that a black value takes from each of red, green and blue.
extern const std::array<uint8_t, 256> CmykBlackTable;
// [0] the red light that cyan takes, [1] the green of magenta, [2] the blue
// of yellow.
extern const std::array<std::array<uint8_t, 256>, 3> CmykInkTables;
// The black value for a removal of light: the smallest whose black table
// value is the largest not above it.
extern const std::array<uint8_t, 256> CmykBlackForRemoval;
// The ink amount for a removal of light: the smallest whose table value
// comes nearest it; full ink beyond the table's last value. [0] cyan,
// [1] magenta, [2] yellow.
extern const std::array<std::array<uint8_t, 256>, 3> CmykInkForRemoval;
// Whether the cyan table skips a removal below its last value, so that no
// cyan ink meets it exactly.
extern const std::array<bool, 256> CmykCyanSkips;

namespace zc_cmyk {

// 255 - ink - black, not below 0.
inline uint8_t Light(int32_t ink, int32_t black) {
  const int32_t light = 255 - ink - black;
  return static_cast<uint8_t>(light > 0 ? light : 0);
}
// The corrected light of ink channel `table` (0 cyan, 1 magenta, 2 yellow).
inline uint8_t TableLight(int table, uint8_t ink, uint8_t black) {
  return Light(CmykInkTables[table][ink], CmykBlackTable[black]);
}
// C, M, Y and K bytes.
struct Inks {
  uint8_t c;
  uint8_t m;
  uint8_t y;
  uint8_t k;
};

// The inks over black k for the removals of red, green and blue light: the
// rest of each removal after black's share, through the ink's table.
inline Inks InksOverBlack(uint8_t k, uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t black = CmykBlackTable[k];
  return {CmykInkForRemoval[0][red - black], CmykInkForRemoval[1][green - black], CmykInkForRemoval[2][blue - black],
          k};
}
// Whether the inks' corrected removals are exactly the given ones.
inline bool RemovesExactly(const Inks& inks, uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t black = CmykBlackTable[inks.k];
  return CmykInkTables[0][inks.c] + black == red && CmykInkTables[1][inks.m] + black == green &&
         CmykInkTables[2][inks.y] + black == blue;
}

// The inks whose plain light is exactly (red, green, blue).
inline Inks PlainInks(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t r = 255u - red;
  const uint32_t g = 255u - green;
  const uint32_t b = 255u - blue;
  const uint8_t k = CmykBlackForRemoval[std::min(std::min(r, g), b)];
  const uint32_t black = CmykBlackTable[k];
  return {static_cast<uint8_t>(r - black), static_cast<uint8_t>(g - black), static_cast<uint8_t>(b - black), k};
}
// The inks whose corrected light is (red, green, blue) as nearly as the
// tables give it. Of the ink tables only cyan's skips values (it rises by
// up to 2 a step, the others by 1): where cyan's rest falls on one, the
// next smaller black may meet every removal exactly.
inline Inks CorrectedInks(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t r = 255u - red;
  const uint32_t g = 255u - green;
  const uint32_t b = 255u - blue;
  const Inks inks = InksOverBlack(CmykBlackForRemoval[std::min(std::min(r, g), b)], r, g, b);
  const uint32_t black = CmykBlackTable[inks.k];
  if (black == 0 || !CmykCyanSkips[r - black]) return inks;
  const Inks lighter = InksOverBlack(CmykBlackForRemoval[black - 1], r, g, b);
  return RemovesExactly(lighter, r, g, b) ? lighter : inks;
}
// The light byte of a float channel: trunc(255 v + 0.5), limited to 0..255,
// so that a read's v = light / 255 comes back as that light.
inline uint8_t LightOf(float v) { return zc_pixel::To8(v); }

// The address of ink n of a pixel: 0 C, 1 M, 2 Y, 3 K; any other n C.
template <typename P>
auto InkChannel(P& pixel, int32_t n) -> decltype(&pixel.c) {
  switch (n) {
    case 1:
      return &pixel.m;
    case 2:
      return &pixel.y;
    case 3:
      return &pixel.k;
    default:
      return &pixel.c;
  }
}

// Red, green and blue light bytes; the readers widen or scale them.
struct Light3 {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

}  // namespace zc_cmyk

struct ZcCmyk32Pixel {
  uint8_t c = 0;
  uint8_t m = 0;
  uint8_t y = 0;
  uint8_t k = 0;

  zc_cmyk::Light3 PlainLight() const {
    const uint8_t black = CmykBlackTable[k];
    return {zc_cmyk::Light(c, black), zc_cmyk::Light(m, black), zc_cmyk::Light(y, black)};
  }
  zc_cmyk::Light3 CorrectedLight() const {
    return {zc_cmyk::TableLight(0, c, k), zc_cmyk::TableLight(1, m, k), zc_cmyk::TableLight(2, y, k)};
  }
  void SetInks(const zc_cmyk::Inks& inks) {
    c = inks.c;
    m = inks.m;
    y = inks.y;
    k = inks.k;
  }
  // min(C, M, Y) + K, limited to full ink.
  uint32_t Darkness() const { return std::min<uint32_t>(255u, std::min(std::min(c, m), y) + k); }

  // The Rgba32 and Rgba64 forms read and write plain light, the others
  // corrected light.
  void ToRgba32(ZcRgba32Pixel& out) const {
    const zc_cmyk::Light3 light = PlainLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
    out.alpha = 255;
  }
  void FromRgba32(const ZcRgba32Pixel& in) { SetInks(zc_cmyk::PlainInks(in.red, in.green, in.blue)); }
  void ToRgba64(ZcRgba64Pixel& out) const {
    const zc_cmyk::Light3 light = PlainLight();
    out.red = zc_pixel::Widen(light.red);
    out.green = zc_pixel::Widen(light.green);
    out.blue = zc_pixel::Widen(light.blue);
    out.alpha = 65535;
  }
  void FromRgba64(const ZcRgba64Pixel& in) {
    SetInks(zc_cmyk::PlainInks(zc_pixel::Hi(in.red), zc_pixel::Hi(in.green), zc_pixel::Hi(in.blue)));
  }
  void ToRgb24(ZcRgb24Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
  }
  void FromRgb24(const ZcRgb24Pixel& in) { SetInks(zc_cmyk::CorrectedInks(in.red, in.green, in.blue)); }
  void ToRgbaFloats(ZcRgbaFloats& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out = ZcRgbaFloats(zc_pixel::Scaled(light.red, kInv255), zc_pixel::Scaled(light.green, kInv255),
                       zc_pixel::Scaled(light.blue, kInv255), 1.0f);
  }
  void FromRgbaFloats(const ZcRgbaFloats& in) {
    SetInks(zc_cmyk::CorrectedInks(zc_cmyk::LightOf(in.red), zc_cmyk::LightOf(in.green), zc_cmyk::LightOf(in.blue)));
  }
  uint8_t ToGray8() const { return static_cast<uint8_t>(255u - Darkness()); }
  void FromGray8(uint8_t v) {
    c = m = y = 0;
    k = static_cast<uint8_t>(255 - v);
  }
  float ToGrayFloat() const { return 1.0f - zc_pixel::Scaled(Darkness(), kInv255); }
  void FromGrayFloat(float v) {
    c = m = y = 0;
    k = zc_pixel::Trunc8(255.0 * (1.0 - static_cast<double>(v)));
  }
  void ToAlpha8(uint8_t& out) const { out = 255; }
  void FromAlpha8(uint8_t /*v*/) { c = m = y = k = 0; }
  void ToAlpha16(uint16_t& out) const { out = 65535; }
  void FromAlpha16(uint16_t /*v*/) { c = m = y = k = 0; }

  void CompositeOver(const ZcCmyk32Pixel& other) { *this = other; }
  void CompositeOverOpacity(const ZcCmyk32Pixel& other, float opacity) {
    const uint32_t d = zc_pixel::ScaledAlpha(255, opacity, 255);
    auto mix = [d](uint32_t self, uint32_t src) {
      return static_cast<uint8_t>((d * src + (255u - d) * self + 127u) / 255u);
    };
    c = mix(c, other.c);
    m = mix(m, other.m);
    y = mix(y, other.y);
    k = mix(k, other.k);
  }
  void Lerp(const ZcCmyk32Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight256(t);
    c = static_cast<uint8_t>(zc_pixel::Lerp256(c, other.c, w, 0));
    m = static_cast<uint8_t>(zc_pixel::Lerp256(m, other.m, w, 0));
    y = static_cast<uint8_t>(zc_pixel::Lerp256(y, other.y, w, 0));
    k = static_cast<uint8_t>(zc_pixel::Lerp256(k, other.k, w, 0));
  }
  // 0 C, 1 M, 2 Y, 3 K; any other number C.
  uint8_t* ChannelAddress(int32_t n) { return zc_cmyk::InkChannel(*this, n); }
};

struct ZcCmykaBytes {
  uint8_t c = 0;
  uint8_t m = 0;
  uint8_t y = 0;
  uint8_t k = 0;
  uint8_t a = 0;

  zc_cmyk::Light3 CorrectedLight() const {
    return {zc_cmyk::TableLight(0, c, k), zc_cmyk::TableLight(1, m, k), zc_cmyk::TableLight(2, y, k)};
  }
  // The inks of corrected light (red, green, blue); the alpha stays.
  void SetInks(uint8_t red, uint8_t green, uint8_t blue) {
    const zc_cmyk::Inks inks = zc_cmyk::CorrectedInks(red, green, blue);
    c = inks.c;
    m = inks.m;
    y = inks.y;
    k = inks.k;
  }
  uint32_t Darkness() const { return std::min<uint32_t>(255u, std::min(std::min(c, m), y) + k); }

  void ToRgba32(ZcRgba32Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
    out.alpha = a;
  }
  void FromRgba32(const ZcRgba32Pixel& in) {
    SetInks(in.red, in.green, in.blue);
    a = in.alpha;
  }
  void ToRgba64(ZcRgba64Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = zc_pixel::Widen(light.red);
    out.green = zc_pixel::Widen(light.green);
    out.blue = zc_pixel::Widen(light.blue);
    out.alpha = zc_pixel::Widen(a);
  }
  void FromRgba64(const ZcRgba64Pixel& in) {
    SetInks(zc_pixel::Hi(in.red), zc_pixel::Hi(in.green), zc_pixel::Hi(in.blue));
    a = zc_pixel::Hi(in.alpha);
  }
  void ToRgb24(ZcRgb24Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
  }
  void FromRgb24(const ZcRgb24Pixel& in) {
    SetInks(in.red, in.green, in.blue);
    a = 255;
  }
  void ToRgbaFloats(ZcRgbaFloats& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out = ZcRgbaFloats(zc_pixel::Scaled(light.red, kInv255), zc_pixel::Scaled(light.green, kInv255),
                       zc_pixel::Scaled(light.blue, kInv255), zc_pixel::Scaled(a, kInv255));
  }
  void FromRgbaFloats(const ZcRgbaFloats& in) {
    SetInks(zc_cmyk::LightOf(in.red), zc_cmyk::LightOf(in.green), zc_cmyk::LightOf(in.blue));
    a = zc_pixel::Trunc8(static_cast<double>(in.alpha) * 255.0);
  }
  uint8_t ToGray8() const { return static_cast<uint8_t>(255u - Darkness()); }
  // The alpha stays.
  void FromGray8(uint8_t v) {
    c = m = y = 0;
    k = static_cast<uint8_t>(255 - v);
  }
  float ToGrayFloat() const { return 1.0f - zc_pixel::Scaled(Darkness(), kInv255); }
  // Opaque.
  void FromGrayFloat(float v) {
    c = m = y = 0;
    k = zc_pixel::Trunc8(255.0 * (1.0 - static_cast<double>(v)));
    a = 255;
  }
  void ToAlpha8(uint8_t& out) const { out = a; }
  void FromAlpha8(uint8_t v) {
    c = m = y = k = 0;
    a = v;
  }
  void ToAlpha16(uint16_t& out) const { out = zc_pixel::Widen(a); }
  void FromAlpha16(uint16_t v) {
    c = m = y = k = 0;
    a = zc_pixel::Hi(v);
  }

  void CompositeOver(const ZcCmykaBytes& other) { *this = other; }
  // Through the other's alpha times the opacity: nothing at 0, a copy at
  // full, else the inks mixed toward the other as the alpha grows.
  void CompositeOverOpacity(const ZcCmykaBytes& other, float opacity) {
    const uint32_t over = zc_pixel::ScaledAlpha(other.a, opacity, 255);
    if (over == 0) return;
    if (over == 255) {
      *this = other;
      return;
    }
    const uint32_t total = zc_pixel::OverAlpha8(a, over);
    c = zc_pixel::OverChannel8(c, other.c, over, total);
    m = zc_pixel::OverChannel8(m, other.m, over, total);
    y = zc_pixel::OverChannel8(y, other.y, over, total);
    k = zc_pixel::OverChannel8(k, other.k, over, total);
    a = static_cast<uint8_t>(total);
  }
  // The alpha mixes like the inks.
  void Lerp(const ZcCmykaBytes& other, float t) {
    const uint32_t w = zc_pixel::Weight256(t);
    c = static_cast<uint8_t>(zc_pixel::Lerp256(c, other.c, w, 0));
    m = static_cast<uint8_t>(zc_pixel::Lerp256(m, other.m, w, 0));
    y = static_cast<uint8_t>(zc_pixel::Lerp256(y, other.y, w, 0));
    k = static_cast<uint8_t>(zc_pixel::Lerp256(k, other.k, w, 0));
    a = static_cast<uint8_t>(zc_pixel::Lerp256(a, other.a, w, 0));
  }
  // 0 C, 1 M, 2 Y, 3 K, 4 alpha; any other number C.
  uint8_t* ChannelAddress(int32_t n) { return n == 4 ? &a : zc_cmyk::InkChannel(*this, n); }
};

// The tables read the high byte of each ink.
struct ZcCmyk64 {
  uint16_t c = 0;
  uint16_t m = 0;
  uint16_t y = 0;
  uint16_t k = 0;

  zc_cmyk::Light3 CorrectedLight() const {
    const uint8_t black = zc_pixel::Hi(k);
    return {zc_cmyk::TableLight(0, zc_pixel::Hi(c), black), zc_cmyk::TableLight(1, zc_pixel::Hi(m), black),
            zc_cmyk::TableLight(2, zc_pixel::Hi(y), black)};
  }
  // The inks of corrected light (red, green, blue bytes), each widened: the
  // reads look at the high bytes only.
  void SetInks(uint8_t red, uint8_t green, uint8_t blue) {
    const zc_cmyk::Inks inks = zc_cmyk::CorrectedInks(red, green, blue);
    c = zc_pixel::Widen(inks.c);
    m = zc_pixel::Widen(inks.m);
    y = zc_pixel::Widen(inks.y);
    k = zc_pixel::Widen(inks.k);
  }
  uint32_t Darkness() const { return std::min<uint32_t>(65535u, std::min(std::min(c, m), y) + k); }

  void ToRgba32(ZcRgba32Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
    out.alpha = 255;
  }
  void FromRgba32(const ZcRgba32Pixel& in) { SetInks(in.red, in.green, in.blue); }
  void ToRgba64(ZcRgba64Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = zc_pixel::Widen(light.red);
    out.green = zc_pixel::Widen(light.green);
    out.blue = zc_pixel::Widen(light.blue);
    out.alpha = 65535;
  }
  void FromRgba64(const ZcRgba64Pixel& in) {
    SetInks(zc_pixel::Hi(in.red), zc_pixel::Hi(in.green), zc_pixel::Hi(in.blue));
  }
  void ToRgb24(ZcRgb24Pixel& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out.red = light.red;
    out.green = light.green;
    out.blue = light.blue;
  }
  void FromRgb24(const ZcRgb24Pixel& in) { SetInks(in.red, in.green, in.blue); }
  void ToRgbaFloats(ZcRgbaFloats& out) const {
    const zc_cmyk::Light3 light = CorrectedLight();
    out = ZcRgbaFloats(zc_pixel::Scaled(zc_pixel::Widen(light.red), kInv65535),
                       zc_pixel::Scaled(zc_pixel::Widen(light.green), kInv65535),
                       zc_pixel::Scaled(zc_pixel::Widen(light.blue), kInv65535), 1.0f);
  }
  void FromRgbaFloats(const ZcRgbaFloats& in) {
    SetInks(zc_cmyk::LightOf(in.red), zc_cmyk::LightOf(in.green), zc_cmyk::LightOf(in.blue));
  }
  uint8_t ToGray8() const { return static_cast<uint8_t>((65535u - Darkness()) >> 8); }
  void FromGray8(uint8_t v) {
    c = m = y = 0;
    k = static_cast<uint16_t>(65535u - zc_pixel::Widen(v));
  }
  float ToGrayFloat() const { return 1.0f - zc_pixel::Scaled(Darkness(), kInv65535); }
  void FromGrayFloat(float v) {
    c = m = y = 0;
    k = zc_pixel::Trunc16(65535.0 * (1.0 - static_cast<double>(v)));
  }
  void ToAlpha8(uint8_t& out) const { out = 255; }
  void FromAlpha8(uint8_t /*v*/) { c = m = y = k = 0; }
  void ToAlpha16(uint16_t& out) const { out = 65535; }
  void FromAlpha16(uint16_t /*v*/) { c = m = y = k = 0; }

  void CompositeOver(const ZcCmyk64& other) { *this = other; }
  // The rounding term is 32639, as stored files were made with.
  void CompositeOverOpacity(const ZcCmyk64& other, float opacity) {
    const uint32_t d = zc_pixel::ScaledAlpha(65535, opacity, 65535);
    auto mix = [d](uint32_t self, uint32_t src) {
      return static_cast<uint16_t>((d * src + (65535u - d) * self + 32639u) / 65535u);
    };
    c = mix(c, other.c);
    m = mix(m, other.m);
    y = mix(y, other.y);
    k = mix(k, other.k);
  }
  // In 65536 steps of weight trunc(65535 t + 1); t = 0 (or below, or not a
  // number) keeps this pixel, where the weight 1 would move an ink a step.
  void Lerp(const ZcCmyk64& other, float t) {
    if (!(t > 0.0f)) return;
    const uint32_t w = zc_pixel::Weight65536(t);
    c = zc_pixel::Lerp65536(c, other.c, w);
    m = zc_pixel::Lerp65536(m, other.m, w);
    y = zc_pixel::Lerp65536(y, other.y, w);
    k = zc_pixel::Lerp65536(k, other.k, w);
  }
  // 0 C, 1 M, 2 Y, 3 K; any other number C.
  uint16_t* ChannelAddress(int32_t n) { return zc_cmyk::InkChannel(*this, n); }
};

static_assert(sizeof(ZcCmyk32Pixel) == 4, "four ink bytes");
static_assert(sizeof(ZcCmykaBytes) == 5, "five bytes, no padding");
static_assert(sizeof(ZcCmyk64) == 8, "four 16-bit inks");
