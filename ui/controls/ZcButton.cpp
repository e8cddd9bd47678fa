#include "ui/controls/ZcButton.h"

#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/controls/ControlRaise.h"
#include "ui/win/WinTimerIDs.h"

namespace {

constexpr float kRepeatBand = 0.00001F;
// The focus mark lies this far inside the button's edge, clear of its skin's
// rim.
constexpr int32_t kFocusMarkInset = 3;

}  // namespace

ZcButton::ZcButton() = default;

void ZcButton::AssignButton(const ZcButton& source) {
  Assign(source);
  m_OverUI.SetValue(source.m_OverUI.Value());
  m_DownUI.SetValue(source.m_DownUI.Value());
  m_OverTiles.Assign(source.m_OverTiles);
  m_DownTiles.Assign(source.m_DownTiles);
  m_Hover = source.m_Hover;
  m_Pressed = source.m_Pressed;
  m_Repeat.SetValue(source.m_Repeat.Value());
  m_RepeatRunning = source.m_RepeatRunning;
  m_RepeatFired = source.m_RepeatFired;
}

ZcWin* ZcButton::Clone() const {
  auto* copy = new ZcButton();
  copy->AssignButton(*this);
  return copy;
}

bool ZcButton::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcButton"), &ZcButton::Factory);
  return false;
}

void ZcButtonUnitStartup() { AddClassRegistrationHook(&ZcButton::RegisterClass); }

void ZcButton::DoPostRead() {
  ZcWin::DoPostRead();
  if (m_OverUI.Value() != kNilID) m_OverTiles.LoadForWindow(m_OverUI.Value());
  if (m_DownUI.Value() != kNilID) m_DownTiles.LoadForWindow(m_DownUI.Value());
}

ZcUiTiles& ZcButton::GetTiles() {
  if (m_Pressed && m_Hover && !m_DownTiles.empty()) return m_DownTiles;
  if (m_Hover && !m_OverTiles.empty()) return m_OverTiles;
  return ZcWin::GetTiles();
}

void ZcButton::Redraw() {
  DirtyRect() = GetLocalRect();
  InvalidateAll(false);
  Paint(false);
}

void ZcButton::Arm() {
  CaptureMouse();
  m_Pressed = true;
}

void ZcButton::StopHelpTimer() {
  if (!HoverTimerRunning() || !NativeWindow()) return;
  KillTimer(NativeWindow(), kPopupHelpTimer);
  HoverTimerRunning() = false;
}

bool ZcButton::RepeatWanted() const { return m_Repeat.Value() > kRepeatBand; }

void ZcButton::StopRepeatTimer() {
  if (!m_RepeatRunning || !NativeWindow()) return;
  KillTimer(NativeWindow(), kRepeatTimer);
  m_RepeatRunning = false;
  m_RepeatFired = false;
}

void ZcButton::Raise() {
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
}

// A press neither activates the button nor takes the keyboard focus, so a
// click leaves the caret in the text box that had it.
void ZcButton::OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  SuppressPopupHelp();
  StopRepeatTimer();
  Arm();
  Redraw();
  if (!RepeatWanted()) return;
  m_RepeatFired = false;
  if (!NativeWindow()) return;
  // The float's exact value times 1000, truncated: 0.9 gives 899 ms.
  const auto interval = static_cast<UINT>(static_cast<double>(m_Repeat.Value()) * 1000.0);
  SetTimer(NativeWindow(), kRepeatTimer, interval, nullptr);
  m_RepeatRunning = true;
}

void ZcButton::OnDoubleClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  Arm();
  Redraw();
}

// Only a release that ends a press on this button raises: a press on the
// panel dragged over a button must not run its command.
void ZcButton::OnLeftUp(int32_t x, int32_t y, uint32_t /*keys*/) {
  ReleaseMouse();
  const bool pressed = m_Pressed;
  m_Pressed = false;
  Redraw();
  if (pressed && IsInsideControl(*this, x, y) && !m_RepeatFired) Raise();
  StopHelpTimer();
  StopRepeatTimer();
}

void ZcButton::OnRepeatTimer() {
  if (!RepeatWanted() || Event().Value() == kNilID) return;
  m_RepeatFired = true;
  Raise();
}

void ZcButton::OnMouseEnter() {
  m_Hover = true;
  if (m_OverUI.Value() != kNilID) Redraw();
  ZcWin::OnMouseEnter();
}

void ZcButton::OnMouseLeave() {
  m_Hover = false;
  if (m_OverUI.Value() != kNilID) Redraw();
  ZcWin::OnMouseLeave();
}

// While held, the mouse is captured: every move comes here and only the
// local rectangle decides whether the button shows itself pressed.
void ZcButton::OnMouseMove(uint32_t keys, const ZcPoint& point) {
  ZcWin::OnMouseMove(keys, ZcPoint(point));
  if (!m_Pressed) return;
  const bool inside = GetLocalRect().Contains(point);
  if (inside == m_Hover) return;
  m_Hover = inside;
  Redraw();
}

void ZcButton::OnFocus(bool gained) {
  // A press of Space taken before the keyboard left is no press any more.
  if (!gained) m_Space.KeyboardLeft();
  Redraw();
}

void ZcButton::AfterRender() {
  if (HasKeyboardFocus()) DrawFocusMark(kFocusMarkInset);
}

bool ZcButton::OnControlKey(uint32_t key, bool up) {
  if (key == VK_SPACE) {
    // The release of a Space pressed in another control is not this
    // control's press.
    if (!up) {
      m_Space.Pressed();
    } else if (m_Space.Released()) {
      PressFromKeyboard();
    }
    return true;
  }
  if (key == VK_RETURN) {
    if (!up) PressFromKeyboard();
    return true;
  }
  return ZcWin::OnControlKey(key, up);
}

void ZcButton::PressFromKeyboard() {
  // The command may take the button out of the tree.
  const ZcPtr<ZcButton> self(this);
  Raise();
}
