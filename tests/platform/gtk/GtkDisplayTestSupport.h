#pragma once
// The GTK display tests' fixture: a small frame window of the class library
// (not the product) with its menu, status bar and About box, shown on the
// private X server before each test, and the waits and keys the tests use.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/Resources.h"
#include "platform/kernel/StopSignals.h"
#include "platform/mfc/AfxWin.h"
#include "platform/kernel/SecureZero.h"
#include "platform/testing/FreedMemory.h"
#include "platform/testing/OwnMemory.h"
#include "platform/user/Session.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/WinClipboard.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/WindowManagerOn.h"

constexpr UINT kCmdOpen = 32116;
constexpr UINT kCmdAsk = 32150;
constexpr UINT kCmdToggle = 32041;
constexpr UINT kCmdStubborn = 32042;
constexpr UINT_PTR kTickTimer = 5;

constexpr AfxMenuEntry kMenu[] = {
    {AfxMenuEntryKind::Popup, 0, "&File", 0},
    {AfxMenuEntryKind::Item, kCmdOpen, "Set original file...", 0},
    {AfxMenuEntryKind::Item, kCmdAsk, "Ask a question", 0},
    {AfxMenuEntryKind::Separator, 0, nullptr, 0},
    {AfxMenuEntryKind::Item, ID_APP_EXIT, "E&xit\tCtrl+Q", 0},
    {AfxMenuEntryKind::EndPopup, 0, nullptr, 0},
    {AfxMenuEntryKind::Popup, 0, "&Settings", 0},
    {AfxMenuEntryKind::Item, kCmdToggle, "Display banner text at start", 0},
    {AfxMenuEntryKind::Item, kCmdStubborn, "Allow weak passwords", MF_CHECKED},
    {AfxMenuEntryKind::EndPopup, 0, nullptr, 0},
};
constexpr AfxMenuResource kMenus[] = {{"fixtureMenu", 0, kMenu, sizeof kMenu / sizeof kMenu[0]}};
constexpr AfxDialogItem kAboutItems[] = {
    {AfxDialogItemKind::Icon, -1, nullptr, 11, 25, 20, 20, 128},
    {AfxDialogItemKind::CentredText, 32091, "Pellory Safe", 40, 10, 200, 8, 0},
    {AfxDialogItemKind::CentredText, 32092, "Version 2.02", 40, 30, 200, 8, 0},
    {AfxDialogItemKind::Rule, 605, nullptr, 40, 70, 200, 1, 0},
    {AfxDialogItemKind::DefPushButton, IDOK, "OK", 115, 86, 45, 14, 0},
};
constexpr AfxDialogResource kDialogs[] = {
    {100, "About PellorySafe", 114, 63, 280, 105, "MS Sans Serif", 8, kAboutItems, 5},
};
constexpr AfxResourceTables kTables = {kMenus, 1, kDialogs, 1, nullptr, 0};

// How many times a fixture frame heard that the session ends (the frame may
// be gone by the time a test looks).
inline int g_FrameSessionEnds = 0;

struct KeySeen {
  UINT message;
  WPARAM vk;
  LPARAM data;
};

class FixtureFrame : public CFrameWnd {
 public:
  CStatusBar statusBar;
  std::vector<UINT> commands;
  std::vector<KeySeen> keys;
  std::vector<CPoint> clicks;
  int ticks = 0;
  int boxAnswer = 0;
  UINT boxStyle = MB_YESNOCANCEL | MB_ICONQUESTION;
  std::string boxText = "Keep the changes?";
  std::string boxCaption = "Fixture question";
  POINT minimumTrack{434, 288};
  std::function<void()> onTick;

 protected:
  int OnCreate(LPCREATESTRUCTA create) override {
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 1)) return -1;
    statusBar.SetPaneText(0, "Ready");
    SetIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(128)), FALSE);
    return 0;
  }
  void OnGetMinMaxInfo(MINMAXINFO* info) override {
    CFrameWnd::OnGetMinMaxInfo(info);
    info->ptMinTrackSize = minimumTrack;
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(24, 40, 64));
    const COLORREF bars[] = {RGB(220, 60, 60), RGB(60, 180, 90), RGB(70, 110, 220), RGB(240, 200, 60)};
    for (int i = 0; i < 4; ++i) dc.FillSolidRect(CRect(40 + i * 90, 120, 110 + i * 90, 200), bars[i]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(40, 40, "A frame window of the layer, shown by GTK");
    dc.TextOut(40, 70, "Ticks: " + std::to_string(ticks));
  }
  void OnTimer(UINT_PTR id) override {
    if (id != kTickTimer) return CFrameWnd::OnTimer(id);
    ++ticks;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    if (onTick) onTick();
  }
  BOOL OnCmdMsg(UINT id, int code) override {
    if (id < 32000 || id > 33000) return CFrameWnd::OnCmdMsg(id, code);
    commands.push_back(id);
    if (id == kCmdToggle) {
      const bool checked = (::GetMenuState(GetMenuHandle(), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
      ::CheckMenuItem(GetMenuHandle(), id, checked ? MF_UNCHECKED : MF_CHECKED);
    }
    if (id == kCmdAsk)
      boxAnswer = MessageBoxA(m_hWnd, boxText.c_str(), boxCaption.c_str(), boxStyle);
    return TRUE;  // the stubborn item changes nothing
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
      keys.push_back(KeySeen{message, wParam, lParam});
    if (message == WM_LBUTTONDOWN) clicks.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (message == WM_ENDSESSION && wParam) ++g_FrameSessionEnds;
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class FixtureApp : public CWinApp {
 public:
  int ExitInstance() override {
    exited = true;
    return CWinApp::ExitInstance();
  }
  bool exited = false;
};

// Whether GDK's GL switch came with the test's environment, read before
// main and so before any suite starts the display.
const bool gtkTestGlSetOutside = std::getenv("GDK_GL") != nullptr;

class GtkDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_available = StartGtkDisplayForTests();
  }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK display test");
    ZuForgetSessionEnd();  // a signal of an earlier test ended its session
    m_PreviousTables = AfxInstallResourceTables(&kTables);
    m_App = std::make_unique<FixtureApp>();
    frame = new FixtureFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Fixture Frame", WS_OVERLAPPEDWINDOW, CRect(40, 30, 680, 510)));
    ASSERT_TRUE(m_Menu.LoadMenu("fixtureMenu"));
    ASSERT_TRUE(frame->SetMenu(&m_Menu));
    m_Menu.Detach();  // the window owns it now
    hwnd = frame->m_hWnd;
    m_App->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SetTimer(kTickTimer, 50);
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::IsShown(hwnd) && ZxProbe::DrawCount(hwnd) > 0; }));
  }

  void TearDown() override {
    if (!s_available) return;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    m_App.reset();
    AfxInstallResourceTables(m_PreviousTables);
    m_Watchdog.reset();
  }

  bool PumpUntil(const std::function<bool()>& done) { return ZxDisplayWait::Until(done, &quitSeen); }
  // The program has caught up with what was asked of it (ZxDisplayWait).
  bool CaughtUp() { return ZxDisplayWait::CaughtUp(&quitSeen); }
  // The screen shows all the window drew.
  bool Drawn(HWND window) { return ZxDisplayWait::Drawn(window, &quitSeen); }
  // The application's run ends by itself, with exit code 0, well before the
  // watchdog.
  bool RunEnds() {
    int exitCode = -1;
    const bool ended = ZxDisplayWait::Ends([&] { exitCode = App().Run(); });
    return ended && exitCode == 0;
  }
  // Real key input to the frame: a key by its GDK name pressed and
  // released, or only pressed or only released.
  void Key(const char* name) {
    Hold(name, true);
    Hold(name, false);
  }
  void Hold(const char* name, bool down) {
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateKey(hwnd, name, down); }));
  }
  // An edit control of that class in the frame that has the keyboard: the
  // desktop gives the frame the keyboard, a click gives the control the
  // focus, and the input method learns of it. Null where it did not come so
  // far (the failure said).
  HWND BoxWithTheKeyboard(const char* className) {
    const HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, className, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 230,
                                      300, 24, hwnd, nullptr, nullptr, nullptr);
    EXPECT_NE(edit, nullptr);
    Key("Shift_L");
    const bool focused = edit != nullptr && CaughtUp() &&
                         PumpUntil([this] { return ZxProbe::SimulateClick(hwnd, 45, 240, 1); }) &&
                         PumpUntil([edit] { return GetFocus() == edit; }) &&
                         PumpUntil([this] { return ZxProbe::InputMethodSeesAPassword(hwnd) >= 0; });
    EXPECT_TRUE(focused) << "the box did not get the keyboard";
    return focused ? edit : nullptr;
  }

  inline static bool s_available = false;
  FixtureFrame* frame = nullptr;
  HWND hwnd = nullptr;
  bool quitSeen = false;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
  std::unique_ptr<FixtureApp> m_App;
  CMenu m_Menu;
  const AfxResourceTables* m_PreviousTables = nullptr;

 protected:
  FixtureApp& App() { return *m_App; }
};
