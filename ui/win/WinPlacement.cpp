// The placement a window keeps from one run to the next under its WindowPref
// key, and the size couplings between a window and its parent or child: the
// post-read step that links the children, fits parents around them and puts
// the stored placement back before the window connects.

#include <algorithm>
#include <cstdint>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/ZcWin.h"

namespace {

// A stored rectangle this narrow and this low at once is not applied.
constexpr int64_t kLeastRestoredSpan = 101;

int32_t Saturated(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The preferences file may hold any values: a side of the window as the
// display shows it is at most the screen's and the far edges are computed
// in 64 bits, so no size overflows and no window asks for more pixels than
// the screen has. The stored size holds the window's own frame, which the
// display may show otherwise (a window manager's decorations): `frameShare`
// is how much more room the own frame takes than the display's
// (PlacementOnScreen), and comes on top of the screen. Held with its own
// frame inside the screen, a window the screen showed whole would come
// back shorter than it was left by that share.
ZcRect HeldRect(int32_t left, int32_t top, int64_t width, int64_t height, const ZcPoint& frameShare) {
  const int64_t screenWidth = int64_t{std::max(GetSystemMetrics(SM_CXSCREEN), 1)} + std::max(frameShare.x, 0);
  const int64_t screenHeight = int64_t{std::max(GetSystemMetrics(SM_CYSCREEN), 1)} + std::max(frameShare.y, 0);
  width = std::clamp<int64_t>(width, 0, screenWidth);
  height = std::clamp<int64_t>(height, 0, screenHeight);
  return ZcRect(left, top, Saturated(int64_t{left} + width - 1), Saturated(int64_t{top} + height - 1));
}

ZcWindowPref* FoundPlacement(const ZcString& key) {
  ZcPrefs* prefs = GetPrefList().Get();
  return prefs ? dynamic_cast<ZcWindowPref*>(prefs->FindPref(key)) : nullptr;
}

// Created with its defaults when missing; null when the key holds another kind.
ZcWindowPref* AddedPlacement(const ZcString& key) {
  ZcPrefs* prefs = GetPrefList().Get();
  return prefs ? dynamic_cast<ZcWindowPref*>(prefs->AddPref(key, ZcWindowPref::StaticClassName(), kNilID)) : nullptr;
}

}  // namespace

void ZcWin::StorePlacement() {
  if (m_WindowPref.Value().IsEmpty() || !m_NativeWindow) return;
  ZcWindowPref* stored = AddedPlacement(m_WindowPref.Value());
  if (!stored) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(m_NativeWindow, &placement)) return;
  if (placement.showCmd == SW_SHOWMAXIMIZED) {
    // The rectangle stays the one the window returns to.
    stored->SetMaximized(true);
  } else {
    stored->SetMaximized(false);
    const RECT& normal = placement.rcNormalPosition;
    stored->SetRect(normal.left, normal.top, normal.right - 1, normal.bottom - 1);
  }
  stored->SetShown(m_Shown.Value());
}

ZcPoint ZcWin::GetSavedPos() {
  const ZcWindowPref* stored = AddedPlacement(m_WindowPref.Value());
  if (!stored) return m_Pos.Value();
  const ZcRect& rect = stored->GetRect();
  return ZcPoint(rect.left, rect.top);
}

void ZcWin::DoPostRead() {
  LinkChildren();
  ApplySavedPlacement();
  // Again: the placement may have changed this window's size.
  LinkChildren();
  // The first paint renders the whole window.
  m_DirtyRect.UnionWith(GetClientRect());
  Connect();
  // While the layout is read the parent link is still empty here: the
  // parent's own passes fit it.
  if (m_ResizeParent.Value() && m_Parent) m_Parent->FitHeightAround(*this);
}

void ZcWin::LinkChildren() {
  // By index, the count read each time: fitting re-lays the children.
  for (size_t i = 0; i < m_ChildWindows.List().size(); ++i) {
    const ZcPtr<ZcWin> child = m_ChildWindows.List()[i];
    if (!child) continue;
    child->m_Parent = this;
    if (child->m_ResizeParent.Value()) FitHeightAround(*child);
  }
}

void ZcWin::ApplySavedPlacement() {
  if (m_WindowPref.Value().IsEmpty()) return;
  const ZcWindowPref* stored = FoundPlacement(m_WindowPref.Value());
  if (!stored) return;
  m_RestoringPlacement = true;
  m_Max.SetValue(stored->IsMaximized());
  m_Shown.SetValue(stored->IsShown());
  // A hidden window stays hidden; it is maximised when it is shown.
  m_MaximiseWhenShown = m_Max.Value() && !m_Shown.Value();
  const ZcRect& rect = stored->GetRect();
  const int64_t spanX = int64_t{rect.right} - rect.left;
  const int64_t spanY = int64_t{rect.bottom} - rect.top;
  if (spanX > kLeastRestoredSpan || spanY > kLeastRestoredSpan) {
    // Tool windows take the stored position only and keep their own size.
    const ZcPoint size = m_Size.Value();
    const bool tool = IsToolStyle(m_FrameStyle.Value());
    const ZcPoint own = NativeFrameSize();
    const SIZE frameShare = ZuFrameShare(m_NativeWindow, SIZE{own.x, own.y});
    const ZcPoint share(frameShare.cx, frameShare.cy);
    ZcRect placed = tool ? HeldRect(rect.left, rect.top, size.x, size.y, share)
                         : HeldRect(rect.left, rect.top, spanX + 1, spanY + 1, share);
    // Any other keeps its layout's least size, whatever size was stored
    // and whatever the screen holds (a small screen, a display scale of 2;
    // the display scrolls the rest): squeezed below it as it is read, its
    // windows would lose their places and sizes for good.
    if (!tool) {
      const ZcPoint least = LeastClientSize();
      placed.right = std::max(placed.right, Saturated(int64_t{placed.left} + least.x - 1));
      placed.bottom = std::max(placed.bottom, Saturated(int64_t{placed.top} + least.y - 1));
    }
    SetRect(placed);
  }
  if (m_NativeWindow && m_Max.Value() && m_Shown.Value()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(m_NativeWindow, &placement)) {
      placement.showCmd = SW_SHOWMAXIMIZED;
      SetWindowPlacement(m_NativeWindow, &placement);
    }
  }
  m_RestoringPlacement = false;
}

void ZcWin::HoldLeastSize() {
  const HWND window = m_NativeWindow;
  if (!window || ::IsZoomed(window) || ::IsIconic(window)) return;
  const LONG style = ::GetWindowLongA(window, GWL_STYLE);
  if ((style & WS_CHILD) != 0 || (style & WS_THICKFRAME) == 0) return;
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
  ::SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT outer{};
  ::GetWindowRect(window, &outer);
  const LONG width = std::max<LONG>(outer.right - outer.left, info.ptMinTrackSize.x);
  const LONG height = std::max<LONG>(outer.bottom - outer.top, info.ptMinTrackSize.y);
  if (width == outer.right - outer.left && height == outer.bottom - outer.top) return;
  ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZcWin::FitHeightAround(const ZcWin& child) {
  const int64_t wanted = int64_t{child.m_Pos.Value().y} + child.m_Size.Value().y + GetFrameExtra().y;
  const int64_t client = GetClientSize().y;
  if (client == wanted) return;
  const ZcPoint size = m_Size.Value();
  SetSize(size.x, Saturated(std::max<int64_t>(int64_t{size.y} + wanted - client, 0)), false);
}

void ZcWin::SizeToChild(const ZcWin& child) {
  if (!m_ResizeToChild.Value()) return;
  const ZcPoint pos = child.m_Pos.Value();
  const ZcPoint size = child.m_Size.Value();
  SetSize(Saturated(int64_t{pos.x} + size.x), Saturated(int64_t{pos.y} + size.y), false);
}
