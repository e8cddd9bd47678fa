#pragma once
// ZcTriSlider: a slider with two handles beside its knob on one track. The
// knob shows Value as the slider's does; the left handle shows LeftVal, the
// right one RightVal, each from a skin of its own (LeftUI, RightUI). A drag
// keeps VMin <= LeftVal <= Value <= RightVal <= VMax: the knob moves between
// the handles, each handle between its end and the knob. A drag sends the
// dragged value on its code (Event, LeftEvent or RightEvent) with the final
// flag clear and unrounded, whatever Ints says; the release sends Value on
// Event as final, as the slider does. Values sent on the handle codes by
// other components move the handles.

#include <cstdint>

#include "foundation/ZcSerialMember.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/skin/ZcUiTiles.h"

class ZcTriSlider : public ZcSlider {
 public:
  // Which knob a drag moves.
  enum GrabMode : int16_t { kGrabMiddle = 0, kGrabLeft = 1, kGrabRight = 2 };

  ZcTriSlider() = default;
  // Leaves LeftEvent and RightEvent.
  ~ZcTriSlider() override;

  ZcString ClassName() const override { return ZcString("ZcTriSlider"); }
  // The slider's, then the handle skins, then LeftEvent and RightEvent
  // (subscribed and asked).
  void DoPostRead() override;
  // Not subscribed to the handle codes.
  ZcWin* Clone() const override;
  // The slider's press, then the knob the next drag moves: the middle knob
  // between the handles unless a handle is nearer by more than 0.1 pixel;
  // else the handle on the press's side of the knob.
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  void OnMouseMove(uint32_t keys, const ZcPoint& point) override;
  // The pointer alone moves its three values: the keys would have to choose
  // one and keep the order, so Tab passes it by and the arrows move nothing.
  bool AcceptsFocus() const override { return false; }
  bool OnControlKey(uint32_t key, bool up) override { return ZcWin::OnControlKey(key, up); }
  // Event as the slider; LeftEvent and RightEvent move their handles;
  // questions get no answer.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The handles over the slider's picture, before it is shown.
  void AfterRender() override;

  ZcSerialID& LeftUI() { return m_LeftUI; }
  ZcSerialID& RightUI() { return m_RightUI; }
  ZcSerialMember<double>& LeftVal() { return m_LeftVal; }
  ZcSerialMember<double>& RightVal() { return m_RightVal; }
  ZcSerialID& LeftEvent() { return m_LeftEvent; }
  ZcSerialID& RightEvent() { return m_RightEvent; }
  ZcUiTiles& LeftTiles() { return m_LeftTiles; }
  ZcUiTiles& RightTiles() { return m_RightTiles; }
  int16_t Grab() const { return m_GrabMode; }

  static bool RegisterClass(bool starting);

 private:
  // The pixel column of the value on the track, held to the track.
  int32_t DrawPosition(double value);
  // The value's column, unclamped.
  double ValuePosition(double value) const;
  void DrawHandle(ZcImage& target, ZcUiTiles& tiles, double value, bool left);
  // A handle's value from a payload; true when it changed.
  static bool TakeValue(ZcSerialMember<double>& field, const ZcPtr<ZcEventData>& payload);

  ZcSerialID m_LeftUI{kNilID, ZcString("LeftUI"), this};
  ZcSerialID m_RightUI{kNilID, ZcString("RightUI"), this};
  ZcUiTiles m_LeftTiles;
  ZcUiTiles m_RightTiles;
  ZcSerialMember<double> m_LeftVal{0.0, ZcString("LeftVal"), this};
  ZcSerialMember<double> m_RightVal{100.0, ZcString("RightVal"), this};
  ZcSerialID m_LeftEvent{kNilID, ZcString("LeftEvent"), this};
  ZcSerialID m_RightEvent{kNilID, ZcString("RightEvent"), this};
  int16_t m_GrabMode = kGrabMiddle;
};
