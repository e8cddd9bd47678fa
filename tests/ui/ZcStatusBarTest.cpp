// The status bar: adopting the host's status-bar control, its buffer in the
// face colour, its children under that control, repeated creation, its
// destruction leaving the host's control alone, and its keywords.

#include "ui/controls/ZcStatusBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "image/typed/ZcOffscreenImage.h"
#include "ui/controls/ZcProgressBar.h"

namespace {

// The layout's status bar with two of its children.
constexpr const char* kStatusBarBody =
    "{ Pos(0,601) Size(1024,18) HResize(m) VResize(F) Transparent(n)\r\n"
    "\tChildWindows\r\n\t{\r\n"
    "\t\tZcWin { Pos(2,2) Size(96,16) SetTextID(PGti) }\r\n"
    "\t\tZcWin { Pos(101,2) Size(174,16) ChildWindows { ZcProgressBar { Pos(1,1) Size(3,16) Shown(0) "
    "PrgEvent(PRmn) MinProgressWidth(3) MaxProgressWidth(175) } } }\r\n"
    "\t}\r\n}";

// Fixture that makes a plain child window of the frame stand in for the host's control, records it
// in app.statusBarWindow, then adds a bar and reads kStatusBarBody into it. The tests call Create,
// OnSize or Render on that bar themselves.
class StatusBarTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    // The layout names a ZcProgressBar block inside the second child, so the class has to be
    // registered before the body is read.
    ZcProgressBar::RegisterClass(true);
    control = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD | WS_VISIBLE, 0, 582, 800, 18, frame, nullptr,
                              nullptr, nullptr);
    // Recorded before the bar is added and read, because reading ends in a first creation, which
    // looks for the control here.
    app.statusBarWindow = control;
    bar = AddWindow<ZcStatusBar>(*host);
    ReadBodyFrom(*bar, kStatusBarBody);
  }
  // The bar goes first, while the control and the application's pointers still stand; the control
  // is destroyed only after the application has forgotten it.
  void TearDown() override {
    host->ChildWindows().List().clear();
    app.statusBar = nullptr;
    app.statusBarWindow = nullptr;
    DestroyWindow(control);
    WinHostTest::TearDown();
  }

  ZcWin* Child(size_t index) const { return bar->ChildWindows().List()[index].Get(); }
  // Every pixel of the image is the colour.
  static bool FilledWith(ZcImage& image, const ZcRgba32Pixel& colour) {
    const ZcPoint size = image.GetSizePoint();
    for (int32_t y = 0; y < size.y; ++y) {
      for (int32_t x = 0; x < size.x; ++x) {
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        // Alpha is compared with 255 and not with colour.alpha, so the image must be opaque
        // whatever alpha the colour carries. An image without pixels passes.
        if (pixel.red != colour.red || pixel.green != colour.green || pixel.blue != colour.blue ||
            pixel.alpha != 255) {
          return false;
        }
      }
    }
    return true;
  }

  HWND control = nullptr;
  // A plain pointer that does not keep the bar alive: after host->RemoveChild(bar) it must be
  // replaced or left unused.
  ZcStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, CreationAdoptsTheControlAndFillsAWideBuffer) {
  bar->Create(true);
  EXPECT_EQ(bar->NativeWindow(), control);
  EXPECT_EQ(app.statusBar, static_cast<ZcFrameClient*>(bar));
  ASSERT_NE(bar->OpaqueCanvas().Get(), nullptr);
  // 2048 is the layout's width of 1024 and another 1024 on top; the control's own width of 800
  // plays no part.
  EXPECT_EQ(bar->OpaqueCanvas()->GetSizePoint(), ZcPoint(2048, 18));
  // GetSysColor returns 0x00BBGGRR, so red is the low byte and blue sits in bits 16 to 23:
  // 0x00C8D0D4 gives red 0xD4 and blue 0xC8.
  const DWORD face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(bar->FaceColour().red, face & 0xFF);
  EXPECT_EQ(bar->FaceColour().blue, (face >> 16) & 0xFF);
  EXPECT_TRUE(FilledWith(*bar->OpaqueCanvas(), bar->FaceColour()));
  // The layout place stays: the bar is placed by its parent's sizing only.
  EXPECT_EQ(bar->Pos().Value(), ZcPoint(0, 601));
  // The children are windows of the host's control.
  ASSERT_NE(Child(0)->NativeWindow(), nullptr);
  EXPECT_EQ(GetParent(Child(0)->NativeWindow()), control);
  ZcWin* progress = Child(1)->ChildWindows().List()[0].Get();
  ASSERT_NE(progress->NativeWindow(), nullptr);
  EXPECT_EQ(GetParent(progress->NativeWindow()), Child(1)->NativeWindow());
}

TEST_F(StatusBarTest, LaterCreationsOnlyCreateTheChildren) {
  bar->Create(false);
  EXPECT_EQ(bar->NativeWindow(), control);
  EXPECT_EQ(Child(0)->NativeWindow(), nullptr);
  ZcPtr<ZcImage> buffer = bar->OpaqueCanvas();
  // Red marks the buffer: a later creation that filled it again would wipe the mark.
  buffer->FillRegion(ZcRgbaFloats(1, 0, 0, 1));
  // Cleared as a probe, since a second recording would set it again.
  app.statusBar = nullptr;

  bar->Create(true);
  EXPECT_NE(Child(0)->NativeWindow(), nullptr);
  EXPECT_EQ(app.statusBar, nullptr) << "recorded once";
  EXPECT_EQ(bar->OpaqueCanvas().Get(), buffer.Get());
  EXPECT_EQ(buffer->GetPixelRgba32(5, 5).red, 255);
}

TEST_F(StatusBarTest, ABufferMadeBeforeCreationIsKeptUnfilled) {
  // Neither the width of 64 nor the green matches what creation makes itself, so a replaced or
  // refilled buffer would show.
  ZcPtr<ZcImage> own = CreateOffscreenImage(64, 18, 32);
  own->FillRegion(ZcRgbaFloats(0, 1, 0, 1));
  bar->OpaqueCanvas() = own;
  bar->Create(true);
  EXPECT_EQ(bar->OpaqueCanvas().Get(), own.Get());
  EXPECT_EQ(own->GetPixelRgba32(3, 3).green, 255);
}

// A layout's bar of height 0 has no buffer, and its note says why rather
// than "Cannot allocate memory" (the object-file fuzz target met it).
TEST_F(StatusBarTest, ABarOfHeightZeroSaysWhyItHasNoBuffer) {
  ZcSystemUiDouble ui;
  ui.SetEcho(false);
  ZcSystemUi* previous = InstallSystemUi(&ui);
  host->RemoveChild(bar);
  bar = AddWindow<ZcStatusBar>(*host);
  ReadBodyFrom(*bar, "{ Pos(0,601) Size(1024,0) }");
  bar->Create(true);
  const std::vector<ZcShownBox> boxes = ui.Boxes();
  // Put back before the first ASSERT, which returns from the test on failure and would leave the
  // installed pointer aimed at the dead local double.
  InstallSystemUi(previous);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.Std(),
            "Could not create bitmap W 2048 H 0 Depth 32 A bitmap needs a width and a height of at least 1 pixel");
  EXPECT_TRUE(bar->Created());
}

TEST_F(StatusBarTest, WithoutTheHostsControlNothingIsCreatedBelowIt) {
  host->RemoveChild(bar);
  app.statusBarWindow = nullptr;
  // Connecting, at the end of the read, is the first creation.
  bar = AddWindow<ZcStatusBar>(*host);
  ReadBodyFrom(*bar, kStatusBarBody);
  bar->Create(true);
  EXPECT_TRUE(bar->Created());
  EXPECT_EQ(bar->NativeWindow(), nullptr);
  EXPECT_EQ(Child(0)->NativeWindow(), nullptr);
  // Passes by returning: painting has to cope with a bar that has no window.
  bar->Paint(true);
}

TEST_F(StatusBarTest, TheBufferOutlastsWideningByUpTo1024Pixels) {
  bar->Create(true);
  // Kept for comparing addresses only; it holds no reference, so it must not be followed once the
  // buffer is replaced.
  ZcImage* buffer = bar->OpaqueCanvas().Get();
  for (int32_t width : {1024, 1500, 2048}) {
    bar->OnSize(0, width, 18, bar->Size().Value().x, 18);
    EXPECT_EQ(bar->OpaqueCanvas().Get(), buffer) << width;
  }
  // One pixel past the 2048 wide buffer forces a new one. Its size follows another rule than at
  // creation: 2084 is 35 more than the new width, not 1024 more, and the height grows too, from 18
  // to 52.
  bar->OnSize(0, 2049, 18, 2048, 18);
  ASSERT_NE(bar->OpaqueCanvas().Get(), nullptr);
  EXPECT_EQ(bar->OpaqueCanvas()->GetSizePoint(), ZcPoint(2084, 52));
}

TEST_F(StatusBarTest, EndingLeavesTheHostsControlAndTheApplication) {
  bar->Create(true);
  // The handle is taken before the removal, as the child may no longer be reachable through the
  // bar afterwards.
  HWND child = Child(0)->NativeWindow();
  host->RemoveChild(bar);
  EXPECT_TRUE(IsWindow(control));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(app.statusBar, nullptr);
}

TEST_F(StatusBarTest, RenderingComposesTheChildren) {
  bar->Create(true);
  ZcWin* title = Child(0);
  title->OpaqueCanvas() = CreateOffscreenImage(96, 16, 32);
  title->OpaqueCanvas()->FillRegion(ZcRgbaFloats(0, 0, 1, 1));
  bar->InvalidateAll(false);
  bar->Render(false);
  ASSERT_NE(bar->Buffer().Get(), nullptr);
  // The child lies at (2,2), so the bar's pixel (12,7) is the child's (10,5), blue from its
  // canvas.
  EXPECT_EQ(bar->Buffer()->GetPixelRgba32(2 + 10, 2 + 5).blue, 255);
  EXPECT_EQ(bar->Buffer()->GetPixelRgba32(2 + 10, 2 + 5).red, 0);
  // x = 600 is right of both children, the second ending at 101 + 174 = 275, so the bar's own face
  // colour shows.
  EXPECT_EQ(bar->Buffer()->GetPixelRgba32(600, 5).red, bar->FaceColour().red);
}

TEST_F(StatusBarTest, FullResizeIsOnUnlessTheLayoutSaysOtherwise) {
  EXPECT_TRUE(bar->FullResize().Value());
  // The keyword is written even though kStatusBarBody never sets it.
  EXPECT_NE(WrittenBody(*bar).find("FullResize"), std::string::npos);
  ZcPtr<ZcStatusBar> off = ZcMake<ZcStatusBar>();
  ReadBodyFrom(*off, "{ Size(1024,18) FullResize(n) }");
  EXPECT_FALSE(off->FullResize().Value());

  bar->Create(false);
  // Adopt takes over the reference Clone returns; the cast below proves that the copy keeps the
  // concrete class behind the ZcWin pointer.
  ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(bar->Clone());
  auto* copied = dynamic_cast<ZcStatusBar*>(copy.Get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->FaceColour().red, bar->FaceColour().red);
  EXPECT_EQ(copied->HighlightColour().red, bar->HighlightColour().red);
  EXPECT_EQ(copied->Size().Value(), ZcPoint(1024, 18));
}

}  // namespace
