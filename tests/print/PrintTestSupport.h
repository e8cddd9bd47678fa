#pragma once
// Shared fixture of the print module's tests: a fresh preference store and
// headless session, a module object of the test's own, subscribed as the
// program subscribes it, a recorder of what the module sends, and the count
// of photo layouts run.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ZcPrefAccess.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "app/testing/ZcPrefClassesTesting.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/testing/HeadlessDriver.h"
#include "print/ZcPrint.h"
#include "tests/support/TestSupport.h"

inline ZcID Code(const char* text) {
  return (static_cast<ZcID>(text[0]) << 24) | (static_cast<ZcID>(text[1]) << 16) |
         (static_cast<ZcID>(text[2]) << 8) | static_cast<ZcID>(text[3]);
}

// The setting under `key` when it is a P.
template <typename P>
P* Pref(const char* key) {
  return ZcPrefCast<P>(GetPrefList()->FindPref(ZcString(key)));
}

// A setting made in the store with `value`, its changed flag clear.
template <typename P, typename V>
P* Held(const char* key, V value) {
  auto* pref = ZcPrefCast<P>(GetPrefList()->AddPref(ZcString(key), P::StaticClassName(), 0));
  if (pref != nullptr) {
    pref->SetValue(value);
    pref->SetChanged(false);
  }
  return pref;
}

// A double as the recorder writes it: every digit that tells it apart.
inline std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// One event as a subscriber heard it: "CODE: value" with "(module)" when the
// print module sent it; a list's texts are joined by "|".
class SendRecorder : public ZcEventRecipient {
 public:
  SendRecorder(ZcPrint* module, std::vector<const char*> codes) : m_Module(module) {
    for (const char* code : codes) ZcEventQue::Get()->AddRecipient(Code(code), this, 9);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (query) return nullptr;
    std::string line = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                        static_cast<char>(code)};
    line += ": ";
    if (auto* text = ZcEventCast<ZcStringEventData>(payload)) line += text->text.Std();
    if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) line += flag->value ? "true" : "false";
    if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) line += std::to_string(number->value);
    if (auto* length = ZcEventCast<ZcFloatEventData>(payload)) line += Number(length->value);
    if (auto* names = ZcEventCast<ZcStringListEventData>(payload)) {
      for (size_t i = 0; i < names->list.size(); ++i) line += (i > 0 ? "|" : "") + names->list[i].Std();
    }
    if (sender == m_Module->AsRecipient()) line += " (module)";
    heard.push_back(line);
    return nullptr;
  }
  std::vector<std::string> heard;

 private:
  ZcPrint* m_Module;
};

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPrefClassesOnce();
    ForgetPrefs();
    m_Shown = ZcPrint::PrintDialogShown();
    module = ZcPtr<ZcPrint>::Adopt(new ZcPrint());
    module->Subscribe();
  }
  void TearDown() override {
    module.Reset();
    ZcPrint::PrintDialogShown() = m_Shown;
    ForgetPrefs();
  }

  ZcPtr<ZcEventData> Send(const char* code, ZcPtr<ZcEventData> payload = nullptr, bool query = false) {
    return ZcEventQue::Get()->Send(Code(code), nullptr, payload, query);
  }
  // How many photo layouts ran on the module.
  int Layouts() const { return module->PhotoRun().runs; }
  // The print unit setting, created with `value`.
  static void SetUnits(int32_t value) {
    auto* units = ZcPrefCast<ZcIntPref>(GetPrefList()->AddPref(ZcString("PtUnits"), ZcIntPref::StaticClassName(), 0));
    ASSERT_NE(units, nullptr);
    units->SetValue(value);
  }

  ZcTestHome home;
  ZhDriver driver;
  ZcDebugReportCapture reports;
  ZcPtr<ZcPrint> module;

 private:
  bool m_Shown = false;
};
