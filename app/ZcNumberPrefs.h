#pragma once
// The flag and number preferences: ZcBoolPref, ZcIntPref, ZcIDPref and
// ZcFloatPref. Each is a ZcPreferenceObj with one field "Val" that holds the
// value and its default; Val is written only while the value differs from
// the default, and the default is never written, so a preference read from a
// file has its class's default (false, 0) until its component registers it,
// and stays in the file until then (ZcPreferenceObj::DefaultKnown).
//
// Under its event code each answers a query with its value and takes a new
// value from a notification (marking itself changed when the value differs);
// a notification is never sent on. SendValue broadcasts the value.
//
//   class        query reply       notification takes                 SendValue sends
//   ZcBoolPref   ZcBoolEventData   ZcBoolEventData (or derived)       ZcBoolEventData
//   ZcIntPref    ZcInt32EventData  ZcInt32EventData, else the code    ZcInt32EventData
//                                  of a ZcIDEventData
//   ZcIDPref     ZcInt32EventData  ZcIDEventData, else the number of  ZcIDEventData
//                                  a ZcInt32EventData
//   ZcFloatPref  ZcFloatEventData  ZcFloatEventData, within 1e-5      ZcFloatEventData
//                                  counting as no change
//
// Setting the value or default through the accessors sends nothing and
// leaves the changed flag alone; StoreValue marks the preference changed
// when the value differs.

#include <cstdint>

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"

class ZcBoolPref : public ZcPreferenceObj {
 public:
  ZcBoolPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcBoolPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  bool IsAllDefault() const override { return DefaultKnown() && m_Val.IsDefault(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  // Key, changed flag, event code and value.
  ZcBoolPref* Duplicate() const override;

  bool Value() const { return m_Val.Value(); }
  void SetValue(bool value) { m_Val.SetValue(value); }
  bool Default() const { return m_Val.Default(); }
  void SetDefault(bool value) {
    m_Val.SetDefault(value);
    SetDefaultKnown(true);
  }
  // Takes `value` when it differs and marks the preference changed; true
  // when it differed.
  bool StoreValue(bool value);
  ZcSerialMember<bool>& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcBoolPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialMember<bool> m_Val{false, ZcString("Val"), this};
};

class ZcIntPref : public ZcPreferenceObj {
 public:
  ZcIntPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcIntPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  bool IsAllDefault() const override { return DefaultKnown() && m_Val.IsDefault(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  ZcIntPref* Duplicate() const override;

  int32_t Value() const { return m_Val.Value(); }
  void SetValue(int32_t value) { m_Val.SetValue(value); }
  int32_t Default() const { return m_Val.Default(); }
  void SetDefault(int32_t value) {
    m_Val.SetDefault(value);
    SetDefaultKnown(true);
  }
  bool StoreValue(int32_t value);
  ZcSerialInt32& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcIntPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialInt32 m_Val{0, ZcString("Val"), this};
};

class ZcIDPref : public ZcPreferenceObj {
 public:
  ZcIDPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcIDPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  bool IsAllDefault() const override { return DefaultKnown() && m_Val.IsDefault(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  ZcIDPref* Duplicate() const override;

  ZcID Value() const { return m_Val.Value(); }
  void SetValue(ZcID value) { m_Val.SetValue(value); }
  ZcID Default() const { return m_Val.Default(); }
  void SetDefault(ZcID value) {
    m_Val.SetDefault(value);
    SetDefaultKnown(true);
  }
  bool StoreValue(ZcID value);
  ZcSerialID& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcIDPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialID m_Val{kNilID, ZcString("Val"), this};
};

class ZcFloatPref : public ZcPreferenceObj {
 public:
  ZcFloatPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcFloatPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  bool IsAllDefault() const override { return DefaultKnown() && m_Val.IsDefault(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  ZcFloatPref* Duplicate() const override;

  float Value() const { return m_Val.Value(); }
  void SetValue(float value) { m_Val.SetValue(value); }
  float Default() const { return m_Val.Default(); }
  void SetDefault(float value) {
    m_Val.SetDefault(value);
    SetDefaultKnown(true);
  }
  // Exact comparison (a NaN always differs).
  bool StoreValue(float value);
  ZcSerialMember<float>& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcFloatPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialMember<float> m_Val{0.0f, ZcString("Val"), this};
};
