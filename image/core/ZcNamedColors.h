#pragma once
// The named colours: fills for new image area, backgrounds and default
// drawing colours. Constant-initialised, so every module can use them from
// its own start-up on.

#include "foundation/ZcRgbaFloats.h"

inline constexpr ZcRgbaFloats ColorGray50{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr ZcRgbaFloats ColorGray65{0.65f, 0.65f, 0.65f, 1.0f};
inline constexpr ZcRgbaFloats ColorGray80{0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr ZcRgbaFloats ColorGray85{0.85f, 0.85f, 0.85f, 1.0f};
inline constexpr ZcRgbaFloats ColorGray25{0.25f, 0.25f, 0.25f, 1.0f};
inline constexpr ZcRgbaFloats ColorClearWhite{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr ZcRgbaFloats ColorClearBlack{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr ZcRgbaFloats ColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
// 128/255, the level that an 8-bit 128 reads as.
inline constexpr ZcRgbaFloats ColorClearGray{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 0.0f};
