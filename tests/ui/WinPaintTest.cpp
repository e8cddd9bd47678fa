// Painting windows on the headless display: what reaches the screen and
// from which picture, NeverDraw, the bands, the grey square of a window
// without pictures, one rectangle painted at once, and a small tree drawn
// through the whole path and compared with its reference picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/RenderTestSupport.h"
#include "ui/ZcWindowClasses.h"

namespace {

// What the frame shows before any window paints.
const COLORREF kUnpainted = RGB(255, 0, 255);

class WinPaintTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UnregisterClassA(kChildWindowClassName, nullptr);
    ASSERT_TRUE(RegisterChildWindowClass(nullptr));
    MoveWindow(frame, 0, 0, 400, 320, TRUE);
    RECT client{};
    GetClientRect(frame, &client);
    clientSize = ZcPoint(client.right, client.bottom);
    // Stands for the main window: it owns the frame's native window.
    host = NewWin(clientSize);
    host->NativeWindow() = frame;
    host->Created() = true;
    AddSkin("Redd", SolidPicture(1, 1, kRed));
  }
  void TearDown() override {
    host->NativeWindow() = nullptr;
    host.Reset();
    RenderTest::TearDown();
  }

  // A child of the host with its native window made and first painted.
  ZcWin& Child(const ZcPtr<ZcWin>& window) {
    ZcWin& child = Adopt(*host, window);
    child.Create(true);
    driver.RunUntilIdle();
    return child;
  }

  void FillFrame(COLORREF color) {
    HDC dc = GetDC(frame);
    HBRUSH brush = CreateSolidBrush(color);
    const RECT all{0, 0, clientSize.x, clientSize.y};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(frame, dc);
  }

  COLORREF ScreenAt(const ZcWin& window, int32_t x, int32_t y) { return driver.PixelAt(window.NativeWindow(), x, y); }

  ZcPtr<ZcWin> host;
  ZcPoint clientSize;
};

COLORREF Ref(const ZcRgba32Pixel& p) { return RGB(p.red, p.green, p.blue); }

TEST_F(WinPaintTest, ANeverDrawWindowRendersButPaintsNothing) {
  for (const bool neverDraw : {false, true}) {
    SCOPED_TRACE(neverDraw);
    ZcPtr<ZcWin> window = NewWin(ZcPoint(100, 60), ZcPoint(10, 10));
    window->NeverDraw().SetValue(neverDraw);
    UseSkin(*window, "Redd");
    ZcWin& child = Child(window);
    FillFrame(kUnpainted);
    child.Rendered() = false;
    child.Paint(true);
    EXPECT_TRUE(child.Rendered());
    EXPECT_TRUE(SamePixel(child.OpaqueCanvas()->GetPixelRgba32(50, 30), kRed));
    EXPECT_EQ(ScreenAt(child, 50, 30), neverDraw ? kUnpainted : Ref(kRed));
    // The paint bracket ran either way: nothing is left to paint.
    EXPECT_FALSE(GetUpdateRect(child.NativeWindow(), nullptr, FALSE));
    EXPECT_TRUE(child.DirtyRect().IsEmpty());
    host->ChildWindows().List().clear();
  }
}

TEST_F(WinPaintTest, TheBandsStayFreeOfSkinAndTextAndAreNeverPainted) {
  ZcPtr<PlacedWin> window =
      Configure(ZcPtr<PlacedWin>::Adopt(new PlacedWin()), ZcPoint(100, 60), ZcPoint(10, 10), false);
  window->HideTop().SetValue(10);
  window->HideBase().SetValue(5);
  window->Text().SetValue(ZcString("Select file"));
  window->FontSize().SetValue(14);
  window->TextInset().Value() = ZcPoint(2, 4);
  UseSkin(*window, "Redd");
  // The displayed image is not cut by the bands.
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(20, 20));
  FillImage(*image, kGreen);
  window->DisplayImage() = image;
  window->placement = ZcRect(70, 0, 89, 19);
  ZcWin& child = Child(window);
  FillFrame(kUnpainted);
  child.Paint(true);

  ZcImage& picture = *child.OpaqueCanvas();
  bool inkBetween = false;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const ZcRgba32Pixel p = picture.GetPixelRgba32(x, y);
      if (y < 10 || y >= 55) {
        ASSERT_EQ(p.alpha, 0) << x << "," << y;
      } else if (!SamePixel(p, kRed)) {
        inkBetween = true;
      }
    }
  }
  EXPECT_TRUE(inkBetween);
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(80, 5), kGreen));
  EXPECT_EQ(ScreenAt(child, 95, 9), kUnpainted);
  EXPECT_EQ(ScreenAt(child, 95, 10), Ref(kRed));
  EXPECT_EQ(ScreenAt(child, 95, 54), Ref(kRed));
  EXPECT_EQ(ScreenAt(child, 95, 55), kUnpainted);
  EXPECT_EQ(ScreenAt(child, 80, 5), kUnpainted);
  EXPECT_EQ(ScreenAt(child, 80, 15), Ref(kGreen));
}

TEST_F(WinPaintTest, AWindowWithoutPicturesPaintsAGreySquareUnlessItNeverDraws) {
  for (const bool neverDraw : {false, true}) {
    SCOPED_TRACE(neverDraw);
    ZcWin& child = Child(NewWin(ZcPoint(250, 250)));
    child.NeverDraw().SetValue(neverDraw);
    child.OpaqueCanvas() = nullptr;
    child.TransparentCanvas() = nullptr;
    child.Buffer() = nullptr;
    FillFrame(kUnpainted);
    child.DirtyRect() = ZcRect(0, 0, 249, 249);
    child.PaintWindow();
    const COLORREF square = ScreenAt(child, 150, 150);
    if (neverDraw) {
      EXPECT_EQ(square, kUnpainted);
    } else {
      EXPECT_EQ(square, RGB(128, 128, 128));
    }
    EXPECT_EQ(ScreenAt(child, 99, 150), kUnpainted);
    EXPECT_EQ(ScreenAt(child, 200, 150), kUnpainted);
    // Painting leaves the dirty rectangle to the render.
    EXPECT_EQ(child.DirtyRect(), ZcRect(0, 0, 249, 249));
    host->ChildWindows().List().clear();
  }
}

TEST_F(WinPaintTest, PaintRectShowsOneAreaOfTheChosenPicture) {
  struct Case {
    const char* name;
    bool composite;
    bool window;
    bool layer;
    bool transparent;
    bool neverDraw;
    COLORREF expected;
  };
  const Case cases[] = {
      {"composite first", true, true, true, true, false, Ref(kBlue)},
      {"transparent: window buffer", false, true, true, true, false, Ref(kRed)},
      {"opaque: layer", false, true, true, false, false, Ref(kGreen)},
      {"window buffer alone", false, true, false, false, false, Ref(kRed)},
      {"never drawn", true, true, true, true, true, kUnpainted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWin& child = Child(NewWin(ZcPoint(40, 40), ZcPoint(0, 0), c.transparent));
    child.NeverDraw().SetValue(c.neverDraw);
    child.Buffer() = c.composite ? SolidPicture(40, 40, kBlue) : nullptr;
    child.OpaqueCanvas() = c.window ? SolidPicture(40, 40, kRed) : nullptr;
    child.TransparentCanvas() = c.layer ? SolidPicture(40, 40, kGreen) : nullptr;
    FillFrame(kUnpainted);
    child.PaintRect(ZcRect(5, 5, 14, 14));
    EXPECT_EQ(ScreenAt(child, 10, 10), c.expected);
    EXPECT_EQ(ScreenAt(child, 20, 10), kUnpainted);
    EXPECT_FALSE(GetUpdateRect(child.NativeWindow(), nullptr, FALSE));
    host->ChildWindows().List().clear();
  }
}

// Marks the picture it is handed for the overlay, so the screen shows
// whether the mark went into the picture that was painted.
class OverlayProbeWin : public ZcWin {
 public:
  void DrawOverlay(ZcImage* image) override {
    handed.push_back(image);
    if (image) image->PutPixelRgba32(Pixel(0, 0, 0, 255), 7, 7);
  }
  std::vector<ZcImage*> handed;
};

TEST_F(WinPaintTest, EveryPicturePaintedGoesThroughTheOverlayFirst) {
  struct Case {
    const char* name;
    bool composite;
    bool window;
    bool layer;
    char painted;  // 'c' composite, 'w' window buffer, 'l' layer
  };
  const Case cases[] = {
      {"window buffer first", true, true, true, 'w'},
      {"then the composite", true, false, true, 'c'},
      {"then the layer", false, false, true, 'l'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<OverlayProbeWin> probe =
        Configure(ZcPtr<OverlayProbeWin>::Adopt(new OverlayProbeWin()), ZcPoint(40, 40), ZcPoint(0, 0), false);
    ZcWin& child = Child(probe);
    child.Buffer() = c.composite ? SolidPicture(40, 40, kBlue) : nullptr;
    child.OpaqueCanvas() = c.window ? SolidPicture(40, 40, kRed) : nullptr;
    child.TransparentCanvas() = c.layer ? SolidPicture(40, 40, kGreen) : nullptr;
    ZcImage* painted = c.painted == 'c' ? child.Buffer().Get()
                       : c.painted == 'w' ? child.OpaqueCanvas().Get()
                                          : child.TransparentCanvas().Get();
    probe->handed.clear();
    FillFrame(kUnpainted);
    child.DirtyRect() = ZcRect(0, 0, 39, 39);
    child.PaintWindow();
    EXPECT_EQ(probe->handed, std::vector<ZcImage*>{painted});
    EXPECT_EQ(ScreenAt(child, 7, 7), RGB(0, 0, 0));
    EXPECT_NE(ScreenAt(child, 8, 8), kUnpainted);
    host->ChildWindows().List().clear();
  }
}

TEST_F(WinPaintTest, TheWindowLayerDrawsImagesForTheShell) {
  ZcWindowClasses classes;
  ZcPtr<ZcImage> image = SolidPicture(3, 3, kGreen);
  FillFrame(kUnpainted);
  HDC dc = GetDC(frame);
  EXPECT_TRUE(classes.DrawImageToDC(image.Get(), dc));
  ZcPtr<ZcWin> notAnImage = NewWin(ZcPoint(3, 3));
  EXPECT_FALSE(classes.DrawImageToDC(notAnImage.Get(), dc));
  ReleaseDC(frame, dc);
  EXPECT_EQ(driver.PixelAt(frame, 2, 2), Ref(kGreen));
  EXPECT_EQ(driver.PixelAt(frame, 3, 3), kUnpainted);
}

// A tree shaped like the program's: a NeverDraw root over the frame with a
// skin and bands, an opaque panel across the top band and one across the
// bottom band, and between them a transparent Composite parent holding a
// transparent button with a nine-part skin and text.
class WinTreePaintTest : public WinPaintTest {
 protected:
  void SetUp() override {
    WinPaintTest::SetUp();
    AddSkin("Gray", SolidPicture(1, 1, kGray));
    AddSkin("Panl", SolidPicture(1, 1, kPanel));
    AddSkin("Stat", SolidPicture(1, 1, kStatus));
    AddSkin("Cnr1", SolidPicture(6, 6, kCorner));
    AddSkin("Edg1", SolidPicture(6, 6, kEdge));
    AddSkin("Ctr1", SolidPicture(4, 4, kCentre));
    AddComposite("Butn", {"Ctr1", "Edg1", "Edg1", "Edg1", "Edg1", "Cnr1", "Cnr1", "Cnr1", "Cnr1"});

    host->NeverDraw().SetValue(true);
    host->FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
    host->WindowPref().SetValue(ZcString("MWin"));
    host->HideTop().SetValue(72);
    host->HideBase().SetValue(18);
    UseSkin(*host, "Gray");

    ZcPtr<ZcWin> top = NewWin(ZcPoint(clientSize.x, 72));
    UseSkin(*top, "Panl");
    Adopt(*host, top);
    group = NewWin(ZcPoint(clientSize.x, clientSize.y - 90), ZcPoint(0, 72), true);
    group->Composite().SetValue(true);
    Adopt(*host, group);
    button = NewWin(ZcPoint(200, 48), ZcPoint(20, 20), true);
    UseSkin(*button, "Butn");
    button->Text().SetValue(ZcString("Select file"));
    button->FontSize().SetValue(14);
    button->TextInset().Value() = ZcPoint(0, 14);
    button->Justify().SetValue(ZcJustification::kCenter);
    button->Alias().SetValue(true);
    Adopt(*group, button);
    ZcPtr<ZcWin> bottom = NewWin(ZcPoint(clientSize.x, 18), ZcPoint(0, clientSize.y - 18));
    UseSkin(*bottom, "Stat");
    Adopt(*host, bottom);
  }

  const ZcRgba32Pixel kGray = Pixel(128, 128, 128, 255);
  const ZcRgba32Pixel kPanel = Pixel(40, 60, 160, 255);
  const ZcRgba32Pixel kStatus = Pixel(200, 190, 150, 255);
  const ZcRgba32Pixel kCorner = Pixel(30, 30, 30, 255);
  const ZcRgba32Pixel kEdge = Pixel(90, 110, 90, 255);
  const ZcRgba32Pixel kCentre = Pixel(230, 235, 240, 255);
  ZcPtr<ZcWin> group;
  ZcPtr<ZcWin> button;
};

TEST_F(WinTreePaintTest, TheTreeCoversTheFrameAndMatchesItsReference) {
  FillFrame(kUnpainted);
  host->CreateChildren();
  driver.RunUntilIdle();
  ZcPtr<ZcImage> screen = ClientAreaImage(frame);
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->GetSizePoint(), clientSize);

  int32_t unpainted = 0;
  for (int32_t y = 0; y < clientSize.y; ++y) {
    for (int32_t x = 0; x < clientSize.x; ++x) {
      const ZcRgba32Pixel p = screen->GetPixelRgba32(x, y);
      if (RGB(p.red, p.green, p.blue) == kUnpainted) ++unpainted;
    }
  }
  EXPECT_EQ(unpainted, 0);

  // Skin-only places: the panels, the root's skin under the group, the
  // button's corner, edge and centre.
  const std::pair<ZcPoint, ZcRgba32Pixel> probes[] = {
      {{clientSize.x / 2, 36}, kPanel},
      {{clientSize.x / 2, clientSize.y - 9}, kStatus},
      {{clientSize.x - 10, 80}, kGray},
      {{clientSize.x - 10, clientSize.y - 19}, kGray},
      {{22, 94}, kCorner},
      {{120, 94}, kEdge},
      {{30, 115}, kCentre},
  };
  for (const auto& [at, expected] : probes) {
    EXPECT_EQ(PixelText(screen->GetPixelRgba32(at.x, at.y)), PixelText(expected)) << at.x << "," << at.y;
  }
  EXPECT_TRUE(MatchesReference(*screen, "win-tree"));

  // The root's composite buffer, built from the children's pictures, shows
  // what the screen shows.
  host->ComposeChildren(0);
  ZcPtr<ZcImage> composed = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(clientSize.x, clientSize.y));
  composed->CopyRect(*host->Buffer(), ZcRect(0, 0, clientSize.x - 1, clientSize.y - 1), ZcPoint(0, 0), nullptr);
  composed->SetOpaque();
  EXPECT_TRUE(MatchesReference(*composed, "win-tree"));
}

}  // namespace
