#pragma once
// ZcSlider: the horizontal value control. A knob (the skin's icon part) runs
// along a track (the skin's centre part) between VMin at the track's left
// end and VMax at its right end. A press beside the knob moves the value one
// step toward the press; a press on the knob drags it. Every step and every
// drag move sends the value on Event with the final flag clear, and the
// release sends it once more with the flag set, so a follower can put off
// costly work until the value settles. Values other components send on
// Event move the knob without being sent back.
//
// It takes the keyboard as the other controls do (Tab reaches it, and it
// shows the focus mark): an arrow steps as a press beside the knob does,
// Home and End go to the limits, each key press sends the value and its
// release sends it once more as final, or the keyboard leaving the slider
// first does.
//
// The slider is a button only for its skins: it never runs the button's
// press, release or move handling, so a click raises nothing, takes no
// focus, never repeats and shows no pop-up help; Space and Enter press
// nothing.

#include <cstdint>

#include "foundation/ZcPoint.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/ZcButton.h"

class ZcSlider : public ZcButton {
 public:
  ZcSlider() = default;
  // Leaves Event.
  ~ZcSlider() override;

  ZcString ClassName() const override { return ZcString("ZcSlider"); }
  // The button's post-read (which connects), then the current value.
  void DoPostRead() override;
  ZcWin* Clone() const override;
  // The window's connection, the skin's parts and knob position, then the
  // current value with the knob placed on it.
  void Connect() override;
  // The window's creation, which may take the skin's parts again, keeping
  // the knob where it stands.
  void Create(bool withChildren) override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  // Always ends a drag and sends the value with the final flag set.
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  // The second press of a double click neither steps nor drags.
  void OnDoubleClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) override {}
  void OnMouseMove(uint32_t keys, const ZcPoint& point) override;
  // The track picture kept Range + 14 wide, then the window's rendering.
  void Render(bool all) override;
  bool AcceptsFocus() const override { return true; }
  // The arrows, Home and End move the value; Tab and Escape as any window.
  bool OnControlKey(uint32_t key, bool up) override;
  // Losing the keyboard before the release of a key that moved the value
  // sends the value as final.
  void OnFocus(bool gained) override;

  // The knob's left edge over Value, its offset on the track held to the
  // track; with `redraw` the window is painted at once.
  void PlaceKnob(bool redraw);

  ZcSerialInt32& Range() { return m_Range; }
  ZcSerialInt32& Rin() { return m_Rin; }
  ZcSerialMember<double>& VMin() { return m_VMin; }
  ZcSerialMember<double>& VMax() { return m_VMax; }
  ZcSerialMember<bool>& Ints() { return m_Ints; }
  ZcSerialMember<double>& Value() { return m_Value; }
  bool Dragging() const { return m_Dragging; }
  const ZcPoint& DragPoint() const { return m_DragPoint; }

  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory();

 protected:
  // Copies the slider's members (and the button's) from `other`.
  void AssignSlider(const ZcSlider& other);
  void SetDragPoint(const ZcPoint& point) { m_DragPoint = point; }
  // The track's left end: W - Range - Rin.
  int32_t TrackLeft() const;
  // The icon picture's width, or 23 without one.
  int32_t KnobWidth();
  // The knob's left edge (the icon position's x).
  int32_t KnobLeft() { return Tiles().IconPos.Value().x; }
  void SetKnobLeft(int32_t left);
  // Pixels from the track's left end to the value (unclamped).
  double Offset(double value) const;
  // The knob over Value without holding it to the track (Value is held to
  // the limits already where this is used).
  void PlaceKnobUnclamped();
  // A range the mapping cannot divide by: Range not positive or VMax equal
  // to VMin. The pointer then leaves the value and knob alone.
  bool Degenerate() const;
  double ClampToLimits(double value) const;
  // The value one step below or above Value, held to the limits: the next
  // point of a grid through -1000 whose spacing is 1 (0.1 for a span under
  // 2), a tenth of that with Shift, ten times with Ctrl.
  double Stepped(bool up) const;
  // Value set to `value`, the knob placed and drawn, the value sent.
  void MoveTo(double value);

 private:
  // Subscribes to Event and takes the answer to a query on it.
  void AdoptCurrentValue();
  void Send(bool final);

  ZcSerialInt32 m_Range{190, ZcString("Range"), this};
  ZcSerialInt32 m_Rin{8, ZcString("Rin"), this};
  ZcSerialMember<double> m_VMin{0.0, ZcString("VMin"), this};
  ZcSerialMember<double> m_VMax{100.0, ZcString("VMax"), this};
  ZcSerialMember<bool> m_Ints{false, ZcString("Ints"), this};
  ZcSerialMember<double> m_Value{0.0, ZcString("Value"), this};
  bool m_Dragging = false;
  ZcPoint m_DragPoint{0, 0};
  // A key that moved the value, whose release sends it as final (keys
  // overlap, ui/controls/OncePerKey.h).
  ZcOncePerKey m_Keys;
  // The slider's own track picture, resized from the skin's: the skin's
  // picture is shared by every window on that skin.
  ZcPtr<ZcImage> m_Track;
  // The skin picture the track was made from.
  ZcPtr<ZcImage> m_TrackSource;
};

// The unit's start-up step: the "ZcSlider" registration, then the
// "ZcTriSlider" one, on the class-registration hook list.
void ZcSliderUnitStartup();
