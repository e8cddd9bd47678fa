// The full-screen window: a top-level window the size of the screen, opened
// once the frame exists, its title from its Event code, its presses, keys
// and Esc, the codes it drops or only holds, a refused creation, its
// letterboxed picture and the window layer that registers its class.

#include "ui/extra/view/ZcFullScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcKeyBinding.h"
#include "app/ZcKeys.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcTextEventData.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/extra/ImageWindowTestSupport.h"
#include "ui/extra/view/ZcExtraWindowClasses.h"

namespace {

// Answers queries on its code with a string.
class TitleOwner : public ZcEventRecipient {
 public:
  // Keeps the pointer and not a copy, so the title must outlive the owner; a string literal does.
  TitleOwner(ZcID code, const char* title) : m_Title(title) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    // Counted before the query test, so plain sends on the code are included in the number as
    // well.
    ++queries;
    if (!query) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString(m_Title)));
  }
  int queries = 0;

 private:
  const char* m_Title;
};

// The buffer starts zeroed, so a window without a title gives an empty string. A title longer than
// 255 characters is cut.
std::string TitleOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class FullScreenTest : public ImageWindowTest {
 protected:
  // Any class left under this name is removed first, so that the registration can succeed. The
  // screen size is remembered because the letterbox test changes it.
  void SetUp() override {
    ImageWindowTest::SetUp();
    UnregisterClassA(kFullScreenClassName, nullptr);
    ASSERT_TRUE(RegisterFullScreenClass(nullptr));
    m_Screen = driver.Backend().ScreenSize();
  }
  // Undoes what a test may leave behind: a mouse capture, installed key bindings, a changed screen
  // size. The windows are ended before the base teardown, while the surroundings they were opened
  // in still exist.
  void TearDown() override {
    ReleaseCapture();
    InstallKeys(nullptr);
    windows.clear();
    driver.Backend().SetScreenSize(m_Screen);
    ImageWindowTest::TearDown();
  }

  // A full-screen window read from its block, as an object file gives it.
  ZcFullScreen* Open(const std::string& keywords) {
    // `windows` owns the object, so the returned pointer is good until TearDown clears that
    // vector. Running to idle handles what the reading has queued, so a test sees the window as it
    // is after that work.
    auto* window = new ZcFullScreen();
    windows.push_back(ZcPtr<ZcWin>::Adopt(window));
    ReadBody(*window, "{ " + keywords + " }");
    driver.RunUntilIdle();
    return window;
  }
  // Client coordinates of the full-screen window, each handled in turn.
  void Settled() { driver.RunUntilIdle(); }

  // The top-level windows of the class, walked from the test's frame.
  size_t TopLevelsOfClass() const {
    // GW_HWNDFIRST gives the topmost sibling of the same kind. The frame is a top-level window, so
    // the walk from there passes over top-level windows and not over children.
    size_t count = 0;
    for (HWND window = GetWindow(frame, GW_HWNDFIRST); window; window = GetWindow(window, GW_HWNDNEXT)) {
      char name[64] = {};
      GetClassNameA(window, name, sizeof name);
      if (std::string(name) == kFullScreenClassName) ++count;
    }
    return count;
  }

  std::vector<ZcPtr<ZcWin>> windows;

 private:
  SIZE m_Screen{};
};

TEST_F(FullScreenTest, ItOpensOnceAsAScreenSizedTopLevelWindow) {
  auto* window = Open("Size(300,200) Pos(10,10) Fit(L)");
  const HWND native = window->NativeWindow();
  ASSERT_NE(native, nullptr);
  // The block asks for 300 by 200 at (10,10), but the window takes the screen's size and its
  // origin, and Size itself is overwritten with the size used.
  const ZcPoint screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(window->Size().Value(), screen);
  RECT placed{};
  GetWindowRect(native, &placed);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, screen.x);
  EXPECT_EQ(placed.bottom, screen.y);
  EXPECT_EQ(GetParent(native), nullptr);
  EXPECT_EQ(GetWindow(native, GW_OWNER), nullptr);
  const auto style = static_cast<DWORD>(GetWindowLongA(native, GWL_STYLE));
  // The mask includes WS_CAPTION while the expected value does not, so this checks both that the
  // first two styles are there and that there is no caption.
  EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  EXPECT_TRUE(IsZoomed(native));
  EXPECT_TRUE(GetWindowLongA(native, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(TitleOf(native), "");
  EXPECT_EQ(TopLevelsOfClass(), 1U);
  // Each of these calls could open a window, but one is already there: the handle and the count
  // must stay the same.
  window->Draw(0);
  window->Connect();
  window->Create(false);
  EXPECT_EQ(window->NativeWindow(), native);
  EXPECT_EQ(TopLevelsOfClass(), 1U);
}

TEST_F(FullScreenTest, BeforeTheFrameExistsNothingOpensUntilALaterDraw) {
  const HWND frameWindow = FrameWindowHandle;
  // Clearing the global handle stands for a time before the frame exists. It is put back before
  // the checks, so a failed assertion cannot leave it null for later tests.
  FrameWindowHandle = nullptr;
  const size_t messages = MessageHistory().size();
  auto* window = Open("Size(300,200)");
  FrameWindowHandle = frameWindow;
  EXPECT_EQ(window->NativeWindow(), nullptr);
  EXPECT_FALSE(window->Created());
  // The size from the block survives, because it is replaced by the screen's when the window
  // really opens. Waiting for the frame is no failure either, so no message is added.
  EXPECT_EQ(window->Size().Value(), ZcPoint(300, 200));
  EXPECT_EQ(MessageHistory().size(), messages);
  window->Draw(0);
  ASSERT_NE(window->NativeWindow(), nullptr);
  EXPECT_EQ(TopLevelsOfClass(), 1U);
}

TEST_F(FullScreenTest, WithoutItsCodesItAsksNothingAndFollowsNothingOfItsOwn) {
  UiEventTap tap({Code("FStt"), Code("FScl")}, true);
  auto* window = Open("Fit(L)");
  EXPECT_TRUE(tap.Sends().empty());
  // Goes through each code the queue knows and its subscriptions, since a tap on two codes could
  // not show that the window follows none at all. The pointer is cast to the recipient base
  // because that is the type the queue holds.
  for (uint32_t i = 0; i < ZcEventQue::Get()->CodeCount(); ++i) {
    for (const auto& subscription : ZcEventQue::Get()->SubscriptionsOf(ZcEventQue::Get()->CodeAt(i))) {
      EXPECT_NE(subscription.recipient, static_cast<ZcEventRecipient*>(window)) << CodeChars(ZcEventQue::Get()->CodeAt(i));
    }
  }
}

TEST_F(FullScreenTest, TheAnswerOnEventBecomesTheTitle) {
  // The owner has to be registered before the window is read, because the questions are asked
  // while it connects.
  TitleOwner owner(Code("FStt"), "Slide show");
  auto* window = Open("Event(FStt)");
  // Asked by the window's base connection, which drops the answer, and then
  // by the window for its title.
  EXPECT_EQ(owner.queries, 2);
  EXPECT_EQ(TitleOf(window->NativeWindow()), "Slide show");
  EXPECT_EQ(window->Text().Value().Std(), "Slide show");

  // Opened only after its connection: the native window starts untitled.
  const HWND frameWindow = FrameWindowHandle;
  FrameWindowHandle = nullptr;
  auto* late = Open("Event(FStt)");
  FrameWindowHandle = frameWindow;
  late->Draw(0);
  ASSERT_NE(late->NativeWindow(), nullptr);
  EXPECT_EQ(TitleOf(late->NativeWindow()), "");
  EXPECT_EQ(late->Text().Value().Std(), "Slide show");
  // SetText changes the stored text and the native title together. SetTextValue, below, changes
  // the stored text alone, so the title stays "Next" while Text gives "Quiet".
  late->SetText(ZcString("Next"));
  EXPECT_EQ(TitleOf(late->NativeWindow()), "Next");
  late->SetTextValue(ZcString("Quiet"));
  EXPECT_EQ(TitleOf(late->NativeWindow()), "Next");
  EXPECT_EQ(late->Text().Value().Std(), "Quiet");
}

TEST_F(FullScreenTest, PressesSendTheirCodesAndMovesReachNoHandler) {
  // Both a move code and a help text are set, so a move that reached a handler would show as a
  // send or as a running hover timer.
  auto* window = Open("MouseMoveEvent(FSmm) PopupHelp(\"Help\")");
  const HWND native = window->NativeWindow();
  UiEventTap tap({Code("VW13"), Code("VWrr")});
  // No double clicks: each press of a quick pair sends, and the releases
  // send nothing of this window's own.
  driver.DoubleClick(native, 100, 100);
  Settled();
  EXPECT_EQ(tap.Sends(), std::vector<std::string>({"VW13=-", "VW13=-"}));
  tap.Clear();
  // Puts a pause between the quick pair and the right press, so that the two are separate actions.
  driver.Advance(1000);
  driver.MouseDown(native, 50, 60, ZuMouseButton::Right);
  Settled();
  driver.MouseUp(native, 50, 60, ZuMouseButton::Right);
  Settled();
  EXPECT_EQ(tap.Sends(), std::vector<std::string>({"VWrr=-"}));

  UiEventTap moves({Code("FSmm")});
  driver.MouseMove(native, 200, 210);
  Settled();
  driver.MouseMove(native, 220, 230);
  Settled();
  // Time passes with the pointer at rest over the window, which is when a hover help would have
  // its chance to appear.
  driver.Advance(2000);
  Settled();
  EXPECT_TRUE(moves.Sends().empty());
  EXPECT_FALSE(window->HoverTimerRunning());
}

TEST_F(FullScreenTest, EscReleasedWithoutABindingSendsTheCancelOnce) {
  auto* window = Open("Fit(L)");
  const HWND native = window->NativeWindow();
  SetFocus(native);
  UiEventTap tap({Code("PGca"), Code("FSky")});
  // Pressing Esc sends nothing; the cancel goes out when the key is released. The two halves are
  // driven apart to show which one sends.
  driver.KeyDown(VK_ESCAPE);
  Settled();
  EXPECT_TRUE(tap.Sends().empty());
  driver.KeyUp(VK_ESCAPE);
  Settled();
  EXPECT_EQ(tap.Sends(), std::vector<std::string>({"PGca=-"}));
  tap.Clear();

  // With a binding for Esc only the binding acts; other keys reach the
  // bindings too.
  const ZcPtr<ZcKeys> keys = ZcPtr<ZcKeys>::Adopt(new ZcKeys());
  // The first binding acts on the release of Esc, the moment at which the window would send its
  // own cancel.
  for (const char* block : {"{ Event(FSky) Key(Esc) Up(y) }", "{ Event(FSky) Key(Right) }"}) {
    auto* binding = new ZcKeyBinding();
    ReadBody(*binding, block);
    keys->push_back(ZcPtr<ZcKeyBinding>::Adopt(binding));
  }
  InstallKeys(keys.Get());
  driver.Press(VK_ESCAPE);
  Settled();
  driver.Press(VK_RIGHT);
  Settled();
  // Needed before the loop, which would pass without checking anything if nothing had been sent. A
  // PGca among the sends would fail the prefix test.
  ASSERT_FALSE(tap.Sends().empty());
  for (const std::string& send : tap.Sends()) EXPECT_EQ(send.substr(0, 4), "FSky");
}

TEST_F(FullScreenTest, SetTextIDIsDroppedAndCloseEventChangesNothing) {
  auto* window = Open("SetTextID(FStx) CloseEvent(FScl) EnterEvent(FSen) Text(\"Kept\")");
  // Tried as a plain send and as a query: neither may be answered, and neither may replace the
  // text "Kept".
  for (bool query : {false, true}) {
    const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(
        Code("FStx"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("Other"))), query);
    EXPECT_FALSE(reply);
  }
  EXPECT_EQ(window->Text().Value().Std(), "Kept");
  const HWND native = window->NativeWindow();
  bool subscribed = false;
  for (const auto& subscription : ZcEventQue::Get()->SubscriptionsOf(Code("FScl")))
    subscribed |= subscription.recipient == static_cast<ZcEventRecipient*>(window);
  // The window does listen on the close code, so its staying open after the send below is its
  // response to the event and not a missed delivery.
  EXPECT_TRUE(subscribed);
  Send("FScl", new ZcBoolEventData(true));
  EXPECT_EQ(window->NativeWindow(), native);
  EXPECT_TRUE(IsWindowVisible(native));

  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(window->Clone());
  auto* clone = dynamic_cast<ZcFullScreen*>(copy.Get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->CloseEvent().Value(), Code("FScl"));
  EXPECT_EQ(clone->EnterEvent().Value(), Code("FSen"));
  EXPECT_EQ(clone->SetTextID().Value(), Code("FStx"));
  // Cleared before the copy ends, so that its end cannot affect the native window that `window`
  // still uses.
  clone->NativeWindow() = nullptr;
  clone->Created() = false;

  UiEventTap tap({Code("FSen"), Code("FStt")});
  window->SendEnterEvent();
  // With no Event code set there is nowhere to send the text, so FSen stays the single send. Once
  // the code is set, the same call sends "Kept" on it.
  window->PushValue();
  EXPECT_EQ(tap.Sends(), std::vector<std::string>({"FSen=-"}));
  window->Event().SetValue(Code("FStt"));
  window->PushValue();
  EXPECT_EQ(tap.Sends().back(), "FStt=Kept");
}

TEST_F(FullScreenTest, ARefusedCreationAlertsWithTheActivityAndTheNextDrawRetries) {
  UnregisterClassA(kFullScreenClassName, nullptr);
  const size_t before = MessageHistory().size();
  auto* window = Open("Fit(L)");
  EXPECT_EQ(window->NativeWindow(), nullptr);
  EXPECT_FALSE(window->Created());
  ASSERT_GT(MessageHistory().size(), before);
  EXPECT_EQ(MessageHistory().back().title.Std(), "Could not open window:");
  // The message text names the activity in which the creation was refused: first the one that
  // follows reading, then "Draw" for the retry. Each failed attempt leaves the window free to try
  // again.
  EXPECT_EQ(MessageHistory().back().text.Std(), "DoPostCreate");
  EXPECT_EQ(MessageHistory().back().kind, kMessageAlert);
  window->Draw(0);
  EXPECT_EQ(MessageHistory().back().text.Std(), "Draw");
  ASSERT_TRUE(RegisterFullScreenClass(nullptr));
  window->Draw(0);
  EXPECT_NE(window->NativeWindow(), nullptr);
}

TEST_F(FullScreenTest, AShownImageFillsTheScreensLetterbox) {
  // Must come before Open, since the window takes the screen's size when it opens.
  driver.Backend().SetScreenSize(SIZE{200, 100});
  auto* window = Open("Transparent(n) Fit(L)");
  ASSERT_NE(window->NativeWindow(), nullptr);
  ZcPtr<ZcImage> picture = Picture(64, 48, Pixel(200, 60, 30, 255));
  // Paints roughly the top left quarter in another colour, so a flipped or shifted picture would
  // not match the reference. Fitted inside 200 by 100, the 64 by 48 picture grows by 100/48 to
  // about 133 by 100, leaving some 67 columns uncovered.
  picture->FillRectAliased(ZcRect(0, 0, 31, 23), ZcRgbaFloats(0.1F, 0.6F, 0.2F, 1.0F), 1, 0, nullptr);
  window->ShowImage(picture, ZcImageFitting::kInside, ZcInterpolationMethod::kBilinear,
                    ZcInterpolationMethod::kBilinear, true);
  driver.RunUntilIdle();
  EXPECT_EQ(window->DisplayImage().Get(), picture.Get());
  const ZcPtr<ZcImage> shown = ClientAreaImage(window->NativeWindow());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetSizePoint(), ZcPoint(200, 100));
  EXPECT_TRUE(MatchesReference(*shown, "full-screen-letterbox"));
}

TEST_F(FullScreenTest, TheInstalledLayerRegistersTheFrameworkClassesAndTheFullScreenOne) {
  ZcExtraWindowClasses classes;
  // The earlier link is kept and put back at the end, because `classes` is local and must not stay
  // installed after the test.
  ZcWindowLayerLink* previous = InstallWindowLayerLink(&classes);
  // The classes are removed first, so that finding them afterwards proves this call registered
  // them.
  for (const char* name : {kChildWindowClassName, kFullScreenClassName}) UnregisterClassA(name, nullptr);
  UnregisterClassA(TextBoxClassName(), nullptr);
  EXPECT_TRUE(RegisterFrameworkClasses(nullptr));
  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(nullptr, kChildWindowClassName, &info));
  EXPECT_TRUE(GetClassInfoA(nullptr, TextBoxClassName(), &info));
  ASSERT_TRUE(GetClassInfoA(nullptr, kFullScreenClassName, &info));
  // A style of 0 lacks CS_DBLCLKS, so Windows reports a quick second click as another ordinary
  // press. The press test relies on that when it expects VW13 twice.
  EXPECT_EQ(info.style, 0U);
  EXPECT_EQ(info.lpfnWndProc, &FullScreenWindowProc);
  EXPECT_EQ(info.hCursor, nullptr);
  EXPECT_EQ(info.hbrBackground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InstallWindowLayerLink(previous);
}

TEST_F(FullScreenTest, TheClassIsRegisteredByName) {
  ZcFullScreen::RegisterClass(true);
  // Creation by name gives a base pointer; the cast below checks that the object is of the
  // full-screen type and not merely that something was made.
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFullScreen")));
  EXPECT_NE(dynamic_cast<ZcFullScreen*>(made.Get()), nullptr);
  ZcPtr<ZcFullScreen> window = ZcPtr<ZcFullScreen>::Adopt(new ZcFullScreen());
  window->EnterEvent().SetValue(Code("FSen"));
  window->CloseEvent().SetValue(Code("FScl"));
  const std::string body = Flat(BodyText(*window));
  EXPECT_NE(body.find("EnterEvent(FSen)"), std::string::npos) << body;
  EXPECT_LT(body.find("EnterEvent"), body.find("CloseEvent"));
}

}  // namespace
