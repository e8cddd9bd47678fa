// The event handler's frame (the first code keyword holding the code wins,
// queries get no answer) and its appearance branches: what each changes and
// how often it repaints, counted by renders.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/ui/RenderCountWin.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/win/ZcWin.h"

namespace {

ZcPtr<ZcImage> EventImage(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

template <typename T, typename... Args>
ZcPtr<ZcEventData> Payload(Args... args) {
  return ZcPtr<ZcEventData>::Adopt(new T(args...));
}

std::string EventColour(const ZcRgbaFloats& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
         std::to_string(c.alpha);
}

class WinEventsTest : public WinHostTest {
 protected:
  // A window read from the body under the host, so connected and created,
  // its first paint's dirty area and renders forgotten.
  ZcPtr<RenderCountWin> Read(const std::string& body) {
    ZcPtr<RenderCountWin> window = ZcMake<RenderCountWin>();
    window->Parent() = host.Get();
    ReadBodyFrom(*window, body);
    EXPECT_NE(window->NativeWindow(), nullptr);
    window->DirtyRect() = kEmptyRect;
    window->renders.clear();
    return window;
  }
};

const char kAppearanceCodes[] =
    "Size(200,40) SetTextID(Ev01) SetTextSize(Ev02) SetTextColor(Ev03) SetImage(Ev04) SetBack(Ev05) "
    "RedrawEvent(Ev06) FitEvent(Ev07) InterpEvent(Ev08) ReduceEvent(Ev09)";

TEST_F(WinEventsTest, EachAppearanceCodeChangesItsValueAndRepaintsOnlyAShownWindow) {
  const ZcPtr<ZcImage> sent = EventImage(6, 6);
  struct Case {
    const char* code;
    std::function<ZcPtr<ZcEventData>()> payload;
    // The value the code drives, as text.
    std::function<std::string(RenderCountWin&)> value;
    const char* changed;
    int rendersWhenShown;
    // Renders for a payload of a class no branch takes (a ZcIDEventData).
    int rendersForOtherPayload;
  };
  const Case cases[] = {
      {"Ev01", [] { return Payload<ZcStringPointEventData>(ZcString("New text"), ZcPoint(1, 1)); },
       [](RenderCountWin& w) { return w.Text().Value().StdCopy(); }, "New text", 1, 0},
      {"Ev02", [] { return Payload<ZcTableSelectData>(20); },
       [](RenderCountWin& w) { return std::to_string(w.FontSize().Value()); }, "20", 1, 0},
      {"Ev03", [] { return Payload<ZcRgbaEventData>(ZcRgbaFloats(1.5f, 0, -1, 1)); },
       [](RenderCountWin& w) { return EventColour(w.TextColor().Value()); }, "1.500000,0.000000,-1.000000,1.000000", 1,
       0},
      // The image is shown, then the rows between the bands redrawn at once.
      {"Ev04", [&sent] { return Payload<ZcImageEventData>(sent); },
       [&sent](RenderCountWin& w) { return std::string(w.DisplayImage().Get() == sent.Get() ? "sent" : "other"); },
       "sent", 2, 0},
      {"Ev05", [] { return Payload<ZcRgbaEventData>(ZcRgbaFloats(0, 1, 0, 1)); },
       [](RenderCountWin& w) {
         const ZcImage* centre = w.Tiles().empty() ? nullptr : w.Tiles().front().ElementImage.Get();
         return std::string(centre && centre->GetSizePoint() == ZcPoint(64, 64) ? "tile" : "none");
       },
       "tile", 1, 0},
      // Takes any payload, or none.
      {"Ev06", [] { return ZcPtr<ZcEventData>(); }, [](RenderCountWin&) { return std::string(); }, "", 1, 1},
      {"Ev07", [] { return Payload<ZcInt32EventData>(2); },
       [](RenderCountWin& w) { return std::string(1, static_cast<char>(w.Fit().Value())); }, "F", 1, 0},
      {"Ev08", [] { return Payload<ZcInt32EventData>(261); },
       [](RenderCountWin& w) { return std::to_string(static_cast<int>(w.Interp().Value())); }, "5", 1, 0},
      {"Ev09", [] { return Payload<ZcInt32EventData>(0); },
       [](RenderCountWin& w) { return std::to_string(static_cast<int>(w.Reduction().Value())); }, "0", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    struct Run {
      const char* name;
      const char* shown;
      bool query;
      bool otherPayload;
    };
    for (const Run& run : {Run{"shown", "Y", false, false}, Run{"hidden", "N", false, false},
                           Run{"query", "Y", true, false}, Run{"other payload", "Y", false, true}}) {
      SCOPED_TRACE(run.name);
      ZcPtr<RenderCountWin> window = Read(std::string("{ ") + kAppearanceCodes + " Shown(" + run.shown + ") }");
      // The fitting and resampling codes redraw only an image that shows.
      window->DisplayImage() = EventImage(4, 4);
      const std::string before = c.value(*window);
      const ZcPtr<ZcEventData> payload = run.otherPayload ? Payload<ZcIDEventData>(Code("Oops")) : c.payload();
      EXPECT_EQ(Send(c.code, payload, run.query).Get(), nullptr);

      const bool changes = !run.query && !run.otherPayload;
      EXPECT_EQ(c.value(*window), changes ? std::string(c.changed) : before);
      const int renders = run.query         ? 0
                          : run.otherPayload ? c.rendersForOtherPayload
                          : run.shown[0] == 'Y' ? c.rendersWhenShown
                                              : 0;
      EXPECT_EQ(window->RenderCount(), renders);
    }
  }
}

TEST_F(WinEventsTest, AValueAlreadyHeldRepaintsOnlyForTheTextSizeAndColour) {
  struct Case {
    const char* code;
    ZcPtr<ZcEventData> payload;
    int renders;
  };
  const Case cases[] = {
      {"Ev01", Payload<ZcStringEventData>(ZcString("Same")), 0},
      // Case counts: another text.
      {"Ev01", Payload<ZcStringEventData>(ZcString("same")), 1},
      {"Ev02", Payload<ZcInt32EventData>(14), 1},
      {"Ev03", Payload<ZcRgbaEventData>(ZcRgbaFloats(0, 0, 0, 1)), 1},
      // 76 is the letter 'L' itself.
      {"Ev07", Payload<ZcInt32EventData>(76), 0},
      {"Ev07", Payload<ZcInt32EventData>(1), 0},
      {"Ev08", Payload<ZcInt32EventData>(0x100 + 'B'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ZcPtr<RenderCountWin> window =
        Read(std::string("{ ") + kAppearanceCodes + " Text(\"Same\") FontSize(14) Fit(L) Interp(B) }");
    window->DisplayImage() = EventImage(4, 4);
    Send(c.code, c.payload);
    EXPECT_EQ(window->RenderCount(), c.renders);
  }
}

TEST_F(WinEventsTest, TheFirstKeywordHoldingTheCodeTakesEveryEventOnIt) {
  ZcPtr<RenderCountWin> window =
      Read("{ SetTextID(Dup2) SetTextSize(Dup2) SetTitle(Dup2) Title(\"Kept\") FontSize(12) ClickEvent(Clk1) }");
  Send("Dup2", Payload<ZcInt32EventData>(30));
  EXPECT_EQ(window->FontSize().Value(), 12);
  Send("Dup2", Payload<ZcStringEventData>(ZcString("Text only")));
  EXPECT_EQ(window->Text().Value().Std(), "Text only");
  EXPECT_EQ(window->Title().Value().Std(), "Kept");

  // Subscribed, but held by no branch: nothing changes and nothing answers.
  window->renders.clear();
  EXPECT_EQ(Send("Clk1", Payload<ZcStringEventData>(ZcString("x"))).Get(), nullptr);
  EXPECT_EQ(Send("Clk1", ZcPtr<ZcEventData>(), true).Get(), nullptr);
  EXPECT_EQ(window->Text().Value().Std(), "Text only");
  EXPECT_EQ(window->RenderCount(), 0);
}

TEST_F(WinEventsTest, TheImageRedrawsLeaveOutTheBands) {
  struct Case {
    const char* name;
    const char* code;
    ZcPtr<ZcEventData> payload;
    int32_t hideTop;
    int32_t hideBase;
    // The last render's dirty rectangle and native invalidation.
    ZcRect dirty;
    bool invalidateNative;
  };
  auto unfitted = ZcPtr<ZcImageEventData>::Adopt(new ZcImageEventData(EventImage(6, 6)));
  unfitted->fit = false;
  const Case cases[] = {
      {"redraw", "Ev06", ZcPtr<ZcEventData>(), 72, 18, ZcRect(0, 72, 99, 582), false},
      // The bands leave no rows: nothing to add, but the paint still runs.
      {"redraw, no rows", "Ev06", ZcPtr<ZcEventData>(), 400, 300, kEmptyRect, false},
      {"fit", "Ev07", Payload<ZcInt32EventData>(3), 72, 18, ZcRect(0, 72, 99, 582), false},
      {"image", "Ev04", Payload<ZcImageEventData>(EventImage(6, 6)), 72, 18, ZcRect(0, 72, 99, 582), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<RenderCountWin> window = Read(std::string("{ ") + kAppearanceCodes + " Size(100,600) HideTop(" +
                                        std::to_string(c.hideTop) + ") HideBase(" + std::to_string(c.hideBase) +
                                        ") }");
    window->DisplayImage() = EventImage(4, 4);
    Send(c.code, c.payload);
    ASSERT_FALSE(window->renders.empty());
    EXPECT_EQ(window->renders.back().dirty, c.dirty);
    EXPECT_EQ(window->renders.back().invalidateNative, c.invalidateNative);
  }

  // Without its redraw flag an image only takes the display's own repaint.
  ZcPtr<RenderCountWin> window = Read(std::string("{ ") + kAppearanceCodes + " }");
  Send("Ev04", unfitted);
  EXPECT_EQ(window->DisplayImage().Get(), unfitted->image.Get());
  ASSERT_EQ(window->RenderCount(), 1);
  EXPECT_FALSE(window->renders[0].invalidateNative);
}

TEST_F(WinEventsTest, ANewTextClearsTheContentLayerUnlessACentrePictureCoversIt) {
  for (const bool centrePicture : {false, true}) {
    SCOPED_TRACE(centrePicture ? "centre picture" : "no centre picture");
    ZcPtr<RenderCountWin> window = Read(std::string("{ ") + kAppearanceCodes + " }");
    window->TransparentCanvas() = EventImage(200, 40);
    window->TransparentCanvas()->FillRegion(ZcRgbaFloats(1, 0, 0, 1));
    if (centrePicture) window->Tiles().MemberAt(0).ElementImage = EventImage(8, 8);
    Send("Ev01", Payload<ZcStringEventData>(ZcString("Cleared?")));
    EXPECT_EQ(window->TransparentCanvas()->GetPixelRgba32(3, 3).alpha, centrePicture ? 255 : 0);
    EXPECT_EQ(window->RenderCount(), 1);
  }
}

}  // namespace
