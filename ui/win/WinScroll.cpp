// The scroll model: on each axis an extent, a span and a position, in window
// pixels, kept in step with the native scroll bar of that axis. Scroll-bar
// requests, the mouse wheel and the range setters change the numbers and the
// bar only: windows that draw scrolled content repaint in their overrides.

#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

namespace {

// The line step is this share of the span; a page is the span itself.
constexpr double kLineShare = 0.05;
// A wheel notch of 120 moves 1.6 line steps.
constexpr double kWheelPerDelta = 1.0 / 75.0;
// A text box's FontSize that cannot divide its width counts as the default.
constexpr int32_t kDefaultFontSize = 12;

// One axis of the model: its keywords, its native bar and the window's
// length along it.
struct Axis {
  ZcSerialMember<double>& extent;
  ZcSerialMember<double>& span;
  ZcSerialMember<double>& pos;
  int bar;
  int32_t length;
};

Axis Vertical(ZcWin& win) { return {win.VExtent(), win.VSpan(), win.VPos(), SB_VERT, win.Size().Value().y}; }
Axis Horizontal(ZcWin& win) { return {win.HExtent(), win.HSpan(), win.HPos(), SB_HORZ, win.Size().Value().x}; }

// The bar's whole state. False when the native window has no bar on the
// axis: nothing then may be written back, since writing a range would make
// the platform show a bar.
bool ReadBar(HWND window, int bar, SCROLLINFO& info) {
  info = SCROLLINFO{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  return GetScrollInfo(window, bar, &info) != FALSE;
}

// The span becomes the window's outer length, whatever the request.
double TakeSpanFromSize(const Axis& axis) {
  axis.span.SetValue(static_cast<double>(axis.length));
  return axis.span.Value();
}

void Scroll(HWND window, const Axis& axis, int32_t request) {
  if (!window) return;
  const double span = TakeSpanFromSize(axis);
  const double last = axis.extent.Value() - span;
  SCROLLINFO info;
  const bool hasBar = ReadBar(window, axis.bar, info);
  double pos = axis.pos.Value();
  // Moving toward the start is bounded only there, toward the end only there.
  switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
      pos -= request == SB_LINEUP ? kLineShare * span : span;
      if (pos < 0) pos = 0;
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      pos += request == SB_LINEDOWN ? kLineShare * span : span;
      if (pos > last) pos = last;
      break;
    case SB_THUMBTRACK:
      // The full track position, not the 16 bits the message carries.
      if (hasBar) {
        axis.pos.SetValue(info.nTrackPos);
        info.nPos = info.nTrackPos;
        SetScrollInfo(window, axis.bar, &info, FALSE);
      }
      return;
    case SB_ENDSCROLL:
      if (hasBar) {
        axis.pos.SetValue(info.nPos);
        SetScrollInfo(window, axis.bar, &info, FALSE);
      }
      return;
    default:
      // Thumb position, top, bottom and unknown requests change nothing.
      return;
  }
  axis.pos.SetValue(pos);
  if (hasBar) {
    info.nPos = TruncToInt32(pos);
    SetScrollInfo(window, axis.bar, &info, TRUE);
  }
}

// Range 0 to the extent, the given page and position; doubles cut toward zero.
void WriteRange(HWND window, int bar, double maximum, double page, double pos) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = TruncToInt32(maximum);
  info.nPage = static_cast<UINT>(TruncToInt32(page));
  info.nPos = TruncToInt32(pos);
  SetScrollInfo(window, bar, &info, TRUE);
}

void SetRange(HWND window, const Axis& axis, int32_t clientLength, double extent) {
  if (!window) return;
  axis.span.SetValue(static_cast<double>(clientLength));
  axis.extent.SetValue(extent);
  const double last = extent - axis.span.Value();
  // Only a position beyond the new end moves; one at or below it stays,
  // even a negative one.
  if (axis.pos.Value() > last) axis.pos.SetValue(last > 0 ? last : 0);
  WriteRange(window, axis.bar, extent, axis.span.Value(), axis.pos.Value());
}

}  // namespace

void ZcWin::OnVScroll(int32_t request, int32_t /*position*/, intptr_t /*extra*/) {
  Scroll(m_NativeWindow, Vertical(*this), request);
}

void ZcWin::OnHScroll(int32_t request, int32_t /*position*/, intptr_t /*extra*/) {
  Scroll(m_NativeWindow, Horizontal(*this), request);
}

// The wheel goes to the parent where the point lies outside the window,
// else to the child under it; true with `taken` set where it went on.
bool ZcWin::HandWheelOn(bool across, uint32_t keys, int32_t delta, const ZcPoint& point, bool& taken) {
  const ZcPoint size = m_Size.Value();
  ZcWin* next = nullptr;
  ZcPoint at = point;
  if (m_Parent && (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y)) {
    const ZcPoint pos = m_Pos.Value();
    next = m_Parent;
    at = ZcPoint(point.x + pos.x, point.y + pos.y);
  } else if (ZcWin* child = ChildAtPoint(point)) {
    next = child;
    at = WindowToChildPoint(point, *child);
  }
  if (next == nullptr) return false;
  // Held: the child's handling may take it out of the list.
  const ZcPtr<ZcWin> hold(next);
  taken = across ? next->OnMouseWheelAcross(keys, delta, at) : next->OnMouseWheel(keys, delta, at);
  return true;
}

bool ZcWin::OnMouseWheel(uint32_t keys, int32_t delta, const ZcPoint& point) {
  bool taken = false;
  if (HandWheelOn(false, keys, delta, point, taken)) return taken;
  return WheelMove(false, delta);
}

bool ZcWin::OnMouseWheelAcross(uint32_t keys, int32_t delta, const ZcPoint& point) {
  bool taken = false;
  return HandWheelOn(true, keys, delta, point, taken) && taken;
}

bool ZcWin::WheelMove(bool across, int32_t delta, int32_t seen) {
  if (!m_NativeWindow) return false;
  Axis axis = across ? Horizontal(*this) : Vertical(*this);
  if (seen > 0) axis.length = seen;
  const double span = TakeSpanFromSize(axis);
  SCROLLINFO info;
  const bool hasBar = ReadBar(m_NativeWindow, axis.bar, info);
  double pos = axis.pos.Value() - delta * (kLineShare * span) * kWheelPerDelta;
  // The start first, so an extent shorter than the span ends below 0.
  if (pos < 0) pos = 0;
  const double last = axis.extent.Value() - span;
  if (pos > last) pos = last;
  axis.pos.SetValue(pos);
  if (hasBar) {
    info.nPos = TruncToInt32(pos);
    SetScrollInfo(m_NativeWindow, axis.bar, &info, TRUE);
  }
  return hasBar;
}

void ZcWin::SetVScrollRange(double extent) {
  SetRange(m_NativeWindow, Vertical(*this), GetClientSize().y, extent);
}

void ZcWin::SetHScrollRange(double extent) {
  SetRange(m_NativeWindow, Horizontal(*this), GetClientSize().x, extent);
}

void ZcWin::SetScrollRangeSeen(bool across, double extent, int32_t seen) {
  SetRange(m_NativeWindow, across ? Horizontal(*this) : Vertical(*this), seen, extent);
}

// Unlike the range setters, the first maximum is the extent less the client
// length and the page the span keyword.
void ZcWin::SetCreationScrollInfo() {
  if (!m_NativeWindow) return;
  const ZcPoint client = GetClientSize();
  if (m_VScroll.Value()) {
    WriteRange(m_NativeWindow, SB_VERT, m_VExtent.Value() - client.y, m_VSpan.Value(), m_VPos.Value());
  }
  if (m_HScroll.Value()) {
    WriteRange(m_NativeWindow, SB_HORZ, m_HExtent.Value() - client.x, m_HSpan.Value(), m_HPos.Value());
  }
}

bool ZcWin::TextNeedsVScroll(const ZcString& text) const {
  const int32_t fontSize = m_FontSize.Value() > 0 ? m_FontSize.Value() : kDefaultFontSize;
  const int32_t threshold = (m_Size.Value().x / fontSize) / 2;
  int32_t returns = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text[i] == '\r') ++returns;
  }
  return returns > threshold;
}
