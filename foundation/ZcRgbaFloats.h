#pragma once
// ZcRgbaFloats: a colour of four 32-bit float channels, by convention from 0
// to 1 (nothing clamps or checks them): the colour type of settings, of the
// serial colour field and of drawing. The image model adds its pixel
// arithmetic elsewhere.

#include <cstdint>

struct ZcRgbaFloats {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 0.0f;

  constexpr ZcRgbaFloats() = default;
  constexpr ZcRgbaFloats(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

  // 0 red, 1 green, 2 blue, 3 alpha; any other index red.
  float& Component(int32_t index) {
    switch (index) {
      case 1:
        return green;
      case 2:
        return blue;
      case 3:
        return alpha;
      default:
        return red;
    }
  }
  float Component(int32_t index) const { return const_cast<ZcRgbaFloats*>(this)->Component(index); }

  // Copies the four channels.
  ZcRgbaFloats& Assign(const ZcRgbaFloats& other) {
    *this = other;
    return *this;
  }
  // Every channel within `tolerance` of the other's, bounds included; a NaN
  // channel is never near anything.
  bool IsNear(const ZcRgbaFloats& other, float tolerance) const {
    for (int32_t i = 0; i < 4; ++i) {
      const float difference = Component(i) - other.Component(i);
      if (!(difference <= tolerance && -difference <= tolerance)) return false;
    }
    return true;
  }
  bool operator==(const ZcRgbaFloats& other) const {
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
  }
  bool operator!=(const ZcRgbaFloats& other) const { return !(*this == other); }
};
