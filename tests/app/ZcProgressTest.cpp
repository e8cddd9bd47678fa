// Progress reports and the progress manager: the display events of nested
// reports, steps and status texts, and the manager's control events.

#include "app/ZcProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcProgressMgr.h"
#include "tests/app/AppTestSupport.h"

namespace {

using Events = std::vector<std::string>;

// The order matters: CodeTablesInTheirOrder compares entry i with kProgressDisplayCodes[i]. The
// same list subscribes the fixture's display probe, so a code dropped here would also vanish from
// what Take returns, and expected event lists that name it would fail.
const std::vector<const char*> kDisplayCodes = {"PGti", "PGms", "PRmn", "PGme", "PGts", "PGns",
                                                "PRsc", "PGne", "PGre", "PRGr", "PGtm"};

class ProgressTest : public ShellTest {
 protected:
  // Each test has to end the reports it begins, because they belong to the application's manager
  // and not to the fixture. The count is read before ShellTest's own teardown runs.
  void TearDown() override {
    EXPECT_EQ(Manager().ReportCount(), 0u) << "a test left a report running";
    ShellTest::TearDown();
  }
  static ZcProgressMgr& Manager() { return *ZcApp::Get()->progressMgr; }
  // The returned pointer is borrowed. End gives up the manager's reference, so a test that uses a
  // report afterwards must hold its own ZcPtr, as AReportKeptAfterItsEndStillRedrawsAndPumps does.
  static ZcProgress* Begin(const char* text, int32_t steps, int32_t start) {
    return Manager().BeginProgress(ZcString(text), steps, start);
  }
  // What the displays received since the last call.
  Events Take() {
    // The copy comes first because Clear empties the list. Clear empties display.senders as well,
    // so a test that checks senders must do it before its next Take, and index 0 is then the first
    // event since the last one.
    Events events = display.received;
    display.Clear();
    return events;
  }

  // Made first, so the manager stands before the probes in every code's list.
  ZcApp* app = ZcApp::Get();
  // Members are built in declaration order, so this one has to stay below app for the manager to
  // subscribe first.
  ProbeRecipient display{kDisplayCodes};
};

TEST_F(ProgressTest, CodeTablesInTheirOrder) {
  const char* control[] = {"PGew", "PGca", "PGpa", "PGtp", "PGcl", "PGun", "PGsh"};
  for (int i = 0; i < kProgressControlCodeCount; ++i) {
    EXPECT_EQ(kProgressControlCodes[i], ProbeRecipient::ToCode(control[i])) << i;
    // The manager must be the first subscriber of each control code, at priority 5. The pause test
    // depends on that place: there the manager's answer reaches the probe ahead of the event being
    // answered.
    const auto subscriptions = ZcEventQue::Get()->SubscriptionsOf(kProgressControlCodes[i]);
    ASSERT_FALSE(subscriptions.empty());
    EXPECT_EQ(subscriptions[0].recipient, static_cast<ZcEventRecipient*>(&Manager()));
    EXPECT_EQ(subscriptions[0].priority, 5);
  }
  for (int i = 0; i < kProgressDisplayCodeCount; ++i) {
    EXPECT_EQ(kProgressDisplayCodes[i], ProbeRecipient::ToCode(kDisplayCodes[static_cast<size_t>(i)])) << i;
  }
}

// The outer report drives the main display (PGti, PRmn) and the inner one the secondary display
// (PGts, PRsc). Positions are step over count: inner step 2 of 4 gives 0.5, and so does outer step
// 3 of 6. Each call closes its display changes with one PRGr.
TEST_F(ProgressTest, NestedReportSendsItsDisplayEvents) {
  ZcProgress* outer = Begin("T", 6, 100);
  EXPECT_EQ(Take(), (Events{"PGti=T", "PGms=100", "PRmn=0", "PRGr=true"}));

  ZcProgress* inner = Begin("U", 4, 5);
  EXPECT_EQ(Take(), (Events{"PGre=-", "PGne=-", "PGns=5", "PGts=U", "PGns=5", "PRsc=0", "PRGr=true"}));

  EXPECT_FALSE(inner->Step(2));
  EXPECT_EQ(Take(), (Events{"PRsc=0.5", "PRGr=true"}));
  EXPECT_FALSE(outer->Step(3));
  // Step(3) sent two events, both with the manager and not the report as sender. This stands
  // before Take, which would empty the list.
  EXPECT_EQ(display.senders, std::vector<ZcEventRecipient*>(2, &Manager()));
  EXPECT_EQ(Take(), (Events{"PRmn=0.5", "PRGr=true"}));

  inner->End(false);
  EXPECT_EQ(Take(), (Events{"PGts=", "PGne=-", "PRGr=true"}));
  // End(true) adds an empty PGtm after the redraw; End(false), as used for the inner report, sends
  // none.
  outer->End(true);
  EXPECT_EQ(Take(), (Events{"PGti=", "PGme=-", "PRGr=true", "PGtm="}));
  EXPECT_EQ(display.lastSender, nullptr);
}

TEST_F(ProgressTest, OuterReportEndingFirstHandsTheMainDisplayOn) {
  ZcProgress* outer = Begin("T", 6, 100);
  ZcProgress* inner = Begin("U", 4, 100);
  inner->Step(1);
  Take();

  outer->End(false);
  // The secondary display is closed first, then the surviving report's text and position, 1 of 4 =
  // 0.25, are sent again as main display events. From here on inner counts as the outermost
  // report, so its own end sends PGti and PGme instead of PGts and PGne.
  EXPECT_EQ(Take(), (Events{"PGts=", "PGne=-", "PGti=U", "PRmn=0.25", "PRGr=true"}));
  ASSERT_EQ(Manager().ReportCount(), 1u);
  EXPECT_EQ(Manager().ReportAt(0), inner);
  inner->End(false);
  EXPECT_EQ(Take(), (Events{"PGti=", "PGme=-", "PRGr=true"}));
}

TEST_F(ProgressTest, OfThreeReportsOnlyTheOuterAndInnerAreShown) {
  ZcProgress* a = Begin("A", 10, 100);
  ZcProgress* b = Begin("B", 4, 7);
  ZcProgress* c = Begin("C", 2, 9);
  Take();
  // The middle report keeps its step although only the redraw is sent. The value turns up later:
  // once c has ended, b is shown with PRsc=0.25, which is this step 1 of 4.
  b->Step(1);
  EXPECT_EQ(Take(), (Events{"PRGr=true"}));
  const ZcString a2("A2");
  a->Step(5, &a2);
  EXPECT_EQ(Take(), (Events{"PGti=A2", "PRmn=0.5", "PRGr=true"}));
  const ZcString c2("C2");
  c->Step(1, &c2);
  EXPECT_EQ(Take(), (Events{"PGts=C2", "PRsc=0.5", "PRGr=true"}));

  // The innermost ends: the middle one takes the secondary display.
  c->End(false);
  // The secondary display is set up anew for b with its own start value 7, text and position,
  // since c had left its own values there.
  EXPECT_EQ(Take(), (Events{"PGre=-", "PGne=-", "PGns=7", "PGts=B", "PRsc=0.25", "PRGr=true"}));
  b->End(false);
  EXPECT_EQ(Take(), (Events{"PGts=", "PGne=-", "PRGr=true"}));
  a->End(false);
  Take();
}

// Both displays already show a and c, so removing b needs no new text or position, only the
// redraw.
TEST_F(ProgressTest, TheMiddleOfThreeEndingChangesNoDisplay) {
  ZcProgress* a = Begin("A", 10, 100);
  ZcProgress* b = Begin("B", 4, 100);
  ZcProgress* c = Begin("C", 2, 100);
  Take();
  b->End(false);
  EXPECT_EQ(Take(), (Events{"PRGr=true"}));
  c->End(false);
  a->End(false);
}

TEST_F(ProgressTest, AnUnchangedStepSendsOnlyTheRedraw) {
  ZcProgress* report = Begin("T", 6, 100);
  report->Step(2);
  Take();
  // Texts are compared by content: a separate string that also reads "T" counts as unchanged. A
  // new text at the same step does send the position again, 2 of 6 = 0.333333.
  const ZcString same("T");
  report->Step(2);
  report->Step(2, &same);
  EXPECT_EQ(Take(), (Events{"PRGr=true", "PRGr=true"}));
  const ZcString other("V");
  report->Step(2, &other);
  EXPECT_EQ(Take(), (Events{"PGti=V", "PRmn=0.333333", "PRGr=true"}));
  report->End(false);
}

TEST_F(ProgressTest, PositionIsTheStepOverTheCountUnclamped) {
  ZcProgress* report = Begin("T", 6, 100);
  report->Step(3);
  EXPECT_DOUBLE_EQ(report->Position(), 0.5);
  report->Step(7);
  EXPECT_NEAR(report->Position(), 7.0 / 6.0, 1e-12);
  // The step is still 7, so the position becomes 7/0, which is infinite in floating point; Step(0)
  // then makes it 0/0, which is not a number. Callers of Position have to expect both when the
  // count is zero.
  report->SetStepCount(0, false);
  EXPECT_TRUE(std::isinf(report->Position()));
  report->Step(0);
  EXPECT_TRUE(std::isnan(report->Position()));
  report->End(false);
}

TEST_F(ProgressTest, AReportOfNoStepsShowsAnEmptyBar) {
  ZcProgress* report = Begin("Printing", 0, 100);
  EXPECT_EQ(Take(), (Events{"PGti=Printing", "PGms=100", "PRmn=0", "PRGr=true"}));
  // Position() would be infinite here (1/0), but the display receives 0. The changed step still
  // sends PRmn, although the value shown stays the same.
  report->Step(1);
  EXPECT_EQ(Take(), (Events{"PRmn=0", "PRGr=true"}));
  report->End(false);
}

TEST_F(ProgressTest, StatusTextIsSentAroundTheDisplayEvents) {
  ZcProgress* report = Begin("T", 4, 100);
  Take();
  EXPECT_FALSE(report->Step(1, nullptr, "Reading"));
  // The status text goes out twice, before the position and after the redraw. The first has no
  // sender and the last names the report itself, while the events between come from the manager.
  EXPECT_EQ(Take(), (Events{"PGtm=Reading", "PRmn=0.25", "PRGr=true", "PGtm=Reading"}));
  ASSERT_EQ(display.senders.size(), 0u);

  report->Step(2, nullptr, "Writing");
  ASSERT_EQ(display.senders.size(), 4u);
  EXPECT_EQ(display.senders[0], nullptr);
  EXPECT_EQ(display.senders[3], static_cast<ZcEventRecipient*>(report));
  report->End(false);
  EXPECT_EQ(display.received.back(), "PRGr=true");  // no status clearing
}

TEST_F(ProgressTest, StepCountPausableAndStepNext) {
  ZcProgress* report = Begin("T", 4, 100);
  Take();
  // The second argument chooses whether a redraw follows. Neither call sends a position, so the
  // new count first shows with the next step: 1 of 8 = 0.125.
  report->SetStepCount(8, false);
  EXPECT_EQ(Take(), Events{});
  report->SetStepCount(8, true);
  EXPECT_EQ(Take(), (Events{"PRGr=true"}));
  EXPECT_FALSE(report->StepNext());
  EXPECT_EQ(Take(), (Events{"PRmn=0.125", "PRGr=true"}));

  // SetPausable returns the previous setting. A new report is pausable, hence true first and then
  // false.
  EXPECT_TRUE(report->SetPausable(false));
  EXPECT_FALSE(report->SetPausable(true));
  report->End(false);
}

TEST_F(ProgressTest, AReportKeptAfterItsEndStillRedrawsAndPumps) {
  ZcPtr<ZcProgress> kept(Begin("T", 4, 100));
  kept->End(false);
  Take();
  // Only the test's own pointer is left, which shows that End released the manager's reference.
  EXPECT_EQ(kept->RefCount(), 1u);

  gCancelRequested = true;
  // An ended report still passes on a cancel request, so a loop that goes on stepping can stop.
  // Its text and position no longer reach a display, and a second End sends just the redraw.
  EXPECT_TRUE(kept->Step(3));
  EXPECT_EQ(Take(), (Events{"PRGr=true"}));
  kept->End(false);
  EXPECT_EQ(Take(), (Events{"PRGr=true"}));
}

TEST_F(ProgressTest, ReportsMadeByClassNameOrDuplicatedHaveNoStack) {
  ZcProgress::RegisterClass(true);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcProgress")));
  auto* report = dynamic_cast<ZcProgress*>(made.Get());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Owner(), nullptr);
  EXPECT_TRUE(report->IsPausable());
  EXPECT_EQ(report->StepCount(), 0);

  EXPECT_FALSE(report->Step(1, nullptr, "status"));
  // Without an owner no manager sends position or redraw, but the report sends its status text
  // itself, still twice.
  EXPECT_EQ(Take(), (Events{"PGtm=status", "PGtm=status"}));

  ZcProgress* begun = Begin("T", 6, 100);
  begun->Step(2);
  ZcPtr<ZcProgress> copy = ZcPtr<ZcProgress>::Adopt(begun->Duplicate());
  EXPECT_EQ(copy->Text().Std(), "T");
  EXPECT_EQ(copy->StepCount(), 6);
  EXPECT_EQ(copy->StartValue(), 100);
  EXPECT_EQ(copy->CurrentStep(), 2);
  // The copy names the same owner but is not entered in the manager's list, so ReportCount stays 1
  // and the copy needs no End.
  EXPECT_EQ(copy->Owner(), &Manager());
  EXPECT_EQ(Manager().ReportCount(), 1u);
  begun->End(false);
  EXPECT_FALSE(ZcProgress::RegisterClass(false));
}

TEST_F(ProgressTest, StartProgressUsesTheApplicationsManager) {
  ZcProgress* report = StartProgress(ZcString("Saving PNG"), 3, 100);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Owner(), &Manager());
  EXPECT_EQ(GetProgressMgr(), &Manager());
  report->End(false);
}

// ---------------------------------------------------------------------------
// Control events.

class ProgressControlTest : public ProgressTest {
 protected:
  // Sends `code` as `probe` would, so the probe sees only the answers.
  void SendControl(const char* code, ZcEventData* created = nullptr, bool query = false) {
    // A null `created` sends the code without a payload. Otherwise the caller passes a newly made
    // object, and the adopting pointer takes it over.
    ZcEventQue::Get()->Send(ProbeRecipient::ToCode(code), &controls, ZcPtr<ZcEventData>::Adopt(created), query);
  }
  ProbeRecipient controls{{"PGsh", "PGtp"}};
};

// Without a running report the request is dropped, so it cannot cancel an operation begun later.
// With one, the first Step returns true and uses the request up; the second returns false.
TEST_F(ProgressControlTest, CancelCountsOnlyWhileAReportRuns) {
  SendControl("PGca");
  EXPECT_FALSE(gCancelRequested);
  ZcProgress* report = Begin("T", 4, 100);
  SendControl("PGca");
  EXPECT_TRUE(gCancelRequested);
  // Reported once.
  EXPECT_TRUE(report->Step(1));
  EXPECT_FALSE(report->Step(2));
  report->End(false);
}

TEST_F(ProgressControlTest, PauseRequestsAnnounceTheNewState) {
  struct Case {
    const char* code;
    int payload;  // -1 none, else a bool payload
    bool pausedBefore;
    bool pausedAfter;
  };
  // PGtp toggles without a payload and takes the payload's value with one. PGpa pauses even when
  // its payload is false, and PGun resumes. The last case ends with the flag false.
  const Case cases[] = {
      {"PGtp", -1, false, true}, {"PGtp", -1, true, false}, {"PGtp", 1, false, true}, {"PGtp", 1, true, true},
      {"PGtp", 0, true, false},  {"PGpa", -1, false, true}, {"PGpa", 0, false, true}, {"PGun", -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.payload) + " " + std::to_string(c.pausedBefore));
    gUserPaused = c.pausedBefore;
    controls.Clear();
    SendControl(c.code, c.payload < 0 ? nullptr : new ZcBoolEventData(c.payload == 1));
    EXPECT_EQ(gUserPaused, c.pausedAfter);
    // The manager answers the announcement with the state: true while running.
    const std::string answer = c.pausedAfter ? "PGtp=false" : "PGtp=true";
    // The manager announces the change with PGsh and, being a subscriber itself, answers it with
    // PGtp before the probe's turn comes. So the nested PGtp arrives first, and its value is the
    // opposite of gUserPaused.
    EXPECT_EQ(controls.received, (Events{answer, "PGsh=-"}));
    EXPECT_EQ(controls.senders[0], static_cast<ZcEventRecipient*>(&Manager()));
    EXPECT_EQ(controls.senders[1], nullptr);
  }
}

TEST_F(ProgressControlTest, QueriesChangeNothingButThePauseStateIsAnswered) {
  ZcProgress* report = Begin("T", 4, 100);
  // Set so that a PGew query which wrongly cleared the wait would show; sent as a notification,
  // PGew does clear it.
  gWaitPending = true;
  for (const char* code : {"PGew", "PGca", "PGpa", "PGtp", "PGun"}) {
    SCOPED_TRACE(code);
    SendControl(code, nullptr, true);
    EXPECT_FALSE(gCancelRequested);
    EXPECT_FALSE(gUserPaused);
    EXPECT_TRUE(gWaitPending);
  }
  SendControl("PGcl", nullptr, true);
  EXPECT_FALSE(gQuitPending);
  EXPECT_EQ(tool.quitQuestions, 0);
  EXPECT_EQ(controls.received, Events{});

  // PGsh is the one query that gets an answer, sent as a separate PGtp event: true, since nothing
  // is paused.
  SendControl("PGsh", nullptr, true);
  EXPECT_EQ(controls.received, (Events{"PGtp=true"}));
  report->End(false);
}

TEST_F(ProgressControlTest, TheEndOfATimedWaitClearsTheWait) {
  gWaitPending = true;
  SendControl("PGew", new ZcBoolEventData(false));
  EXPECT_FALSE(gWaitPending);
}

TEST_F(ProgressControlTest, CloseRunsTheQuitAtOnceAndARefusalForgetsIt) {
  tool.refuse = true;
  ZcProgress* report = Begin("T", 4, 100);
  // The quit is asked within this Send. The refusal clears gQuitPending, but the cancel flag, set
  // because a report runs, stays for the next Step to return.
  SendControl("PGcl");
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_TRUE(gCancelRequested);
  EXPECT_FALSE(gQuitPending);
  // The cancel reaches the operation; the quit is not asked again.
  EXPECT_TRUE(report->Step(1));
  EXPECT_FALSE(report->Step(2));
  report->End(false);
  EXPECT_EQ(tool.quitQuestions, 1);
}

TEST_F(ProgressControlTest, ARefusedQuitWithoutWorkLeavesTheNextReportAlone) {
  tool.refuse = true;
  SendControl("PGcl");
  EXPECT_EQ(tool.quitQuestions, 1);
  // With no report running, the close request leaves no cancel flag behind; otherwise the first
  // Step of the next report would return true.
  EXPECT_FALSE(gCancelRequested);
  ZcProgress* report = Begin("T", 4, 100);
  EXPECT_FALSE(report->Step(1));
  report->End(false);
}

TEST_F(ProgressControlTest, APendingQuitIsAskedAgainByEveryStepAndEnd) {
  tool.refuse = true;
  gQuitPending = true;  // as while a quit waits for running work
  ZcProgress* report = Begin("T", 4, 100);
  report->Step(1);
  EXPECT_EQ(tool.quitQuestions, 1);
  // Set by hand again, because the refusal during Step has already cleared it.
  gQuitPending = true;
  report->End(false);
  EXPECT_EQ(tool.quitQuestions, 2);
}

TEST_F(ProgressControlTest, AnotherManagersAnswerIsNoRequest) {
  // The copy subscribes too, so one PGsh gets two PGtp=true answers. Taken as a request, PGtp=true
  // would pause, so gUserPaused staying false shows that each manager ignores the other's answer.
  ZcPtr<ZcProgressMgr> other = ZcPtr<ZcProgressMgr>::Adopt(ZcApp::Get()->progressMgr->Duplicate());
  gUserPaused = false;
  SendControl("PGsh");
  EXPECT_FALSE(gUserPaused);
  // Both answer; neither takes the other's answer for a request.
  EXPECT_EQ(controls.received, (Events{"PGtp=true", "PGtp=true"}));
}

TEST_F(ProgressControlTest, ManagerMadeByClassNameSubscribesItself) {
  ZcProgressMgr::RegisterClass(true);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcProgressMgr")));
  auto* manager = dynamic_cast<ZcProgressMgr*>(made.Get());
  ASSERT_NE(manager, nullptr);
  // One subscription is the application's manager and one the new object. Releasing the object
  // must take its own away again, or the queue would go on sending to a destroyed recipient.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("PGcl")).size(), 2u);
  made.Reset();
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("PGcl")).size(), 1u);
}

}  // namespace
