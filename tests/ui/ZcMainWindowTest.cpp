#include "ui/ZcMainWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcShellServices.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "platform/win32/Kernel32.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ZcStatusBar.h"

namespace {

class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, TheProgramsLayoutReadsWithOnlyRegisteredClasses) {
  ZcDebugReportCapture reports;
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(reports.Saw("Entry not found in ZcPairRegistry"));
  EXPECT_TRUE(GetSystemUiDouble().Boxes().empty());

  EXPECT_EQ(main->Title().Value().Std(), "PellorySafe - Simple Encryption");
  EXPECT_EQ(main->WindowPref().Value().Std(), "MWin");
  // The layout's status bar makes the created main window take the frame's
  // client size in place of the 800 x 600 it was read with.
  RECT client = {};
  GetClientRect(frame, &client);
  EXPECT_EQ(main->GetSize().x, client.right);
  EXPECT_EQ(main->GetSize().y, client.bottom);
  EXPECT_EQ(main->MenuItems().size(), 17u);  // four of them the print module's, in no menu
  EXPECT_EQ(main->Strings().size(), 182u);
  EXPECT_EQ(MessageTable, &main->Strings());
}

TEST_F(MainWindowTest, TheMainWindowIsAWindowWithItsFourListsAfterTheWindowKeywords) {
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->FieldCount(), 79u);
  for (uint32_t i = 0; i < 75; ++i) {
    EXPECT_EQ(main->FieldAt(i)->GetName().Std(), ZcWin::KeywordNames()[i]);
  }
  const char* lists[] = {"MenuItems", "Keys", "UIMap", "Strings"};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(main->FieldAt(75 + i)->GetName().Std(), lists[i]);
  // The layout's window keywords land in the window's own members.
  EXPECT_FALSE(main->Transparent().Value());
  EXPECT_TRUE(main->NeverDraw().Value());
  EXPECT_EQ(main->FrameStyle().Value(), ZcWindowFrameStyle::kMain);
  EXPECT_EQ(main->HResize().Value(), ZcViewSizing::kMatch);
  EXPECT_EQ(main->HideBase().Value(), 18);

  // A clone is a main window sharing the entries of the four lists.
  const ZcPtr<ZcMainWindow> copy = ZcPtr<ZcMainWindow>::Adopt(main->Clone());
  EXPECT_EQ(copy->ClassName().Std(), "ZcMainWindow");
  EXPECT_EQ(copy->Title().Value().Std(), main->Title().Value().Std());
  ASSERT_EQ(copy->MenuItems().size(), main->MenuItems().size());
  EXPECT_EQ(copy->MenuItems()[0].Get(), main->MenuItems()[0].Get());
  EXPECT_EQ(copy->Keys().size(), main->Keys().size());
  EXPECT_EQ(copy->Strings().size(), main->Strings().size());
  EXPECT_EQ(copy->UIMap().Elements.size(), main->UIMap().Elements.size());
  // The copy is not the program's: the table still answers from the layout.
  EXPECT_EQ(MessageTable, &main->Strings());
}

TEST_F(MainWindowTest, TheMessageTableAnswersByIdFromTheLayout) {
  ASSERT_NE(LoadLayout(), nullptr);
  const std::pair<ZcID, const char*> cases[] = {
      {Code("Ms06"), "Encryption complete - file saved"},
      {Code("Ms23"), "Select original file..."},
      {Code("Ms41"), "Text printed"},
      {Code("VxNB"), "This command is not built yet"},
      {Code("VxBs"), "Wait until the running operation has ended"},
      {Code("VxTL"), "File is too large to encrypt"},
      {Code("VxUv"), "Decryption complete, but the file holds no digest: the result could not be verified"},
      {Code("VxRp"), "This encrypted file already exists."},
      {Code("VxRn"), "This file already exists and does not look like an encrypted file."},
      {Code("VxRq"), "Replace it?"},
      {Code("VxNd"), "This file holds no digest: it may be damaged, or made by an older version."},
      {Code("VxNq"), "Decrypt it anyway?"},
      {Code("Mes1"), "Folder cancelled"},
      {Code("BMP "), "Windows BMP"},   // a three-letter id, asked with a trailing space
      {Code("BMP") , "Windows BMP"},   // ... or a zero byte
      {Code("ZSTO"), "Object stream (ZST) file"},
      {Code("Vers"), "Version "},
      {Code("Fils"), " files"},
      {Code("DrgT"), "Drop\r\nFile\r\nHere"},
      {Code("FIdo"), "Are you sure you want to delete the original file?"},
      {Code("Ms36"), ""},  // no such message
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(LookupMessageText(id, ZcString("fallback")).Std(), text) << CodeText(id);
  for (const char* help : {"BanT", "How1", "How2", "How3"}) {
    EXPECT_GT(LookupMessageText(Code(help), ZcString()).CountLineBreaks(), 3) << help;
  }
}

// The alerts the program adds about its files' deletion, its saves and its
// start show their text alone, above their detail (a file's name, a salt,
// a reason), in the message panel: each ends its last sentence. (The texts
// that only begin a line the program ends, with a colon and a name or with
// a reason, are left as they are.)
TEST_F(MainWindowTest, TheAlertsShownAboveTheirDetailEndTheirSentences) {
  ASSERT_NE(LoadLayout(), nullptr);
  for (const char* id : {"VxEk", "VxKc", "VxNm", "VxKn", "VxFo", "VxKf", "VxKl", "VxFs", "VxFn", "VxFu", "VxFt", "VxFc",
                         "VxFw", "VxLe", "VxFr", "VxFa", "VxFl", "VxFk", "VxSk", "VxHl", "VxGk", "VxAk", "VxXk",
                         "VxDk", "VxLh", "VxNc", "VxSu", "VxKr"}) {
    const ZcString text = LookupMessageText(Code(id), ZcString());
    ASSERT_FALSE(text.IsEmpty()) << id;
    EXPECT_EQ(text.LastChar(), '.') << id << ": " << text.StdCopy();
  }
}

TEST_F(MainWindowTest, CreationTakesOverTheFrameAndTheTitleCodeRetitlesIt) {
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->Created());
  EXPECT_EQ(main->NativeWindow(), frame);
  char caption[128] = {};
  GetWindowTextA(frame, caption, sizeof caption);
  EXPECT_STREQ(caption, "PellorySafe - Simple Encryption");

  app.UpdateTitle();
  GetWindowTextA(frame, caption, sizeof caption);
  EXPECT_STREQ(caption, "PellorySafe - ");
  EXPECT_EQ(main->Title().Value().Std(), "PellorySafe - ");

  // A second creation changes nothing.
  main->Create(true);
  EXPECT_EQ(main->NativeWindow(), frame);
}

TEST_F(MainWindowTest, WithoutAFrameTheMainWindowStaysUncreated) {
  FrameWindowHandle = nullptr;
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->Created());
  EXPECT_EQ(main->NativeWindow(), nullptr);
}

TEST_F(MainWindowTest, MenuCommandsInBothRangesReachTheirItems) {
  Listener listener({"SFiA", "PGcl", "UTaw", "PPss"});
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  for (uint32_t command : {32116u, 0xE141u, 32150u, 0xE140u, 33000u, 32999u}) main->DoMenuCommand(command);
  EXPECT_EQ(listener.received, (std::vector<std::string>{"SFiA=-", "PGcl=-", "PPss=-"}));

  // A toggle flips, checks its entry and announces the new value.
  listener.received.clear();
  main->DoMenuCommand(32042);
  EXPECT_TRUE(Checked(32042));
  main->DoMenuCommand(32042);
  EXPECT_FALSE(Checked(32042));
  EXPECT_EQ(listener.received, (std::vector<std::string>{"UTaw=pair", "UTaw=false"}));
}

TEST_F(MainWindowTest, TogglesLearnTheirOwnersValues) {
  Listener banner({"UTba"});
  banner.answer = 1;
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  // Asked while the layout was read.
  EXPECT_EQ(banner.queries, 1);
  EXPECT_TRUE(Checked(32041));
  EXPECT_FALSE(Checked(32042));

  // An owner installed later is asked at the end of start-up; one that
  // answered already is not asked again.
  Listener weak({"UTaw"});
  weak.answer = 1;
  main->SyncToggleItems();
  EXPECT_EQ(weak.queries, 1);
  EXPECT_EQ(banner.queries, 1);
  EXPECT_TRUE(Checked(32042));

  // The item follows what the owner announces.
  ZcEventQue::Get()->Send(Code("UTaw"), &banner, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)), false);
  EXPECT_FALSE(Checked(32042));
}

TEST_F(MainWindowTest, ReadingAnnouncesTheEncloseSetting) {
  Listener enclose({"COen"});
  ASSERT_NE(LoadLayout(), nullptr);
  EXPECT_EQ(enclose.received, (std::vector<std::string>{"COen=true"}));
}

TEST_F(MainWindowTest, ALeftPressActivatesTheFrame) {
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  main->OnLeftDown(10, 10, 0);
  EXPECT_EQ(GetFocus(), frame);
  SetWindowPos(frame, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  main->OnMove(40, 50);
  EXPECT_EQ(main->Pos().x, 40);
  main->OnSize(0, 640, 480, 800, 600);
  EXPECT_EQ(main->GetSize().x, 640);
  EXPECT_EQ(main->GetSize().y, 480);
}

TEST_F(MainWindowTest, TheMessageTableGoesWithItsMainWindow) {
  ASSERT_NE(LoadLayout(), nullptr);
  EXPECT_NE(MessageTable, nullptr);
  app.mainWindow.Reset();
  EXPECT_EQ(MessageTable, nullptr);
  EXPECT_EQ(LookupMessageText(Code("Ms06"), ZcString("fallback")).Std(), "fallback");
}

// The windows the pointer was last over, the main window itself among them,
// end with the application, not at the process's end after the tables that
// their ends use.
TEST_F(MainWindowTest, TheApplicationsEndLetsGoOfTheWindowsThePointerWasOver) {
  {
    ZcApp ending;
    ZcApp::Install(&ending);
    ending.LoadMainInterfaceFrom(ZcString(".\\UI\\PellorySafe.zst"));
    auto* main = dynamic_cast<ZcMainWindow*>(ending.mainWindow.Get());
    ASSERT_NE(main, nullptr);
    ZcWin::SetPointerWindow(main);
    ASSERT_EQ(HoveredWindows().size(), 1u);
  }
  ZcApp::Install(&app);
  EXPECT_TRUE(HoveredWindows().empty());
  // The main window ended: its message table went with it.
  EXPECT_EQ(MessageTable, nullptr);
  EXPECT_TRUE(IsWindow(frame));
}

}  // namespace

namespace {

class MainWindowKeysTest : public UiTest {};

TEST_F(MainWindowKeysTest, TheLayoutsKeyBindingsBecomeTheProgramsKeys) {
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(GetKeys(), &main->Keys());
  EXPECT_EQ(main->Keys().GetCount(), 6);
  Listener quit({"PGcl"});
  // Ctrl+Q through the frame's key entry: scan code of Q, no extended bit.
  const uint32_t scanQ = MapVirtualKeyA('Q', 0);
  driver.KeyDown(VK_LCONTROL);
  driver.RunUntilIdle();
  EXPECT_TRUE(GetKeys()->HandleFrameKey('Q', 1, scanQ, false));
  driver.KeyUp(VK_LCONTROL);
  driver.RunUntilIdle();
  EXPECT_EQ(quit.received, (std::vector<std::string>{"PGcl=1"}));
  // A key with no binding is left to the default handling.
  EXPECT_FALSE(GetKeys()->HandleFrameKey('Q', 1, scanQ, false));

  app.mainWindow.Reset();
  EXPECT_NE(GetKeys(), nullptr);
  EXPECT_EQ(GetKeys()->GetCount(), 0);
}

}  // namespace

namespace {

class MainWindowPlacementTest : public UiTest {
 protected:
  static ZcWindowPref* Stored() {
    return dynamic_cast<ZcWindowPref*>(GetPrefList()->FindPref(ZcString("MWin")));
  }
  void SetUp() override {
    UiTest::SetUp();
    // A store of this test's own, without a window preference.
    m_Store = GetPrefList();
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  }
  void TearDown() override {
    GetPrefList() = m_Store;
    UiTest::TearDown();
  }

 private:
  ZcPtr<ZcPrefs> m_Store;
};

TEST_F(MainWindowPlacementTest, SizeChangesKeepTheFramesPlacementInItsPreference) {
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  MoveWindow(frame, 30, 40, 700, 500, TRUE);
  main->OnSize(SIZE_RESTORED, 680, 440, 800, 600);
  ZcWindowPref* stored = Stored();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetEventCode(), kNilID);
  EXPECT_EQ(stored->GetRect(), ZcRect(30, 40, 729, 539));
  EXPECT_FALSE(stored->IsMaximized());

  // Maximised: the flag is kept, the rectangle stays the one stored before.
  ShowWindow(frame, SW_SHOWMAXIMIZED);
  main->OnSize(SIZE_MAXIMIZED, 1000, 700, 680, 440);
  EXPECT_TRUE(stored->IsMaximized());
  EXPECT_EQ(stored->GetRect(), ZcRect(30, 40, 729, 539));
}

TEST_F(MainWindowPlacementTest, AMoveAloneKeepsThePlacement) {
  MoveWindow(frame, 30, 40, 700, 500, TRUE);
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);

  // The frame moves without changing its size: no size message follows.
  SetWindowPos(frame, nullptr, 200, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  main->OnMove(200, 120);
  EXPECT_EQ(main->Pos(), ZcPoint(200, 120));
  ZcWindowPref* stored = Stored();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetRect(), ZcRect(200, 120, 899, 619));
  EXPECT_FALSE(stored->IsMaximized());
}

TEST_F(MainWindowPlacementTest, AStoredMaximisedFrameIsShownMaximised) {
  auto* stored = dynamic_cast<ZcWindowPref*>(
      GetPrefList()->AddPref(ZcString("MWin"), ZcWindowPref::StaticClassName(), kNilID));
  ASSERT_NE(stored, nullptr);
  stored->SetMaximized(true);
  stored->AssignRect(ZcRect(100, 50, 899, 649));
  // The host has placed its frame at the stored rectangle before the main
  // window takes it over.
  MoveWindow(frame, 100, 50, 800, 600, TRUE);
  ZcMainWindow* main = LoadLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_TRUE(stored->IsMaximized());

  // Un-maximised, the frame returns to the stored place, which stays stored.
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(ZcWindowRectIs(frame, {100, 50, 900, 650}));
  main->OnSize(SIZE_RESTORED, 790, 560, 1920, 1080);
  EXPECT_FALSE(stored->IsMaximized());
  EXPECT_EQ(stored->GetRect(), ZcRect(100, 50, 899, 649));
}

}  // namespace

namespace {

// A main window holding the layout's status bar, in a frame whose client
// area is 800 x 600, with the host's status-bar control.
class MainWindowStatusBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ZcStatusBar::RegisterClass(true);
    UnregisterClassA(kChildWindowClassName, nullptr);
    ASSERT_TRUE(RegisterChildWindowClass(nullptr));
    SizeClient(800, 600);
    control = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD | WS_VISIBLE, 0, 582, 800, 18, frame, nullptr,
                              nullptr, nullptr);
    app.statusBarWindow = control;
  }
  void TearDown() override {
    main.Reset();
    app.statusBar = nullptr;
    app.statusBarWindow = nullptr;
    DestroyWindow(control);
    UiTest::TearDown();
  }
  void SizeClient(int32_t width, int32_t height) {
    RECT outer = {};
    RECT client = {};
    GetWindowRect(frame, &outer);
    ::GetClientRect(frame, &client);
    const int32_t extraX = (outer.right - outer.left) - client.right;
    const int32_t extraY = (outer.bottom - outer.top) - client.bottom;
    MoveWindow(frame, 20, 30, width + extraX, height + extraY, TRUE);
  }

  HWND control = nullptr;
  ZcPtr<ZcMainWindow> main;
};

TEST_F(MainWindowStatusBarTest, TheStatusBarKeepsToTheFramesBottomEdge) {
  main = ZcMake<ZcMainWindow>();
  ReadBodyFrom(*main, "{ WindowPref(\"MWin\") Size(800,600) FrameStyle(M) NeverDraw(y)\r\n"
                      "\tChildWindows { ZcStatusBar { Pos(0,601) Size(1024,18) HResize(m) VResize(F) } } }");
  main->Create(true);
  auto* bar = dynamic_cast<ZcStatusBar*>(main->ChildWindows().List()[0].Get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(app.statusBar, static_cast<ZcFrameClient*>(bar));
  EXPECT_EQ(bar->NativeWindow(), control);
  EXPECT_EQ(bar->Pos().Value(), ZcPoint(0, 582));
  EXPECT_EQ(bar->Size().Value(), ZcPoint(800, 18));

  // The host's size handler: the main window first, then the status bar.
  SizeClient(900, 500);
  main->OnSize(SIZE_RESTORED, 900, 500, 800, 600);
  bar->OnSize(SIZE_RESTORED, 900, 18, bar->Size().Value().x, 18);
  EXPECT_EQ(bar->Pos().Value(), ZcPoint(0, 482));
  EXPECT_EQ(bar->Size().Value(), ZcPoint(900, 18));
  auto* stored = dynamic_cast<ZcWindowPref*>(GetPrefList()->FindPref(ZcString("MWin")));
  ASSERT_NE(stored, nullptr);
  RECT outer = {};
  GetWindowRect(frame, &outer);
  EXPECT_EQ(stored->GetRect(), ZcRect(outer.left, outer.top, outer.right - 1, outer.bottom - 1));
  EXPECT_FALSE(stored->IsMaximized());
}

}  // namespace

namespace {

TEST_F(MainWindowStatusBarTest, EndingAfterTheHostsWindowsTouchesNoDeadHandle) {
  main = ZcMake<ZcMainWindow>();
  ReadBodyFrom(*main, "{ Size(800,600) ChildWindows { ZcStatusBar { Pos(0,601) Size(1024,18) } } }");
  main->Create(true);
  ASSERT_EQ(main->NativeWindow(), frame);
  // The host destroys its frame, with the status-bar control, first.
  DestroyWindow(frame);
  frame = CreateFrame();
  FrameWindowHandle = frame;
  SetLastError(0);
  main.Reset();
  EXPECT_EQ(GetLastError(), 0u) << "a window was destroyed twice";
  EXPECT_EQ(app.statusBar, nullptr);
}

}  // namespace
