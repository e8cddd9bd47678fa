// The seventeen blend modes of ZcRgba32Pixel::BlendWithMode, on the
// destination (200, 100, 50) with an opaque source at opacity 1 unless a case
// says otherwise.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/core/ZcRgba32Pixel.h"
#include "tests/image/core/PixelTestSupport.h"

namespace {

using pixel_test::Rgba;
using pixel_test::Text;

// Checks the result of every blend mode on one pixel, and then the rules that hold across modes:
// alpha is kept, a blend without effect changes nothing, and dissolve follows a fixed pattern.
// BlendWithMode changes the pixel it is called on, so each check starts from a new copy of
// kDestination. Dissolve depends on the position, so it has its own test instead of a row in the
// table of expected colours.
ZcRgba32Pixel Grey(uint8_t v) { return Rgba(v, v, v); }

const ZcRgba32Pixel kDestination = Rgba(200, 100, 50);

TEST(BlendModeTest, EachModeOnTheReferenceColour) {
  // The simple modes can be worked out by hand on (200, 100, 50). Adding 127 gives 327, 227 and
  // 177, and the first is limited to 255. Subtracting 127 gives 73, -27 and -77, and the last two
  // become 0. Multiplying by black gives 0, and opacity 0.5 then moves each channel only half of
  // the way, to (100, 50, 25). Darken and lighten take the smaller or larger value channel by
  // channel.
  const struct {
    const char* what;
    uint8_t mode;
    ZcRgba32Pixel src;
    float opacity;
    ZcRgba32Pixel expected;
  } cases[] = {
      {"multiply white", BlendMultiply, Grey(255), 1.0f, kDestination},
      {"multiply black at half", BlendMultiply, Grey(0), 0.5f, Rgba(100, 50, 25)},
      {"add 127", BlendAdd, Grey(127), 1.0f, Rgba(255, 227, 177)},
      {"parabola plus 127", BlendParabolaPlus, Grey(127), 1.0f, Rgba(43, 61, 40)},
      {"parabola plus white", BlendParabolaPlus, Grey(255), 1.0f, Rgba(65, 91, 60)},
      {"parabola minus white", BlendParabolaMinus, Grey(255), 1.0f, Rgba(21, 30, 20)},
      {"parabola minus black", BlendParabolaMinus, Grey(0), 1.0f, Rgba(65, 91, 60)},
      {"hard light 127", BlendHardLight, Grey(127), 1.0f, kDestination},
      {"hard light 128", BlendHardLight, Grey(128), 1.0f, Rgba(200, 101, 51)},
      {"hard light 0", BlendHardLight, Grey(0), 1.0f, Rgba(0, 0, 0)},
      {"dodge white", BlendDodge, Grey(255), 1.0f, Rgba(255, 200, 100)},
      {"dodge black", BlendDodge, Grey(0), 1.0f, kDestination},
      {"burn black", BlendBurn, Grey(0), 1.0f, Rgba(0, 0, 0)},
      {"burn white", BlendBurn, Grey(255), 1.0f, kDestination},
      {"darken 127", BlendDarken, Grey(127), 1.0f, Rgba(127, 100, 50)},
      {"lighten 127", BlendLighten, Grey(127), 1.0f, Rgba(200, 127, 127)},
      {"subtract 127", BlendSubtract, Grey(127), 1.0f, Rgba(73, 0, 0)},
      {"multiply inverted white", BlendMultiplyInverted, Grey(255), 1.0f, Rgba(0, 0, 0)},
      {"multiply inverted black", BlendMultiplyInverted, Grey(0), 1.0f, kDestination},
      // The whole-percent colour form moves an equal colour by a few levels.
      {"hue of itself", BlendHue, kDestination, 1.0f, Rgba(198, 98, 49)},
      {"saturation of itself", BlendSaturation, kDestination, 1.0f, Rgba(198, 98, 49)},
      {"colour of itself", BlendColor, kDestination, 1.0f, Rgba(198, 98, 49)},
      {"value of itself", BlendValue, kDestination, 1.0f, Rgba(198, 98, 49)},
      {"hue of grey", BlendHue, Grey(90), 1.0f, Rgba(198, 49, 49)},
      {"saturation of black", BlendSaturation, Grey(0), 1.0f, Rgba(198, 66, 0)},
      {"colour of blue", BlendColor, Rgba(50, 100, 200), 1.0f, Rgba(49, 98, 198)},
      {"value of white", BlendValue, Grey(255), 1.0f, Rgba(255, 127, 64)},
      // Normal fades the source alpha to trunc(255 * 0.5) = 127 and composites.
      {"normal black at half", BlendNormal, Grey(0), 0.5f, Rgba(100, 50, 25)},
      {"normal opaque", BlendNormal, Rgba(1, 2, 3), 1.0f, Rgba(1, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcRgba32Pixel p = kDestination;
    p.BlendWithMode(c.src, c.mode, c.opacity, 0, 0);
    EXPECT_EQ(Text(p), Text(c.expected));
  }
}

TEST(BlendModeTest, ColourModesKeepTheDestinationAlpha) {
  // The loop steps through mode numbers, so it covers just the modes numbered from BlendMultiply
  // to BlendValue.
  for (uint8_t mode = BlendMultiply; mode <= BlendValue; ++mode) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The destination alpha is 100 and the source is opaque, so a mode that copied or composited
    // alpha would be noticed.
    ZcRgba32Pixel p = Rgba(200, 100, 50, 100);
    p.BlendWithMode(Rgba(10, 250, 128), mode, 1.0f, 0, 0);
    EXPECT_EQ(p.alpha, 100);
  }
}

TEST(BlendModeTest, NothingChangesWithoutEffect) {
  const ZcRgba32Pixel src = Rgba(10, 250, 128);
  // Same colour as the source, so alpha 0 is the one thing that can stop the blend.
  ZcRgba32Pixel clear = src;
  clear.alpha = 0;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int mode = 0; mode <= 255; ++mode) {
    SCOPED_TRACE(mode);
    // An opacity as small as 0.00001 counts as none, just like zero and a negative value.
    for (float opacity : {0.00001f, 0.0f, -0.00001f}) {
      ZcRgba32Pixel p = kDestination;
      p.BlendWithMode(src, static_cast<uint8_t>(mode), opacity, 3, 4);
      EXPECT_EQ(Text(p), Text(kDestination)) << "opacity " << opacity;
    }
    ZcRgba32Pixel p = kDestination;
    p.BlendWithMode(clear, static_cast<uint8_t>(mode), 1.0f, 3, 4);
    EXPECT_EQ(Text(p), Text(kDestination)) << "transparent source";
    // The pixel can be used again here, since the check above has just shown it unchanged.
    if (mode > BlendValue) {
      p.BlendWithMode(src, static_cast<uint8_t>(mode), 1.0f, 3, 4);
      EXPECT_EQ(Text(p), Text(kDestination)) << "unknown mode";
    }
  }
}

TEST(BlendModeTest, DissolveScattersByPositionAndOpacityOnly) {
  const ZcRgba32Pixel src = Rgba(1, 2, 3);
  ZcRgba32Pixel halfSrc = src;
  halfSrc.alpha = 128;
  int32_t chosen = 0;
  int32_t total = 0;
  // The range crosses zero, so the pattern is also checked at negative coordinates.
  for (int32_t y = -40; y < 40; ++y) {
    for (int32_t x = -40; x < 40; ++x) {
      ZcRgba32Pixel full = kDestination;
      full.BlendWithMode(src, BlendDissolve, 1.0f, x, y);
      ASSERT_EQ(Text(full), Text(src)) << x << "," << y;

      ZcRgba32Pixel first = kDestination;
      first.BlendWithMode(src, BlendDissolve, 0.5f, x, y);
      ZcRgba32Pixel again = kDestination;
      again.BlendWithMode(src, BlendDissolve, 0.5f, x, y);
      EXPECT_EQ(Text(first), Text(again));
      // The source alpha does not take part in the decision.
      ZcRgba32Pixel translucent = kDestination;
      translucent.BlendWithMode(halfSrc, BlendDissolve, 0.5f, x, y);
      const bool took = first.Equals(src);
      // A chosen opaque source replaces the pixel outright, but a translucent one is mixed with it
      // and does not end up equal to the source. So the second pixel is tested for having changed
      // at all, and both must make the same choice.
      EXPECT_EQ(took, !translucent.Equals(kDestination)) << x << "," << y;
      chosen += took ? 1 : 0;
      ++total;
    }
  }
  // A fixed pattern: about half of the positions at opacity 0.5.
  EXPECT_GT(chosen, total * 4 / 10);
  // The grid has 80 * 80 = 6400 positions, so the number chosen must lie between 2560 and 3840.
  EXPECT_LT(chosen, total * 6 / 10);
}

}  // namespace
