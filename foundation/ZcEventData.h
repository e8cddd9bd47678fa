#pragma once
// ZcEventData: the base of every event payload.
//
// A payload carries one kind of value (a bool, a number, a text, a point...)
// and serves both directions: a sender announces a value in it, and a
// recipient answering a query returns its current value in a new payload of
// the same class. Payloads may live on the sender's stack, so a recipient
// copies what it needs and never keeps the payload after its call.
//
// Fields are public: senders and recipients read and write them directly.

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"

class ZcEventData : public ZcReferenceCounted, public ZcSubstituteRTTI {
 public:
  explicit ZcEventData(bool finalValue = true) : isFinal(finalValue) {}
  ZcString GetClassName() const override;

  // False on the intermediate values of a continuing gesture (a slider being
  // dragged); windows that relay a code pass on only final values.
  bool isFinal;
};

// How a recipient reads a payload: the payload as a T when it is one, or a
// class derived from one (a ZcBoolPairEventData reads as a ZcBoolEventData);
// null when there is no payload or it is of another class, which the
// recipient then ignores.
template <typename T>
T* ZcEventCast(const ZcPtr<ZcEventData>& payload) {
  return dynamic_cast<T*>(payload.Get());
}
