// The operations written once in ZcImage over the pixel interface: channel
// planes, blend-mode drawing, the alpha edits, borders, tint and colour
// fills, run on typed images and on a stand-in with wider channels.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// An image with 16- or 32-bit channels until the wide types exist: its
// float pixels and channel values live beside the 8-bit storage it
// inherits, and its 16-bit alpha reads answer one fixed value.
class WideStandIn : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  // The float pixels start as red 0.25, green 0.5, blue 0.75 and alpha 1, four distinct values, so
  // a swapped or altered channel shows up in a test. The channel values start at zero.
  WideStandIn(int32_t width, int32_t height, int32_t bits)
      : ZcTypedImage<ZcRgba32Pixel>(width, height),
        floats(static_cast<size_t>(width) * height, ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f)),
        values(static_cast<size_t>(width) * height, 0),
        m_Bits(bits) {}

  // The reported depth steers the shared operations to the float and 16-bit accessors below; the
  // inherited storage is still 8-bit.
  int32_t GetBitsPerChannel() const override { return m_Bits; }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override { return floats[Index(x, y)]; }
  void PutPixelRgbaFloats(const ZcRgbaFloats& value, int32_t x, int32_t y) override { floats[Index(x, y)] = value; }
  uint16_t GetPixelAlpha16(int32_t, int32_t) override { return alpha16; }
  uint16_t SampleAlpha16(float, float) override { return alpha16; }
  // Copies the value's leading bytes in memory, rounding the depth up to whole bytes: 2 for 16
  // bits, 4 for 32. The caller's buffer must hold that many. The channel number is ignored, so
  // each channel reads the same value.
  void GetChannelValue(void* value, int32_t x, int32_t y, int16_t) override {
    std::memcpy(value, &values[Index(x, y)], static_cast<size_t>((m_Bits + 7) / 8));
  }

  std::vector<ZcRgbaFloats> floats;
  std::vector<uint32_t> values;
  uint16_t alpha16 = 65535;

 private:
  // Rows follow each other without padding, matching how both vectors are sized. The cast comes
  // before the multiplication so that the product is formed in size_t. The position must lie
  // inside the image.
  size_t Index(int32_t x, int32_t y) const {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(width, height);
    return static_cast<size_t>(y) * width + x;
  }
  int32_t m_Bits;
};

// The arguments run blue, green, red, alpha, despite the name, so Rgba(0, 0, 255, 255) is opaque
// red. Values outside 0 to 255 wrap in the casts.
ZcRgba32Pixel Rgba(int b, int g, int r, int a) {
  ZcRgba32Pixel p;
  p.blue = static_cast<uint8_t>(b);
  p.green = static_cast<uint8_t>(g);
  p.red = static_cast<uint8_t>(r);
  p.alpha = static_cast<uint8_t>(a);
  return p;
}

// Returns the channels as integers in the argument order of Rgba, so one comparison covers the
// whole pixel and a failure prints numbers.
std::vector<int> Bgra(const ZcRgba32Pixel& p) { return {p.blue, p.green, p.red, p.alpha}; }

void FillAll(ZcTypedImage<ZcRgba32Pixel>& image, const ZcRgba32Pixel& p) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.Store(x, y, p);
  }
}

// Sets the whole buffer at once, which works because this pixel type is a single alpha byte.
void FillAlphaPlane(ZcTypedImage<ZcAlpha8Pixel>& image, uint8_t alpha) {
  std::memset(image.pixels, alpha, static_cast<size_t>(image.bufferSize));
}

TEST(ChannelPlanes, RowsWithGapsAtTheChannelsWidth) {
  ZcTypedImage<ZcRgb24Pixel> rgb(3, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      ZcRgb24Pixel p;
      p.red = static_cast<uint8_t>(10 * y + x + 1);
      // Blue holds 99 so that exporting the wrong channel would be seen at once; channel 0 has to
      // deliver the reds.
      p.blue = 99;
      rgb.Store(x, y, p);
    }
  }
  // Each row is three values followed by a gap of one, given by the last argument. The gap bytes
  // and the byte past the end must keep their 0xEE.
  const std::vector<uint8_t> expected = {1, 2, 3, 0xEE, 11, 12, 13, 0xEE, 0xEE};
  std::vector<uint8_t> plane(9, 0xEE);
  rgb.ExportChannelPlane(plane.data(), 0, 1);
  EXPECT_EQ(plane, expected);
  // The first export filled the buffer, so it is reset; otherwise a second export that wrote
  // nothing would still pass.
  std::fill(plane.begin(), plane.end(), 0xEE);
  rgb.ExportChannelPlane8(plane.data(), 0, 1);
  EXPECT_EQ(plane, expected);

  ZcTypedImage<ZcGray16Pixel> gray(2, 1);
  gray.Store(0, 0, ZcGray16Pixel{0x1234});
  gray.Store(1, 0, ZcGray16Pixel{0xABCD});
  // At 16 bits both exporters write full two-byte values, low byte first: 0x1234 becomes 34 12.
  // The fifth byte guards the end of the row.
  for (auto exporter : {&ZcImage::ExportChannelPlane, &ZcImage::ExportChannelPlane8}) {
    std::vector<uint8_t> wide(5, 0xEE);
    (gray.*exporter)(wide.data(), 0, 0);
    EXPECT_EQ(wide, std::vector<uint8_t>({0x34, 0x12, 0xCD, 0xAB, 0xEE}));
  }

  // 32-bit channels: the whole value, or its low two bytes and nothing past
  // the row.
  WideStandIn deep(2, 1, 32);
  deep.values = {0x11223344u, 0x55667788u};
  std::vector<uint8_t> whole(10, 0xEE);
  // Here the two exporters differ: this one writes all four bytes per value, so two pixels take 8
  // of the 10 bytes, while the other writes two per value and takes 4 of 6.
  deep.ExportChannelPlane8(whole.data(), 0, 1);
  EXPECT_EQ(whole, std::vector<uint8_t>({0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xEE, 0xEE}));
  std::vector<uint8_t> low(6, 0xEE);
  deep.ExportChannelPlane(low.data(), 0, 1);
  EXPECT_EQ(low, std::vector<uint8_t>({0x44, 0x33, 0x88, 0x77, 0xEE, 0xEE}));
}

TEST(ChannelPlanes, ScaledToHalfTheSixteenBitRange) {
  ZcTypedImage<ZcGray16Pixel> gray(3, 2);
  const uint16_t values[] = {0, 1, 2, 32768, 65534, 65535};
  for (int32_t i = 0; i < 6; ++i) gray.Store(i % 3, i / 3, ZcGray16Pixel{values[i]});
  std::vector<uint16_t> plane(9, 0xEEEE);
  gray.ExportChannelPlaneScaled(plane.data(), 0, 1);
  // The full range maps onto 0 to 32768 inclusive, rounding down: 1 gives 0, 2 gives 1 and 65535
  // gives 32768, where plain halving would give 32767. The gap is counted in 16-bit elements, so
  // indexes 3 and 7 stay untouched.
  EXPECT_EQ(plane, std::vector<uint16_t>({0, 0, 1, 0xEEEE, 16384, 32767, 32768, 0xEEEE, 0xEEEE}));

  // 8-bit values are widened first.
  ZcTypedImage<ZcGray8Pixel> bytes(2, 1);
  bytes.Store(0, 0, ZcGray8Pixel{255});
  bytes.Store(1, 0, ZcGray8Pixel{128});
  std::vector<uint16_t> scaled(2, 0xEEEE);
  bytes.ExportChannelPlaneScaled(scaled.data(), 0, 0);
  // Widening multiplies by 257, so 255 becomes 65535 and then 32768, and 128 becomes 32896 and
  // then 16448.
  EXPECT_EQ(scaled, std::vector<uint16_t>({32768, 16448}));
}

// A 30 x 40 source whose pixel (x, y) holds blue x and green y.
ZcTypedImage<ZcRgba32Pixel>* PositionSource(int32_t width, int32_t height) {
  // The caller takes over the new image through Adopt. Positions are stored in bytes, so width and
  // height must not exceed 256 for a pixel to identify its own place.
  auto* source = new ZcTypedImage<ZcRgba32Pixel>(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) source->Store(x, y, Rgba(x, y, 7, 255));
  }
  return source;
}

TEST(BlendModeDrawing, MapsTheSourceRectangleOntoTheDestination) {
  auto source = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(PositionSource(30, 40));
  ZcTypedImage<ZcRgba32Pixel> target(10, 10);
  // Rectangles include their last row and column, so 10 to 19 and 0 to 9 both span ten pixels and
  // the mapping is one to one. Target (4, 7) therefore takes source (10 + 4, 20 + 7), which is
  // (14, 27).
  target.DrawImageBlendMode(source.Get(), nullptr, ZcRect(10, 20, 19, 29), ZcRect(0, 0, 9, 9), BlendNormal, 1.0f, 0,
                            nullptr, false);
  EXPECT_EQ(Bgra(target.Load(0, 0)), std::vector<int>({10, 20, 7, 255}));
  EXPECT_EQ(Bgra(target.Load(9, 9)), std::vector<int>({19, 29, 7, 255}));
  EXPECT_EQ(Bgra(target.Load(4, 7)), std::vector<int>({14, 27, 7, 255}));

  // Clipped, the rest of the picture stays where it was mapped.
  ZcTypedImage<ZcRgba32Pixel> clipped(10, 10);
  // The clip overhangs the 10 x 10 target and is cut to it. It only limits which pixels are
  // written: (5, 5) shows source (15, 25), not the source rectangle's first pixel.
  const ZcRect clip(5, 5, 20, 20);
  clipped.DrawImageBlendMode(source.Get(), nullptr, ZcRect(10, 20, 19, 29), ZcRect(0, 0, 9, 9), BlendNormal, 1.0f,
                             1, &clip, false);
  EXPECT_EQ(Bgra(clipped.Load(4, 4)), std::vector<int>({0, 0, 0, 0}));
  EXPECT_EQ(Bgra(clipped.Load(5, 5)), std::vector<int>({15, 25, 7, 255}));
}

TEST(BlendModeDrawing, DrawsNothingWhereThereIsNothingToDraw) {
  auto source = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(PositionSource(4, 4));
  ZcTypedImage<ZcRgba32Pixel> target(4, 4);
  // Sampling 2, and a transparent source.
  target.DrawImageBlendMode(source.Get(), nullptr, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 3, 3), BlendNormal, 1.0f, 2,
                            nullptr, false);
  ZcTypedImage<ZcRgba32Pixel> clear(4, 4);
  target.DrawImageBlendMode(&clear, nullptr, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 3, 3), BlendNormal, 1.0f, 0, nullptr,
                            false);
  // Both draws went to the same target. The first source is opaque, so alpha still at zero
  // everywhere shows that sampling 2 wrote nothing.
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(target.Load(i % 4, i / 4).alpha, 0) << i;

  // A source rectangle reaching past the source, and a smaller mask: only
  // positions inside both draw.
  ZcTypedImage<ZcAlpha8Pixel> mask(3, 4);
  FillAlphaPlane(mask, 255);
  for (uint8_t sampling : {0, 1}) {
    ZcTypedImage<ZcRgba32Pixel> partial(4, 4);
    // The mask is looked up at the source position, not the target's. Target column 1 reads column
    // 2, inside both; column 2 reads column 3, past the three-column mask; column 3 reads column
    // 4, past the four-column source.
    partial.DrawImageBlendMode(source.Get(), &mask, ZcRect(1, 0, 4, 3), ZcRect(0, 0, 3, 3), BlendNormal, 1.0f,
                               sampling, nullptr, false);
    EXPECT_EQ(Bgra(partial.Load(0, 1)), std::vector<int>({1, 1, 7, 255}));
    EXPECT_EQ(Bgra(partial.Load(1, 2)), std::vector<int>({2, 2, 7, 255}));
    EXPECT_EQ(partial.Load(2, 1).alpha, 0) << "outside the mask";
    EXPECT_EQ(partial.Load(3, 1).alpha, 0) << "outside the source";
  }
}

TEST(BlendModeDrawing, MaskScalesTheOpacity) {
  auto source = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(1, 1));
  source->Store(0, 0, Rgba(0, 0, 255, 255));
  ZcTypedImage<ZcAlpha8Pixel> mask(1, 1);
  FillAlphaPlane(mask, 128);
  for (bool invert : {false, true}) {
    ZcTypedImage<ZcRgba32Pixel> target(1, 1);
    target.Store(0, 0, Rgba(0, 0, 0, 255));
    // Two modes are drawn in turn onto the same pixel, so the second blends over the result of the
    // first. The expected pixel below has to repeat that order.
    target.DrawImageBlendMode(source.Get(), &mask, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 0, 0), BlendMultiply, 1.0f, 0,
                              nullptr, invert);
    target.DrawImageBlendMode(source.Get(), &mask, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 0, 0), BlendNormal, 1.0f, 0,
                              nullptr, invert);
    ZcRgba32Pixel expected = Rgba(0, 0, 0, 255);
    // A mask byte becomes an opacity of byte / 255, and inverting uses 255 - byte, so 128 turns
    // into 127.
    const float opacity = static_cast<float>(invert ? 127 : 128) * kInv255;
    expected.BlendWithMode(source->Load(0, 0), BlendMultiply, opacity, 0, 0);
    expected.BlendWithMode(source->Load(0, 0), BlendNormal, opacity, 0, 0);
    EXPECT_EQ(Bgra(target.Load(0, 0)), Bgra(expected)) << invert;
  }
  ZcTypedImage<ZcRgba32Pixel> half(1, 1);
  half.Store(0, 0, Rgba(0, 0, 0, 255));
  half.DrawImageBlendMode(source.Get(), &mask, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 0, 0), BlendNormal, 1.0f, 0,
                          nullptr, false);
  // The loop above compares against the same blend routine, so this check pins a plain number: red
  // 255 at opacity 128 / 255 over black gives 128.
  EXPECT_EQ(Bgra(half.Load(0, 0)), std::vector<int>({0, 0, 128, 255}));
}

TEST(AlphaEdits, MultiplyAndIntersectKeepTheColour) {
  // Multiplying gives here * there / 255 rounded down: 100 * 150 / 255 is 58.8 and becomes 58.
  // Intersecting keeps the smaller of the two alphas.
  const struct {
    int here;
    int there;
    int multiplied;
    int intersected;
  } cases[] = {{128, 128, 64, 128}, {128, 255, 128, 128}, {100, 150, 58, 100}, {150, 100, 58, 100}, {77, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.here);
    // The other image is one column wide and the edited ones are two, so column 1 has no
    // counterpart. Multiplying leaves such pixels alone, while intersecting treats the missing
    // alpha as 0.
    ZcTypedImage<ZcAlpha8Pixel> other(1, 2);
    FillAlphaPlane(other, static_cast<uint8_t>(c.there));
    ZcTypedImage<ZcRgba32Pixel> multiplied(2, 2);
    FillAll(multiplied, Rgba(10, 20, 30, c.here));
    multiplied.MultiplyAlpha(other, nullptr);
    EXPECT_EQ(Bgra(multiplied.Load(0, 1)), std::vector<int>({10, 20, 30, c.multiplied}));
    EXPECT_EQ(Bgra(multiplied.Load(1, 1)), std::vector<int>({10, 20, 30, c.here})) << "beyond the other image";
    ZcTypedImage<ZcRgba32Pixel> intersected(2, 2);
    FillAll(intersected, Rgba(10, 20, 30, c.here));
    intersected.IntersectAlpha(other, nullptr);
    EXPECT_EQ(Bgra(intersected.Load(0, 1)), std::vector<int>({10, 20, 30, c.intersected}));
    EXPECT_EQ(Bgra(intersected.Load(1, 1)), std::vector<int>({10, 20, 30, 0})) << "beyond the other image";
    // An alpha-only image multiplies its own values.
    ZcTypedImage<ZcAlpha8Pixel> alpha(1, 1);
    FillAlphaPlane(alpha, static_cast<uint8_t>(c.here));
    alpha.MultiplyAlpha(other, nullptr);
    EXPECT_EQ(alpha.Load(0, 0).alpha, c.multiplied);
  }
  // Images without alpha keep their pixels; the clip limits the work.
  ZcTypedImage<ZcAlpha8Pixel> none(4, 4);
  ZcTypedImage<ZcRgb24Pixel> rgb(2, 2);
  rgb.Store(1, 1, ZcRgb24Pixel{1, 2, 3});
  rgb.IntersectAlpha(none, nullptr);
  EXPECT_EQ(rgb.Load(1, 1).red, 3);
  ZcTypedImage<ZcRgba32Pixel> clipped(2, 1);
  FillAll(clipped, Rgba(1, 1, 1, 200));
  // The clip reaches past the image on three sides and is cut to it, leaving column 1 as the only
  // one changed.
  const ZcRect clip(1, -9, 9, 9);
  clipped.IntersectAlpha(none, &clip);
  EXPECT_EQ(clipped.Load(0, 0).alpha, 200);
  EXPECT_EQ(clipped.Load(1, 0).alpha, 0);
}

TEST(AlphaEdits, MaskAtAnOffset) {
  ZcTypedImage<ZcAlpha8Pixel> mask(20, 2);
  FillAlphaPlane(mask, 255);
  ZcTypedImage<ZcRgba32Pixel> image(20, 2);
  FillAll(image, Rgba(5, 6, 7, 200));
  image.ApplyAlphaMaskAt(mask, ZcDPoint2d(0, 0), nullptr);
  EXPECT_EQ(Bgra(image.Load(19, 1)), std::vector<int>({5, 6, 7, 200}));
  // The mask now starts at column 10, and pixels it does not cover lose their alpha. Column 10
  // reads mask column 0, which is 255, and keeps its 200. The earlier call at offset zero had
  // changed nothing, so the image is still in its starting state.
  image.ApplyAlphaMaskAt(mask, ZcDPoint2d(10, 0), nullptr);
  EXPECT_EQ(Bgra(image.Load(9, 1)), std::vector<int>({5, 6, 7, 0}));
  EXPECT_EQ(Bgra(image.Load(10, 1)), std::vector<int>({5, 6, 7, 200}));

  // An alpha-only image scales its values.
  FillAlphaPlane(mask, 128);
  ZcTypedImage<ZcAlpha8Pixel> alpha(2, 2);
  FillAlphaPlane(alpha, 255);
  alpha.ApplyAlphaMaskAt(mask, ZcDPoint2d(0, 0), nullptr);
  EXPECT_EQ(alpha.Load(1, 1).alpha, 128);

  // An 8-bit alpha mask at a whole-pixel offset goes straight to the rows;
  // the result is that of the same mask values read through another class.
  ZcTypedImage<ZcAlpha8Pixel> bytes(4, 3);
  ZcTypedImage<ZcGrayA16Pixel> greys(4, 3);
  ZcTypedImage<ZcRgba32Pixel> direct(7, 5);
  ZcTypedImage<ZcRgba32Pixel> general(7, 5);
  for (int32_t i = 0; i < 12; ++i) {
    // The multiplier spreads the values over the byte range, wrapping past 255: i = 7 gives 262,
    // stored as 6. Entry 5 is set to 255 to include a mask value that leaves alpha unchanged; at
    // the offset used below it covers image pixel (3, 0), inside the clip.
    const uint8_t value = static_cast<uint8_t>(i == 5 ? 255 : i * 37 + 3);
    bytes.Store(i % 4, i / 4, ZcAlpha8Pixel{value});
    // The grey of 9 is a decoy: the general route must read the alpha, or the two results would
    // differ.
    greys.Store(i % 4, i / 4, ZcGrayA16Pixel{9, value});
  }
  for (int32_t i = 0; i < 35; ++i) {
    // Colours and alpha vary per pixel and stay within a byte: at i = 34 red is 102 and alpha is
    // 153.
    direct.Store(i % 7, i / 7, Rgba(i, 2 * i, 3 * i, 255 - 3 * i));
    general.Store(i % 7, i / 7, Rgba(i, 2 * i, 3 * i, 255 - 3 * i));
  }
  const ZcRect clip(1, 0, 6, 3);
  // Offset (2, -1) puts mask pixel (mx, my) on image pixel (mx + 2, my - 1). Mask row 0 falls
  // above the image, rows 1 and 2 cover image rows 0 and 1 in columns 2 to 5, and the rest of the
  // clip lies outside the mask and loses its alpha.
  direct.ApplyAlphaMaskAt(bytes, ZcDPoint2d(2, -1), &clip);
  general.ApplyAlphaMaskAt(greys, ZcDPoint2d(2, -1), &clip);
  for (int32_t i = 0; i < 35; ++i) EXPECT_EQ(Bgra(direct.Load(i % 7, i / 7)), Bgra(general.Load(i % 7, i / 7))) << i;
  EXPECT_EQ(direct.Load(0, 0).alpha, 255) << "outside the clip";
  EXPECT_EQ(direct.Load(1, 0).alpha, 0) << "outside the mask";

  // Deeper channels: a 16-bit mask value of 32768 halves the float alpha.
  WideStandIn deep(2, 1, 16);
  WideStandIn half(2, 1, 16);
  half.alpha16 = 32768;
  deep.ApplyAlphaMaskAt(half, ZcDPoint2d(0, 0), nullptr);
  // 32768 / 65535 is slightly more than a half, hence the tolerance. Red must be exactly as it
  // started, since only alpha is scaled.
  EXPECT_NEAR(deep.floats[1].alpha, 0.5f, 1e-4f);
  EXPECT_EQ(deep.floats[1].red, 0.25f);
}

TEST(AlphaEdits, ClearAlphaKeepsColours) {
  ZcTypedImage<ZcRgba32Pixel> colour(3, 2);
  FillAll(colour, Rgba(1, 2, 3, 4));
  colour.ClearAlpha();
  EXPECT_EQ(Bgra(colour.Load(2, 1)), std::vector<int>({1, 2, 3, 0}));
  ZcTypedImage<ZcGrayA16Pixel> grey(3, 2);
  // A partly or fully opaque pixel is needed here, because new images already start with alpha 0.
  grey.Store(1, 1, ZcGrayA16Pixel{90, 255});
  grey.ClearAlpha();
  EXPECT_EQ(grey.Load(1, 1).grey, 90);
  EXPECT_EQ(grey.Load(1, 1).alpha, 0);
}

TEST(Border, RingsAlongTheEdge) {
  // In a 5 x 5 image one ring leaves a 3 x 3 inside, so 25 - 9 = 16 pixels are painted; two rings
  // leave only the centre, so 24. Zero and negative thicknesses paint nothing, and an oversized
  // one stops once all 25 are covered.
  const struct {
    int32_t thickness;
    int painted;
  } cases[] = {{2, 24}, {1, 16}, {0, 0}, {-3, 0}, {100, 25}};
  for (const auto& c : cases) {
    ZcTypedImage<ZcGray8Pixel> image(5, 5);
    image.DrawBorder(ZcRgbaFloats(1, 1, 1, 1), c.thickness);
    int painted = 0;
    // The comparison yields 0 or 1, so the sum counts the painted pixels.
    for (int32_t i = 0; i < 25; ++i) painted += image.Load(i % 5, i / 5).grey == 255;
    EXPECT_EQ(painted, c.painted) << c.thickness;
    if (c.thickness == 2) {
      EXPECT_EQ(image.Load(2, 2).grey, 0);
    }
  }
}

TEST(Tint, MovesTheAverageColourTowardTheTarget) {
  const ZcRgbaFloats red(1, 0, 0, 1);
  // With the flag set, the grey average moves fully onto the target, giving pure red. Without it,
  // the target is first shifted to the measured brightness: red averages 255 / 3 = 85, the image
  // 128, so 43 is added to each channel and red is capped at 255.
  const struct {
    bool brightness;
    std::vector<int> expected;
  } cases[] = {{true, {0, 0, 255, 255}}, {false, {43, 43, 255, 255}}};
  for (const auto& c : cases) {
    ZcTypedImage<ZcRgba32Pixel> image(3, 2);
    FillAll(image, Rgba(128, 128, 128, 255));
    image.TintWithColor(red, c.brightness, 1.0, nullptr, false, nullptr);
    EXPECT_EQ(Bgra(image.Load(2, 1)), c.expected) << c.brightness;
  }
  // The mask scales the move per pixel.
  ZcTypedImage<ZcRgba32Pixel> masked(2, 1);
  FillAll(masked, Rgba(128, 128, 128, 255));
  ZcTypedImage<ZcAlpha8Pixel> mask(2, 1);
  // Only the first mask pixel is set. The second keeps the initial zero, which cancels the move
  // for that pixel.
  mask.Store(0, 0, ZcAlpha8Pixel{255});
  masked.TintWithColor(red, true, 1.0, &mask, false, nullptr);
  EXPECT_EQ(Bgra(masked.Load(0, 0)), std::vector<int>({0, 0, 255, 255}));
  EXPECT_EQ(Bgra(masked.Load(1, 0)), std::vector<int>({128, 128, 128, 255}));
  // Only the measure rectangle is measured, but every pixel moves.
  for (bool measured : {false, true}) {
    ZcTypedImage<ZcRgba32Pixel> image(2, 1);
    image.Store(0, 0, Rgba(128, 128, 128, 255));
    image.Store(1, 0, Rgba(0, 0, 0, 255));
    const ZcRect first(0, 0, 0, 0);
    image.TintWithColor(red, true, 1.0, nullptr, false, measured ? &first : nullptr);
    // Each pixel is shifted by target minus average. Measuring both gives an average red of 64 and
    // a shift of 191; measuring only the first gives 128 and 127. The black second pixel shows the
    // shift directly.
    EXPECT_EQ(image.Load(1, 0).red, measured ? 127 : 191);
  }
  // Only extremes: nothing is measured, so every pixel moves by amount x target.
  ZcTypedImage<ZcRgba32Pixel> extremes(2, 1);
  extremes.Store(0, 0, Rgba(0, 0, 0, 255));
  extremes.Store(1, 0, Rgba(250, 250, 250, 255));
  // The fifth argument leaves out near-black and near-white pixels when measuring, which here
  // excludes both. At amount 0.5 the shift is 0.3, 0.2 and 0.1 for blue, green and red: 76.5, 51
  // and 25.5, rounded to 77, 51 and 26. The bright pixel is capped at 255.
  extremes.TintWithColor(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 1), true, 0.5, nullptr, true, nullptr);
  EXPECT_EQ(Bgra(extremes.Load(0, 0)), std::vector<int>({77, 51, 26, 255}));
  EXPECT_EQ(Bgra(extremes.Load(1, 0)), std::vector<int>({255, 255, 255, 255}));
}

TEST(SetColorKeepAlpha, ColourChangesAlphaStays) {
  ZcTypedImage<ZcRgba32Pixel> image(2, 1);
  image.Store(1, 0, Rgba(9, 9, 9, 128));
  image.SetColorKeepAlpha(ZcRgbaFloats(0.5f, 0.25f, 1.0f, 0.0f));
  // Bytes are cut, not rounded: 0.5 * 255 is 127.5 and becomes 127, and 0.25 gives 63. The alpha
  // of 0 in the given colour is ignored.
  EXPECT_EQ(Bgra(image.Load(1, 0)), std::vector<int>({255, 63, 127, 128}));
  WideStandIn deep(1, 1, 16);
  deep.floats[0].alpha = 0.3f;
  deep.SetColorKeepAlpha(ZcRgbaFloats(0.1f, 0.2f, 0.3f, 1.0f));
  // With deep channels the floats are stored directly, so green matches exactly with no loss
  // through bytes, and the alpha set beforehand survives.
  EXPECT_EQ(deep.floats[0].green, 0.2f);
  EXPECT_EQ(deep.floats[0].alpha, 0.3f);
}

}  // namespace
