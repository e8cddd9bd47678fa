// Typed-image pixel access: the exchange forms of every pixel type, channel
// values, the grey and mask reads, the native bilinear sample and the seven
// samplers, and the clearing of rectangles.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;

// Takes red first, whereas Bgra and Bgr take blue first, so the same colour is written in opposite
// order: Bgr(1, 2, 3) widens to Wide(771, 514, 257, 65535).
ZcRgba64Pixel Wide(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
  ZcRgba64Pixel p;
  p.red = r;
  p.green = g;
  p.blue = b;
  p.alpha = a;
  return p;
}

// Turns a pixel into text so that one EXPECT_EQ compares all channels and prints them on failure.
// The order follows the builder of each type, blue first here and red first for 64-bit pixels, so
// both sides of a comparison must be of the same pixel type.
std::string AccessText(const ZcRgba32Pixel& p) {
  return testing::PrintToString(std::vector<int>{p.blue, p.green, p.red, p.alpha});
}
std::string AccessText(const ZcRgb24Pixel& p) { return testing::PrintToString(std::vector<int>{p.blue, p.green, p.red}); }
std::string AccessText(const ZcRgba64Pixel& p) {
  return testing::PrintToString(std::vector<int>{p.red, p.green, p.blue, p.alpha});
}

// One image of each built pixel type.
std::vector<ZcPtr<ZcImage>> EveryType(int32_t width, int32_t height) {
  // Each new image goes straight into a ZcPtr that owns it. The tests reach the images through
  // ZcImage, so one loop can run the same calls on all six types.
  std::vector<ZcPtr<ZcImage>> images;
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height)));
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(width, height)));
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcGray8Pixel>(width, height)));
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcGray16Pixel>(width, height)));
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcGrayA16Pixel>(width, height)));
  images.push_back(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcAlpha8Pixel>(width, height)));
  return images;
}

TEST(TypedPixelAccessTest, GreyWritesFromColourForms) {
  // What a write stores, read back as the native value.
  ZcTypedImage<ZcGray8Pixel> gray8(1, 1);
  ZcTypedImage<ZcGray16Pixel> gray16(1, 1);
  // The closures hold references to the two images above, which all cases share. Colour becomes
  // grey as the mean of three channels, rounded down: (255 + 255 + 254) / 3 gives 254, and 1 * 257
  // / 3 gives 85 in 16 bits. Floats are limited to 0..1 and then truncated, so 0.5 * 255 = 127.5
  // stores 127. The 64-bit form divides by 768 for 8-bit grey: 98304 / 768 = 128. Alpha in a
  // colour form has no influence, and the alpha-only writes store a constant whatever their value.
  const struct {
    const char* what;
    std::function<void()> write;
    std::function<int()> stored;
    int expected;
  } cases[] = {
      {"Gray8 rgba (b1 g1 r0)", [&] { gray8.PutPixelRgba32(Bgra(1, 1, 0, 9), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 0},
      {"Gray8 rgba (255 255 254)", [&] { gray8.PutPixelRgba32(Bgra(255, 255, 254, 0), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 254},
      {"Gray8 floats 1", [&] { gray8.PutPixelRgbaFloats(ZcRgbaFloats(1, 1, 1, 0), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 255},
      {"Gray8 floats 0.5", [&] { gray8.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 127},
      {"Gray8 floats -0.1", [&] { gray8.PutPixelRgbaFloats(ZcRgbaFloats(-0.1f, 0, 0, 1), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 0},
      {"Gray8 floats 2", [&] { gray8.PutPixelRgbaFloats(ZcRgbaFloats(2, 2, 2, 1), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 255},
      {"Gray8 rgb24", [&] { gray8.PutPixelRgb24(Bgr(10, 20, 31), 0, 0); }, [&] { return gray8.Load(0, 0).grey; },
       20},
      {"Gray8 rgba64 (R+G+B)/768", [&] { gray8.PutPixelRgba64(Wide(32768, 32768, 32768, 0), 0, 0); },
       [&] { return gray8.Load(0, 0).grey; }, 128},
      {"Gray8 alpha8 stores 0", [&] { gray8.PutPixelAlpha8(200, 0, 0); }, [&] { return gray8.Load(0, 0).grey; }, 0},
      {"Gray8 alpha16 stores 255", [&] { gray8.PutPixelAlpha16(7, 0, 0); }, [&] { return gray8.Load(0, 0).grey; },
       255},
      {"Gray16 rgba white", [&] { gray16.PutPixelRgba32(Bgra(255, 255, 255, 0), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 65535},
      {"Gray16 rgba (1 0 0)", [&] { gray16.PutPixelRgba32(Bgra(1, 0, 0, 255), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 85},
      {"Gray16 floats 1", [&] { gray16.PutPixelRgbaFloats(ZcRgbaFloats(1, 1, 1, 1), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 65535},
      {"Gray16 floats 3", [&] { gray16.PutPixelRgbaFloats(ZcRgbaFloats(3, 3, 3, 1), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 65535},
      {"Gray16 rgba64 (1 1 1)", [&] { gray16.PutPixelRgba64(Wide(1, 1, 1, 0), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 1},
      {"Gray16 rgba64 (0 0 1)", [&] { gray16.PutPixelRgba64(Wide(0, 0, 1, 0), 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 0},
      {"Gray16 alpha8 stores 0", [&] { gray16.PutPixelAlpha8(9, 0, 0); }, [&] { return gray16.Load(0, 0).grey; },
       0},
      {"Gray16 alpha16 stores 65535", [&] { gray16.PutPixelAlpha16(9, 0, 0); },
       [&] { return gray16.Load(0, 0).grey; }, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The write has to come first: `stored` reads the image at the moment it is called, and the
    // image still holds the value of the case before.
    c.write();
    EXPECT_EQ(c.stored(), c.expected);
  }
}

TEST(TypedPixelAccessTest, GreyReadsIntoColourForms) {
  ZcTypedImage<ZcGray16Pixel> gray16(1, 1);
  // 0x01FF tells truncation from rounding: the 8-bit forms take the high byte and give 1, although
  // the value lies almost at 2.
  gray16.PutPixel(ZcGray16Pixel{0x01FF}, 0, 0);
  EXPECT_EQ(AccessText(gray16.GetPixelRgba32(0, 0)), AccessText(Bgra(1, 1, 1, 255)));
  EXPECT_EQ(AccessText(gray16.GetPixelRgb24(0, 0)), AccessText(Bgr(1, 1, 1)));
  // The float form keeps all 16 bits (511). Exact equality holds because the expected value is the
  // same single multiplication; a division by 65535 might differ in the last bit.
  EXPECT_EQ(gray16.GetPixelRgbaFloats(0, 0).green, 511 * kInv65535);
  // Grey without an alpha channel reads as fully opaque, at full scale in either width.
  EXPECT_EQ(gray16.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(gray16.GetPixelAlpha16(0, 0), 65535);

  ZcTypedImage<ZcGray8Pixel> gray8(1, 1);
  gray8.PutPixel(ZcGray8Pixel{200}, 0, 0);
  // 200 * 257 = 51400. Multiplying by 257 repeats the byte in both halves, so 255 reaches exactly
  // 65535.
  EXPECT_EQ(AccessText(gray8.GetPixelRgba64(0, 0)), AccessText(Wide(51400, 51400, 51400, 65535)));
  EXPECT_EQ(gray8.GetPixelRgbaFloats(0, 0).alpha, 1.0f);

  // Grey and alpha widen by 257: opaque white is four times 65535.
  ZcTypedImage<ZcGrayA16Pixel> grayA(1, 1);
  grayA.PutPixel(ZcGrayA16Pixel{255, 255}, 0, 0);
  EXPECT_EQ(AccessText(grayA.GetPixelRgba64(0, 0)), AccessText(Wide(65535, 65535, 65535, 65535)));
  grayA.PutPixel(ZcGrayA16Pixel{10, 128}, 0, 0);
  EXPECT_EQ(AccessText(grayA.GetPixelRgba32(0, 0)), AccessText(Bgra(10, 10, 10, 128)));
  // 128 * 257 = 32896, the same widening that the grey gets.
  EXPECT_EQ(grayA.GetPixelAlpha16(0, 0), 32896);
  EXPECT_EQ(grayA.GetPixelRgbaFloats(0, 0).alpha, 128 * kInv255);
}

TEST(TypedPixelAccessTest, GreyWithAlphaWrites) {
  ZcTypedImage<ZcGrayA16Pixel> image(1, 1);
  auto stored = [&] {
    const ZcGrayA16Pixel p = image.Load(0, 0);
    return testing::PrintToString(std::vector<int>{p.grey, p.alpha});
  };
  // The cases share one pixel and run in order. A 32-bit colour write stores its alpha (77), and a
  // 24-bit one, having none, stores 255. Floats are truncated: 0.999 * 255 = 254.7 gives 254.
  // Alpha-only writes set the grey to 255 and keep the given alpha, unlike in plain 8-bit grey,
  // where an 8-bit alpha write stores black. 16-bit values lose their low byte: 0x1234 gives 0x12.
  const struct {
    const char* what;
    std::function<void()> write;
    std::vector<int> expected;  // grey, alpha
  } cases[] = {
      {"rgba keeps alpha", [&] { image.PutPixelRgba32(Bgra(10, 20, 31, 77), 0, 0); }, {20, 77}},
      {"rgb24 opaque", [&] { image.PutPixelRgb24(Bgr(3, 3, 3), 0, 0); }, {3, 255}},
      {"floats truncated", [&] { image.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.999f), 0, 0); },
       {127, 254}},
      {"floats clamped", [&] { image.PutPixelRgbaFloats(ZcRgbaFloats(-1, -1, -1, 7), 0, 0); }, {0, 255}},
      {"alpha8 0 is transparent white", [&] { image.PutPixelAlpha8(0, 0, 0); }, {255, 0}},
      {"alpha16 high byte", [&] { image.PutPixelAlpha16(0x80FF, 0, 0); }, {255, 128}},
      {"rgba64", [&] { image.PutPixelRgba64(Wide(32768, 32768, 32768, 0x1234), 0, 0); }, {128, 0x12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    EXPECT_EQ(stored(), testing::PrintToString(c.expected));
  }
}

TEST(TypedPixelAccessTest, Rgb24Conversions) {
  ZcTypedImage<ZcRgb24Pixel> image(1, 1);
  auto stored = [&] { return AccessText(image.Load(0, 0)); };
  // Floats come in red, green, blue, alpha order, so red 1.0 ends up last in Bgr. Green 0.5
  // truncates to 127, the negative blue is raised to 0, and the alpha of 0.3 has nowhere to go.
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 0.5f, -0.2f, 0.3f), 0, 0);
  EXPECT_EQ(stored(), AccessText(Bgr(0, 127, 255)));
  image.PutPixelRgbaFloats(ZcRgbaFloats(0.999f, 0, 0, 1), 0, 0);
  EXPECT_EQ(image.Load(0, 0).red, 254);  // truncated, not rounded
  // With no alpha channel to hold it, an alpha write becomes a grey: the high byte, 128, goes into
  // all three channels.
  image.PutPixelAlpha16(0x80FF, 0, 0);
  EXPECT_EQ(stored(), AccessText(Bgr(128, 128, 128)));
  image.PutPixelAlpha8(7, 0, 0);
  EXPECT_EQ(stored(), AccessText(Bgr(7, 7, 7)));
  image.PutPixelRgba32(Bgra(1, 2, 3, 0), 0, 0);
  EXPECT_EQ(stored(), AccessText(Bgr(1, 2, 3)));
  // Each byte times 257, listed red first: 3 * 257 = 771, 2 * 257 = 514, 257. The alpha of 0
  // written above was not stored, so the pixel reads as opaque.
  EXPECT_EQ(AccessText(image.GetPixelRgba64(0, 0)), AccessText(Wide(771, 514, 257, 65535)));
  EXPECT_EQ(AccessText(image.GetPixelRgba32(0, 0)), AccessText(Bgra(1, 2, 3, 255)));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 65535);
  // The high bytes are taken and every low byte is 0xFF, so rounding to the nearest value would
  // give 0x31, 0x21 and 0x11.
  image.PutPixelRgba64(Wide(0x10FF, 0x20FF, 0x30FF, 0), 0, 0);
  EXPECT_EQ(stored(), AccessText(Bgr(0x30, 0x20, 0x10)));
}

TEST(TypedPixelAccessTest, Rgba32Conversions) {
  ZcTypedImage<ZcRgba32Pixel> image(1, 1);
  // A colour other than white, so that the next check shows the alpha write replacing the colour
  // and not just the alpha.
  image.PutPixel(Bgra(30, 20, 10, 40), 0, 0);
  image.PutPixelAlpha8(100, 0, 0);
  EXPECT_EQ(AccessText(image.Load(0, 0)), AccessText(Bgra(255, 255, 255, 100)));
  // This type rounds: 0.5 * 255 = 127.5 stores 128, where the 24-bit and grey types store 127.
  // Values outside 0..1 are limited first.
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.2f, -0.1f, 0.5f, 1.0f), 0, 0);
  EXPECT_EQ(AccessText(image.Load(0, 0)), AccessText(Bgra(128, 0, 255, 255)));
  image.PutPixel(Bgra(0, 0, 0, 128), 0, 0);
  // 128 widens to 128 * 257 = 32896, and writing that number back below gives 128 again, so an
  // alpha survives the trip through 16 bits.
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 32896);
  image.PutPixelAlpha16(32896, 0, 0);
  EXPECT_EQ(AccessText(image.Load(0, 0)), AccessText(Bgra(255, 255, 255, 128)));
}

TEST(TypedPixelAccessTest, AlphaOnlyImage) {
  ZcTypedImage<ZcAlpha8Pixel> image(2, 1);
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageAlphaByte");
  EXPECT_EQ(image.GetPixelFamily(), ZcFourCC("AlpB"));
  EXPECT_EQ(image.GetPixelType(), ZcFourCC("AlpB"));
  // A new image holds alpha 0, and this type reports its colour as white, so the pixel reads as
  // transparent white and not as black.
  EXPECT_EQ(AccessText(image.GetPixelRgba32(0, 0)), AccessText(Bgra(255, 255, 255, 0)));
  // Alpha is taken from the fourth float, limited to 0..1 and truncated; the 0.3 in the colour
  // channels is ignored.
  const struct {
    float alpha;
    int stored;
  } floats[] = {{0.999f, 254}, {1.5f, 255}, {-0.2f, 0}};
  for (const auto& c : floats) {
    image.PutPixelRgbaFloats(ZcRgbaFloats(0.3f, 0.3f, 0.3f, c.alpha), 0, 0);
    EXPECT_EQ(image.Load(0, 0).alpha, c.stored) << c.alpha;
  }
  // A write with alpha stores the alpha and drops the colour. The 24-bit read, which has no alpha
  // to carry, shows the stored value as a grey of 200.
  image.PutPixelRgba32(Bgra(1, 2, 3, 200), 0, 0);
  EXPECT_EQ(AccessText(image.GetPixelRgb24(0, 0)), AccessText(Bgr(200, 200, 200)));
  // Without an alpha in the source, the mean brightness is stored as the alpha: (10 + 20 + 31) / 3
  // = 20.
  image.PutPixelRgb24(Bgr(10, 20, 31), 0, 0);
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 20);
  EXPECT_EQ(AccessText(image.GetPixelRgba64(0, 0)), AccessText(Wide(65535, 65535, 65535, 20 * 257)));

  image.PutPixel(ZcAlpha8Pixel{0}, 0, 0);
  image.PutPixel(ZcAlpha8Pixel{255}, 1, 0);
  // Halfway between 0 and 255 the byte sampler gives 127, while the float sampler keeps the
  // unrounded 0.5.
  EXPECT_EQ(image.SampleAlpha8(0.5f, 0), 127);
  EXPECT_EQ(image.SampleRgbaFloats(0.5f, 0).alpha, 0.5f);
  EXPECT_EQ(image.GetGray8At(1, 0), 255);
  EXPECT_EQ(image.GetGrayFloatAt(1, 0), 1.0f);
  image.Clear();
  EXPECT_EQ(image.Load(1, 0).alpha, 0);
}

TEST(TypedPixelAccessTest, ChannelValuesByIndex) {
  ZcTypedImage<ZcRgb24Pixel> rgb(1, 1);
  rgb.PutPixel(Bgr(3, 2, 1), 0, 0);
  ZcTypedImage<ZcRgba32Pixel> rgba(1, 1);
  rgba.PutPixel(Bgra(3, 2, 1, 4), 0, 0);
  // Channels are numbered red, green, blue, alpha from 0. An index outside the pixel's channels
  // reads red: 5 and -1 for three channels, 7 and -1 for four. Red is 1 in both images, so this
  // fallback can be told from the other channels.
  const struct {
    ZcImage* image;
    int16_t channel;
    int expected;
  } reads[] = {
      {&rgb, 0, 1}, {&rgb, 2, 3}, {&rgb, 5, 1}, {&rgb, -1, 1},
      {&rgba, 3, 4}, {&rgba, 7, 1}, {&rgba, -1, 1},
  };
  for (const auto& c : reads) {
    // The caller's variable must have the width of the image's channel: one byte for these two
    // images, two bytes for the 16-bit grey further down.
    uint8_t value = 0;
    c.image->GetChannelValue(&value, 0, 0, c.channel);
    EXPECT_EQ(value, c.expected) << c.image->GetTypeName().Std() << " channel " << c.channel;
  }
  // A write changes one channel and writes the rest back unchanged.
  const uint8_t nine = 9;
  rgb.PutChannelValue(&nine, 0, 0, 1);
  EXPECT_EQ(AccessText(rgb.Load(0, 0)), AccessText(Bgr(3, 9, 1)));

  ZcTypedImage<ZcGray8Pixel> gray(1, 1);
  // With a single channel the index makes no difference, so channel 2 writes the grey.
  gray.PutChannelValue(&nine, 0, 0, 2);
  EXPECT_EQ(gray.Load(0, 0).grey, 9);
  ZcTypedImage<ZcGrayA16Pixel> grayA(1, 1);
  // In grey with alpha, index 5 writes the alpha, whereas the reads above fall back to red.
  grayA.PutChannelValue(&nine, 0, 0, 5);
  EXPECT_EQ(grayA.Load(0, 0).alpha, 9);
  ZcTypedImage<ZcGray16Pixel> gray16(1, 1);
  const uint16_t wide = 0xABCD;
  // Written as channel 3 and read back as channel 0: both reach the same 16-bit grey, and neither
  // of its bytes is lost.
  gray16.PutChannelValue(&wide, 0, 0, 3);
  uint16_t back = 0;
  gray16.GetChannelValue(&back, 0, 0, 0);
  EXPECT_EQ(back, 0xABCD);
}

TEST(TypedPixelAccessTest, GreyReadsAreAlphaOrBrightnessAndZeroOutside) {
  for (const ZcPtr<ZcImage>& image : EveryType(3, 2)) {
    SCOPED_TRACE(image->GetTypeName().Std());
    image->PutPixelRgba32(Bgra(30, 60, 90, 200), 1, 1);
    // Types with an alpha channel act as masks here and answer with their alpha; the others answer
    // with the brightness of their colour.
    const bool mask = image->GetPixelType() == ZcFourCC("Rgba") || image->GetPixelType() == ZcFourCC("GraA") ||
                      image->GetPixelType() == ZcFourCC("AlpB");
    const ZcRgb24Pixel colour = image->GetPixelRgb24(1, 1);
    const ZcRgba64Pixel wide = image->GetPixelRgba64(1, 1);
    // The expected brightness is worked out from what the image gives back, not from what was
    // written, because the grey types have already reduced the colour: (30 + 60 + 90) / 3 = 60.
    // For a mask type the answer is the alpha of 200, or 200 * 257 = 51400 in 16 bits.
    EXPECT_EQ(image->GetGray8At(1, 1), mask ? 200 : (colour.blue + colour.green + colour.red) / 3);
    EXPECT_EQ(image->GetGray16At(1, 1), mask ? 200 * 257 : (wide.red + wide.green + wide.blue) / 3);
    EXPECT_EQ(image->GetGrayFloatAt(1, 1), image->GetGray16At(1, 1) * kInv65535);
    // One step past each edge of the 3 x 2 image. These reads answer 0 outside, whereas the
    // samplers take the nearest edge pixel.
    for (const ZcPoint& outside : {ZcPoint(-1, 0), ZcPoint(3, 0), ZcPoint(0, -1), ZcPoint(0, 2)}) {
      EXPECT_EQ(image->GetGray8At(outside.x, outside.y), 0);
      EXPECT_EQ(image->GetGray16At(outside.x, outside.y), 0);
      EXPECT_EQ(image->GetGrayFloatAt(outside.x, outside.y), 0.0f);
    }
  }
  ZcTypedImage<ZcGrayA16Pixel> opaque(1, 1);
  opaque.PutPixel(ZcGrayA16Pixel{3, 255}, 0, 0);
  // 255 * 257 * kInv65535 has to be exactly 1.0, so that a fully opaque mask pixel leaves no
  // remainder. The grey of 3 plays no part.
  EXPECT_EQ(opaque.GetGrayFloatAt(0, 0), 1.0f);
}

TEST(TypedPixelAccessTest, NativeBilinearSamples) {
  // Two pixels side by side, sampled at a column fraction; rounding per type.
  ZcTypedImage<ZcRgb24Pixel> rgb(2, 1);
  rgb.PutPixel(Bgr(0, 0, 0), 0, 0);
  rgb.PutPixel(Bgr(255, 255, 255), 1, 0);
  ZcRgb24Pixel rgbOut;
  // A quarter of 255 is 63.75 and comes out as 63: this type truncates the mix.
  rgb.SampleBilinear(rgbOut, 0.25f, 0);
  EXPECT_EQ(AccessText(rgbOut), AccessText(Bgr(63, 63, 63)));
  // Column 1.0 is the last pixel and has no right neighbour, so the sample must equal that pixel
  // without reading beyond the row.
  rgb.SampleBilinear(rgbOut, 1.0f, 0);
  EXPECT_EQ(AccessText(rgbOut), AccessText(Bgr(255, 255, 255)));

  ZcTypedImage<ZcGray8Pixel> gray(2, 1);
  gray.PutPixel(ZcGray8Pixel{0}, 0, 0);
  gray.PutPixel(ZcGray8Pixel{255}, 1, 0);
  ZcGray8Pixel grayOut;
  gray.SampleBilinear(grayOut, 0.5f, 0);
  EXPECT_EQ(grayOut.grey, 127);

  ZcTypedImage<ZcGray16Pixel> gray16(2, 1);
  gray16.PutPixel(ZcGray16Pixel{1000}, 0, 0);
  gray16.PutPixel(ZcGray16Pixel{3000}, 1, 0);
  ZcGray16Pixel wideOut;
  // The mix is made in 16 bits: (1000 + 3000) / 2 = 2000 exactly. Going through 8 bits would lose
  // the low byte.
  gray16.SampleBilinear(wideOut, 0.5f, 0);
  EXPECT_EQ(wideOut.grey, 2000);

  // Transparent black beside opaque white: (255 * 128 + 127) >> 8 in every channel.
  ZcTypedImage<ZcRgba32Pixel> rgba(2, 1);
  rgba.PutPixel(Bgra(0, 0, 0, 0), 0, 0);
  rgba.PutPixel(Bgra(255, 255, 255, 255), 1, 0);
  EXPECT_EQ(AccessText(rgba.SampleRgba32(0.5f, 0)), AccessText(Bgra(127, 127, 127, 127)));

  // 2 x 2, upper row black and white, lower row the same.
  ZcTypedImage<ZcRgb24Pixel> square(2, 2);
  // Paints the right column white; the left one relies on a new image being black. As both rows
  // are equal, the row fraction changes nothing, and the centre gives 127 as for a single row.
  for (int32_t y = 0; y < 2; ++y) square.PutPixel(Bgr(255, 255, 255), 1, y);
  EXPECT_EQ(AccessText(square.SampleRgb24(0.5f, 0.5f)), AccessText(Bgr(127, 127, 127)));
}

TEST(TypedPixelAccessTest, SamplesAtPixelsGiveThePixel) {
  for (const ZcPtr<ZcImage>& image : EveryType(3, 2)) {
    SCOPED_TRACE(image->GetTypeName().Std());
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        // Blue changes with the column and green and alpha with the row, so in the colour types a
        // sample taken from a neighbour would not match. The values stay within a byte: at most
        // 87, 53 and 150.
        image->PutPixelRgba32(Bgra(40 * x + 7, 50 * y + 3, 90, 100 + 50 * y), x, y);
      }
    }
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        // Whole coordinates include the last column and row, where there is no neighbour to mix
        // with. All samplers have to return there what the matching read returns.
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        EXPECT_EQ(AccessText(image->SampleRgba32(fx, fy)), AccessText(image->GetPixelRgba32(x, y)));
        EXPECT_EQ(AccessText(image->SampleRgb24(fx, fy)), AccessText(image->GetPixelRgb24(x, y)));
        EXPECT_EQ(image->SampleAlpha8(fx, fy), image->GetPixelAlpha8(x, y));
        EXPECT_EQ(image->SampleAlpha16(fx, fy), image->GetPixelAlpha16(x, y));
        EXPECT_EQ(AccessText(image->SampleRgba64(fx, fy)), AccessText(image->GetPixelRgba64(x, y)));
        const ZcRgbaFloats sampled = image->SampleRgbaFloats(fx, fy);
        // The tolerance of 0 asks for the exact value, so a weight of 0 must not leave a trace of
        // the neighbour in the floats.
        EXPECT_TRUE(sampled.IsNear(image->GetPixelRgbaFloats(x, y), 0.0f));
      }
    }
  }
}

TEST(TypedPixelAccessTest, SamplerConversions) {
  ZcTypedImage<ZcGrayA16Pixel> grayA(1, 1);
  grayA.PutPixel(ZcGrayA16Pixel{128, 128}, 0, 0);
  EXPECT_EQ(AccessText(grayA.SampleRgba64(0, 0)), AccessText(Wide(32896, 32896, 32896, 32896)));  // alpha x 257
  EXPECT_EQ(grayA.SampleGrayFloat(0, 0), 128 * kInv255);  // the grey, not the alpha
  // Changing the alpha from 128 to 7 leaves the sample as it was. This differs from
  // GetGrayFloatAt, which answers with the alpha for this type.
  grayA.PutPixel(ZcGrayA16Pixel{128, 7}, 0, 0);
  EXPECT_EQ(grayA.SampleGrayFloat(0, 0), 128 * kInv255);

  ZcTypedImage<ZcRgba32Pixel> rgba(1, 1);
  rgba.PutPixel(Bgra(255, 255, 255, 255), 0, 0);
  EXPECT_EQ(rgba.SampleGrayFloat(0, 0), 1.0f);
  // 128 / 255 is about 0.50196. The alpha of 0 does not darken the result, and the comparison
  // allows for float rounding.
  rgba.PutPixel(Bgra(128, 128, 128, 0), 0, 0);
  EXPECT_NEAR(rgba.SampleGrayFloat(0, 0), 0.50196f, 1e-5f);
  ZcTypedImage<ZcRgb24Pixel> rgb(1, 1);
  rgb.PutPixel(Bgr(255, 255, 255), 0, 0);
  EXPECT_EQ(rgb.SampleGrayFloat(0, 0), 1.0f);
  ZcTypedImage<ZcGray16Pixel> gray16(1, 1);
  gray16.PutPixel(ZcGray16Pixel{0x1234}, 0, 0);
  EXPECT_EQ(AccessText(gray16.SampleRgba32(0, 0)), AccessText(Bgra(0x12, 0x12, 0x12, 255)));
  // The float sample uses all 16 bits, while the 8-bit form above keeps the high byte 0x12.
  EXPECT_EQ(gray16.SampleGrayFloat(0, 0), 0x1234 * kInv65535);
  EXPECT_EQ(gray16.SampleAlpha16(0, 0), 65535);

  // The float sampler mixes unrounded: 0 and 255 halfway is 0.5.
  ZcTypedImage<ZcGray8Pixel> gray(2, 1);
  // The left pixel keeps the 0 of a new image.
  gray.PutPixel(ZcGray8Pixel{255}, 1, 0);
  const ZcRgbaFloats half = gray.SampleRgbaFloats(0.5f, 0);
  EXPECT_EQ(half.red, 0.5f);
  EXPECT_EQ(half.blue, 0.5f);
  EXPECT_EQ(half.alpha, 1.0f);
}

TEST(TypedPixelAccessTest, SamplesJustOutsideAreTheEdge) {
  // Callers pass points up to a pixel outside: the position is limited to
  // the image, so a negative fraction cannot wrap a weight.
  ZcTypedImage<ZcRgba32Pixel> image(2, 2);
  // The other two pixels stay 0, so any share of a neighbour in the samples below would pull the
  // result down.
  image.PutPixel(Bgra(10, 20, 30, 40), 0, 0);
  image.PutPixel(Bgra(200, 210, 220, 230), 1, 1);
  EXPECT_EQ(AccessText(image.SampleRgba32(-0.5f, -0.5f)), AccessText(Bgra(10, 20, 30, 40)));
  // 1.9 is limited to 1, the last column and row, on both axes.
  EXPECT_EQ(AccessText(image.SampleRgba32(1.9f, 1.9f)), AccessText(Bgra(200, 210, 220, 230)));
  EXPECT_TRUE(image.SampleRgbaFloats(-0.9f, 0).IsNear(image.GetPixelRgbaFloats(0, 0), 0.0f));
  ZcTypedImage<ZcGray8Pixel> gray(1, 1);
  gray.PutPixel(ZcGray8Pixel{77}, 0, 0);
  ZcGray8Pixel out;
  // In a 1 x 1 image both positions are limited to 0, one from below and one from above, and there
  // is no second pixel on either axis.
  gray.SampleBilinear(out, -0.75f, 0.75f);
  EXPECT_EQ(out.grey, 77);
}

TEST(TypedPixelAccessTest, ClearAndClearRect) {
  ZcTypedImage<ZcGrayA16Pixel> image(10, 10);
  for (int32_t y = 0; y < 10; ++y) {
    // 9 in both channels differs from what ClearRect writes (0 and 255) and from what Clear writes
    // (0), so touched and untouched pixels can be told apart.
    for (int32_t x = 0; x < 10; ++x) image.PutPixel(ZcGrayA16Pixel{9, 9}, x, y);
  }
  image.ClearRect(ZcRect(-20, 0, -1, 9));  // entirely to the left
  image.ClearRect(ZcRect(2, 2, 1, 1));     // right before left
  image.ClearRect(ZcRect(20, 20, 30, 30));
  // The first three rectangles must change nothing. This one is cut to the image, and since right
  // and bottom are inclusive, columns and rows 0 to 2 remain: 9 pixels.
  image.ClearRect(ZcRect(-5, -5, 2, 2));
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const ZcGrayA16Pixel p = image.Load(x, y);
      const bool cleared = x <= 2 && y <= 2;
      EXPECT_EQ(p.grey, cleared ? 0 : 9) << x << "," << y;
      EXPECT_EQ(p.alpha, cleared ? 255 : 9) << x << "," << y;  // opaque black
    }
  }
  // The two ways of clearing differ in alpha: Clear sets the memory to 0 and leaves pixels
  // transparent, ClearRect writes opaque black. Pixel (9, 9) also shows that GetBounds reaches the
  // last column and row.
  image.Clear();
  EXPECT_EQ(image.Load(9, 9).alpha, 0);
  image.ClearRect(image.GetBounds());
  EXPECT_EQ(image.Load(9, 9).alpha, 255);

  // Clear zeroes the whole memory, the padding of longer rows included.
  std::vector<uint8_t> memory(3 * 16, 0xEE);
  // Two pixels take 8 of the 16 bytes in a row, so 8 bytes of padding follow them in each of the 3
  // rows.
  ZcTypedImage<ZcRgba32Pixel> borrowed(2, 3, 16, memory.data());
  borrowed.Clear();
  EXPECT_EQ(memory, std::vector<uint8_t>(3 * 16, 0));
  std::fill(memory.begin(), memory.end(), 0xEE);
  borrowed.ClearRect(borrowed.GetBounds());
  EXPECT_EQ(memory[0], 0);
  // Byte 8 is the first padding byte of row 0, directly behind the second pixel.
  EXPECT_EQ(memory[8], 0xEE);  // ClearRect keeps to the pixels
}

}  // namespace
