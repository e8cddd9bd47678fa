// The window's tree events, sent through the event table as components send
// them: show and hide with the stored placement, sizing, the full redraw,
// the layout timer, zoom, the window reporting itself, SetChild, Replace,
// SetTitle, Unreg and the relay of one code under another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/typed/ZcOffscreenImage.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"
#include "ui/win/ZcWinEventData.h"

namespace {

// Counts the virtual steps the branches call; the real ones run as well.
class EventProbe : public ZcWin {
 public:
  void Activate() override {
    ++activations;
    ZcWin::Activate();
  }
  void ZoomToRect(const ZcRect& rect, bool redraw) override {
    // One call becomes one string, so a test can compare order and arguments at once: an empty
    // rectangle with redraw reads "in no rect redraw".
    calls.push_back(std::string("in") + (rect.IsEmpty() ? " no rect" : "") + (redraw ? " redraw" : ""));
    ZcWin::ZoomToRect(rect, redraw);
  }
  void UpdateZoom(bool redraw) override {
    calls.push_back(std::string("out") + (redraw ? " redraw" : ""));
    ZcWin::UpdateZoom(redraw);
  }

  int activations = 0;
  std::vector<std::string> calls;
};

// Answers every query of its code with a fixed payload; records what it gets.
class Responder : public ZcEventRecipient {
 public:
  // Constructing a Responder already subscribes it, so a test creates it just before the sends it
  // should hear.
  Responder(ZcID code, ZcPtr<ZcEventData> answer) : m_Code(code), m_Answer(std::move(answer)) {
    ZcEventQue::Get()->AddRecipient(code, this, 5);
  }
  ~Responder() override = default;
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    // The payload is kept as a bare address. It serves to check that the very same object arrived
    // and should not be read through later.
    seen.push_back({sender, payload.Get(), query});
    // A notification gets an empty reply; the stored answer goes out for queries alone.
    return query ? m_Answer : ZcPtr<ZcEventData>();
  }

  struct Seen {
    ZcEventRecipient* sender;
    const ZcEventData* payload;
    bool query;
  };
  std::vector<Seen> seen;

 private:
  ZcID m_Code;
  ZcPtr<ZcEventData> m_Answer;
};

// Recipients are compared by address and never read through, so this tells only whether the table
// still lists that address under the code.
bool Subscribed(const char* code, const ZcEventRecipient* recipient) {
  for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(Code(code))) {
    if (entry.recipient == recipient) return true;
  }
  return false;
}

class WinTreeEventsTest : public WinHostTest {
 protected:
  // A child at the end of the parent's list, not yet connected.
  template <typename W = EventProbe>
  static W* AddChild(ZcWin& parent, ZcPoint pos = ZcPoint(10, 20), ZcPoint size = ZcPoint(100, 50)) {
    // The parent's list takes over the reference that new created, and the returned pointer is a
    // plain view of it. Once the window leaves the list that pointer dangles, unless the test
    // holds a ZcPtr of its own. Tests set their event codes between this call and Connect, because
    // connecting is what subscribes them.
    auto* child = new W();
    child->Parent() = &parent;
    child->Pos().Value() = pos;
    child->Size().Value() = size;
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
    return child;
  }

  // The clock moved on and the timer messages due handed out; nothing else
  // is dispatched, so no paint of the windows under test runs.
  void RunTimers(uint64_t ms) {
    driver.Backend().SetNow(driver.Now() + ms);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageA(&msg);
  }

  static ZcWindowPref* StoredPlacement(const char* key) {
    // The result is null both when nothing is stored under the key and when the entry is of
    // another kind. The lookup adds no entry, which the tests for "nothing stored yet" depend on.
    return dynamic_cast<ZcWindowPref*>(GetPrefList()->FindPref(ZcString(key)));
  }
};

TEST_F(WinTreeEventsTest, ShowEventShowsHidesAndActivates) {
  struct Case {
    const char* name;
    ZcPtr<ZcEventData> payload;
    bool startShown;
    bool shown;
    int activations;
  };
  // In a pair the first value shows or hides and the second asks for activation, which happens
  // only together with showing: (true, true) activates once, (false, true) hides and activates
  // nothing.
  const Case cases[] = {
      {"true", ZcMake<ZcBoolEventData>(true), false, true, 0},
      {"false", ZcMake<ZcBoolEventData>(false), true, false, 0},
      {"pair true, true", ZcMake<ZcBoolPairEventData>(true, true), false, true, 1},
      {"pair true, false", ZcMake<ZcBoolPairEventData>(true, false), false, true, 0},
      {"pair false, true", ZcMake<ZcBoolPairEventData>(false, true), true, false, 0},
      // Anything but a bool shows; it never toggles.
      {"an integer", ZcMake<ZcInt32EventData>(0), false, true, 0},
      {"no payload", ZcPtr<ZcEventData>(), false, true, 0},
      {"no payload, shown", ZcPtr<ZcEventData>(), true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = AddChild(*host);
    window->ShowEvent().SetValue(Code("TSsh"));
    // The flag is set before Connect, so that the native window is created in the starting state
    // of the case.
    window->Shown().SetValue(c.startShown);
    window->Connect();
    ASSERT_NE(window->NativeWindow(), nullptr);

    Send("TSsh", c.payload);

    EXPECT_EQ(window->Shown().Value(), c.shown);
    EXPECT_EQ(IsWindowVisible(window->NativeWindow()) != FALSE, c.shown);
    EXPECT_EQ(window->activations, c.activations);
    // The window stays in the host's list after its case, so without this it would also react to
    // the TSsh of the next one.
    window->DisconnectEvents();
  }
}

TEST_F(WinTreeEventsTest, ShowEventKeepsTheStoredPlacementAndAnswersFromIt) {
  auto* window = AddChild(*host);
  window->ShowEvent().SetValue(Code("TSsh"));
  // This name is the key under which the window's placement is stored, and StoredPlacement looks
  // it up by the same name.
  window->WindowPref().SetValue(ZcString("TWin"));
  window->Connect();
  // No placement stored yet: no answer, and the query creates none.
  EXPECT_FALSE(Send("TSsh", {}, true));
  EXPECT_EQ(StoredPlacement("TWin"), nullptr);

  // Showing an already shown window stores nothing.
  Send("TSsh", ZcMake<ZcBoolEventData>(true));
  EXPECT_EQ(StoredPlacement("TWin"), nullptr);

  // Hiding is the first real change of state, and so the first event that writes a placement.
  Send("TSsh", ZcMake<ZcBoolEventData>(false));
  ASSERT_NE(StoredPlacement("TWin"), nullptr);
  EXPECT_FALSE(StoredPlacement("TWin")->IsShown());
  ZcPtr<ZcEventData> reply = Send("TSsh", {}, true);
  auto* answer = ZcEventCast<ZcBoolEventData>(reply);
  ASSERT_NE(answer, nullptr);
  EXPECT_FALSE(answer->value);

  // The answer is the stored value, even where the window's own flag differs.
  window->Shown().SetValue(true);
  reply = Send("TSsh", {}, true);
  answer = ZcEventCast<ZcBoolEventData>(reply);
  ASSERT_NE(answer, nullptr);
  EXPECT_FALSE(answer->value);

  // The close box ends here: hidden, stored, and every subscriber told.
  window->Shown().SetValue(true);
  // The window flag and the stored one are both put back to shown; otherwise the checks after the
  // close would pass on values left over from the hiding above.
  StoredPlacement("TWin")->SetShown(true);
  UiEventTap tap({Code("TSsh")});
  SendMessageA(window->NativeWindow(), WM_CLOSE, 0, 0);
  // The tap notes each send as code=value. Exactly one entry means that closing sends the show
  // event once and that handling it does not send it again.
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"TSsh=false"});
  EXPECT_FALSE(window->Shown().Value());
  EXPECT_FALSE(IsWindowVisible(window->NativeWindow()));
  EXPECT_FALSE(StoredPlacement("TWin")->IsShown());
  window->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, SizeEventSetsTheLetterAndAnswersTheSize) {
  struct Case {
    int32_t value;
    ZcViewSizing letter;
    int32_t x;
  };
  // The event value is a character code. For 'H' the parent's 301 pixels give 301 / 2 = 150; 0x16D
  // has the low byte 0x6D, which is 'm'; 'r' leaves x at the 30 it started with.
  const Case cases[] = {
      // The follow rule of the letter, run last, puts the window at half the
      // parent's width.
      {'H', ZcViewSizing::kSecondHalf, 150},
      // Only the low byte counts.
      {0x16D, ZcViewSizing::kMatch, 0},
      {'r', ZcViewSizing::kResize, 30},
  };
  auto* parent = AddChild<ZcWin>(*host, ZcPoint(0, 0), ZcPoint(301, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto* window = AddChild(*parent, ZcPoint(30, 5), ZcPoint(100, 50));
    window->SizeEvent().SetValue(Code("TSsz"));
    // Hidden at the start, so that the check for Shown below proves the event itself brings the
    // window up.
    window->Shown().SetValue(false);
    window->Connect();

    Send("TSsz", ZcMake<ZcInt32EventData>(c.value));

    EXPECT_EQ(window->HResize().Value(), c.letter);
    EXPECT_EQ(window->Pos().Value().x, c.x);
    EXPECT_TRUE(window->Shown().Value());
    const ZcPtr<ZcEventData> reply = Send("TSsz", {}, true);
    auto* size = ZcEventCast<ZcPointEventData>(reply);
    ASSERT_NE(size, nullptr);
    // The reply is compared with the current size and not with 100 by 50, since the letter may
    // just have resized the window.
    EXPECT_EQ(size->point, window->Size().Value());
    window->DisconnectEvents();
  }
}

TEST_F(WinTreeEventsTest, SizeEventOnAWindowWithoutParentChangesNothing) {
  auto window = ZcPtr<EventProbe>::Adopt(new EventProbe());
  window->SizeEvent().SetValue(Code("TSsz"));
  window->Shown().SetValue(false);
  window->Connect();
  // The same letter is accepted in the test above, so only the absent parent can explain that
  // nothing happens here.
  Send("TSsz", ZcMake<ZcInt32EventData>('m'));
  EXPECT_EQ(window->HResize().Value(), ZcViewSizing::kNone);
  EXPECT_FALSE(window->Shown().Value());
  window->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, DrawEventDropsTheImagesAndMarksTheSubtree) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    auto* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(40, 30));
    window->DrawEvent().SetValue(Code("TSdr"));
    window->Shown().SetValue(shown);
    // Connected before the child and grandchild exist, so those two stay off the event table. They
    // can be marked only by a walk through the child lists, not by hearing TSdr themselves.
    window->Connect();
    ZcWin* child = AddChild<ZcWin>(*window, ZcPoint(0, 0), ZcPoint(20, 10));
    ZcWin* grandchild = AddChild<ZcWin>(*child, ZcPoint(0, 0), ZcPoint(5, 6));
    grandchild->Shown().SetValue(false);
    // The three images are planted by hand to see which survive: the two canvases must go, while
    // the buffer must stay.
    window->TransparentCanvas() = CreateOffscreenImage(40, 30, 32);
    window->OpaqueCanvas() = CreateOffscreenImage(40, 30, 32);
    window->Buffer() = CreateOffscreenImage(40, 30, 32);
    // Emptied last, because the steps before may have marked the window, and the hidden case has
    // to find the rectangle still empty.
    window->DirtyRect() = kEmptyRect;

    // A query leaves everything in place.
    EXPECT_FALSE(Send("TSdr", {}, true));
    EXPECT_NE(window->OpaqueCanvas(), nullptr);

    Send("TSdr", ZcMake<ZcInt32EventData>(7));

    EXPECT_EQ(window->TransparentCanvas(), nullptr);
    EXPECT_EQ(window->OpaqueCanvas(), nullptr);
    EXPECT_NE(window->Buffer(), nullptr);
    EXPECT_EQ(window->Shown().Value(), shown);
    // Every descendant is marked whole, hidden ones too; nothing when hidden.
    EXPECT_EQ(window->DirtyRect(), shown ? ZcRect(0, 0, 39, 29) : kEmptyRect);
    // Each window is marked in its own coordinates with inclusive corners, so 20 by 10 becomes
    // (0,0,19,9) wherever it lies in its parent.
    EXPECT_EQ(child->DirtyRect(), shown ? ZcRect(0, 0, 19, 9) : kEmptyRect);
    EXPECT_EQ(grandchild->DirtyRect(), shown ? ZcRect(0, 0, 4, 5) : kEmptyRect);
    window->DisconnectEvents();
  }
}

TEST_F(WinTreeEventsTest, StartTimerSendsItsCodeUntilStopped) {
  auto* window = AddChild(*host);
  window->StartTimer().SetValue(Code("TStm"));
  window->Connect();
  UiEventTap tap({Code("TStm")});

  Send("TStm", ZcMake<ZcInt32EventData>(10));
  // The tap also heard the send that started the timer; it is cleared so that only ticks are
  // counted.
  tap.Clear();
  EXPECT_EQ(window->TimerCode(), Code("TStm"));
  // The clock moves by one interval per round, and each round therefore yields one tick.
  for (int tick = 0; tick < 3; ++tick) RunTimers(10);
  // Each tick is a send of the code without payload, which the window ignores.
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"TStm=-", "TStm=-", "TStm=-"}));

  // Zero and a negative interval both stop the timer. It is started anew in each round, so that
  // the second value also has a running timer to stop.
  for (const int32_t stop : {0, -1}) {
    Send("TStm", ZcMake<ZcInt32EventData>(10));
    Send("TStm", ZcMake<ZcInt32EventData>(stop));
    tap.Clear();
    // Five intervals pass here, so a timer still running would have shown up in the tap.
    RunTimers(50);
    EXPECT_TRUE(tap.Sends().empty()) << stop;
  }
  window->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, ZoomEventStepsOrSetsTheFactor) {
  auto* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(1000, 1000));
  window->ZoomEvent().SetValue(Code("TSzm"));
  window->Connect();

  // The steps reach the window's zoom operations even without an image.
  Send("TSzm", ZcMake<ZcBoolEventData>(true));
  Send("TSzm", ZcMake<ZcBoolEventData>(false));
  // True zooms in with an empty rectangle, false zooms out, and both ask for a redraw.
  EXPECT_EQ(window->calls, (std::vector<std::string>{"in no rect redraw", "out redraw"}));
  Send("TSzm", ZcMake<ZcFloatEventData>(25.0));
  // Without a display image a number leaves the factor at 1.0, though 25 would otherwise give 2.0.
  EXPECT_EQ(window->Zoom(), 1.0);

  // The image is twice as wide as the 1000 pixel window. Fitted in, it is 1000 wide, so the -88
  // case expects 2000 / 1000 = 2.0.
  window->DisplayImage() = CreateOffscreenImage(2000, 1000, 32);
  struct Case {
    double value;
    double zoom;
  };
  // The general rule is 4 * value * 0.01 + 1, so 25 gives 2.0 and 100 gives 5.0. A value of -99,
  // or one within a tiny distance of it, gives 1.0 instead, while -98.9 is far enough away to
  // follow the rule and ends at -2.956.
  const Case cases[] = {
      {25.0, 2.0}, {0.0, 1.0}, {100.0, 5.0}, {-99.0, 1.0}, {-99.00000005, 1.0}, {-98.9, 4.0 * -98.9 * 0.01 + 1.0},
      // The image's width over its width fitted into the window.
      {-88.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // No case expects 3.0, so an event that did nothing would be noticed.
    window->Zoom() = 3.0;
    Send("TSzm", ZcMake<ZcFloatEventData>(c.value));
    EXPECT_DOUBLE_EQ(window->Zoom(), c.zoom);
  }
  // A window without width has nothing to fit the picture into.
  window->Size().Value() = ZcPoint(0, 1000);
  Send("TSzm", ZcMake<ZcFloatEventData>(-88.0));
  // The last case of the loop left the factor at 2.0, so this 1.0 was really set by the event, and
  // no division by the zero width took place.
  EXPECT_DOUBLE_EQ(window->Zoom(), 1.0);
  window->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, AReportedWindowBecomesTheOnlyChild) {
  auto* outer = AddChild<ZcWin>(*host, ZcPoint(0, 0), ZcPoint(500, 300));
  outer->Connect();
  auto* container = AddChild<ZcWin>(*outer, ZcPoint(0, 10), ZcPoint(100, 100));
  container->SetChild().SetValue(Code("TSch"));
  container->ResizeToChild().SetValue(true);
  container->ResizeParent().SetValue(true);
  container->Connect();
  ZcWin* oldA = AddChild<ZcWin>(*container);
  AddChild<ZcWin>(*container);
  // This adds a reference. Once SetChild takes the old child off the list it would otherwise be
  // gone, and the checks on oldA below would read a dead object.
  const ZcPtr<ZcWin> keepA(oldA);
  auto reported = ZcPtr<ZcWin>::Adopt(new ZcWin());
  reported->ReportID().SetValue(Code("TSid"));
  reported->Pos().Value() = ZcPoint(50, 100);
  reported->Size().Value() = ZcPoint(150, 50);
  reported->Connect();

  // A notification on the report code answers nothing.
  EXPECT_FALSE(Send("TSid"));
  // The reply to the report query carries the window itself, and the same object is passed on
  // below as the payload of SetChild.
  ZcPtr<ZcEventData> answer = Send("TSid", {}, true);
  auto* found = ZcEventCast<ZcWinEventData>(answer);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->window.Get(), reported.Get());
  // A query on SetChild changes nothing.
  EXPECT_FALSE(Send("TSch", answer, true));
  EXPECT_EQ(container->ChildWindows().List().size(), 2u);

  Send("TSch", answer);

  EXPECT_EQ(Children(*container), std::vector<ZcWin*>{reported.Get()});
  EXPECT_EQ(reported->Parent(), container);
  EXPECT_NE(reported->NativeWindow(), nullptr);
  EXPECT_FALSE(oldA->Shown().Value());
  EXPECT_EQ(oldA->Parent(), nullptr);
  // The container grows to the child's far corner: x is 50 + 150 = 200 and y is 100 + 50 = 150.
  EXPECT_EQ(container->Size().Value(), ZcPoint(200, 150));
  // The outer window follows in turn: the container starts at y 10 and is now 150 high, which
  // makes 160.
  EXPECT_EQ(outer->Size().Value().y, 160);
  reported->DisconnectEvents();
  container->DisconnectEvents();
}

class WinReplaceTest : public WinTreeEventsTest {
 protected:
  void SetUp() override {
    WinTreeEventsTest::SetUp();
    parent = AddChild<ZcWin>(*host, ZcPoint(0, 0), ZcPoint(300, 300));
    parent->Connect();
    // The old window stands between two siblings, so the order of the list shows where its
    // successor ends up.
    a = AddChild<ZcWin>(*parent, ZcPoint(0, 0), ZcPoint(10, 10));
    old = AddChild<ZcWin>(*parent, ZcPoint(30, 40), ZcPoint(100, 50));
    b = AddChild<ZcWin>(*parent, ZcPoint(0, 0), ZcPoint(10, 10));
    old->Replace().SetValue(Code("TSrp"));
    old->Unreg().SetValue(Code("TSun"));
    old->Connect();
    // The fixture holds its own reference to the successor and leaves it unconnected; taking it
    // into the tree is the work of the Replace event.
    successor = ZcPtr<ZcWin>::Adopt(new ZcWin());
    successor->Size().Value() = ZcPoint(60, 70);
  }
  void TearDown() override {
    // The successor comes off the event table and is released before the base fixture takes the
    // host down. This runs even in tests where it was never connected.
    successor->DisconnectEvents();
    successor.Reset();
    WinTreeEventsTest::TearDown();
  }

  ZcWin* parent = nullptr;
  ZcWin* a = nullptr;
  ZcWin* old = nullptr;
  ZcWin* b = nullptr;
  ZcPtr<ZcWin> successor;
};

TEST_F(WinReplaceTest, TheNewWindowTakesThePlaceAndTheCodes) {
  // Replacing drops the list's reference. This one keeps the old window alive for the checks at
  // the end.
  const ZcPtr<ZcWin> oldHold(old);
  parent->DisplayImage() = CreateOffscreenImage(8, 8, 32);
  // A later subscriber of the code keeps the delivery going past the
  // replaced window's place, on to the new window's subscription.
  Responder later(Code("TSrp"), ZcPtr<ZcEventData>());
  ZcDebugReportCapture reports;

  Send("TSrp", ZcMake<ZcWinEventData>(successor));

  // The new window hears the event that put it in place, and lets it pass.
  EXPECT_TRUE(reports.Reports().empty());
  // The successor goes to the end of the list and not into the middle place the old window had.
  EXPECT_EQ(Children(*parent), (std::vector<ZcWin*>{a, b, successor.Get()}));
  EXPECT_EQ(successor->Parent(), parent);
  // The position is taken over from the old window, but the successor keeps its own size.
  EXPECT_EQ(successor->Pos().Value(), ZcPoint(30, 40));
  EXPECT_EQ(successor->Size().Value(), ZcPoint(60, 70));
  EXPECT_FALSE(successor->Transparent().Value());
  EXPECT_NE(successor->NativeWindow(), nullptr);
  EXPECT_EQ(successor->Replace().Value(), Code("TSrp"));
  EXPECT_EQ(successor->Unreg().Value(), Code("TSun"));
  EXPECT_TRUE(Subscribed("TSrp", successor.Get()));
  EXPECT_TRUE(Subscribed("TSun", successor.Get()));
  // The parent is fitted to the far corner of the new window: 30 + 60 = 90 and 40 + 70 = 110.
  EXPECT_EQ(parent->Size().Value(), ZcPoint(90, 110));
  EXPECT_EQ(parent->DisplayImage(), nullptr);
  // The replaced window is off the table, hidden and unlinked.
  EXPECT_FALSE(Subscribed("TSrp", old));
  EXPECT_FALSE(old->Shown().Value());
  EXPECT_EQ(old->Parent(), nullptr);

  // The same code hands the new window's place on in its turn.
  auto third = ZcPtr<ZcWin>::Adopt(new ZcWin());
  // The successor copied the Replace code and subscribed to it, which is why the same code now
  // replaces the successor.
  Send("TSrp", ZcMake<ZcWinEventData>(third));
  EXPECT_EQ(Children(*parent), (std::vector<ZcWin*>{a, b, third.Get()}));
  EXPECT_EQ(third->Pos().Value(), ZcPoint(30, 40));
  third->DisconnectEvents();
}

// The parent's list held the replaced window's last reference: it ends once
// its own event has been handled whole, never in the middle of it.
TEST_F(WinReplaceTest, TheReplacedWindowEndsAfterItsEvent) {
  // The first code is the target and the second the trigger, so the event that replaces the window
  // must afterwards be relayed as TSre. The old window is thus still at work after it has left the
  // list, and would fail here if it had been destroyed on leaving.
  old->Resignal().Value() = {Code("TSre"), Code("TSrp")};
  // No ZcPtr holds the old window in this test, so the fixture's pointer is cleared before it can
  // dangle.
  old = nullptr;
  Send("TSrp", ZcMake<ZcWinEventData>(successor));
  EXPECT_EQ(Children(*parent), (std::vector<ZcWin*>{a, b, successor.Get()}));
}

TEST_F(WinReplaceTest, WithoutUnregTheNewWindowFollowsOnlyTheReplaceCode) {
  // Taking the window off the table before changing a code removes the subscription to the old
  // code; connecting again subscribes to what is set by then.
  old->DisconnectEvents();
  old->Unreg().SetValue(kNilID);
  old->Connect();
  Send("TSrp", ZcMake<ZcWinEventData>(successor));
  EXPECT_EQ(successor->Unreg().Value(), kNilID);
  EXPECT_TRUE(Subscribed("TSrp", successor.Get()));
}

TEST_F(WinReplaceTest, AMissingWindowIsReportedAndChangesNothing) {
  // The replaced window relays its own Replace code: a failed Replace
  // relays nothing.
  old->DisconnectEvents();
  old->Resignal().Value() = {Code("TSre"), Code("TSrp")};
  old->Connect();
  UiEventTap tap({Code("MeTe"), Code("TSre")});
  // Three ways to lack a window: no payload, a payload of another type, and the right type with an
  // empty window pointer.
  const std::vector<ZcPtr<ZcEventData>> payloads = {ZcPtr<ZcEventData>(), ZcMake<ZcBoolEventData>(true),
                                                    ZcMake<ZcWinEventData>()};
  for (const ZcPtr<ZcEventData>& payload : payloads) {
    tap.Clear();
    EXPECT_FALSE(Send("TSrp", payload));
    // The tap listens to the message and to the relay target. A single entry that carries the
    // message text means TSre was not sent.
    ASSERT_EQ(tap.Sends().size(), 1u);
    EXPECT_NE(tap.Sends()[0].find("Window replacement missing window"), std::string::npos) << tap.Sends()[0];
    EXPECT_EQ(Children(*parent), (std::vector<ZcWin*>{a, old, b}));
    EXPECT_EQ(parent->Size().Value(), ZcPoint(300, 300));
  }
}

TEST_F(WinReplaceTest, ACycleIsRefusedAndTheTreeKept) {
  // A child below the old window, to show that a refusal leaves that part of the tree alone too.
  ZcWin* inner = AddChild<ZcWin>(*old);
  // The window itself, its parent and its grandparent: putting any of them in the old window's
  // place would make a window its own ancestor.
  for (ZcWin* offered : {old, parent, host.Get()}) {
    // A new capture in each round, so the count of one applies to that refusal alone.
    ZcDebugReportCapture reports;
    Send("TSrp", ZcMake<ZcWinEventData>(ZcPtr<ZcWin>(offered)));
    EXPECT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(Children(*parent), (std::vector<ZcWin*>{a, old, b}));
    EXPECT_EQ(Children(*old), std::vector<ZcWin*>{inner});
    EXPECT_EQ(old->Parent(), parent);
    EXPECT_EQ(parent->Parent(), host.Get());
    EXPECT_TRUE(Subscribed("TSrp", old));
  }
}

TEST_F(WinReplaceTest, WithoutAParentNothingChanges) {
  auto top = ZcPtr<ZcWin>::Adopt(new ZcWin());
  top->Replace().SetValue(Code("TSrt"));
  top->Connect();
  Send("TSrt", ZcMake<ZcWinEventData>(successor));
  EXPECT_EQ(successor->Parent(), nullptr);
  EXPECT_TRUE(Subscribed("TSrt", top.Get()));
  // With no parent there is no place to hand over, so the codes are not handed over either, and
  // the old window keeps its subscription.
  EXPECT_FALSE(Subscribed("TSrt", successor.Get()));
  top->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, UnregTakesThreeLevelsOffTheTable) {
  auto* root = AddChild<ZcWin>(*host);
  root->Unreg().SetValue(Code("TSun"));
  root->ShowEvent().SetValue(Code("TSsh"));
  root->Connect();
  std::vector<ZcWin*> chain{root};
  // Each window goes under the one added last, so the index in the chain is the depth below the
  // root.
  for (int level = 1; level <= 4; ++level) {
    chain.push_back(AddChild<ZcWin>(*chain.back()));
    chain.back()->ShowEvent().SetValue(Code("TSsh"));
    chain.back()->Connect();
  }
  EXPECT_FALSE(Send("TSun", {}, true));
  EXPECT_TRUE(Subscribed("TSsh", chain[1]));

  Send("TSun");

  // The root keeps its own subscriptions, levels 1 to 3 lose theirs, and level 4 is too deep to be
  // reached.
  const std::vector<bool> expected = {true, false, false, false, true};
  for (size_t level = 0; level < chain.size(); ++level) {
    EXPECT_EQ(Subscribed("TSsh", chain[level]), expected[level]) << "level " << level;
  }
  // Only the root and level 4 are still subscribed at this point, so these are the two left to
  // take off.
  root->DisconnectEvents();
  chain[4]->DisconnectEvents();
}

TEST_F(WinTreeEventsTest, SetTitleRetitlesTheNativeWindow) {
  auto* window = AddChild(*host);
  window->FrameStyle().SetValue(ZcWindowFrameStyle::kCaptioned);
  window->SetTitle().SetValue(Code("TStt"));
  window->Title().SetValue(ZcString("Before"));
  window->Connect();
  ASSERT_NE(window->NativeWindow(), nullptr);

  // Neither an integer nor a string sent as a query may change the title; only a string sent as a
  // notification does.
  Send("TStt", ZcMake<ZcInt32EventData>(1));
  Send("TStt", ZcMake<ZcStringEventData>(ZcString("Ignored")), true);
  EXPECT_EQ(window->Title().Value().Std(), "Before");

  Send("TStt", ZcMake<ZcStringEventData>(ZcString("Message")));
  char text[32] = {};
  GetWindowTextA(window->NativeWindow(), text, sizeof text);
  // The field and the caption of the native window are checked separately, as the event has to
  // update both.
  EXPECT_EQ(window->Title().Value().Std(), "Message");
  EXPECT_STREQ(text, "Message");
  window->DisconnectEvents();
}

class WinResignalTest : public WinTreeEventsTest {
 protected:
  ZcWin* Relay(std::vector<const char*> codes) {
    auto* window = AddChild<ZcWin>(*host);
    // The order matters: the first code is the target and those after it are triggers. The list is
    // filled before Connect, which subscribes the window to the triggers.
    for (const char* code : codes) window->Resignal().Value().push_back(Code(code));
    window->Connect();
    return window;
  }
};

TEST_F(WinResignalTest, AnEventOnATriggerIsSentOnUnderTheTarget) {
  ZcWin* relay = Relay({"TTTT", "AAAA", "BBBB"});
  Responder target(Code("TTTT"), ZcMake<ZcInt32EventData>(42));
  // This one is never sent anything; it gives the event a sender whose address can be recognised
  // at the target.
  Responder sender(Code("XXXX"), ZcPtr<ZcEventData>());
  const auto payload = ZcMake<ZcStringEventData>(ZcString("text"));

  EXPECT_FALSE(ZcEventQue::Get()->Send(Code("AAAA"), &sender, payload, false));
  ASSERT_EQ(target.seen.size(), 1u);
  EXPECT_EQ(target.seen[0].sender, &sender);
  // The payload is handed on as the same object and not as a copy, and the sender stays the
  // original one instead of the relay.
  EXPECT_EQ(target.seen[0].payload, payload.Get());
  EXPECT_FALSE(target.seen[0].query);

  // A query's reply comes back as the trigger's.
  const ZcPtr<ZcEventData> reply = Send("BBBB", {}, true);
  auto* number = ZcEventCast<ZcInt32EventData>(reply);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->value, 42);
  ASSERT_EQ(target.seen.size(), 2u);
  EXPECT_EQ(target.seen[1].payload, nullptr);
  EXPECT_TRUE(target.seen[1].query);

  // The target itself and a passing value are not sent on.
  Send("TTTT");
  // The false marks the value as a passing one, such as while it is still being changed, and the
  // relay holds that back.
  Send("AAAA", ZcMake<ZcFloatEventData>(0.5, false));
  // Two sends were counted before, and the direct TTTT adds one as it reaches the target by
  // itself. The relay added nothing for either event.
  EXPECT_EQ(target.seen.size(), 3u);
  relay->DisconnectEvents();
}

TEST_F(WinResignalTest, ATriggerListedTwiceSendsTwiceAndOneCodeSendsNothing) {
  struct Case {
    std::vector<const char*> codes;
    size_t sends;
  };
  // A trigger is relayed once per entry, so listing AAAA twice gives two sends. In the last list
  // AAAA is target and trigger at once, and nothing is relayed at all.
  const Case cases[] = {
      {{"TTTT", "AAAA", "AAAA"}, 2},
      {{"TTTT"}, 0},
      // The target among the triggers would send to itself without end.
      {{"AAAA", "BBBB", "AAAA"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes.size());
    ZcWin* relay = Relay(c.codes);
    Responder target(Code("TTTT"), ZcPtr<ZcEventData>());
    // For the last list it already counts that this call returns, since TTTT does not occur in
    // that list.
    Send("AAAA");
    EXPECT_EQ(target.seen.size(), c.sends);
    relay->DisconnectEvents();
  }
}

TEST_F(WinResignalTest, AnEmptyRelayedReplyWipesTheBranchAnswer) {
  ZcWin* relay = Relay({"TTTT", "AAAA"});
  relay->SizeEvent().SetValue(Code("AAAA"));
  // Relay has connected the window already, so it must be connected again for the SizeEvent code
  // to take effect.
  relay->DisconnectEvents();
  relay->Connect();
  Responder target(Code("TTTT"), ZcPtr<ZcEventData>());
  // As a SizeEvent query this would be answered with the window's size. The relay runs after that
  // branch and its reply replaces the answer even when it is empty, so the caller gets nothing.
  EXPECT_FALSE(Send("AAAA", {}, true));
  EXPECT_EQ(target.seen.size(), 1u);
  relay->DisconnectEvents();
}

}  // namespace
