#pragma once
// The text, list and object preferences: ZcStringPref (file names, folders,
// the salt text, the layout name), ZcStringListPref and ZcObjectPref. Each
// is a ZcPreferenceObj with one field "Val".
//
//  - ZcStringPref answers a query of its code with a ZcStringEventData and
//    takes the text of one (a ZcStringPointEventData counts); it never
//    broadcasts. An old file's "ZcFilePath" entry with its "Path" field
//    reads as one of these and is written back as "ZcStringPref" and "Val".
//  - ZcStringListPref answers, takes and broadcasts a ZcStringListEventData;
//    two lists with the same strings in the same order are the same value,
//    whatever their flag.
//  - ZcObjectPref holds one embedded object; it answers and takes nothing.
//
// In the file: a text preference whose value equals its known default, a
// list preference with no strings and an object preference without an
// object are left out.

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcSerialVector.h"

class ZcStringPref : public ZcPreferenceObj {
 public:
  ZcStringPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcStringPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  // Val's own test (value equal to the default, exactly), once the default
  // is known.
  bool IsAllDefault() const override { return DefaultKnown() && m_Val.IsDefault(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Key, changed flag, event code and value; the copy's default stays empty.
  ZcStringPref* Duplicate() const override;

  const ZcString& Value() const { return m_Val.Value(); }
  void SetValue(const ZcString& value) { m_Val.SetValue(value); }
  const ZcString& Default() const { return m_Val.Default(); }
  void SetDefault(const ZcString& value) {
    m_Val.SetDefault(value);
    SetDefaultKnown(true);
  }
  // Takes `value` when it differs (length and bytes, case counting) and
  // marks the preference changed; true when it differed.
  bool StoreValue(const ZcString& value);
  ZcSerialString& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcStringPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialString m_Val{"Val", this};
};

class ZcStringListPref : public ZcPreferenceObj {
 public:
  ZcStringListPref() = default;

  ZcString ClassName() const override { return ZcString("ZcStringListPref"); }
  // No strings, whatever the default list.
  bool IsAllDefault() const override { return m_Val.Value().empty(); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  // The whole "Val" field: name, flags, list and default list.
  ZcStringListPref* Duplicate() const override;

  const ZcStringList& Value() const { return m_Val.Value(); }
  ZcSerialStringList& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcStringListPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialStringList m_Val{ZcString("Val"), this};
};

class ZcObjectPref : public ZcPreferenceObj {
 public:
  ZcObjectPref() = default;

  ZcString ClassName() const override { return ZcString("ZcObjectPref"); }
  // The embedded object takes lines of its own.
  bool IsCompact() const override { return false; }
  bool IsAllDefault() const override { return !m_Val.Get(); }
  // Shares the held object with the copy.
  ZcObjectPref* Duplicate() const override;

  ZcInlineSerialization* Object() const { return m_Val.Get(); }
  ZcSerialPtr<ZcInlineSerialization>& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcObjectPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialPtr<ZcInlineSerialization> m_Val{ZcString("Val"), this};
};
