#pragma once
// The pixel-aspect corrections of IFF pictures. Many paint programs wrote
// a wrong or a generic aspect pair into the bitmap header, so the pair is
// corrected from the picture's size before it becomes the image's
// resolution. The header rule runs once after the bitmap header; the body
// rule, with cases and bounds of its own, after each TRIM body.

#include <cstdint>

#include "foundation/ZcString.h"

enum class IffAspectRule : int32_t { kHeader, kBody };

// A pixel of aspect x : y is x units wide and y units high.
struct IffAspectPair {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const IffAspectPair& other) const { return x == other.x && y == other.y; }
};

// The pair after `rule`'s first row whose pair and size conditions hold for
// a width x height picture read from a file named `streamName` (without
// folder and extension); the pair itself when no row holds.
IffAspectPair CorrectIffAspect(IffAspectRule rule, IffAspectPair pair, int32_t width, int32_t height,
                               const ZcString& streamName);

// The resolution a pair gives: x resolution y, y resolution x, small pairs
// scaled up as `rule` says. False, with nothing stored, when either member
// is 0.
bool IffAspectResolution(IffAspectRule rule, IffAspectPair pair, float& xRes, float& yRes);
