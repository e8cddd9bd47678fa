// The program on a real display: started with the GTK display, its frame
// appears with its caption and menu bar and a client area that is not blank
// (a screenshot is saved beside the test output for people to look at), and
// a close request from the display, or a termination signal, ends the run
// with exit code 0 and the preferences file written. Skipped, with a
// message, where no X server could be started; failed instead when CI is set.

#include <gtest/gtest.h>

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
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/kernel/Resources.h"
#include "platform/mfc/AfxWin.h"
#include "platform/win32/Kernel32.h"
#include "program/DisplayChoice.h"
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
    s_available = std::string(ChooseDisplay(argc, argv).Name()) == "gtk";
  }

  void SetUp() override {
    ZC_SKIP_OR_FAIL_WITHOUT_DISPLAY(s_available, "the program is not tested on a display here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(90, "the program's display test");
    StartModulesOnce();
    ForgetPrefsFolder();
    PrefStoreSlot().Reset();
    ForgetResourceImages();
    FrameMessageState() = ZcFrameMessageState{};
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

TEST_F(ProgramOnScreenTest, TheHeadlessOptionChoosesTheHeadlessDisplay) {
  static char program[] = "pellorysafe";
  static char option[] = "--headless";
  static char word[] = "file.zcx";
  char* argv[] = {program, option, word, nullptr};
  int argc = 3;
  EXPECT_STREQ(ChooseDisplay(argc, argv).Name(), "headless");
  EXPECT_STREQ(ZbCurrent().Name(), "headless");
  ASSERT_EQ(argc, 2);  // the option is taken out of the words
  EXPECT_STREQ(argv[1], "file.zcx");
  EXPECT_EQ(argv[2], nullptr);
  char* again[] = {program, word, nullptr};
  argc = 2;
  EXPECT_STREQ(ChooseDisplay(argc, again).Name(), "gtk");  // back to the display for the other tests
  EXPECT_EQ(argc, 2);
}

}  // namespace
