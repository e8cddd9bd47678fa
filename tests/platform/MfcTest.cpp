// The class-library subset over the headless display: dynamic creation by
// class name, the application's run, the frame's default close, menus and
// dialogs from descriptor tables, the status bar's layout, command routing.

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/mfc/AfxWin.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// All three lie between 32000 and 33000, the range TestFrame::OnCmdMsg keeps for itself.
constexpr UINT kCmdOpen = 32116;
constexpr UINT kCmdToggle = 32041;
constexpr UINT kCmdOwn = 32999;

// The table is flat: Popup opens a level, the entries after it belong to that level, and EndPopup
// closes it. The menu test checks counts and positions, so an added entry changes what it must
// expect.
constexpr AfxMenuEntry kMainMenu[] = {
    {AfxMenuEntryKind::Popup, 0, "&File", 0},
    {AfxMenuEntryKind::Item, kCmdOpen, "Set original file...", 0},
    {AfxMenuEntryKind::Separator, 0, nullptr, 0},
    {AfxMenuEntryKind::Item, ID_APP_EXIT, "E&xit\tCtrl+Q", 0},
    {AfxMenuEntryKind::EndPopup, 0, nullptr, 0},
    {AfxMenuEntryKind::Popup, 0, "&Settings", 0},
    {AfxMenuEntryKind::Item, kCmdToggle, "Display banner text at start", MF_CHECKED},
    {AfxMenuEntryKind::Item, kCmdOwn, "Own command", MF_GRAYED},
    {AfxMenuEntryKind::EndPopup, 0, nullptr, 0},
};
// The popup is never closed, so loading has to fail.
constexpr AfxMenuEntry kUnbalancedMenu[] = {
    {AfxMenuEntryKind::Popup, 0, "&File", 0},
    {AfxMenuEntryKind::Item, 1, "One", 0},
};
// The EndPopup has no popup to close, the opposite error.
constexpr AfxMenuEntry kTooManyEnds[] = {
    {AfxMenuEntryKind::Item, 1, "One", 0},
    {AfxMenuEntryKind::EndPopup, 0, nullptr, 0},
};
// The last row has no name and is found by its number, 130. Its count of 5 takes just the File
// popup with its EndPopup, so the part is balanced in itself.
constexpr AfxMenuResource kMenus[] = {
    {"mainMenu", 0, kMainMenu, sizeof kMainMenu / sizeof kMainMenu[0]},
    {"unbalanced", 0, kUnbalancedMenu, 2},
    {"tooManyEnds", 0, kTooManyEnds, 2},
    {nullptr, 130, kMainMenu, 5},
};

// The four numbers after the text are x, y, width and height in dialog units. An item without text
// is reported as an empty string by DialogsSeen.
constexpr AfxDialogItem kAboutItems[] = {
    {AfxDialogItemKind::Icon, -1, nullptr, 11, 25, 20, 20, 128},
    {AfxDialogItemKind::CentredText, 32091, "Pellory Safe", 40, 10, 200, 8, 0},
    {AfxDialogItemKind::Rule, 605, nullptr, 40, 70, 200, 1, 0},
    {AfxDialogItemKind::DefPushButton, IDOK, "OK", 115, 86, 45, 14, 0},
};
// Cancel stands before the default button on purpose of the Enter case: the button pressed must be
// found by its kind, not by its place. Button 42 has no stock meaning, so QuestionDialog handles
// it.
constexpr AfxDialogItem kQuestionItems[] = {
    {AfxDialogItemKind::LeftText, -1, "Go on?", 20, 13, 275, 19, 0},
    {AfxDialogItemKind::PushButton, IDCANCEL, "Cancel", 160, 48, 50, 14, 0},
    {AfxDialogItemKind::PushButton, 42, "Later", 100, 48, 50, 14, 0},
    {AfxDialogItemKind::DefPushButton, IDOK, "Proceed", 230, 48, 50, 14, 0},
};
constexpr AfxDialogResource kDialogs[] = {
    {100, "About PellorySafe", 114, 63, 280, 105, "MS Sans Serif", 8, kAboutItems, 4},
    {269, " Warning", 0, 0, 300, 70, "MS Sans Serif", 9, kQuestionItems, 4},
};
// String 128 holds the document template's fields, separated by newlines. Field 0 is the window
// title, field 1, the document name, is empty, and field 6 is the registered type name.
constexpr AfxStringResource kStrings[] = {
    {AFX_IDS_APP_TITLE, "PellorySafe"},
    {128, "PellorySafe\n\nPellorySafe\n\n\nPellorySafe.Document\nPellorySafe Document"},
    {0xE001, "CAP"},
};
// The counts are written by hand and must follow the arrays above; a row added without raising its
// count is not found.
constexpr AfxResourceTables kTables = {kMenus, 4, kDialogs, 2, kStrings, 3};

// Classes of a host, as the program declares its own.
class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)
};
// This defines the class's descriptor but does not yet make the name known.
// CRuntimeClass::FromName finds it once a document template has been built with it.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

class TestView : public CListView {
  DECLARE_DYNCREATE(TestView)
};
IMPLEMENT_DYNCREATE(TestView, CListView)

// A frame that records what reaches it and whether its object was deleted.
class TestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(TestFrame)

 public:
  ~TestFrame() override { ++Deleted(); }
  // The records are static because the library deletes the frame before a test looks at them. They
  // are shared by all frames, so MfcTest::SetUp has to clear them.
  static int& Deleted() {
    static int count = 0;
    return count;
  }
  static std::vector<UINT>& Trace() {
    static std::vector<UINT> trace;
    return trace;
  }
  static std::vector<UINT>& Commands() {
    static std::vector<UINT> commands;
    return commands;
  }
  CStatusBar m_wndStatusBar;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWWINDOW && !wParam) Trace().push_back(0);  // hidden
    // Recorded before the base class acts, since it sends WM_DESTROY from within WM_CLOSE and the
    // object may be gone after WM_NCDESTROY. Recording afterwards would turn the order round or
    // touch a deleted frame.
    if (message == WM_CLOSE || message == WM_DESTROY || message == WM_NCDESTROY) Trace().push_back(message);
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  int OnCreate(LPCREATESTRUCTA create) override {
    // A result of -1 makes the creation of the window fail, so a frame without its status bar
    // never comes up.
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
    // Places the bar now, before any size message from showing the frame; the status bar test
    // checks this with its width of 0.
    RecalcLayout();
    return 0;
  }
  // The frame's own commands come before the application's.
  BOOL OnCmdMsg(UINT id, int code) override {
    // TRUE ends the routing, so the application does not see these ids. Any other id goes on
    // through the base class, as ID_APP_EXIT does.
    if (id >= 32000 && id <= 33000) {
      Commands().push_back(id);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(id, code);
  }
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)

class TestApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  BOOL InitInstance() override {
    // Building the template is also what registers the three classes by name.
    AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                          RUNTIME_CLASS(TestView)));
    auto* frame = static_cast<TestFrame*>(RUNTIME_CLASS(TestFrame)->CreateObject());
    if (!frame->Create(nullptr, "Glimmet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, "mainMenu")) {
      delete frame;
      return FALSE;
    }
    // The loop ends when the window held here is destroyed. A frame not named here can close
    // without ending the program.
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    // Runs before the message loop starts, so what a test posts here is handled once InitInstance
    // has returned.
    if (onStarted) onStarted(frame);
    return TRUE;
  }
  int ExitInstance() override {
    exited = true;
    mainWindowAtExit = m_pMainWnd;
    return CWinApp::ExitInstance();
  }
  std::function<void(TestFrame*)> onStarted;
  bool exited = false;
  // Starts as a pointer that is not null, so that a null found by a test proves ExitInstance ran
  // and found the main window already cleared.
  CWnd* mainWindowAtExit = reinterpret_cast<CWnd*>(1);
};

class MfcTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The installed tables are global to the process; the previous ones are kept so that TearDown
    // can put them back.
    previous = AfxInstallResourceTables(&kTables);
    TestFrame::Deleted() = 0;
    TestFrame::Trace().clear();
    TestFrame::Commands().clear();
    // A run that does not end by itself ends here with code 99 (the virtual
    // clock jumps to this timer when the loop would block), never hangs.
    SetTimer(nullptr, 0, 600000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
  }
  void TearDown() override {
    AfxInstallResourceTables(previous);
    WindowTest::TearDown();
  }
  const AfxResourceTables* previous = nullptr;
};

// Arrays and not literals, because argv holds pointers to writable characters.
char kProgram[] = "pellorysafe";
char kWord[] = "two words";
char kPlain[] = "file.zcx";

TEST_F(MfcTest, ClassesAreCreatedByName) {
  // Registration lasts beyond the template that caused it, so this test must run before any other
  // that builds a template with TestFrame.
  EXPECT_EQ(CRuntimeClass::FromName("TestFrame"), nullptr);  // not registered yet
  {
    // Scoped so that the template is gone before the lookups below: the classes must stay known
    // without it.
    CSingleDocTemplate docTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    std::string title;
    EXPECT_TRUE(docTemplate.GetDocString(title, CDocTemplate::windowTitle));
    EXPECT_EQ(title, "PellorySafe");
    EXPECT_TRUE(docTemplate.GetDocString(title, CDocTemplate::regFileTypeName));
    EXPECT_EQ(title, "PellorySafe Document");
    EXPECT_FALSE(docTemplate.GetDocString(title, CDocTemplate::docName));  // empty field
    EXPECT_EQ(docTemplate.GetDocumentCount(), 0);
  }
  struct Case {
    const char* name;
    const CRuntimeClass* kindOf;
  };
  const Case cases[] = {{"TestFrame", RUNTIME_CLASS(CFrameWnd)},
                        {"TestDoc", RUNTIME_CLASS(CDocument)},
                        {"TestView", RUNTIME_CLASS(CView)},
                        {"CStatusBar", RUNTIME_CLASS(CWnd)},
                        {"CFrameWnd", RUNTIME_CLASS(CFrameWnd)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObject* object = CRuntimeClass::CreateObject(c.name);
    ASSERT_NE(object, nullptr);
    // The name shows that the object is of the class asked for and did not fall back to a base
    // class.
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, c.name);
    EXPECT_TRUE(object->IsKindOf(c.kindOf));
    EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CWinApp)));
    delete object;
  }
  EXPECT_EQ(CRuntimeClass::CreateObject("CDocument"), nullptr);  // known, not creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject(nullptr), nullptr);
  EXPECT_TRUE(AfxRegisterRuntimeClass(RUNTIME_CLASS(TestFrame)));  // again: no change
  // Same name, different descriptor. Registering the same descriptor twice is accepted, but a
  // second one must not take over the name, so the lookup below still gives the first.
  static const CRuntimeClass impostor = {"TestFrame", 8, nullptr, RUNTIME_CLASS(CObject)};
  EXPECT_FALSE(AfxRegisterRuntimeClass(&impostor));
  EXPECT_EQ(CRuntimeClass::FromName("TestFrame"), RUNTIME_CLASS(TestFrame));
}

TEST_F(MfcTest, DefaultCloseOfTheMainFrameHidesDestroysAndEndsTheLoop) {
  TestApp app;
  // The request is only made here; the close itself runs in the loop.
  app.onStarted = [&](TestFrame* frame) { driver->RequestClose(frame->m_hWnd); };
  char* argv[] = {kProgram, kPlain, kWord};
  EXPECT_EQ(AfxWinMain(3, argv), 0);  // not the watchdog's 99
  EXPECT_TRUE(app.exited);
  EXPECT_EQ(app.mainWindowAtExit, nullptr);
  EXPECT_EQ(TestFrame::Deleted(), 1);  // the library deletes its frame
  // WM_CLOSE leads to hiding, recorded as 0, then to the two destroy messages. The window leaves
  // the screen before it is taken apart.
  const std::vector<UINT> expected = {WM_CLOSE, 0, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(TestFrame::Trace(), expected);
  EXPECT_TRUE(ZuTopLevelWindows().empty());
  EXPECT_STREQ(app.m_pszAppName, "PellorySafe");
  // The program's name is left out, and the argument with a space gets quotes so that it stays one
  // argument.
  EXPECT_STREQ(app.m_lpCmdLine, "file.zcx \"two words\"");
  EXPECT_EQ(app.GetDocTemplateCount(), 1);
}

TEST_F(MfcTest, ClosingAFrameThatIsNotTheMainWindowLeavesTheLoopRunning) {
  TestApp app;
  TestFrame* other = nullptr;
  app.onStarted = [&](TestFrame*) {
    other = new TestFrame;
    ASSERT_TRUE(other->Create(nullptr, "Other"));
    driver->RequestClose(other->m_hWnd);
  };
  char* argv[] = {kProgram};
  // With both frames idle the loop would block, so the clock jumps to the timer set in SetUp,
  // which quits with 99.
  EXPECT_EQ(AfxWinMain(1, argv), 99);  // only the watchdog ended it
  // The other frame, then the main window: a quit that comes while the main
  // window stands (the session's end) closes it before the exit.
  EXPECT_EQ(TestFrame::Deleted(), 2);
  EXPECT_EQ(app.mainWindowAtExit, nullptr);
  EXPECT_TRUE(ZuTopLevelWindows().empty());
}

TEST_F(MfcTest, MenuCommandsReachTheFrameBeforeTheApplication) {
  TestApp app;
  app.onStarted = [&](TestFrame* frame) {
    EXPECT_TRUE(driver->MenuCommand(frame->m_hWnd, kCmdOpen));
    EXPECT_FALSE(driver->MenuCommand(frame->m_hWnd, kCmdOwn));  // greyed
    frame->PostMessage(WM_COMMAND, kCmdOwn);                    // reaches the frame all the same
    EXPECT_TRUE(driver->MenuCommand(frame->m_hWnd, ID_APP_EXIT));  // the application's stock Exit
  };
  char* argv[] = {kProgram};
  EXPECT_EQ(AfxWinMain(1, argv), 0);
  // ID_APP_EXIT is absent because the frame passed it on. The greyed command appears once, from
  // the posted WM_COMMAND, which does not ask the menu's state.
  const std::vector<UINT> commands = {kCmdOpen, kCmdOwn};
  EXPECT_EQ(TestFrame::Commands(), commands);
  EXPECT_EQ(TestFrame::Deleted(), 1);
}

TEST_F(MfcTest, MenusAreBuiltFromDescriptorTables) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu("MAINMENU"));  // names ignore case
  EXPECT_FALSE(menu.LoadMenu("mainMenu"));  // already holds one
  ASSERT_EQ(menu.GetMenuItemCount(), 2);
  char text[64] = {};
  GetMenuStringA(menu.m_hMenu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&File");
  const HMENU file = menu.GetSubMenu(0);
  // The Popup and EndPopup rows only give the structure, leaving the item, the separator and Exit.
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), kCmdOpen);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  GetMenuStringA(file, ID_APP_EXIT, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "E&xit\tCtrl+Q");
  EXPECT_TRUE(menu.GetMenuState(kCmdToggle, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(kCmdOwn, MF_BYCOMMAND) & MF_GRAYED);
  // The command sits in the second popup, so the lookup by command has to go down from the bar
  // into its popups.
  menu.CheckMenuItem(kCmdToggle, MF_UNCHECKED);
  EXPECT_FALSE(menu.GetMenuState(kCmdToggle, MF_BYCOMMAND) & MF_CHECKED);

  CMenu byId;
  EXPECT_TRUE(byId.LoadMenu(130u));
  for (const char* bad : {"unbalanced", "tooManyEnds", "noSuchMenu"}) {
    SCOPED_TRACE(bad);
    CMenu broken;
    EXPECT_FALSE(broken.LoadMenu(bad));
    // A failed load must not leave a half-built menu in the object.
    EXPECT_EQ(broken.m_hMenu, nullptr);
  }
}

TEST_F(MfcTest, TheStatusBarHasOneStretchingPaneAlongTheBottom) {
  TestFrame* frame = new TestFrame;
  // The test goes on to delete the frame itself. With automatic deletion, DestroyWindow would free
  // it first and the delete at the end would free it again.
  frame->m_bAutoDelete = false;
  ASSERT_TRUE(frame->Create(nullptr, "Glimmet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
  frame->ShowWindow(SW_SHOW);
  driver->RunUntilIdle();
  CStatusBar& bar = frame->m_wndStatusBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_STATUS_BAR));
  ASSERT_EQ(bar.GetCount(), 1);
  EXPECT_EQ(bar.GetItemID(0), ID_SEPARATOR);
  EXPECT_TRUE(bar.GetPaneStyle(0) & SBPS_STRETCH);
  EXPECT_TRUE(bar.SetPaneText(0, "Ready"));
  EXPECT_FALSE(bar.SetPaneText(1, "nothing there"));
  // Laid out at creation already, before the frame was shown, and again at
  // every size.
  for (const int width : {0, 640, 500}) {
    SCOPED_TRACE(width);
    if (width) driver->UserResize(frame->m_hWnd, width, 400);
    driver->RunUntilIdle();
    RECT client, barRect, pane;
    frame->GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    POINT origin{barRect.left, barRect.top};
    // GetWindowRect gives screen coordinates; they are turned into the frame's own before being
    // compared with its client area.
    ScreenToClient(frame->m_hWnd, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y + bar.CalcHeight(), client.bottom);
    EXPECT_EQ(barRect.right - barRect.left, client.right);
    bar.GetItemRect(0, &pane);
    EXPECT_EQ(pane.right - pane.left, client.right - 4);  // all but the two edges
  }
  // The library paints the bar in the face colour.
  RECT barClient;
  bar.GetClientRect(&barClient);
  EXPECT_EQ(driver->PixelAt(bar.m_hWnd, barClient.right - 1, barClient.bottom - 1), GetSysColor(COLOR_BTNFACE));

  const UINT withText[] = {ID_SEPARATOR, 0xE001};
  EXPECT_TRUE(bar.SetIndicators(withText, 2));
  EXPECT_EQ(bar.GetPaneText(1), "CAP");
  // No string has the id 0xE0FF, so the call fails. ID_SEPARATOR needs no string.
  const UINT missing[] = {ID_SEPARATOR, 0xE0FF};
  EXPECT_FALSE(bar.SetIndicators(missing, 2));
  frame->DestroyWindow();
  delete frame;
}

class QuestionDialog : public CDialog {
 public:
  QuestionDialog() : CDialog(269) {}
  int initialised = 0;

 protected:
  BOOL OnInitDialog() override {
    ++initialised;
    return CDialog::OnInitDialog();
  }
  BOOL OnCmdMsg(UINT id, int code) override {
    // The button's own id becomes the result of DoModal. OK and Cancel are left to CDialog.
    if (id == 42) {
      EndDialog(42);
      return TRUE;
    }
    return CDialog::OnCmdMsg(id, code);
  }
};

TEST_F(MfcTest, ModalDialogsAreWindowsOfTheirOwnerBuiltFromDescriptors) {
  // Not deleted by the test: m_bAutoDelete is left as it is, so DestroyWindow at the end frees the
  // frame.
  TestFrame* frame = new TestFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Glimmet"));
  // The application is never run; it is there to name the main window, which DoModal takes as the
  // owner.
  TestApp app;
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  driver->RunUntilIdle();

  CDialog about(100);
  // Arranged beforehand, because DoModal returns only when the dialog has ended.
  driver->AnswerNextDialog(IDOK);
  EXPECT_EQ(about.DoModal(), IDOK);
  ASSERT_EQ(driver->DialogsSeen().size(), 1u);
  const ZhDialogSeen& shown = driver->DialogsSeen()[0];
  EXPECT_EQ(shown.owner, frame->m_hWnd);  // the main window owns a dialog without a parent
  EXPECT_EQ(shown.caption, "About PellorySafe");
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"", "Pellory Safe", "", "OK"}));
  EXPECT_EQ(about.m_hWnd, nullptr);  // gone with its loop
  EXPECT_EQ(ZuTopLevelWindows(), std::vector<HWND>{frame->m_hWnd});
  EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));  // given back after the dialog
  EXPECT_EQ(GetActiveWindow(), frame->m_hWnd);

  CDialog unknown(999);
  // There is no dialog 999. The call fails with -1 at once and leaves no window behind.
  EXPECT_EQ(unknown.DoModal(), -1);
  EXPECT_EQ(ZuTopLevelWindows().size(), 1u);
  frame->DestroyWindow();
}

// A dialog whose controls the test reads while it is open.
class InspectedDialog : public CDialog {
 public:
  using CDialog::CDialog;
  std::function<void(HWND)> onOpen;

 protected:
  BOOL OnInitDialog() override {
    // The controls exist by now, and the base class has not yet done its own part.
    if (onOpen) onOpen(m_hWnd);
    return CDialog::OnInitDialog();
  }
};

TEST_F(MfcTest, ADialogIsPlacedInDialogUnitsAndDrawsItsControls) {
  InspectedDialog about(100);
  HWND dialog = nullptr;
  about.onOpen = [&](HWND hwnd) { dialog = hwnd; };
  // The timer procedure cannot capture, so it reaches the checks through this static. They refer
  // to locals of the test, which is why it is emptied at the end.
  static std::function<void()> whenPainted;
  bool checked = false;
  whenPainted = [&] {
    checked = true;
    RECT client{};
    GetClientRect(dialog, &client);
    // 280 x 6 / 4 = 420, and 105 x 13 / 8 = 170.6, rounded to 171.
    EXPECT_EQ(client.right, 420);  // 280 x 105 units of the 8-point font: 6 x 13 pixels per 4 x 8
    EXPECT_EQ(client.bottom, 171);
    const HWND ok = GetDlgItem(dialog, IDOK);
    RECT button{};
    GetWindowRect(ok, &button);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
    // 115 x 6 / 4 = 172.5 becomes 173, and 86 x 13 / 8 = 139.75 becomes 140. The size, 67.5 by
    // 22.75, becomes 68 by 23: halves go up.
    EXPECT_EQ(button.left, 173);  // (115, 86) units, 45 x 14
    EXPECT_EQ(button.top, 140);
    EXPECT_EQ(button.right - button.left, 68);
    EXPECT_EQ(button.bottom - button.top, 23);
    EXPECT_EQ(driver->PixelAt(dialog, 2, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(driver->PixelAt(ok, 0, 0), GetSysColor(COLOR_3DDKSHADOW));  // the default button's frame
    EXPECT_EQ(driver->PixelAt(GetDlgItem(dialog, 605), 5, 0), GetSysColor(COLOR_BTNSHADOW));  // the rule
    int inked = 0;  // the centred title's letters
    const HWND title = GetDlgItem(dialog, 32091);
    // The title's 200 x 8 units are 300 x 13 pixels, so the scan covers the whole control.
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 13; ++y) inked += driver->PixelAt(title, x, y) != GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(inked, 20);
    EXPECT_EQ(driver->PixelAt(title, 2, 6), GetSysColor(COLOR_BTNFACE));  // centred: the left end is empty
    driver->SaveSurface(dialog, ZcTestOutputPath("about-dialog.png"));
    // Ends the modal loop; without it DoModal would run until the timer from SetUp quits.
    driver->Click(ok, 10, 10);
  };
  // WM_TIMER comes after WM_PAINT, so the dialog has been drawn when the checks read its pixels.
  // The timer would repeat, hence the KillTimer first.
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    whenPainted();
  });
  EXPECT_EQ(about.DoModal(), IDOK);
  EXPECT_TRUE(checked);
  whenPainted = nullptr;
}

TEST_F(MfcTest, ADialogEndsThroughItsButtonsTheKeysAndItsCloseBox) {
  auto keyPress = [](UINT vk) {
    return [vk](ZhDriver& d) {
      // The keys are posted as a function because the dialog does not exist yet when the case is
      // set up; the dialog's own loop runs it.
      d.Backend().Post([vk] {
        ZuInputKey(vk, true);
        ZuInputKey(vk, false);
      });
    };
  };
  struct Case {
    const char* name;
    std::function<void(ZhDriver&)> act;
    INT_PTR result;
  };
  const Case cases[] = {
      {"OK", [](ZhDriver& d) { d.AnswerNextDialog(IDOK); }, IDOK},
      {"Cancel", [](ZhDriver& d) { d.AnswerNextDialog(IDCANCEL); }, IDCANCEL},
      {"a button of its own", [](ZhDriver& d) { d.AnswerNextDialog(42); }, 42},
      {"Enter presses the default button", keyPress(VK_RETURN), IDOK},
      {"Escape", keyPress(VK_ESCAPE), IDCANCEL},
      {"the close box", [](ZhDriver& d) { d.Backend().Post([] { ZuInputCloseRequest(GetActiveWindow()); }); },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestionDialog question;
    c.act(*driver);
    EXPECT_EQ(question.DoModal(), c.result);
    // Ending a dialog, even by its close box, must not post a quit as closing the main window
    // does.
    EXPECT_FALSE(driver->QuitPending());
    EXPECT_EQ(question.initialised, 1);
    EXPECT_TRUE(ZuTopLevelWindows().empty());
  }
}

TEST_F(MfcTest, AButtonReleasedAwayFromItDoesNotClick) {
  QuestionDialog question;
  static ZhDriver* d = nullptr;
  d = driver;
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const HWND later = GetDlgItem(GetActiveWindow(), 42);
    d->MouseDown(later, 5, 5);
    // Input is only queued by the driver, so the queue is run before each look at the button's
    // state.
    d->RunUntilIdle();
    EXPECT_EQ(SendMessageA(later, BM_GETSTATE, 0, 0), BST_PUSHED);
    d->MouseMove(later, 5, 60);  // dragged off: drawn raised again
    d->RunUntilIdle();
    EXPECT_EQ(SendMessageA(later, BM_GETSTATE, 0, 0), 0);
    d->MouseUp(later, 5, 60);
    d->RunUntilIdle();
    // The dialog is still open after the release outside, so Cancel has to end it; a click on 42
    // would have given 42.
    d->Click(GetDlgItem(GetActiveWindow(), IDCANCEL), 5, 5);
  });
  EXPECT_EQ(question.DoModal(), IDCANCEL);  // not 42
}

TEST_F(MfcTest, ADialogKeepsTimersRunningAndEndsOnQuit) {
  TestFrame* frame = new TestFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Glimmet"));
  frame->ShowWindow(SW_SHOW);
  int ticks = 0;
  // A dialog whose answer never comes: a timer ticks in its modal loop and
  // finally posts a quit, which ends the dialog and stays pending.
  class Stubborn : public CDialog {
   public:
    using CDialog::CDialog;

   protected:
    // OK does nothing here, which leaves the quit to end the dialog.
    void OnOK() override {}
  } stubborn(100);
  static int* tickCount = nullptr;
  tickCount = &ticks;
  // The timer belongs to the frame, which the modal dialog disables. Its ticks must come all the
  // same, and the fifth posts the quit.
  SetTimer(frame->m_hWnd, 7, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    if (++*tickCount == 5) PostQuitMessage(3);
  });
  SendMessageA(frame->m_hWnd, WM_NULL, 0, 0);
  // A loop ended by a quit answers as if cancelled, and the quit with its code 3 is left for the
  // main loop.
  EXPECT_EQ(stubborn.DoModal(), IDCANCEL);
  EXPECT_EQ(ticks, 5);
  int code = 0;
  EXPECT_TRUE(driver->QuitPending(&code));
  EXPECT_EQ(code, 3);
  frame->DestroyWindow();
}

TEST(MfcArchiveTest, StoresAndLoadsBytes) {
  std::vector<uint8_t> bytes;
  CArchive out(CArchive::store, bytes);
  EXPECT_TRUE(out.IsStoring());
  out.Write("abc", 3);
  // The bytes are in the vector at once, without the archive being closed.
  EXPECT_EQ(bytes.size(), 3u);
  CArchive in(CArchive::load, bytes);
  char buffer[8] = {};
  // Asking for 8 bytes gives the 3 there are. The zeroed buffer supplies the end of the string for
  // the comparison below.
  EXPECT_EQ(in.Read(buffer, 8), 3u);
  EXPECT_STREQ(buffer, "abc");
  in.Write("x", 1);  // loading writes nothing
  EXPECT_EQ(bytes.size(), 3u);
}

}  // namespace
