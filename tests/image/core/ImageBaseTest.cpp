// The image base object: construction, size and region, display size, the
// transparency operations written once over the pixel interface, the text
// attributes, colour-model names and type names; and the palette record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "tests/image/core/PixelTestSupport.h"

namespace {

// The smallest concrete image: Rgba32 pixels in a vector, with the pixel
// code and run-time class name chosen by the test.
class TestImage : public ZcImage {
 public:
  // The pixel vector is sized from m_Width and m_Height, which the base constructor has already
  // raised to at least 1, and not from the arguments. With the arguments, a width of -3 would turn
  // into a huge size_t. The name is kept as a pointer, so it must outlive the image; the tests
  // pass string literals.
  TestImage(int32_t width, int32_t height, uint32_t code = ZcFourCC("Rgba"),
            const char* runtimeName = "ZcTypedImage<ZcRgba32Pixel>")
      : ZcImage(width, height, 32), m_Pixels(static_cast<size_t>(m_Width) * m_Height), m_RuntimeName(runtimeName) {
    // The code is free to differ from the stored pixels, which stay Rgba32, so that the
    // colour-model names can be tested for codes this class has no pixels for.
    m_PixelType = code;
    m_PixelFamily = ZcFourCC("Rgba");
    m_BitsPerChannel = 8;
  }

  void SetRuntimeName(const char* name) { m_RuntimeName = name; }
  // Opens the protected counter of type-name computations to the tests.
  int32_t Count() const { return TypeNameCount(); }
  // Opens the protected base assignment, which does not touch the pixel vector of this class.
  void TakeBaseState(const ZcImage& other) { AssignBaseState(other); }

  bool CheckValid(ZcString& /*message*/) override { return true; }
  int32_t GetBitsPerPixel() const override { return 32; }
  int32_t GetBytesPerPixel() const override { return 4; }
  int32_t GetBitsPerChannel() const override { return 8; }
  int32_t GetChannelCount() const override { return 4; }
  uint32_t GetPixelType() const override { return m_PixelType; }
  uint32_t GetPixelFamily() const override { return m_PixelFamily; }
  bool HasAlphaChannel() const override { return alphaInUse; }
  ZcRect GetContentBounds() const override { return GetBounds(); }
  bool IsTiled() const override { return false; }
  ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) override { return At(x, y); }
  void PutPixelRgba32(const ZcRgba32Pixel& pixel, int32_t x, int32_t y) override { At(x, y) = pixel; }
  // Each wider or narrower pixel form is converted from the stored 8-bit pixel on the way out and
  // back to it on the way in, so a value written in a finer form keeps only what eight bits per
  // channel can hold.
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override {
    ZcRgbaFloats out;
    At(x, y).ToRgbaFloats(out);
    return out;
  }
  void PutPixelRgbaFloats(const ZcRgbaFloats& pixel, int32_t x, int32_t y) override { At(x, y).FromRgbaFloats(pixel); }
  ZcRgb24Pixel GetPixelRgb24(int32_t x, int32_t y) override {
    ZcRgb24Pixel out;
    At(x, y).ToRgb24(out);
    return out;
  }
  void PutPixelRgb24(const ZcRgb24Pixel& pixel, int32_t x, int32_t y) override { At(x, y).FromRgb24(pixel); }
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override { return At(x, y).alpha; }
  void PutPixelAlpha8(uint8_t alpha, int32_t x, int32_t y) override { At(x, y).FromAlpha8(alpha); }
  uint16_t GetPixelAlpha16(int32_t x, int32_t y) override {
    uint16_t out = 0;
    At(x, y).ToAlpha16(out);
    return out;
  }
  void PutPixelAlpha16(uint16_t alpha, int32_t x, int32_t y) override { At(x, y).FromAlpha16(alpha); }
  ZcRgba64Pixel GetPixelRgba64(int32_t x, int32_t y) override {
    ZcRgba64Pixel out;
    At(x, y).ToRgba64(out);
    return out;
  }
  void PutPixelRgba64(const ZcRgba64Pixel& pixel, int32_t x, int32_t y) override { At(x, y).FromRgba64(pixel); }
  // The value is untyped, and one channel is one byte here, so exactly one byte is copied. The
  // caller's buffer needs room for at least that byte.
  void GetChannelValue(void* value, int32_t x, int32_t y, int16_t channel) override {
    std::memcpy(value, At(x, y).ChannelAddress(channel), 1);
  }
  void PutChannelValue(const void* value, int32_t x, int32_t y, int16_t channel) override {
    std::memcpy(At(x, y).ChannelAddress(channel), value, 1);
  }
  // Each pixel goes back to a default-constructed one, while the number of pixels stays the same.
  void Clear() override { m_Pixels.assign(m_Pixels.size(), ZcRgba32Pixel()); }
  ZcImage* CloneImage(bool /*withPixels*/, int32_t /*width*/, int32_t /*height*/) override { return nullptr; }

  // The rest of the interface is not used by these tests.
  uint8_t GetGray8At(int32_t, int32_t) override { return 0; }
  uint16_t GetGray16At(int32_t, int32_t) override { return 0; }
  float GetGrayFloatAt(int32_t, int32_t) override { return 0; }
  ZcRgba32Pixel SampleRgba32(float, float) override { return {}; }
  ZcRgbaFloats SampleRgbaFloats(float, float) override { return {}; }
  ZcRgb24Pixel SampleRgb24(float, float) override { return {}; }
  uint8_t SampleAlpha8(float, float) override { return 0; }
  uint16_t SampleAlpha16(float, float) override { return 0; }
  float SampleGrayFloat(float, float) override { return 0; }
  ZcRgba64Pixel SampleRgba64(float, float) override { return {}; }
  void ClearRect(const ZcRect&) override {}
  void CopyRect(ZcImage&, const ZcRect&, const ZcPoint&, const ZcRect*) override {}
  void ResampleRect(ZcImage&, const ZcRect&, const ZcRect&, uint8_t, const ZcRect*) override {}
  void ResampleRectPrecise(ZcImage&, const ZcDRect&, const ZcDRect&, uint8_t, const ZcRect*) override {}
  void CompositeRect(ZcImage&, const ZcRect&, const ZcPoint&, const ZcRect*) override {}
  void SwapRect(ZcImage&, const ZcPoint&, const ZcRect&) override {}
  void CompositeImageMasked(ZcImage*, ZcImage*, const ZcRect&, const ZcPoint&, float, const ZcRect*) override {}
  void CompositeImage(ZcImage*, const ZcRect&, const ZcPoint&, float, const ZcRect*) override {}
  void BlendRect(ZcImage*, const ZcRect&, const ZcRect&, float, uint8_t, const ZcRect*) override {}
  void BlendAtPoint(const ZcRgbaFloats&, ZcImage*, const ZcRect&, const ZcPoint&, float, const ZcRect*) override {}
  void BlendAtSubpixel(const ZcRgbaFloats&, ZcImage*, const ZcRect&, const ZcDPoint2d&, float,
                       const ZcRect*) override {}
  void BlendRectOpacity(const ZcRgbaFloats&, ZcImage*, const ZcRect&, const ZcPoint&, float, const ZcRect*) override {
  }
  void CopyPixelsFrom(ZcImage&, float) override {}
  void Invert() override {}
  void Scroll(const ZcPoint&) override {}
  // Reports success without changing the size or the pixels.
  bool Resize(int32_t, int32_t, bool, uint8_t, const ZcRgbaFloats&) override { return true; }
  void FillRegion(const ZcRgbaFloats&) override {}
  void FillRectAliased(const ZcRect&, const ZcRgbaFloats&, int32_t, uint8_t, ZcImage*) override {}
  void DrawLineAliased(const ZcPoint&, const ZcPoint&, const ZcRgbaFloats&, int32_t, bool, ZcImage*, int32_t) override {}
  void DrawEllipseAliased(const ZcRect&, const ZcRgbaFloats&, int32_t, int32_t, ZcImage*) override {}
  void FillPolygonAATyped(uint32_t, const ZcPoint*, const ZcRgbaFloats&, bool, bool, bool, bool, bool, int16_t, float,
                          ZcImage*, const ZcRect*) override {}
  std::unique_ptr<uint8_t[]> AllocRowBuffer(int32_t) override { return nullptr; }
  void PutRow(const void*, int32_t, int32_t, int32_t) override {}
  void GetRow(void*, int32_t, int32_t, int32_t) override {}
  std::unique_ptr<uint8_t[]> ExportToDib() override { return nullptr; }
  void ImportFromBuffer(const void*, int32_t) override {}
  void ExportToBuffer(void*, int32_t) override {}
  void RotateQuarter(char) override {}
  void RotateByAngle(double, bool, bool, const ZcRgbaFloats&) override {}
  void Flip(char) override {}
  void MatteRect(const ZcRgbaFloats&, const ZcRect*) override {}
  void Deinterlace(bool, uint8_t) override {}
  void MergeFieldRows(ZcImage*, bool) override {}
  int32_t ContentHash() override { return 0; }
  // The whole image is one block, whatever area is asked for. Its last column and row are
  // inclusive, so a 3 by 2 image gives 0, 0, 2, 1. Old contents of the vector are dropped first.
  void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& /*area*/) override {
    blocks.clear();
    blocks.push_back(ZcPixelBlock{m_Pixels.data(), 0, 0, m_Width - 1, m_Height - 1});
  }
  void* GetPixelBase() override { return m_Pixels.data(); }

 protected:
  // The base class turns this name into the type name. Returning a chosen text lets one class
  // stand for any image class in the name tests.
  ZcString RuntimeClassName() const override { return ZcString(m_RuntimeName); }

 private:
  // Pixels are stored row by row: in a 3 by 2 image, (2, 1) is at 1 * 3 + 2 = 5, the last one. The
  // cast makes the multiplication run in size_t. There is no range check, so callers must stay
  // inside the image.
  ZcRgba32Pixel& At(int32_t x, int32_t y) { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }

  std::vector<ZcRgba32Pixel> m_Pixels;
  const char* m_RuntimeName;
};

// Comparing rectangles as text makes a failed check print all four numbers, in the order left,
// top, right, bottom.
std::string RectText(const ZcRect& r) { return testing::PrintToString(std::vector<int>{r.left, r.top, r.right, r.bottom}); }

using pixel_test::Rgba;

// Writes through the virtual pixel interface and covers the full size, whatever region is set.
void Fill(ZcImage& image, const ZcRgba32Pixel& pixel) {
  for (int32_t y = 0; y < image.GetSizePoint().y; ++y) {
    for (int32_t x = 0; x < image.GetSizePoint().x; ++x) image.PutPixelRgba32(pixel, x, y);
  }
}

TEST(ImageBaseTest, SizesBelowOneAreRaisedAfterTheRegionIsSet) {
  // The region still shows the size that was asked for: width 0 gives a right edge of 0 - 1 = -1,
  // and -3 gives -4, although the size itself has become 1. Rows with a valid size have matching
  // values from the start.
  const struct {
    int32_t width, height;
    int32_t actualWidth, actualHeight;
    ZcRect region;
  } cases[] = {
      {0, 5, 1, 5, {0, 0, -1, 4}},
      {-3, -3, 1, 1, {0, 0, -4, -4}},
      {0, 7, 1, 7, {0, 0, -1, 6}},
      {4, 3, 4, 3, {0, 0, 3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TestImage image(c.width, c.height);
    int32_t width = 0;
    int32_t height = 0;
    image.GetSize(width, height);
    EXPECT_EQ(width, c.actualWidth);
    EXPECT_EQ(height, c.actualHeight);
    EXPECT_EQ(RectText(image.GetRegion()), RectText(c.region));
    // Setting the region again uses the raised size, so a width of 0 now gives a right edge of 0
    // instead of -1.
    image.InitRegion();
    EXPECT_EQ(RectText(image.GetRegion()), RectText(ZcRect(0, 0, c.actualWidth - 1, c.actualHeight - 1)));
  }
}

TEST(ImageBaseTest, NewImageState) {
  TestImage image(10, 4);
  EXPECT_EQ(image.GetXRes(), 200.0f);
  EXPECT_EQ(image.GetYRes(), 200.0f);
  EXPECT_TRUE(image.GetTitle().IsEmpty());
  EXPECT_TRUE(image.GetDescription().IsEmpty());
  EXPECT_TRUE(image.GetAuthor().IsEmpty());
  EXPECT_EQ(image.GetCodecTag(), 0);
  EXPECT_TRUE(image.alphaInUse);
  EXPECT_EQ(image.RefCount(), 1u);
  EXPECT_EQ(image.GetPalette(), nullptr);
  // TestImage does not override the row access or the palette getter, so these checks see the base
  // class defaults: no row pointer, zero row bytes and no palette.
  EXPECT_EQ(image.GetRowPointer(0), nullptr);
  EXPECT_EQ(image.GetRowBytes(), 0);
  // The type name is worked out on request, not during construction.
  EXPECT_EQ(image.Count(), 0);
  // The extent ends one past the last pixel (10, 4), while the bounds end on it (9, 3). Mixing the
  // two up gives an error of one pixel.
  EXPECT_EQ(RectText(image.GetExtentRect()), RectText({0, 0, 10, 4}));
  EXPECT_EQ(RectText(image.GetBounds()), RectText({0, 0, 9, 3}));
  EXPECT_EQ(image.GetSizePoint().x, 10);
  EXPECT_EQ(image.GetSizePoint().y, 4);
  // The Exif record starts out blank and does not take over the real width of 10.
  EXPECT_EQ(image.GetExifInfo().ImageWidth, 0);
  EXPECT_EQ(image.GetExifInfo().FNumber, 0.0);
  EXPECT_TRUE(image.GetExifInfo().ErrorText.IsEmpty());
}

TEST(ImageBaseTest, DisplaySizeCorrectsUnequalResolutions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The axis with the lower resolution is stretched and the other keeps its size. At 300 by 150
  // the height becomes 100 * 300 / 150 = 200. At 72 by 96 the width becomes 10 * 96 / 72 = 13.3,
  // cut to 13. Not-a-number needs its own row because every ordering comparison with it is false,
  // so a test for "0 or less" alone would let it through.
  const struct {
    int32_t width, height;
    float xRes, yRes;
    int32_t shownWidth, shownHeight;
  } cases[] = {
      {100, 100, 300, 150, 100, 200},  // each side scaled by the other axis's resolution
      {10, 10, 72, 96, 13, 10},
      {10, 10, 96, 96, 10, 10},
      // No scale from a resolution of 0 or less, or not a number.
      {10, 10, 0, 96, 10, 10},
      {10, 10, 72, -1, 10, 10},
      {10, 10, nan, 96, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xRes << " by " << c.yRes);
    TestImage image(c.width, c.height);
    image.SetResolution(c.xRes, c.yRes);
    const ZcPoint shown = image.GetDisplaySize();
    EXPECT_EQ(shown.x, c.shownWidth);
    EXPECT_EQ(shown.y, c.shownHeight);
  }
}

TEST(ImageBaseTest, TransparencyOperations) {
  TestImage image(3, 2);
  Fill(image, Rgba(10, 20, 30, 255));
  EXPECT_FALSE(image.HasTransparency());
  EXPECT_FALSE(image.IsFullyTransparent());
  // Alpha 254 is the smallest step away from opaque, and this pixel comes last in row order, so
  // the search has to reach the end and must not accept "nearly opaque".
  image.PutPixelRgba32(Rgba(1, 2, 3, 254), 2, 1);  // the bottom-right pixel only
  EXPECT_TRUE(image.HasTransparency());

  // An alpha of 0 on a coloured pixel checks that SetOpaque raises even fully transparent pixels
  // and leaves their colour alone.
  image.PutPixelRgba32(Rgba(7, 8, 9, 0), 0, 0);
  image.SetOpaque();
  EXPECT_FALSE(image.HasTransparency());
  EXPECT_TRUE(image.GetPixelRgba32(0, 0).Equals(Rgba(7, 8, 9, 255)));  // colour kept

  image.SetTransparent();
  EXPECT_TRUE(image.IsFullyTransparent());
  // The colour stays when the alpha goes to 0, so making the image opaque again would bring the
  // picture back.
  EXPECT_TRUE(image.GetPixelRgba32(2, 1).Equals(Rgba(1, 2, 3, 0)));
  // A single pixel with alpha 1, the last in row order, is enough to make the image no longer
  // fully transparent.
  image.PutPixelRgba32(Rgba(0, 0, 0, 1), 2, 1);
  EXPECT_FALSE(image.IsFullyTransparent());
}

TEST(ImageBaseTest, RegionAndAttributes) {
  TestImage image(10, 10);
  // The left edge -5 is moved to 0 and the right edge 20 to 9. Top and bottom already lie inside
  // and are kept.
  image.SetRegion(ZcRect(-5, 2, 20, 8));
  EXPECT_EQ(RectText(image.GetRegion()), RectText({0, 2, 9, 8}));  // limited to the image
  image.ResetRegion();
  EXPECT_EQ(RectText(image.GetRegion()), RectText({0, 0, 9, 9}));

  image.GetTitle() = ZcString("changed through the reference");
  EXPECT_EQ(image.GetTitle().Std(), "changed through the reference");

  TestImage other(4, 4);
  other.SetRegion(ZcRect(1, 1, 2, 2));
  other.SetResolution(72.0f, 96.0f);
  other.SetTitle(ZcString("T"));
  other.SetDescription(ZcString("D"));
  other.SetAuthor(ZcString("A"));
  other.SetCodecTag(5);
  // Copies the region, both resolutions and the three texts. The size stays at 10 by 10, and the
  // codec tag 5 is left behind.
  image.CopyAttributes(other);
  EXPECT_EQ(RectText(image.GetRegion()), RectText({1, 1, 2, 2}));
  EXPECT_EQ(image.GetXRes(), 72.0f);
  EXPECT_EQ(image.GetYRes(), 96.0f);
  EXPECT_EQ(image.GetTitle().Std(), "T");
  EXPECT_EQ(image.GetDescription().Std(), "D");
  EXPECT_EQ(image.GetAuthor().Std(), "A");
  EXPECT_EQ(image.GetCodecTag(), 0);  // not an attribute
  EXPECT_EQ(image.GetSizePoint().x, 10);

  // The base-state assignment takes everything, size, type name and Exif
  // information included.
  image.SetRuntimeName("ZcTypedImage<ZcGray8Pixel>");
  // Called for its side effect: it raises the computation count to 1, which the base-state
  // assignment below then carries over to the other image.
  image.GetTypeName();
  image.GetExifInfo().Model = ZcString("Camera");
  image.GetExifInfo().FNumber = 2.8;
  // The size becomes 10 by 10 while the pixel vector of `other` keeps its 16 entries, so nothing
  // after this point may read its pixels.
  other.TakeBaseState(image);
  EXPECT_EQ(other.GetSizePoint().x, 10);
  EXPECT_EQ(other.GetTitle().Std(), "T");
  EXPECT_EQ(other.GetExifInfo().Model.Std(), "Camera");
  EXPECT_EQ(other.GetExifInfo().FNumber, 2.8);
  image.GetExifInfo().Model = ZcString("changed");
  EXPECT_EQ(other.GetExifInfo().Model.Std(), "Camera");  // a copy, not shared
  EXPECT_EQ(other.Count(), 1);
  EXPECT_EQ(other.RefCount(), 1u);
}

TEST(ImageBaseTest, ColorModelNames) {
  // Several codes share one name, such as the 8-bit and 16-bit forms of RGBA and of gray. Codes
  // are compared as a whole: GraB reads as "Gray", while GraA, one letter away, reads as itself.
  const struct {
    uint32_t code;
    const char* name;
  } cases[] = {
      {ZcFourCC("RG24"), "RGB"},  {ZcFourCC("Rgba"), "RGBA"},  {ZcFourCC("Rg64"), "RGBA"}, {ZcFourCC("GraB"), "Gray"},
      {ZcFourCC("Gr16"), "Gray"}, {ZcFourCC("Cmyk"), "CMYK"},  {ZcFourCC("IndC"), "Index"},
      // Any other code reads as its own four characters.
      {ZcFourCC("GraA"), "GraA"}, {ZcFourCC("RgaF"), "RgaF"},  {ZcFourCC("GrBt"), "GrBt"}, {ZcFourCC("RG48"), "RG48"},
      {ZcFourCC("DepF"), "DepF"}, {ZcFourCC("Cmya"), "Cmya"},
  };
  for (const auto& c : cases) {
    TestImage image(1, 1, c.code);
    EXPECT_EQ(image.GetColorModelName().Std(), c.name);
  }
}

TEST(ImageBaseTest, SerialNames) {
  // The type name cannot be built from the pixel name by a pattern: ZcCmyk32Pixel becomes
  // CmykBytes and ZcRgbaFloats becomes Rgba128. A new image class therefore needs its own entry in
  // the mapping, or it goes by its class name.
  const struct {
    const char* runtimeName;
    const char* typeName;
  } cases[] = {
      {"ZcTypedImage<ZcRgb24Pixel>", "ZcImageRgb24"},
      {"ZcTypedImage<ZcRgba32Pixel>", "ZcImageRgba32"},
      {"ZcTypedImage<ZcCmyk32Pixel>", "ZcImageCmykBytes"},
      {"ZcTypedImage<ZcCmykaBytes>", "ZcImageCmykaBytes"},
      {"ZcTypedImage<ZcCmyk64>", "ZcImageCmyk64"},
      {"ZcTypedImage<ZcGray8Pixel>", "ZcImageGray8"},
      {"ZcTypedImage<ZcAlpha8Pixel>", "ZcImageAlphaByte"},
      {"ZcTypedImage<ZcGray1Pixel>", "ZcImageGrayBit"},
      {"ZcTypedImage<ZcRgba64Pixel>", "ZcImageRgba64"},
      {"ZcTypedImage<ZcRgb48Pixel>", "ZcImageRgb48"},
      {"ZcTypedImage<ZcRgbaFloats>", "ZcImageRgba128"},
      {"ZcTypedImage<ZcGray16Pixel>", "ZcImageGray16"},
      {"ZcTypedImage<ZcGray32Pixel>", "ZcImageGray32"},
      {"ZcTypedImage<ZcGrayA16Pixel>", "ZcImageGrayA16"},
      {"ZcTypedImage<ZcGrayA32Pixel>", "ZcImageGrayA32"},
      {"ZcTypedImage<ZcGrayA64Pixel>", "ZcImageGrayA64"},
      {"ZcTypedImage<ZcDepthFloat>", "ZcImageDepthFloat"},
      {"ZcTypedImage<ZcXyFixed>", "ZcImageXyFixed"},
      {"ZcTypedImage<ZcXyFloats>", "ZcImageXyFloats"},
      {"ZcIndexedImage<ZcIndexed8Pixel>", "ZcImageIndexedColor"},
      // No row: the class name itself, compared exactly.
      {"ZcTypedImage<ZcIndexed8Pixel>", "ZcTypedImage<ZcIndexed8Pixel>"},
      {"ZcImageTiled<ZcRgba32Pixel>", "ZcImageTiled<ZcRgba32Pixel>"},
      {"ZcTypedImage<ZcRgb24Pixel> ", "ZcTypedImage<ZcRgb24Pixel> "},
      {"zctypedimage<zcrgb24pixel>", "zctypedimage<zcrgb24pixel>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZcImage::SerialNameForClass(ZcString(c.runtimeName)).Std(), c.typeName);
    // Each row needs a new image, since an image stops looking at its class name after two
    // computations. The static lookup, the type name and the class name must all agree.
    TestImage image(1, 1, ZcFourCC("Rgba"), c.runtimeName);
    EXPECT_EQ(image.GetTypeName().Std(), c.typeName);
    EXPECT_EQ(image.GetClassName().Std(), c.typeName);
  }
}

TEST(ImageBaseTest, TypeNameIsComputedTwiceThenKept) {
  // The count runs 0, 1, 2 and then stays at 2. The runtime name changes before each later call,
  // so the returned text shows whether the name was computed again or taken from the stored one.
  TestImage image(1, 1, ZcFourCC("GrBt"), "ZcTypedImage<ZcGray1Pixel>");
  EXPECT_EQ(image.Count(), 0);
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageGrayBit");
  EXPECT_EQ(image.Count(), 1);
  image.SetRuntimeName("ZcTypedImage<ZcAlpha8Pixel>");  // the second call still looks
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageAlphaByte");
  EXPECT_EQ(image.Count(), 2);
  image.SetRuntimeName("ZcTypedImage<ZcRgb24Pixel>");  // from the third call on it does not
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageAlphaByte");
  // The class name comes from the same stored value, so it does not follow the latest runtime name
  // either.
  EXPECT_EQ(image.GetClassName().Std(), "ZcImageAlphaByte");
  EXPECT_EQ(image.Count(), 2);
}

TEST(PaletteTest, GrayRampAndEquality) {
  // The step is 255 / (count - 1): 255 / 255 = 1, 255 / 15 = 17 and 255 / 1 = 255. A single entry
  // has no step and is just black.
  const struct {
    int32_t count;
    int32_t step;
  } ramps[] = {{256, 1}, {16, 17}, {2, 255}, {1, 0}};
  for (const auto& c : ramps) {
    SCOPED_TRACE(c.count);
    ZcPalette palette;
    palette.count = c.count;
    for (int32_t i = 0; i < c.count; ++i) {
      // Alpha is set to the index, not to 255, so the ramp check passes only if it ignores alpha.
      palette.entries[i] = Rgba(static_cast<uint8_t>(i * c.step), static_cast<uint8_t>(i * c.step),
                                static_cast<uint8_t>(i * c.step), static_cast<uint8_t>(i));
    }
    // With 256 entries the last one is in use, so it is changed by 0, which leaves it as it was
    // and keeps the ramp intact.
    palette.entries[255].red ^= (c.count < 256) ? 1 : 0;  // beyond the count: not looked at
    EXPECT_TRUE(palette.IsGrayRamp());
    ZcPalette copy = palette;
    EXPECT_TRUE(copy.Equals(palette));
    // Equality does look at alpha, unlike the ramp check, so one flipped bit is enough to make the
    // palettes differ.
    copy.entries[0].alpha ^= 1;
    EXPECT_FALSE(copy.Equals(palette));
    // One channel of the last used entry is off by one, so the check has to cover all three colour
    // channels up to the end of the count.
    palette.entries[c.count - 1].blue ^= 1;
    EXPECT_FALSE(palette.IsGrayRamp());
  }
  ZcPalette a;
  ZcPalette b;
  EXPECT_EQ(a.count, 256);
  EXPECT_TRUE(a.Equals(b));
  // The entries are still the same, so the count alone makes the palettes unequal.
  b.count = 255;
  EXPECT_FALSE(a.Equals(b));
}

}  // namespace

namespace {

// What the renderer received in its latest call. The texts are copied into std::string, so they
// can be read after the arguments of the call are gone. The call count tells "not called" apart
// from "called with zeros".
struct DrawnText {
  ZcImage* image = nullptr;
  std::string text;
  double x = 0;
  std::string face;
  int alpha = 0;
  float height = 0;
  double angle = 0;
  int calls = 0;
};

// The renderer is installed as a plain function pointer and cannot carry data of its own, so it
// shares this one record with the test. The record is made on first use and lasts for the whole
// run.
DrawnText& Drawn() {
  static DrawnText drawn;
  return drawn;
}

// The renderer takes one parameter fewer than DrawText: there is none for the final 1.0f that the
// test passes.
void RecordText(ZcImage& image, const ZcString& text, const ZcDPoint2d& position, const ZcString& fontFace,
                const ZcRgba32Pixel& color, float height, double angle) {
  DrawnText& d = Drawn();
  d.image = &image;
  d.text = text.Std();
  d.x = position.x;
  d.face = fontFace.Std();
  d.alpha = color.alpha;
  d.height = height;
  d.angle = angle;
  ++d.calls;
}

TEST(ImageBaseTest, DrawTextGoesToTheInstalledRenderer) {
  // The record outlives a single test, so an earlier run in the same process could have left its
  // count behind.
  Drawn() = DrawnText();
  TestImage image(4, 4);
  ZcRgba32Pixel color;
  color.alpha = 9;
  // Installing returns the renderer that was there before, and null removes it. The old one is
  // kept so that it can be put back.
  const ZcDrawTextInImage previous = InstallDrawTextInImage(nullptr);
  // Without a renderer the call does nothing, and the record stays at zero calls.
  image.DrawText(ZcString("no renderer"), ZcDPoint2d(1, 2), ZcString("Sans"), color, 12.5f, 0.25, 1.0f);
  EXPECT_EQ(Drawn().calls, 0);

  InstallDrawTextInImage(&RecordText);
  image.DrawText(ZcString("hello"), ZcDPoint2d(1, 2), ZcString("Sans"), color, 12.5f, 0.25, 1.0f);
  // The earlier renderer goes back before the checks, so later tests find it in place whatever the
  // checks report.
  InstallDrawTextInImage(previous);
  EXPECT_EQ(Drawn().calls, 1);
  // Comparing addresses shows that the renderer was given this very image and not a copy.
  EXPECT_EQ(Drawn().image, &image);
  EXPECT_EQ(Drawn().text, "hello");
  EXPECT_EQ(Drawn().x, 1.0);
  EXPECT_EQ(Drawn().face, "Sans");
  EXPECT_EQ(Drawn().alpha, 9);
  EXPECT_EQ(Drawn().height, 12.5f);
  EXPECT_EQ(Drawn().angle, 0.25);
}

}  // namespace
