/*
 * Implements the list, point, colour and window-placement preferences and fits a stored placement
 * to the screen. An accepted notification, like the ZcWindowPref setters defined here, writes the
 * field's value and then marks the preference changed; broadcasting a list or colour is a separate
 * step, SendValue. Rectangle edges are inclusive, so a width is right - left + 1.
 */
#include "app/ZcGeometryPrefs.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/ZcPrefTolerance.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

namespace {

// Adds the creator under the class name when starting; with false nothing is removed. The result
// is false either way, so it does not tell whether anything was registered.
bool RegisterGeometryPrefsCreator(bool starting, const char* name, ZcClassCreator creator) {
  if (starting) GetClassRegistry().Add(ZcString(name), creator);
  return false;
}

// Edge arithmetic on stored rectangles: a file may hold any 32-bit values,
// so sums are made in 64 bits and held at the 32-bit range.
int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// One axis of a placement: the span from `first` to `last` (inclusive) held
// within [0, screen); the result's first and last edge.
std::pair<int32_t, int32_t> FitSpan(int32_t first, int32_t last, int32_t screen) {
  // A screen size of 0 or less counts as one pixel, so neither clamp below gets a lower bound
  // above its upper one.
  const int64_t limit = std::max<int64_t>(screen, 1);
  // The length is settled first, because the range allowed for the start depends on it. On a
  // screen of 1920, the span 1800 to 2199 keeps its 400 pixels and becomes 1520 to 1919; -50 to
  // 2049 is cut to 1920 pixels and becomes 0 to 1919. Crossed edges give a length of 1.
  const int64_t length = std::clamp<int64_t>(int64_t{last} - first + 1, 1, limit);
  const int64_t start = std::clamp<int64_t>(first, 0, limit - length);
  return {static_cast<int32_t>(start), static_cast<int32_t>(start + length - 1)};
}

}  // namespace

// --- ZcIntVectorPref --------------------------------------------------------

bool ZcIntVectorPref::RegisterClass(bool starting) {
  return RegisterGeometryPrefsCreator(starting, "ZcIntVectorPref", &ZcIntVectorPref::Create);
}

ZcPtr<ZcEventData> ZcIntVectorPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                                ZcPtr<ZcEventData>& payload, bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  // A query is answered before the payload is looked at, so what it carries does not matter.
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcIntVectorEventData(Value()));
  auto* list = ZcEventCast<ZcIntVectorEventData>(payload);
  if (!list || list->values == Value()) return ZcPtr<ZcEventData>();
  m_Val.Value() = list->values;
  SetChanged(true);
  return ZcPtr<ZcEventData>();
}

void ZcIntVectorPref::SendValue() {
  // Without an event code there is nothing to broadcast under.
  if (GetEventCode() == kNilID) return;
  Broadcast(ZcPtr<ZcEventData>::Adopt(new ZcIntVectorEventData(Value())));
}

// CopyFrom is followed by an Assign for the field this class adds. The other Duplicate methods
// work the same way: a field added to a class needs its own Assign there, or the copy keeps that
// field's initial value.
ZcIntVectorPref* ZcIntVectorPref::Duplicate() const {
  auto* copy = new ZcIntVectorPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcPointPref ------------------------------------------------------------

bool ZcPointPref::RegisterClass(bool starting) {
  return RegisterGeometryPrefsCreator(starting, "ZcPointPref", &ZcPointPref::Create);
}

ZcPointPref* ZcPointPref::Duplicate() const {
  auto* copy = new ZcPointPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcColorPref ------------------------------------------------------------

bool ZcColorPref::RegisterClass(bool starting) {
  return RegisterGeometryPrefsCreator(starting, "ZcColorPref", &ZcColorPref::Create);
}

ZcPtr<ZcEventData> ZcColorPref::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                            bool query) {
  if (!IsOwnCode(code)) return ZcPtr<ZcEventData>();
  if (query) return ZcPtr<ZcEventData>::Adopt(new ZcRgbaEventData(Value()));
  auto* colour = ZcEventCast<ZcRgbaEventData>(payload);
  // A difference within the tolerance is dropped, not stored, so the old colour stays exactly as
  // it was and the preference is not marked changed.
  if (!colour || !PrefColorDiffers(colour->colour, Value())) return ZcPtr<ZcEventData>();
  m_Val.Value() = colour->colour;
  SetChanged(true);
  return ZcPtr<ZcEventData>();
}

void ZcColorPref::SendValue() {
  if (GetEventCode() == kNilID) return;
  Broadcast(ZcPtr<ZcEventData>::Adopt(new ZcRgbaEventData(Value())));
}

ZcColorPref* ZcColorPref::Duplicate() const {
  auto* copy = new ZcColorPref();
  copy->CopyFrom(*this);
  copy->m_Val.Assign(m_Val);
  return copy;
}

// --- ZcWindowPref -----------------------------------------------------------

bool ZcWindowPref::RegisterClass(bool starting) {
  return RegisterGeometryPrefsCreator(starting, "ZcWindowPref", &ZcWindowPref::Create);
}

ZcWindowPref* ZcWindowPref::Duplicate() const {
  auto* copy = new ZcWindowPref();
  copy->CopyFrom(*this);
  copy->m_Pos.Assign(m_Pos);
  copy->m_Shown.Assign(m_Shown);
  copy->m_Max.Assign(m_Max);
  return copy;
}

void ZcWindowPref::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const ZcRect& now = GetRect();
  if (now.left == left && now.top == top && now.right == right && now.bottom == bottom) return;
  m_Pos.Value() = ZcRect(left, top, right, bottom);
  SetChanged(true);
}

void ZcWindowPref::SetSize(int32_t width, int32_t height) {
  const ZcRect& now = GetRect();
  // Needs 64 bits: edges at -2147483648 and 2147483647 are 4294967296 apart when counted
  // inclusively.
  const int64_t nowWidth = static_cast<int64_t>(now.right) - now.left + 1;
  const int64_t nowHeight = static_cast<int64_t>(now.bottom) - now.top + 1;
  if (width == nowWidth && height == nowHeight) return;
  ZcRect& rect = m_Pos.Value();
  // The edge is inclusive: width 800 at left 100 gives right 899.
  rect.right = Saturate(static_cast<int64_t>(rect.left) + width - 1);
  rect.bottom = Saturate(static_cast<int64_t>(rect.top) + height - 1);
  SetChanged(true);
}

void ZcWindowPref::MoveTo(int32_t x, int32_t y) {
  ZcRect& rect = m_Pos.Value();
  if (x == rect.left && y == rect.top) return;
  // Both distances are taken before the assignment below, since rect refers to the stored value
  // itself. Moving 0 to 1023 to x = 100 gives 100 to 1123. An edge that is held at the 32-bit
  // limit no longer moves the full distance, so the size then changes.
  const int64_t dx = static_cast<int64_t>(x) - rect.left;
  const int64_t dy = static_cast<int64_t>(y) - rect.top;
  rect = ZcRect(x, y, Saturate(rect.right + dx), Saturate(rect.bottom + dy));
  SetChanged(true);
}

void ZcWindowPref::SetShown(bool shown) {
  m_Shown.SetValue(shown);
  SetChanged(true);
}

void ZcWindowPref::SetMaximized(bool maximized) {
  if (m_Max.Value() == maximized) return;
  m_Max.SetValue(maximized);
  SetChanged(true);
}

// --- Placement on the screen ---------------------------------------------------

ZcRect PlacementOnScreen(const ZcRect& stored, const ZcPoint& frameShare) {
  // What the display shows runs the share less far; held, it gets the
  // share back. Crossed edges are a pixel, as they are without a share.
  const auto held = [](int32_t first, int32_t last, int32_t share, int32_t screen) {
    if (last < first) return FitSpan(first, last, screen);
    // The lower bound keeps at least one pixel when the share is larger than the span; the upper
    // one keeps the cast below in range when a negative share pushes the edge outwards.
    const int64_t shown = std::clamp<int64_t>(int64_t{last} - share, first, std::numeric_limits<int32_t>::max());
    const auto [start, end] = FitSpan(first, static_cast<int32_t>(shown), screen);
    // Adds back what was really taken off, which the clamp may have made less than the share. With
    // screen 1920 and share 14, the span 100 to 1930 is fitted as 100 to 1916 and returned as 100
    // to 1930; without the share it would have moved to 89. The end never falls before the start.
    return std::pair<int32_t, int32_t>{start, Saturate(std::max<int64_t>(start, end + (last - shown)))};
  };
  // These metrics describe the primary monitor, so a placement stored on another monitor is moved
  // onto the primary one.
  const auto [left, right] = held(stored.left, stored.right, frameShare.x, GetSystemMetrics(SM_CXSCREEN));
  const auto [top, bottom] = held(stored.top, stored.bottom, frameShare.y, GetSystemMetrics(SM_CYSCREEN));
  return ZcRect(left, top, right, bottom);
}
