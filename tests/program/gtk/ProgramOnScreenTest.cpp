// The program on a real display: started with the GTK display, its frame
// appears with its caption and menu bar and a client area that is not blank
// (a screenshot is saved beside the test output for people to look at), and
// a close request from the display, or a termination signal (also one that
// comes during a start-up alert, before the frame exists), ends the run
// with exit code 0 and the preferences file written; so does Ctrl+Q, also
// after an Alt shortcut opened a menu and Escape closed it. Settings that
// cannot be written at exit are an alert and fail the run; a frame started
// maximised returns to its stored place; the editor's scroll bars follow
// the wheel and a dragged thumb (with a picture of it). Skipped, with a message, where no X
// server could be started; failed instead when CI is set.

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
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/kernel/Resources.h"
#include "platform/mfc/AfxWin.h"
#include "platform/win32/Kernel32.h"
#include "resources/EmbeddedResources.h"
#include "ui/win/ZcWin.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class ProgramOnScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char program[] = "tests_program_gtk";
    s_available = GtkDisplayChosen(program);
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

  // A WM_QUIT is left for the host's own loop.
  static bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000) {
    return ZcPumpMessagesUntil(done, timeoutMs);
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
  EXPECT_EQ(ZcReadTestFile(prefs.Std()).substr(0, 4), "ZSTT");
}

// The window of the layout that raises `code`, null when none does.
ZcWin* WindowRaising(ZcWin& window, ZcID code) {
  if (window.Event().Value() == code) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* found = child ? WindowRaising(*child, code) : nullptr) return found;
  }
  return nullptr;
}

// A point of a window's client area (or its frame) in the top-level
// window's client coordinates, where the display takes it.
POINT InFrame(HWND frame, HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  ScreenToClient(frame, &point);
  return point;
}

// The editor on the display with a text of 2000 lines and a line of 549
// characters: both scroll bars drawn; the wheel over it (the keyboard in the
// password box) and a drag of the vertical thumb move its view. The picture
// is left beside the test output.
TEST_F(ProgramOnScreenTest, TheEditorShowsScrollBarsThatTheWheelAndTheThumbMove) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* editorWindow = WindowRaising(*root, ZcFourCC("UTte"));
  ZcWin* passwordWindow = WindowRaising(*root, ZcFourCC("UTpw"));
  ASSERT_TRUE(editorWindow && passwordWindow);
  const HWND editor = editorWindow->NativeWindow();
  std::string text = "line 0\n" + std::string(549, 'w') + "\n";
  for (int line = 2; line < 1999; ++line) text += "line " + std::to_string(line) + "\n";
  text += "the last line";
  // The control alone is given the text: the tool holds no changed text
  // to ask about at the end.
  ASSERT_TRUE(SetWindowTextA(editor, text.c_str()));
  SetFocus(passwordWindow->NativeWindow());
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(editor, GWL_STYLE));
  EXPECT_NE(style & WS_VSCROLL, 0u);
  EXPECT_NE(style & WS_HSCROLL, 0u);
  const auto position = [editor] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(editor, SB_VERT, &info);
    return info;
  };
  PumpUntil([] { return false; }, 300);

  RECT client = {};
  GetClientRect(editor, &client);
  const POINT middle = InFrame(frame, editor, client.right / 2, client.bottom / 2);
  for (int notch = 0; notch < 2; ++notch) ASSERT_TRUE(ZxProbe::SimulateClick(frame, middle.x, middle.y, 5));
  EXPECT_TRUE(PumpUntil([&] { return position().nPos >= 6; }, 3000)) << position().nPos;
  EXPECT_EQ(GetFocus(), passwordWindow->NativeWindow());

  // The vertical thumb held and pulled down to the end of its track.
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  const SCROLLINFO before = position();
  const int thumbTop = arrow + static_cast<int>((client.bottom - 2 * arrow) * int64_t{before.nPos} / (before.nMax + 1));
  const POINT thumb = InFrame(frame, editor, client.right + barWidth / 2, thumbTop + 2);
  const POINT end = InFrame(frame, editor, client.right + barWidth / 2, client.bottom + 40);
  ASSERT_TRUE(ZxProbe::SimulateButton(frame, thumb.x, thumb.y, 1, true));
  PumpUntil([] { return false; }, 200);
  ASSERT_TRUE(ZxProbe::MovePointer(frame, end.x, end.y));
  PumpUntil([] { return false; }, 200);
  ASSERT_TRUE(ZxProbe::SimulateButton(frame, end.x, end.y, 1, false));
  EXPECT_TRUE(PumpUntil([&] { return position().nPos == position().nMax + 1 - static_cast<int>(position().nPage); },
                        3000))
      << position().nPos;

  ZxProbe::Flush();
  EXPECT_TRUE(ZxProbe::SaveScreenshot(ZcTestOutputPath("editor-scroll-bars.png")));
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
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
  EXPECT_EQ(ZcReadTestFile(prefs.Std()).substr(0, 4), "ZSTT");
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
  // The start-up alert about the folder is answered by the same timer (the
  // text of an earlier run would keep it from pressing).
  ExitBoxText().clear();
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
         "\t\tZcWindowPref { Obj(MWin) Pos(100,50,999,749) Max(Y) }\r\n\t}\r\n}\r\nEND\r\n";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsZoomed(frame));
  PumpUntil([] { return false; }, 600);

  ShowWindow(frame, SW_RESTORE);
  // Long enough for the display's own reports of the window to come back.
  PumpUntil([] { return false; }, 1500);
  EXPECT_TRUE(ZcWindowRectIs(frame, {100, 50, 1000, 750}));
  RECT client = {};
  GetClientRect(frame, &client);
  const SIZE shown = ZxProbe::ClientSizeShown(frame);
  EXPECT_EQ(shown.cx, client.right);

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  const std::string saved = ZcReadTestFile(prefs.Std());
  EXPECT_NE(saved.find("Pos(100,50,999,749)"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Max("), std::string::npos) << saved;
}

// Keys typed on the frame from the program's own message loop (its key
// bindings act there): one group of keys going down or up per timer tick.
// A group reaches the display at once, so a group that ends the run still
// leaves no key held for the next test. When the run has not ended a while
// after the last group, the frame is closed from the display instead and
// `leftOpen` tells.
struct TypedKey {
  const char* key;
  bool down;
};

struct Typing {
  std::vector<std::vector<TypedKey>> groups;
  HWND frame = nullptr;
  size_t next = 0;
  int idleTicks = 0;
  bool leftOpen = false;
};
Typing s_typing;

void CALLBACK TypeNextKeys(HWND, UINT, UINT_PTR, DWORD) {
  Typing& t = s_typing;
  if (!IsWindow(t.frame) || t.leftOpen) return;
  if (t.next < t.groups.size()) {
    for (const TypedKey& typed : t.groups[t.next]) ZxProbe::SimulateKey(t.frame, typed.key, typed.down);
    ++t.next;
    return;
  }
  if (++t.idleTicks < 30) return;
  t.leftOpen = true;
  ZxProbe::CloseFromDisplay(t.frame);
}

TEST_F(ProgramOnScreenTest, CtrlQStillEndsTheRunAfterAnAltShortcutOpenedAndClosedTheMenu) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  // Alt+F opens the File menu, which then has the keyboard when Alt goes up;
  // Escape closes it.
  s_typing = Typing{{{{"Alt_L", true}},
                     {{"f", true}},
                     {{"f", false}},
                     {{"Alt_L", false}},
                     {{"Escape", true}},
                     {{"Escape", false}},
                     {{"Control_L", true}, {"q", true}, {"q", false}, {"Control_L", false}}},
                    frame};
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &TypeNextKeys);
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
  EXPECT_FALSE(s_typing.leftOpen) << "Ctrl+Q did not end the run";
  EXPECT_FALSE(IsWindow(frame));
}

// A start-up alert: shown before the frame exists, a termination signal
// comes while it is open, and the user answers it a little later.
bool s_signalledDuringAlert = false;

void CALLBACK AnswerAlertAfterSignal(HWND, UINT, UINT_PTR, DWORD) {
  static int ticksSinceSignal = 0;
  if (ZxProbe::OpenBoxCount() == 0) return;
  if (!s_signalledDuringAlert) {
    s_signalledDuringAlert = true;
    ticksSinceSignal = 0;
    std::raise(SIGTERM);
    return;
  }
  if (++ticksSinceSignal == 5) ZxProbe::PressBoxButton(IDOK);
}

bool ShowStartupAlert(bool starting) {
  if (!starting) return false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, &AnswerAlertAfterSignal);
  MessageBoxA(nullptr, "The settings could not be read.", "PellorySafe", MB_OK | MB_ICONEXCLAMATION);
  KillTimer(nullptr, timer);
  return true;
}

TEST_F(ProgramOnScreenTest, ATerminationSignalDuringAStartupAlertEndsTheRunOnceTheFrameExists) {
  ZxGtkBackend::Instance().CloseOnTerminationSignals();
  s_signalledDuringAlert = false;
  hooks.startup.Add(&ShowStartupAlert);
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(s_signalledDuringAlert);
  HWND frame = app.Frame()->GetSafeHwnd();
  EXPECT_TRUE(PumpUntil([frame] { return !IsWindow(frame); }, 5000)) << "the signal was lost";
  if (IsWindow(frame)) ZxProbe::CloseFromDisplay(frame);  // ends the run all the same
  EXPECT_EQ(app.Run(), 0);
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.Std()).substr(0, 4), "ZSTT");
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
