#pragma once
// ZcIntBox: a text box whose text stands for a signed 32-bit number, held in
// IntVal and shown right-aligned with at least Places digits (filled with
// spaces while Trim is set, else with zeros). At every key the text is read
// as a number, stored, written into the integer preference PrefID and sent
// on Event, whether or not it changed: as the key's edit is made, else at
// its release. Dec and Inc step the
// number by one; a number from Event is shown.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/ZcTextBox.h"

class ZcIntBox : public ZcTextBox {
 public:
  ZcIntBox();
  ~ZcIntBox() override;
  ZcIntBox(const ZcIntBox&) = delete;
  ZcIntBox& operator=(const ZcIntBox&) = delete;

  ZcString ClassName() const override { return ZcString("ZcIntBox"); }
  // Not connected.
  ZcIntBox* Clone() const override;
  // The window's connection, then Dec and Inc, then the integer preference,
  // then Event (subscribed and asked), then the number shown and the control
  // made. The text box's own
  // string preference and ExposeEvent subscription are not made.
  void Connect() override;
  // Event, then Dec, then Inc; questions on them get no answer. Every other
  // code is the text box's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The typed number, stored, written and sent on every call; the text stays
  // as typed.
  void PushValue() override;
  // Every key in the box sends the number again.
  bool PushesOnEveryKey() const override { return true; }

  // IntVal formatted into the control and Text, and the control made if due.
  void ShowValue();

  ZcSerialInt32& IntVal() { return m_IntVal; }
  ZcSerialInt32& Places() { return m_Places; }
  ZcSerialMember<bool>& Trim() { return m_Trim; }
  ZcSerialID& Dec() { return m_Dec; }
  ZcSerialID& Inc() { return m_Inc; }

  static bool RegisterClass(bool starting);

 private:
  // Takes a number from Event: an integer, or a float cut toward zero and
  // held to the range; false for any other payload.
  bool TakeNumber(const ZcPtr<ZcEventData>& payload);
  // Dec or Inc: one step, held at the ends of the range.
  void Step(int32_t by);

  ZcSerialInt32 m_IntVal{0, ZcString("IntVal"), this};
  ZcSerialInt32 m_Places{2, ZcString("Places"), this};
  ZcSerialMember<bool> m_Trim{true, ZcString("Trim"), this};
  ZcSerialID m_Dec{kNilID, ZcString("Dec"), this};
  ZcSerialID m_Inc{kNilID, ZcString("Inc"), this};
};

// The text of a number with at least `places` digits (0 to 20), filled with
// spaces (the '-' right before the digits, so the text reads back as the
// same number) or with zeros (the '-' before them).
ZcString IntBoxText(int32_t value, int32_t places, bool spaces);

// The unit's start-up step: the "ZcIntBox" class registration on hook list 2.
void ZcIntBoxUnitStartup();
