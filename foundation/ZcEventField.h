#pragma once
// ZcEventField: the event side of a serial field that follows a
// four-character code (ZcEventBool, ZcEventString, and the integer and
// enumeration kinds of later modules).
//
// It is carried as a second base beside the field's ZcSerialField part. While
// its owner's events are connected the field is subscribed to its code with
// priority 5: it answers queries with its value and takes the values others
// send. It never tells anyone of a change by itself: the owner's SendAll (and
// ResetAll, which ends with it) calls SendValue on every event field.
//
// The code 0 means no event: such a field never subscribes, and what it sends
// reaches nobody. Destruction takes the field out of every code of the event
// table (the recipient's destructor), subscribed or not.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"

class ZcEventField : public ZcEventRecipient {
 public:
  explicit ZcEventField(ZcID code = kNilID) : m_EventCode(code) {}
  // A copy follows the same code but has no subscription of its own.
  ZcEventField(const ZcEventField& other) = default;
  ZcEventField& operator=(const ZcEventField& other) = default;
  ~ZcEventField() override = default;

  // The priority every event field subscribes with.
  static constexpr int16_t kPriority = 5;

  // Subscribes to the code when it is not 0 and the event table exists; a
  // second subscription changes nothing.
  virtual void Subscribe();
  // Leaves the code (the current one) when it is not 0 and the table exists.
  virtual void Unsubscribe();
  // The value takes the default; nothing is sent.
  virtual void ResetToDefault() = 0;
  // Sends the code with the current value, not as a query, with this field
  // as sender (so it does not reach the field itself); any reply is dropped.
  virtual void SendValue() = 0;
  // The same as SendValue.
  void Announce() { SendValue(); }

  ZcID EventCode() const { return m_EventCode; }
  // Changes the code only: a subscription under the old code stays until the
  // field is destroyed.
  void SetEventCode(ZcID code) { m_EventCode = code; }

 protected:
  // Sends `payload` on the field's code as described for SendValue.
  void SendPayload(const ZcPtr<ZcEventData>& payload);

 private:
  ZcID m_EventCode;
};
