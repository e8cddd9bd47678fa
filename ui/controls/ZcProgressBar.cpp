#include "ui/controls/ZcProgressBar.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/ZcMessagePump.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcValueEventData.h"
#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/controls/ZcPositionGauge.h"

namespace {

constexpr int16_t kBarPriority = 5;

// The payload's fraction, narrowed as the bar keeps it; false without a
// ZcFloatEventData.
bool ReadFraction(ZcPtr<ZcEventData>& payload, float* fraction) {
  const auto* value = ZcEventCast<ZcFloatEventData>(payload);
  if (!value) return false;
  *fraction = static_cast<float>(value->value);
  return true;
}

// 'PGps' with the skin element of the play button's state: 'Ply6' paused,
// 'Ply7' running.
void AnnouncePaused(bool paused) {
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcIDEventData(ZcFourCC(paused ? "Ply6" : "Ply7")));
  ZcEventQue::Get()->Send(ZcFourCC("PGps"), nullptr, payload, false);
}

// After the pause flag changed: running clears a pending timed wait too.
void AnnouncePauseFlag() {
  if (!gUserPaused) gWaitPending = false;
  AnnouncePaused(gUserPaused);
}

void InvalidateClient(HWND window, bool erase) {
  if (window) InvalidateRect(window, nullptr, erase);
}

}  // namespace

int32_t ProgressPixelWidth(double product) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<int32_t>::min());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<int32_t>::max());
  if (!std::isfinite(product) || product <= kLowest - 1.0 || product >= kHighest + 1.0) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(product);
}

ZcProgressBar::~ZcProgressBar() { ZcProgressBar::DisconnectEvents(); }

ZcProgressBar* ZcProgressBar::Clone() const {
  auto* copy = new ZcProgressBar();
  copy->Assign(*this);
  copy->m_MinProgressWidth.SetValue(m_MinProgressWidth.Value());
  copy->m_MaxProgressWidth.SetValue(m_MaxProgressWidth.Value());
  copy->m_PrgEvent.SetValue(m_PrgEvent.Value());
  copy->m_StartEvent.SetValue(m_StartEvent.Value());
  copy->m_EndEvent.SetValue(m_EndEvent.Value());
  return copy;
}

void ZcProgressBar::Connect() {
  ZcWin::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  for (const ZcSerialID* code : {&m_PrgEvent, &m_StartEvent, &m_EndEvent}) {
    if (code->Value() != kNilID) table->AddRecipient(code->Value(), this, kBarPriority);
  }
}

void ZcProgressBar::DisconnectEvents() {
  if (ZcEventQue* table = ZcEventQue::GetExisting()) {
    for (const ZcSerialID* code : {&m_PrgEvent, &m_StartEvent, &m_EndEvent}) {
      if (code->Value() != kNilID) table->RemoveRecipient(code->Value(), this);
    }
  }
  ZcWin::DisconnectEvents();
}

ZcPtr<ZcEventData> ZcProgressBar::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                               bool query) {
  float fraction = 0.0f;
  // The keywords' codes first, in this order, so a configured code wins
  // over an equal fixed one.
  if (code == m_PrgEvent.Value()) {
    if (!query && ReadFraction(payload, &fraction)) {
      Advance(fraction);
      DirtyRect() = GetLocalRect();
      InvalidateAll(false);
      Paint(false);
    }
  } else if (code == m_StartEvent.Value()) {
    if (!query) Begin(ReadFraction(payload, &fraction) ? fraction : 0.0f);
  } else if (code == m_EndEvent.Value()) {
    if (!query) Finish();
  } else if (code == ZcFourCC("PGst")) {
    if (ReadFraction(payload, &fraction)) SetFraction(fraction);
  } else if (code == ZcFourCC("PGup")) {
    if (ReadFraction(payload, &fraction)) Advance(fraction);
  } else if (code == ZcFourCC("PGre")) {
    if (ZcWin* parent = Parent()) parent->RedrawRect(parent->GetLocalRect(), true);
  } else if (code == ZcFourCC("PGca")) {
    gCancelRequested = true;
    if (gUserPaused || gWaitPending) {
      gUserPaused = false;
      gWaitPending = false;
      AnnouncePaused(false);
    }
  } else if (code == ZcFourCC("PGpa")) {
    if (const auto* value = ZcEventCast<ZcBoolEventData>(payload)) {
      gUserPaused = value->value;
    } else {
      gUserPaused = !gUserPaused;
    }
    AnnouncePauseFlag();
  } else if (code == ZcFourCC("PGtp")) {
    gUserPaused = !gUserPaused;
    AnnouncePauseFlag();
  } else if (code == ZcFourCC("PGun")) {
    gUserPaused = false;
    AnnouncePaused(false);
  } else if (code == ZcFourCC("PGew")) {
    gWaitPending = false;
  }
  return ZcPtr<ZcEventData>();
}

void ZcProgressBar::Begin(float /*startValue*/) {
  ResizeTo(ZcPoint(m_MinProgressWidth.Value(), Size().Value().y));
  ZcWin* parent = Parent();
  // Where the work shows comes into sight as the work begins, in a window the
  // screen shows only part of (the status bar below the screen's edge at
  // 800 x 600): with its first bar. A bar begun beside another (the bytes'
  // report of a running encryption) leaves the window where the user has it
  // since (rather than pull it back to the status bar the user scrolled away
  // from).
  bool working = false;
  if (parent) {
    for (const ZcPtr<ZcWin>& sibling : parent->ChildWindows().List()) {
      working = working || (sibling.Get() != this && dynamic_cast<ZcProgressBar*>(sibling.Get()) &&
                            sibling->Shown().Value());
    }
  }
  SetShown(true);
  if (parent && !working && parent->NativeWindow()) ZuBringIntoSight(parent->NativeWindow());
}

void ZcProgressBar::Advance(float fraction) {
  const float limited = fraction > 1.0f ? 1.0f : fraction;
  int32_t width = ProgressPixelWidth(static_cast<float>(m_MaxProgressWidth.Value() - m_MinProgressWidth.Value()) *
                                     limited);
  if (width > m_MaxProgressWidth.Value()) width = m_MaxProgressWidth.Value();
  if (width == Size().Value().x) return;
  ResizeWidth(width);
  RedrawParent();
  SetShown(true);
  InvalidateAll(false);
  InvalidateClient(NativeWindow(), false);
  if (Parent()) InvalidateClient(Parent()->NativeWindow(), true);
}

void ZcProgressBar::SetFraction(float fraction) {
  const int32_t width = ProgressPixelWidth(
      static_cast<float>(m_MaxProgressWidth.Value() - m_MinProgressWidth.Value()) * fraction +
      static_cast<float>(m_MinProgressWidth.Value()));
  const int32_t before = Size().Value().x;
  ResizeWidth(width);
  if (width < before) RedrawParent();
  InvalidateAll(false);
  Paint(false);
  if (ZcWin* parent = Parent()) parent->Paint(true);
}

void ZcProgressBar::Finish() {
  SetShown(false);
  ZcWin* parent = Parent();
  if (!parent) return;
  parent->RefreshBuffer();
  // The form stays where the work brought it, the status bar in sight with
  // the work's result: sent back where the user had it before, it would move
  // under a pointer left on Cancel, which would then rest on another control.
  RedrawParent();
}

void ZcProgressBar::Paint(bool invalidateAll) {
  DirtyRect() = GetLocalRect();
  ZcWin::Paint(invalidateAll);
  ZcWin* parent = Parent();
  if (!parent || !Shown().Value()) return;
  const std::vector<ZcPtr<ZcWin>> siblings = parent->ChildWindows().List();
  bool above = false;
  for (const ZcPtr<ZcWin>& entry : siblings) {
    ZcWin* sibling = entry.Get();
    if (sibling == this) {
      above = true;
    } else if (above && dynamic_cast<ZcProgressBar*>(sibling) && sibling->Shown().Value()) {
      // Its own paint paints those over it in turn.
      static_cast<ZcProgressBar*>(sibling)->Paint(false);
      return;
    }
  }
}

void ZcProgressBar::AfterRender() {
  ZcWin* parent = Parent();
  ZcImage* window = OpaqueCanvas().Get();
  ZcImage* layer = TransparentCanvas().Get();
  const ZcRect dirty = DirtyRect();
  if (!parent || !window || !layer || dirty.IsEmpty() || !IsTransparent()) return;
  // The parent's picture is under the bar already; each shown window before
  // it in the list stands between them.
  const ZcPoint pos = Pos().Value();
  const ZcPoint size = Size().Value();
  bool laid = false;
  for (const ZcPtr<ZcWin>& entry : parent->ChildWindows().List()) {
    ZcWin* sibling = entry.Get();
    if (sibling == this) break;
    ZcImage* picture = sibling ? sibling->OpaqueCanvas().Get() : nullptr;
    if (!picture || !sibling->Shown().Value()) continue;
    const ZcPoint at = sibling->Pos().Value();
    const ZcPoint extent = sibling->Size().Value();
    // The sibling's area in the bar's own pixels.
    const ZcRect over(at.x - pos.x, at.y - pos.y, at.x - pos.x + extent.x - 1, at.y - pos.y + extent.y - 1);
    ZcRect clip = dirty;
    clip.IntersectWith(over);
    if (clip.IsEmpty()) continue;
    window->CopyRect(*picture, ZcRect(0, 0, extent.x - 1, extent.y - 1), ZcPoint(over.left, over.top), &clip);
    laid = true;
  }
  if (laid) window->CompositeImage(layer, ZcRect(0, 0, size.x - 1, size.y - 1), ZcPoint(0, 0), 1.0f, &dirty);
}

void ZcProgressBar::ResizeWidth(int32_t width) { ResizeTo(ZcPoint(width, Size().Value().y)); }

void ZcProgressBar::RedrawParent() {
  ZcWin* parent = Parent();
  if (!parent) return;
  parent->InvalidateAll(false);
  parent->RedrawWithChildren(true);
}

bool ZcProgressBar::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcProgressBar>("ZcProgressBar");
  return false;
}

void ZcProgressControlsUnitStartup() {
  AddClassRegistrationHook(&ZcProgressBar::RegisterClass);
  AddClassRegistrationHook(&ZcPositionGauge::RegisterClass);
}
