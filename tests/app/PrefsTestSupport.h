#pragma once
// Shared fixture of the preference tests: the preference classes registered,
// a fresh global store, messages captured, HOME and XDG_CONFIG_HOME in a
// temporary folder; and helpers that send events and pass objects through
// the object-file text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ZcPreferenceObj.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcPrefsModule.h"
#include "app/testing/ZcPrefClassesTesting.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/support/TestSupport.h"

// The code of a four-letter text, first letter in the high byte.
inline ZcID CodeOf(const char* code) {
  ZcID value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(code[i]);
  return value;
}

// The object-file text of `object`.
inline std::string ObjectFileText(ZcStreamable* object) {
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
  if (ZcParser* parser = stream->GetParser()) parser->SetObjectIndexMode(false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  codec.Write(*stream, object, info, nullptr);
  return std::string(reinterpret_cast<const char*>(stream->Block()), stream->GetSize());
}

// The root object of an object-file text, or null.
inline ZcPtr<ZcStreamable> ReadObjectFileText(const std::string& text) {
  std::string bytes = text;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcStreamable> result;
  codec.Read(*stream, result, info, nullptr);
  return result;
}

// An object file holding a ZcPrefs whose Items block holds `items` (one
// preference a line, as the file has them).
inline std::string PrefsFileText(const std::string& items) {
  return "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n" + items + "\t}\r\n}\r\nEND";
}

inline ZcPtr<ZcEventData> SendEvent(const char* code, const ZcPtr<ZcEventData>& payload, bool query = false,
                                    ZcEventRecipient* sender = nullptr) {
  return ZcEventQue::Get()->Send(CodeOf(code), sender, payload, query);
}

inline ZcPtr<ZcEventData> QueryEvent(const char* code) { return SendEvent(code, ZcPtr<ZcEventData>(), true); }

template <typename D, typename... Args>
ZcPtr<ZcEventData> Payload(Args&&... args) {
  return ZcPtr<ZcEventData>::Adopt(new D(std::forward<Args>(args)...));
}

// Whether `recipient` is subscribed to `code`, and with which priority (-1: not).
inline int32_t SubscriptionPriority(const char* code, ZcEventRecipient* recipient) {
  for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(CodeOf(code))) {
    if (entry.recipient == recipient) return entry.priority;
  }
  return -1;
}

inline int32_t SubscriberCount(const char* code) {
  return static_cast<int32_t>(ZcEventQue::Get()->SubscriptionsOf(CodeOf(code)).size());
}

// A reply or payload as text: its kind and value ("-" for none).
inline std::string Describe(const ZcPtr<ZcEventData>& data) {
  if (!data) return "-";
  if (auto* flag = ZcEventCast<ZcBoolEventData>(data)) return std::string("bool:") + (flag->value ? "Y" : "N");
  if (auto* number = ZcEventCast<ZcInt32EventData>(data)) return "int:" + std::to_string(number->value);
  if (auto* id = ZcEventCast<ZcIDEventData>(data)) return "id:" + std::to_string(id->id);
  if (auto* real = ZcEventCast<ZcFloatEventData>(data)) return "float:" + std::to_string(real->value);
  if (auto* colour = ZcEventCast<ZcRgbaEventData>(data)) {
    return "rgba:" + std::to_string(colour->colour.red) + "," + std::to_string(colour->colour.green) + "," +
           std::to_string(colour->colour.blue) + "," + std::to_string(colour->colour.alpha);
  }
  if (auto* text = ZcEventCast<ZcStringEventData>(data)) return "text:" + text->text.StdCopy();
  if (auto* list = ZcEventCast<ZcStringListEventData>(data)) {
    std::string joined = "list:";
    for (const ZcString& entry : list->list) joined += entry.StdCopy() + ";";
    return joined;
  }
  return "?";
}

// Subscribes to codes and records what arrives, as "CODE=value" ("?CODE="
// for a query), with the senders.
class PrefListener : public ZcEventRecipient {
 public:
  explicit PrefListener(std::initializer_list<const char*> codes, int16_t priority = 5) {
    for (const char* code : codes) ZcEventQue::Get()->AddRecipient(CodeOf(code), this, priority);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    const char letters[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                             static_cast<char>(code >> 8), static_cast<char>(code), 0};
    heard.push_back(std::string(query ? "?" : "") + letters + "=" + Describe(payload));
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> heard;
  std::vector<ZcEventRecipient*> senders;
};

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPrefClassesOnce();
    PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  }
  void TearDown() override { PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs()); }

  ZcPrefs& Store() { return *GetPrefList(); }

  // The preference of `key` as a P, created in the global store when absent.
  template <typename P>
  P* Add(const char* key, const char* className, const char* code = nullptr) {
    return ZcPrefCast<P>(Store().AddPref(ZcString(key), ZcString(className), code ? CodeOf(code) : kNilID));
  }

  ZcTestHome m_Home;
  ZcShellCapture m_Shell;
};
