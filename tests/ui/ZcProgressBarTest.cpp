// The progress bar: its width and visibility following the progress
// manager's display codes, the width rules of its two resizing operations,
// the control codes over the pump state, and its layout keywords.

#include "ui/controls/ZcProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ZcMessagePump.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "image/typed/ZcOffscreenImage.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/WinHostTest.h"

namespace {

// The state announcements of the play button ('PGps'), as skin ids.
class PlayStateProbe : public ZcEventRecipient {
 public:
  // Priority 5 is also the one the bars subscribe with.
  PlayStateProbe() { ZcEventQue::Get()->AddRecipient(Code("PGps"), this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) override {
    const auto* id = ZcEventCast<ZcIDEventData>(payload);
    // Any payload but an id is recorded as "?", so a wrong announcement shows up as a failed
    // comparison and no null pointer is followed.
    received.push_back(id ? CodeText(id->id) : "?");
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> received;
};

class ProgressBarTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    // The pump flags are globals shared with other tests, so they are saved in this order, put
    // back by TearDown in the same order, and start out cleared.
    m_Pump = {gUserPaused, gWaitPending, gCancelRequested};
    gUserPaused = gWaitPending = gCancelRequested = false;
    // The status bar's progress outline and its two bars, as the layout
    // places them.
    outline = AddWindow(*host, ZcPoint(101, 2), ZcPoint(174, 16));
    // The last three codes are the bar's progress, start and end codes.
    mainBar = AddBar(ZcPoint(1, 1), ZcPoint(3, 16), 175, "PRmn", "PGms", "PGme");
    secondBar = AddBar(ZcPoint(3, 5), ZcPoint(168, 8), 171, "PRsc", "PGns", "PGne");
    // The native windows are made before the bars subscribe, since Widths and Visible read from
    // those windows.
    host->CreateChildren();
    mainBar->Connect();
    secondBar->Connect();
  }
  void TearDown() override {
    gUserPaused = m_Pump[0];
    gWaitPending = m_Pump[1];
    gCancelRequested = m_Pump[2];
    WinHostTest::TearDown();
  }

  ZcProgressBar* AddBar(ZcPoint pos, ZcPoint size, int32_t maxWidth, const char* progress, const char* start,
                        const char* end) {
    auto* bar = AddWindow<ZcProgressBar>(*outline, pos, size);
    bar->MinProgressWidth().SetValue(3);
    bar->MaxProgressWidth().SetValue(maxWidth);
    bar->PrgEvent().SetValue(Code(progress));
    bar->StartEvent().SetValue(Code(start));
    bar->EndEvent().SetValue(Code(end));
    // The bar starts hidden, so a visible bar in a test was shown by its start code.
    bar->Shown().SetValue(false);
    return bar;
  }

  // Goes through the queue and so reaches subscribers only. The payload is adopted here, and
  // callers pass a fresh object or nothing.
  static void Send(const char* code, ZcEventData* payload = nullptr, bool query = false) {
    ZcPtr<ZcEventData> held = ZcPtr<ZcEventData>::Adopt(payload);
    ZcEventQue::Get()->Send(Code(code), nullptr, held, query);
  }
  // A code the bar reacts to without being subscribed to it.
  static void Deliver(ZcProgressBar& bar, const char* code, ZcEventData* payload = nullptr) {
    ZcPtr<ZcEventData> held = ZcPtr<ZcEventData>::Adopt(payload);
    bar.HandleEvent(Code(code), nullptr, held, false);
  }
  // The width the bar keeps and the one its native window got.
  static std::pair<int32_t, int32_t> Widths(const ZcProgressBar& bar) {
    // Both widths are returned because the kept size and the native window are separate and could
    // drift apart.
    RECT client = {};
    ::GetClientRect(bar.NativeWindow(), &client);
    return {bar.Size().Value().x, client.right - client.left};
  }
  static bool Visible(const ZcProgressBar& bar) {
    return bar.Shown().Value() && IsWindowVisible(bar.NativeWindow()) != FALSE;
  }

  ZcWin* outline = nullptr;
  ZcProgressBar* mainBar = nullptr;
  ZcProgressBar* secondBar = nullptr;

 private:
  std::vector<bool> m_Pump;
};

TEST_F(ProgressBarTest, BarsFollowANestedReportFromStartToEnd) {
  ZcProgressMgr& manager = *app.progressMgr;
  // The outer report drives the main bar through the progress manager, and a report begun inside
  // it drives the second bar.
  ZcProgress* outer = manager.BeginProgress(ZcString("Encrypting"), 3, 0);
  // Started at 3 pixels, then the report's first fraction, 0, takes it to 0.
  EXPECT_TRUE(Visible(*mainBar));
  EXPECT_EQ(Widths(*mainBar), std::make_pair(0, 0));
  EXPECT_FALSE(Visible(*secondBar));

  ZcProgress* inner = manager.BeginProgress(ZcString("File"), 3, 0);
  EXPECT_TRUE(Visible(*secondBar));
  for (int32_t step = 1; step <= 3; ++step) EXPECT_FALSE(inner->Step(step));
  // Full is the maximum less the minimum width: 171 - 3 = 168 here, and 175 - 3 = 172 for the main
  // bar.
  EXPECT_EQ(Widths(*secondBar), std::make_pair(168, 168));
  // Ending the inner report hides its own bar only; the outer one goes on.
  inner->End(false);
  EXPECT_FALSE(Visible(*secondBar));
  EXPECT_TRUE(Visible(*mainBar));

  for (int32_t step = 1; step <= 3; ++step) EXPECT_FALSE(outer->Step(step));
  EXPECT_EQ(Widths(*mainBar), std::make_pair(172, 172));
  outer->End(true);
  EXPECT_FALSE(Visible(*mainBar));
}

TEST_F(ProgressBarTest, WidthFromTheFraction) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    bool secondary;
    const char* code;  // the bar's PrgEvent when null
    double fraction;
    int32_t width;
  };
  // The progress and update codes give the fraction times (maximum - minimum), cut to whole pixels
  // and held between 0 and that span: 0.5 x 172 = 86, and 0.004 x 172 = 0.688 becomes 0. The set
  // code adds the minimum and has no upper limit: 3 + 86 = 89, and 3 + 344 = 347. A value that is
  // not a number gives 0 in both, but infinity fills the bar in the first and empties it in the
  // second.
  const Case cases[] = {
      {"half", false, nullptr, 0.5, 86},
      {"half of the secondary bar", true, nullptr, 0.5, 84},
      {"full", false, nullptr, 1.0, 172},
      {"full secondary bar", true, nullptr, 1.0, 168},
      {"step 7 of 6 stays full", false, nullptr, 7.0 / 6.0, 172},
      {"a tiny fraction is narrower than the start", false, nullptr, 0.004, 0},
      {"negative", false, nullptr, -0.5, 0},
      {"not a number", false, nullptr, nan, 0},
      {"negative infinity", false, nullptr, -infinity, 0},
      {"infinity is limited to full", false, nullptr, infinity, 172},
      {"set: the minimum is added", false, "PGst", 0.5, 89},
      {"set: not limited", false, "PGst", 2.0, 347},
      {"set: not a number", false, "PGst", nan, 0},
      {"set: infinity", false, "PGst", infinity, 0},
      {"update: as the progress code", false, "PGup", 0.5, 86},
  };
  for (const Case& c : cases) {
    ZcProgressBar& bar = c.secondary ? *secondBar : *mainBar;
    // Each case begins with the start code, which puts the bar back to its minimum of 3, so no
    // width is left over from the case before.
    Send(c.secondary ? "PGns" : "PGms");
    ASSERT_EQ(Widths(bar).first, 3) << c.what;
    if (c.code) {
      // The set and update codes are not among the bar's subscriptions, so they are handed to it
      // directly.
      Deliver(bar, c.code, new ZcFloatEventData(c.fraction));
    } else {
      Send(c.secondary ? "PRsc" : "PRmn", new ZcFloatEventData(c.fraction));
    }
    EXPECT_EQ(Widths(bar), std::make_pair(c.width, c.width)) << c.what;
  }
}

TEST_F(ProgressBarTest, CodesWithoutTheirPayloadOrAsQueriesChangeNothing) {
  Send("PGms");
  // Had this query been taken as progress, the width would be 86 and no longer the 3 checked
  // below.
  Send("PRmn", new ZcFloatEventData(0.5), true);
  Send("PRmn");
  Send("PRmn", new ZcInt32EventData(1));
  Deliver(*mainBar, "PGst", new ZcBoolEventData(true));
  Deliver(*mainBar, "PGup");
  Send("PGme", nullptr, true);
  EXPECT_TRUE(Visible(*mainBar));
  EXPECT_EQ(Widths(*mainBar).first, 3);
  // A start without a fraction still starts.
  Send("PGme");
  Send("PGms", new ZcStringEventData(ZcString("x")));
  EXPECT_TRUE(Visible(*mainBar));
}

TEST_F(ProgressBarTest, AKeywordCodeWinsOverTheEqualFixedCode) {
  // The bar leaves its old codes before the keyword changes, and Connect then subscribes it to the
  // new one.
  mainBar->DisconnectEvents();
  mainBar->PrgEvent().SetValue(Code("PGst"));
  mainBar->Connect();
  Send("PGms");
  Send("PGst", new ZcFloatEventData(0.5));
  // Advanced (no minimum), not set.
  EXPECT_EQ(Widths(*mainBar).first, 86);
}

TEST_F(ProgressBarTest, SubscribesItsOwnCodesOnlyAndLeavesThem) {
  auto subscribed = [](ZcEventRecipient* bar, const char* code) {
    for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(Code(code))) {
      if (entry.recipient == bar && entry.priority == 5) return true;
    }
    return false;
  };
  for (const char* code : {"PRmn", "PGms", "PGme"}) EXPECT_TRUE(subscribed(mainBar, code)) << code;
  EXPECT_FALSE(subscribed(mainBar, "PRsc"));
  // RemoveChild may end the bar, so this pointer is only compared with the queue's entries from
  // here on, never followed.
  ZcEventRecipient* gone = mainBar;
  outline->RemoveChild(mainBar);
  for (const char* code : {"PRmn", "PGms", "PGme"}) EXPECT_FALSE(subscribed(gone, code)) << code;

  // A bar without codes must not subscribe to the nil id, where it would hear events sent with no
  // code.
  ZcPtr<ZcProgressBar> idle = ZcMake<ZcProgressBar>();
  idle->Connect();
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(kNilID).empty());
}

TEST_F(ProgressBarTest, TheEndWipesTheBarFromTheParentsPicture) {
  Send("PGms");
  // The bar is made full, 172 pixels wide, so that the pixel read below at (10, 5) lies inside it.
  Send("PRmn", new ZcFloatEventData(1.0));
  // The parent's composed picture holds the bar; its own picture does not.
  outline->OpaqueCanvas() = CreateOffscreenImage(174, 16, 32);
  outline->OpaqueCanvas()->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
  outline->Buffer() = CreateOffscreenImage(176, 16, 32);
  // Blue stands for the drawn bar and white for the parent's own picture. Both have full blue, so
  // it is the red channel, going from 0 to 1, that proves the bar was wiped.
  outline->Buffer()->FillRegion(ZcRgbaFloats(0, 0, 1, 1));
  Send("PGme");
  EXPECT_FALSE(Visible(*mainBar));
  const ZcRgbaFloats pixel = outline->Buffer()->GetPixelRgbaFloats(10, 5);
  EXPECT_FLOAT_EQ(pixel.blue, 1.0f);
  EXPECT_FLOAT_EQ(pixel.red, 1.0f);
}

TEST_F(ProgressBarTest, ControlCodesOverThePumpState) {
  struct Case {
    const char* what;
    const char* code;
    int payload;  // -1 none, else a ZcBoolEventData
    bool paused, waiting;
    bool pausedAfter, waitingAfter, cancelled;
    std::vector<std::string> announced;
  };
  // Ply6 is announced when the program becomes paused, Ply7 when it runs again. Switching the
  // pause off by PGpa or PGtp also ends the wait, while PGun leaves it pending and PGew ends only
  // the wait, without an announcement. Cancelling clears both flags and announces only if one of
  // them was set.
  const Case cases[] = {
      {"pause toggles on", "PGpa", -1, false, true, true, true, false, {"Ply6"}},
      {"pause toggles off, ending the wait", "PGpa", -1, true, true, false, false, false, {"Ply7"}},
      {"pause to a value", "PGpa", 1, true, false, true, false, false, {"Ply6"}},
      {"pause value off", "PGpa", 0, true, true, false, false, false, {"Ply7"}},
      {"toggle", "PGtp", -1, false, false, true, false, false, {"Ply6"}},
      {"toggle ignores a payload", "PGtp", 1, true, true, false, false, false, {"Ply7"}},
      {"unpause keeps the wait", "PGun", -1, true, true, false, true, false, {"Ply7"}},
      {"end of wait", "PGew", -1, true, true, true, false, false, {}},
      {"cancel while running", "PGca", -1, false, false, false, false, true, {}},
      {"cancel while paused", "PGca", -1, true, false, false, false, true, {"Ply7"}},
      {"cancel while waiting", "PGca", -1, false, true, false, false, true, {"Ply7"}},
  };
  for (const Case& c : cases) {
    gUserPaused = c.paused;
    gWaitPending = c.waiting;
    gCancelRequested = false;
    // A new probe for each case starts with an empty record.
    PlayStateProbe probe;
    // -1 sends no payload at all, which the handler must tell apart from a payload of false: the
    // first toggles, the second sets.
    Deliver(*mainBar, c.code, c.payload < 0 ? nullptr : new ZcBoolEventData(c.payload == 1));
    EXPECT_EQ(gUserPaused, c.pausedAfter) << c.what;
    EXPECT_EQ(gWaitPending, c.waitingAfter) << c.what;
    EXPECT_EQ(gCancelRequested, c.cancelled) << c.what;
    EXPECT_EQ(probe.received, c.announced) << c.what;
  }
}

TEST_F(ProgressBarTest, KeywordsAreReadWrittenAndCloned) {
  ZcPtr<ZcProgressBar> bar = ZcMake<ZcProgressBar>();
  ReadBodyFrom(*bar, "{ Pos(1,1) Size(3,16) MaxProgressWidth(175) PrgEvent(PRmn) EndEvent(PGme) }");
  // The default minimum is 100, which is why AddBar sets its 3 explicitly. Being at its default,
  // it is left out of the written body, as is the start code that was never given.
  EXPECT_EQ(bar->MinProgressWidth().Value(), 100);
  EXPECT_EQ(bar->MaxProgressWidth().Value(), 175);
  const std::string written = WrittenBody(*bar);
  EXPECT_NE(written.find("MaxProgressWidth(175)"), std::string::npos) << written;
  EXPECT_NE(written.find("PrgEvent(PRmn)"), std::string::npos) << written;
  EXPECT_EQ(written.find("MinProgressWidth"), std::string::npos) << written;
  EXPECT_EQ(written.find("StartEvent"), std::string::npos) << written;

  ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(bar->Clone());
  auto* copied = dynamic_cast<ZcProgressBar*>(copy.Get());
  ASSERT_NE(copied, nullptr);
  // Comparing the written text covers all the keywords that differ from their defaults at once.
  EXPECT_EQ(WrittenBody(*copied), written);

  EXPECT_FALSE(ZcProgressBar::RegisterClass(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcProgressBar")));
  EXPECT_NE(dynamic_cast<ZcProgressBar*>(made.Get()), nullptr);
}

}  // namespace
