#pragma once
// ZcFloatBox: a text box whose text stands for a decimal number, held in
// FloatVal. The user types freely; after every edit the text is read
// leniently as a number and, when that changed, stored, written into the
// float preference PrefID and sent on Event as a ZcFloatEventData. A number
// from outside (the preference or Event) is shown with Places decimals,
// trailing zeros removed while Trim is set. Right-aligned by default.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/ZcTextBox.h"

class ZcFloatBox : public ZcTextBox {
 public:
  ZcFloatBox();
  ~ZcFloatBox() override;
  ZcFloatBox(const ZcFloatBox&) = delete;
  ZcFloatBox& operator=(const ZcFloatBox&) = delete;

  ZcString ClassName() const override { return ZcString("ZcFloatBox"); }
  // Not connected.
  ZcFloatBox* Clone() const override;
  // The window's connection, then the float preference, then Event
  // (subscribed and asked), then the control. The text box's own string
  // preference and ExposeEvent subscription are not made.
  void Connect() override;
  // Event: a number shown formatted; questions get no answer. Every other
  // code is the text box's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The typed number, stored, written and sent only when it changed by more
  // than 1e-7; the text stays as typed.
  void PushValue() override;

  // FloatVal formatted into the control and Text.
  void ShowValue();

  ZcSerialMember<double>& FloatVal() { return m_FloatVal; }
  ZcSerialInt32& Places() { return m_Places; }
  ZcSerialMember<bool>& Trim() { return m_Trim; }

  static bool RegisterClass(bool starting);

 private:
  ZcSerialMember<double> m_FloatVal{0.0, ZcString("FloatVal"), this};
  ZcSerialInt32 m_Places{2, ZcString("Places"), this};
  ZcSerialMember<bool> m_Trim{true, ZcString("Trim"), this};
};

// The unit's start-up step: the "ZcFloatBox" class registration on hook list 2.
void ZcFloatBoxUnitStartup();
