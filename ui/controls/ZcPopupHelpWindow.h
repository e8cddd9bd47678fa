#pragma once
// ZcPopupHelpWindow: the program's one pop-up help window. It is a base
// window with no keywords of its own; the layout makes it a borderless
// pop-up (FrameStyle(P)) that answers the report code with itself, takes
// its text on its SetTextID code and shows or hides on its ShowEvent code.
// The one thing it does differently: a text that arrives makes the window
// exactly as large as the text needs, with TextInset as margins (and 3
// pixels more below), its top-left corner kept.

#include "ui/win/ZcWin.h"

class ZcPopupHelpWindow : public ZcWin {
 public:
  ZcPopupHelpWindow() = default;
  ~ZcPopupHelpWindow() override = default;
  ZcPopupHelpWindow(const ZcPopupHelpWindow&) = delete;
  ZcPopupHelpWindow& operator=(const ZcPopupHelpWindow&) = delete;

  ZcString ClassName() const override { return ZcString("ZcPopupHelpWindow"); }
  // A new pop-up help window with this one's base members (Assign).
  ZcPopupHelpWindow* Clone() const override;
  // The SetTextID code is taken here (never answered); every other code is
  // the base window's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // The "ZcPopupHelpWindow" class registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);

 private:
  // Stores the text, measures it in Font, FontSize and TextColor (the style
  // flags are not applied) and sizes the window around it; a shown window
  // is painted at once at its new size.
  void TakeText(const ZcString& text);
};

// The pop-up help window's start-up step: its class registration.
void ZcPopupHelpWindowUnitStartup();
