// FillPolygonAATyped of the typed images: the shared polygon drawing
// (ZcTypedPolygonFill.h) over the one pixel block.

#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedPolygonFill.h"

// Defines the antialiased polygon entry point of the typed images and instantiates it for each
// pixel type listed below. The member does no drawing itself: it wraps the image in a block
// accessor and hands all its arguments to the shared template, which picks the blend or set rule
// and the colour conversion from P at compile time. The body is visible only in this source file,
// so a pixel type without an instantiation here has no definition to link against.
template <typename P>
void ZcTypedImage<P>::FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                                         bool xorMode, bool continueLine, bool clampToImage, bool closed,
                                         int16_t dashLength, float softness, ZcImage* mask, const ZcRect* clip) {
  // The shared function returns without drawing or calling Changed() when count is 0, points is
  // null or the image has no pixels. Otherwise it converts the colour to P once, draws, and calls
  // Changed() last, after the final pixel is written.
  zc_polyfill::FillPolygon(zc_typed::BlockAccess<P>(this), count, points, colour, fill, xorMode, continueLine,
                           clampToImage, closed, dashLength, softness, mask, clip);
}

// An explicit instantiation of the whole class covers only members whose definitions are visible
// there, so this member needs its own line for each type. The parameter list must match the
// definition exactly.
template void ZcTypedImage<ZcRgba32Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcRgb24Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
// Uses SettingRule, which has no Blend function: kBlends is false and pixels are stored whole.
template void ZcTypedImage<ZcGray8Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcGray16Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcGrayA16Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                               bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                               const ZcRect*);
// The shared code also creates an image of this pixel type for its counts, whatever P is being
// drawn.
template void ZcTypedImage<ZcAlpha8Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
// Eight pixels share a byte, so a store must keep its neighbours: x = 10 changes only mask 0x20 of
// byte 1. The colour test is strict, so (0.5, 0.5, 0.5), sum 1.5, gives a clear bit.
template void ZcTypedImage<ZcGray1Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcRgba64Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
// Float colours truncate here but round in the 64-bit type: 0.5 becomes 32767 here and 32768
// there.
template void ZcTypedImage<ZcRgb48Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcRgbaFloats>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcGray32Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcGrayA64Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                               bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                               const ZcRect*);
template void ZcTypedImage<ZcGrayA32Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                               bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                               const ZcRect*);
template void ZcTypedImage<ZcCmyk32Pixel>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                              bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                              const ZcRect*);
template void ZcTypedImage<ZcCmykaBytes>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                             bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                             const ZcRect*);
template void ZcTypedImage<ZcCmyk64>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool,
                                                         bool, bool, bool, bool, int16_t, float, ZcImage*,
                                                         const ZcRect*);
// The vector comes from the colour's red (x) and blue (y); green and alpha are ignored.
template void ZcTypedImage<ZcXyFixed>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool, bool, bool,
                                                     bool, bool, int16_t, float, ZcImage*, const ZcRect*);
// Here y comes from green, not blue. Exclusive-or subtracts, so drawing twice does not restore the
// pixel: (5, 3) with (2, 1) gives (3, 2), then (1, 1).
template void ZcTypedImage<ZcXyFloats>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool, bool, bool,
                                                     bool, bool, int16_t, float, ZcImage*, const ZcRect*);
// Blending ignores the opacity and keeps the smaller depth: 0.4 under a colour of 0.6 stays 0.4. A
// plain Set overwrites even a nearer depth. Exclusive-or divides, 0.5 by 0.25 giving 2, and a
// colour depth of 0 changes nothing.
template void ZcTypedImage<ZcDepthFloat>::FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool, bool, bool,
                                                     bool, bool, int16_t, float, ZcImage*, const ZcRect*);
