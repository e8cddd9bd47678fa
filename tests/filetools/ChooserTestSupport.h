#pragma once
// Shared fixture of the chooser and folder-set tests: the preference
// fixture's fresh store and temporary home, the headless choosers answered
// from a queue, a chosen program folder, and the messages shown.

#include <map>
#include <string>

#include "app/ZcTextPrefs.h"
#include "foundation/ZcShellServices.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/app/PrefsTestSupport.h"

// The default services with a program folder and message texts of the
// test's choosing; shown messages are kept, off standard error.
class ChooserShellServices : public ZcDefaultShellServices {
 public:
  ChooserShellServices() { SetEcho(false); }
  ZcString ProgramFolder() override { return programFolder; }
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    const auto it = messages.find(id);
    return it != messages.end() ? ZcString(it->second.c_str()) : fallback;
  }

  ZcString programFolder;
  std::map<uint32_t, std::string> messages;
};

class ChooserTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    Backend().Reset();
    m_Previous = InstallShellServices(&m_Services);
  }
  void TearDown() override {
    InstallShellServices(m_Previous);
    Backend().Reset();
    PrefsTest::TearDown();
  }

  static ZhHeadlessBackend& Backend() { return ZhHeadlessBackend::Instance(); }
  const std::vector<ZhChooserRecord>& Choosers() { return Backend().Choosers(); }
  const std::vector<ZcShownMessage>& Shown() const { return m_Services.ShownMessages(); }

  // The string preference of `key`, or null.
  ZcStringPref* StringPref(const char* key) {
    return ZcPrefCast<ZcStringPref>(Store().FindPref(ZcString(key)));
  }

  ChooserShellServices m_Services;
  ZcShellServices* m_Previous = nullptr;
};
