#pragma once
// ZcProgressBar: a window whose width shows how far a running operation has
// got. It draws nothing of its own (its look is the base window's skin over
// its current size); it only changes its width and visibility when the codes
// of its keywords arrive, and makes its parent redraw around it.
//
// StartEvent shows it at MinProgressWidth, PrgEvent (a ZcFloatEventData)
// sets the width from the fraction done, EndEvent hides it. The progress
// manager sends such codes for its main and secondary displays, so a bar
// follows the running reports without knowing of them.
//
// It also reacts to the progress control codes ('PGst', 'PGup', 'PGre',
// 'PGca', 'PGpa', 'PGtp', 'PGun', 'PGew') when a base keyword subscribes it
// to them. It never passes a code on to the base window's handling.

#include <cstdint>

#include "foundation/ZcSerialInt32.h"
#include "ui/win/ZcWin.h"

class ZcProgressBar : public ZcWin {
 public:
  ZcProgressBar() = default;
  ~ZcProgressBar() override;

  ZcString ClassName() const override { return ZcString("ZcProgressBar"); }
  // The window part copied member-wise, then the five keywords' values.
  ZcProgressBar* Clone() const override;
  // The base window's connection, then PrgEvent, StartEvent and EndEvent.
  void Connect() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void DisconnectEvents() override;

  // Shows the bar at MinProgressWidth, its parent brought into sight where
  // no other bar of it shows yet; the start value is not used.
  virtual void Begin(float startValue);
  // Width (Max - Min) x fraction, the fraction limited to 1.0 and no minimum
  // added; nothing happens when the width stays the same.
  virtual void Advance(float fraction);
  // Width (Max - Min) x fraction + Min, the fraction not limited; the bar
  // and its parent are painted at once.
  virtual void SetFraction(float fraction);
  // Hides the bar and wipes its last picture from the parent's buffer; the
  // window stays where it is, the parent in sight with the work's result.
  virtual void Finish();

  // The bars of one parent stand over one another (the secondary bar over
  // the main one): a bar is composed anew at every paint over what stands
  // under it now, its parent's picture and the shown windows before it in
  // its parent's list, and the shown bars after it, which stand over it,
  // are painted again after it. So every picture of the stack the display
  // can show holds every bar, whichever of them changed.
  void Paint(bool invalidateAll) override;

  ZcSerialInt32& MinProgressWidth() { return m_MinProgressWidth; }
  ZcSerialInt32& MaxProgressWidth() { return m_MaxProgressWidth; }
  ZcSerialID& PrgEvent() { return m_PrgEvent; }
  ZcSerialID& StartEvent() { return m_StartEvent; }
  ZcSerialID& EndEvent() { return m_EndEvent; }

  // The "ZcProgressBar" class registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);

 private:
  // The windows under the bar laid into its picture, its own over them.
  void AfterRender() override;
  // The new width and the parent's redraw around it.
  void ResizeWidth(int32_t width);
  void RedrawParent();

  ZcSerialInt32 m_MinProgressWidth{100, ZcString("MinProgressWidth"), this};
  ZcSerialInt32 m_MaxProgressWidth{100, ZcString("MaxProgressWidth"), this};
  ZcSerialID m_PrgEvent{kNilID, ZcString("PrgEvent"), this};
  ZcSerialID m_StartEvent{kNilID, ZcString("StartEvent"), this};
  ZcSerialID m_EndEvent{kNilID, ZcString("EndEvent"), this};
};

// A pixel width from a floating-point product: truncated toward zero; a
// product that is not finite or lies outside the 32-bit range gives a
// negative width, which the window's resizing makes 0.
int32_t ProgressPixelWidth(double product);

// The unit's start-up step: the class registrations of ZcProgressBar and
// then ZcPositionGauge on hook list 2.
void ZcProgressControlsUnitStartup();
