#pragma once
// Shared fixture of the host's tests: a fresh headless session and home
// folder, the program's modules started, its resources and the shell's
// services installed, and probe hooks in hook lists of the test's own that
// record when the host runs and asks them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcDefaultPrefs.h"
#include "app/ZcFrameClients.h"
#include "app/ZcMessagePump.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "app/ZcShellLinks.h"
#include "app/ZcSystemUi.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/testing/Waits.h"
#include "resources/EmbeddedResources.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

// What the host did, in order, as the probes saw it.
inline std::vector<std::string>& HostTrace() {
  static std::vector<std::string> trace;
  return trace;
}

// "frame" once the frame window is recorded, "main" once the main window exists.
inline std::string HostState() {
  std::string state = FrameWindowHandle ? "frame" : "no frame";
  ZcApp* app = ZcApp::Installed();
  if (app && app->MainWindow()) state += ", main";
  return state;
}

template <int List>
bool ProbeHook(bool starting) {
  HostTrace().push_back((starting ? "run " : "ask ") + std::to_string(List) + " (" + HostState() + ")");
  return false;
}

// Subscribes to codes and writes what arrives into the trace ("CODE" for a
// send, "CODE?" for a query, answered with true when `answers` is set).
class TraceListener : public ZcEventRecipient {
 public:
  TraceListener(std::vector<const char*> codes, bool answers) : m_Answers(answers) {
    for (const char* code : codes) {
      const ZcID id = (static_cast<ZcID>(code[0]) << 24) | (static_cast<ZcID>(code[1]) << 16) |
                      (static_cast<ZcID>(code[2]) << 8) | static_cast<ZcID>(code[3]);
      ZcEventQue::Get()->AddRecipient(id, this, 5);
    }
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    std::string entry = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                         static_cast<char>(code)};
    if (query) entry += "?";
    if (auto* names = ZcEventCast<ZcStringListEventData>(payload)) {
      for (const ZcString& name : names->list) entry += " [" + name.Std() + "]";
    }
    HostTrace().push_back(entry);
    if (query && m_Answers) return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true));
    return ZcPtr<ZcEventData>();
  }

 private:
  bool m_Answers;
};

class HostTest : public testing::Test {
 protected:
  void SetUp() override {
    StartModulesOnce();
    // A working user database is waited for as long as any wait of the
    // test: a start on a busy machine still reads its settings (the tests
    // of a slow one set the program's own wait).
    m_StartDatabaseWait = SetStartDatabaseWaitMs(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)));
    // The preferences of this test's home folder, none loaded yet.
    ForgetPrefsFolder();
    PrefStoreSlot().Reset();
    HostTrace().clear();
    FrameMessageState() = ZcFrameMessageState{};
    // A run that ended through a quit request leaves its quit marked as
    // pending (the process would end there): the next run starts unmarked.
    gQuitPending = false;
    gCancelRequested = false;
    ForgetResourceImages();
    m_Resources = ZkInstallResourceTable(&ZcEmbeddedResources());
    m_AfxTables = AfxInstallResourceTables(&HostResourceTables());
    m_Services = InstallAppShellServices();
    // No encryption tool until the test's own start makes one, as in a new
    // process: the tool an earlier test started lives on (the program makes
    // it once), with what that test left in it, and would answer this
    // test's close (an unsaved text's question where this test has no
    // editor to show it empty).
    m_ToolLink = InstallEncryptionToolLink(nullptr);
    m_Table = MessageTable;
    m_Frame = FrameWindowHandle;
    FrameWindowHandle = nullptr;
    m_App = ZcApp::Installed();
    hooks.early.Add(&ProbeHook<1>);
    hooks.classRegistration.Add(&ProbeHook<2>);
    hooks.startup.Add(&ProbeHook<3>);
    // The framework's default preferences ("Win" names the layout).
    hooks.startup.Add(&RegisterDefaultPrefs);
    hooks.lateStartup.Add(&ProbeHook<4>);
  }
  void TearDown() override {
    static_cast<void>(SetStartDatabaseWaitMs(m_StartDatabaseWait));
    PrefStoreSlot().Reset();
    ForgetPrefsFolder();
    FrameWindowHandle = m_Frame;
    MessageTable = m_Table;
    ZcApp::Install(m_App);
    InstallShellServices(m_Services);
    InstallEncryptionToolLink(m_ToolLink);
    AfxInstallResourceTables(m_AfxTables);
    ZkInstallResourceTable(m_Resources);
    ForgetResourceImages();
  }

  // The frame window of a started host.
  static HWND Frame(CMainApp& app) { return app.Frame() ? app.Frame()->GetSafeHwnd() : nullptr; }

  // Lets the message loop end the run, once the messages so far have ended
  // it; a run that did not end is a failure (and is ended here).
  int Finish(CMainApp& app) {
    driver.RunUntilIdle();
    if (!driver.QuitPending()) {
      ADD_FAILURE() << "the run did not end";
      if (app.Frame()) app.Frame()->DestroyWindow();
    }
    return app.Run();
  }

  // The preferences file of the test's home folder, and its text.
  static std::string PrefsFilePath() {
    ZcString path;
    GetPrefsFilePath(path);
    return path.StdCopy();
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<std::string> Titles(size_t from) const {
    std::vector<std::string> titles;
    for (size_t i = from; i < MessageHistory().size(); ++i) titles.push_back(MessageHistory()[i].title.StdCopy());
    return titles;
  }

  ZcTestHome home;
  ZhDriver driver;
  ZcHookLists hooks;

 private:
  const ZkResourceTable* m_Resources = nullptr;
  const AfxResourceTables* m_AfxTables = nullptr;
  ZcShellServices* m_Services = nullptr;
  ZcEncryptionToolLink* m_ToolLink = nullptr;
  ZcIDStringList* m_Table = nullptr;
  HWND m_Frame = nullptr;
  ZcApp* m_App = nullptr;
  uint32_t m_StartDatabaseWait = 0;
};
