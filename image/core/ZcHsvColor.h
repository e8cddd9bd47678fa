#pragma once
// ZcHsvColor: a colour as hue, saturation and value in whole units, the form
// through which the hue, saturation, colour and value blend modes work. The
// integer steps lose a level now and then: (255, 128, 0) comes back as
// (255, 127, 0).

#include <cstdint>

#include "image/core/ZcRgba32Pixel.h"

struct ZcHsvColor {
  int16_t hue = 0;         // degrees, 0 red, 120 green, 240 blue
  uint8_t saturation = 0;  // percent
  uint8_t value = 0;       // percent
  uint8_t alpha = 0;       // carried unchanged through both conversions

  // The colour of this record in `out`, each channel limited to 0..255,
  // alpha copied; returns `out`.
  ZcRgba32Pixel& HsvToRgb(ZcRgba32Pixel& out) const;
  // Sets all four fields from the pixel. Black reads as saturation 100 and
  // every grey as hue 0.
  void RgbToHsv(const ZcRgba32Pixel& in);
};
