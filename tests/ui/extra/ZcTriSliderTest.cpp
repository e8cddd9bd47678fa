// The two-handle slider on the test skin: its defaults, which knob a press
// takes, how far each knob goes, what it sends, the handle codes, the
// handles' drawing and its clone.

#include "ui/extra/controls/ZcTriSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/extra/SliderTestSupport.h"

namespace {

// A handle's value as sent on its code.
class TriValueLog : public ValueLog {
 public:
  using ValueLog::ValueLog;
  std::vector<double> Values() const {
    std::vector<double> values;
    for (const ValueSeen& seen_value : seen) values.push_back(seen_value.value);
    return values;
  }
};

// The two handles differ in width as well as colour, so a pixel probe at an edge tells which
// handle is there and how far it reaches.
constexpr int32_t kLeftHandleWidth = 9;
constexpr int32_t kRightHandleWidth = 8;
const ZcRgba32Pixel kLeftHandleColour = Pixel(250, 10, 10, 255);
const ZcRgba32Pixel kRightHandleColour = Pixel(10, 10, 250, 255);

// Fixture for a two-handle slider built from keyword text. Every slider it makes uses the same
// three codes: TSev for the middle value, TSlf and TSrt for the left and right handle.
class TriSliderTest : public SliderTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, then the class and the two handle pictures are registered, all
    // before a test builds a slider from text naming TLhd or TRhd.
    SliderTest::SetUp();
    ZcTriSlider::RegisterClass(true);
    AddSkin("TLhd", SolidPicture(kLeftHandleWidth, 12, kLeftHandleColour));
    AddSkin("TRhd", SolidPicture(kRightHandleWidth, 12, kRightHandleColour));
  }

  // Track from 22 to 122: a value v lies at 22 + v. The knob stands over
  // Value (the skin alone would put it at 60).
  ZcTriSlider* Tri(const std::string& keywords) {
    // A case's keywords are appended last, so its own Range(80) or Range(0) comes after the
    // Range(100) given here.
    auto* slider = Slider<ZcTriSlider>(
        "UI(Slid) Size(130,20) Range(100) Event(TSev) LeftEvent(TSlf) RightEvent(TSrt) " + keywords);
    slider->PlaceKnob(false);
    return slider;
  }
};

TEST_F(TriSliderTest, ANewTwoHandleSliderHasTheDefaultsAndWritesNoneOfItsKeywords) {
  ZcTriSlider slider;
  EXPECT_EQ(slider.LeftUI().Value(), kNilID);
  EXPECT_EQ(slider.RightUI().Value(), kNilID);
  EXPECT_EQ(slider.LeftVal().Value(), 0.0);
  EXPECT_EQ(slider.RightVal().Value(), 100.0);
  EXPECT_EQ(slider.LeftEvent().Value(), kNilID);
  EXPECT_EQ(slider.RightEvent().Value(), kNilID);
  const std::string written = BodyText(slider);
  // A field still at its default leaves no keyword in the written text. The change to 12.5 below
  // shows that LeftVal is written once it differs, so the absence is not just a keyword that is
  // never written.
  for (const char* keyword : {"LeftUI(", "RightUI(", "LeftVal(", "RightVal(", "LeftEvent(", "RightEvent("})
    EXPECT_EQ(written.find(keyword), std::string::npos) << keyword << " in " << written;
  slider.LeftVal().SetValue(12.5);
  EXPECT_NE(Flat(BodyText(slider)).find("LeftVal(12.5)"), std::string::npos);
}

TEST_F(TriSliderTest, APressTakesTheMiddleKnobBetweenTheHandlesUnlessOneIsNearer) {
  struct Case {
    const char* name;
    const char* values;
    int x;
    int16_t grab;
  };
  // A press at x stands for the value x - 22. At 67 that is 45: the knob at 50 is 5 away, and a
  // left handle at 40 is 5 away too, so the knob wins the tie. At 40.05 the handle is 4.95 away
  // and the knob still wins; at 40.2 it is 4.8 away and takes the press. A handle must therefore
  // be nearer by a margin that lies between 0.05 and 0.2.
  const Case cases[] = {
      {"on the knob", "Value(50) LeftVal(20) RightVal(80)", 72, ZcTriSlider::kGrabMiddle},
      {"halfway to the left handle", "Value(50) LeftVal(40) RightVal(80)", 67, ZcTriSlider::kGrabMiddle},
      {"the handle nearer by 0.05", "Value(50) LeftVal(40.05) RightVal(80)", 67, ZcTriSlider::kGrabMiddle},
      {"the handle nearer by 0.2", "Value(50) LeftVal(40.2) RightVal(80)", 67, ZcTriSlider::kGrabLeft},
      {"left of the left handle", "Value(50) LeftVal(45) RightVal(80)", 60, ZcTriSlider::kGrabLeft},
      {"right of the right handle", "Value(50) LeftVal(20) RightVal(52)", 75, ZcTriSlider::kGrabRight},
      {"the right handle nearer", "Value(50) LeftVal(20) RightVal(55)", 75, ZcTriSlider::kGrabRight},
      {"defaults, at the track's left end", "", 22, ZcTriSlider::kGrabMiddle},
      {"defaults, left of the track", "", 20, ZcTriSlider::kGrabLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* slider = Tri(c.values);
    const HWND window = slider->NativeWindow();
    Press(window, c.x, 10);
    EXPECT_TRUE(slider->Dragging());
    EXPECT_EQ(slider->Grab(), c.grab);
    ReleaseInPlace(window, c.x, 10);
    // Empties the host's child list, so the next case's slider does not share the host with this
    // one.
    host->ChildWindows().List().clear();
  }
}

// LeftVal <= Value <= RightVal holds throughout a drag: a handle stops at the knob and the knob
// stops at either handle. The neighbour is never pushed along.
TEST_F(TriSliderTest, EachKnobStopsAtItsNeighboursAndSendsUnroundedOnItsOwnCode) {
  struct Case {
    const char* name;
    const char* keywords;
    int press;
    int to;
    double left, middle, right;
    const char* code;
  };
  // In the first row the press at 60 takes the left handle and the move to 100 asks for about 78,
  // but the knob at 50 stops it there. In the last row 41.25 would lose its quarter if Ints
  // applied to a drag.
  const Case cases[] = {
      {"the left handle to the right", "Value(50) LeftVal(45) RightVal(80)", 60, 100, 50, 50, 80, "TSlf"},
      {"the right handle to the left", "Value(50) LeftVal(20) RightVal(55)", 75, 0, 20, 50, 50, "TSrt"},
      {"the knob to the left", "Value(50) LeftVal(20) RightVal(80)", 72, 0, 20, 20, 80, "TSev"},
      {"the knob to the right", "Value(50) LeftVal(20) RightVal(80)", 72, 200, 20, 80, 80, "TSev"},
      {"the left handle held at 0 by the knob", "", 20, 90, 0, 0, 100, "TSlf"},
      {"the knob, fractions kept with Ints", "Ints(y) Value(50) LeftVal(20) RightVal(80) Range(80)", 82, 75, 20,
       41.25, 80, "TSev"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* slider = Tri(c.keywords);
    // When the case's code is TSev, both logs listen on the same code and record the same sends.
    TriValueLog moved(Code(c.code));
    TriValueLog event(Code("TSev"));
    const HWND window = slider->NativeWindow();
    Press(window, c.press, 10);
    ASSERT_TRUE(slider->Dragging());
    Move(window, c.to, 10);
    EXPECT_DOUBLE_EQ(slider->LeftVal().Value(), c.left);
    EXPECT_DOUBLE_EQ(slider->Value().Value(), c.middle);
    EXPECT_DOUBLE_EQ(slider->RightVal().Value(), c.right);
    // One move gives exactly one send on the code of the knob held, marked as not final.
    ASSERT_EQ(moved.seen.size(), 1u);
    EXPECT_FALSE(moved.seen[0].final);
    EXPECT_EQ(moved.seen[0].sender, slider);
    // The release sends the middle value on Event, final; nothing more on
    // the handle codes.
    event.seen.clear();
    ReleaseInPlace(window, c.to, 10);
    ASSERT_EQ(event.seen.size(), 1u);
    EXPECT_DOUBLE_EQ(event.seen[0].value, c.middle);
    EXPECT_TRUE(event.seen[0].final);
    // In the TSev cases this log has also recorded the final send of the release, so the count of
    // one holds only for the handle codes.
    if (std::string(c.code) != "TSev") {
      EXPECT_EQ(moved.seen.size(), 1u);
    }
    host->ChildWindows().List().clear();
  }
}

TEST_F(TriSliderTest, AStepPressDragsNothingAndCrossedHandlesBoundTheKnobByTheirOrder) {
  auto* slider = Tri("Value(50) LeftVal(20) RightVal(80)");
  TriValueLog event(Code("TSev"));
  const HWND window = slider->NativeWindow();
  // On the left handle, beside the knob: a step.
  Press(window, 42, 10);
  // The press at 42 is on LeftVal's own place, 22 + 20, yet it takes no handle. It steps Value by
  // one towards the press, from 50 to 49, and the move that follows changes nothing.
  EXPECT_FALSE(slider->Dragging());
  Move(window, 30, 10);
  EXPECT_EQ(slider->LeftVal().Value(), 20.0);
  EXPECT_EQ(slider->Value().Value(), 49.0);
  ASSERT_EQ(event.seen.size(), 1u);
  EXPECT_FALSE(event.seen[0].final);
  ReleaseInPlace(window, 30, 10);

  // The handles crossed while the knob is dragged: below LeftVal the knob
  // takes LeftVal, else RightVal.
  Press(window, KnobLeft(*slider) + 8, 10);
  ASSERT_TRUE(slider->Dragging());
  ASSERT_EQ(slider->Grab(), ZcTriSlider::kGrabMiddle);
  // The handle codes are obeyed in mid-drag and do not keep the handles in order, which leaves
  // LeftVal 60 above RightVal 40. A move to 30 is below 60 and gives 60; a move to 90 is not, so
  // the right bound cuts it to 40.
  Tell("TSlf", new ZcFloatEventData(60.0));
  Tell("TSrt", new ZcFloatEventData(40.0));
  Move(window, 22 + 30, 10);
  EXPECT_EQ(slider->Value().Value(), 60.0);
  Move(window, 22 + 90, 10);
  EXPECT_EQ(slider->Value().Value(), 40.0);
  ReleaseInPlace(window, 22 + 90, 10);
}

TEST_F(TriSliderTest, TheHandleCodesMoveTheHandlesAndGetNoAnswer) {
  auto* slider = Tri("Value(10)");
  struct Case {
    const char* code;
    ZcEventData* payload;
    double left, right;
  };
  // The rows build on each other, as one slider takes them all. Float and integer payloads set the
  // handle; a string or a null payload leaves 30 and 70 standing. Unlike a drag, a code may carry
  // the left handle past the knob, here to 30 with Value at 10.
  const Case cases[] = {
      {"TSlf", new ZcFloatEventData(30.0), 30, 100},  // past Value too
      {"TSrt", new ZcInt32EventData(70), 30, 70},
      {"TSlf", new ZcStringEventData(ZcString("5")), 30, 70},
      {"TSrt", nullptr, 30, 70},
  };
  for (const Case& c : cases) {
    Tell(c.code, c.payload);
    EXPECT_EQ(slider->LeftVal().Value(), c.left) << c.code;
    EXPECT_EQ(slider->RightVal().Value(), c.right) << c.code;
  }
  for (const char* code : {"TSev", "TSlf", "TSrt"})
    EXPECT_EQ(ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr) << code;
  // The values the owners give at reading are taken.
  host->ChildWindows().List().clear();
  // Answers queries only: the integer 15 for the left handle and 85.5 for the right. It has to be
  // registered before the slider is built, because the slider asks while its text is read.
  struct Owner : ZcEventRecipient {
    ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
      if (!query) return ZcPtr<ZcEventData>();
      if (code == Code("TSlf")) return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(15));
      return ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(85.5));
    }
  } owner;
  ZcEventQue::Get()->AddRecipient(Code("TSlf"), &owner, 50);
  ZcEventQue::Get()->AddRecipient(Code("TSrt"), &owner, 50);
  auto* answered = Tri("");
  EXPECT_EQ(answered->LeftVal().Value(), 15.0);
  EXPECT_EQ(answered->RightVal().Value(), 85.5);
  // The owner is a local object, so it must leave the queue before the test returns, or the queue
  // would keep a pointer to a dead recipient.
  ZcEventQue::Get()->RemoveRecipient(Code("TSlf"), &owner);
  ZcEventQue::Get()->RemoveRecipient(Code("TSrt"), &owner);
}

TEST_F(TriSliderTest, TheHandlesAreDrawnAtTheirValuesHeldToTheTrackTheRightOverTheLeft) {
  struct Case {
    const char* values;
    int leftAt;   // the left handle's left edge
    int rightAt;  // the right handle's left edge
  };
  // The left handle starts 6 pixels before its value's place and the right one 2 before. With both
  // at 40 the left covers columns 56 to 64 and the right 60 to 67; the probe at column 60 must
  // show the right handle's colour, which proves it is drawn last. Values of -50 and 500 are drawn
  // at the track's ends, 22 and 122.
  const Case cases[] = {
      {"LeftVal(30) RightVal(70)", 22 + 30 - 6, 22 + 70 - 2},
      {"LeftVal(-50) RightVal(500)", 22 - 6, 122 - 2},
      {"LeftVal(40) RightVal(40)", 22 + 40 - 6, 22 + 40 - 2},
      // Drawn into the layer, then shown over the parent's pixels.
      {"Transparent(y) LeftVal(30) RightVal(70)", 22 + 30 - 6, 22 + 70 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    auto* slider = Tri(std::string("LeftUI(TLhd) RightUI(TRhd) Value(50) ") + c.values);
    // The whole client area is marked dirty, so that Render draws both handles wherever they lie.
    slider->DirtyRect() = slider->GetLocalRect();
    slider->Render(false);
    const ZcPtr<ZcImage> buffer = slider->GetWindowBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(SamePixel(buffer->GetPixelRgba32(c.leftAt, 5), kLeftHandleColour));
    EXPECT_FALSE(SamePixel(buffer->GetPixelRgba32(c.leftAt - 1, 5), kLeftHandleColour));
    EXPECT_TRUE(SamePixel(buffer->GetPixelRgba32(c.rightAt + kRightHandleWidth - 1, 5), kRightHandleColour));
    EXPECT_TRUE(SamePixel(buffer->GetPixelRgba32(c.rightAt, 1), kRightHandleColour));
    // Row 0 is free and row 1 is covered, which pins the top of the 12-pixel handle one row below
    // the window's edge.
    EXPECT_FALSE(SamePixel(buffer->GetPixelRgba32(c.rightAt, 0), kRightHandleColour));
    host->ChildWindows().List().clear();
  }
}

TEST_F(TriSliderTest, AnUnmappableRangeFollowsTheSlidersRule) {
  // Range(0) leaves the track no length, and equal VMin and VMax leave no span of values, so a
  // position cannot be turned into a value. Pressing and moving must then leave both handles where
  // they were.
  for (const char* limits : {"Range(0)", "VMin(5) VMax(5)"}) {
    SCOPED_TRACE(limits);
    auto* slider = Tri(std::string("LeftUI(TLhd) RightUI(TRhd) LeftVal(10) RightVal(90) Value(5) ") + limits);
    TriValueLog event(Code("TSev"));
    const HWND window = slider->NativeWindow();
    Press(window, 30, 10);
    Move(window, 60, 10);
    EXPECT_EQ(slider->LeftVal().Value(), 10.0);
    EXPECT_EQ(slider->RightVal().Value(), 90.0);
    slider->DirtyRect() = slider->GetLocalRect();
    slider->Render(false);
    ReleaseInPlace(window, 60, 10);
    host->ChildWindows().List().clear();
  }
}

TEST_F(TriSliderTest, ACloneKeepsTheHandlesAndSubscribesNothing) {
  auto* slider = Tri("LeftUI(TLhd) RightUI(TRhd) LeftVal(12) RightVal(88) Value(40)");
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(slider->Clone());
  auto* tri = dynamic_cast<ZcTriSlider*>(copy.Get());
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->ClassName().Std(), "ZcTriSlider");
  EXPECT_EQ(tri->LeftVal().Value(), 12.0);
  EXPECT_EQ(tri->RightVal().Value(), 88.0);
  EXPECT_EQ(tri->Value().Value(), 40.0);
  EXPECT_EQ(tri->LeftUI().Value(), SkinId("TLhd"));
  EXPECT_EQ(tri->LeftEvent().Value(), Code("TSlf"));
  // The clone has its handle picture loaded, not just the skin's ID.
  EXPECT_TRUE(tri->LeftTiles().MemberAt(0).GetImage());
  // The clone carries the same code but does not listen on it: the event moves the original to 3
  // while the clone stays at 12.
  Tell("TSlf", new ZcFloatEventData(3.0));
  EXPECT_EQ(tri->LeftVal().Value(), 12.0);
  EXPECT_EQ(slider->LeftVal().Value(), 3.0);
  // Creation by name works because SetUp registered the class.
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcTriSlider")));
  EXPECT_NE(dynamic_cast<ZcTriSlider*>(made.Get()), nullptr);
}

}  // namespace
