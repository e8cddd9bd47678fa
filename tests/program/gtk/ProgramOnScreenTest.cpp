// The program on a real display: started with the GTK display, its frame
// appears with its caption and menu bar and a client area that is not blank
// (a screenshot is saved beside the test output for people to look at), and
// a close request from the display, or a termination signal, ends the run
// with exit code 0 and the preferences file written. Skipped, with a
// message, where no X server could be started.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcDefaultPrefs.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/GtkProbe.h"
#include "platform/kernel/Resources.h"
#include "platform/mfc/AfxWin.h"
#include "platform/win32/Kernel32.h"
#include "resources/EmbeddedResources.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramOnScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return;
    static char program[] = "tests_program_gtk";
    static char* argv[] = {program, nullptr};
    int argc = 1;
    s_available = std::string(ZxSelectBackend(argc, argv)) == "gtk";
  }

  void SetUp() override {
    if (!s_available) GTEST_SKIP() << "no X server could be started: the program is not tested on a display here";
    m_Watchdog = std::make_unique<ZcTestWatchdog>(90, "the program's display test");
    StartModulesOnce();
    ForgetPrefsFolder();
    PrefStoreSlot().Reset();
    ForgetResourceImages();
    ResetFrameMessageState();
    m_Resources = ZkInstallResourceTable(&ZcEmbeddedResources());
    m_AfxTables = AfxInstallResourceTables(&HostResourceTables());
    m_Services = InstallAppShellServices();
    hooks.startup.Add(&RegisterDefaultPrefs);
  }

  void TearDown() override {
    if (!s_available) return;
    FrameWindowHandle = nullptr;
    PrefStoreSlot().Reset();
    ForgetPrefsFolder();
    InstallShellServices(m_Services);
    AfxInstallResourceTables(m_AfxTables);
    ZkInstallResourceTable(m_Resources);
    m_Watchdog.reset();
  }

  // Runs the layer's messages until `done`, or for at most `timeoutMs`.
  static bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000) {
    const DWORD end = GetTickCount() + timeoutMs;
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);  // wakes the wait now and then
    bool reached = false;
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) break;  // left for the host's own loop
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (done()) {
        reached = true;
        break;
      }
      if (static_cast<int32_t>(GetTickCount() - end) > 0) break;
      WaitMessage();
    }
    KillTimer(nullptr, tick);
    return reached;
  }

  // Starts the host and waits until its frame is on screen and drawn.
  HWND Start(CMainApp& app) {
    if (!app.InitInstance()) return nullptr;
    HWND frame = app.Frame() ? app.Frame()->GetSafeHwnd() : nullptr;
    if (!frame) return nullptr;
    PumpUntil([frame] { return ZxProbe::IsShown(frame) && ZxProbe::DrawCount(frame) > 0; });
    return frame;
  }

  static bool s_available;
  ZcTestHome home;
  ZcHookLists hooks;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
  const ZkResourceTable* m_Resources = nullptr;
  const AfxResourceTables* m_AfxTables = nullptr;
  ZcShellServices* m_Services = nullptr;
};

bool ProgramOnScreenTest::s_available = false;

// The distinct colours of a grid of client pixels.
size_t ColoursShown(HWND frame) {
  RECT client = {};
  GetClientRect(frame, &client);
  HDC dc = GetDC(frame);
  std::set<COLORREF> colours;
  for (int y = 2; y < client.bottom; y += 7) {
    for (int x = 2; x < client.right; x += 7) colours.insert(GetPixel(dc, x, y));
  }
  ReleaseDC(frame, dc);
  return colours.size();
}

TEST_F(ProgramOnScreenTest, TheFrameAppearsWithItsCaptionMenuBarAndADrawnClientArea) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(ZxProbe::IsShown(frame));
  EXPECT_EQ(ZxProbe::Title(frame), "PellorySafe - Simple Encryption");
  EXPECT_EQ(ZxProbe::MenuBarLabels(frame), (std::vector<std::string>{"_File", "_Settings", "_Help"}));
  // Not blank: the title band, its text and the background at the least.
  EXPECT_GE(ColoursShown(frame), 3u);
  ZxProbe::Flush();
  EXPECT_TRUE(ZxProbe::SaveScreenshot(ZcTestOutputPath("pellorysafe-on-screen.png")));

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ReadText(prefs.Std()).substr(0, 4), "ZSTT");
}

TEST_F(ProgramOnScreenTest, ATerminationSignalEndsTheRunInOrder) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ZxGtkBackend::Instance().CloseOnTerminationSignals();
  std::raise(SIGTERM);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(IsWindow(frame));
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ReadText(prefs.Std()).substr(0, 4), "ZSTT");
}

// What the box at exit showed, pressed by a timer inside the box's own loop.
std::string& ExitBoxText() {
  static std::string text;
  return text;
}

void PressTheOpenBox(HWND, UINT, UINT_PTR, DWORD) {
  if (ZxProbe::OpenBoxCount() == 0 || !ExitBoxText().empty()) return;
  ExitBoxText() = ZxProbe::OpenBoxTitle() + "|" + ZxProbe::OpenBoxText();
  ZxProbe::PressBoxButton(IDOK);
}

TEST_F(ProgramOnScreenTest, AFailedSaveAtExitIsAnAlertOnTheDesktopAndFailsTheRun) {
  // A file stands where the settings folder belongs: nothing can be written.
  ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  std::ofstream(home.Path() + "/.config/Pellory") << "not a folder";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  // The start-up alert about the folder is answered by the same timer.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &PressTheOpenBox);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ExitBoxText().clear();
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), kSettingsNotSavedExitCode);
  KillTimer(nullptr, timer);
  EXPECT_NE(ExitBoxText().find("Could not create file. It may be locked."), std::string::npos) << ExitBoxText();
  EXPECT_NE(ExitBoxText().find("/.config/Pellory/PellorySafePrefs.zst"), std::string::npos) << ExitBoxText();
}

TEST_F(ProgramOnScreenTest, AFrameStartedMaximisedReturnsToItsStoredPlace) {
  ZcString prefs;
  GetPrefsFilePath(prefs);
  std::ofstream(prefs.Std(), std::ios::binary)
      << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
         "\t\tZcWindowPref { Obj(MWin) Pos(100,50,899,649) Max(Y) }\r\n\t}\r\n}\r\nEND\r\n";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsZoomed(frame));
  PumpUntil([] { return false; }, 600);

  ShowWindow(frame, SW_RESTORE);
  // Long enough for the display's own reports of the window to come back.
  PumpUntil([] { return false; }, 1500);
  RECT outer = {};
  GetWindowRect(frame, &outer);
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right, 900);
  EXPECT_EQ(outer.bottom, 650);
  RECT client = {};
  GetClientRect(frame, &client);
  const SIZE shown = ZxProbe::ClientSizeShown(frame);
  EXPECT_EQ(shown.cx, client.right);

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  const std::string saved = ReadText(prefs.Std());
  EXPECT_NE(saved.find("Pos(100,50,899,649)"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Max("), std::string::npos) << saved;
}

}  // namespace
