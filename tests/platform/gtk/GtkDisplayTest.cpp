// The GTK display on a private X server: a small frame window of the class
// library (a fixture, not the product) appears with its caption and menu
// bar, takes menu commands, keys and clicks as a user gives them, keeps its
// check marks in step with the model, shows a message box whose answer
// returns to its caller while a timer keeps firing (a Yes/No box closed by
// Escape or the window manager answers No), and ends the message
// loop when the display asks it to close. Screenshots land beside the test
// output for people to look at.

#include "tests/platform/gtk/GtkDisplayTestSupport.h"

namespace {

TEST_F(GtkDisplayTest, TheFrameAppearsWithItsCaptionMenuBarAndMinimumSize) {
  EXPECT_EQ(ZxProbe::Title(hwnd), "Fixture Frame");
  const std::vector<std::string> labels = {"_File", "_Settings"};
  EXPECT_EQ(ZxProbe::MenuBarLabels(hwnd), labels);
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  EXPECT_TRUE(PumpUntil([&] {
    const SIZE shown = ZxProbe::ClientSizeShown(hwnd);
    return shown.cx == client.right && shown.cy == client.bottom;
  }));
  // The minimum tracking size of WM_GETMINMAXINFO, less the layer's frame.
  const SIZE minimum = ZxProbe::MinimumClientSize(hwnd);
  EXPECT_EQ(minimum.cx, 434 - ((window.right - window.left) - client.right));
  EXPECT_EQ(minimum.cy, 288 - ((window.bottom - window.top) - client.bottom));
  EXPECT_EQ(ZxProbe::CheckState(hwnd, kCmdStubborn), 1);
  EXPECT_EQ(ZxProbe::CheckState(hwnd, kCmdOpen), -1);  // a plain item
  const SIZE icon = ZxProbe::IconSize(hwnd);  // the program's icon, resource 128
  EXPECT_EQ(icon.cx, 48);
  EXPECT_EQ(icon.cy, 48);
  frame->KillTimer(kTickTimer);  // a still picture
  ASSERT_TRUE(Drawn(hwnd));
  EXPECT_TRUE(ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-fixture.png")));

}

// Windows show the layer's pixel memory, so a shown frame must not have
// brought the X server's GL driver into the process (tens of megabytes and
// much of the start's time), and the switch that keeps it out must not
// reach the programs the display starts.
TEST_F(GtkDisplayTest, AShownFrameLoadsNoGlDriverAndTheEnvironmentIsLeftAsItWas) {
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps.is_open());
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* driver : {"_dri.so", "libGLX_", "libLLVM"})
      EXPECT_EQ(line.find(driver), std::string::npos) << line;
  }
  EXPECT_EQ(std::getenv("GDK_GL") != nullptr, gtkTestGlSetOutside);
}

TEST_F(GtkDisplayTest, MovesAndResizesOnScreenReachTheWindowWithinItsMinimum) {
  const SIZE minimum = ZxProbe::MinimumClientSize(hwnd);
  ASSERT_TRUE(ZxProbe::ResizeFromDisplay(hwnd, 700, 520));
  RECT client{};
  EXPECT_TRUE(PumpUntil([&] {
    GetClientRect(hwnd, &client);
    const SIZE shown = ZxProbe::ClientSizeShown(hwnd);
    return client.right == 700 && shown.cx == 700 && shown.cy == client.bottom;
  }));
  // Smaller than the minimum tracking size: held at the minimum.
  ASSERT_TRUE(ZxProbe::ResizeFromDisplay(hwnd, 100, 80));
  EXPECT_TRUE(PumpUntil([&] {
    GetClientRect(hwnd, &client);
    return client.right == minimum.cx && client.bottom == minimum.cy;
  }));
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.right - window.left, 434);
  EXPECT_EQ(window.bottom - window.top, 288);

  ASSERT_TRUE(ZxProbe::MoveFromDisplay(hwnd, 200, 150));
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(hwnd, &window);
    return window.left == 200 && window.top == 150;
  }));
}

TEST_F(GtkDisplayTest, MenuCommandsReachTheWindowAndCheckMarksFollowTheModel) {
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(hwnd, kCmdOpen));
  EXPECT_TRUE(PumpUntil([this] { return !frame->commands.empty(); }));
  ASSERT_EQ(frame->commands.size(), 1u);
  EXPECT_EQ(frame->commands[0], kCmdOpen);

  // The window checks the item: GTK shows a check item from then on.
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(hwnd, kCmdToggle));
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::CheckState(hwnd, kCmdToggle) == 1; }));
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(hwnd, kCmdToggle));
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::CheckState(hwnd, kCmdToggle) == 0; }));
  // GTK flips a check item by itself; the model that did not change wins.
  ASSERT_TRUE(ZxProbe::ChooseMenuItem(hwnd, kCmdStubborn));
  EXPECT_TRUE(PumpUntil([this] { return frame->commands.size() == 4; }));
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(ZxProbe::CheckState(hwnd, kCmdStubborn), 1);
  // A change made by the program alone shows too.
  CheckMenuItem(GetMenu(hwnd), kCmdStubborn, MF_UNCHECKED);
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::CheckState(hwnd, kCmdStubborn) == 0; }));
  EnableMenuItem(GetMenu(hwnd), kCmdOpen, MF_GRAYED);
  ASSERT_TRUE(CaughtUp());
  EXPECT_FALSE(ZxProbe::ChooseMenuItem(hwnd, kCmdOpen));  // greyed on screen too
}

TEST_F(GtkDisplayTest, KeysAndClicksArriveWithScanCodesAndPoints) {
  struct Case {
    const char* key;
    WPARAM vk;
    int scan;
    bool extended;
  };
  const Case cases[] = {{"q", 'Q', 0x10, false}, {"KP_Enter", VK_RETURN, 0x1C, true},
                        {"Control_R", VK_CONTROL, 0x1D, true}, {"Home", VK_HOME, 0x47, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    frame->keys.clear();
    Hold(c.key, true);
    Hold(c.key, false);
    ASSERT_TRUE(PumpUntil([this] { return frame->keys.size() >= 2; }));
    const KeySeen& down = frame->keys[0];
    EXPECT_EQ(down.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(down.vk, c.vk);
    EXPECT_EQ((down.data >> 16) & 0xFF, c.scan);
    EXPECT_EQ((down.data & KF_EXTENDED_BIT) != 0, c.extended);
    EXPECT_EQ(frame->keys[1].message, static_cast<UINT>(WM_KEYUP));
  }
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(hwnd, 30, 45, 1); }));
  ASSERT_TRUE(PumpUntil([this] { return !frame->clicks.empty(); }));
  EXPECT_EQ(frame->clicks[0], CPoint(30, 45));
}

TEST_F(GtkDisplayTest, AMessageBoxAnswerReturnsToItsCallerWhileATimerKeepsFiring) {
  int ticksAtOpen = -1;
  std::string title, text;
  frame->onTick = [&] {
    if (ZxProbe::OpenBoxCount() == 0 || !title.empty()) return;
    if (ticksAtOpen < 0) ticksAtOpen = frame->ticks;
    if (frame->ticks < ticksAtOpen + 6) return;
    title = ZxProbe::OpenBoxTitle();
    text = ZxProbe::OpenBoxText();
    ZxProbe::DrawOpenDialogNow();
    ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-fixture-box.png"));
    ZxProbe::PressBoxButton(IDNO);
  };
  frame->PostMessage(WM_COMMAND, kCmdAsk);
  ASSERT_TRUE(PumpUntil([this] { return frame->boxAnswer != 0; }));
  EXPECT_EQ(frame->boxAnswer, IDNO);
  EXPECT_EQ(title, "Fixture question");
  EXPECT_NE(text.find("Keep the changes?"), std::string::npos);
  EXPECT_GE(frame->ticks, ticksAtOpen + 6);  // the timer went on while the box was open
  EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
}

// What the program hands the desktop to show is UTF-8, as GTK and the window
// manager read it: a box's text and title and a window's title that hold a
// file's name of Latin-1 bytes, or Windows-1252's own characters, show
// those characters (GTK would show an empty box, and the title bar nothing).
TEST_F(GtkDisplayTest, ABoxAndATitleShowTheCharactersOfAFilesName) {
  std::string title, text;
  frame->boxStyle = MB_OK;
  frame->boxText = "This encrypted file already exists.\n/home/ann/caf\xE9.txt.zcx";
  frame->boxCaption = "\x93Notes\x94";
  frame->onTick = [&] {
    if (ZxProbe::OpenBoxCount() == 0 || !title.empty()) return;
    title = ZxProbe::OpenBoxTitle();
    text = ZxProbe::OpenBoxText();
    ZxProbe::PressBoxButton(IDOK);
  };
  frame->PostMessage(WM_COMMAND, kCmdAsk);
  ASSERT_TRUE(PumpUntil([this] { return frame->boxAnswer != 0; }));
  EXPECT_EQ(title, "\xE2\x80\x9CNotes\xE2\x80\x9D");
  EXPECT_NE(text.find("/home/ann/caf\xC3\xA9.txt.zcx"), std::string::npos) << text;
  SetWindowTextA(hwnd, "caf\xE9 \x80");
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::Title(hwnd) == "caf\xC3\xA9 \xE2\x82\xAC"; })) << ZxProbe::Title(hwnd);
}

// A notice box asked for with a Help button (the program's notices are) has
// none on the desktop: nothing would answer it. It has its OK.
TEST_F(GtkDisplayTest, ANoticeBoxHasNoHelpButton) {
  bool helpFound = true;
  frame->boxStyle = MB_OK | MB_ICONINFORMATION | MB_HELP;
  frame->onTick = [&] {
    if (ZxProbe::OpenBoxCount() == 0) return;
    helpFound = ZxProbe::PressBoxButton(IDHELP);
    ZxProbe::PressBoxButton(IDOK);
  };
  frame->PostMessage(WM_COMMAND, kCmdAsk);
  ASSERT_TRUE(PumpUntil([this] { return frame->boxAnswer != 0; }));
  EXPECT_FALSE(helpFound);
  EXPECT_EQ(frame->boxAnswer, IDOK);
}

// A Yes/No box has no Cancel, yet Escape and the window manager close it
// all the same, and another program may destroy its window or take it off
// the screen: closed, gone or out of reach,
// it answers as a box nobody answered does (No), and the caller goes on. A box still unanswered at the waits' limit after it went is
// ended by a quit (which answers it too), so the test fails rather than
// waits for good.
TEST_F(GtkDisplayTest, AYesNoBoxClosedByEscapeOrTheWindowManagerAnswersNo) {
  struct Case {
    const char* how;
    std::function<bool()> close;
  };
  const Case cases[] = {
      {"Escape", [] { return ZxProbe::PressKeyInOpenDialog("Escape"); }},
      {"the window manager's close", [] { return ZxProbe::CloseBoxFromDisplay(); }},
      {"its window destroyed by another program", [] { return ZxProbe::DestroyOpenDialogFromAnotherClient(); }},
      {"its window unmapped by another program", [] { return ZxProbe::UnmapOpenDialogFromAnotherClient(); }},
      {"its window unmapped, then destroyed by another program", [] {
         return ZxProbe::UnmapOpenDialogFromAnotherClient() && ZxProbe::DestroyOpenDialogFromAnotherClient();
       }},
      {"its window destroyed by another program, then drawn before the destroy is read", [] {
         return ZxProbe::DestroyOpenDialogFromAnotherClient() && ZxProbe::DrawOpenDialogNow();
       }},
  };
  frame->boxStyle = MB_YESNO | MB_ICONQUESTION;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    bool closed = false;
    frame->boxAnswer = 0;
    frame->onTick = [&] {
      if (ZxProbe::OpenBoxCount() > 0 && !closed) closed = c.close();
    };
    frame->PostMessage(WM_COMMAND, kCmdAsk);
    // The box runs inside the wait; still unanswered at the waits' limit,
    // it is ended by a quit.
    const bool answered = ZxDisplayWait::Ends([this] { PumpUntil([this] { return frame->boxAnswer != 0; }); });
    ASSERT_NE(frame->boxAnswer, 0);
    EXPECT_TRUE(closed) << "the box was not closed";
    EXPECT_TRUE(answered) << "the closed box never answered";
    EXPECT_EQ(frame->boxAnswer, IDNO);
    EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
    frame->onTick = nullptr;
    quitSeen = false;
  }
}

// What GTK shows of the frame is the layer's client area, whatever limits
// hold it: dragged past the screen, the frame stops at its largest size and
// the display shows that size; a frame whose smallest size is larger than the
// screen (a large display scale: the layout's least size in fewer pixels of
// the screen) and that the program placed smaller shows the size it has (else
// the display would hold its drawing area to the smallest size, and show
// black past the layer's client area), also after the user sized it.
TEST_F(GtkDisplayTest, TheDisplayShowsTheClientAreaTheFramesLimitsLeaveIt) {
  const auto sameSize = [this] {
    RECT client{};
    GetClientRect(hwnd, &client);
    const SIZE shown = ZxProbe::ClientSizeShown(hwnd);
    return shown.cx == client.right && shown.cy == client.bottom;
  };
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(ZxProbe::ResizeFromDisplay(hwnd, screenWidth + 400, screenHeight + 300));
  EXPECT_TRUE(PumpUntil(sameSize)) << ZxProbe::ClientSizeShown(hwnd).cx << " x " << ZxProbe::ClientSizeShown(hwnd).cy;
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_LE(window.right - window.left, screenWidth + 12);

  frame->minimumTrack = POINT{screenWidth + 200, screenHeight + 100};
  SetWindowPos(hwnd, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil(sameSize)) << ZxProbe::ClientSizeShown(hwnd).cx << " x " << ZxProbe::ClientSizeShown(hwnd).cy;
  ASSERT_TRUE(ZxProbe::ResizeFromDisplay(hwnd, 700, 500));
  EXPECT_TRUE(PumpUntil(sameSize)) << ZxProbe::ClientSizeShown(hwnd).cx << " x " << ZxProbe::ClientSizeShown(hwnd).cy;
}

// A modal dialog of the layer (About) whose window another program destroys
// or unmaps answers as closed (Cancel), since nobody could answer it any
// more: the run goes on with the frame enabled, and nothing of the dialog is
// found under a point where it stood.
TEST_F(GtkDisplayTest, AnAboutBoxAnotherProgramDestroysOrUnmapsAnswersAsClosed) {
  struct Case {
    const char* how;
    bool (*act)(HWND);
  };
  const Case cases[] = {
      {"destroyed", &ZxProbe::DestroyFromAnotherProgram},
      {"unmapped", &ZxProbe::UnmapFromAnotherProgram},
      {"unmapped, then destroyed", [](HWND w) {
         return ZxProbe::UnmapFromAnotherProgram(w) && ZxProbe::DestroyFromAnotherProgram(w);
       }},
      {"destroyed, then drawn before the destroy is read", [](HWND w) {
         return ZxProbe::DestroyFromAnotherProgram(w) && ZxProbe::DrawNow(w);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND dialog = nullptr;
    POINT centre{};
    bool acted = false;
    frame->onTick = [&] {
      const HWND active = GetActiveWindow();
      if (acted || active == nullptr || active == hwnd || !ZxProbe::IsShown(active)) return;
      if (ZxProbe::DrawCount(active) == 0) return;
      dialog = active;
      RECT place{};
      GetWindowRect(dialog, &place);
      centre = POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
      acted = c.act(dialog);
    };
    CDialog about(100);
    INT_PTR answer = 0;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { answer = about.DoModal(); })) << "the dialog stayed open";
    EXPECT_EQ(answer, IDCANCEL);
    frame->onTick = nullptr;
    EXPECT_TRUE(acted);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_FALSE(IsWindow(dialog));
    const HWND under = WindowFromPoint(centre);
    EXPECT_TRUE(under == nullptr || GetAncestor(under, GA_ROOT) == hwnd);
  }
}

// What another program does to an open modal box in the next test: a timer
// of the thread's own looks for the box until it is on the screen, then
// destroys its window and stops, so that nothing but the destroy reaches the
// program from then on.
struct DestroyedFromOutside {
  std::function<bool()> destroy;  // false while the box is not on the screen yet
  bool destroyed = false;
};
DestroyedFromOutside* g_fromOutside = nullptr;

void DestroyTheBoxOnceShown(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_fromOutside->destroyed || !g_fromOutside->destroy()) return;
  g_fromOutside->destroyed = true;
  KillTimer(nullptr, id);
}

// Every modal box whose window another program destroys is gone at once: its
// call returns as closed without waiting for another message (nothing else
// comes: no timer runs, no key is pressed), and no window of the program
// comes on the screen in its place (rather than the layer's dialog shown
// again on a new window until the next input reaches the program).
TEST_F(GtkDisplayTest, EveryModalBoxAnotherProgramDestroysIsGoneWithoutWaitingForInput) {
  const auto gtkBoxShown = [] { return ZxProbe::OpenBoxCount() > 0 && ZxProbe::DestroyOpenDialogFromAnotherClient(); };
  struct Case {
    const char* box;
    std::function<bool()> destroy;
    std::function<bool()> run;  // true when it returned as closed
  };
  const HWND owner = hwnd;
  const Case cases[] = {
      {"About, a dialog of the layer",
       [owner] {
         const HWND dialog = GetActiveWindow();
         if (dialog == nullptr || dialog == owner || !ZxProbe::IsShown(dialog) || ZxProbe::DrawCount(dialog) == 0)
           return false;
         return ZxProbe::WatchWindowsPutOnScreen() && ZxProbe::DestroyFromAnotherProgram(dialog);
       },
       [] {
         CDialog about(100);
         return about.DoModal() == IDCANCEL;
       }},
      {"a message box", [&] { return ZxProbe::WatchWindowsPutOnScreen() && gtkBoxShown(); },
       [owner] { return MessageBoxA(owner, "Keep the changes?", "Fixture question", MB_YESNO) == IDNO; }},
      {"the save chooser", [&] { return ZxProbe::WatchWindowsPutOnScreen() && gtkBoxShown(); },
       [owner] {
         char name[4096] = "kept.txt";
         OPENFILENAMEA ofn{};
         ofn.lStructSize = sizeof ofn;
         ofn.hwndOwner = owner;
         ofn.lpstrFile = name;
         ofn.nMaxFile = sizeof name;
         ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
         return !GetSaveFileNameA(&ofn) && std::string(name) == "kept.txt";
       }},
      {"the print dialog", [&] { return ZxProbe::WatchWindowsPutOnScreen() && gtkBoxShown(); },
       [owner] {
         PRINTDLGA pd{};
         pd.lStructSize = sizeof pd;
         pd.hwndOwner = owner;
         pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
         const bool closed = !PrintDlgA(&pd) && pd.hDC == nullptr;
         GlobalFree(pd.hDevMode);
         GlobalFree(pd.hDevNames);
         return closed;
       }},
      {"page setup", [&] { return ZxProbe::WatchWindowsPutOnScreen() && gtkBoxShown(); },
       [owner] {
         PAGESETUPDLGA psd{};
         psd.lStructSize = sizeof psd;
         psd.hwndOwner = owner;
         const bool closed = !PageSetupDlgA(&psd);
         GlobalFree(psd.hDevMode);
         GlobalFree(psd.hDevNames);
         return closed;
       }},
  };
  frame->KillTimer(kTickTimer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    DestroyedFromOutside fromOutside{c.destroy};
    g_fromOutside = &fromOutside;
    const UINT_PTR looking = SetTimer(nullptr, 0, 50, &DestroyTheBoxOnceShown);
    bool closed = false;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { closed = c.run(); }))
        << "the box's loop waited for input after its window was destroyed";
    EXPECT_TRUE(closed);
    KillTimer(nullptr, looking);
    EXPECT_TRUE(fromOutside.destroyed);
    EXPECT_EQ(ZxProbe::WindowsPutOnScreen(), 0);
    EXPECT_EQ(ZxProbe::OpenBoxCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    quitSeen = false;
    // A quit that ended the box's loop late is left for the loops outside.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_fromOutside = nullptr;
  }
}

// The frame and what another program does to its window, without a window
// manager and under one (which lets go of a window another program unmaps).
class GtkFrameFromOutsideTest : public GtkDisplayTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      m_Manager = std::make_unique<WindowManagerOn>();
      ASSERT_TRUE(m_Manager->Started());
    }
    GtkDisplayTest::SetUp();
  }
  void TearDown() override {
    GtkDisplayTest::TearDown();
    m_Manager.reset();
  }

  // Another program destroys the frame's window: the session ends in order,
  // as a stop signal ends it (the frame hears WM_ENDSESSION, the loop ends).
  void ExpectItsDestroyEndsTheRun() {
    g_FrameSessionEnds = 0;
    ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(hwnd));
    EXPECT_TRUE(RunEnds());
    EXPECT_TRUE(App().exited);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(g_FrameSessionEnds, 1);
    ExpectTheNextWindowAtItsSize();
  }

  // The program's next window still comes on the screen at the size it
  // asks: the desktop's decorations once measured on the destroyed window,
  // whose size the X server no longer had, shrank every later window.
  void ExpectTheNextWindowAtItsSize() {
    constexpr const char* kNextClass = "ZcGtkNextWindow";
    ASSERT_TRUE(HaveTestWindowClass(kNextClass));
    const HWND next = CreateWindowExA(0, kNextClass, "Next", WS_OVERLAPPEDWINDOW, 60, 50, 420, 300, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const LONG asked = 420 - (frame.right - frame.left);
    ShowWindow(next, SW_SHOW);
    RECT onX{};
    EXPECT_TRUE(PumpUntil([&] {
      onX = ZxProbe::GeometryOnX(next);
      return ZxProbe::IsShown(next) && onX.right - onX.left == asked;
    }));
    EXPECT_EQ(onX.right - onX.left, asked);
    RECT client{};
    GetClientRect(next, &client);
    EXPECT_EQ(client.right, asked);
    DestroyWindow(next);
  }

 private:
  std::unique_ptr<WindowManagerOn> m_Manager;
};

// The frame, the program's last window on the screen: taken off the screen
// by another program, it is hidden (no click or key reaches it) until that
// program puts it back; its window destroyed, the session ends in order, as
// a stop signal ends it: the frame hears WM_ENDSESSION and the loop ends.
// Under a window manager too, which lets go of the window at the unmap and
// takes it into a frame of its own again at that program's map.
TEST_P(GtkFrameFromOutsideTest, AFrameAnotherProgramUnmapsComesBackAndOneItDestroysEndsTheRun) {
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::MappedOnTheDisplay(hwnd); }));
  ASSERT_TRUE(ZxProbe::UnmapFromAnotherProgram(hwnd));
  EXPECT_TRUE(PumpUntil([this] { return !IsWindowVisible(hwnd) && !ZxProbe::IsShown(hwnd); }));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ASSERT_TRUE(CaughtUp());  // that program puts it back a while later
  ASSERT_TRUE(ZxProbe::MapFromAnotherProgram(hwnd));
  EXPECT_TRUE(PumpUntil([this] { return IsWindowVisible(hwnd) && ZxProbe::IsShown(hwnd); }));
  const int clicksBefore = static_cast<int>(frame->clicks.size());
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(hwnd, 200, 150, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return static_cast<int>(frame->clicks.size()) > clicksBefore; }));

  ExpectItsDestroyEndsTheRun();
}

// The frame taken off the screen by another program, then its window
// destroyed by it: hidden by then, the frame still goes as a destroyed one
// does, and the session ends in order.
TEST_P(GtkFrameFromOutsideTest, AFrameAnotherProgramUnmapsAndThenDestroysEndsTheRun) {
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::MappedOnTheDisplay(hwnd); }));
  ASSERT_TRUE(ZxProbe::UnmapFromAnotherProgram(hwnd));
  ASSERT_TRUE(PumpUntil([this] { return !IsWindowVisible(hwnd); }));
  ExpectItsDestroyEndsTheRun();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, GtkFrameFromOutsideTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "UnderAWindowManager" : "WithoutAWindowManager");
                         });

// Another program destroys the frame's window while the program is still
// changing it (its cursor, size and title go to the X server before the
// display has been read) and drawing it (GTK's drawing makes a pixmap of the
// window, draws on it and copies it over): the X server refuses those
// requests for a window it no longer has, and those on the pixmap it could
// not make, and the run still ends in order, where the first refusal ended
// the process. An X error that the destroy does not explain is still GDK's
// to judge, before and after.
TEST_F(GtkDisplayTest, AFrameDestroyedWhileTheProgramChangesItEndsTheRunInOrder) {
  g_FrameSessionEnds = 0;
  EXPECT_TRUE(ZxProbe::GdkHearsAnErrorOfItsOwn());
  ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(hwnd));
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  SetWindowPos(hwnd, nullptr, 40, 30, 500, 350, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextA(hwnd, "Changed after its window was destroyed");
  ASSERT_TRUE(ZxProbe::DrawNow(hwnd));
  EXPECT_TRUE(RunEnds());
  EXPECT_TRUE(App().exited);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(g_FrameSessionEnds, 1);
  EXPECT_TRUE(ZxProbe::GdkHearsAnErrorOfItsOwn());
}

// The colours of a window's client area that differ from `background`, read
// from its top-level window's backing store.
int PixelsOtherThan(HWND hwnd, COLORREF background) {
  POINT origin{};
  HWND top = nullptr;
  const auto surface = ZuClientOriginInSurface(hwnd, origin, top) ? ZuSurfaceOf(top) : nullptr;
  RECT client{};
  GetClientRect(hwnd, &client);
  int count = 0;
  for (int y = 0; surface && y < client.bottom && origin.y + y < surface->height; ++y)
    for (int x = 0; x < client.right && origin.x + x < surface->width; ++x) {
      const uint8_t* p = surface->Row(origin.y + y) + (origin.x + x) * 4;
      count += RGB(p[2], p[1], p[0]) != background;
    }
  return count;
}

TEST_F(GtkDisplayTest, TheAboutBoxIsAWindowOfTheLayerClickedOnScreen) {
  int ticksAtOpen = -1;
  std::string title;
  int iconInk = 0;
  bool clicked = false;
  frame->onTick = [&] {
    const HWND dialog = GetActiveWindow();
    if (clicked || dialog == nullptr || dialog == hwnd) return;
    // On the screen as the X server has it, where a real click lands; the
    // owner's timer seen firing meanwhile.
    if (!ZxProbe::MappedOnTheDisplay(dialog) || ZxProbe::DrawCount(dialog) == 0) return;
    if (ticksAtOpen < 0) ticksAtOpen = frame->ticks;
    if (frame->ticks < ticksAtOpen + 3) return;
    title = ZxProbe::Title(dialog);
    // The program's icon, decoded by the display and drawn by the layer.
    iconInk = PixelsOtherThan(GetDlgItem(dialog, -1), GetSysColor(COLOR_BTNFACE));
    ZxProbe::DrawNow(dialog);
    ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-fixture-about.png"));
    RECT button{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &button);
    POINT at{button.left + 8, button.top + 8};
    ScreenToClient(dialog, &at);
    clicked = ZxProbe::SimulateClick(dialog, at.x, at.y, 1);
  };
  CDialog about(100);
  INT_PTR answer = 0;
  EXPECT_TRUE(ZxDisplayWait::Ends([&] { answer = about.DoModal(); })) << "the click did not end the dialog";
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(title, "About PellorySafe");
  EXPECT_GT(iconInk, 50);
  EXPECT_GE(frame->ticks, ticksAtOpen + 3);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(GtkDisplayTest, ACloseRequestFromTheDisplayEndsTheMessageLoop) {
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(hwnd));
  EXPECT_TRUE(RunEnds());
  EXPECT_TRUE(App().exited);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(ZxProbe::IsShown(hwnd));
  EXPECT_EQ(App().m_pMainWnd, nullptr);
}

// The X server gone (its end of the connection closed) is seen before GTK
// is used again: the backend, asked to wait for the display's events, notes
// the loss, and a change the layer made meanwhile (a new title) does not
// reach GTK, whose calls would read from the dead connection. In a process
// of its own: the display is not used again.
TEST_F(GtkDisplayTest, TheConnectionsEndIsSeenBeforeTheLayersChangesReachGtk) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ZkFailWritesInsteadOfEnding();  // as the program does
        ZxProbe::EndTheConnection();
        SetWindowTextA(hwnd, "Renamed after the end");
        ZxGtkBackend::Instance().WaitForEvents(0);
        std::fprintf(stderr, "title %s, %s\n", ZxProbe::Title(hwnd).c_str(),
                     ZxProbe::DisplayInUse() ? "in use" : "lost");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "lost the connection to the display .*title Fixture Frame, lost");
}

// The X server gone while GDK waits for its answer inside a call of its own:
// Xlib's handler of the failure notes the loss there, and the process lives
// on (GDK's own handler would end it at once, with the plaintext of a
// decryption under way on the disk).
TEST_F(GtkDisplayTest, AConnectionThatEndsInsideAGdkCallIsNotedThere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ZkFailWritesInsteadOfEnding();
        ZxProbe::EndTheConnection();
        ZxProbe::AskTheServer();
        std::fprintf(stderr, "then %s\n", ZxProbe::DisplayInUse() ? "in use" : "lost");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "lost the connection to the display .*then lost");
}

// The window hears of the session's end, the loop ends, and the main
// window goes before the exit: for a logout's SIGTERM, a closed terminal's
// SIGHUP and Ctrl+\'s SIGQUIT, which GLib's own signal sources cannot watch,
// and for the other stop signals: a program's SIGUSR1, SIGXCPU past the soft
// processor-time limit, a real-time signal.
class GtkSignalTest : public GtkDisplayTest, public testing::WithParamInterface<int> {};

// The signals the tests send; SIGRTMIN is known only once the process runs.
std::vector<int> SignalsSentToTheSession() { return {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGXCPU, SIGRTMIN + 1}; }

TEST_P(GtkSignalTest, ATerminationSignalEndsTheSessionAndTheLoop) {
  // The watch begins once for the process, and one ignored then stays
  // ignored: those the tests send get their own action before it, whatever
  // this test program was started with (a script's background job ignores
  // SIGINT and SIGQUIT, nohup SIGHUP).
  for (const int signal : SignalsSentToTheSession()) {
    struct sigaction now = {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) std::signal(signal, SIG_DFL);
  }
  ZxGtkBackend::Instance().EndOnTerminationSignals();
  std::raise(GetParam());
  EXPECT_TRUE(RunEnds());
  EXPECT_TRUE(App().exited);
  EXPECT_FALSE(IsWindow(hwnd));
}

INSTANTIATE_TEST_SUITE_P(Signals, GtkSignalTest, testing::ValuesIn(SignalsSentToTheSession()),
                         [](const testing::TestParamInfo<int>& info) {
                           switch (info.param) {
                             case SIGTERM: return std::string("Term");
                             case SIGHUP: return std::string("Hangup");
                             case SIGQUIT: return std::string("Quit");
                             case SIGUSR1: return std::string("User1");
                             case SIGXCPU: return std::string("ProcessorTimeLimit");
                             default: return std::string("RealTime");
                           }
                         });

// Owned pop-ups and framed children of the fixture frame: a window class
// whose procedure counts WM_CLOSE and may refuse it.
constexpr const char* kOwnedClass = "ZcGtkOwnedWindow";
int g_Closes = 0;
bool g_KeepOnClose = false;
// Closing hides the window, as the layout's windows with a frame of their
// own close (they can be shown again).
bool g_HideOnClose = false;
// The keys that went down or up in such a window.
int g_KeysHeard = 0;

LRESULT OwnedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) ++g_KeysHeard;
  if (message == WM_CLOSE) {
    ++g_Closes;
    if (g_KeepOnClose) return 0;
    if (g_HideOnClose) {
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterOwnedClass() {
  g_Closes = 0;
  g_KeysHeard = 0;
  g_KeepOnClose = false;
  g_HideOnClose = false;
  EXPECT_TRUE(HaveTestWindowClass(kOwnedClass, &OwnedProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
}

// Another top-level window of the owned class, beside the fixture frame,
// once the display has it on the screen; null where it never came.
HWND ShowAnotherTopLevel() {
  RegisterOwnedClass();
  const HWND other = CreateWindowExA(0, kOwnedClass, "Other", WS_OVERLAPPEDWINDOW, 520, 420, 240, 160, nullptr,
                                     nullptr, nullptr, nullptr);
  if (other == nullptr) return nullptr;
  ShowWindow(other, SW_SHOW);
  if (ZxDisplayWait::Until([&] { return ZxProbe::MappedOnTheDisplay(other); })) return other;
  DestroyWindow(other);
  return nullptr;
}

TEST_F(GtkDisplayTest, ABorderlessPopupLandsBelowAPointOfTheFrameWhichKeepsTheKeyboard) {
  RegisterOwnedClass();
  ASSERT_TRUE(ZxProbe::FocusFromDisplay(hwnd));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::KeyboardFocusOnX() == hwnd; }));
  POINT anchor{50, 60};
  ClientToScreen(hwnd, &anchor);
  // One line of help text tall: less than the smallest size a user could
  // drag a frame to, which a pop-up has no part in.
  const HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnedClass, "", WS_POPUP, anchor.x, anchor.y + 10, 191, 17,
                                     hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  ShowWindow(popup, SW_SHOWNA);
  UpdateWindow(popup);
  POINT expected{};
  RECT placed{};
  // Ten pixels below the point, measured from where the frame's client area
  // really is on the X screen, not from where the layer's own frame puts it.
  EXPECT_TRUE(PumpUntil([&] {
    const POINT client = ZxProbe::ClientOriginOnX(hwnd);
    expected = POINT{client.x + 50, client.y + 70};
    placed = ZxProbe::GeometryOnX(popup);
    return ZxProbe::IsShown(popup) && placed.left == expected.x && placed.top == expected.y;
  }));
  EXPECT_EQ(placed.left, expected.x);
  EXPECT_EQ(placed.top, expected.y);
  EXPECT_EQ(placed.right - placed.left, 191);
  EXPECT_EQ(placed.bottom - placed.top, 17);
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(ZxProbe::KeyboardFocusOnX(), hwnd);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-fixture-popup.png"));
  DestroyWindow(popup);
}

TEST_F(GtkDisplayTest, AToolWindowClosedFromTheDisplayStaysWhenItsProcedureSaysSo) {
  RegisterOwnedClass();
  g_KeepOnClose = true;
  const HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnedClass, " Program Update",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 280, 300, 200, hwnd, nullptr, nullptr,
                                    nullptr);
  ASSERT_NE(tool, nullptr);
  ShowWindow(tool, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::IsShown(tool); }));
  EXPECT_EQ(ZxProbe::Title(tool), "Program Update");  // the caption's blank is not shown
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(tool));
  EXPECT_TRUE(PumpUntil([] { return g_Closes == 1; }));
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(g_Closes, 1);
  EXPECT_TRUE(IsWindow(tool));
  EXPECT_TRUE(ZxProbe::IsShown(tool));
  DestroyWindow(tool);
}

TEST_F(GtkDisplayTest, ACaptionedChildClosesFromARealClickOnItsCloseBox) {
  RegisterOwnedClass();
  const HWND child = CreateWindowExA(0, kOwnedClass, "Message", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                     100, 100, 240, 120, hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  RECT r{};
  GetWindowRect(child, &r);
  // The close box, found as the mouse finds it.
  POINT box{0, 0};
  for (LONG x = r.right - 1; x > r.left && box.x == 0; --x) {
    const POINT at{x - 10, r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 3};
    if (SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y))) == HTCLOSE)
      box = at;
  }
  ASSERT_NE(box.x, 0);
  ScreenToClient(hwnd, &box);
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::DrawCount(hwnd) > 1; }));
  ASSERT_TRUE(Drawn(hwnd));
  ZxProbe::SaveScreenshot(ZcTestOutputPath("gtk-fixture-child.png"));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(hwnd, box.x, box.y, 1); }));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(child); }));
  EXPECT_EQ(g_Closes, 1);
}

// A window that takes dropped files and keeps what the last drop brought.
constexpr const char* kDropClass = "ZcGtkDropTarget";
std::vector<std::string> g_Dropped;
POINT g_DropPoint{-1, -1};
int g_Drops = 0;

LRESULT DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DROPFILES) return DefWindowProcA(hwnd, message, wParam, lParam);
  const auto drop = reinterpret_cast<HDROP>(wParam);
  g_Dropped.clear();
  for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
    std::string name(DragQueryFileA(drop, i, nullptr, 0) + size_t{1}, '\0');
    name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
    g_Dropped.push_back(name);
  }
  DragQueryPoint(drop, &g_DropPoint);
  DragFinish(drop);
  ++g_Drops;
  return 0;
}

TEST_F(GtkDisplayTest, FilesDraggedFromAFileManagerReachOnlyAWindowThatAcceptsThem) {
  ASSERT_TRUE(HaveTestWindowClass(kDropClass, &DropProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  g_Drops = 0;
  const HWND target = CreateWindowExA(0, kDropClass, "", WS_CHILD | WS_VISIBLE, 100, 80, 200, 150, hwnd, nullptr,
                                      nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  DragAcceptFiles(target, TRUE);
  const struct {
    const char* what;
    POINT at;  // in the frame's client area; (130, 110) is (30, 30) in the target
    const char* list;
    int outcome;
    std::vector<std::string> files;
  } cases[] = {
      {"files on the target", {130, 110}, "file:///tmp/a%20b.zcx\r\nhttps://example.com/x.png\r\nfile:///tmp/c\r\n",
       1, {"/tmp/a b.zcx", "/tmp/c"}},
      {"beside the target", {20, 20}, "file:///tmp/a\r\n", 0, {}},
      {"nothing local", {130, 110}, "https://example.com/x.png\r\n", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = g_Drops;
    ASSERT_TRUE(ZxProbe::StartDragFromAnotherProgram(hwnd, c.at.x, c.at.y, c.list));
    ASSERT_TRUE(PumpUntil([] { return ZxProbe::DragFromAnotherProgramOutcome() >= 0; }));
    EXPECT_EQ(ZxProbe::DragFromAnotherProgramOutcome(), c.outcome);
    if (c.files.empty()) {
      ASSERT_TRUE(CaughtUp());
      EXPECT_EQ(g_Drops, before);
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_Drops > before; }));
    EXPECT_EQ(g_Dropped, c.files);
    EXPECT_EQ(g_DropPoint.x, 30);
    EXPECT_EQ(g_DropPoint.y, 30);
  }
}

// A window of `owner`'s whose close hides it, or keeps it where `kept`.
HWND MakeOwnedWindow(HWND owner, DWORD style, DWORD exStyle, const char* title, bool kept = false) {
  RegisterOwnedClass();
  g_HideOnClose = !kept;
  g_KeepOnClose = kept;
  return CreateWindowExA(exStyle, kOwnedClass, title, style, 120, 90, 320, 200, owner, nullptr, nullptr, nullptr);
}

// Another program destroys each kind of the program's windows (a tool
// window with a caption, a sizable one, the About box, a message box, then
// the frame, which ends the run): GLib, GDK and GTK say nothing of it on
// standard error (GDK warned that the window was "unexpectedly destroyed",
// and GTK's teardown of a window whose GDK window was gone called critical
// what it found, which G_DEBUG=fatal-criticals would end the run on).
TEST_F(GtkDisplayTest, WindowsAnotherProgramDestroysLeaveTheToolkitSilent) {
  ZxProbe::CollectToolkitWarnings();
  const struct {
    const char* name;
    DWORD style, exStyle;
  } windows[] = {
      {" Program Update", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
      {" Image View", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    const HWND window = MakeOwnedWindow(hwnd, w.style, w.exStyle, w.name);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(window) && ZxProbe::DrawCount(window) > 0; }));
    ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(window));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(window) && !ZxProbe::HasDisplayWindow(window); }));
    DestroyWindow(window);
  }
  {
    SCOPED_TRACE("the About box");
    bool acted = false;
    frame->onTick = [&] {
      const HWND active = GetActiveWindow();
      if (acted || active == nullptr || active == hwnd || !ZxProbe::MappedOnTheDisplay(active)) return;
      if (ZxProbe::DrawCount(active) > 0) acted = ZxProbe::DestroyFromAnotherProgram(active);
    };
    CDialog about(100);
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { about.DoModal(); })) << "the dialog stayed open";
    frame->onTick = nullptr;
    EXPECT_TRUE(acted);
  }
  {
    SCOPED_TRACE("a message box");
    bool acted = false;
    frame->onTick = [&] {
      if (!acted && ZxProbe::OpenBoxCount() > 0) acted = ZxProbe::DestroyOpenDialogFromAnotherClient();
    };
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { MessageBoxA(hwnd, "Keep the changes?", "Fixture question", MB_YESNO); }));
    frame->onTick = nullptr;
    EXPECT_TRUE(acted);
  }
  {
    SCOPED_TRACE("the frame");
    ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(hwnd));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RunEnds());
    testing::internal::GetCapturedStderr();
  }
  const std::vector<std::string> said = ZxProbe::ToolkitWarnings();
  std::string all;
  for (const std::string& line : said) all += line + "\n";
  EXPECT_TRUE(said.empty()) << all;
}

// A window another program destroys gets no new window on the display until
// the program shows it again: closed by the loss (its close hides it), or
// held hidden by the program when it went; one whose close keeps it on the
// screen gets a new one at once. Shown again, each is on the screen.
TEST_F(GtkDisplayTest, AWindowAnotherProgramDestroysGetsANewOneOnlyWhenTheProgramAsks) {
  const struct {
    const char* how;
    bool shown;       // shown when destroyed
    bool keepOnClose;  // its close leaves it on the screen
  } cases[] = {
      {"closed by the loss", true, false},
      {"held hidden by the program", false, false},
      {"kept on the screen by its close", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const HWND window = MakeOwnedWindow(hwnd, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, c.how, c.keepOnClose);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(window) && ZxProbe::DrawCount(window) > 0; }));
    if (!c.shown) {
      ShowWindow(window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(window); }));
    }
    ASSERT_TRUE(ZxProbe::DestroyFromAnotherProgram(window));
    if (c.keepOnClose) {
      EXPECT_TRUE(PumpUntil([&] { return g_Closes > 0 && ZxProbe::MappedOnTheDisplay(window); }))
          << "a window its close kept was not put on the screen again";
      EXPECT_TRUE(IsWindowVisible(window));
    } else {
      // Until the frame's timer has ticked a few times more, the program
      // changing nothing: no display window comes.
      const int ticks = frame->ticks;
      EXPECT_TRUE(PumpUntil([&] { return !ZxProbe::HasDisplayWindow(window); }));
      EXPECT_TRUE(PumpUntil([&] {
        return frame->ticks > ticks + 3 || ZxProbe::HasDisplayWindow(window);
      }));
      EXPECT_FALSE(ZxProbe::HasDisplayWindow(window)) << "a new display window came before the program asked";
      EXPECT_FALSE(IsWindowVisible(window));
      ShowWindow(window, SW_SHOW);
      EXPECT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(window) && ZxProbe::DrawCount(window) > 0; }))
          << "not on the screen when shown again";
    }
    RegisterOwnedClass();
    DestroyWindow(window);
  }
}

// A look at the X server's windows survives a window that has gone from
// it meanwhile (another program's, the window manager's frame around ours):
// it answers none, and the run goes on. So does the keyboard focus asked
// for a window another program has taken off the screen meanwhile, which
// the server refuses: it is not given.
TEST_F(GtkDisplayTest, ALookAtTheServersWindowsSurvivesAWindowGoneMeanwhile) {
  EXPECT_EQ(ZxProbe::TopLevelHolding(ZxProbe::AnXWindowGone()), nullptr);
  ASSERT_TRUE(ZxProbe::FocusFromDisplay(hwnd));
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::KeyboardFocusOnX() == hwnd; }));
  const HWND other = ShowAnotherTopLevel();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(ZxProbe::UnmapFromAnotherProgram(other));
  EXPECT_FALSE(ZxProbe::FocusFromDisplay(other));
  EXPECT_NE(ZxProbe::KeyboardFocusOnX(), other);
  DestroyWindow(other);
}

// The pointer's input reaches a point of a window only once the screen
// shows the window on top there, and a capture of the part it shows is
// taken only once nothing stands over it: under another window (one still
// leaving the screen, a pop-up's help) nothing is sent or captured, until
// that window has gone.
TEST_F(GtkDisplayTest, ThePointersInputAndACaptureWaitForTheWindowOnTop) {
  RegisterOwnedClass();
  POINT at{100, 100};
  ClientToScreen(hwnd, &at);
  const HWND cover = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnedClass, "", WS_POPUP, at.x - 40, at.y - 30, 80, 60, hwnd,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(cover, nullptr);
  ShowWindow(cover, SW_SHOWNA);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(cover); }));
  // The screen shows the cover over the frame there.
  ASSERT_TRUE(PumpUntil([this] { return !ZxProbe::OnTop(hwnd, 100, 100); }));
  EXPECT_FALSE(ZxProbe::SimulateClick(hwnd, 100, 100, 1));
  EXPECT_FALSE(ZxProbe::MovePointer(hwnd, 100, 100));
  EXPECT_TRUE(ZxProbe::MovePointer(hwnd, 300, 300));  // beside it
  EXPECT_EQ(ZxProbe::CapturePartShown(hwnd).width, 0);
  DestroyWindow(cover);
  // The capture shows the window's own pixels where the other one stood, not
  // what that one left on the screen until the window has drawn itself there
  // again.
  ZxProbe::Capture seen;
  EXPECT_TRUE(PumpUntil([&] { return (seen = ZxProbe::CapturePartShown(hwnd)).width > 0; }));
  const int scale = std::max(1, ZxProbe::ScaleFactor(hwnd));
  const size_t i = (static_cast<size_t>(100 * scale) * static_cast<size_t>(seen.width) + 100 * scale) * 4;
  ASSERT_LT(i + 2, seen.rgba.size());
  EXPECT_EQ(RGB(seen.rgba[i], seen.rgba[i + 1], seen.rgba[i + 2]), RGB(24, 40, 64)) << "where the other window stood";
  EXPECT_TRUE(PumpUntil([this] { return ZxProbe::MovePointer(hwnd, 100, 100); }));
}

// A key goes only to the window it is meant for: while another window holds
// the keyboard, a key probe bound to the frame sends nothing and answers
// false (the other window hears no key either); once the frame holds the
// keyboard, the key goes to it.
TEST_F(GtkDisplayTest, KeysWaitForTheirWindowToHoldTheKeyboard) {
  struct Case {
    const char* probe;
    std::function<bool(HWND)> send;
  };
  const Case cases[] = {
      {"PressKey", [](HWND to) { return ZxProbe::PressKey(to, "q"); }},
      {"TypeText", [](HWND to) { return ZxProbe::TypeText(to, "q"); }},
      {"KeyAtFocus", [](HWND to) { return ZxProbe::KeyAtFocus(to, "q", true) && ZxProbe::KeyAtFocus(to, "q", false); }},
  };
  const HWND other = ShowAnotherTopLevel();
  ASSERT_NE(other, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    ASSERT_TRUE(ZxProbe::FocusFromDisplay(other));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyboardFocusOnX() == other; }));
    ASSERT_TRUE(CaughtUp());
    frame->keys.clear();
    g_KeysHeard = 0;
    EXPECT_FALSE(ZxProbe::HoldsTheKeyboard(hwnd));
    EXPECT_FALSE(c.send(hwnd)) << "sent while another window holds the keyboard";
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(g_KeysHeard, 0) << "a key reached the window that holds the keyboard";
    EXPECT_TRUE(frame->keys.empty());
    ASSERT_TRUE(ZxProbe::FocusFromDisplay(hwnd));
    EXPECT_TRUE(PumpUntil([&] { return c.send(hwnd); }));
    ASSERT_TRUE(PumpUntil([this] { return frame->keys.size() >= 2; }));
    EXPECT_EQ(frame->keys[0].vk, static_cast<WPARAM>('Q'));
    EXPECT_EQ(g_KeysHeard, 0);
  }
  DestroyWindow(other);
}

}  // namespace
