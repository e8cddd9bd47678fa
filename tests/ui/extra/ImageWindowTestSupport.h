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

// What a mouse payload carried, copied out during the send.
struct MouseSeen {
  int action = -1;
  ZcDPoint2d point;
  ZcDPoint2d windowPoint;
  ZcDPoint2d origin;
  ZcDPoint2d scale;
  ZcDPoint2d size;
  ZcID tag = kNilID;
  ZcImage* surface = nullptr;
  ZcImageWindow* window = nullptr;
  const ZcEventRecipient* sender = nullptr;
  bool shift = false;
  bool alt = false;
};

// Follows a mouse code: records every payload, answers as told and can ask
// the window to repaint a rectangle, after drawing a black square into the
// surface that the repaint is to show.
class MouseListener : public ZcEventRecipient {
 public:
  enum class Reply { kNone, kFalse, kTrue };

  explicit MouseListener(ZcID code) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    auto* data = ZcEventCast<ZcMouseEventData>(payload);
    if (query || !data) return ZcPtr<ZcEventData>();
    MouseSeen copy;
    copy.action = data->Action;
    copy.point = data->point;
    copy.windowPoint = data->WindowPoint;
    copy.origin = data->ImageOrigin;
    copy.scale = data->ImageScale;
    copy.size = data->ImageSize;
    copy.tag = data->WindowTag;
    copy.surface = data->Surface;
    copy.window = data->Window;
    copy.sender = sender;
    copy.shift = data->Shift;
    copy.alt = data->Alt;
    seen.push_back(copy);
    if (keep) kept.push_back(payload);
    if (data->Action == kMouseLeftDrag && !repaint.IsEmpty() && data->Surface) {
      data->Surface->FillRectAliased(ZcRect(0, 0, 19, 19), ZcRgbaFloats(0, 0, 0, 1), 1, 0, nullptr);
      data->Redraw = true;
      data->DirtyRect = repaint;
      data->RenderFirst = renderFirst;
    }
    if (reply == Reply::kNone) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(reply == Reply::kTrue));
  }

  // The actions seen, overlays left out.
  std::vector<int> Actions() const {
    std::vector<int> actions;
    for (const MouseSeen& one : seen)
      if (one.action != kMouseOverlay) actions.push_back(one.action);
    return actions;
  }

  std::vector<MouseSeen> seen;
  // With `keep`, every payload, held beyond its send.
  bool keep = false;
  std::vector<ZcPtr<ZcEventData>> kept;
  Reply reply = Reply::kNone;
  // Asked for on every left drag when not empty.
  ZcRect repaint = kEmptyRect;
  bool renderFirst = false;
};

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
