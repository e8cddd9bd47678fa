// The slider: its keywords, the step of a press beside the knob, the drag,
// what it sends and when, the values it follows, a range it cannot map, and
// its own copy of the skin's track picture.

#include "ui/extra/controls/ZcSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/extra/SliderTestSupport.h"
#include "ui/controls/ZcButton.h"

namespace {

// Keywords at their default are left out of the written form, so a default changed in the control
// also changes what layouts without that keyword mean.
TEST_F(SliderTest, ANewSliderHasTheDefaultsAndWritesNoneOfItsKeywords) {
  ZcPtr<ZcSlider> slider = ZcPtr<ZcSlider>::Adopt(new ZcSlider());
  EXPECT_EQ(slider->Range().Value(), 190);
  EXPECT_EQ(slider->Rin().Value(), 8);
  EXPECT_EQ(slider->VMin().Value(), 0.0);
  EXPECT_EQ(slider->VMax().Value(), 100.0);
  EXPECT_FALSE(slider->Ints().Value());
  EXPECT_EQ(slider->Value().Value(), 0.0);
  const std::string written = BodyText(*slider);
  for (const char* keyword : {"Range(", "Rin(", "VMin(", "VMax(", "Ints(", "Value("}) {
    EXPECT_EQ(written.find(keyword), std::string::npos) << keyword << " in " << written;
  }
  // The counterpart: once a value differs from its default, its keyword is written.
  slider->Range().SetValue(150);
  slider->Ints().SetValue(true);
  EXPECT_NE(BodyText(*slider).find("Range(150)"), std::string::npos);
  EXPECT_NE(Flat(BodyText(*slider)).find("Ints("), std::string::npos);
}

// A press goes to the next grid point on its side, not a fixed distance: 37.5 gives 37 or 38,
// while 37, already on the grid, gives a full step to 36.
TEST_F(SliderTest, APressBesideTheKnobStepsOnTheGridThroughMinusAThousand) {
  struct Case {
    const char* limits;
    double start;
    bool left;
    std::vector<UINT> keys;
    double expected;
  };
  // The step depends on the span: 1 for a span of 100, 0.1 for 1.5. Shift takes a tenth of it and
  // Ctrl ten times it, so Ctrl from 37 lands on 40 and then on 50. With both held Shift wins, 37
  // to 36.9. At the limit the value stays at 100. The grid is counted from -1000, and below that a
  // fraction is dropped towards it: -1500.5 lands on -1500, and -1500 goes on to -1501.
  const Case cases[] = {
      {"", 37.5, true, {}, 37.0},
      {"", 37.0, true, {}, 36.0},
      {"", 37.5, false, {}, 38.0},
      {"", 38.0, false, {}, 39.0},
      {"", 37.0, false, {VK_SHIFT}, 37.1},
      {"", 37.0, false, {VK_CONTROL}, 40.0},
      {"", 40.0, false, {VK_CONTROL}, 50.0},
      {"", 37.0, true, {VK_SHIFT, VK_CONTROL}, 36.9},
      {"VMax(1.5)", 0.75, false, {}, 0.8},
      {"VMax(1.5)", 0.75, true, {VK_SHIFT}, 0.74},
      {"VMax(1.5)", 0.75, false, {VK_CONTROL}, 1.0},
      {"", 99.5, false, {}, 100.0},
      {"", 100.0, false, {}, 100.0},
      {"VMin(-2000)", -1500.5, true, {}, -1500.0},
      {"VMin(-2000)", -1500.0, true, {}, -1501.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limits) + " from " + std::to_string(c.start) + (c.left ? " left" : " right"));
    auto* slider = Slider(kZoomSliderBlock + " " + c.limits);
    // Sent before the log exists, so the log holds only what the slider sends. The knob's place
    // depends on this value, so x is worked out afterwards.
    Tell("IMzo", new ZcFloatEventData(c.start));
    ValueLog log(Code("IMzo"));
    const int x = c.left ? LeftOfKnob(*slider) : RightOfKnob(*slider);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, slider->Size().Value().x);
    // The keys matter at the press only: they are up again before the release, and the value still
    // has the finer or coarser step.
    for (UINT key : c.keys) driver.KeyDown(key);
    Press(slider->NativeWindow(), x, 10);
    for (UINT key : c.keys) driver.KeyUp(key);
    Release(slider->NativeWindow(), x, 10);
    // Tenths such as 37.1 have no exact binary form, so the result is compared with a tolerance.
    EXPECT_NEAR(slider->Value().Value(), c.expected, 1e-9);
    // Sent at the press and again, final, at the release; at the limit too.
    ASSERT_EQ(log.seen.size(), 2U);
    EXPECT_FALSE(log.seen[0].final);
    EXPECT_TRUE(log.seen[1].final);
    EXPECT_EQ(log.seen[0].value, log.seen[1].value);
    // Removes this row's slider, so that the next one is alone on IMzo.
    host->ChildWindows().List().clear();
  }
}

// The slider takes the keyboard as the other controls do: Tab reaches it,
// an arrow steps as a press beside the knob does (Shift a tenth, Ctrl ten
// times), Home and End go to the limits, the press sends the value and the
// release sends it again as final. Space and Enter press nothing.
TEST_F(SliderTest, TabReachesItAndTheArrowsStepItAsAPressBesideTheKnob) {
  struct Case {
    UINT key;
    std::vector<UINT> held;
    double expected;  // from 37.5
  };
  const Case cases[] = {
      {VK_RIGHT, {}, 38.0},          {VK_UP, {}, 38.0},     {VK_LEFT, {}, 37.0}, {VK_DOWN, {}, 37.0},
      {VK_RIGHT, {VK_SHIFT}, 37.6},  {VK_LEFT, {VK_CONTROL}, 30.0},               {VK_HOME, {}, 0.0},
      {VK_END, {}, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " with " + std::to_string(c.held.size()) + " held");
    // Gives Tab a place to start from: made before the slider, it has the slider as the next stop.
    ZcButton* before = Place<ZcButton>("{ Pos(0,0) Size(40,20) Event(Bfor) }");
    auto* slider = Slider(kZoomSliderBlock);
    Tell("IMzo", new ZcFloatEventData(37.5));
    SetFocus(before->NativeWindow());
    driver.Press(VK_TAB);
    driver.RunUntilIdle();
    ASSERT_EQ(GetFocus(), slider->NativeWindow());
    // Starts after the Tab, so the two entries expected are the key's press and its release.
    ValueLog log(Code("IMzo"));
    driver.Press(c.key, c.held);
    driver.RunUntilIdle();
    EXPECT_NEAR(slider->Value().Value(), c.expected, 1e-9);
    ASSERT_EQ(log.seen.size(), 2U);
    EXPECT_FALSE(log.seen[0].final);
    EXPECT_TRUE(log.seen[1].final);
    EXPECT_EQ(log.seen[1].value, c.expected);
    // Focus is still on the slider here, so the unchanged log shows that it ignores both keys.
    for (const UINT pressNothing : {VK_SPACE, VK_RETURN}) driver.Press(pressNothing);
    driver.RunUntilIdle();
    EXPECT_EQ(log.seen.size(), 2U);
    host->ChildWindows().List().clear();
  }
}

// A drag maps the pointer's distance from the track's left end, held within 0 to Range, to the
// span between the limits, and then rounds.
TEST_F(SliderTest, DraggingTheKnobMapsThePointerToTheRangeRoundedToTheSpansStep) {
  struct Case {
    const char* limits;
    int offset;  // pointer x less the track's left end
    double expected;
  };
  // Worked for offset 63 of the default Range 190: 63 / 190 is 0.3316, which gives 33 for a span
  // of 100 (step 1), 3.3 for 10 (step 0.1) and 0.33 for 1 (step 0.01). Offsets 210 and -15 stop at
  // the ends. Rounding comes last: the end of the track at VMax 97.5 gives 98.
  const Case cases[] = {
      {"", 0, 0.0},
      {"", 190, 100.0},
      {"", 210, 100.0},
      {"", -15, 0.0},
      {"", 63, 33.0},
      {"VMax(10)", 63, 3.3},
      {"VMax(1)", 63, 0.33},
      {"VMin(2.5) VMax(97.5)", 190, 98.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limits) + " at " + std::to_string(c.offset));
    auto* slider = Slider(std::string("UI(Slid) Size(220,20) Event(IMzo) ") + c.limits);
    const HWND window = slider->NativeWindow();
    const int left = TrackLeft(*slider);
    // The offsets of the table are counted from this point, so a changed layout stops the test
    // here rather than in the sums.
    ASSERT_EQ(left, 22);
    // The press has to hit the knob: beside it, it would step the value and start no drag.
    Press(window, KnobLeft(*slider), 10);
    ASSERT_TRUE(slider->Dragging());
    Move(window, left + c.offset, 3);
    EXPECT_NEAR(slider->Value().Value(), c.expected, 1e-9);
    // The drag point is the pointer as it came, not held to the track: offset 210 gives 232 while
    // the value stops at 100.
    EXPECT_EQ(slider->DragPoint().x, left + c.offset);
    // y 40 lies below the 20 high window, yet the drag ends as usual and the value stays.
    Release(window, left + c.offset, 40);
    EXPECT_FALSE(slider->Dragging());
    EXPECT_NEAR(slider->Value().Value(), c.expected, 1e-9);
    host->ChildWindows().List().clear();
  }
}

TEST_F(SliderTest, TheKnobFollowsTheDragToTheStepAndEveryMoveSends) {
  auto* slider = Slider("UI(Slid) Size(220,20) Event(IMzo)");
  ValueLog log(Code("IMzo"));
  const HWND window = slider->NativeWindow();
  Press(window, KnobLeft(*slider), 10);
  // 95 is half of the default Range of 190, so the value becomes 50.
  Move(window, 22 + 95, 10);
  // Value 50: the knob's centre over the track's middle.
  EXPECT_EQ(KnobLeft(*slider), 22 + 95 - kKnobWidth / 2);
  // Only y changes, so the value stays 50, and it is sent all the same.
  Move(window, 22 + 95, 12);
  ReleaseInPlace(window, 22 + 95, 12);
  // Two moves and the release; the press on the knob sent nothing.
  ASSERT_EQ(log.seen.size(), 3U);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log.seen[i].value, 50.0);
    EXPECT_EQ(log.seen[i].final, i == 2);
    EXPECT_EQ(log.seen[i].sender, slider);
  }
}

TEST_F(SliderTest, APressOnTheKnobSendsOnlyAtTheReleaseAndOneBesideItSendsTwice) {
  auto* slider = Slider("UI(Slid) Size(220,20) Event(IMzo)");
  Tell("IMzo", new ZcFloatEventData(40.0));
  ValueLog log(Code("IMzo"));
  const HWND window = slider->NativeWindow();
  Press(window, KnobLeft(*slider) + 2, 10);
  ReleaseInPlace(window, KnobLeft(*slider) + 2, 10);
  ASSERT_EQ(log.seen.size(), 1U);
  EXPECT_EQ(log.seen[0].value, 40.0);
  EXPECT_TRUE(log.seen[0].final);

  log.seen.clear();
  // Not a double click.
  driver.Advance(1000);
  // The step is 1 for this span, so 40 becomes 41 and is sent at once, before the release.
  Press(window, RightOfKnob(*slider), 10);
  Release(window, 5, 10);
  ASSERT_EQ(log.seen.size(), 2U);
  EXPECT_EQ(log.seen[0].value, 41.0);
  EXPECT_FALSE(log.seen[0].final);
  EXPECT_EQ(log.seen[1].value, 41.0);
  EXPECT_TRUE(log.seen[1].final);
  // The release, wherever it lies, changed nothing.
  EXPECT_EQ(slider->Value().Value(), 41.0);
}

TEST_F(SliderTest, AKnobZoneLeftOfTheTrackMarginNeitherDragsNorSends) {
  // Track from 22; at 0 the knob lies from 14 and its zone reaches down to
  // 2, left of 22 - Rin = 14.
  auto* slider = Slider("UI(Slid) Size(220,20) Event(IMzo)");
  // A new slider is already at 0, and a value equal to the current one renders nothing; going
  // through 1 makes the 0 that follows a real change.
  Tell("IMzo", new ZcFloatEventData(1.0));
  Tell("IMzo", new ZcFloatEventData(0.0));
  ValueLog log(Code("IMzo"));
  ASSERT_EQ(KnobLeft(*slider), 14);
  // 5 is within the knob's zone, which starts at 2, but left of the margin at 14, so the press is
  // neither a drag nor a step.
  Press(slider->NativeWindow(), 5, 10);
  EXPECT_FALSE(slider->Dragging());
  EXPECT_TRUE(log.seen.empty());
  Move(slider->NativeWindow(), 100, 10);
  EXPECT_EQ(slider->Value().Value(), 0.0);
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(SliderTest, ADoubleClicksSecondPressNeitherStepsNorDrags) {
  auto* slider = Slider("UI(Slid) Size(220,20) Event(IMzo)");
  Tell("IMzo", new ZcFloatEventData(40.0));
  ValueLog log(Code("IMzo"));
  Settle([&] { driver.DoubleClick(slider->NativeWindow(), RightOfKnob(*slider), 10); });
  EXPECT_EQ(slider->Value().Value(), 41.0);
  EXPECT_FALSE(slider->Dragging());
  // The first press steps to 41, the first release sends 41 as final, the second press sends
  // nothing, and the second release sends 41 as final once more.
  ASSERT_EQ(log.seen.size(), 3U);
  EXPECT_FALSE(log.seen[0].final);
  EXPECT_TRUE(log.seen[1].final);
  EXPECT_TRUE(log.seen[2].final);
  EXPECT_EQ(log.seen[2].value, 41.0);
}

TEST_F(SliderTest, ValuesOnItsCodeMoveTheKnobWithoutReplyOrEcho) {
  auto* slider = Slider<CountingSlider>(kZoomSliderBlock);
  // Logs float payloads only: 20, 20, 150 and 5.00000005 make the four entries counted at the end,
  // and the two integers are left out.
  ValueLog log(Code("IMzo"));
  Tell("IMzo", new ZcFloatEventData(20.0));
  EXPECT_EQ(slider->Value().Value(), 20.0);
  const int renders = slider->renders;
  Tell("IMzo", new ZcFloatEventData(20.0));
  EXPECT_EQ(slider->renders, renders);

  // Beyond the limit it is kept as it came; the knob stops at the end.
  Tell("IMzo", new ZcFloatEventData(150.0));
  EXPECT_EQ(slider->Value().Value(), 150.0);
  // The knob's centre stops over the right end of the track, 190 from its left, although the value
  // kept is 150.
  EXPECT_EQ(KnobLeft(*slider), TrackLeft(*slider) + 190 - kKnobWidth / 2);
  EXPECT_GT(slider->renders, renders);

  // The integer 5 differs by only 0.00000005 and counts as the same value, so the more exact one
  // stays; 6 is a real change and is taken.
  Tell("IMzo", new ZcFloatEventData(5.00000005));
  Tell("IMzo", new ZcInt32EventData(5));
  EXPECT_EQ(slider->Value().Value(), 5.00000005);
  Tell("IMzo", new ZcInt32EventData(6));
  EXPECT_EQ(slider->Value().Value(), 6.0);

  const ZcPtr<ZcEventData> reply =
      ZcEventQue::Get()->Send(Code("IMzo"), nullptr, ZcPtr<ZcEventData>(), true);
  EXPECT_FALSE(reply);
  // Only the test's own float sends reached the log: the slider sent
  // nothing back.
  EXPECT_EQ(log.seen.size(), 4U);
  for (const ValueSeen& seen : log.seen) EXPECT_EQ(seen.sender, nullptr);
}

TEST_F(SliderTest, ItTakesTheOwnersAnswerWhenItConnects) {
  class Owner : public ZcEventRecipient {
   public:
    Owner() { ZcEventQue::Get()->AddRecipient(Code("IMzo"), this, 5); }
    // Answers questions only; a value sent on the code gets null.
    ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
      return query ? ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(50.0)) : ZcPtr<ZcEventData>();
    }
  } owner;
  // Asks on IMzo while it is being placed, so the owner has to be there already.
  auto* slider = Slider(kZoomSliderBlock);
  EXPECT_EQ(slider->Value().Value(), 50.0);
  // Track from -1: the knob's centre at -1 + 95, over the skin's (60, 0).
  EXPECT_EQ(KnobLeft(*slider), -1 + 95 - kKnobWidth / 2);
  EXPECT_EQ(slider->Tiles().IconPos.Value().y, 0);
}

TEST_F(SliderTest, RestingOnItShowsNoPopupHelp) {
  auto* slider = Slider(kZoomSliderBlock);
  Move(slider->NativeWindow(), 100, 10);
  Move(slider->NativeWindow(), 101, 10);
  EXPECT_FALSE(slider->HoverTimerRunning());
  // Far longer than the 650 after which the list box's help appears in its own test, so a timer
  // that was merely slow would have run out as well.
  driver.Advance(2000);
  driver.RunUntilIdle();
  EXPECT_FALSE(slider->HoverTimerRunning());
}

TEST_F(SliderTest, ARangeItCannotMapIgnoresThePointerButTheReleaseStillSends) {
  // Each leaves nothing to map: a track of no length, one of negative length, and limits with no
  // span between them. The first and the last would also put a zero under a division.
  for (const char* limits : {"Range(0)", "Range(-5)", "VMin(50) VMax(50)"}) {
    SCOPED_TRACE(limits);
    // Value(7) lies outside the limits 50 to 50 of the last row and is kept as written.
    auto* slider = Slider(std::string("UI(Slid) Size(220,20) Event(IMzo) Value(7) ") + limits);
    ValueLog log(Code("IMzo"));
    const HWND window = slider->NativeWindow();
    const int32_t knob = KnobLeft(*slider);
    for (int x : {2, 60, 200}) {
      Press(window, x, 10);
      Move(window, x + 7, 10);
      Release(window, x + 7, 10);
    }
    EXPECT_EQ(slider->Value().Value(), 7.0);
    EXPECT_EQ(KnobLeft(*slider), knob);
    // One for each of the three releases; the presses and moves sent nothing, whether they fell on
    // the knob or beside it.
    ASSERT_EQ(log.seen.size(), 3U);
    for (const ValueSeen& seen : log.seen) {
      EXPECT_EQ(seen.value, 7.0);
      EXPECT_TRUE(seen.final);
    }
    // Values on the code are kept all the same.
    Tell("IMzo", new ZcFloatEventData(9.0));
    EXPECT_EQ(slider->Value().Value(), 9.0);
    host->ChildWindows().List().clear();
  }
}

TEST_F(SliderTest, TheTrackIsResizedOnceIntoACopyAndTheSkinsPictureStaysAsItWas) {
  auto* wide = Slider<CountingSlider>("UI(Slid) Size(220,20) Event(IMzo)");
  // A second slider with another Range on the same skin: a resize of the shared picture by one
  // would show in the other.
  auto* narrow = Slider<CountingSlider>("UI(Slid) Pos(0,30) Size(130,20) Range(100) Event(IMzo)");
  const ZcPtr<ZcImage> skin = ZcUIMap::Installed()->FindElement(SkinId("Strk"))->image;
  for (int i = 0; i < 3; ++i) {
    for (ZcWin* slider : {static_cast<ZcWin*>(wide), static_cast<ZcWin*>(narrow)}) {
      // Render(false) paints only what is marked dirty, so the whole window is marked before each
      // call.
      slider->DirtyRect() = slider->GetLocalRect();
      slider->Render(false);
    }
  }
  // Holding the copy keeps its memory in use, so the address compared after the last render cannot
  // belong to a new picture.
  const ZcPtr<ZcImage> wideTrack = wide->Tiles().MemberAt(0).ElementImage;
  const ZcPtr<ZcImage> narrowTrack = narrow->Tiles().MemberAt(0).ElementImage;
  ASSERT_TRUE(wideTrack);
  ASSERT_TRUE(narrowTrack);
  // Each copy is 14 wider than its slider's Range: 190 + 14 and 100 + 14.
  EXPECT_EQ(wideTrack->GetSizePoint().x, 204);
  EXPECT_EQ(narrowTrack->GetSizePoint().x, 114);
  EXPECT_EQ(skin->GetSizePoint().x, kTrackPictureWidth);
  EXPECT_NE(wideTrack.Get(), skin.Get());
  // Another render keeps the copy it made.
  wide->DirtyRect() = wide->GetLocalRect();
  wide->Render(false);
  EXPECT_EQ(wide->Tiles().MemberAt(0).ElementImage.Get(), wideTrack.Get());
  EXPECT_GE(wide->renders, 4);
}

TEST_F(SliderTest, AClonesKeywordsAndValueAreThoseOfItsOriginal) {
  auto* slider = Slider("UI(Slid) Size(220,20) Range(150) Rin(3) VMin(-5) VMax(5) Ints(y) Value(2.5)");
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(slider->Clone());
  auto* clone = dynamic_cast<ZcSlider*>(copy.Get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Range().Value(), 150);
  EXPECT_EQ(clone->Rin().Value(), 3);
  EXPECT_EQ(clone->VMin().Value(), -5.0);
  EXPECT_EQ(clone->VMax().Value(), 5.0);
  EXPECT_TRUE(clone->Ints().Value());
  EXPECT_EQ(clone->Value().Value(), 2.5);
  // Comparing the written forms also covers keywords that are not checked one by one above.
  EXPECT_EQ(Flat(BodyText(*clone)), Flat(BodyText(*slider)));
}

TEST_F(SliderTest, TheClassIsRegisteredByName) {
  // Has to come first: the name is looked up among the registered classes.
  ZcSlider::RegisterClass(true);
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcSlider")));
  EXPECT_NE(dynamic_cast<ZcSlider*>(made.Get()), nullptr);
}

}  // namespace
