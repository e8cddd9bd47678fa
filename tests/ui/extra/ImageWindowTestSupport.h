#pragma once
// Fixture of the image-window tests: image windows read from their layout
// blocks (and so connected, as the layout reader leaves them), made as
// children of a host standing for the main window and driven by the
// headless input; pictures to show, the layout's main view block and a way
// to send a payload on a code as another component would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/RenderTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/extra/view/ZcImageWindow.h"

// The main view of the product's image viewer, as its layout block gives it.
inline const std::string kMainViewBlock =
    "Pos(4,72) Size(1000,694) HResize(r) VResize(r) Transparent(n) WindowID(Qviw) UI(Gray) VScroll(n) "
    "ShowEvent(QVsh) Reduction(5) Fit(L) Shown(y) ZoomEvent(IMzz) SetImage(VWiM) FitEvent(VWsz) InterpEvent(VWin) "
    "ClickEvent(VWcl) RightClickEvent(VW14) ReportID(RVew) DropFiles(VWdp) SetBack(VWbk) SizeEvent(QVsz)";

// An image window that records the dirty rectangle of every render that has
// something to draw (a paint message renders with nothing marked); it draws
// as usual unless told not to, so that a test can run many zoom steps
// without the cost of drawing each.
class CountingImageWindow : public ZcImageWindow {
 public:
  void Render(bool invalidateNative) override {
    if (!DirtyRect().IsEmpty()) renders.push_back(DirtyRect());
    if (draw) {
      ZcImageWindow::Render(invalidateNative);
      return;
    }
    DirtyRect() = kEmptyRect;
  }

  std::vector<ZcRect> renders;
  bool draw = true;
};

inline std::string RectText(const ZcRect& rect) {
  return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + ")";
}

// A picture of the size with every pixel the colour.
inline ZcPtr<ZcImage> Picture(int32_t width, int32_t height, const ZcRgba32Pixel& colour = Pixel(90, 120, 150, 255)) {
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  FillImage(*picture, colour);
  return picture;
}

// The native scroll bar of one axis: whether the window shows it, and its
// range, page and position.
struct NativeBar {
  bool shown = false;
  int max = 0;
  UINT page = 0;
  int pos = 0;
};

inline NativeBar ReadNativeBar(HWND window, int bar) {
  NativeBar read;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  read.shown = (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (GetScrollInfo(window, bar, &info)) {
    read.max = info.nMax;
    read.page = info.nPage;
    read.pos = info.nPos;
  }
  return read;
}

class ImageWindowTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    host->Size().Value() = ZcPoint(1024, 768);
  }
  void TearDown() override {
    ReleaseCapture();
    HoveredWindows().clear();
    host->ChildWindows().List().clear();
    WinHostTest::TearDown();
  }

  // A window of class W read from "{ <keywords> }" (and so connected), put
  // under the host and given its native window.
  template <typename W = ZcImageWindow>
  W* Place(const std::string& keywords) {
    auto* window = new W();
    const ZcPtr<ZcWin> held = ZcPtr<ZcWin>::Adopt(window);
    ReadBody(*window, "{ " + keywords + " }");
    window->Parent() = host.Get();
    host->ChildWindows().List().push_back(held);
    window->Create(false);
    driver.RunUntilIdle();
    return window;
  }

  // The payload sent on the code as a component would: no sender, no query.
  static ZcPtr<ZcEventData> Send(const char* code, ZcEventData* payload, bool query = false) {
    return ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>::Adopt(payload), query);
  }
  static void ShowPicture(const char* code, const ZcPtr<ZcImage>& picture) {
    Send(code, new ZcImageEventData(picture));
  }
  static void SendZoom(double value) { Send("IMzz", new ZcFloatEventData(value)); }
};
