#pragma once
// ZcRadioButton: a check box that a click selects (with Des, toggles) and
// that keeps the rest of its group deselected through event codes alone.
//
// A shared-code group: the members share Event and each has its own Radio
// code; a click sends that code as an integer on Event, and each member is
// selected exactly when the group's value equals its Radio. An own-code
// group: each member has its own Event (Radio none) and lists the others'
// codes in Others; a click sends true on its own code and false on each of
// Others, and a member that hears true on one of Others deselects itself.
//
// As with the check box, only a release that ends a press on the button
// commits; a release outside puts the value of before the press back.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/win/ZcWin.h"

// The Radio value that stands for none.
inline constexpr ZcID kNoRadio = 0xFFFFFFFFu;

class ZcRadioButton : public ZcCheckbox {
 public:
  ZcRadioButton() = default;
  // Leaves the Others codes (the check box leaves its own).
  ~ZcRadioButton() override;

  ZcString ClassName() const override { return ZcString("ZcRadioButton"); }
  ZcWin* Clone() const override;
  // The check box's connection; with Radio set, the group's value asked on
  // Event; then the Others codes subscribed.
  void Connect() override;
  // Others first, then Event; questions on them get no answer. Every other
  // code is the check box's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Selects (with Des, toggles) and shows it; nothing is sent yet, and the
  // pop-up help is left alone.
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  // The second press of a double click selects nothing more; its release
  // commits as a click's.
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override;
  // Space selects and commits as a click does.
  void PressFromKeyboard() override;

  ZcSerialIDList& Others() { return m_Others; }
  ZcSerialID& Radio() { return m_Radio; }
  ZcSerialMember<bool>& Des() { return m_Des; }

  static bool RegisterClass(bool starting);

 private:
  bool IsOthersCode(ZcID code) const;
  // Value becomes `selected`; repainted when it changed, or always with
  // `always`.
  void Show(bool selected, bool always);
  // The preference, then the group's sends.
  void CommitRadio();

  ZcSerialIDList m_Others{ZcString("Others"), this};
  ZcSerialID m_Radio{kNoRadio, ZcString("Radio"), this};
  ZcSerialMember<bool> m_Des{false, ZcString("Des"), this};
  // Value before the press, put back by a release outside.
  bool m_BeforePress = false;
};

// The unit's start-up step: the "ZcRadioButton" registration on hook list 2.
void ZcRadioButtonUnitStartup();
