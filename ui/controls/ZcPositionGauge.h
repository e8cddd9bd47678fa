#pragma once
// ZcPositionGauge: a small instrument that draws itself whole, without
// skins: a sunken light-grey panel with a horizontal scale, ticks at the
// ends, the quarters and the middle, the labels "0" and the maximum under
// the ends, the position under the middle, and a navy triangle pointing down
// at the position on the scale.
//
// A layout names one code for it (PrgEvent); a ZcFloatPairEventData under
// that code carries a new position and maximum. A maximum within 0.00001 of
// zero shows neither labels nor marker. Like the progress bar it never
// passes a code on to the base window's handling.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/win/ZcWin.h"

class ZcPositionGauge : public ZcWin {
 public:
  ZcPositionGauge() = default;
  ~ZcPositionGauge() override;

  ZcString ClassName() const override { return ZcString("ZcPositionGauge"); }
  // The window part copied member-wise, then the three keywords' values.
  ZcPositionGauge* Clone() const override;
  // The base window's connection, then PrgEvent.
  void Connect() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void DisconnectEvents() override;
  // Draws the whole instrument into the window's picture; no skin, style or
  // after-render step of the base window.
  void Render(bool invalidateNative) override;

  // Stores both values, draws and shows the gauge, and redraws its spot in
  // the parent.
  virtual void SetValues(float position, float maximum);

  ZcSerialMember<float>& Position() { return m_Position; }
  ZcSerialMember<float>& Maximum() { return m_Maximum; }
  ZcSerialID& PrgEvent() { return m_PrgEvent; }

  // The "ZcPositionGauge" class registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);

 private:
  void DrawInstrument(ZcImage& picture, int32_t width, int32_t height);

  ZcSerialMember<float> m_Position{500.0f, ZcString("Position"), this};
  ZcSerialMember<float> m_Maximum{0.0f, ZcString("Maximum"), this};
  ZcSerialID m_PrgEvent{kNilID, ZcString("PrgEvent"), this};
};
