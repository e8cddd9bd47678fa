#pragma once
// Shared pieces of the key tests: the classes the key list reads registered
// once, a recorder of the events a key sends, and a layout root holding a
// Keys field as the main window does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcKeys.h"
#include "app/ZcProject.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/TextStreamSupport.h"

// Registers the key classes (and one class that is no binding) once for the
// test program.
inline void RegisterKeyClasses() {
  static const bool done = [] {
    ZcHookLists lists;
    lists.classRegistration.Add(&ZcKeys::RegisterClass);
    lists.classRegistration.Add(&ZcKeyBinding::RegisterClass);
    lists.classRegistration.Add(&ZcProject::RegisterClass);
    lists.RunClassRegistration();
    return true;
  }();
  (void)done;
}

inline std::string CodeText(ZcID code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

inline ZcID CodeOf(const std::string& text) {
  ZcID code = 0;
  for (char c : text) code = (code << 8) | static_cast<unsigned char>(c);
  return code;
}

// Notes "CODE=value" for every integer event under the codes it follows.
class KeyEventLog : public ZcEventRecipient {
 public:
  explicit KeyEventLog(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) ZcEventQue::Get()->AddRecipient(CodeOf(code), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    const auto* number = ZcEventCast<ZcInt32EventData>(payload);
    received.push_back(CodeText(code) + "=" + (number ? std::to_string(number->value) : "?") +
                       (query ? " (query)" : ""));
    lastSender = sender;
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> received;
  ZcEventRecipient* lastSender = nullptr;
};

// The part of the main window that holds the key bindings.
class LayoutRoot : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("LayoutRoot"); }
  ZcSerialKeysList keys{"Keys", this};
};

inline void ReadLayout(ZcInlineSerialization& root, const std::string& body) {
  TestTextStream stream(body);
  root.Read(stream);
}

inline std::string WrittenBody(ZcInlineSerialization& object) {
  TestTextStream stream;
  object.Write(stream);
  return stream.Written();
}
