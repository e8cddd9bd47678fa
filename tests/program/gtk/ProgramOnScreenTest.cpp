// The program on a real display: started with the GTK display, its frame
// appears with its caption and menu bar and a client area that is not blank
// (a screenshot is saved beside the test output for people to look at), and
// a close request from the display, or a termination signal, ends the run
// with exit code 0 and the preferences file written; the signal from any
// state, nothing waiting for an answer (a start-up alert before the frame
// exists, unsaved text, the question about it, another program's window
// holding the keyboard); so does Ctrl+Q, also
// after an Alt shortcut opened a menu and Escape closed it. Settings that
// cannot be written at exit are an alert and fail the run; a frame started
// maximised returns to its stored place; the editor's scroll bars follow
// the wheel and a dragged thumb (with a picture of it); Escape at the
// question whether to delete the original answers it, and the encryption
// ends in order; a notice raised from
// the Program Update window is a box over it that Enter or Escape closes,
// the keyboard back in that window after it (under a window manager) and
// Escape's release leaving it open; the unsaved-text question of "Install
// this update" is a box over that window too, and its Cancel starts no
// update; a file
// dragged from a GTK drag source reaches the Quick view's picture, and the
// frame refuses it; Program Update, the Image View and the frame destroyed
// or unmapped by another program go as their close would take them, shown
// or already hidden by that program, and the frame that program puts back
// comes back; the frame destroyed with unsaved text asks about it in a box
// of its own first. Failed, with a message, where no X
// server could be started.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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
#include "app/ZcMessagePump.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcUserMessages.h"
#include "app/ZcResourceImages.h"
#include "crypt/ZcxFormat.h"
#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkListingHold.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/DetachedProcess.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/Resources.h"
#include "platform/mfc/AfxWin.h"
#include "platform/user/Session.h"
#include "platform/win32/Kernel32.h"
#include "resources/EmbeddedResources.h"
#include "ui/win/ZcWin.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/program/gtk/ProgramOnScreenTest.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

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
  ASSERT_TRUE(ZxDisplayWait::Drawn(frame));
  EXPECT_TRUE(ZxProbe::SaveScreenshot(ZcTestOutputPath("pellorysafe-on-screen.png")));

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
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

// In the editor, a box of several lines, Tab types a tab; Ctrl+Tab leaves
// it for the next control and Ctrl+Shift+Tab for the one before, as in a
// GTK text view, so the keyboard alone gets out of it.
TEST_F(ProgramOnScreenTest, CtrlTabLeavesTheEditorWhereTabTypesATab) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ZcWin* editorWindow = root ? WindowRaising(*root, ZcFourCC("UTte")) : nullptr;
  ASSERT_TRUE(editorWindow && editorWindow->NativeWindow());
  const HWND editor = editorWindow->NativeWindow();
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::MappedOnTheDisplay(frame) && ZxProbe::KeyboardFocusOnX() == frame; }));
  RECT client = {};
  GetClientRect(editor, &client);
  const POINT middle = InFrame(frame, editor, client.right / 2, client.bottom / 2);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(frame, middle.x, middle.y, 1); }));
  ASSERT_TRUE(PumpUntil([editor] { return GetFocus() == editor; }));
  SetWindowTextA(editor, "");
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::PressKey(frame, "Tab"); }));
  EXPECT_TRUE(PumpUntil([editor] { return GetWindowTextLengthA(editor) == 1; }));
  EXPECT_EQ(GetFocus(), editor);
  for (const bool withShift : {false, true}) {
    SCOPED_TRACE(withShift ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
    SetFocus(editor);
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::PressKey(frame, "Tab", true, withShift); }));
    EXPECT_TRUE(PumpUntil([editor] { return GetFocus() != nullptr && GetFocus() != editor; }));
    EXPECT_EQ(GetWindowTextLengthA(editor), 1) << "the key typed into the editor";
  }
  SetWindowTextA(editor, "");
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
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
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());

  RECT client = {};
  GetClientRect(editor, &client);
  const POINT middle = InFrame(frame, editor, client.right / 2, client.bottom / 2);
  for (int notch = 0; notch < 2; ++notch) ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(frame, middle.x, middle.y, 5); }));
  EXPECT_TRUE(PumpUntil([&] { return position().nPos >= 6; })) << position().nPos;
  EXPECT_EQ(GetFocus(), passwordWindow->NativeWindow());

  // The vertical thumb held and pulled down to the end of its track.
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  const SCROLLINFO before = position();
  const int thumbTop = arrow + static_cast<int>((client.bottom - 2 * arrow) * int64_t{before.nPos} / (before.nMax + 1));
  const POINT thumb = InFrame(frame, editor, client.right + barWidth / 2, thumbTop + 2);
  const POINT end = InFrame(frame, editor, client.right + barWidth / 2, client.bottom + 40);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(frame, thumb.x, thumb.y, 1, true); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(frame, end.x, end.y); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(frame, end.x, end.y, 1, false); }));
  EXPECT_TRUE(PumpUntil([&] { return position().nPos == position().nMax + 1 - static_cast<int>(position().nPage); }))
      << position().nPos;

  ASSERT_TRUE(ZxDisplayWait::Drawn(frame));
  EXPECT_TRUE(ZxProbe::SaveScreenshot(ZcTestOutputPath("editor-scroll-bars.png")));
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

TEST_F(ProgramOnScreenTest, ATerminationSignalEndsTheRunInOrder) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ZxGtkBackend::Instance().EndOnTerminationSignals();
  std::raise(SIGTERM);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(IsWindow(frame));
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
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
  // The folder could not be made: nothing was written there, and the box
  // says why, as the start did.
  EXPECT_NE(ExitBoxText().find("Could not save the settings"), std::string::npos) << ExitBoxText();
  EXPECT_NE(ExitBoxText().find("A name of the path is not a folder: " + home.Path() + "/.config/Pellory\n"),
            std::string::npos)
      << ExitBoxText();
}

TEST_F(ProgramOnScreenTest, AFrameStartedMaximisedReturnsToItsStoredPlace) {
  ZcString prefs;
  GetPrefsFilePath(prefs);
  std::ofstream(prefs.StdCopy(), std::ios::binary)
      << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
         "\t\tZcWindowPref { Obj(MWin) Pos(100,50,999,749) Max(Y) }\r\n\t}\r\n}\r\nEND\r\n";
  ForgetPrefsFolder();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsZoomed(frame));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());

  ShowWindow(frame, SW_RESTORE);
  // Once the display's own reports of the window have come back.
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_TRUE(ZcWindowRectIs(frame, {100, 50, 1000, 750}));
  RECT client = {};
  GetClientRect(frame, &client);
  const SIZE shown = ZxProbe::ClientSizeShown(frame);
  EXPECT_EQ(shown.cx, client.right);

  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  const std::string saved = ZcReadTestFile(prefs.StdCopy());
  EXPECT_NE(saved.find("Pos(100,50,999,749)"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Max("), std::string::npos) << saved;
}

// Keys typed on the frame from the program's own message loop (its key
// bindings act there): one group of keys going down or up per timer tick.
// A group reaches the display at once, so a group that ends the run still
// leaves no key held for the next test; a key goes only while the frame
// holds the keyboard, the rest of its group waiting for the next tick. When
// the run has not ended a while after the last group, the frame is closed
// from the display instead and `leftOpen` tells.
struct TypedKey {
  const char* key;
  bool down;
};

struct Typing {
  std::vector<std::vector<TypedKey>> groups;
  HWND frame = nullptr;
  size_t next = 0;
  size_t inGroup = 0;  // the keys of the next group already sent
  int idleTicks = 0;
  bool leftOpen = false;
};
Typing s_typing;

void CALLBACK TypeNextKeys(HWND, UINT, UINT_PTR, DWORD) {
  Typing& t = s_typing;
  if (!IsWindow(t.frame) || t.leftOpen) return;
  if (t.next < t.groups.size()) {
    const std::vector<TypedKey>& group = t.groups[t.next];
    while (t.inGroup < group.size() &&
           ZxProbe::SimulateKey(t.frame, group[t.inGroup].key, group[t.inGroup].down))
      ++t.inGroup;
    if (t.inGroup == group.size()) {
      ++t.next;
      t.inGroup = 0;
    }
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
// comes while it is open. Nobody answers it: the signal ends it, and the run
// after the start.
bool s_signalledDuringAlert = false;
int s_alertAnswer = 0;

void CALLBACK SignalDuringAlert(HWND, UINT, UINT_PTR, DWORD) {
  if (ZxProbe::OpenBoxCount() == 0 || s_signalledDuringAlert) return;
  s_signalledDuringAlert = true;
  std::raise(SIGTERM);
}

bool ShowStartupAlert(bool starting) {
  if (!starting) return false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, &SignalDuringAlert);
  s_alertAnswer = MessageBoxA(nullptr, "The settings could not be read.", "PellorySafe", MB_OK | MB_ICONEXCLAMATION);
  KillTimer(nullptr, timer);
  return true;
}

TEST_F(ProgramOnScreenTest, ATerminationSignalDuringAStartupAlertEndsTheAlertAndTheRun) {
  ZxGtkBackend::Instance().EndOnTerminationSignals();
  s_signalledDuringAlert = false;
  s_alertAnswer = 0;
  hooks.startup.Add(&ShowStartupAlert);
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(s_signalledDuringAlert);
  EXPECT_EQ(s_alertAnswer, IDOK);  // as closing it answers
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
  HWND frame = app.Frame()->GetSafeHwnd();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(IsWindow(frame));
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
}

// A termination signal (a logout) ends the run in order from any state,
// nobody answering anything: with unsaved text in the editor, which is
// dropped with a line on standard error; with the unsaved-text question of
// a close open; with another program's window holding the keyboard. The
// exit code is the usual one and the settings are written.
enum class SignalledState { UnsavedText, QuestionOpen, AnotherProgramActive };

class ProgramSignalTest : public ProgramOnScreenTest, public testing::WithParamInterface<SignalledState> {};

// When the signal went, in the test thread's own time (ZhOwnTimeNs): what
// the run takes after it is its own work and waits, not a busy machine's.
struct Signalling {
  bool raised = false;
  uint64_t atNs = 0;
};
Signalling s_signalling;

void Signal() {
  s_signalling.raised = true;
  s_signalling.atNs = ZhOwnTimeNs();
  std::raise(SIGTERM);
}

void CALLBACK SignalWhenTheQuestionIsOpen(HWND, UINT, UINT_PTR, DWORD) {
  if (!s_signalling.raised && ZxProbe::OpenBoxCount() > 0) Signal();
}

TEST_P(ProgramSignalTest, ATerminationSignalEndsTheRunInOrderWithoutAskingAnything) {
  ZxGtkBackend::Instance().EndOnTerminationSignals();
  // The encryption tool with its hooks, as the program has it: it keeps the
  // editor's text and asks about it at the close and at the exit.
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  // Text typed into the editor: the tool takes it as changed.
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  s_signalling = Signalling{};
  UINT_PTR timer = 0;
  switch (GetParam()) {
    case SignalledState::UnsavedText:
      Signal();
      break;
    case SignalledState::QuestionOpen:
      // The close's question about the text, signalled once it is on screen.
      timer = SetTimer(nullptr, 0, 40, &SignalWhenTheQuestionIsOpen);
      ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
      break;
    case SignalledState::AnotherProgramActive:
      ASSERT_TRUE(ZxProbe::FocusAnotherProgram());
      ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; })) << "the frame kept the keyboard";
      Signal();
      break;
  }
  testing::internal::CaptureStderr();
  const int exitCode = app.Run();
  const uint64_t tookMs = (ZhOwnTimeNs() - s_signalling.atNs) / 1'000'000;
  const std::string said = testing::internal::GetCapturedStderr();
  if (timer) KillTimer(nullptr, timer);
  ZxProbe::CloseAnotherProgram();
  EXPECT_TRUE(s_signalling.raised);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
  EXPECT_NE(said.find("the editor's unsaved text was dropped"), std::string::npos) << said;
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
  EXPECT_LT(tookMs, 1000u) << "the run ended " << tookMs << " ms after the signal";
}

INSTANTIATE_TEST_SUITE_P(States, ProgramSignalTest,
                         testing::Values(SignalledState::UnsavedText, SignalledState::QuestionOpen,
                                         SignalledState::AnotherProgramActive),
                         [](const testing::TestParamInfo<SignalledState>& info) {
                           switch (info.param) {
                             case SignalledState::UnsavedText: return std::string("UnsavedText");
                             case SignalledState::QuestionOpen: return std::string("QuestionOpen");
                             default: return std::string("AnotherProgramActive");
                           }
                         });

// "Delete original after encryption" ticked: once the file is encrypted,
// the question whether to delete the original is a box of the desktop, and
// Escape on it answers No: the original stays, the run ends with its
// message and the next command runs. A question still open at the
// waits' limit after Escape is ended by a quit (which answers it
// too), so the test fails rather than waits.
struct QuestionSeen {
  std::string text;
  bool escaped = false;
};
QuestionSeen s_question;

void CALLBACK AnswerTheQuestionByEscape(HWND, UINT, UINT_PTR, DWORD) {
  QuestionSeen& q = s_question;
  if (ZxProbe::OpenBoxCount() == 0 || q.escaped || !ZxProbe::FocusOpenDialog()) return;
  q.text = ZxProbe::OpenBoxText();
  q.escaped = ZxProbe::PressKey(ZxProbe::OpenDialog(), "Escape");
}

TEST_F(ProgramOnScreenTest, EscapeAtTheDeleteQuestionKeepsTheOriginalAndTheNextCommandRuns) {
  AddEncryptionTool();
  const std::string original = home.Path() + "/orig.txt";
  ZcWriteTestFile(original, "a few plain words\n");
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  auto* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* password = WindowRaising(*root, ZcFourCC("UTpw"));
  ZcWin* name = WindowRaising(*root, ZcFourCC("FilA"));
  ZcWin* deleteOriginal = WindowRaising(*root, ZcFourCC("UTdo"));
  ZcWin* encrypt = WindowRaising(*root, ZcFourCC("UTec"));
  ZcWin* alerts = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
  ASSERT_TRUE(password && name && deleteOriginal && encrypt && alerts);
  const auto click = [frame](ZcWin* window) {
    RECT at{};
    GetWindowRect(window->NativeWindow(), &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    return PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, at); });
  };
  const auto textOf = [](ZcWin* window) {
    char text[256] = {};
    GetWindowTextA(window->NativeWindow(), text, sizeof text);
    return std::string(text);
  };
  // Typed as the user types them; the boxes hand each key's text on.
  ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
  ASSERT_TRUE(click(password));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == password->NativeWindow(); }));
  ASSERT_TRUE(TypedHoldingTheKeyboard(frame, "Tr0ub4dor&3-"));
  ASSERT_TRUE(PumpUntil([&] { return textOf(password).size() == 12; }));
  ASSERT_TRUE(click(name));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == name->NativeWindow(); }));
  ASSERT_TRUE(TypedHoldingTheKeyboard(frame, original));
  ASSERT_TRUE(PumpUntil([&] { return textOf(name) == original; })) << textOf(name);
  ASSERT_TRUE(click(deleteOriginal));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());

  s_question = QuestionSeen{};
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerTheQuestionByEscape);
  ASSERT_TRUE(click(encrypt));
  const bool answered =
      ZxDisplayWait::Ends([] { PumpUntil([] { return s_question.escaped && ZxProbe::OpenBoxCount() == 0; }); });
  KillTimer(nullptr, timer);
  EXPECT_TRUE(s_question.escaped);
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
  EXPECT_EQ(s_question.text.rfind("Are you sure you want to delete the original file?\n" + original, 0), 0u)
      << s_question.text;
  EXPECT_TRUE(answered) << "the question closed by Escape never answered";
  const auto titled = [&](const std::string& title) { return textOf(alerts).rfind(title + "\r\n", 0) == 0; };
  EXPECT_TRUE(PumpUntil([&] { return titled("Encryption complete - file saved"); }))
      << textOf(alerts);
  EXPECT_EQ(ZcReadTestFile(original), "a few plain words\n");
  EXPECT_TRUE(std::ifstream(original + ".zcx").good());
  // The operation has ended: the next command is no longer refused as one
  // that waits for it.
  ASSERT_TRUE(click(encrypt));
  EXPECT_TRUE(PumpUntil([&] { return titled("Encrypted file already exists"); }))
      << textOf(alerts);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The notice of "Update Program" (no newer update in this run) is raised from
// the Program Update window: a box over that window (GTK's transient for it,
// above it), which Enter closes; the window stays, and the keyboard and the
// window manager's activation go back to it. Escape closes the notice too,
// and its release, which comes to Program Update once that has the
// keyboard back, leaves Program Update open; a whole Escape then closes it.
// Answered by a timer in the box's own loop; a picture of it lands beside
// the test output.
struct NoticeSeen {
  bool byEscape = false;  // only the press of Escape, else Enter
  HWND owner = nullptr;
  std::string title;
  std::string text;
  bool pressed = false;
};
NoticeSeen s_notice;

void CALLBACK AnswerTheNotice(HWND, UINT, UINT_PTR, DWORD) {
  if (s_notice.pressed || ZxProbe::OpenBoxCount() == 0 || !ZxProbe::FocusOpenDialog()) return;
  s_notice.owner = ZxProbe::OpenDialogOwner();
  s_notice.title = ZxProbe::OpenBoxTitle();
  s_notice.text = ZxProbe::OpenBoxText();
  if (s_notice.byEscape) {
    s_notice.pressed = ZxProbe::KeyAtFocus(ZxProbe::OpenDialog(), "Escape", true);
    return;
  }
  ZxProbe::DrawOpenDialogNow();
  ZxProbe::SaveScreenshot(ZcTestOutputPath("update-notice.png"));
  s_notice.pressed = ZxProbe::PressKey(ZxProbe::OpenDialog(), "Return");
}

TEST_F(ProgramOnScreenTest, TheUpdateNoticeIsABoxOverTheProgramUpdateWindowThatEnterCloses) {
  // A desktop's window manager chooses a window to activate when the box goes.
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
  hooks.startup.Add(&ZcProgramUpdate::Install);
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* button = FindWindowByEvent(*root, kUpdateRunCode);
  ASSERT_TRUE(button && button->NativeWindow());
  const HWND update = GetAncestor(button->NativeWindow(), GA_ROOT);
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(frame, 32150));  // Help, "Update program..."
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(update) && ZxProbe::DrawCount(update) > 0; }));
  EXPECT_EQ(ZxProbe::Title(update), "Program Update");  // the layout's " Program Update", trimmed
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, update, reinterpret_cast<POINT*>(&at), 2);
  // The window manager gives the shown window the focus in its own time.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() != nullptr && GetAncestor(GetFocus(), GA_ROOT) == update; }));
  const HWND focused = GetFocus();
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "the notice closed by Escape" : "the notice closed by Enter");
    s_notice = NoticeSeen{};
    s_notice.byEscape = byEscape;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerTheNotice);
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(update, at); }));
    EXPECT_TRUE(PumpUntil([] { return s_notice.pressed && ZxProbe::OpenBoxCount() == 0; }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(s_notice.owner, update);
    EXPECT_EQ(s_notice.title, "Note");
    EXPECT_EQ(s_notice.text.rfind("Update file ", 0), 0u) << s_notice.text;
    EXPECT_TRUE(ZxProbe::IsShown(update));
    EXPECT_TRUE(PumpUntil(
        [&] {
          return GetActiveWindow() == update && ZxProbe::ActiveWindowOfManager() == update &&
                 ZxProbe::KeyboardFocusOnX() == update;
        }))
        << "active " << GetActiveWindow() << ", the manager's " << ZxProbe::ActiveWindowOfManager()
        << ", the keyboard's " << ZxProbe::KeyboardFocusOnX() << "; the frame " << frame << ", Program Update "
        << update;
    EXPECT_EQ(GetFocus(), focused) << "the control with the keyboard before the click has it no more";
  }
  // Escape's release, now at Program Update, then Tab, which moves the
  // keyboard on once the release has been handled.
  ASSERT_TRUE(PumpUntil([update] { return ZxProbe::KeyAtFocus(update, "Escape", false); }));
  ASSERT_TRUE(PumpUntil([update] { return ZxProbe::PressKey(update, "Tab"); }));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() != focused || !ZxProbe::IsShown(update); }));
  EXPECT_TRUE(ZxProbe::IsShown(update)) << "the release of the notice's Escape closed Program Update";
  EXPECT_EQ(GetActiveWindow(), update);
  ASSERT_TRUE(PumpUntil([update] { return ZxProbe::PressKey(update, "Escape"); }));
  EXPECT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(update); })) << "Escape did not close Program Update";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Program Update and the Image View, their windows destroyed or taken off
// the screen by another program (under a window manager, as on a desktop):
// each is gone as its close would take it, no click finds it where it
// stood, the keyboard is back in the frame, and it comes back when the
// program shows it again (one taken off also when that program puts it
// back). The frame's window destroyed, the run ends in order as a stop
// signal ends it: nothing asks
// about the editor's unsaved text, which is dropped with a line on standard
// error, and the settings are written.
TEST_F(ProgramOnScreenTest, WindowsAnotherProgramDestroysOrUnmapsGoAsTheirCloseTakesThem) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
  hooks.startup.Add(&ZcProgramUpdate::Install);
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* button = FindWindowByEvent(*root, kUpdateRunCode);
  ZcWin* picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(button && button->NativeWindow() && picture && picture->NativeWindow());
  // Each shows its window as the user would; false while it cannot yet (the
  // menu's item is greyed until the menu bar has caught up).
  struct Shown {
    const char* name;
    HWND window;
    std::function<bool()> show;
  };
  const Shown windows[] = {
      {"Program Update", GetAncestor(button->NativeWindow(), GA_ROOT),
       [frame] { return ZxProbe::ChooseMenuItem(frame, 32150); }},  // Help, "Update program..."
      {"the Image View", GetAncestor(picture->NativeWindow(), GA_ROOT), [] {
         ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
         return true;
       }},
  };
  struct Action {
    const char* how;
    bool (*act)(HWND);
    bool putBack;
  };
  // Hidden in the layer by the unmap first, the window goes all the same.
  const auto unmapThenDestroy = [](HWND w) {
    return ZxProbe::UnmapFromAnotherProgram(w) && PumpUntil([w] { return !IsWindowVisible(w); }) &&
           ZxProbe::DestroyFromAnotherProgram(w);
  };
  const Action actions[] = {{"destroyed", &ZxProbe::DestroyFromAnotherProgram, false},
                            {"unmapped", &ZxProbe::UnmapFromAnotherProgram, true},
                            {"unmapped, then destroyed", unmapThenDestroy, false}};
  // On the screen as another program sees it: what it does to the window
  // before then is undone by the map still on its way.
  const auto onScreen = [](HWND w) {
    return IsWindowVisible(w) && ZxProbe::IsShown(w) && ZxProbe::MappedOnTheDisplay(w) && ZxProbe::DrawCount(w) > 0;
  };
  for (const Shown& w : windows) {
    for (const Action& a : actions) {
      SCOPED_TRACE(std::string(w.name) + " " + a.how);
      ASSERT_TRUE(PumpUntil(w.show));
      ASSERT_TRUE(PumpUntil([&] { return onScreen(w.window) && GetActiveWindow() == w.window; }));
      RECT place{};
      GetWindowRect(w.window, &place);
      const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
      ASSERT_TRUE(a.act(w.window));
      EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(w.window) && GetActiveWindow() == frame; }))
          << "shown " << IsWindowVisible(w.window) << ", active " << GetActiveWindow();
      const HWND under = WindowFromPoint(centre);
      EXPECT_TRUE(under == nullptr || GetAncestor(under, GA_ROOT) == frame) << under;
      EXPECT_TRUE(GetFocus() == nullptr || GetAncestor(GetFocus(), GA_ROOT) == frame);
      if (a.putBack) {
        ASSERT_TRUE(ZxProbe::MapFromAnotherProgram(w.window));
        EXPECT_TRUE(PumpUntil([&] { return onScreen(w.window); }))
            << "not back when put back: " << IsWindowVisible(w.window) << ZxProbe::IsShown(w.window)
            << ZxProbe::DrawCount(w.window);
        ASSERT_TRUE(ZxProbe::CloseFromDisplay(w.window));
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(w.window); }));
      }
      ASSERT_TRUE(PumpUntil(w.show));
      EXPECT_TRUE(PumpUntil([&] { return onScreen(w.window); }))
          << "not shown again: " << IsWindowVisible(w.window) << ZxProbe::IsShown(w.window)
          << ZxProbe::DrawCount(w.window);
      ASSERT_TRUE(ZxProbe::CloseFromDisplay(w.window));
      EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(w.window) && !ZxProbe::IsShown(w.window); }));
    }
  }

  // The frame taken off the screen and put back by that program (the window
  // manager lets go of it, then takes it into a new frame): back on the
  // screen.
  ASSERT_TRUE(ZxProbe::UnmapFromAnotherProgram(frame));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(frame) && !ZxProbe::IsShown(frame); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_TRUE(ZxProbe::MapFromAnotherProgram(frame));
  EXPECT_TRUE(PumpUntil([&] { return onScreen(frame); }))
      << "the frame not back: " << IsWindowVisible(frame) << ZxProbe::IsShown(frame) << ZxProbe::MappedOnTheDisplay(frame);

  // Destroyed, the frame ends the run in order, saying so in a line of the
  // program's own.
  ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(frame));
  testing::internal::CaptureStderr();
  const int exitCode = app.Run();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
  EXPECT_NE(said.find("pellorysafe: the main window was destroyed by another program; ending, the settings saved\n"),
            std::string::npos)
      << said;
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
}

// What the question about unsaved text showed once it was on the screen, and
// how it was answered: a button of the box, or a stop signal.
struct UnsavedQuestion {
  int answer = 0;  // IDNO, IDCANCEL; 0 raises SIGTERM instead
  bool seen = false;
  std::string text;
  HWND owner = nullptr;
};
UnsavedQuestion s_unsaved;

void CALLBACK AnswerTheUnsavedQuestion(HWND, UINT, UINT_PTR, DWORD) {
  UnsavedQuestion& q = s_unsaved;
  if (q.seen || ZxProbe::OpenBoxCount() == 0 || !ZxProbe::FocusOpenDialog()) return;
  q.seen = true;
  q.text = ZxProbe::OpenBoxText();
  q.owner = ZxProbe::OpenDialogOwner();
  if (q.answer == 0) {
    std::raise(SIGTERM);
    return;
  }
  ZxProbe::PressBoxButton(q.answer);
}

// The frame destroyed by another program while the editor holds unsaved
// text: the display is still there, so the program asks what the close asks,
// in a box of its own (the frame is gone from the screen). No ends the run in
// order with the text not kept, as at the close; Cancel brings the frame back
// and the run goes on, the text still in the editor; the text is dropped
// without asking only when a stop signal comes while it asks.
struct UnsavedAnswer {
  const char* name;
  int answer;
  bool dropped;
};

void PrintTo(const UnsavedAnswer& answer, std::ostream* out) { *out << answer.name; }

class ProgramUnsavedTextTest : public ProgramOnScreenTest, public testing::WithParamInterface<UnsavedAnswer> {};

TEST_P(ProgramUnsavedTextTest, AFrameAnotherProgramDestroysAsksAboutItInABoxOfItsOwn) {
  const UnsavedAnswer& c = GetParam();
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  ZxGtkBackend::Instance().EndOnTerminationSignals();
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::MappedOnTheDisplay(frame); }));
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  s_unsaved = UnsavedQuestion{};
  s_unsaved.answer = c.answer;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerTheUnsavedQuestion);
  ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(frame));
  testing::internal::CaptureStderr();
  if (c.answer == IDCANCEL) {
    EXPECT_TRUE(PumpUntil([frame] {
      return s_unsaved.seen && IsWindowVisible(frame) && ZxProbe::MappedOnTheDisplay(frame) &&
             ZxProbe::DrawCount(frame) > 0;
    })) << "the frame did not come back";
    EXPECT_EQ(s_unsaved.owner, nullptr);
    // The text is still there to be saved: the close asks about it again.
    s_unsaved = UnsavedQuestion{};
    s_unsaved.answer = IDNO;
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  }
  const int exitCode = app.Run();
  const std::string said = testing::internal::GetCapturedStderr();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(s_unsaved.seen);
  EXPECT_EQ(s_unsaved.text.rfind("The text has changed.", 0), 0u) << s_unsaved.text;
  EXPECT_EQ(s_unsaved.owner, c.answer == IDCANCEL ? frame : nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
  EXPECT_EQ(said.find("the editor's unsaved text was dropped") != std::string::npos, c.dropped) << said;
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramUnsavedTextTest,
                         testing::Values(UnsavedAnswer{"No", IDNO, false}, UnsavedAnswer{"Cancel", IDCANCEL, false},
                                         UnsavedAnswer{"AStopSignal", 0, true}),
                         [](const testing::TestParamInfo<UnsavedAnswer>& info) { return std::string(info.param.name); });

// The Image View open when a run ends, under a window manager: the next
// start does not open it empty (it opened over the main window, its Depth
// and Resolution boxes cut at its right edge), and shown again it holds its
// controls whole at the place and size it was left.
TEST_F(ProgramOnScreenTest, TheImageViewOpenAtTheEndIsNotOpenedAtTheNextStart) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  const auto onScreen = [](HWND w) {
    return IsWindowVisible(w) && ZxProbe::IsShown(w) && ZxProbe::MappedOnTheDisplay(w) && ZxProbe::DrawCount(w) > 0;
  };
  const auto show = [] {
    ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
  };
  RECT left{};
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "the next start" : "the first start");
    ZcHookLists lists;
    ProgramsHooks(lists);
    CMainApp app(lists);
    HWND frame = Start(app);
    ASSERT_NE(frame, nullptr);
    ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
    ZcWin* view = root ? FindWindowByWindowID(*root, ZcFourCC("QvwW")) : nullptr;
    ASSERT_TRUE(view && view->NativeWindow());
    const HWND window = view->NativeWindow();
    RECT place0{};
    GetWindowRect(window, &place0);
    if (again) {
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      EXPECT_FALSE(IsWindowVisible(window));
      EXPECT_FALSE(ZxProbe::IsShown(window));
    }
    show();
    ASSERT_TRUE(PumpUntil([&] { return onScreen(window); }));
    if (!again) {
      // The user moves it aside: its place is a setting now.
      ASSERT_TRUE(ZxProbe::MoveFromDisplay(window, 120, 90));
      ASSERT_TRUE(PumpUntil([&] {
        RECT at{};
        GetWindowRect(window, &at);
        return at.left != place0.left || at.top != place0.top;
      }));
    }
    RECT client{};
    GetClientRect(window, &client);
    const SIZE shown = ZxProbe::ClientSizeShown(window);
    EXPECT_EQ(shown.cx, client.right);
    EXPECT_EQ(shown.cy, client.bottom);
    for (const ZcID code : {ZcFourCC("FTex"), ZcFourCC("ITex"), ZcFourCC("QVcd"), ZcFourCC("QVis"), ZcFourCC("QVir")}) {
      ZcWin* box = FindWindowBySetTextID(*view, code);
      ASSERT_NE(box, nullptr) << code;
      EXPECT_LE(box->Pos().Value().x + box->Size().Value().x, client.right) << code;
    }
    RECT place{};
    GetWindowRect(window, &place);
    if (again) {
      EXPECT_EQ(place.left, left.left);
      EXPECT_EQ(place.top, left.top);
      EXPECT_EQ(place.right - place.left, left.right - left.left);
      EXPECT_EQ(place.bottom - place.top, left.bottom - left.top);
    }
    left = place;
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
    // The next start reads the settings this one wrote.
    ForgetRunState();
  }
}

// "Save text file" with no encrypted file named asks for one in a save
// chooser (its button "Save"), which takes a name of a file that does not
// exist yet, typed and ended with Enter: the text is saved under it. (An open
// chooser, whose Enter on a new name does nothing, would leave the text
// unsaved.) The chooser shows the folder the program was started in, as the
// name is typed once that folder is listed: also a folder with nothing to
// list (an empty one, one whose only file is hidden), where the wait for
// rows in the list never ended and the name was never typed.
TEST_F(ProgramOnScreenTest, SaveTextFileWithoutAnEncryptedNameTakesANewNameInASaveChooser) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::MappedOnTheDisplay(frame); }));
  ZcTempFolder files{ZcChooserFolder()};  // typed into a chooser
  const ZcTempFolder empty, hiddenOnly;
  ZcWriteTestFile(hiddenOnly.File(".a hidden note"), "hidden");
  const std::string startedIn = std::filesystem::current_path().string();
  const std::pair<const char*, std::string> folders[] = {
      {"the folder the test started in", startedIn}, {"an empty folder", empty.Path()},
      {"a folder holding only a hidden file", hiddenOnly.Path()}};
  for (size_t i = 0; i < std::size(folders); ++i) {
    const auto& [what, folder] = folders[i];
    SCOPED_TRACE(what);
    std::filesystem::current_path(folder);
    // No encrypted file named.
    ZcEventQue::Get()->Send(ZcFourCC("FilB"), nullptr, ZcMake<ZcStringEventData>(ZcString()), false);
    ZcEventQue::Get()->Send(ZcFourCC("UTpw"), nullptr, ZcMake<ZcStringEventData>(ZcString("Tr0ub4dor&3-")), false);
    ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("a new note\n")), false);
    s_saveChooser = SaveChooserSeen{};
    s_saveChooser.name = files.File("new-note " + std::to_string(i) + ".txt.zcx");
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &NameTheNewFile);
    const bool ended = ZxDisplayWait::Ends([] {
      ZcEventQue::Get()->Send(ZcFourCC("UTes"), nullptr, ZcPtr<ZcEventData>(), false);
    });
    KillTimer(nullptr, timer);
    std::filesystem::current_path(startedIn);
    // A save that never ended leaves its chooser, and the text unsaved, to
    // no one: the program's end would ask about the text for good.
    ASSERT_TRUE(ended) << "the save waited for good: " << ZxProbe::OpenBoxTitle() << " " << ZxProbe::OpenBoxText();
    EXPECT_TRUE(s_saveChooser.typedWhole) << "the chooser lost the keyboard as the name was typed";
    EXPECT_TRUE(s_saveChooser.entered);
    EXPECT_EQ(s_saveChooser.accept, "_Save") << s_saveChooser.title;
    EXPECT_TRUE(std::ifstream(s_saveChooser.name).good()) << "nothing saved under the typed name";
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// What the window did while a step ("Save text file", "Encrypt file")
// waited for a lock: a timer of the window's ran (its messages were
// pumped) while a report was up and the program waited.
bool s_answeredWhileWaiting = false;

void LookWhileAStepWaits(HWND, UINT, UINT_PTR, DWORD) {
  if (GetProgressMgr()->ReportCount() > 0 && ZcWaitsForALock(::getpid())) s_answeredWhileWaiting = true;
}

// Sends the command `code` to the program as its button does, and says
// whether the window answered while the command waited for a lock.
bool AnsweredWhileItWaits(ZcID code) {
  s_answeredWhileWaiting = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookWhileAStepWaits);
  ZcEventQue::Get()->Send(code, nullptr, ZcPtr<ZcEventData>(), false);
  KillTimer(nullptr, timer);
  return s_answeredWhileWaiting;
}

// Sends `text` to the program on the code `code`, as a box does.
void SendText(ZcID code, const std::string& text) {
  ZcEventQue::Get()->Send(code, nullptr, ZcMake<ZcStringEventData>(ZcString(text.c_str())), false);
}

// A step while a copy of the program, stopped by Ctrl+Z, keeps a lock it
// needs: on the display too the window answers while the step waits (its
// timers run), the wait ends within its bound, the alert says why, and
// the step is made once that copy is gone. "Save text file" while the copy
// keeps the note's lock (stopped just after its rename): "Another program
// is saving this file.", the text stays in the editor. "Encrypt file" with
// Use Salt while it keeps the settings lock (stopped in the middle of its
// settings save): the salt is read again before the encryption has a
// report, and the wait answers under a report of its own; "Another copy of
// the program is using the settings.", nothing is encrypted.
TEST_F(ProgramOnScreenTest, AStepWaitingForAStoppedCopysLockKeepsTheWindowAnswering) {
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::MappedOnTheDisplay(frame); }));
  ZcTempFolder files;
  const std::string note = files.File("note.txt.zcx");
  ZcByteBuffer encrypted;
  const std::string plain = "the note\n";
  ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString("Tr0ub4dor&3-"),
                             ZcString(), ZcxFlags::Defaults(), encrypted),
            ZcxStatus::kDone);
  ZcWriteTestFile(note, std::string(reinterpret_cast<const char*>(encrypted.Data()), encrypted.Size()));
  SendText(ZcFourCC("FilB"), note);
  SendText(ZcFourCC("UTpw"), "Tr0ub4dor&3-");
  ZcEventQue::Get()->Send(ZcFourCC("UTee"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_FALSE(MessageHistory().empty());
  ASSERT_EQ(MessageHistory().back().title.StdCopy(), "Decryption complete");
  SendText(ZcFourCC("UTte"), "the note, edited\n");
  const ZcLockWaitLimit waits(1000);
  {
    const ZcStoppedLockHolder copy([&](const ZcStoppedLockHolder::Stop& stop) {
      const int folder = ::open(files.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const ZkNameLock lock(folder, "note.txt.zcx");
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    EXPECT_TRUE(AnsweredWhileItWaits(ZcFourCC("UTes"))) << "the window's timers did not run while the save waited";
    EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Another program is saving this file.");
    EXPECT_EQ(ZcReadTestFile(note), std::string(reinterpret_cast<const char*>(encrypted.Data()), encrypted.Size()));
  }
  ZcEventQue::Get()->Send(ZcFourCC("UTes"), nullptr, ZcPtr<ZcEventData>(), false);
  EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");

  ZcWriteTestFile(files.File("a.txt"), "the only copy");
  SendText(ZcFourCC("FilA"), files.File("a.txt"));
  SendText(ZcFourCC("FilB"), files.File("a.zcx"));
  ZcEventQue::Get()->Send(ZcFourCC("UTus"), nullptr, ZcMake<ZcBoolEventData>(true), false);
  {
    const ZcStoppedLockHolder copy([](const ZcStoppedLockHolder::Stop& stop) {
      const ZcPrefsFileLock lock;
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    EXPECT_TRUE(AnsweredWhileItWaits(ZcFourCC("UTec"))) << "the window's timers did not run while the encryption "
                                                           "waited";
    EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Another copy of the program is using the settings.");
    EXPECT_FALSE(std::ifstream(files.File("a.zcx")).good());
  }
  ZcEventQue::Get()->Send(ZcFourCC("UTec"), nullptr, ZcPtr<ZcEventData>(), false);
  EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The choosers of the window's buttons that pick a file to read ("Sha256
// hash of file", "Select file" beside the original and beside the encrypted
// file) are the desktop's open choosers, with no name box (which a save
// chooser has), under a window manager; a path typed at once (its '/' opens
// the chooser's location entry) is the file chosen, as Enter takes it.
TEST_F(ProgramOnScreenTest, TheChoosersOfAFileToReadTakeAPathTypedAtOnce) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  // The clicks go to where the window manager put the frame: once it holds
  // the keyboard, it is placed (a click before could land beside a button).
  ASSERT_TRUE(PumpUntil(
      [frame] { return ZxProbe::MappedOnTheDisplay(frame) && ZxProbe::KeyboardFocusOnX() == frame; }));
  ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  // Each opens on a file picked before, whose name a name box would hold;
  // another is typed.
  ZcTempFolder files{ZcChooserFolder()};  // typed into a chooser
  const std::string picked = files.File("picked.txt");
  std::ofstream(picked) << "x";
  ZcString pickedPath(picked.c_str());
  for (const char* key : {"FileA", "FileB", "FileC"}) SetStringPref(pickedPath, ZcString(key), ZcString(), kNilID);
  const std::string typed = files.File("typed.txt");
  std::ofstream(typed) << "typed";
  const auto textOf = [root](ZcID code, bool byEvent) {
    ZcWin* box = byEvent ? FindWindowByEvent(*root, code) : FindWindowBySetTextID(*root, code);
    if (!box || !box->NativeWindow()) return std::string();
    std::string text(static_cast<size_t>(GetWindowTextLengthA(box->NativeWindow())) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(box->NativeWindow(), &text[0], static_cast<int>(text.size()))));
    return text;
  };
  const struct {
    const char* code;
    std::function<bool()> chosen;  // the choice reached the window
  } buttons[] = {
      {"UThf", [&] { return textOf(Code("UTha"), false).size() == 66; }},
      {"SFiA", [&] { return textOf(Code("FilA"), true) == typed; }},
      {"SFiB", [&] { return textOf(Code("FilB"), true) == typed; }},
  };
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.code);
    ZcWin* control = FindWindowByEvent(*root, Code(button.code));
    ASSERT_TRUE(control && control->NativeWindow());
    RECT at{};
    GetWindowRect(control->NativeWindow(), &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    s_saveChooser = SaveChooserSeen{};
    s_saveChooser.name = typed;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &NameTheNewFile);
    // Once the last chooser's frame has left the screen and the frame holds
    // the keyboard again: a click before lands on the leaving frame.
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyboardFocusOnX() == frame && ZxProbe::ClickAtCentre(frame, at); }));
    EXPECT_TRUE(PumpUntil([] { return s_saveChooser.entered && !ZxChooserProbe::IsOpen(); }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(s_saveChooser.accept, "_Open") << s_saveChooser.title;
    EXPECT_FALSE(s_saveChooser.nameBox) << s_saveChooser.title << " has a name box";
    EXPECT_TRUE(s_saveChooser.typedWhole) << "the chooser lost the keyboard as the path was typed";
    EXPECT_TRUE(PumpUntil(button.chosen)) << "the typed path was not the file chosen";
  }
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Each new box pressed with the next of the answers, its owner and text
// kept; the boxes of one run tell apart by their texts.
struct BoxAnswers {
  std::vector<int> answers;
  std::vector<HWND> owners;
  std::vector<std::string> texts;
};
BoxAnswers s_boxAnswers;

void CALLBACK AnswerEachNewBox(HWND, UINT, UINT_PTR, DWORD) {
  BoxAnswers& a = s_boxAnswers;
  if (ZxProbe::OpenBoxCount() == 0 || a.texts.size() >= a.answers.size()) return;
  const std::string text = ZxProbe::OpenBoxText();
  if (!a.texts.empty() && a.texts.back() == text) return;  // pressed, not yet gone
  a.owners.push_back(ZxProbe::OpenDialogOwner());
  a.texts.push_back(text);
  ZxProbe::PressBoxButton(a.answers[a.texts.size() - 1]);
}

// What a chooser showed once the window manager had given it the keyboard
// and it listed its folder, its listing held until it had the keyboard (as
// a busy machine may end it only then); then it is cancelled with Escape.
struct ChooserSeen {
  bool listingLetGo = false;
  std::string title;
  std::string folder;
  std::string name;
  std::string accept;
  size_t rowsSelected = 0;
  bool escaped = false;
};
ChooserSeen s_chooser;

void LookAtTheChooser(HWND, UINT, UINT_PTR, DWORD) {
  if (s_chooser.escaped || !ZxChooserProbe::HasKeyboard()) return;
  if (!s_chooser.listingLetGo) {
    if (!ZxListingHold::Waiting()) return;
    ZxListingHold::LetGo();
    s_chooser.listingLetGo = true;
    return;
  }
  if (!ZxChooserProbe::FolderListed() || ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow()) return;
  s_chooser.title = ZxChooserProbe::Title();
  s_chooser.folder = ZxChooserProbe::CurrentFolder();
  s_chooser.name = ZxChooserProbe::CurrentName();
  s_chooser.accept = ZxChooserProbe::AcceptLabel();
  s_chooser.rowsSelected = ZxChooserProbe::RowsSelected();
  s_chooser.escaped = ZxChooserProbe::Press("Escape");
}

// A text of no file of its own in the GTK program, with "Encrypted file"
// naming a picture: the close's question says the text is in no file yet,
// and its Yes opens GTK's save chooser in the picture's folder with no name
// in it, however late GLib lists the folder, never saving over the picture;
// Escape there keeps the program running with the text, which the next
// close asks about again.
TEST_F(ProgramOnScreenTest, YesAtTheCloseForATextOfNoFileAsksForANewFileInASaveChooser) {
  WindowManagerOn manager;
  ASSERT_TRUE(manager.Started());
  AddEncryptionTool();
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([frame] { return ZxProbe::MappedOnTheDisplay(frame); }));
  ZcTempFolder files{ZcChooserFolder()};  // the save chooser lists it
  const std::string picture = files.File("holiday.png.zcx");
  ZcWriteTestFile(picture, "the picture's encrypted bytes");
  // The name as the box sends what is typed into it: in its own name.
  ZcEventRecipient box;
  ZcEventQue::Get()->Send(ZcFourCC("FilB"), &box, ZcMake<ZcStringEventData>(ZcString(picture.c_str())), false);
  ZcEventQue::Get()->Send(ZcFourCC("UTpw"), nullptr, ZcMake<ZcStringEventData>(ZcString("Tr0ub4dor&3-")), false);
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  // Yes to the question, then a look at the chooser and Escape.
  s_boxAnswers = BoxAnswers{{IDYES}, {}, {}};
  s_chooser = ChooserSeen{};
  ZxListingHold::Hold(files.Path());
  UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerEachNewBox);
  const UINT_PTR chooserTimer = SetTimer(nullptr, 0, 50, &LookAtTheChooser);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_TRUE(PumpUntil([frame] {
    return s_chooser.escaped && !ZxChooserProbe::IsOpen() && ZxProbe::OpenBoxCount() == 0 && IsWindowVisible(frame);
  }));
  ZxListingHold::LetGo();
  KillTimer(nullptr, chooserTimer);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(s_chooser.listingLetGo) << "the folder's listing was not held until the chooser had the keyboard";
  ASSERT_EQ(s_boxAnswers.texts.size(), 1u);
  EXPECT_NE(s_boxAnswers.texts[0].find("This text is in no file yet."), std::string::npos) << s_boxAnswers.texts[0];
  EXPECT_EQ(s_chooser.title, "Save encrypted file as...");
  EXPECT_EQ(s_chooser.accept, "_Save");
  EXPECT_EQ(s_chooser.folder, files.Path());
  EXPECT_EQ(s_chooser.name, "");
  EXPECT_EQ(s_chooser.rowsSelected, 0u);
  EXPECT_EQ(ZcReadTestFile(picture), "the picture's encrypted bytes");

  s_boxAnswers = BoxAnswers{{IDNO}, {}, {}};
  timer = SetTimer(nullptr, 0, 50, &AnswerEachNewBox);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
  ASSERT_EQ(s_boxAnswers.texts.size(), 1u);
  EXPECT_EQ(s_boxAnswers.texts[0].rfind("The text has changed.", 0), 0u) << s_boxAnswers.texts[0];
  EXPECT_EQ(ZcFolderNames(files.Path()), std::vector<std::string>{"holiday.png.zcx"});
}

// Starts nothing, and counts what it was asked to start.
class UpdateScriptCounter : public ZkProcessCalls {
 public:
  UpdateScriptCounter() { m_Previous = ZkInstallProcessCalls(this); }
  ~UpdateScriptCounter() override { ZkInstallProcessCalls(m_Previous); }
  bool StartDetached(const std::vector<std::string>& /*argv*/, const std::string& /*folder*/) override {
    ++started;
    return true;
  }
  int started = 0;

 private:
  ZkProcessCalls* m_Previous = nullptr;
};

// "Install this update" Yes with unsaved editor text: the quit's question
// comes before anything starts, and is a box over Program Update as the
// first was (GTK's transient for it), although the window has the keyboard
// back from the first only a while later. Cancel there starts nothing, and
// the program runs on with its text.
TEST_F(ProgramOnScreenTest, TheUpdatesQuitQuestionIsABoxOverProgramUpdateAndCancelStartsNothing) {
  AddEncryptionTool();
  hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
  hooks.startup.Add(&ZcProgramUpdate::Install);
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  // The program as "Tool.exe" in a folder of the home, a newer copy in the
  // update folder.
  const std::string program = home.Path() + "/Tool.exe";
  const std::string updates = home.Path() + "/up";
  ZcWriteTestFile(program, "old program");
  ASSERT_EQ(mkdir(updates.c_str(), 0700), 0);
  ZcWriteTestFile(updates + "/Tool.exe", "new program");
  const timespec older[2] = {{1709629622, 0}, {1709629622, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, program.c_str(), older, 0), 0);
  app.App().programFolder = ZcString(home.Path());
  app.App().programFileName = ZcString("Tool.exe");
  SetStringPref(ZcString(updates), ZcString("UpdateFolder"), ZcString(), kUpdateFolderCode);
  UpdateScriptCounter scripts;
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);

  ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* button = FindWindowByEvent(*root, kUpdateRunCode);
  ASSERT_TRUE(button && button->NativeWindow());
  const HWND update = GetAncestor(button->NativeWindow(), GA_ROOT);
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(frame, 32150));  // Help, "Update program..."
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(update) && ZxProbe::DrawCount(update) > 0; }));
  RECT at{};
  GetWindowRect(button->NativeWindow(), &at);
  MapWindowPoints(nullptr, update, reinterpret_cast<POINT*>(&at), 2);
  s_boxAnswers = BoxAnswers{{IDYES, IDCANCEL}, {}, {}};
  UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerEachNewBox);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(update, at); }));
  EXPECT_TRUE(PumpUntil([] { return s_boxAnswers.texts.size() == 2 && ZxProbe::OpenBoxCount() == 0; }));
  KillTimer(nullptr, timer);
  ASSERT_EQ(s_boxAnswers.texts.size(), 2u);
  EXPECT_EQ(s_boxAnswers.texts[0].rfind("Install this update", 0), 0u) << s_boxAnswers.texts[0];
  EXPECT_EQ(s_boxAnswers.texts[1].rfind("The text has changed.", 0), 0u) << s_boxAnswers.texts[1];
  EXPECT_EQ(s_boxAnswers.owners, (std::vector<HWND>{update, update})) << "the frame " << frame;
  EXPECT_EQ(scripts.started, 0);
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_TRUE(ZxProbe::IsShown(update));

  // The text is still unsaved: the close asks again, answered No.
  s_boxAnswers = BoxAnswers{{IDNO}, {}, {}};
  timer = SetTimer(nullptr, 0, 50, &AnswerEachNewBox);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
  EXPECT_EQ(s_boxAnswers.texts.size(), 1u);
}

// Files dragged from a file manager, here a GTK drag source with a local
// file, with real pointer input: dropped on the Quick view's picture, an
// image window that accepts files, the dropped-files message arrives there
// with the file's name and the point; dropped on the frame, which accepts
// none, the drop is refused and nothing arrives.
enum class GestureAction { Move, Press, Release };
struct GestureStep {
  POINT at;
  GestureAction action;
};
struct Gesture {
  std::vector<GestureStep> steps;
  size_t next = 0;
};
Gesture s_gesture;

void CALLBACK NextGestureStep(HWND, UINT, UINT_PTR, DWORD) {
  if (s_gesture.next >= s_gesture.steps.size()) return;
  const GestureStep& step = s_gesture.steps[s_gesture.next++];
  if (step.action == GestureAction::Move) {
    ZxProbe::MovePointerOnScreen(step.at.x, step.at.y);
  } else {
    ZxProbe::ButtonOnScreen(step.at.x, step.at.y, 1, step.action == GestureAction::Press);
  }
}

// A left drag from one point of the screen to another, in small moves.
Gesture DragGesture(POINT from, POINT to) {
  Gesture gesture;
  gesture.steps.push_back({from, GestureAction::Move});
  gesture.steps.push_back({from, GestureAction::Press});
  for (int i = 1; i <= 12; ++i) {
    gesture.steps.push_back(
        {POINT{from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12}, GestureAction::Move});
  }
  gesture.steps.push_back({to, GestureAction::Move});
  gesture.steps.push_back({to, GestureAction::Release});
  return gesture;
}

class DropListener : public ZcEventRecipient {
 public:
  DropListener() { ZcEventQue::Get()->AddRecipient(ZcFourCC("VWdp"), this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    const auto* dropped = ZcEventCast<ZcStringListPointEventData>(payload);
    if (query || !dropped) return ZcPtr<ZcEventData>();
    ++drops;
    names.clear();
    for (const ZcString& name : dropped->list) names.push_back(name.StdCopy());
    point = dropped->point;
    return ZcPtr<ZcEventData>();
  }
  int drops = 0;
  std::vector<std::string> names;
  ZcPoint point;
};

TEST_F(ProgramOnScreenTest, AFileDraggedFromAGtkSourceReachesTheViewsPictureAndNotTheFrame) {
  CMainApp app(hooks);
  HWND frame = Start(app);
  ASSERT_NE(frame, nullptr);
  ZcWin* root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ZcWin* picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(picture && picture->NativeWindow());
  const HWND view = GetAncestor(picture->NativeWindow(), GA_ROOT);
  ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(view) && ZxProbe::DrawCount(view) > 0; }));
  ZcTempFolder files;
  const std::string path = files.File("holiday photo.png");
  std::ofstream(path) << "not looked at";
  // Beside the view and the frame, at the screen's bottom right.
  ASSERT_TRUE(ZxProbe::ShowGtkDragSource(path, 1120, 900));
  ASSERT_TRUE(PumpUntil([] { return ZxProbe::GtkDragSourceShown(); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  DropListener listener;

  // Onto the picture, 100 pixels right of and 80 below its corner.
  POINT onPicture{100, 80};
  ClientToScreen(picture->NativeWindow(), &onPicture);
  const POINT viewOnX = ZxProbe::ClientOriginOnX(view);
  POINT viewOrigin{0, 0};
  ClientToScreen(view, &viewOrigin);
  onPicture = POINT{onPicture.x + viewOnX.x - viewOrigin.x, onPicture.y + viewOnX.y - viewOrigin.y};
  s_gesture = DragGesture(ZxProbe::GtkDragSourceCentre(), onPicture);
  UINT_PTR timer = SetTimer(nullptr, 0, 40, &NextGestureStep);
  EXPECT_TRUE(PumpUntil([] { return ZxProbe::GtkDragSourceOutcome() >= 0; }));
  EXPECT_TRUE(PumpUntil([&] { return listener.drops > 0; }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(ZxProbe::GtkDragSourceOutcome(), 1);
  EXPECT_EQ(listener.drops, 1);
  EXPECT_EQ(listener.names, std::vector<std::string>{path});
  EXPECT_EQ(listener.point, ZcPoint(100, 80));

  // Onto a panel of the frame, the view closed: refused.
  ZcEventQue::Get()->Send(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(false, false), false);
  ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(view); }));
  ASSERT_TRUE(ZxProbe::ShowGtkDragSource(path, 1120, 900));
  ASSERT_TRUE(PumpUntil([] { return ZxProbe::GtkDragSourceShown(); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const POINT onFrame{ZxProbe::ClientOriginOnX(frame).x + 200, ZxProbe::ClientOriginOnX(frame).y + 90};
  s_gesture = DragGesture(ZxProbe::GtkDragSourceCentre(), onFrame);
  timer = SetTimer(nullptr, 0, 40, &NextGestureStep);
  EXPECT_TRUE(PumpUntil([] { return ZxProbe::GtkDragSourceOutcome() >= 0; }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  KillTimer(nullptr, timer);
  EXPECT_EQ(ZxProbe::GtkDragSourceOutcome(), 0);
  EXPECT_EQ(listener.drops, 1);
  ZxProbe::CloseGtkDragSource();
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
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
