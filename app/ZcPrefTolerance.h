#pragma once
// How far apart two float or colour values of preferences may lie and still
// count as the same value: 1e-5, held as a single-precision constant, with
// the sums and comparisons done in extended precision.
//
// Two forms on purpose, because they treat a NaN differently:
//  - PrefFloatWithin (a float preference taking a notification, the file-save
//    panel's restore): a NaN on either side is never within, so it counts as
//    a change;
//  - PrefFloatDiffers (colour preferences, the settings panel's restore): a
//    NaN on either side never differs, so it counts as no change.

#include "foundation/ZcRgbaFloats.h"

inline constexpr float kPrefTolerance = 1e-5f;

// reference - tolerance <= value <= reference + tolerance.
inline bool PrefFloatWithin(float reference, float value) {
  const long double r = reference;
  const long double v = value;
  const long double e = kPrefTolerance;
  return r - e <= v && v <= r + e;
}

// reference - tolerance > value, or reference + tolerance < value.
inline bool PrefFloatDiffers(float reference, float value) {
  const long double r = reference;
  const long double v = value;
  const long double e = kPrefTolerance;
  return r - e > v || r + e < v;
}

// Some channel, taken in the order red, green, blue, alpha, differs.
inline bool PrefColorDiffers(const ZcRgbaFloats& reference, const ZcRgbaFloats& value) {
  for (int32_t channel = 0; channel < 4; ++channel) {
    if (PrefFloatDiffers(reference.Component(channel), value.Component(channel))) return true;
  }
  return false;
}

// The same for a double asked for against a stored float (a setting's
// notification carries a double): reference - tolerance <= value <=
// reference + tolerance, a NaN never within.
inline bool PrefFloatWithin(double reference, float value) {
  const long double r = reference;
  const long double v = value;
  const long double e = kPrefTolerance;
  return r - e <= v && v <= r + e;
}
