#include "ui/extra/controls/ZcSlider.h"

#include <cmath>
#include <new>

#include "app/ZcKeyState.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/controls/ControlRaise.h"
#include "ui/extra/controls/ZcTriSlider.h"

namespace {

constexpr int16_t kFollowPriority = 5;
constexpr int32_t kDefaultKnobWidth = 23;
// The track picture is this much wider than the track: the knob's halves
// overhang both ends.
constexpr int32_t kTrackMargin = 14;
// The step grid passes through this value.
constexpr double kGridOrigin = 1000.0;
constexpr double kNearZero = 1e-7;
constexpr uint8_t kBilinear = 1;

}  // namespace

ZcSlider::~ZcSlider() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table && Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
}

ZcStreamable* ZcSlider::Factory() { return new (std::nothrow) ZcSlider(); }

bool ZcSlider::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcSlider"), &ZcSlider::Factory);
  return false;
}

void ZcSliderUnitStartup() {
  AddClassRegistrationHook(&ZcSlider::RegisterClass);
  AddClassRegistrationHook(&ZcTriSlider::RegisterClass);
}

ZcWin* ZcSlider::Clone() const {
  auto* copy = new (std::nothrow) ZcSlider();
  if (copy) copy->AssignSlider(*this);
  return copy;
}

void ZcSlider::AssignSlider(const ZcSlider& other) {
  AssignButton(other);
  m_Range.Assign(other.m_Range);
  m_Rin.Assign(other.m_Rin);
  for (auto field : {&ZcSlider::m_VMin, &ZcSlider::m_VMax, &ZcSlider::m_Value}) {
    (this->*field).SetDefault((other.*field).Default());
    (this->*field).SetValue((other.*field).Value());
  }
  m_Ints.SetDefault(other.m_Ints.Default());
  m_Ints.SetValue(other.m_Ints.Value());
  m_Dragging = other.m_Dragging;
  m_DragPoint = other.m_DragPoint;
  m_Track = other.m_Track;
  m_TrackSource = other.m_TrackSource;
}

void ZcSlider::DoPostRead() {
  ZcButton::DoPostRead();
  AdoptCurrentValue();
}

void ZcSlider::Connect() {
  ZcWin::Connect();
  // The skin's knob position first: placing the knob on the value below
  // must not be undone by it.
  Tiles().LoadForWindow(UI().Value());
  AdoptCurrentValue();
}

void ZcSlider::Create(bool withChildren) {
  const ZcPoint knob = Tiles().IconPos.Value();
  ZcButton::Create(withChildren);
  Tiles().IconPos.Value() = knob;
}

void ZcSlider::AdoptCurrentValue() {
  const ZcID code = Event().Value();
  ZcEventQue* table = ZcEventQue::Get();
  if (code == kNilID || !table) return;
  table->AddRecipient(code, this, kFollowPriority);
  const ZcPtr<ZcEventData> reply = table->Send(code, this, ZcPtr<ZcEventData>(), true);
  if (const auto* real = ZcEventCast<ZcFloatEventData>(reply)) {
    m_Value.SetValue(real->value);
  } else if (const auto* whole = ZcEventCast<ZcInt32EventData>(reply)) {
    m_Value.SetValue(whole->value);
  } else {
    return;
  }
  PlaceKnob(false);
}

// A value from the setting's owner is shown as it comes, even outside the
// limits (the knob then stands at the nearer end); it is never sent back.
ZcPtr<ZcEventData> ZcSlider::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                         bool query) {
  if (code == kNilID || code != Event().Value()) return ZcWin::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  if (const auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
    if (real->value == m_Value.Value()) return ZcPtr<ZcEventData>();
    m_Value.SetValue(real->value);
    PlaceKnob(true);
  } else if (const auto* whole = ZcEventCast<ZcInt32EventData>(payload)) {
    const double n = whole->value;
    if (n - kNearZero <= m_Value.Value() && m_Value.Value() <= n + kNearZero) return ZcPtr<ZcEventData>();
    m_Value.SetValue(n);
    PlaceKnob(true);
  }
  return ZcPtr<ZcEventData>();
}

int32_t ZcSlider::TrackLeft() const { return Size().Value().x - m_Range.Value() - m_Rin.Value(); }

int32_t ZcSlider::KnobWidth() {
  const ZcPtr<ZcImage> knob = Tiles().iconMember.GetImage();
  return knob ? knob->GetSizePoint().x : kDefaultKnobWidth;
}

void ZcSlider::SetKnobLeft(int32_t left) {
  ZcPoint at = Tiles().IconPos.Value();
  at.x = left;
  Tiles().IconPos.Value() = at;
}

bool ZcSlider::Degenerate() const {
  return m_Range.Value() <= 0 || m_VMax.Value() == m_VMin.Value();
}

double ZcSlider::Offset(double value) const {
  return (value - m_VMin.Value()) * m_Range.Value() / (m_VMax.Value() - m_VMin.Value());
}

double ZcSlider::ClampToLimits(double value) const {
  if (value < m_VMin.Value()) return m_VMin.Value();
  if (value > m_VMax.Value()) return m_VMax.Value();
  return value;
}

void ZcSlider::PlaceKnob(bool redraw) {
  // A value that is not a number has no place on the track.
  if (Degenerate() || std::isnan(m_Value.Value())) return;
  const int32_t knob = KnobWidth();
  // Held to the track in reals first: a value sent from outside may be far
  // beyond the limits.
  const double offset = ClampDouble(std::trunc(Offset(m_Value.Value())), 0.0, m_Range.Value());
  SetKnobLeft(TrackLeft() + static_cast<int32_t>(offset) - knob / 2);
  if (redraw) Redraw();
}

void ZcSlider::PlaceKnobUnclamped() {
  if (std::isnan(m_Value.Value())) return;
  const int32_t knob = KnobWidth();
  SetKnobLeft(static_cast<int32_t>(Offset(m_Value.Value()) + TrackLeft() - knob / 2));
}

void ZcSlider::Send(bool final) {
  RaiseControlEvent(*this, Event().Value(),
                    ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(m_Value.Value(), final)));
}

double ZcSlider::Stepped(bool up) const {
  double step = m_VMax.Value() - m_VMin.Value() < 2.0 ? 0.1 : 1.0;
  if (IsShiftDown()) {
    step *= 0.1;
  } else if (IsControlDown()) {
    step *= 10.0;
  }
  const double remainder = std::fmod(m_Value.Value() + kGridOrigin, step);
  double moved = m_Value.Value();
  if (!up) {
    moved -= std::fabs(remainder) <= kNearZero ? step : remainder;
  } else {
    const double rest = step - remainder;
    moved += std::fabs(rest) <= kNearZero ? step : rest;
  }
  return ClampToLimits(moved);
}

void ZcSlider::MoveTo(double value) {
  m_Value.SetValue(value);
  PlaceKnobUnclamped();
  Redraw();
  Send(false);
}

void ZcSlider::OnLeftDown(int32_t x, int32_t y, uint32_t /*keys*/) {
  if (Degenerate()) return;
  const double knobLeft = KnobLeft();
  const double reach = 0.75 * KnobWidth();
  if (x < knobLeft - reach) {
    MoveTo(Stepped(false));
  } else if (x > knobLeft + reach) {
    MoveTo(Stepped(true));
  } else if (x >= TrackLeft() - m_Rin.Value()) {
    m_Dragging = true;
    m_DragPoint = ZcPoint(x, y);
    CaptureMouse();
  }
}

bool ZcSlider::OnControlKey(uint32_t key, bool up) {
  double value = 0.0;
  switch (key) {
    case VK_LEFT:
    case VK_DOWN: value = Stepped(false); break;
    case VK_RIGHT:
    case VK_UP: value = Stepped(true); break;
    case VK_HOME: value = m_VMin.Value(); break;
    case VK_END: value = m_VMax.Value(); break;
    case VK_SPACE:
    case VK_RETURN: return true;  // nothing to press
    default: return ZcWin::OnControlKey(key, up);
  }
  if (Degenerate() || m_Dragging) return true;
  if (!up) {
    m_Keys.Pressed();
    MoveTo(value);
  } else if (m_Keys.Released()) {
    Send(true);
  }
  return true;
}

// A key that moved the value and comes up in another control or window
// never reaches the slider: the value the knob shows is final as the
// keyboard leaves, so that no follower keeps putting off the work for it.
void ZcSlider::OnFocus(bool gained) {
  const ZcPtr<ZcSlider> self(this);
  ZcButton::OnFocus(gained);
  if (!gained && m_Keys.KeyboardLeft()) Send(true);
}

void ZcSlider::OnMouseMove(uint32_t /*keys*/, const ZcPoint& point) {
  if (!m_Dragging || Degenerate()) return;
  const double span = m_VMax.Value() - m_VMin.Value();
  const double value = ClampToLimits(span * (point.x - TrackLeft()) / m_Range.Value() + m_VMin.Value());
  double step = 1.0;
  if (span <= 10.0) step = 0.1;
  if (span <= 1.0) step = 0.01;
  // Rounded after the clamp and not clamped again, as the grid has it.
  m_Value.SetValue(RoundToMultiple(value, step));
  PlaceKnobUnclamped();
  m_DragPoint = point;
  Redraw();
  Send(false);
}

// The release, wherever it lies, sends the value the last step or move
// made, as final.
void ZcSlider::OnLeftUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  m_Dragging = false;
  ReleaseMouse();
  SetPressed(false);
  Redraw();
  Send(true);
}

void ZcSlider::Render(bool all) {
  Tiles().Load(UI().Value());
  ZcUiMember& centre = Tiles().MemberAt(ZcUiTiles::kCentre);
  const ZcPtr<ZcImage> picture = centre.GetImage();
  const int32_t width = m_Range.Value() + kTrackMargin;
  if (picture && picture != m_Track && picture->GetSizePoint().x != width && width > 0) {
    // Made once: later renders find this copy in the tiles. Reloading the
    // skin brings the shared picture back, which is never changed.
    if (!m_Track || m_TrackSource != picture || m_Track->GetSizePoint().x != width) {
      m_TrackSource = picture;
      m_Track = ZcPtr<ZcImage>::Adopt(picture->CloneImage(true, 0, 0));
      if (m_Track) {
        m_Track->Resize(width, picture->GetSizePoint().y, true, kBilinear, ZcRgbaFloats(1.0F, 1.0F, 1.0F, 0.0F));
      }
    }
    if (m_Track) centre.ElementImage = m_Track;
  }
  // The knob overhangs the track at both ends, where no track is drawn over
  // what it left: a transparent slider's layer is cleared where it is drawn
  // anew, so the knob leaves nothing of itself where it stood.
  if (IsTransparent() && !DirtyRect().IsEmpty()) {
    if (const ZcPtr<ZcImage> layer = GetLayerBuffer()) layer->ClearRect(DirtyRect());
  }
  ZcWin::Render(all);
}
