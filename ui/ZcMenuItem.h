#pragma once
// ZcMenuItem: binds one command of the frame's menu to a four-character
// event code. The layout's main window lists the items ("MenuItems"); the
// main window activates every item whose Item equals a menu command's id.
//
// A plain item sends its code with no payload. A toggle mirrors a boolean
// owned elsewhere (a preference or a component): it keeps it as its State,
// shows it as the check mark of its menu entry, announces the new value when
// the user picks the entry (true as a ZcBoolPairEventData holding true twice,
// false as a ZcBoolEventData) and follows the owner's announcements and
// answers. Items never answer queries.

#include <cstdint>
#include <vector>

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialObjects.h"

// A preference object by its base (key, changed flag and event code), kept
// in the main window's list rather than in the preference store.
class ZcMenuItem : public ZcPreferenceObj {
 public:
  ZcMenuItem() = default;

  ZcString ClassName() const override { return ZcString("ZcMenuItem"); }
  // Subscribes a toggle with an event code to it (priority 5) after asking
  // its owner for the current value; in place of the preference's own step.
  void DoPostRead() override;
  // Never: every item is written.
  bool IsAllDefault() const override { return false; }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // A new item with the same values (and StateKnown), subscribed to nothing.
  ZcMenuItem* Duplicate() const override;
  // Carries out the menu command.
  virtual void Activate();
  // Asks the owner of a toggle's code for its value and shows it.
  void SyncCheckMark();

  ZcID Event() const { return GetEventCode(); }
  int32_t Item() const { return m_Item.Value(); }
  bool Enabled() const { return m_Enabled.Value(); }
  bool Toggle() const { return m_Toggle.Value(); }
  bool Radio() const { return m_Radio.Value(); }
  bool State() const { return m_State.Value(); }
  bool StateKnown() const { return m_StateKnown; }
  void SetItem(int32_t item) { m_Item = item; }
  void SetToggle(bool on) { m_Toggle = on; }
  void SetRadio(bool on) { m_Radio = on; }
  void SetState(bool on) { m_State = on; }

  static bool RegisterClass(bool starting);

 private:
  // Sets or clears the check mark of Item in the frame's menu, when there is
  // a frame.
  void UpdateCheckMark() const;

  ZcSerialInt32 m_Item{0, "Item", this};
  ZcSerialMember<bool> m_Enabled{true, "Enabled", this};
  ZcSerialMember<bool> m_Toggle{false, "Toggle", this};
  ZcSerialMember<bool> m_Radio{false, "Radio", this};
  ZcSerialMember<bool> m_State{false, "State", this};
  bool m_StateKnown = false;
};

// The main window's "MenuItems": its items in layout order.
class ZcSerialMenuEntryList : public ZcSerialObjects<std::vector<ZcPtr<ZcMenuItem>>, ZcMenuItem> {
 public:
  explicit ZcSerialMenuEntryList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjects<std::vector<ZcPtr<ZcMenuItem>>, ZcMenuItem>(name, owner) {}
  ZcString ClassName() const { return ZcString("ZcSerialMenuEntryList"); }
};
