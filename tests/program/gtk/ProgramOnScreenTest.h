#pragma once
// The program on the display of a private X server, as the display tests
// start it: each test's run begins afresh (process-wide state an earlier
// run left behind forgotten) and ends with its resources handed back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcDefaultPrefs.h"
#include "app/ZcMessagePump.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcResourceImages.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/Resources.h"
#include "platform/mfc/AfxWin.h"
#include "platform/testing/Waits.h"
#include "platform/user/Session.h"
#include "resources/EmbeddedResources.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/win/ZcWin.h"

namespace {

// The pointer rests above the window's client area, off the program's
// drawing areas: on its title bar under a window manager, beside the
// window or on its menu bar without one. The control it rested on hears
// it left, so no help of the program's (a window of its own) comes over
// what a test reads.
bool RestPointerOnTitleBar(HWND window) {
  const RECT placed = ZxProbe::GeometryOnX(window);
  return ZxProbe::MovePointerOnScreen(std::max<LONG>(0, placed.left), std::max<LONG>(0, placed.top - 1));
}

// No window of the program with help lies under the pointer, so no help
// is on its way.
bool NoHelpToComeUnderThePointer() {
  const ZcWin* under = ZcWin::HoveredWindow();
  return under == nullptr || under->PopupHelp().Value().IsEmpty();
}

// What a chooser showed once it had the keyboard and listed its folder,
// and the name or path typed into it (`name`), then Enter: the chooser's
// answer as a person gives it, from a timer (NameTheNewFile) while the
// program waits in the chooser.
struct SaveChooserSeen {
  std::string name;
  std::string title;
  std::string accept;
  bool nameBox = false;  // its name box (a save chooser's) held a name as it opened
  bool typed = false;
  bool typedWhole = false;
  bool entered = false;
};
SaveChooserSeen s_saveChooser;

void NameTheNewFile(HWND, UINT, UINT_PTR, DWORD) {
  SaveChooserSeen& s = s_saveChooser;
  if (s.entered || !ZxChooserProbe::HasKeyboard() || !ZxChooserProbe::FolderListed()) return;
  if (!s.typed) {
    // Typed once the chooser holds the keyboard, and once: a name the focus
    // left part-way is not typed again after its start.
    if (!ZxProbe::FocusOpenChooser() || !ZxProbe::HoldsTheKeyboard(ZxProbe::OpenDialog())) return;
    s.title = ZxChooserProbe::Title();
    s.accept = ZxChooserProbe::AcceptLabel();
    s.nameBox = !ZxChooserProbe::CurrentName().empty();
    s.typed = true;
    s.typedWhole = ZxChooserProbe::Type(s.name);
    return;
  }
  // Enter once the name is in the name box and the chooser has caught up
  // with it, as a person presses it: GTK's name box takes an Enter only
  // once it has read it anew (a moment after the change) and looked at the
  // name typed (in the background).
  if (ZxChooserProbe::TypedText() != s.name) return;
  if (ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow()) return;
  s.entered = ZxChooserProbe::Press("Return");
}

class ProgramOnScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char program[] = "tests_program_gtk";
    s_available = GtkDisplayChosen(program);
  }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the program is not tested on a display here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "the program's display test");
    StartModulesOnce();
    ForgetRunState();
    m_Resources = ZkInstallResourceTable(&ZcEmbeddedResources());
    m_AfxTables = AfxInstallResourceTables(&HostResourceTables());
    m_Services = InstallAppShellServices();
    hooks.startup.Add(&RegisterDefaultPrefs);
    // A working user database is waited for as long as any wait of the
    // test: a start on a busy machine still reads its settings.
    m_StartDatabaseWait = SetStartDatabaseWaitMs(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)));
  }

  void TearDown() override {
    if (!s_available) return;
    static_cast<void>(SetStartDatabaseWaitMs(m_StartDatabaseWait));
    FrameWindowHandle = nullptr;
    PrefStoreSlot().Reset();
    ForgetPrefsFolder();
    InstallShellServices(m_Services);
    AfxInstallResourceTables(m_AfxTables);
    ZkInstallResourceTable(m_Resources);
    m_Watchdog.reset();
  }

  // Forgets what an earlier run left process-wide, so that the next one
  // starts afresh and reads the settings anew.
  static void ForgetRunState() {
    ZuForgetSessionEnd();  // an earlier test's signal ended its run's session
    ZxProbe::ForgetSessionEnd();
    gQuitPending = false;  // an earlier test's Ctrl+Q, which ended its run
    ForgetPrefsFolder();
    PrefStoreSlot().Reset();
    ForgetResourceImages();
    FrameMessageState() = ZcFrameMessageState{};
    FrameWindowHandle = nullptr;
  }

  // The program's own hook lists, fresh for each of several starts in one
  // test (a run asks its late list once).
  static void ProgramsHooks(ZcHookLists& lists) {
    const ZcHookLists& global = ZcHookLists::Global();
    const std::pair<const ZcHookList*, ZcHookList*> copies[] = {{&global.early, &lists.early},
                                                                {&global.classRegistration, &lists.classRegistration},
                                                                {&global.startup, &lists.startup},
                                                                {&global.lateStartup, &lists.lateStartup}};
    for (const auto& [from, to] : copies) {
      for (uint32_t i = 0; i < from->Count(); ++i) to->Add(from->At(i));
    }
  }

  // A WM_QUIT is left for the host's own loop.
  static bool PumpUntil(const std::function<bool()>& done) { return ZxDisplayWait::Until(done); }

  // The encryption tool's window in the frame, its settings and its start
  // and stop, hooked in as the program's start-up does.
  void AddEncryptionTool() {
    hooks.classRegistration.Add(&VaultrixInstall);
    hooks.startup.Add(&ZcVaultrix::RegisterPrefs);
    hooks.lateStartup.Add(&VaultrixStartStopHook);
  }

  // Starts the host and waits until its frame is on screen and drawn, with
  // the pointer off its controls. Where an earlier test left the pointer
  // resting, the frame may come up under it: the control there would show
  // its help after the help's delay, at a time of its own, over whatever
  // the test waits for or acts on (a help the test hides would come back).
  HWND Start(CMainApp& app) {
    if (!app.InitInstance()) return nullptr;
    HWND frame = app.Frame() ? app.Frame()->GetSafeHwnd() : nullptr;
    if (!frame) return nullptr;
    PumpUntil([frame] { return ZxProbe::IsShown(frame) && ZxProbe::DrawCount(frame) > 0; });
    EXPECT_TRUE(RestPointerOnTitleBar(frame) && PumpUntil(&NoHelpToComeUnderThePointer))
        << "the pointer stayed over a control with help";
    return frame;
  }

  static inline bool s_available = false;
  ZcTestHome home;
  ZcHookLists hooks;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
  uint32_t m_StartDatabaseWait = kStartDatabaseWaitMs;
  const ZkResourceTable* m_Resources = nullptr;
  const AfxResourceTables* m_AfxTables = nullptr;
  ZcShellServices* m_Services = nullptr;
};

}  // namespace
