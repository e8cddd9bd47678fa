#pragma once
// Shared fixture of the encryption tool's tests: a fresh preference store,
// shell services that record messages and look texts up in a small message
// table, the system box double answering from a script, a stand-in editor
// pane, and the tool's component installed as the program installs it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcPrefsModule.h"
#include "app/ZcShellLinks.h"
#include "app/ZcSystemUi.h"
#include "app/testing/ZcPrefClassesTesting.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/testing/Waits.h"
#include "tests/support/TestSupport.h"

inline ZcID Code(const char* text) {
  return (static_cast<ZcID>(text[0]) << 24) | (static_cast<ZcID>(text[1]) << 16) |
         (static_cast<ZcID>(text[2]) << 8) | static_cast<ZcID>(text[3]);
}

// Default services with a message table of the texts the tests look for.
// The value of a bool reply: 0 or 1, -1 for no bool reply.
inline int BoolOf(const ZcPtr<ZcEventData>& reply) {
  auto* flag = ZcEventCast<ZcBoolEventData>(reply);
  return flag ? static_cast<int>(flag->value) : -1;
}

class TableServices : public ZcDefaultShellServices {
 public:
  TableServices() { SetEcho(false); }
  ZcString LookupMessageText(uint32_t id, const ZcString& /*fallback*/) override {
    auto found = table.find(id);
    return found == table.end() ? ZcString() : ZcString(found->second.c_str());
  }
  std::map<uint32_t, std::string> table = {
      {Code("BanT"), "Welcome. This banner explains the program and its terms of use in a few lines."},
      {Code("How1"), "Getting started"},
      {Code("How2"), "How to encrypt a file"},
      {Code("How3"), "How to edit text and decrypt files"},
      {Code("Ms08"), "Salt is too weak"},
      {Code("Ms10"), "Password is blank"},
      {Code("Ms20"), "The text has changed."},
      {Code("Ms21"), "Would you like to save your changes?"},
      {Code("Ms25"), "Warning: Weak passwords can compromise security!"},
      {Code("Ms26"), "Commonly used"},
      {Code("Ms27"), "Very Weak"},
      {Code("Ms28"), "Weak"},
      {Code("Ms29"), "Moderate"},
      {Code("Ms30"), "Slightly better than moderate"},
      {Code("Ms31"), "Strong"},
      {Code("Ms32"), "Stronger"},
      {Code("Ms33"), "Very Strong"},
      {Code("Ms34"), "Password strength: "},
      {Code("Ms35"), "Blank"},
      {Code("Ms37"), "Make sure to save Salt value"},
      {Code("VxNB"), "This command is not built yet"},
      {Code("VxBs"), "Wait until the running operation has ended"},
  };
};

// The editor pane as the tool sees it: answers its size and its text, takes
// the texts sent to it, and sends its text as a key release does.
class EditorStandIn : public ZcEventRecipient {
 public:
  // `columns` > 0: the pane measures the columns its font fits.
  explicit EditorStandIn(int width, int columns = 0) : m_Width(width), m_Columns(columns) {
    ZcEventQue::Get()->AddRecipient(Code("UTte"), this, 5);
    ZcEventQue::Get()->AddRecipient(Code("UTsz"), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (code == Code("UTsz") && (!query || m_Width <= 0)) return nullptr;
    if (code == Code("UTsz") && m_Columns > 0) return ZcMake<ZcTextGridEventData>(ZcPoint{m_Width, 560}, m_Columns);
    if (code == Code("UTsz")) return ZcMake<ZcPointEventData>(ZcPoint{m_Width, 560});
    if (query) return ZcMake<ZcStringEventData>(ZcString(text.c_str()));
    if (auto* sent = ZcEventCast<ZcStringEventData>(payload)) {
      text = sent->text.Std();
      taken.push_back(text);
    }
    return nullptr;
  }
  // The pane made another size: it tells so on its size code.
  void Resize(int width, int columns) {
    m_Width = width;
    m_Columns = columns;
    ZcEventQue::Get()->Send(Code("UTsz"), this, ZcMake<ZcTextGridEventData>(ZcPoint{width, 560}, columns));
  }
  // A key release in the pane.
  void KeyRelease(const std::string& typed) {
    text = typed;
    ZcEventQue::Get()->Send(Code("UTte"), this, ZcMake<ZcStringEventData>(ZcString(typed.c_str())));
  }

  std::string text;
  std::vector<std::string> taken;

 private:
  int m_Width;
  int m_Columns;
};

// A box of the layout that shows what the tool sends it on its code (the
// digest box, the salt box): every text sent to it.
class TextBoxStandIn : public ZcEventRecipient {
 public:
  explicit TextBoxStandIn(const char* code) { ZcEventQue::Get()->AddRecipient(Code(code), this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return nullptr;
    auto* text = ZcEventCast<ZcStringEventData>(payload);
    shown.push_back(text ? text->text.StdCopy() : "?");
    return nullptr;
  }
  std::vector<std::string> shown;
};

class VaultrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPrefClassesOnce();
    // A new salt is saved at once: into this test's home, not a folder an
    // earlier test found.
    ForgetPrefsFolder();
    ForgetPrefs();
    m_Services = InstallShellServices(&services);
    m_Ui = InstallSystemUi(&GetSystemUiDouble());
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(false);
    m_Link = InstallEncryptionToolLink(nullptr);
    ZcVaultrix::SaltGeneratedThisRun() = false;
    VaultrixInstall(true);
  }
  void TearDown() override {
    VaultrixInstall(false);
    InstallEncryptionToolLink(m_Link);
    GetSystemUiDouble().Forget();
    InstallSystemUi(m_Ui);
    InstallShellServices(m_Services);
    ForgetPrefs();
    ForgetPrefsFolder();
  }

  ZcVaultrix& Tool() { return *VaultrixSingleton(); }
  // The start's sweep, which runs beside the start, looked for until it
  // has ended, within the waits' plain limit (scaled): true once it has.
  bool StartSweepEnded() {
    return ZhWaitFor([this] { return Tool().StartSweepEnded(); });
  }
  static ZcPtr<ZcEventData> Send(const char* code, ZcPtr<ZcEventData> payload = nullptr, bool query = false) {
    return ZcEventQue::Get()->Send(Code(code), nullptr, payload, query);
  }
  static ZcPtr<ZcEventData> Query(const char* code) { return Send(code, nullptr, true); }
  // "kind: title | text" of every message shown so far; the message lines
  // emptied as a command starts are no message.
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (const ZcShownMessage& shown : services.ShownMessages()) {
      if (shown.kind == kMessagePlain && shown.title.IsEmpty() && shown.text.IsEmpty()) continue;
      lines.push_back(std::to_string(shown.kind) + ": " + shown.title.StdCopy() + " | " + shown.text.StdCopy());
    }
    return lines;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const ZcShownBox& box : GetSystemUiDouble().Boxes()) texts.push_back(box.text.StdCopy());
    return texts;
  }

  ZcTestHome home;
  TableServices services;

 private:
  ZcShellServices* m_Services = nullptr;
  ZcSystemUi* m_Ui = nullptr;
  ZcEncryptionToolLink* m_Link = nullptr;
};
