// The deep grey typed images: float grey (Gray32), float grey with alpha
// (GrayA64) and 16-bit grey with alpha (GrayA32). Their layouts and type
// answers, every exchange form with each type's rounding, the values at a
// point, the samplers, channel values, the whole-image operations, rows and
// buffers, and the object-stream records.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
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

using Gray32Image = ZcTypedImage<ZcGray32Pixel>;
using GrayA64Image = ZcTypedImage<ZcGrayA64Pixel>;
using GrayA32Image = ZcTypedImage<ZcGrayA32Pixel>;

// Blue comes first, as in Bgra and Bgr, and the bytes are widened to int so that they compare
// directly with plain int lists.
std::vector<int> Bytes(const ZcRgba32Pixel& p) { return {p.blue, p.green, p.red, p.alpha}; }
std::vector<int> Bytes(const ZcRgb24Pixel& p) { return {p.blue, p.green, p.red}; }

ZcGray32Pixel G32(float grey) { return ZcGray32Pixel{grey}; }
ZcGrayA64Pixel GA64(float grey, float alpha) { return ZcGrayA64Pixel{grey, alpha}; }
ZcGrayA32Pixel GA32(uint16_t grey, uint16_t alpha) { return ZcGrayA32Pixel{grey, alpha}; }
// Grey first, then alpha, the same order as the arguments of GA64 and GA32.
std::vector<float> Pair(const ZcGrayA64Pixel& p) { return {p.grey, p.alpha}; }
std::vector<int> Pair(const ZcGrayA32Pixel& p) { return {p.grey, p.alpha}; }

// Comparing floats with == can't prove that a pixel kept its bits: a NaN differs from itself, and
// -0.0 equals 0.0. The raw pattern tells both cases apart.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}
// The reverse of Bits, used to store values that a literal can't spell, such as a NaN with a
// chosen payload.
float FromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return value;
}

// ---------------------------------------------------------------------------
// Layout and type answers

TEST(DeepGrayLayoutTest, TypeAnswersAndRowLengths) {
  // The row bytes follow from the width of 3: 3 * 4 = 12 for the 4-byte pixels and 3 * 8 = 24 for
  // GrayA64. Both float types answer the code RgaF and differ in channel count and alpha.
  const struct {
    ZcImage* image;
    int32_t rowBytes, bitsPerPixel, bytesPerPixel, bitsPerChannel, channels;
    const char* code;
    const char* family;
    bool alpha;
    const char* typeName;
  } cases[] = {
      {new Gray32Image(3, 2), 12, 32, 4, 32, 1, "RgaF", "Rgba", false, "ZcImageGray32"},
      {new GrayA64Image(3, 2), 24, 64, 8, 32, 2, "RgaF", "Rgba", true, "ZcImageGrayA64"},
      {new GrayA32Image(3, 2), 12, 32, 4, 16, 2, "GraA", "GraB", true, "ZcImageGrayA32"},
  };
  for (const auto& c : cases) {
    // The table holds raw pointers from new; the smart pointer takes each one over for its pass of
    // the loop.
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(image->GetRowBytes(), c.rowBytes);
    EXPECT_EQ(image->GetBitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(image->GetBytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(image->GetBitsPerChannel(), c.bitsPerChannel);
    EXPECT_EQ(image->GetChannelCount(), c.channels);
    ZcString code;
    code.AppendFourCC(image->GetPixelType(), false);
    EXPECT_EQ(code.Std(), c.code);
    ZcString family;
    family.AppendFourCC(image->GetPixelFamily(), false);
    EXPECT_EQ(family.Std(), c.family);
    // The colour model name is the pixel type's four characters, not the family's.
    EXPECT_EQ(image->GetColorModelName().Std(), c.code);
    EXPECT_EQ(image->HasAlphaChannel(), c.alpha);
    EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
    EXPECT_FALSE(image->IsTiled());

    // The whole buffer is one block, whatever area is asked for; rows lie
    // row bytes apart.
    std::vector<ZcPixelBlock> blocks(3);
    ZcPtr<ZcImage> seven = ZcPtr<ZcImage>::Adopt(image->CloneImage(false, 7, 3));
    // The vector arrives with three entries and must leave with one, so the call replaces the
    // contents instead of appending. The area asked for reaches past the 7 by 3 image, and the
    // answer is still 0 to 6 and 0 to 2.
    seven->GetPixelBlocks(blocks, ZcRect(5, 1, 9, 9));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].pixels, seven->GetPixelBase());
    EXPECT_EQ(std::vector<int>({blocks[0].left, blocks[0].top, blocks[0].right, blocks[0].bottom}),
              std::vector<int>({0, 0, 6, 2}));
    EXPECT_EQ(seven->GetRowPointer(0), seven->GetPixelBase());
    // No padding lies between rows: for GrayA64 the second row starts 7 * 8 = 56 bytes after the
    // first.
    EXPECT_EQ(static_cast<uint8_t*>(seven->GetRowPointer(1)),
              static_cast<uint8_t*>(seven->GetPixelBase()) + 7 * c.bytesPerPixel);
  }
  // Sizes below 1 are raised.
  GrayA32Image empty(0, 5);
  // The width 0 becomes 1 while the height 5 stays, so each side is raised on its own.
  EXPECT_EQ(empty.GetSizePoint().x, 1);
  EXPECT_EQ(empty.GetSizePoint().y, 5);
  ZcString message;
  EXPECT_TRUE(empty.CheckValid(message));
}

// ---------------------------------------------------------------------------
// Float grey

TEST(Gray32ImageTest, ReadsOfOneGrey) {
  Gray32Image image(2, 1);
  image.PutPixel(G32(0.5f), 0, 0);
  // 0.5 * 255 = 127.5, which this form cuts to 127 while the 24-bit form below rounds it to 128.
  // The two must not be merged into one conversion.
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({127, 127, 127, 255}));  // truncated
  EXPECT_EQ(Bytes(image.SampleRgba32(0.0f, 0.0f)), std::vector<int>({127, 127, 127, 255}));
  EXPECT_EQ(Bytes(image.GetPixelRgb24(0, 0)), std::vector<int>({128, 128, 128}));  // rounded
  EXPECT_EQ(image.GetGray8At(0, 0), 128);
  // 0.5 * 65535 = 32767.5, rounded up to 32768. The type stores no alpha, so the answer is full.
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), std::vector<uint16_t>({32768, 32768, 32768, 65535}));
  EXPECT_EQ(image.GetGray16At(0, 0), 32768);
  // Not the stored 0.5: the value passes through the 16-bit grey, and 32768 / 65535 = 0.50000763.
  EXPECT_EQ(image.GetGrayFloatAt(0, 0), 0.50000763f);
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), std::vector<float>({0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 65535);
  // The image is 2 by 1, so x = -1, y = 1 and x = 2 lie just outside; such positions answer 0
  // instead of failing.
  EXPECT_EQ(image.GetGray8At(-1, 0), 0);
  EXPECT_EQ(image.GetGray16At(0, 1), 0);
  EXPECT_EQ(image.GetGrayFloatAt(2, 0), 0.0f);
  // A stored value outside 0..1 reads limited, and as itself in floats.
  image.PutPixel(G32(-0.5f), 1, 0);
  EXPECT_EQ(Bytes(image.GetPixelRgba32(1, 0)), std::vector<int>({0, 0, 0, 255}));
  EXPECT_EQ(image.GetPixelRgbaFloats(1, 0).green, -0.5f);
}

// Grey is the plain mean of the three colours: (10 + 20 + 30) / 3 = 20, and 20 / 255 =
// 0.078431375. Alpha given along with a colour is dropped, and an alpha written alone turns the
// pixel white whatever its value. Float input is stored without limits. White in 16-bit words ends
// one float step below 1, at 0.99999994.
TEST(Gray32ImageTest, WritesOfEachForm) {
  const struct {
    const char* what;
    std::function<void(ZcImage&)> write;
    float stored;
  } cases[] = {
      {"Rgba32", [](ZcImage& i) { i.PutPixelRgba32(Bgra(10, 20, 30, 0), 0, 0); }, 0.078431375f},
      {"Rgba32 white", [](ZcImage& i) { i.PutPixelRgba32(Bgra(255, 255, 255, 9), 0, 0); }, 1.0f},
      {"Rgb24", [](ZcImage& i) { i.PutPixelRgb24(Bgr(10, 20, 30), 0, 0); }, 0.078431375f},
      {"floats unclamped", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(2.0f, 2.0f, 2.0f, 0.0f), 0, 0); }, 2.0f},
      {"floats summed wide", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 1.0f), 0, 0); },
       0.40000004f},
      {"Alpha8 0", [](ZcImage& i) { i.PutPixelAlpha8(0, 0, 0); }, 1.0f},
      {"Alpha8 200", [](ZcImage& i) { i.PutPixelAlpha8(200, 0, 0); }, 1.0f},
      {"Alpha16", [](ZcImage& i) { i.PutPixelAlpha16(7, 0, 0); }, 1.0f},
      {"Rgba64 white", [](ZcImage& i) { i.PutPixelRgba64(Rgba64(65535, 65535, 65535, 0), 0, 0); }, 0.99999994f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Gray32Image image(1, 1);
    c.write(image);
    EXPECT_EQ(image.Load(0, 0).grey, c.stored);
  }
  Gray32Image image(1, 1);
  image.PutPixelRgbaFloats(ZcRgbaFloats(2.0f, 2.0f, 2.0f, 0.0f), 0, 0);
  // The alpha was written as 0 but reads as 1, since there is nowhere to keep it.
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), std::vector<float>({2.0f, 2.0f, 2.0f, 1.0f}));
  EXPECT_EQ(image.GetPixelRgba32(0, 0).red, 255);
  // White words read back whole in 16 bits, one step short in 8 truncating bits.
  image.PutPixelRgba64(Rgba64(65535, 65535, 65535, 0), 0, 0);
  // The stored 0.99999994 times 65535 is about 65534.996 and rounds to 65535. Times 255 it is
  // about 254.99998, which truncation cuts to 254 and rounding lifts to 255.
  EXPECT_EQ(image.GetPixelRgba64(0, 0).green, 65535);
  EXPECT_EQ(image.GetPixelRgba32(0, 0).green, 254);
  EXPECT_EQ(image.GetPixelRgb24(0, 0).green, 255);
  // Every grey byte comes back through the 8-bit forms.
  for (int v = 0; v < 256; ++v) {
    // The risk is in the truncating read: if v / 255 were stored a touch too low, v would come
    // back as v - 1. The float nearest 1/255 lies slightly above the true value, which keeps the
    // product from falling short.
    image.PutPixelRgba32(Bgra(v, v, v, 255), 0, 0);
    ASSERT_EQ(image.GetPixelRgba32(0, 0).red, v);
    ASSERT_EQ(image.GetGray8At(0, 0), v);
  }
}

TEST(Gray32ImageTest, InvertScrollAndMatte) {
  // Inverting passes through the 8-bit form, so it quantises.
  const float inverts[][2] = {{0.3f, 0.7019608f}, {0.7019608f, 0.29803923f}, {0.0f, 1.0f}, {1.0f, 0.0f},
                              {1.5f, 0.0f},       {-0.5f, 1.0f}};
  // Worked for 0.3: 0.3 * 255 = 76.5 is cut to 76, 255 - 76 = 179, and 179 / 255 = 0.7019608.
  // Inverting that gives 76 / 255 = 0.29803923, not 0.3 again. Values outside 0..1 are limited
  // first, so 1.5 acts as 1.
  for (const auto& c : inverts) {
    Gray32Image image(1, 1);
    image.PutPixel(G32(c[0]), 0, 0);
    image.Invert();
    EXPECT_EQ(image.Load(0, 0).grey, c[1]) << c[0];
  }

  // Uncovered pixels become white.
  Gray32Image image(3, 2);
  // The rows become 0.0, 0.1, 0.2 and 0.3, 0.4, 0.5, so a pixel's value tells where it came from.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) image.PutPixel(G32(0.1f * (x + 3 * y)), x, y);
  // A positive x moves the content right: 0.3 goes from column 0 to 1, 0.4 from 1 to 2, and 0.5
  // drops off the edge.
  image.Scroll(ZcPoint(1, 0));
  EXPECT_EQ(image.Load(0, 0).grey, 1.0f);
  EXPECT_EQ(image.Load(1, 1).grey, 0.3f);
  EXPECT_EQ(image.Load(2, 1).grey, 0.4f);
  // A negative y moves the content up, so the 0.4 of row 1 arrives in row 0 and row 1 is
  // uncovered.
  image.Scroll(ZcPoint(0, -1));
  EXPECT_EQ(image.Load(2, 0).grey, 0.4f);
  EXPECT_EQ(image.Load(1, 1).grey, 1.0f);

  // Every grey is opaque: the matte changes nothing.
  image.MatteRect(ZcRgbaFloats(0.2f, 0.7f, 0.9f, 0.5f), nullptr);
  EXPECT_EQ(image.Load(2, 0).grey, 0.4f);
  EXPECT_EQ(image.Load(0, 0).grey, 1.0f);
}

TEST(Gray32ImageTest, DeinterlaceRebuildsTheOtherField) {
  // Odd rows 0.0 and 1.0 alternately; even rows rebuilt.
  for (const uint8_t mode : {0, 1, 7}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Gray32Image image(1, 5);
    // The even rows start at 0.25, a value that no expected result has, so a row left alone by
    // mistake would show.
    for (int32_t y = 0; y < 5; ++y) image.PutPixel(G32(y % 2 == 0 ? 0.25f : (y == 1 ? 0.0f : 1.0f)), 0, y);
    // With false as the first argument the even rows are rebuilt from the odd ones.
    image.Deinterlace(false, mode);
    EXPECT_EQ(image.Load(0, 0).grey, 0.0f);  // from row 1
    // Mode 1 takes the mean of the rows above and below, (0.0 + 1.0) / 2 = 0.5; modes 0 and 7
    // repeat row 1 above it.
    EXPECT_EQ(image.Load(0, 2).grey, mode == 1 ? 0.5f : 0.0f);
    EXPECT_EQ(image.Load(0, 4).grey, 1.0f);  // the last row from the row above
    EXPECT_EQ(image.Load(0, 3).grey, 1.0f);  // the other field stays
  }
}

// ---------------------------------------------------------------------------
// Float grey with alpha

TEST(GrayA64ImageTest, ReadsOfGreyAndAlpha) {
  GrayA64Image image(2, 1);
  image.PutPixel(GA64(0.5f, 0.5f), 0, 0);
  // This form truncates the alpha just like the grey, 127.5 to 127, whereas GetPixelAlpha8 below
  // rounds the same alpha to 128.
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({127, 127, 127, 127}));
  // The grey isn't weighted by the alpha: half transparent 0.5 still reads as 128.
  EXPECT_EQ(Bytes(image.GetPixelRgb24(0, 0)), std::vector<int>({128, 128, 128}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 128);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 32768);
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), std::vector<uint16_t>({32768, 32768, 32768, 32768}));
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), std::vector<float>({0.5f, 0.5f, 0.5f, 0.5f}));
  // The value at a point is the alpha.
  image.PutPixel(GA64(1.0f, 0.0f), 0, 0);
  image.PutPixel(GA64(0.0f, 1.0f), 1, 0);
  // Pixel 0 is white but transparent and pixel 1 black but opaque, so the answers 0 and 255 can't
  // come from the grey.
  EXPECT_EQ(image.GetGray8At(0, 0), 0);
  EXPECT_EQ(image.GetGray8At(1, 0), 255);
  EXPECT_EQ(image.GetGray16At(1, 0), 65535);
  EXPECT_EQ(image.GetGrayFloatAt(1, 0), 1.0f);
  EXPECT_EQ(image.GetGray8At(2, 0), 0);
  // The grey sampler answers the grey, the alpha sampler the alpha.
  EXPECT_EQ(image.SampleGrayFloat(0.5f, 0.0f), 0.5f);
  EXPECT_EQ(image.SampleAlpha8(0.5f, 0.0f), 128);
}

// Unlike the float grey, this type keeps the alpha it is given: 128 / 255 = 0.5019608. A form
// without alpha stores an opaque pixel, and a form with alpha alone stores white beneath it. In
// the 16-bit words case the alpha reaches 1 exactly while the grey stops one float step below.
TEST(GrayA64ImageTest, WritesOfEachForm) {
  const struct {
    const char* what;
    std::function<void(ZcImage&)> write;
    std::vector<float> stored;
  } cases[] = {
      {"Rgba32", [](ZcImage& i) { i.PutPixelRgba32(Bgra(255, 255, 255, 128), 0, 0); }, {1.0f, 0.5019608f}},
      {"floats", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 0.7f), 0, 0); },
       {0.40000004f, 0.7f}},
      {"Rgb24", [](ZcImage& i) { i.PutPixelRgb24(Bgr(10, 20, 30), 0, 0); }, {0.078431375f, 1.0f}},
      {"Alpha8 0", [](ZcImage& i) { i.PutPixelAlpha8(0, 0, 0); }, {1.0f, 0.0f}},
      {"Alpha16", [](ZcImage& i) { i.PutPixelAlpha16(65535, 0, 0); }, {1.0f, 1.0f}},
      {"Rgba64", [](ZcImage& i) { i.PutPixelRgba64(Rgba64(65535, 65535, 65535, 65535), 0, 0); },
       {0.99999994f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GrayA64Image image(1, 1);
    // The pixel starts at 0.3 in both channels, so a write that skipped one of them would leave a
    // visible 0.3.
    image.PutPixel(GA64(0.3f, 0.3f), 0, 0);
    c.write(image);
    EXPECT_EQ(Pair(image.Load(0, 0)), c.stored);
  }
  GrayA64Image image(1, 1);
  image.PutPixelRgba32(Bgra(255, 255, 255, 128), 0, 0);
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({255, 255, 255, 128}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 128);
}

TEST(GrayA64ImageTest, ClearInvertScrollAndMatte) {
  GrayA64Image image(2, 2);
  image.PutPixel(GA64(0.3f, 0.999f), 0, 0);
  image.PutPixel(GA64(0.7f, 0.2f), 1, 1);
  // The alpha 0.999 keeps its byte, 254, stored as 254 times the float
  // nearest 1/255: 0.9960785, which reads back as 254 (254 / 255 rounded to
  // a float, 0.99607843, would read as 253).
  image.Invert();
  // The grey is inverted by way of its byte, 76 to 179, giving 0.7019608. The alpha isn't inverted
  // but still passes through 8 bits, so 0.999 * 255 = 254.745 becomes 254.
  EXPECT_EQ(Pair(image.Load(0, 0)), std::vector<float>({0.7019608f, 0.9960785f}));
  EXPECT_EQ(image.GetPixelRgba32(0, 0).alpha, 254);
  image.Scroll(ZcPoint(0, 1));
  EXPECT_EQ(Pair(image.Load(0, 0)), std::vector<float>({1.0f, 0.0f}));  // transparent white
  EXPECT_EQ(Pair(image.Load(0, 1)), std::vector<float>({0.7019608f, 0.9960785f}));
  // Cleared here means zero in both channels, so transparent black; the 16-bit type below clears
  // to opaque black instead.
  image.Clear();
  EXPECT_EQ(Pair(image.Load(0, 1)), std::vector<float>({0.0f, 0.0f}));

  // The first three rows lay the pixel over an opaque black matte: 1.0 * 0.5 + 0.0 * 0.5 = 0.5,
  // and the result is opaque. With a matte of alpha 0, the half transparent pixel stays as it is,
  // while a fully transparent one takes the matte's grey 0.4 and stays transparent.
  const struct {
    ZcRgbaFloats matte;
    ZcGrayA64Pixel pixel;
    std::vector<float> result;
  } mattes[] = {
      {ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), GA64(1.0f, 0.5f), {0.5f, 1.0f}},
      {ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), GA64(0.2f, 1.0f), {0.2f, 1.0f}},
      {ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), GA64(0.7f, 0.0f), {0.0f, 1.0f}},
      {ZcRgbaFloats(0.4f, 0.4f, 0.4f, 0.0f), GA64(0.2f, 0.5f), {0.2f, 0.5f}},
      {ZcRgbaFloats(0.4f, 0.4f, 0.4f, 0.0f), GA64(0.7f, 0.0f), {0.4f, 0.0f}},
  };
  for (const auto& c : mattes) {
    GrayA64Image one(1, 1);
    one.PutPixel(c.pixel, 0, 0);
    one.MatteRect(c.matte, nullptr);
    EXPECT_EQ(Pair(one.Load(0, 0)), c.result) << c.pixel.grey << " " << c.pixel.alpha;
  }
}

TEST(GrayA64ImageTest, DeinterlaceMixesBothChannels) {
  GrayA64Image image(1, 4);
  image.PutPixel(GA64(0.0f, 0.0f), 0, 1);
  image.PutPixel(GA64(1.0f, 1.0f), 0, 3);
  image.Deinterlace(false, 1);
  // Row 2 is the mean of rows 1 and 3, for the alpha as well as the grey. Row 0 has no row above
  // it and repeats row 1.
  EXPECT_EQ(Pair(image.Load(0, 2)), std::vector<float>({0.5f, 0.5f}));
  EXPECT_EQ(Pair(image.Load(0, 0)), std::vector<float>({0.0f, 0.0f}));
}

// ---------------------------------------------------------------------------
// 16-bit grey with alpha

TEST(GrayA32ImageTest, ReadsTakeTheHighBytes) {
  GrayA32Image image(2, 1);
  image.PutPixel(GA32(0x12FF, 0xABCD), 0, 0);
  // 0x12FF is almost 0x1300, so rounding would give 0x13; the expected 0x12 shows that the low
  // byte is simply dropped.
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({0x12, 0x12, 0x12, 0xAB}));
  EXPECT_EQ(Bytes(image.GetPixelRgb24(0, 0)), std::vector<int>({0x12, 0x12, 0x12}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 0xAB);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 0xABCD);
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), std::vector<uint16_t>({0x12FF, 0x12FF, 0x12FF, 0xABCD}));
  // Computed the same way as the expected conversion, since a division by 65535 could differ in
  // the last float bit.
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0))[3], 0xABCD * (1.0f / 65535.0f));
  // The value at a point is the alpha, whatever the grey.
  EXPECT_EQ(image.GetGray8At(0, 0), 0xAB);
  EXPECT_EQ(image.GetGray16At(0, 0), 0xABCD);
  EXPECT_EQ(image.GetGray8At(-1, 0), 0);
  EXPECT_EQ(image.GetGray8At(2, 0), 0);
  image.PutPixel(GA32(65535, 65535), 1, 0);
  EXPECT_EQ(image.GetGrayFloatAt(1, 0), 1.0f);
  EXPECT_EQ(image.SampleGrayFloat(1.0f, 0.0f), 1.0f);
}

// Bytes widen by 257, which repeats the byte in both halves: 20 * 257 = 5140, 128 * 257 = 32896
// and 255 * 257 = 65535. Floats are limited to 0..1 and then cut, so 0.5 * 65535 = 32767.5 is
// stored as 32767. Words give the mean grey, (1000 + 2000 + 3000) / 3 = 2000, and keep their alpha
// exactly.
TEST(GrayA32ImageTest, WritesOfEachForm) {
  const struct {
    const char* what;
    std::function<void(ZcImage&)> write;
    std::vector<int> stored;
  } cases[] = {
      {"Rgba32", [](ZcImage& i) { i.PutPixelRgba32(Bgra(10, 20, 30, 0), 0, 0); }, {5140, 0}},
      {"Rgba32 white", [](ZcImage& i) { i.PutPixelRgba32(Bgra(255, 255, 255, 255), 0, 0); }, {65535, 65535}},
      {"Rgba32 ones", [](ZcImage& i) { i.PutPixelRgba32(Bgra(1, 1, 1, 1), 0, 0); }, {257, 257}},
      {"Rgb24", [](ZcImage& i) { i.PutPixelRgb24(Bgr(1, 1, 1), 0, 0); }, {257, 65535}},
      {"Alpha8", [](ZcImage& i) { i.PutPixelAlpha8(128, 0, 0); }, {65535, 32896}},
      {"Alpha16", [](ZcImage& i) { i.PutPixelAlpha16(1, 0, 0); }, {65535, 1}},
      {"floats white", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 0, 0); },
       {65535, 65535}},
      {"floats limited", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(-0.2f, 0.0f, 0.0f, 1.5f), 0, 0); },
       {0, 65535}},
      {"floats halves", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.5f), 0, 0); },
       {32767, 32767}},
      {"Rgba64", [](ZcImage& i) { i.PutPixelRgba64(Rgba64(1000, 2000, 3000, 7), 0, 0); }, {2000, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GrayA32Image image(1, 1);
    image.PutPixel(GA32(0x1111, 0x2222), 0, 0);
    c.write(image);
    EXPECT_EQ(Pair(image.Load(0, 0)), c.stored);
  }
}

TEST(GrayA32ImageTest, SixteenBitSamples) {
  GrayA32Image image(2, 2);
  image.PutPixel(GA32(0, 65535), 0, 0);
  image.PutPixel(GA32(65535, 65535), 1, 0);
  image.PutPixel(GA32(0, 65535), 0, 1);
  image.PutPixel(GA32(65535, 65535), 1, 1);
  // Weight trunc(65535 * 0.5 + 1) = 32768: (65535 * 32768) >> 16.
  EXPECT_EQ(image.SampleRgba64(0.5f, 0.0f).red, 32767);
  EXPECT_EQ(Words(image.SampleRgba64(1.0f, 1.0f)), std::vector<uint16_t>({65535, 65535, 65535, 65535}));
  // The four alphas are equal and at the maximum, so this catches weights whose sum falls short or
  // overflows.
  EXPECT_EQ(image.SampleAlpha16(0.5f, 0.5f), 65535);
  GrayA32Image flat(2, 2);
  for (int32_t i = 0; i < 4; ++i) flat.PutPixel(GA32(0x1234, 0x5678), i % 2, i / 2);
  // The same check away from the maximum: a flat area must give back its exact words.
  EXPECT_EQ(Words(flat.SampleRgba64(0.0f, 0.0f)), std::vector<uint16_t>({0x1234, 0x1234, 0x1234, 0x5678}));
}

TEST(GrayA32ImageTest, ClearInvertAndScroll) {
  GrayA32Image image(3, 3);
  image.Clear();
  // Grey 0 with alpha 65535: a cleared image is opaque black, not zero bytes throughout.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(Pair(image.Load(x, y)), std::vector<int>({0, 65535}));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) image.PutPixel(GA32(7, 7), x, y);
  // The rectangle is cut to the image and its right and bottom ends are included, so columns and
  // rows 0 and 1 are cleared and index 2 stays.
  image.ClearRect(ZcRect(-5, -5, 1, 1));
  EXPECT_EQ(Pair(image.Load(1, 1)), std::vector<int>({0, 65535}));
  EXPECT_EQ(Pair(image.Load(2, 1)), std::vector<int>({7, 7}));
  EXPECT_EQ(Pair(image.Load(1, 2)), std::vector<int>({7, 7}));

  GrayA32Image one(1, 1);
  one.PutPixel(GA32(0x12FF, 0xABCD), 0, 0);
  one.Invert();
  // 0x12FF shrinks to the byte 0x12 = 18, 255 - 18 = 237, and 237 * 257 = 60909. The alpha keeps
  // its value as a byte, so 0xABCD comes back as 0xABAB.
  EXPECT_EQ(Pair(one.Load(0, 0)), std::vector<int>({60909, 0xABAB}));

  GrayA32Image row(3, 1);
  for (int32_t x = 0; x < 3; ++x) row.PutPixel(GA32(static_cast<uint16_t>(x + 1), 9), x, 0);
  // An offset of zero uncovers nothing, so no pixel may turn white.
  row.Scroll(ZcPoint(0, 0));
  EXPECT_EQ(Pair(row.Load(0, 0)), std::vector<int>({1, 9}));
  row.Scroll(ZcPoint(1, 0));
  // An uncovered pixel is transparent white, as in the float type with alpha.
  EXPECT_EQ(Pair(row.Load(0, 0)), std::vector<int>({65535, 0}));
  EXPECT_EQ(Pair(row.Load(1, 0)), std::vector<int>({1, 9}));
  EXPECT_EQ(Pair(row.Load(2, 0)), std::vector<int>({2, 9}));
  // A shift by the full width leaves no overlap, so the whole row counts as uncovered.
  row.Scroll(ZcPoint(-3, 0));
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Pair(row.Load(x, 0)), std::vector<int>({65535, 0}));
}

TEST(GrayA32ImageTest, DeinterlaceAndBuffers) {
  GrayA32Image single(2, 1);
  single.PutPixel(GA32(5, 6), 0, 0);
  // A single row has no neighbour to rebuild it from and stays as it is.
  single.Deinterlace(false, 1);
  EXPECT_EQ(Pair(single.Load(0, 0)), std::vector<int>({5, 6}));

  // With two rows, row 0 has just the row below it, so even the averaging mode 1 copies that row.
  for (const uint8_t mode : {1, 7}) {
    GrayA32Image two(1, 2);
    two.PutPixel(GA32(100, 200), 0, 1);
    two.Deinterlace(false, mode);
    EXPECT_EQ(Pair(two.Load(0, 0)), std::vector<int>({100, 200})) << static_cast<int>(mode);
  }
  GrayA32Image three(1, 3);
  three.PutPixel(GA32(100, 65535), 0, 0);
  three.PutPixel(GA32(301, 0), 0, 2);
  // True rebuilds the odd rows instead. The sums need more than 16 bits, and the shift drops the
  // half: (100 + 301) >> 1 = 200 and (65535 + 0) >> 1 = 32767.
  three.Deinterlace(true, 1);
  EXPECT_EQ(Pair(three.Load(0, 1)), std::vector<int>({200, 32767}));  // (above + below) >> 1

  GrayA32Image image(3, 2);
  // Pixel i holds 0x1000 * i + 1, so its two bytes differ and reveal both the pixel and the byte
  // order.
  for (int32_t i = 0; i < 6; ++i) image.PutPixel(GA32(static_cast<uint16_t>(0x1000 * i + 1), 0xFF00), i % 3, i / 3);
  ZcPictureBlock dib = image.ExportToDib();
  ASSERT_NE(dib, nullptr);
  // Rows are 3 * 4 = 12 bytes without padding and the top row comes first, so byte 12 starts row
  // 1. The low byte of each word precedes the high one.
  EXPECT_EQ(dib[12], 0x01);  // pixel (0, 1): grey 0x3001, then the alpha
  EXPECT_EQ(dib[13], 0x30);
  EXPECT_EQ(dib[15], 0xFF);
  GrayA32Image back(3, 2);
  // With 0 for the row length the import steps by the image's own 12 bytes, matching the exported
  // block.
  back.ImportFromBuffer(dib.get(), 0);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Pair(back.Load(i % 3, i / 3)), Pair(image.Load(i % 3, i / 3)));
  std::vector<uint8_t> twice(48);
  // At a row length of 24 the second row starts at byte 24 instead of 12, so the buffer holds 2 *
  // 24 = 48 bytes.
  image.ExportToBuffer(twice.data(), 24);
  EXPECT_EQ(std::memcmp(twice.data() + 24, dib.get() + 12, 12), 0);
}

// ---------------------------------------------------------------------------
// All three: channel values, native samples, copies that keep every bit

TEST(DeepGrayChannelTest, ChannelNumbersAndValues) {
  // For the 16-bit type channel 0 is the grey and the other indices tried, even -1, reach the
  // alpha. The float type with alpha below does the reverse and falls back to the grey.
  const struct {
    int16_t channel;
    std::vector<int> after;
  } words[] = {{0, {0x4321, 2}}, {1, {1, 0x4321}}, {2, {1, 0x4321}}, {-1, {1, 0x4321}}};
  for (const auto& c : words) {
    GrayA32Image image(1, 1);
    image.PutPixel(GA32(1, 2), 0, 0);
    const uint16_t value = 0x4321;
    image.PutChannelValue(&value, 0, 0, c.channel);
    EXPECT_EQ(Pair(image.Load(0, 0)), c.after) << c.channel;
    uint16_t read = 0;
    image.GetChannelValue(&read, 0, 0, c.channel);
    EXPECT_EQ(read, 0x4321) << c.channel;
  }

  // The floats' channels are their raw bits: 1 the alpha, any other index
  // the grey; the float grey has the grey only.
  const float nan = FromBits(0x7FC01234u);
  GrayA64Image pair(1, 1);
  pair.PutPixel(GA64(0.25f, 0.75f), 0, 0);
  pair.PutChannelValue(&nan, 0, 0, 1);
  EXPECT_EQ(Bits(pair.Load(0, 0).alpha), 0x7FC01234u);
  EXPECT_EQ(pair.Load(0, 0).grey, 0.25f);
  for (const int16_t channel : {0, 7, -1}) {
    float read = 0.0f;
    pair.GetChannelValue(&read, 0, 0, channel);
    EXPECT_EQ(read, 0.25f) << channel;
  }
  Gray32Image grey(1, 1);
  for (const int16_t channel : {0, 1, 3}) {
    // The values -2, -1.875 and -1.625 are exact in a float, differ per index and lie below 0, so
    // neither rounding nor limiting can hide a wrong write.
    const float value = 0.125f * channel - 2.0f;
    grey.PutChannelValue(&value, 0, 0, channel);
    EXPECT_EQ(grey.Load(0, 0).grey, value) << channel;
  }
}

TEST(DeepGraySamplerTest, BilinearBetweenNativePixels) {
  // Columns 2 and 3 half and half, rows 0 and 1 by 0.75 and 0.25.
  Gray32Image grey(4, 2);
  GrayA64Image pair(4, 2);
  // The grey is the pixel's index in reading order, 0 to 7; the alpha is 1 in the top row and 0 in
  // the bottom row.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      grey.PutPixel(G32(x + 4.0f * y), x, y);
      pair.PutPixel(GA64(x + 4.0f * y, 1.0f - y), x, y);
    }
  ZcGray32Pixel g;
  grey.SampleBilinear(g, 2.5f, 0.25f);
  // Row 0 gives (2 + 3) / 2 = 2.5 and row 1 gives (6 + 7) / 2 = 6.5, so 2.5 * 0.75 + 6.5 * 0.25 =
  // 3.5. The alpha is 1 * 0.75 + 0 * 0.25 = 0.75.
  EXPECT_EQ(g.grey, 3.5f);
  ZcGrayA64Pixel p;
  pair.SampleBilinear(p, 2.5f, 0.25f);
  EXPECT_EQ(Pair(p), std::vector<float>({3.5f, 0.75f}));
  // The last pixel is its own neighbour.
  grey.SampleBilinear(g, 3.0f, 1.0f);
  EXPECT_EQ(g.grey, 7.0f);
  EXPECT_EQ(grey.SampleGrayFloat(2.0f, 1.0f), 6.0f);
  // The mean of 0, 1, 4 and 5 is 2.5, which isn't limited to 1 in the float form.
  EXPECT_EQ(Floats(pair.SampleRgbaFloats(0.5f, 0.5f)), std::vector<float>({2.5f, 2.5f, 2.5f, 0.5f}));
}

// Clones and quarter turns move native pixels, so every float bit stays.
TEST(DeepGrayCopyTest, ClonesAndTurnsKeepEveryBit) {
  // In order: a quiet NaN with a payload, a signalling NaN, -0.5, 2.0, minus infinity and -0.0.
  // These are values that arithmetic or limiting to 0..1 would change.
  const uint32_t patterns[] = {0x7FC01234u, 0x7F800001u, 0xBF000000u, 0x40000000u, 0xFF800000u, 0x80000000u};
  GrayA64Image image(3, 2);
  for (int32_t i = 0; i < 6; ++i) {
    // The alpha gets the patterns in reverse order, so swapped channels would show at every index.
    image.PutPixel(GA64(FromBits(patterns[i]), FromBits(patterns[5 - i])), i % 3, i / 3);
  }
  // With true the pixels come along, and the size 0 by 0 keeps the source's 3 by 2.
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 0, 0));
  auto& copy = static_cast<GrayA64Image&>(*clone);
  // A turn right and a turn left cancel out; in between the image is 2 by 3, so this also checks
  // that the size is restored.
  copy.RotateQuarter('r');
  copy.RotateQuarter('l');
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Bits(copy.Load(i % 3, i / 3).grey), patterns[i]) << i;
    EXPECT_EQ(Bits(copy.Load(i % 3, i / 3).alpha), patterns[5 - i]) << i;
  }
  Gray32Image grey(2, 1);
  grey.PutPixel(G32(FromBits(0x7FC0ABCDu)), 0, 0);
  grey.PutPixel(G32(2.0f), 1, 0);
  grey.RotateQuarter('r');
  // The 2 by 1 row turned right becomes a 1 by 2 column with the left pixel on top.
  EXPECT_EQ(Bits(grey.Load(0, 0).grey), 0x7FC0ABCDu);
  EXPECT_EQ(grey.Load(0, 1).grey, 2.0f);
}

// ---------------------------------------------------------------------------
// Object streams

class DeepGrayRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks must be on the list before it runs, or the image classes wouldn't be registered.
    AddTypedImageRegistrationHooks(m_Lists.classRegistration);
    m_Lists.RunClassRegistration();
  }
  ZcHookLists m_Lists;
};

TEST_F(DeepGrayRecordTest, FloatPlanesComeBackBitForBit) {
  const uint32_t patterns[] = {0x7FC01234u, 0x7F800001u, 0xBF000000u, 0x40000000u, 0xFF800000u, 0x80000000u};
  GrayA64Image pair(3, 2);
  Gray32Image grey(3, 2);
  for (int32_t i = 0; i < 6; ++i) {
    pair.PutPixel(GA64(FromBits(patterns[i]), FromBits(patterns[5 - i])), i % 3, i / 3);
    grey.PutPixel(G32(FromBits(patterns[i])), i % 3, i / 3);
  }
  ZcPtr<ZcStreamable> backPair = RecordRoundTrip(pair);
  // The cast checks that the record came back as the same class. The raw pointer is borrowed from
  // backPair, which has to outlive it.
  auto* readPair = dynamic_cast<GrayA64Image*>(backPair.Get());
  ASSERT_NE(readPair, nullptr);
  ZcPtr<ZcStreamable> backGrey = RecordRoundTrip(grey);
  auto* readGrey = dynamic_cast<Gray32Image*>(backGrey.Get());
  ASSERT_NE(readGrey, nullptr);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Bits(readPair->Load(i % 3, i / 3).grey), patterns[i]) << i;
    EXPECT_EQ(Bits(readPair->Load(i % 3, i / 3).alpha), patterns[5 - i]) << i;
    EXPECT_EQ(Bits(readGrey->Load(i % 3, i / 3).grey), patterns[i]) << i;
  }

  GrayA32Image wide(2, 1);
  // Four different bytes make a swap of bytes or of channels visible. Pixel (0, 0) is neither set
  // nor compared.
  wide.PutPixel(GA32(0x1234, 0xFEDC), 1, 0);
  ZcPtr<ZcStreamable> backWide = RecordRoundTrip(wide);
  auto* readWide = dynamic_cast<GrayA32Image*>(backWide.Get());
  ASSERT_NE(readWide, nullptr);
  EXPECT_EQ(Pair(readWide->Load(1, 0)), std::vector<int>({0x1234, 0xFEDC}));
}

// A file whose planes were packed value by value by
// fixtures/make-deep-grey-images.py: one record of each class.
TEST_F(DeepGrayRecordTest, CommittedRecordsReadToTheirValues) {
  // Set up before the file is read, so that a message shown during the reading would be caught by
  // the check below.
  ZcShellCapture shell;
  const std::vector<ZcPtr<ZcStreamable>> objects =
      ReadObjectFile(ZcReadTestFile(ZcTestSourceDir() + "/image/typed/fixtures/deep-grey-images.zst"), 3);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_TRUE(shell.Shown().empty());
  const ZcPtr<ZcStreamable>& first = objects[0];
  const ZcPtr<ZcStreamable>& second = objects[1];
  const ZcPtr<ZcStreamable>& third = objects[2];

  auto* grey = dynamic_cast<Gray32Image*>(first.Get());
  ASSERT_NE(grey, nullptr);
  // The two resolutions differ, so a swap of x and y would be noticed.
  EXPECT_EQ(grey->GetXRes(), 72.0f);
  EXPECT_EQ(grey->GetYRes(), 300.0f);
  // 0, 0.5, 1, 2, -0.5 and a NaN with a payload, in reading order over 3 by 2 pixels.
  const uint32_t greys[] = {0x00000000u, 0x3F000000u, 0x3F800000u, 0x40000000u, 0xBF000000u, 0x7FC0BEEFu};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Bits(grey->Load(i % 3, i / 3).grey), greys[i]) << i;

  auto* pair = dynamic_cast<GrayA64Image*>(second.Get());
  ASSERT_NE(pair, nullptr);
  // Grey and alpha of a 2 by 2 image: (0.25, 1), (1, 0), (0.5, 0.5) and (-0.0, NaN).
  const uint32_t pairs[][2] = {
      {0x3E800000u, 0x3F800000u}, {0x3F800000u, 0x00000000u}, {0x3F000000u, 0x3F000000u}, {0x80000000u, 0x7FC00001u}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Bits(pair->Load(i % 2, i / 2).grey), pairs[i][0]) << i;
    EXPECT_EQ(Bits(pair->Load(i % 2, i / 2).alpha), pairs[i][1]) << i;
  }

  auto* wide = dynamic_cast<GrayA32Image*>(third.Get());
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(Pair(wide->Load(0, 0)), std::vector<int>({0x1234, 0xFFFF}));
  EXPECT_EQ(Pair(wide->Load(1, 0)), std::vector<int>({0, 0x8000}));
}

}  // namespace
