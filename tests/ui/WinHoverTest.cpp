// Hover tracking and pop-up help through the native messages a user's
// pointer gives: the 650 ms rest, the three codes in order, where the
// pop-up help window lands and how large it becomes, hiding when the
// pointer moves on, the suppression after a press, windows without help,
// layouts without a pop-up, and windows that end while hovered.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "text/ZcRichText.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/WinHostTest.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/win/ZcWinEventData.h"

namespace {

using Sends = std::vector<std::string>;

// The pop-up as the layout gives it.
constexpr const char* kPopupBlock =
    "{ Pos(200,80) Size(210,40) FrameStyle(P) ReportID(PUrp) SetTextID(PUtx) ShowEvent(PUsh) UI(popu) "
    "TextInset(4,0) }";

// The size the text takes at scale 1 in the window's default font.
ZcPoint TextSize(const char* text) {
  ZcRichText layout;
  layout.SetText(ZcString(text), ZcString("Arial"), 12, ZcRgbaFloats(0, 0, 0, 1));
  const ZcDPoint2d size = layout.Measure(1.0, 1.0);
  return ZcPoint(TruncToInt32(size.x), TruncToInt32(size.y));
}

// A window class whose move handling leaves the pointer list alone, as an
// override that does not call the base does: only the hover switch of the
// message dispatch reaches it.
class UnlistedWin : public ZcWin {
 public:
  void OnMouseMove(uint32_t /*keys*/, const ZcPoint& /*point*/) override {}
};

class WinHoverTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    static const bool registered = ZcPopupHelpWindow::RegisterClass(true);
    (void)registered;
    active = GetActiveWindow();
  }
  ZcPopupHelpWindow* AddPopup() {
    auto* popup = new ZcPopupHelpWindow();
    ReadBodyFrom(*popup, kPopupBlock);
    popup->Parent() = host.Get();
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(popup));
    popup->Create(false);
    return popup;
  }

  // A created window at top-level position (10,100) of the width, with help.
  template <typename W = ZcWin>
  W* AddHelped(const char* help, int32_t width = 197, ZcPoint pos = ZcPoint(10, 100)) {
    W* window = AddWindow<W>(*host, pos, ZcPoint(width, 22));
    window->PopupHelp().SetValue(ZcString(help));
    window->Create(false);
    return window;
  }

  void MoveOver(ZcWin& window, int x = 5, int y = 5) {
    driver.MouseMove(window.NativeWindow(), x, y);
    driver.RunUntilIdle();
  }

  static ZcPtr<ZcEventData> SendEvent(ZcID code, ZcPtr<ZcEventData> payload, bool query = false) {
    return ZcEventQue::Get()->Send(code, nullptr, payload, query);
  }

  static std::vector<ZcID> PopupCodes() { return {Code("PUrp"), Code("PUtx"), Code("PUsh")}; }

  // Where the pop-up's corner lands for a window: `across` in from the
  // window's left edge and 12 below its bottom edge, as the window stands
  // on the screen (its frame's client area holding it).
  static ZcPoint Below(const ZcWin& window, int32_t across) {
    RECT at{};
    GetWindowRect(window.NativeWindow(), &at);
    return ZcPoint(at.left + across, at.bottom + 12);
  }

  HWND active = nullptr;
};

TEST_F(WinHoverTest, ARestOf650MsShowsTheHelpBelowTheWindowOnce) {
  ZcPopupHelpWindow* popup = AddPopup();
  ZcWin* helped = AddHelped("X");
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*helped);
  driver.Advance(649);
  EXPECT_TRUE(tap.Sends().empty());
  driver.Advance(1);
  EXPECT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true"}));
  const ZcPoint corner = Below(*helped, 98);
  EXPECT_EQ(popup->Pos().Value(), corner);
  const ZcPoint text = TextSize("X");
  EXPECT_EQ(popup->Size().Value(), ZcPoint(text.x + 8, text.y + 3));
  RECT onScreen{};
  GetWindowRect(popup->NativeWindow(), &onScreen);
  EXPECT_EQ(onScreen.left, corner.x);
  EXPECT_EQ(onScreen.top, corner.y);
  EXPECT_EQ(onScreen.right - onScreen.left, text.x + 8);
  EXPECT_TRUE(IsWindowVisible(popup->NativeWindow()));
  EXPECT_TRUE(popup->Shown().Value());
  // Shown without taking the activation from the frame.
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_TRUE(helped->PopupHelpShown());
  EXPECT_FALSE(helped->HoverTimerRunning());
  // The timer stopped: resting on says nothing more.
  tap.Clear();
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());
  // Moving within the window and resting again sends it all again, to the
  // same place.
  MoveOver(*helped, 50, 10);
  driver.Advance(650);
  EXPECT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true"}));
  EXPECT_EQ(popup->Pos().Value(), corner);
}

TEST_F(WinHoverTest, ThePopupLandsHalfTheWidthInAndTwelveBelow) {
  ZcPopupHelpWindow* popup = AddPopup();
  const struct {
    int32_t width;
    int32_t across;  // half the width, rounded down
  } cases[] = {{196, 98}, {197, 98}, {198, 99}, {11, 5}};
  for (const auto& c : cases) {
    ZcWin* helped = AddHelped("X", c.width);
    MoveOver(*helped);
    driver.Advance(650);
    EXPECT_EQ(popup->Pos().Value(), Below(*helped, c.across)) << c.width;
    // The next one takes its place.
    host->RemoveChild(helped);
  }
}

// The help stays on the screen beside what it explains: near the screen's
// right edge it goes back from it, its end on the edge; near its bottom
// edge it stands 12 above the window; a window taller than the pointer (32
// pixels: a panel, a text of several lines) is explained where the pointer
// rests on it, the help 12 below the pointer's square, from its middle.
TEST_F(WinHoverTest, TheHelpStaysOnTheScreenBesideWhatItExplains) {
  ZcPopupHelpWindow* popup = AddPopup();
  // A screen that ends where the test frame does.
  RECT frameAt{}, client{};
  GetWindowRect(frame, &frameAt);
  GetClientRect(frame, &client);
  const SIZE before = driver.Backend().ScreenSize();
  const SIZE screen{frameAt.right, frameAt.bottom};
  driver.Backend().SetScreenSize(screen);
  const struct {
    const char* name;
    ZcPoint pos;
    ZcPoint size;
    POINT rest;  // in the window
    // The corner from the window's place on the screen and the help's size.
    std::function<ZcPoint(const RECT& at, const ZcPoint& help)> corner;
  } cases[] = {
      {"at the right edge", ZcPoint(client.right - 100, 100), ZcPoint(90, 22), POINT{5, 5},
       [screen](const RECT& at, const ZcPoint& help) { return ZcPoint(screen.cx - help.x, at.bottom + 12); }},
      {"at the bottom edge", ZcPoint(10, client.bottom - 30), ZcPoint(197, 22), POINT{5, 5},
       [](const RECT& at, const ZcPoint& help) { return ZcPoint(at.left + 98, at.top - 12 - help.y); }},
      {"taller than the pointer", ZcPoint(10, 100), ZcPoint(300, 200), POINT{40, 30},
       [](const RECT& at, const ZcPoint&) { return ZcPoint(at.left + 40, at.top + 30 + 16 + 12); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWin* helped = AddWindow<ZcWin>(*host, c.pos, c.size);
    helped->PopupHelp().SetValue(ZcString("Help with a text as wide as this"));
    helped->Create(false);
    RECT at{};
    GetWindowRect(helped->NativeWindow(), &at);
    MoveOver(*helped, c.rest.x, c.rest.y);
    driver.Advance(650);
    ASSERT_TRUE(IsWindowVisible(popup->NativeWindow()));
    EXPECT_EQ(popup->Pos().Value(), c.corner(at, popup->Size().Value()));
    host->RemoveChild(helped);
  }
  driver.Backend().SetScreenSize(before);
}

TEST_F(WinHoverTest, MovingToAnotherWindowTakesTheHelpBackOnceBeforeTheNextWait) {
  ZcPopupHelpWindow* popup = AddPopup();
  ZcWin* helped = AddHelped("X");
  ZcWin* other = AddHelped("Y", 100, ZcPoint(400, 100));
  MoveOver(*helped);
  driver.Advance(650);
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*other);
  // The hover switch and the pointer list both tell the window; it hides once.
  EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false"}));
  EXPECT_FALSE(IsWindowVisible(popup->NativeWindow()));
  EXPECT_FALSE(popup->Shown().Value());
  EXPECT_EQ(popup->Size().Value(), ZcPoint(8, 3));
  EXPECT_FALSE(helped->PopupHelpShown());
  EXPECT_EQ(ZcWin::HoveredWindow(), other);
  driver.Advance(650);
  EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false", "PUrp?", "PUtx=Y", "PUsh=true"}));
  EXPECT_EQ(popup->Pos().Value(), Below(*other, 50));
}

// The pointer gone from every window of the program (to the desktop,
// another program's window), where no move over another window tells the
// one it left: the help shown goes, the one still to come never comes, and
// the next move over the window enters it again.
TEST_F(WinHoverTest, ThePointerLeavingEveryWindowTakesTheHelpBackUntilItEntersAgain) {
  ZcPopupHelpWindow* popup = AddPopup();
  ZcWin* helped = AddHelped("X");
  MoveOver(*helped);
  driver.Advance(650);
  ASSERT_TRUE(IsWindowVisible(popup->NativeWindow()));
  UiEventTap tap(PopupCodes(), true);
  driver.MouseLeave();
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false"}));
  EXPECT_FALSE(IsWindowVisible(popup->NativeWindow()));
  EXPECT_FALSE(helped->PopupHelpShown());
  EXPECT_EQ(ZcWin::HoveredWindow(), nullptr);
  EXPECT_TRUE(HoveredWindows().empty());

  tap.Clear();
  MoveOver(*helped);
  driver.Advance(649);
  driver.MouseLeave();
  driver.RunUntilIdle();
  EXPECT_FALSE(helped->HoverTimerRunning());
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());

  MoveOver(*helped);
  EXPECT_EQ(ZcWin::HoveredWindow(), helped);
  driver.Advance(650);
  EXPECT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true"}));

  // The leave of a window the pointer left for this one, heard late,
  // takes nothing from this one.
  ZcWin* other = AddHelped("Y", 100, ZcPoint(400, 100));
  tap.Clear();
  PostMessageA(other->NativeWindow(), WM_MOUSELEAVE, 0, 0);
  driver.RunUntilIdle();
  EXPECT_TRUE(tap.Sends().empty());
  EXPECT_EQ(ZcWin::HoveredWindow(), helped);
  EXPECT_TRUE(IsWindowVisible(popup->NativeWindow()));
}

TEST_F(WinHoverTest, APressSuppressesTheHelpUntilThePointerEntersAgain) {
  ZcPopupHelpWindow* popup = AddPopup();
  ZcWin* helped = AddHelped("X");
  ZcWin* other = AddWindow(*host, ZcPoint(400, 100), ZcPoint(100, 22));
  other->Create(false);
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*helped);
  driver.MouseDown(helped->NativeWindow(), 5, 5);
  driver.MouseUp(helped->NativeWindow(), 5, 5);
  driver.Advance(5000);
  // Moves within the window restart the wait, but the help stays away.
  MoveOver(*helped, 30, 8);
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());
  EXPECT_TRUE(helped->PopupHelpSuppressed());

  MoveOver(*other);
  MoveOver(*helped);
  EXPECT_FALSE(helped->PopupHelpSuppressed());
  driver.Advance(650);
  EXPECT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true"}));

  // A press while the help is shown takes it back at once, so that it
  // stands over nothing the press brings (a digest below the button), and
  // it stays away while the pointer rests and moves on the window.
  tap.Clear();
  driver.MouseDown(helped->NativeWindow(), 5, 5);
  driver.MouseUp(helped->NativeWindow(), 5, 5);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false"}));
  EXPECT_FALSE(IsWindowVisible(popup->NativeWindow()));
  tap.Clear();
  MoveOver(*helped, 30, 8);
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());
  MoveOver(*other);
  EXPECT_TRUE(tap.Sends().empty());
}

// The controls' own press handling takes a shown help back as the base
// window's does (else a button's help would stand over the digest its press
// brings).
TEST_F(WinHoverTest, APressOnAButtonOrATickBoxTakesItsShownHelpBack) {
  ZcPopupHelpWindow* popup = AddPopup();
  const auto pressWhileShown = [&](ZcWin& helped) {
    UiEventTap tap(PopupCodes(), true);
    MoveOver(helped);
    driver.Advance(650);
    ASSERT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true"}));
    tap.Clear();
    driver.MouseDown(helped.NativeWindow(), 5, 5);
    driver.RunUntilIdle();
    EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false"})) << "taken back as the press comes";
    EXPECT_FALSE(IsWindowVisible(popup->NativeWindow()));
    driver.MouseUp(helped.NativeWindow(), 5, 5);
    driver.RunUntilIdle();
  };
  {
    SCOPED_TRACE("a button");
    pressWhileShown(*AddHelped<ZcButton>("X"));
  }
  {
    SCOPED_TRACE("a tick box");
    pressWhileShown(*AddHelped<ZcCheckbox>("X", 197, ZcPoint(10, 200)));
  }
}

TEST_F(WinHoverTest, WindowsWithoutHelpOrWithoutANativeWindowStartNoTimer) {
  AddPopup();
  ZcWin* plain = AddHelped("");
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*plain);
  EXPECT_FALSE(plain->HoverTimerRunning());
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());

  ZcWin* unmade = AddWindow(*host, ZcPoint(10, 300), ZcPoint(50, 20));
  unmade->PopupHelp().SetValue(ZcString("Z"));
  unmade->OnMouseMove(0, ZcPoint(1, 1));
  EXPECT_FALSE(unmade->HoverTimerRunning());
  EXPECT_EQ(ZcWin::HoveredWindow(), unmade);
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());
}

TEST_F(WinHoverTest, WithoutAPopupTheTextAndShowCodesStillGoOut) {
  ZcWin* helped = AddHelped("X");
  ZcWin* other = AddWindow(*host, ZcPoint(400, 100), ZcPoint(100, 22));
  other->Create(false);
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*helped);
  driver.Advance(650);
  EXPECT_TRUE(helped->PopupHelpShown());
  MoveOver(*other);
  EXPECT_EQ(tap.Sends(), (Sends{"PUrp?", "PUtx=X", "PUsh=true", "PUtx=", "PUsh=false"}));
}

TEST_F(WinHoverTest, AWindowThatEndsWhileHoveredIsNeverToldAgain) {
  AddPopup();
  ZcWin* next = AddHelped("", 100, ZcPoint(400, 100));
  // Hovered through the dispatch's switch only: nothing else holds it.
  auto* unlisted = AddHelped<UnlistedWin>("U");
  MoveOver(*unlisted);
  ASSERT_EQ(ZcWin::HoveredWindow(), unlisted);
  const HWND ended = unlisted->NativeWindow();
  host->RemoveChild(unlisted);
  EXPECT_FALSE(IsWindow(ended));
  EXPECT_EQ(ZcWin::HoveredWindow(), nullptr);
  UiEventTap tap(PopupCodes(), true);
  MoveOver(*next);
  EXPECT_EQ(ZcWin::HoveredWindow(), next);

  // A window that ends with its help timer running: the timer goes with its
  // native window, so no help comes late.
  ZcWin* helped = AddHelped("X");
  MoveOver(*helped);
  ASSERT_TRUE(helped->HoverTimerRunning());
  const HWND timed = helped->NativeWindow();
  // Emptied as at exit: the window ends without being told it was left.
  HoveredWindows().clear();
  host->RemoveChild(helped);
  EXPECT_FALSE(IsWindow(timed));
  driver.Advance(5000);
  EXPECT_TRUE(tap.Sends().empty());
}

TEST_F(WinHoverTest, AWindowPassedOverWithoutTheDispatchLeavesBeforeTheNextEnters) {
  // A control whose own procedure calls OnMouseMove without the hover
  // switch: the window it came from still hides its help first.
  AddPopup();
  ZcWin* helped = AddHelped("X");
  ZcWin* list = AddHelped("L", 100, ZcPoint(400, 100));
  MoveOver(*helped);
  driver.Advance(650);
  UiEventTap tap(PopupCodes(), true);
  list->OnMouseMove(0, ZcPoint(3, 3));
  EXPECT_EQ(tap.Sends(), (Sends{"PUtx=", "PUsh=false"}));
  EXPECT_EQ(ZcWin::HoveredWindow(), list);
  EXPECT_TRUE(list->HoverTimerRunning());
  EXPECT_FALSE(helped->HoverTimerRunning());
}

// The pop-up help window on its own: what its text code does.
class ZcPopupHelpWindowTest : public WinHoverTest {};

TEST_F(ZcPopupHelpWindowTest, ATextSizesTheWindowAroundItWithTheInsetAndKeepsTheCorner) {
  ZcPopupHelpWindow* popup = AddPopup();
  const ZcPoint one = TextSize("Wide line");
  const struct {
    const char* text;
    ZcPoint inset;
    ZcPoint size;
  } cases[] = {
      {"", ZcPoint(4, 0), ZcPoint(8, 3)},
      {"", ZcPoint(0, 0), ZcPoint(0, 3)},
      {"Wide line", ZcPoint(4, 0), ZcPoint(one.x + 8, one.y + 3)},
      {"Wide line", ZcPoint(0, 2), ZcPoint(one.x, one.y + 7)},
  };
  for (const auto& c : cases) {
    popup->TextInset().Value() = c.inset;
    SendEvent(Code("PUtx"), ZcMake<ZcStringEventData>(ZcString(c.text)));
    EXPECT_EQ(popup->Size().Value(), c.size) << c.text;
    EXPECT_EQ(popup->Text().Value().Std(), c.text);
    EXPECT_EQ(popup->Pos().Value(), ZcPoint(200, 80));
  }
  // Lines: as wide as the widest and as high as all of them; never wrapped.
  popup->TextInset().Value() = ZcPoint(0, 0);
  SendEvent(Code("PUtx"), ZcMake<ZcStringEventData>(ZcString("Wide line\nW")));
  const ZcPoint lines = TextSize("Wide line\nW");
  EXPECT_EQ(popup->Size().Value(), ZcPoint(lines.x, lines.y + 3));
  EXPECT_GT(popup->Size().Value().x, TextSize("W").x);
  EXPECT_GT(popup->Size().Value().y, one.y + 3);
  const std::string longText(300, 'W');
  SendEvent(Code("PUtx"), ZcMake<ZcStringEventData>(ZcString(longText)));
  EXPECT_EQ(popup->Size().Value().x, TextSize(longText.c_str()).x);
  // The native window follows while hidden.
  RECT onScreen{};
  GetWindowRect(popup->NativeWindow(), &onScreen);
  EXPECT_EQ(onScreen.right - onScreen.left, popup->Size().Value().x);
}

TEST_F(ZcPopupHelpWindowTest, QueriesAndOtherPayloadsChangeNothingAndGetNoAnswer) {
  ZcPopupHelpWindow* popup = AddPopup();
  SendEvent(Code("PUtx"), ZcMake<ZcStringEventData>(ZcString("Kept")));
  const ZcPoint size = popup->Size().Value();
  const struct {
    const char* what;
    ZcPtr<ZcEventData> payload;
    bool query;
  } cases[] = {
      {"query", ZcMake<ZcStringEventData>(ZcString("Other text")), true},
      {"number", ZcMake<ZcInt32EventData>(7), false},
      {"none", ZcPtr<ZcEventData>(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendEvent(Code("PUtx"), c.payload, c.query).Get(), nullptr) << c.what;
    EXPECT_EQ(popup->Text().Value().Std(), "Kept") << c.what;
    EXPECT_EQ(popup->Size().Value(), size) << c.what;
  }
  // The report code answers a query only, with the window itself.
  const ZcPtr<ZcEventData> found = SendEvent(Code("PUrp"), ZcPtr<ZcEventData>(), true);
  const auto* report = ZcEventCast<ZcWinEventData>(found);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->window.Get(), popup);
  EXPECT_EQ(SendEvent(Code("PUrp"), ZcPtr<ZcEventData>(), false).Get(), nullptr);
}

TEST_F(ZcPopupHelpWindowTest, TheClassIsMadeByNameAndClonedWithTheBaseMembers) {
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcPopupHelpWindow")));
  ASSERT_NE(dynamic_cast<ZcPopupHelpWindow*>(made.Get()), nullptr);
  const ZcPtr<ZcPopupHelpWindow> original = ZcPtr<ZcPopupHelpWindow>::Adopt(new ZcPopupHelpWindow());
  ReadBodyFrom(*original, kPopupBlock);
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(original->Clone());
  ASSERT_NE(dynamic_cast<ZcPopupHelpWindow*>(copy.Get()), nullptr);
  EXPECT_EQ(copy->ClassName().Std(), "ZcPopupHelpWindow");
  EXPECT_EQ(copy->TextInset().Value(), ZcPoint(4, 0));
  EXPECT_EQ(copy->SetTextID().Value(), Code("PUtx"));
  EXPECT_EQ(copy->FrameStyle().Value(), ZcWindowFrameStyle::kBorderlessTool);
}

}  // namespace
