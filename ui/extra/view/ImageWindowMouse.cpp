// The image window and the mouse: every action reported with its image
// geometry under MouseMoveEvent, where a subscriber may take it over, and
// otherwise the image tool of the "Tool" preference: 'Pant' moves the view
// with the pointer through the scroll positions, 'Magn' drags a box and
// zooms so that it fills the window.

#include <cstdlib>

#include "app/ZcKeyState.h"
#include "app/ZcPrefAccess.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "platform/win32/User32.h"
#include "ui/extra/view/ZcImageWindow.h"

namespace {

constexpr ZcID kPanTool = ZcFourCC("Pant");
constexpr ZcID kMagnifierTool = ZcFourCC("Magn");
// The area assumed without an image, unless these codes answer.
constexpr ZcPoint kNoImageArea(800, 600);
constexpr ZcID kNoImageWidthCode = ZcFourCC("SExw");
constexpr ZcID kNoImageHeightCode = ZcFourCC("SEyw");

// The zoom box's outline, exclusive-or'd in: on 8-bit channels the top bit
// of each colour flips and alpha stays, so drawing it twice restores.
const ZcRgbaFloats kZoomBoxColour(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.0f);
constexpr int32_t kOutlineOnly = 0;
constexpr uint8_t kExclusiveOr = 1;

ZcID Tool() { return GetIDPref(ZcString("Tool")); }

void DrawZoomBox(ZcImage& surface, const ZcRect& box) {
  surface.FillRectAliased(box, kZoomBoxColour, kOutlineOnly, kExclusiveOr, nullptr);
}

// One axis of a pan: the position moves against the pointer, within 0 ..
// extent - client (the lower bound first, so a negative room gives the
// room). True when the position changed.
bool PanAxis(HWND window, int bar, ZcSerialMember<double>& pos, double extent, int32_t client, int32_t delta) {
  const double before = pos.Value();
  pos.SetValue(ClampDouble(before - delta, 0.0, extent - client));
  if (window) SetScrollPos(window, bar, TruncToInt32(pos.Value()), TRUE);
  return pos.Value() != before;
}

}  // namespace

ZcImage* ZcImageWindow::GetSurface() {
  if (ZcImage* composed = OpaqueCanvas().Get()) return composed;
  return TransparentCanvas().Get();
}

void ZcImageWindow::FillMouseEventData(ZcMouseEventData& data) {
  data.Surface = GetSurface();
  data.Redraw = false;
  data.DirtyRect = kEmptyRect;
  data.Window = this;
  const ZcRect placed = ImageRect();
  ZcPoint size = kNoImageArea;
  if (const ZcImage* image = DisplayImage().Get()) {
    size = image->GetSizePoint();
  } else {
    QueryInt32Event(size.x, kNoImageWidthCode);
    QueryInt32Event(size.y, kNoImageHeightCode);
  }
  // An axis of no pixels has no scale (and no division).
  const auto scale = [](int32_t from, int32_t to, int32_t pixels) {
    return pixels == 0 ? 0.0 : static_cast<double>(int64_t{to} - from + 1) / pixels;
  };
  data.ImageOrigin = ZcDPoint2d(placed.left, placed.top);
  data.ImageScale = ZcDPoint2d(scale(placed.left, placed.right, size.x), scale(placed.top, placed.bottom, size.y));
  data.ImageSize = ZcDPoint2d(size.x, size.y);
  data.Shift = IsShiftDown();
  data.Control = IsControlDown();
  data.Alt = IsAltDown();
}

bool ZcImageWindow::ReportMouse(uint8_t action, const ZcPoint* point, bool repaint) {
  const ZcID code = m_MouseMoveEvent.Value();
  if (code == kNilID) return false;
  // An object of its own, held by the send like any payload, so that a
  // subscriber may keep it beyond the call.
  const ZcPtr<ZcMouseEventData> report = ZcMake<ZcMouseEventData>();
  ZcMouseEventData& data = *report;
  if (point) {
    data.point = WindowToImagePoint(*point);
    data.WindowPoint = ZcDPoint2d(point->x, point->y);
  }
  data.Action = action;
  data.WindowTag = WindowID().Value();
  FillMouseEventData(data);
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(code, this, ZcPtr<ZcEventData>(report.Get()), false);
  const auto* answer = ZcEventCast<ZcBoolEventData>(reply);
  if (answer && !answer->value) return false;
  if (repaint && data.Redraw) {
    if (data.RenderFirst) {
      DirtyRect().Union(data.DirtyRect);
      Render(false);
    }
    PaintRect(data.DirtyRect);
  }
  return true;
}

void ZcImageWindow::OnLeftDown(int32_t x, int32_t y, uint32_t keys) {
  CaptureMouse();
  ZcWin::OnLeftDown(x, y, keys);
  m_LeftHeld = true;
  m_LastPoint = ZcPoint(x, y);
  m_Dragged = false;
  ReportMouse(kMouseLeftDown, &m_LastPoint, true);
  m_ZoomBox = kEmptyRect;
}

void ZcImageWindow::OnLeftUp(int32_t x, int32_t y, uint32_t keys) {
  ReleaseMouse();
  m_LeftHeld = false;
  if (m_Dragged) {
    m_Dragged = false;
  } else {
    ZcWin::OnLeftUp(x, y, keys);
  }
  const ZcPoint point(x, y);
  if (!ReportMouse(kMouseLeftUp, &point, false) && Tool() == kMagnifierTool) ZoomForRelease(x, y);
  m_ZoomBox = kEmptyRect;
}

void ZcImageWindow::ZoomForRelease(int32_t x, int32_t y) {
  if (IsAltDown()) {
    UpdateZoom(true);
    return;
  }
  if (std::abs(int64_t{x} - m_LastPoint.x) > 0 && std::abs(int64_t{y} - m_LastPoint.y) > 0) {
    ZcRect dragged(m_LastPoint.x, m_LastPoint.y, x, y);
    dragged.Normalize();
    ZoomToRect(dragged, true);
  } else {
    ZoomToRect(kEmptyRect, true);
  }
}

void ZcImageWindow::OnRightDown(int32_t x, int32_t y, uint32_t keys) {
  CaptureMouse();
  ZcWin::OnRightDown(x, y, keys);
  m_RightHeld = true;
  const ZcPoint point(x, y);
  ReportMouse(kMouseRightDown, &point, false);
}

void ZcImageWindow::OnRightUp(int32_t x, int32_t y, uint32_t keys) {
  ReleaseMouse();
  ZcWin::OnRightUp(x, y, keys);
  m_RightHeld = false;
  const ZcPoint point(x, y);
  ReportMouse(kMouseRightUp, &point, false);
}

// It stands for the second press; the release after it acts again.
void ZcImageWindow::OnDoubleClick(int32_t x, int32_t y, uint32_t /*keys*/) {
  const ZcPoint point(x, y);
  ReportMouse(kMouseDoubleClick, &point, false);
}

void ZcImageWindow::OnMouseMove(uint32_t keys, const ZcPoint& point) {
  if (!NativeWindow()) return;
  ZcWin::OnMouseMove(keys, point);
  const uint8_t action = m_LeftHeld ? kMouseLeftDrag : m_RightHeld ? kMouseRightDrag : kMouseMove;
  if (ReportMouse(action, &point, true)) return;
  // The base's own flag: set once the press handler has returned.
  if (!LeftButtonDown()) return;
  const ZcID tool = Tool();
  if (tool == kPanTool) {
    Pan(point);
  } else if (tool == kMagnifierTool) {
    DragZoomBox(point);
  }
}

void ZcImageWindow::Pan(const ZcPoint& point) {
  HWND window = NativeWindow();
  const ZcPoint client = GetClientSize();
  const int32_t dx = point.x - m_LastPoint.x;
  const int32_t dy = point.y - m_LastPoint.y;
  bool moved = false;
  if (ShowHScroll().Value() && dx != 0) {
    moved |= PanAxis(window, SB_HORZ, HPos(), HExtent().Value(), client.x, dx);
  }
  if (ShowVScroll().Value() && dy != 0) {
    moved |= PanAxis(window, SB_VERT, VPos(), VExtent().Value(), client.y, dy);
  }
  if (point == m_LastPoint) return;
  // A drag even where nothing scrolls: its release is no click.
  m_Dragged = true;
  m_LastPoint = point;
  if (!moved) return;
  DirtyRect() = GetLocalRect();
  if (window) InvalidateRect(window, nullptr, FALSE);
  Paint(false);
}

// Straight into the surface, without a render: the old outline is drawn
// again to take it away, then the new one.
void ZcImageWindow::DragZoomBox(const ZcPoint& point) {
  if (IsAltDown()) return;
  ZcRect box(m_LastPoint.x, m_LastPoint.y, point.x, point.y);
  box.Normalize();
  if (ZcImage* surface = GetSurface()) {
    if (!m_ZoomBox.IsEmpty()) DrawZoomBox(*surface, m_ZoomBox);
    DrawZoomBox(*surface, box);
  }
  m_ZoomBox = box;
  if (HWND window = NativeWindow()) InvalidateRect(window, nullptr, FALSE);
  Paint(false);
}
