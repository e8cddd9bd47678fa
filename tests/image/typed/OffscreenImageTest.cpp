// Offscreen images over bitmap sections, their headers, their failure box,
// their duplicates, and drawing images of every kind into a device context.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/testing/ZcSystemUiDouble.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcOffscreen.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

using RgbaImage = ZcTypedImage<ZcRgba32Pixel>;

using typed_image_test::Bgra;

// Pixel (x, y) of every image here: blue x, green y, red 9 (x and y below 256).
ZcRgba32Pixel Expected(int32_t x, int32_t y) {
  return Bgra(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255);
}

void NumberOffscreen(ZcImage& image) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) image.PutPixelRgba32(Expected(x, y), x, y);
}

// A 32-bit memory device context to draw into, cleared to 0xEE bytes.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height) : m_Width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_Bits = static_cast<uint8_t*>(bits);
    std::memset(m_Bits, 0xEE, static_cast<size_t>(width) * height * 4);
    m_Dc = CreateCompatibleDC(nullptr);
    SelectObject(m_Dc, m_Bitmap);
  }
  ~Canvas() {
    DeleteDC(m_Dc);
    DeleteObject(m_Bitmap);
  }
  HDC Dc() const { return m_Dc; }
  // Blue, green, red of the pixel.
  std::vector<int> At(int32_t x, int32_t y) const {
    const uint8_t* p = m_Bits + (static_cast<size_t>(y) * m_Width + x) * 4;
    return {p[0], p[1], p[2]};
  }
  bool Untouched(int32_t x, int32_t y) const { return At(x, y) == std::vector<int>{0xEE, 0xEE, 0xEE}; }

 private:
  int32_t m_Width;
  HBITMAP m_Bitmap = nullptr;
  HDC m_Dc = nullptr;
  uint8_t* m_Bits = nullptr;
};

std::vector<int> Colour(const ZcRgba32Pixel& p) { return {p.blue, p.green, p.red}; }

// The system UI double for the tests of this file, echo off.
class QuietUi {
 public:
  QuietUi() : m_Previous(InstallSystemUi(&m_Ui)) { m_Ui.SetEcho(false); }
  ~QuietUi() { InstallSystemUi(m_Previous); }
  ZcSystemUiDouble& Get() { return m_Ui; }

 private:
  ZcSystemUiDouble m_Ui;
  ZcSystemUi* m_Previous;
};

TEST(OffscreenImageTest, ASectionIsTheImagesMemory) {
  QuietUi ui;
  const int32_t live = LiveOffscreenBitmaps();
  {
    ZcPtr<ZcImage> image = CreateOffscreenImage(5, 3, 24);
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), "ZcImageRgb24");
    auto& typed = static_cast<ZcTypedImage<ZcRgb24Pixel>&>(*image);
    EXPECT_EQ(typed.rowBytes, 16);
    EXPECT_FALSE(typed.ownsPixels);
    ASSERT_NE(image->GetOffscreenDc(), nullptr);
    DIBSECTION section{};
    ASSERT_NE(GetObjectA(image->GetOffscreenBitmap(), sizeof section, &section), 0);
    EXPECT_EQ(section.dsBmih.biSizeImage, 48u);
    EXPECT_EQ(section.dsBm.bmBits, typed.pixels);
    ZcRgb24Pixel p;
    p.blue = 1;
    p.green = 2;
    p.red = 3;
    image->PutPixelRgb24(p, 4, 2);
    const auto* bytes = static_cast<const uint8_t*>(section.dsBm.bmBits);
    EXPECT_EQ(bytes[2 * 16 + 4 * 3 + 0], 1);
    EXPECT_EQ(bytes[2 * 16 + 4 * 3 + 1], 2);
    EXPECT_EQ(bytes[2 * 16 + 4 * 3 + 2], 3);
    EXPECT_EQ(LiveOffscreenBitmaps(), live + 1);

    ZcPtr<ZcImage> other = CreateOffscreenImage(4, 4, 16);
    EXPECT_EQ(other.Get(), nullptr);
  }
  EXPECT_EQ(LiveOffscreenBitmaps(), live);
  EXPECT_TRUE(ui.Get().Boxes().empty());
}

TEST(OffscreenImageTest, AFailedSectionIsShownAndTheImageHasNoContext) {
  QuietUi ui;
  ZcShellCapture shell;
  const int32_t live = LiveOffscreenBitmaps();
  ZcPtr<ZcImage> image = CreateOffscreenImage(100000, 100000, 32);
  ASSERT_EQ(ui.Get().Boxes().size(), 1u);
  const ZcShownBox& box = ui.Get().Boxes()[0];
  EXPECT_EQ(box.caption.Std(), "Note");
  EXPECT_EQ(box.text.Std().rfind("Could not create bitmap W 100000 H 100000 Depth 32 ", 0), 0u);
  EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
  ASSERT_NE(image.Get(), nullptr);
  EXPECT_EQ(image->GetOffscreenBitmap(), nullptr);
  EXPECT_EQ(image->GetOffscreenDc(), nullptr);
  // It tried memory of its own, which is refused too at this size.
  EXPECT_TRUE(static_cast<RgbaImage&>(*image).ownsPixels);
  EXPECT_EQ(LiveOffscreenBitmaps(), live);
}

// A size that is refused before the system is asked says why, each its own
// way: before, every one was "Cannot allocate memory", a status bar of
// height 0 in a layout included.
TEST(OffscreenImageTest, ASizeRefusedBeforeTheSystemSaysWhy) {
  const struct {
    int32_t width;
    int32_t height;
    const char* text;
  } cases[] = {
      {1024, 0, "Could not create bitmap W 1024 H 0 Depth 32 A bitmap needs a width and a height of at least 1 pixel"},
      {0, 7, "Could not create bitmap W 0 H 7 Depth 32 A bitmap needs a width and a height of at least 1 pixel"},
      {-5, -5, "Could not create bitmap W -5 H -5 Depth 32 A bitmap needs a width and a height of at least 1 pixel"},
      {100000, 100000,
       "Could not create bitmap W 100000 H 100000 Depth 32 The bitmap would take more than the 400 MB a bitmap may "
       "take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QuietUi ui;
    ZcShellCapture shell;
    const ZcPtr<ZcImage> image = CreateOffscreenImage(c.width, c.height, 32);
    ASSERT_FALSE(ui.Get().Boxes().empty());
    EXPECT_EQ(ui.Get().Boxes()[0].text.Std(), c.text);
  }
}

TEST(OffscreenImageTest, DuplicatesHaveSectionsOfTheirOwn) {
  QuietUi ui;
  ZcPtr<ZcImage> image = CreateOffscreenImage(6, 4, 32);
  NumberOffscreen(*image);
  image->SetRegion(ZcRect(1, 1, 3, 2));
  ZcPtr<ZcImage> copy = ZcPtr<ZcImage>::Adopt(static_cast<RgbaImage&>(*image).DuplicateOffscreen());
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_NE(copy->GetOffscreenDc(), nullptr);
  EXPECT_NE(copy->GetOffscreenDc(), image->GetOffscreenDc());
  EXPECT_NE(copy->GetPixelBase(), image->GetPixelBase());
  EXPECT_EQ(copy->GetRegion().right, 3);
  EXPECT_EQ(Colour(copy->GetPixelRgba32(5, 3)), Colour(Expected(5, 3)));
  // Drawing into one context leaves the other alone.
  RECT r{0, 0, 6, 4};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(copy->GetOffscreenDc(), &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(copy->GetPixelRgba32(0, 0).red, 1);
  EXPECT_EQ(Colour(image->GetPixelRgba32(0, 0)), Colour(Expected(0, 0)));
}

TEST(OffscreenImageTest, InfoHeadersDescribeTheBuffer) {
  const struct {
    const char* what;
    ZcImage* image;
    LONG width;
    WORD bits;
  } cases[] = {
      {"24 bits, 5 wide", new ZcTypedImage<ZcRgb24Pixel>(5, 3), 5, 24},
      {"8 bits, 5 wide", new ZcTypedImage<ZcGray8Pixel>(5, 3), 8, 8},
      {"32 bits, 7 wide", new RgbaImage(7, 2), 7, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    BITMAPINFO info{};
    FillBitmapInfoHeader(*image, info);
    EXPECT_EQ(info.bmiHeader.biWidth, c.width);
    EXPECT_EQ(info.bmiHeader.biHeight, -image->GetSizePoint().y);
    EXPECT_EQ(info.bmiHeader.biBitCount, c.bits);
    EXPECT_EQ(info.bmiHeader.biXPelsPerMeter, 4000);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 0u);
  }
}

// Every way of drawing puts pixel (left + i, top + j) of the image at
// (destination + i, destination + j) and nothing else.
TEST(OffscreenImageTest, EveryImageDrawsTheSameRectangle) {
  QuietUi ui;
  ZcPtr<ZcImage> offscreen = CreateOffscreenImage(5, 3, 32);
  ZcPtr<ZcImage> plain = ZcPtr<ZcImage>::Adopt(new RgbaImage(5, 3));
  ZcPtr<ZcImage> rgb = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(5, 3));
  for (ZcImage* image : {offscreen.Get(), plain.Get(), rgb.Get()}) NumberOffscreen(*image);
  const ZcRect source(1, 1, 3, 2);
  for (ZcImage* image : {offscreen.Get(), plain.Get(), rgb.Get()}) {
    SCOPED_TRACE(image->GetOffscreenDc() != nullptr ? "offscreen" : image->GetTypeName().Std());
    Canvas canvas(8, 8);
    DrawImageToDC(*image, canvas.Dc(), source, ZcPoint{2, 4});
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x <= 4 && y >= 4 && y <= 5;
        if (inside) {
          EXPECT_EQ(canvas.At(x, y), Colour(Expected(x - 2 + 1, y - 4 + 1))) << x << "," << y;
        } else {
          EXPECT_TRUE(canvas.Untouched(x, y)) << x << "," << y;
        }
      }
  }
  // An empty rectangle draws nothing.
  Canvas canvas(8, 8);
  DrawImageToDC(*plain, canvas.Dc(), ZcRect(3, 1, 2, 2), ZcPoint{0, 0});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_TRUE(canvas.Untouched(x, y));
}

// A quarter turn gives the context a section of the turned size, so what
// it draws is the turned picture.
TEST(OffscreenImageTest, QuarterTurnsRenewTheSection) {
  QuietUi ui;
  const int32_t live = LiveOffscreenBitmaps();
  ZcPtr<ZcImage> image = CreateOffscreenImage(5, 3, 32);
  NumberOffscreen(*image);
  HBITMAP before = image->GetOffscreenBitmap();
  image->RotateQuarter('r');
  ASSERT_EQ(image->GetSizePoint().x, 3);
  ASSERT_EQ(image->GetSizePoint().y, 5);
  EXPECT_NE(image->GetOffscreenBitmap(), before);
  EXPECT_EQ(LiveOffscreenBitmaps(), live + 1);
  EXPECT_FALSE(static_cast<RgbaImage&>(*image).ownsPixels);
  Canvas canvas(3, 5);
  DrawImageToDC(*image, canvas.Dc(), ZcRect(0, 0, 2, 4), ZcPoint{0, 0});
  // new (x, y) = old (y, height - 1 - x)
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(canvas.At(x, y), Colour(Expected(y, 2 - x))) << x << "," << y;
  image.Reset();
  EXPECT_EQ(LiveOffscreenBitmaps(), live);
}

// The colour copy the picture is drawn through holds its pixels: it is
// cleared as it goes.
TEST(OffscreenImageTest, GreyImagesDrawThroughAColourCopyThatIsCleared) {
  ZcTypedImage<ZcGray8Pixel> grey(5, 2);
  ZcGray8Pixel g;
  g.grey = 40;
  grey.PutPixel(g, 3, 1);
  Canvas canvas(4, 4);
  const PictureClearLog log;
  DrawImageToDC(grey, canvas.Dc(), ZcRect(2, 0, 4, 1), ZcPoint{0, 0});
  EXPECT_EQ(canvas.At(1, 1), (std::vector<int>{40, 40, 40}));
  EXPECT_EQ(canvas.At(0, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(canvas.Untouched(3, 0));
  EXPECT_TRUE(canvas.Untouched(0, 2));
  // 3 x 2 pixels of 4 bytes.
  EXPECT_EQ(log.ClearedOfSize(3 * 2 * 4), 1);
}

// A tiled stand-in: the pixels of a plain image, listed as 128 x 128 tiles
// of their own memory; one tile can be absent.
class TiledStandIn : public RgbaImage {
 public:
  TiledStandIn(int32_t width, int32_t height) : RgbaImage(width, height) {}
  bool IsTiled() const override { return true; }
  void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& area) override {
    blocks.clear();
    m_Tiles.clear();
    for (int32_t top = area.top / 128 * 128; top <= area.bottom; top += 128)
      for (int32_t left = area.left / 128 * 128; left <= area.right; left += 128) {
        m_Tiles.emplace_back(128 * 128 * 4, 0);
        std::vector<uint8_t>& tile = m_Tiles.back();
        for (int32_t y = 0; y < 128 && top + y < m_Height; ++y)
          for (int32_t x = 0; x < 128 && left + x < m_Width; ++x) {
            const ZcRgba32Pixel p = Load(left + x, top + y);
            std::memcpy(&tile[(static_cast<size_t>(y) * 128 + x) * 4], &p, 4);
          }
        const bool absent = left == absentLeft && top == absentTop;
        blocks.push_back(ZcPixelBlock{absent ? nullptr : tile.data(), left, top, left + 127, top + 127});
      }
    blockCount = static_cast<int32_t>(blocks.size());
  }
  int32_t absentLeft = -1, absentTop = -1, blockCount = 0;

 private:
  std::vector<std::vector<uint8_t>> m_Tiles;
};

TEST(OffscreenImageTest, TiledImagesDrawBlockByBlock) {
  TiledStandIn image(300, 200);
  NumberOffscreen(image);
  image.absentLeft = 128;
  image.absentTop = 128;
  Canvas canvas(300, 200);
  DrawImageToDC(image, canvas.Dc(), ZcRect(0, 0, 299, 199), ZcPoint{0, 0});
  EXPECT_EQ(image.blockCount, 6);
  int wrong = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      const bool absent = x >= 128 && x < 256 && y >= 128;
      const bool ok = absent ? canvas.Untouched(x, y) : canvas.At(x, y) == Colour(Expected(x, y));
      wrong += ok ? 0 : 1;
    }
  EXPECT_EQ(wrong, 0);
  // The last column and row are drawn too.
  EXPECT_EQ(canvas.At(299, 199), Colour(Expected(299, 199)));
}

}  // namespace
