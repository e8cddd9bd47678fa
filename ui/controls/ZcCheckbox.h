#pragma once
// ZcCheckbox: the two-state option control. A press flips Value and shows it
// at once; the release inside commits it: the bool preference PrefID takes
// it, then Event is raised with it. The box follows its setting's owner: it
// takes the value from the preference and the answers on Event and SetState
// when it connects, and from every notification on either code later, never
// sending anything back.
//
// Skins: UI unchecked, OverUI unchecked under the pointer, DownUI checked,
// OvdnUI checked under the pointer.
//
// With the keyboard it shows the focus mark round the whole box and label,
// and Space flips and commits it as a click does; Enter is not its key.

#include <cstdint>

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/ZcButton.h"

class ZcCheckbox : public ZcButton {
 public:
  ZcCheckbox() = default;
  ~ZcCheckbox() override;

  ZcString ClassName() const override { return ZcString("ZcCheckbox"); }
  // The button's post-read (which connects the box), then the OvdnUI skin.
  void DoPostRead() override;
  ZcWin* Clone() const override;
  void Connect() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  ZcUiTiles& GetTiles() override;
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  // Arms the release without flipping again: a double click flips the box
  // once and commits that value twice.
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override;
  void AfterRender() override;
  bool OnControlKey(uint32_t key, bool up) override;
  void PressFromKeyboard() override;

  ZcSerialID& OvdnUI() { return m_OvdnUI; }
  ZcSerialMember<bool>& Value() { return m_Value; }
  ZcSerialString& PrefID() { return m_PrefID; }
  ZcSerialID& SetState() { return m_SetState; }
  ZcUiTiles& CheckedHoverTiles() { return m_CheckedHoverTiles; }

  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory() { return new ZcCheckbox(); }

 protected:
  // Copies the check box's members (and the button's) from `other`.
  void AssignCheckbox(const ZcCheckbox& other);
  // Stores Value in the bool preference PrefID, made when missing; marked
  // changed only when it held another value.
  void WritePref();

 private:
  // Takes the value of a ZcBoolEventData answer; anything else is ignored.
  void TakeAnswer(ZcID code);
  // The value taken: the preference, then Event raised with it.
  void Commit();

  ZcSerialID m_OvdnUI{kNilID, ZcString("OvdnUI"), this};
  ZcUiTiles m_CheckedHoverTiles;
  ZcSerialMember<bool> m_Value{false, ZcString("Value"), this};
  ZcSerialString m_PrefID{ZcString(), ZcString("PrefID"), this};
  ZcSerialID m_SetState{kNilID, ZcString("SetState"), this};
  // The press that armed the release flipped Value (a double click's does
  // not), so a release outside puts it back.
  bool m_Flipped = false;
};

// The unit's start-up step: the "ZcCheckbox" registration on the
// class-registration hook list.
void ZcCheckboxUnitStartup();
