// The vector and depth typed images and the depth map: type answers, the
// exchange reads and writes of each type, Clear, Invert, MatteRect, the
// native sampler, channel values, blocks, validity, clones and duplicates,
// stream records (written here and committed), and the pixel types' display
// names.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Floats;
using typed_image_test::ReadObjectFile;
using typed_image_test::RecordRoundTrip;
using typed_image_test::Rgba64;
using typed_image_test::Words;

using XyFixedImage = ZcTypedImage<ZcXyFixed>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;

// Arguments run whole x, fraction x, whole y, fraction y. Each is cast to a signed byte, so keep
// them within -128..127 or the stored value will differ from the one written in the test.
ZcXyFixed Fixed(int xi, int xf, int yi, int yf) {
  return ZcXyFixed(static_cast<int8_t>(xi), static_cast<int8_t>(xf), static_cast<int8_t>(yi), static_cast<int8_t>(yf));
}

// The signed bytes widen to int, so expected lists give a byte of 254 as -2, and a failure prints
// numbers rather than characters. The RGBA and RGB helpers below widen colour channels instead,
// where the same byte shows as 254.
std::vector<int> Bytes(const ZcXyFixed& p) { return {p.xi, p.xf, p.yi, p.yf}; }
std::vector<int> Rgba(const ZcRgba32Pixel& p) { return {p.red, p.green, p.blue, p.alpha}; }
std::vector<int> Rgb(const ZcRgb24Pixel& p) { return {p.red, p.green, p.blue}; }

// Reads with the typed GetPixel and not an exchange form, so a failed comparison points at what
// was stored, not at a conversion on the way out.
std::vector<int> FixedAt(const XyFixedImage& image, int32_t x, int32_t y) {
  ZcXyFixed p;
  image.GetPixel(p, x, y);
  return Bytes(p);
}
std::vector<float> XyAt(const XyFloatsImage& image, int32_t x, int32_t y) {
  ZcXyFloats p;
  image.GetPixel(p, x, y);
  return {p.x, p.y};
}
float DepthAt(const DepthImage& image, int32_t x, int32_t y) {
  ZcDepthFloat p;
  image.GetPixel(p, x, y);
  return p.depth;
}
// Copies the representation so that floats can be compared bit for bit. Plain == calls -0.0 equal
// to 0.0 and a NaN unequal to itself, so it could neither see a lost sign nor confirm a kept NaN.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// ---------------------------------------------------------------------------
// Type answers

TEST(XyDepthImageTest, TypeAnswers) {
  XyFixedImage fixed(3, 2);
  XyFloatsImage floats(3, 2);
  DepthImage depth(3, 2);
  ZcDepthMap map(3, 2);
  // For XYfi, 16 bits a channel times 4 channels does not give the 32 bits of the pixel: each
  // channel is stored in one byte but exchanged as a 16-bit value, as ChannelValues shows. Row
  // bytes are width times pixel size with no padding: 3 * 4 = 12 and 3 * 8 = 24.
  const struct {
    ZcImage* image;
    int32_t bits, bytes, bitsPerChannel, channels;
    uint32_t code;
    const char* model;
    const char* typeName;
    int32_t rowBytes;
  } cases[] = {
      {&fixed, 32, 4, 16, 4, ZcFourCC("XYfi"), "XYfi", "ZcImageXyFixed", 12},
      {&floats, 64, 8, 32, 2, ZcFourCC("XYfl"), "XYfl", "ZcImageXyFloats", 24},
      {&depth, 32, 4, 32, 1, ZcFourCC("DepF"), "DepF", "ZcImageDepthFloat", 12},
      {&map, 32, 4, 32, 1, ZcFourCC("DepF"), "DepF", "ZcDepthMap", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(c.image->GetBitsPerPixel(), c.bits);
    EXPECT_EQ(c.image->GetBytesPerPixel(), c.bytes);
    EXPECT_EQ(c.image->GetBitsPerChannel(), c.bitsPerChannel);
    EXPECT_EQ(c.image->GetChannelCount(), c.channels);
    EXPECT_EQ(c.image->GetPixelType(), c.code);
    EXPECT_EQ(c.image->GetPixelFamily(), c.code);
    EXPECT_EQ(c.image->GetColorModelName().Std(), c.model);
    EXPECT_FALSE(c.image->HasAlphaChannel());
    EXPECT_EQ(c.image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(c.image->GetClassName().Std(), c.typeName);
    EXPECT_EQ(c.image->GetRowBytes(), c.rowBytes);
    // One block, the whole image, whatever was in the list or asked for.
    std::vector<ZcPixelBlock> blocks(3);
    c.image->GetPixelBlocks(blocks, ZcRect(1, 1, 1, 1));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].pixels, c.image->GetPixelBase());
    // Rectangle edges are inclusive, so a 3 by 2 image spans 0..2 and 0..1.
    EXPECT_EQ(ZcRect(blocks[0].left, blocks[0].top, blocks[0].right, blocks[0].bottom), ZcRect(0, 0, 2, 1));
    EXPECT_EQ(c.image->GetRowPointer(0), c.image->GetPixelBase());
    EXPECT_EQ(static_cast<uint8_t*>(c.image->GetRowPointer(1)),
              static_cast<uint8_t*>(c.image->GetPixelBase()) + c.rowBytes);
  }
  EXPECT_EQ(ZcDepthMap::ClassName().Std(), "ZcDepthMap");
}

// ---------------------------------------------------------------------------
// Exchange reads and writes

TEST(XyDepthImageTest, FixedExchangeForms) {
  XyFixedImage image(2, 1);
  // The fraction counts in 127ths and carries its own sign: 1 + 64/127 = 1.5039 and -2 - 64/127 =
  // -2.5039. In the float form x fills red and green, and y fills blue and alpha.
  image.PutPixel(Fixed(1, 64, -2, -64), 0, 0);
  const ZcRgbaFloats f = image.GetPixelRgbaFloats(0, 0);
  EXPECT_NEAR(f.red, 1.5039f, 1e-4f);
  EXPECT_EQ(f.green, f.red);
  EXPECT_NEAR(f.blue, -2.5039f, 1e-4f);
  EXPECT_EQ(f.alpha, f.blue);
  // Raw bytes in the 8-bit forms, sign-extended in the 16-bit alpha.
  EXPECT_EQ(Rgba(image.GetPixelRgba32(0, 0)), (std::vector<int>{1, 64, 254, 192}));
  EXPECT_EQ(Rgb(image.GetPixelRgb24(0, 0)), (std::vector<int>{1, 64, 254}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 1);
  // Each signed byte is multiplied by 257 and the low 16 bits are kept: 64 * 257 = 16448, while -2
  // * 257 = -514 reads as 65022 and -64 * 257 = -16448 as 49088.
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), (std::vector<uint16_t>{257, 16448, 65022, 49088}));
  image.PutPixel(Fixed(-3, 0, 0, 0), 1, 0);
  EXPECT_EQ(image.GetPixelAlpha16(1, 0), 0xFFFD);

  // Floats: x from red, y from blue, both truncated toward zero.
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.5f, 9.0f, -2.5f, 9.0f), 0, 0);
  // 0.5 * 127 = 63.5 becomes 63, and -0.5 becomes -63. The 9.0 in green and alpha leaves no trace.
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{1, 63, -2, -63}));
  // The helper takes blue first, so this is red 1, green 2, blue 3, alpha 4, and the bytes land in
  // xi, xf, yi, yf in that order.
  image.PutPixelRgba32(Bgra(3, 2, 1, 4), 0, 0);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{1, 2, 3, 4}));
  image.PutPixelRgb24(Bgr(7, 6, 5), 0, 0);
  // The 24-bit form has no fourth channel, so y's fraction is set to 0 and the earlier 4 does not
  // survive.
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{5, 6, 7, 0}));
  // One alpha value sets both whole parts and zeroes both fractions. 200 does not fit a signed
  // byte and reads back as 200 - 256 = -56.
  image.PutPixelAlpha8(200, 0, 0);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{-56, 0, -56, 0}));
  // The 16-bit alpha write keeps the low byte, 0x07. The 64-bit write below keeps the high byte of
  // each channel instead: 0x05FF gives 5 and 0x8000 gives -128.
  image.PutPixelAlpha16(0x1207, 0, 0);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{7, 0, 7, 0}));
  image.PutPixelRgba64(Rgba64(0x0300, 0x05FF, 0xFE00, 0x8000), 0, 0);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{3, 5, -2, -128}));
}

TEST(XyDepthImageTest, FloatsExchangeForms) {
  XyFloatsImage image(1, 1);
  // Written x from red, y from green; read back as (x, y, x, y).
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 2.0f, 3.0f, 4.0f), 0, 0);
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), (std::vector<float>{1.0f, 2.0f, 1.0f, 2.0f}));

  // Red and green hold x and y truncated to 3 and 4. Blue of the 24-bit form matches their sum, 7,
  // whereas the 32-bit form repeats x and y in blue and alpha.
  image.PutPixel(ZcXyFloats(3.7f, 4.2f), 0, 0);
  EXPECT_EQ(Rgb(image.GetPixelRgb24(0, 0)), (std::vector<int>{3, 4, 7}));
  EXPECT_EQ(Rgba(image.GetPixelRgba32(0, 0)), (std::vector<int>{3, 4, 3, 4}));
  // Truncated values are widened by 257: 3 * 257 = 771 and 4 * 257 = 1028.
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), (std::vector<uint16_t>{771, 1028, 771, 1028}));
  // The integer forms keep the low bits of the truncated values.
  image.PutPixel(ZcXyFloats(-1.5f, 300.0f), 0, 0);
  // -1.5 truncates to -1, whose low byte is 255, and 300 leaves 300 - 256 = 44. Nothing is clamped
  // here, unlike in the depth type.
  EXPECT_EQ(Rgba(image.GetPixelRgba32(0, 0)), (std::vector<int>{255, 44, 255, 44}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 0xFFFF);

  image.PutPixelRgba64(Rgba64(0x0300, 0x0500, 0x0700, 0), 0, 0);
  // The 64-bit write takes the high bytes of red and blue, 3 and 7, while the float, 32-bit and
  // 24-bit writes take y from green. Changing one form to match another would fail here.
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{3.0f, 7.0f}));
  image.PutPixelRgba32(Bgra(30, 20, 10, 40), 0, 0);
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{10.0f, 20.0f}));
  image.PutPixelRgb24(Bgr(3, 2, 1), 0, 0);
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{1.0f, 2.0f}));
  image.PutPixelAlpha8(9, 0, 0);
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{9.0f, 9.0f}));
  // The 16-bit value goes into both coordinates as it is, without scaling to a byte or to 0..1.
  image.PutPixelAlpha16(40000, 0, 0);
  EXPECT_EQ(XyAt(image, 0, 0), (std::vector<float>{40000.0f, 40000.0f}));
}

TEST(XyDepthImageTest, DepthExchangeForms) {
  DepthImage image(1, 1);
  // Integer forms scale and truncate: 0.5 * 255 = 127.5 gives 127, and 0.5 * 65535 = 32767.5 gives
  // 32767. Their alpha carries the depth too, but the float form answers a fixed alpha of 1.
  image.PutPixel(ZcDepthFloat{0.5f}, 0, 0);
  EXPECT_EQ(Rgba(image.GetPixelRgba32(0, 0)), (std::vector<int>{127, 127, 127, 127}));
  EXPECT_EQ(Rgb(image.GetPixelRgb24(0, 0)), (std::vector<int>{127, 127, 127}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 127);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 32767);
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), (std::vector<uint16_t>{32767, 32767, 32767, 32767}));
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));

  // Depths beyond 0..1 read as the nearer end, not as wrapped low bits.
  const struct {
    float depth;
    int byte;
    int word;
  } outside[] = {{1.004f, 255, 65535}, {-0.1f, 0, 0}, {2.0f, 255, 65535}};
  // 1.004 is the telling case: 1.004 * 255 is just over 256, and the low byte of 256 is 0, so
  // without the clamp a depth slightly past the far end would read as 0 instead of 255.
  for (const auto& c : outside) {
    SCOPED_TRACE(c.depth);
    image.PutPixel(ZcDepthFloat{c.depth}, 0, 0);
    EXPECT_EQ(image.GetPixelRgba32(0, 0).red, c.byte);
    EXPECT_EQ(image.GetPixelAlpha8(0, 0), c.byte);
    EXPECT_EQ(image.GetPixelAlpha16(0, 0), c.word);
    EXPECT_EQ(image.GetPixelRgba64(0, 0).alpha, c.word);
    EXPECT_EQ(image.GetGray8At(0, 0), c.byte);
  }

  // White bytes give exactly 1; alpha ignored.
  image.PutPixelRgba32(Bgra(255, 255, 255, 0), 0, 0);
  // Exact equality is intended, so the division that averages and scales the bytes must not leave
  // white a step short of 1.
  EXPECT_EQ(DepthAt(image, 0, 0), 1.0f);
  image.PutPixelAlpha16(65535, 0, 0);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 65535);
  // A single alpha byte is scaled by 255: 51 / 255 = 0.2.
  image.PutPixelAlpha8(51, 0, 0);
  EXPECT_FLOAT_EQ(DepthAt(image, 0, 0), 0.2f);
  // Colour writes store the plain average of red, green and blue: (0.3 + 0.6 + 0.9) / 3 = 0.6. By
  // the same rule, the full red below with no green or blue gives one third.
  image.PutPixelRgbaFloats(ZcRgbaFloats(0.3f, 0.6f, 0.9f, 0.0f), 0, 0);
  EXPECT_FLOAT_EQ(DepthAt(image, 0, 0), 0.6f);
  image.PutPixelRgba64(Rgba64(65535, 0, 0, 7), 0, 0);
  EXPECT_FLOAT_EQ(DepthAt(image, 0, 0), 1.0f / 3.0f);
}

// ---------------------------------------------------------------------------
// Whole-image operations

TEST(XyDepthImageTest, ClearInvertAndScroll) {
  XyFixedImage fixed(2, 1);
  XyFloatsImage floats(2, 1);
  DepthImage depth(2, 1);
  fixed.PutPixel(Fixed(1, 2, 3, 4), 0, 0);
  fixed.PutPixel(Fixed(9, 9, 9, 9), 1, 0);
  floats.PutPixel(ZcXyFloats(3.5f, -1.0f), 0, 0);
  depth.PutPixel(ZcDepthFloat{0.0f}, 0, 0);
  depth.PutPixel(ZcDepthFloat{1.0f}, 1, 0);

  fixed.Invert();
  floats.Invert();
  depth.Invert();
  // The first three bytes become 255 minus themselves, read back signed: 255 - 1 = 254 is -2.
  EXPECT_EQ(FixedAt(fixed, 0, 0), (std::vector<int>{-2, -3, -4, 4}));  // 254, 253, 252; y's fraction stays
  // The result is whole because inversion passes through bytes: 3.5 truncates to 3 and gives 255 -
  // 3 = 252, and -1 is byte 255 and gives 0. Depth inverts in floats instead, as 1 minus the
  // depth.
  EXPECT_EQ(XyAt(floats, 0, 0), (std::vector<float>{252.0f, 0.0f}));
  EXPECT_FLOAT_EQ(DepthAt(depth, 0, 0), 1.0f);
  EXPECT_EQ(DepthAt(depth, 1, 0), 0.0f);

  // The pixel at column 0 moves to column 1, pushing out the one there, and the vacated column is
  // filled with zeros.
  fixed.Scroll(ZcPoint(1, 0));
  EXPECT_EQ(FixedAt(fixed, 0, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(FixedAt(fixed, 1, 0), (std::vector<int>{-2, -3, -4, 4}));

  fixed.Clear();
  floats.Clear();
  depth.Clear();
  for (int32_t x = 0; x < 2; ++x) {
    EXPECT_EQ(FixedAt(fixed, x, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(XyAt(floats, x, 0), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(Rgba(floats.GetPixelRgba32(x, 0)), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(DepthAt(depth, x, 0), 0.0f);
    EXPECT_EQ(depth.GetGray8At(x, 0), 0);
  }
  // Column 5 lies outside the two-pixel row, and the answer is 0.
  EXPECT_EQ(depth.GetGray8At(5, 0), 0);
}

TEST(XyDepthImageTest, FixedMatteAddsTheColoursVector) {
  XyFixedImage image(2, 2);
  image.Clear();
  image.PutPixel(Fixed(2, 64, -1, 0), 1, 1);
  // A null rectangle means the whole image. Red is added to x and blue to y; the 0.7 in green and
  // the 0.3 in alpha show that neither takes part. Pixel (1, 1) has x = 2 + 64/127, which becomes
  // 3.5039, and truncating 0.5039 * 127 gives 63.
  image.MatteRect(ZcRgbaFloats(1.0f, 0.7f, 0.0f, 0.3f), nullptr);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{1, 0, 0, 0}));
  // The fraction is re-encoded through the float form: 64 comes back as 63.
  EXPECT_EQ(FixedAt(image, 1, 1), (std::vector<int>{3, 63, -1, 0}));
  // The rectangle limits the area.
  const ZcRect one(0, 0, 0, 0);
  // With inclusive edges, 0, 0, 0, 0 covers exactly one pixel, so its neighbour at (1, 0) must
  // keep the result of the first call.
  image.MatteRect(ZcRgbaFloats(0.0f, 0.0f, -2.0f, 1.0f), &one);
  EXPECT_EQ(FixedAt(image, 0, 0), (std::vector<int>{1, 0, -2, 0}));
  EXPECT_EQ(FixedAt(image, 1, 0), (std::vector<int>{1, 0, 0, 0}));
}

TEST(XyDepthImageTest, FieldRowsMixAsVectors) {
  XyFloatsImage image(1, 3);
  image.PutPixel(ZcXyFloats(2.0f, -4.0f), 0, 0);
  image.PutPixel(ZcXyFloats(99.0f, 99.0f), 0, 1);
  image.PutPixel(ZcXyFloats(4.0f, 8.0f), 0, 2);
  // Row 1 is replaced by the mean of the rows around it, each coordinate on its own: (2 + 4) / 2 =
  // 3 and (-4 + 8) / 2 = 2. The 99s put there beforehand must vanish completely.
  image.Deinterlace(true, 1);
  EXPECT_EQ(XyAt(image, 0, 1), (std::vector<float>{3.0f, 2.0f}));

  DepthImage depth(1, 3);
  depth.PutPixel(ZcDepthFloat{0.25f}, 0, 0);
  depth.PutPixel(ZcDepthFloat{0.75f}, 0, 2);
  depth.Deinterlace(true, 1);
  EXPECT_EQ(DepthAt(depth, 0, 1), 0.5f);
}

// ---------------------------------------------------------------------------
// Native sampler and channel values

TEST(XyDepthImageTest, SamplerKeepsToTheImage) {
  DepthImage depth(3, 2);
  const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  // Values fill the image row by row: index 4 goes to column 1, row 1. The sampling loop below
  // uses the same arithmetic to find them again.
  for (int32_t i = 0; i < 6; ++i) depth.PutPixel(ZcDepthFloat{values[i]}, i % 3, i / 3);
  ZcDepthFloat out;
  // Integral points give the pixel itself.
  for (int32_t i = 0; i < 6; ++i) {
    depth.SampleBilinear(out, static_cast<float>(i % 3), static_cast<float>(i / 3));
    EXPECT_EQ(out.depth, values[i]) << i;
  }
  // The last column and row are their own neighbours.
  depth.SampleBilinear(out, 2.5f, 0.0f);
  // Halfway past column 2 the right-hand neighbour would be column 3, which does not exist. Column
  // 2 is mixed with itself and stays 0.3; reading on in memory would bring in 0.4 from the next
  // row.
  EXPECT_FLOAT_EQ(out.depth, 0.3f);
  depth.SampleBilinear(out, 2.75f, 1.5f);
  EXPECT_FLOAT_EQ(out.depth, 0.6f);
  depth.SampleBilinear(out, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(out.depth, 0.15f);
  // Halfway between the rows: (0.1 + 0.4) / 2 = 0.25.
  EXPECT_FLOAT_EQ(depth.SampleGrayFloat(0.0f, 0.5f), 0.25f);

  XyFloatsImage floats(2, 1);
  floats.PutPixel(ZcXyFloats(0.0f, 4.0f), 0, 0);
  floats.PutPixel(ZcXyFloats(8.0f, 0.0f), 1, 0);
  ZcXyFloats v;
  // At 0.25 the left pixel weighs 0.75 and the right one 0.25: x = 8 * 0.25 = 2 and y = 4 * 0.75 =
  // 3. The grey sample of a vector image answers x alone.
  floats.SampleBilinear(v, 0.25f, 0.0f);
  EXPECT_EQ(v.x, 2.0f);
  EXPECT_EQ(v.y, 3.0f);
  EXPECT_EQ(floats.SampleGrayFloat(0.25f, 0.0f), 2.0f);

  // A mix of the fixed form goes through floats and truncates: between
  // pixels, fraction 50 at whole 0 loses two steps, at whole 3 none. At an
  // integral point every weight is 0 and the pixel comes back as it is.
  XyFixedImage fixed(2, 2);
  // All four pixels are equal, so the weights cannot change the result, and a difference at (0.5,
  // 0.5) comes from re-encoding alone.
  fixed.PutPixel(Fixed(0, 50, 3, 50), 0, 0);
  fixed.PutPixel(Fixed(0, 50, 3, 50), 1, 0);
  fixed.PutPixel(Fixed(0, 50, 3, 50), 0, 1);
  fixed.PutPixel(Fixed(0, 50, 3, 50), 1, 1);
  ZcXyFixed f;
  fixed.SampleBilinear(f, 0.0f, 0.0f);
  EXPECT_EQ(Bytes(f), (std::vector<int>{0, 50, 3, 50}));
  fixed.SampleBilinear(f, 0.5f, 0.5f);
  EXPECT_EQ(Bytes(f), (std::vector<int>{0, 48, 3, 50}));
}

TEST(XyDepthImageTest, ChannelValues) {
  XyFloatsImage floats(1, 1);
  floats.PutPixel(ZcXyFloats(1.5f, -2.5f), 0, 0);
  // Only channel 1 reaches y. Other numbers, negative ones included, fall back to x instead of
  // being refused, for writes as well: the 9 sent to channel 5 below replaces x.
  const struct {
    int16_t channel;
    float value;
  } reads[] = {{0, 1.5f}, {1, -2.5f}, {2, 1.5f}, {7, 1.5f}, {-1, 1.5f}};
  for (const auto& r : reads) {
    float value = 0.0f;
    floats.GetChannelValue(&value, 0, 0, r.channel);
    EXPECT_EQ(value, r.value) << r.channel;
  }
  const float nine = 9.0f;
  floats.PutChannelValue(&nine, 0, 0, 5);
  EXPECT_EQ(XyAt(floats, 0, 0), (std::vector<float>{9.0f, -2.5f}));

  // XY fixed: a byte a channel, exchanged as a 16-bit value.
  XyFixedImage fixed(1, 1);
  fixed.PutPixel(Fixed(-1, 2, 3, 4), 0, 0);
  // The buffer has to be 16 bits wide although the stored channel is one byte. The byte is
  // sign-extended into it, so -1 arrives as -1 and not as 255.
  int16_t wide = 0;
  fixed.GetChannelValue(&wide, 0, 0, 0);
  EXPECT_EQ(wide, -1);
  fixed.GetChannelValue(&wide, 0, 0, 3);
  EXPECT_EQ(wide, 4);
  // The expected -1 is the value of channel 0, which out-of-range numbers fall back to; it is not
  // the channel number repeated.
  for (int16_t channel : {4, -1}) {
    fixed.GetChannelValue(&wide, 0, 0, channel);
    EXPECT_EQ(wide, -1) << channel;
  }
  // Only the low byte fits the channel: 0x1234 stores 0x34.
  const int16_t written = 0x1234;
  fixed.PutChannelValue(&written, 0, 0, 3);
  EXPECT_EQ(FixedAt(fixed, 0, 0), (std::vector<int>{-1, 2, 3, 0x34}));
  fixed.PutChannelValue(&written, 0, 0, 4);
  EXPECT_EQ(FixedAt(fixed, 0, 0), (std::vector<int>{0x34, 2, 3, 0x34}));

  DepthImage depth(1, 1);
  // With one channel, every number tried must reach the same depth. The values are 0, 0.25 and
  // -0.75, the last showing that channel values are not clamped. None equals the initial 1 of
  // back, so a read that did nothing would fail.
  for (int16_t channel : {0, 1, -3}) {
    const float value = 0.25f * channel;
    depth.PutChannelValue(&value, 0, 0, channel);
    float back = 1.0f;
    depth.GetChannelValue(&back, 0, 0, 0);
    EXPECT_EQ(back, value) << channel;
  }
}

// ---------------------------------------------------------------------------
// Validity, clones and duplicates

TEST(XyDepthImageTest, CheckValidNamesTheImage) {
  // Declared before the images that use it as pixel memory, so it outlives them. It is sized for
  // the larger one, 8 bytes a pixel, and the 10 by 20 depth image fits in the same bytes.
  std::vector<uint8_t> buffer(640 * 480 * 8);
  XyFloatsImage floats(640, 480, 0, buffer.data());
  ZcString message("kept");
  EXPECT_TRUE(floats.CheckValid(message));
  // A valid image leaves the message alone. A failed check replaces it, including text from an
  // earlier failure, as the depth case shows.
  EXPECT_EQ(message.Std(), "kept");
  floats.pixels = nullptr;
  EXPECT_FALSE(floats.CheckValid(message));
  EXPECT_EQ(message.Std(), "for 64 bit Image - 640 by 480 pixels");

  DepthImage depth(10, 20, 0, buffer.data());
  depth.pixels = nullptr;
  EXPECT_FALSE(depth.CheckValid(message));
  EXPECT_EQ(message.Std(), "for 32 bit Image - 10 by 20 pixels");
}

// A source with attributes, a smaller region and numbered pixels.
template <typename Image>
void Prepare(Image& image) {
  // The loops assume a 4 by 3 image. The values 10 * y + x run from 0 to 23, so each pixel differs
  // and a shifted or swapped copy shows up.
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) image.PutPixelAlpha8(static_cast<uint8_t>(10 * y + x), x, y);
  }
  image.SetResolution(72.0f, 96.0f);
  image.SetTitle(ZcString("title"));
  image.SetDescription(ZcString("description"));
  image.SetAuthor(ZcString("author"));
  image.alphaInUse = true;
  // The region is smaller than the image so that the two copying calls can be told apart:
  // CloneImage gives a region of the full size, DuplicateOffscreen keeps this one.
  image.SetRegion(ZcRect(1, 1, 2, 2));
}

// Runs the same clone and duplicate checks for any pixel type P. Prepare sets up the source,
// results are compared through the 32-bit exchange form where the type is not known, and the
// captured shell must have shown no alert by the end.
template <typename P>
void CheckTypedClones() {
  SCOPED_TRACE(ZcPixelTraits<P>::kClassName);
  ZcShellCapture shell;
  ZcTypedImage<P> source(4, 3);
  Prepare(source);
  // CloneImage returns a raw pointer, and Adopt hands it to the smart pointer that releases it. A
  // size of 0 by 0 asks for the source's own size.
  ZcPtr<ZcImage> same = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 0, 0));
  ASSERT_NE(same.Get(), nullptr);
  EXPECT_EQ(same->GetTypeName(), source.GetTypeName());
  EXPECT_EQ(typed_image_test::Pixels(*same), typed_image_test::Pixels(source));
  EXPECT_EQ(same->GetTitle().Std(), "title");
  EXPECT_EQ(same->GetDescription().Std(), "description");
  EXPECT_EQ(same->GetAuthor().Std(), "author");
  EXPECT_EQ(same->GetXRes(), 72.0f);
  EXPECT_EQ(same->GetYRes(), 96.0f);
  EXPECT_TRUE(same->alphaInUse);
  EXPECT_EQ(same->GetRegion(), ZcRect(0, 0, 3, 2));

  ZcPtr<ZcImage> bare = ZcPtr<ZcImage>::Adopt(source.CloneImage(false, 0, 0));
  ASSERT_NE(bare.Get(), nullptr);
  // Without pixels the title is dropped, but the author and resolution still come along.
  // ZcDepthMap differs: its clone without pixels has no author either.
  EXPECT_TRUE(bare->GetTitle().IsEmpty());
  EXPECT_EQ(bare->GetAuthor().Std(), "author");
  EXPECT_EQ(bare->GetXRes(), 72.0f);

  // A smaller size crops and a larger one extends; neither scales. Pixels keep their coordinates,
  // which is why (1, 0) here and the source's last pixel, (3, 2), in the large clone are compared
  // at the same place.
  ZcPtr<ZcImage> small = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 2, 1));
  ASSERT_NE(small.Get(), nullptr);
  EXPECT_EQ(small->GetSizePoint(), ZcPoint(2, 1));
  EXPECT_EQ(typed_image_test::Packed(small->GetPixelRgba32(1, 0)), typed_image_test::Packed(source.GetPixelRgba32(1, 0)));
  ZcPtr<ZcImage> large = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 8, 6));
  ASSERT_NE(large.Get(), nullptr);
  EXPECT_EQ(large->GetSizePoint(), ZcPoint(8, 6));
  EXPECT_EQ(typed_image_test::Packed(large->GetPixelRgba32(3, 2)), typed_image_test::Packed(source.GetPixelRgba32(3, 2)));

  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(source.DuplicateOffscreen());
  ASSERT_NE(duplicate.Get(), nullptr);
  EXPECT_EQ(duplicate->GetRegion(), ZcRect(1, 1, 2, 2));
  EXPECT_EQ(duplicate->GetTitle().Std(), "title");
  EXPECT_EQ(typed_image_test::Pixels(*duplicate), typed_image_test::Pixels(source));
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(XyDepthImageTest, ClonesAndDuplicates) {
  CheckTypedClones<ZcXyFixed>();
  CheckTypedClones<ZcXyFloats>();
  CheckTypedClones<ZcDepthFloat>();
}

TEST(XyDepthImageTest, DepthMapClonesStayDepthMaps) {
  ZcShellCapture shell;
  ZcDepthMap source(40, 30);
  for (int32_t y = 0; y < 30; ++y) {
    // Depths such as 39.29 at (39, 29) lie far beyond 1, so a copy made through the clamped
    // integer forms would flatten them and fail the comparisons below.
    for (int32_t x = 0; x < 40; ++x) source.PutPixel(ZcDepthFloat{x + y / 100.0f}, x, y);
  }
  source.SetTitle(ZcString("title"));
  source.SetAuthor(ZcString("author"));
  source.SetRegion(ZcRect(1, 1, 5, 5));

  ZcPtr<ZcImage> bare = ZcPtr<ZcImage>::Adopt(source.CloneImage(false, 0, 0));
  ASSERT_NE(bare.Get(), nullptr);
  EXPECT_EQ(bare->GetTypeName().Std(), "ZcDepthMap");
  // A plain depth image answers the same pixel code, so that code could not reveal a clone that
  // lost its class. The type name and the cast can.
  EXPECT_NE(dynamic_cast<ZcDepthMap*>(bare.Get()), nullptr);
  EXPECT_EQ(bare->GetSizePoint(), ZcPoint(40, 30));
  // Attributes come only with the pixels.
  EXPECT_TRUE(bare->GetAuthor().IsEmpty());

  // Narrower but taller than the source, so one call both crops and extends. Only the shared 20
  // columns and 30 rows are compared.
  ZcPtr<ZcImage> part = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 20, 50));
  auto* map = dynamic_cast<ZcDepthMap*>(part.Get());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetSizePoint(), ZcPoint(20, 50));
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(DepthAt(*map, x, y), DepthAt(source, x, y)) << x << "," << y;
  }
  EXPECT_EQ(map->GetAuthor().Std(), "author");

  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(source.DuplicateOffscreen());
  auto* copy = dynamic_cast<ZcDepthMap*>(duplicate.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSizePoint(), ZcPoint(40, 30));
  EXPECT_EQ(DepthAt(*copy, 39, 29), DepthAt(source, 39, 29));
  EXPECT_EQ(copy->GetTitle().Std(), "title");
  EXPECT_TRUE(shell.Shown().empty());

  // Between a depth map and a plain depth image the type names differ.
  DepthImage plain(1, 1);
  EXPECT_NE(plain.GetTypeName(), source.GetTypeName());
}

TEST(XyDepthImageTest, RefusedCloneAlertsAndGivesNull) {
  ZcDepthMap map(2, 2);
  DepthImage plain(2, 2);
  for (ZcImage* image : {static_cast<ZcImage*>(&map), static_cast<ZcImage*>(&plain)}) {
    // A fresh capture for each image keeps the alerts of the first out of the count for the
    // second.
    ZcShellCapture shell;
    // At 4 bytes a pixel this asks for 40,000,000,000 bytes, more than a 32-bit size can hold. The
    // clone must answer null rather than an image with too little memory.
    EXPECT_EQ(image->CloneImage(false, 100000, 100000), nullptr);
    ASSERT_FALSE(shell.Shown().empty());
    EXPECT_EQ(shell.Shown().back().title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown().back().text.Std(), "for 32 bit Image - 100000 by 100000 pixels");
    // Other alerts may be shown beside it, but the image's own must come last and appear exactly
    // once.
    int32_t imageAlerts = 0;
    for (const auto& shown : shell.Shown()) imageAlerts += shown.title.Std() == "Image allocation failure" ? 1 : 0;
    EXPECT_EQ(imageAlerts, 1);
  }
}

// ---------------------------------------------------------------------------
// Display names

TEST(XyDepthImageTest, PixelTypeDisplayNames) {
  ZcTypedImage<ZcRgb24Pixel> rgb24(1, 1);
  ZcTypedImage<ZcRgba32Pixel> rgba32(1, 1);
  ZcTypedImage<ZcRgba64Pixel> rgba64(1, 1);
  ZcTypedImage<ZcRgbaFloats> floats(1, 1);
  ZcTypedImage<ZcGray32Pixel> greyFloat(1, 1);
  ZcTypedImage<ZcGray8Pixel> grey8(1, 1);
  ZcTypedImage<ZcGray16Pixel> grey16(1, 1);
  ZcTypedImage<ZcAlpha8Pixel> alpha(1, 1);
  DepthImage depth(1, 1);
  ZcDepthMap map(1, 1);
  ZcTypedImage<ZcCmyk32Pixel> cmyk(1, 1);
  ZcTypedImage<ZcGrayA16Pixel> greyAlpha(1, 1);
  ZcTypedImage<ZcGray1Pixel> bits(1, 1);
  XyFixedImage vectors(1, 1);
  // Names are not unique: the 32-bit grey type shares one with the RGBA floats, and a depth map
  // shares one with a plain depth image. A type without a name gives both false and a question
  // mark.
  const struct {
    ZcImage* image;
    const char* name;
    bool known;
  } cases[] = {
      {&rgb24, "RGB 24 bit", true},        {&rgba32, "RGBA 32 bit", true},     {&rgba64, "RGBA 64 bit", true},
      {&floats, "RGBA floats", true},      {&greyFloat, "RGBA floats", true},  {&grey8, "Grayscale 8 bit", true},
      {&grey16, "Grayscale 16 bit", true}, {&alpha, "Alpha 8 bit", true},      {&depth, "Depth float", true},
      {&map, "Depth float", true},         {&cmyk, "?", false},                {&greyAlpha, "?", false},
      {&bits, "?", false},                 {&vectors, "?", false},
  };
  for (const auto& c : cases) {
    // Starting from old text proves that the name is replaced, not appended to, whether or not the
    // type is known.
    ZcString name("previous text");
    EXPECT_EQ(PixelTypeDisplayName(*c.image, name), c.known) << c.name;
    EXPECT_EQ(name.Std(), c.name);
  }
}

// An image that answers the palette images' code, which this unit does not build.
class IndexedCodeImage : public ZcTypedImage<ZcGray8Pixel> {
 public:
  IndexedCodeImage() : ZcTypedImage<ZcGray8Pixel>(1, 1) {}
  // Only the code changes; the pixels stay 8-bit grey. The base class would get a display name, so
  // the question mark in the test below must come from this answer.
  uint32_t GetPixelType() const override { return ZcFourCC("IndC"); }
};

TEST(XyDepthImageTest, PalettedImagesHaveNoDisplayName) {
  IndexedCodeImage image;
  ZcString name;
  EXPECT_FALSE(PixelTypeDisplayName(image, name));
  EXPECT_EQ(name.Std(), "?");
}

// ---------------------------------------------------------------------------
// Stream records

class XyDepthRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks must be in the list before RunClassRegistration goes through it. This is the only
    // registration the fixture makes, and the XY and depth records below are read after it.
    AddCmykImageRegistrationHooks(m_Lists.classRegistration);
    m_Lists.RunClassRegistration();
  }
  ZcHookLists m_Lists;
};

TEST_F(XyDepthRecordTest, RoundTripsKeepEveryBit) {
  XyFixedImage fixed(2, 1);
  // Covers both ends of the signed byte, and fractions whose sign differs from that of the whole
  // part, so a record that normalised the pair would be caught.
  fixed.PutPixel(Fixed(-128, 127, -1, 1), 0, 0);
  fixed.PutPixel(Fixed(5, -5, 0, -128), 1, 0);
  ZcPtr<ZcStreamable> backFixed = RecordRoundTrip(fixed);
  auto* readFixed = dynamic_cast<XyFixedImage*>(backFixed.Get());
  ASSERT_NE(readFixed, nullptr);
  EXPECT_EQ(FixedAt(*readFixed, 0, 0), (std::vector<int>{-128, 127, -1, 1}));
  EXPECT_EQ(FixedAt(*readFixed, 1, 0), (std::vector<int>{5, -5, 0, -128}));

  XyFloatsImage floats(1, 2);
  // The negative zero and the NaN with a payload are values that a float comparison cannot verify,
  // hence the comparison through Bits.
  floats.PutPixel(ZcXyFloats(-0.0f, 1e30f), 0, 0);
  floats.PutPixel(ZcXyFloats(std::nanf("7"), -3.5f), 0, 1);
  ZcPtr<ZcStreamable> backFloats = RecordRoundTrip(floats);
  auto* readFloats = dynamic_cast<XyFloatsImage*>(backFloats.Get());
  ASSERT_NE(readFloats, nullptr);
  for (int32_t y = 0; y < 2; ++y) {
    const std::vector<float> a = XyAt(floats, 0, y);
    const std::vector<float> b = XyAt(*readFloats, 0, y);
    EXPECT_EQ(Bits(a[0]), Bits(b[0])) << y;
    EXPECT_EQ(Bits(a[1]), Bits(b[1])) << y;
  }

  DepthImage depth(2, 1);
  // A depth outside 0..1 has to survive, since records hold the raw float and not the clamped
  // exchange value.
  depth.PutPixel(ZcDepthFloat{-7.25f}, 0, 0);
  depth.PutPixel(ZcDepthFloat{0.1f}, 1, 0);
  ZcPtr<ZcStreamable> backDepth = RecordRoundTrip(depth);
  auto* readDepth = dynamic_cast<DepthImage*>(backDepth.Get());
  ASSERT_NE(readDepth, nullptr);
  EXPECT_EQ(DepthAt(*readDepth, 0, 0), -7.25f);
  EXPECT_EQ(DepthAt(*readDepth, 1, 0), 0.1f);
}

// A file whose planes were packed value by value by
// fixtures/make-xy-depth-images.py: one record of each class.
TEST_F(XyDepthRecordTest, CommittedRecordsReadToTheirValues) {
  ZcShellCapture shell;
  // The file holds its objects in a fixed order, depth, XY fixed, XY floats, and the casts below
  // rely on it.
  const std::vector<ZcPtr<ZcStreamable>> objects =
      ReadObjectFile(ZcReadTestFile(ZcTestSourceDir() + "/image/typed/fixtures/xy-depth-images.zst"), 3);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_TRUE(shell.Shown().empty());

  auto* depth = dynamic_cast<DepthImage*>(objects[0].Get());
  ASSERT_NE(depth, nullptr);
  // The two resolutions differ so that swapping them on reading would be noticed.
  EXPECT_EQ(depth->GetXRes(), 72.0f);
  EXPECT_EQ(depth->GetYRes(), 300.0f);
  // The last pattern is a NaN with payload bits, given as an integer so that no float operation
  // can alter it. The out-of-range 1.004 and -0.1 must arrive unclamped.
  const uint32_t depths[] = {Bits(0.0f), Bits(0.5f), Bits(1.0f), Bits(1.004f), Bits(-0.1f), 0x7FC0BEEFu};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Bits(DepthAt(*depth, i % 3, i / 3)), depths[i]) << i;

  auto* fixed = dynamic_cast<XyFixedImage*>(objects[1].Get());
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(FixedAt(*fixed, 0, 0), (std::vector<int>{1, 64, -2, -64}));
  EXPECT_EQ(FixedAt(*fixed, 1, 0), (std::vector<int>{-1, -128, 127, 5}));

  auto* floats = dynamic_cast<XyFloatsImage*>(objects[2].Get());
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(XyAt(*floats, 0, 0), (std::vector<float>{1.5f, -2.5f}));
  EXPECT_EQ(XyAt(*floats, 0, 1)[0], -3.25f);
  // This bit pattern is positive infinity in IEEE single precision.
  EXPECT_EQ(Bits(XyAt(*floats, 0, 1)[1]), 0x7F800000u);
}

}  // namespace
