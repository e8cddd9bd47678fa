/*
 * Adds a left and a right handle, each with its own value, event code and skin, to the one-knob
 * slider. A press runs the slider's own handling and then picks which of the three a drag will
 * move; each drag move turns the pointer's column into a value, holds it between its neighbours,
 * redraws and sends it. Values arriving on the handle codes are stored as sent, without that
 * ordering. The handles are painted once the slider's picture is rendered.
 */
#include "ui/extra/controls/ZcTriSlider.h"

#include <cmath>
#include <new>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcValueEventData.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kHandlePriority = 5;
// A handle nearer than the knob by no more than this still leaves the press
// to the knob.
constexpr double kGrabTie = 0.1;
constexpr double kSameValue = 1e-7;

}  // namespace

ZcTriSlider::~ZcTriSlider() {
  if (ZcEventQue* table = ZcEventQue::GetExisting()) {
    for (const ZcID code : {m_LeftEvent.Value(), m_RightEvent.Value()})
      if (code != kNilID) table->RemoveRecipient(code, this);
  }
}

bool ZcTriSlider::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcTriSlider>("ZcTriSlider");
  return false;
}

ZcWin* ZcTriSlider::Clone() const {
  auto* copy = new (std::nothrow) ZcTriSlider();
  if (!copy) return nullptr;
  copy->AssignSlider(*this);
  copy->m_LeftUI.Assign(m_LeftUI);
  copy->m_RightUI.Assign(m_RightUI);
  copy->m_LeftTiles.Assign(m_LeftTiles);
  copy->m_RightTiles.Assign(m_RightTiles);
  for (auto field : {&ZcTriSlider::m_LeftVal, &ZcTriSlider::m_RightVal}) {
    (copy->*field).SetDefault((this->*field).Default());
    (copy->*field).SetValue((this->*field).Value());
  }
  copy->m_LeftEvent.Assign(m_LeftEvent);
  copy->m_RightEvent.Assign(m_RightEvent);
  copy->m_GrabMode = m_GrabMode;
  return copy;
}

// False also stands for a payload of neither number type, so the caller repaints only when the
// field took a new value.
bool ZcTriSlider::TakeValue(ZcSerialMember<double>& field, const ZcPtr<ZcEventData>& payload) {
  if (const auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
    if (real->value == field.Value()) return false;
    field.SetValue(real->value);
    return true;
  }
  if (const auto* whole = ZcEventCast<ZcInt32EventData>(payload)) {
    const double n = whole->value;
    if (std::fabs(n - field.Value()) <= kSameValue) return false;
    field.SetValue(n);
    return true;
  }
  return false;
}

void ZcTriSlider::DoPostRead() {
  ZcSlider::DoPostRead();
  if (m_LeftUI.Value() != kNilID) m_LeftTiles.LoadForWindow(m_LeftUI.Value());
  if (m_RightUI.Value() != kNilID) m_RightTiles.LoadForWindow(m_RightUI.Value());
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  for (auto field : {std::make_pair(&m_LeftEvent, &m_LeftVal), std::make_pair(&m_RightEvent, &m_RightVal)}) {
    const ZcID code = field.first->Value();
    if (code == kNilID) continue;
    table->AddRecipient(code, this, kHandlePriority);
    // Asked once subscribed: a numeric reply becomes the starting value, and without one the value
    // already in the field stays.
    const ZcPtr<ZcEventData> reply = table->Send(code, this, ZcPtr<ZcEventData>(), true);
    if (const auto* real = ZcEventCast<ZcFloatEventData>(reply)) {
      field.second->SetValue(real->value);
    } else if (const auto* whole = ZcEventCast<ZcInt32EventData>(reply)) {
      field.second->SetValue(whole->value);
    } else {
      continue;
    }
    PlaceKnob(false);
  }
}

ZcPtr<ZcEventData> ZcTriSlider::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                            bool query) {
  // Nil is turned away first, since an unset LeftEvent or RightEvent would match it below.
  if (code == kNilID || code == Event().Value()) return ZcSlider::HandleEvent(code, sender, payload, query);
  ZcSerialMember<double>* field = nullptr;
  if (code == m_LeftEvent.Value()) {
    field = &m_LeftVal;
  } else if (code == m_RightEvent.Value()) {
    field = &m_RightVal;
  } else {
    return ZcSlider::HandleEvent(code, sender, payload, query);
  }
  // Value is unchanged here; placing the knob again serves to paint the window with the handle
  // moved.
  if (!query && TakeValue(*field, payload)) PlaceKnob(true);
  return ZcPtr<ZcEventData>();
}

double ZcTriSlider::ValuePosition(double value) const { return TrackLeft() + Offset(value); }

// With the default Range 190 and limits 0 and 100, value 33 lies 62.7 pixels along and is drawn at
// 62; 150 would lie at 285 and is drawn at 190.
int32_t ZcTriSlider::DrawPosition(double value) {
  // Held to the track in reals first: a value from outside may be far
  // beyond the limits.
  const double offset = ClampDouble(std::trunc(Offset(value)), 0.0, Range().Value());
  return TrackLeft() + static_cast<int32_t>(offset);
}

void ZcTriSlider::OnLeftDown(int32_t x, int32_t y, uint32_t keys) {
  // Runs first because it may step Value, and the distances below are measured from where the knob
  // then stands.
  ZcSlider::OnLeftDown(x, y, keys);
  if (Degenerate()) return;
  const double pL = ValuePosition(m_LeftVal.Value());
  const double pM = ValuePosition(Value().Value());
  const double pR = ValuePosition(m_RightVal.Value());
  const double aL = std::fabs(x - pL);
  const double aM = std::fabs(x - pM);
  const double aR = std::fabs(x - pR);
  // With handles at columns 50 and 150 and the knob at 100, a press at 80 picks the knob (20 away
  // against 30) and one at 60 the left handle. With all three at 100, a press at 101 is past the
  // right handle and picks it.
  if (aM <= aL + kGrabTie && aM <= aR + kGrabTie && pL <= x && x <= pR) {
    m_GrabMode = kGrabMiddle;
  } else {
    m_GrabMode = x < pM ? kGrabLeft : kGrabRight;
  }
}

void ZcTriSlider::OnMouseMove(uint32_t /*keys*/, const ZcPoint& point) {
  if (!Dragging() || Degenerate()) return;
  // The Degenerate test above keeps Range from being zero here. With the defaults, 95 pixels along
  // the track gives 100 * 95 / 190 = 50; a pointer off the track gives a value past the limits, so
  // each branch clamps.
  const double v = VMin().Value() + (VMax().Value() - VMin().Value()) * (point.x - TrackLeft()) / Range().Value();
  ZcID code = Event().Value();
  double sent = 0.0;
  if (m_GrabMode == kGrabLeft) {
    m_LeftVal.SetValue(ClampDouble(v, VMin().Value(), Value().Value()));
    code = m_LeftEvent.Value();
    sent = m_LeftVal.Value();
  } else if (m_GrabMode == kGrabRight) {
    m_RightVal.SetValue(ClampDouble(v, Value().Value(), VMax().Value()));
    code = m_RightEvent.Value();
    sent = m_RightVal.Value();
  } else {
    Value().SetValue(ClampDouble(v, m_LeftVal.Value(), m_RightVal.Value()));
    sent = Value().Value();
  }
  PlaceKnobUnclamped();
  SetDragPoint(point);
  Redraw();
  RaiseControlEvent(*this, code, ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(sent, false)));
}

void ZcTriSlider::DrawHandle(ZcImage& target, ZcUiTiles& tiles, double value, bool left) {
  const ZcPtr<ZcImage> image = tiles.MemberAt(0).GetImage();
  if (!image) return;
  const ZcPoint size = image->GetSizePoint();
  // A picture 12 wide at column 100 starts at 92 as the left handle and at 97 as the right one, so
  // each lies mostly on its outer side.
  const int32_t at = DrawPosition(value) - (left ? 2 * size.x / 3 : size.x / 4);
  target.CompositeImage(image.Get(), ZcRect(0, 0, size.x - 1, size.y - 1), ZcPoint(at, 1), 1.0f, nullptr);
}

void ZcTriSlider::AfterRender() {
  ZcSlider::AfterRender();
  // A range the mapping cannot divide by, or a value that is no number,
  // has no place on the track: the handles are left out.
  if (Degenerate() || std::isnan(m_LeftVal.Value()) || std::isnan(m_RightVal.Value())) return;
  const bool transparent = IsTransparent();
  const ZcPtr<ZcImage> target = transparent ? GetLayerBuffer() : GetWindowBuffer();
  if (!target) return;
  if (!m_LeftTiles.MemberAt(0).GetImage()) return;
  DrawHandle(*target, m_LeftTiles, m_LeftVal.Value(), true);
  DrawHandle(*target, m_RightTiles, m_RightVal.Value(), false);
  if (transparent) {
    // The pane shown is the layer over the parent's pixels: made again
    // whole, with the handles.
    InvalidateAll(false);
    ComposeOverParent();
  }
}
