// The image window where the display shows only part of it (its top-level
// window's client area larger than the screen holds, which the display
// scrolls): the picture is fitted to the part the user sees, not to the
// whole window, by each way a picture comes to be fitted, and every size
// taken from the window is that part's (actual size, the size query, the
// magnifier's zoom box, the view's centre through a zoom); Shift and the
// wheel beside the picture scroll the display across.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/ZcNumeric.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/ui/extra/ImageWindowTestSupport.h"

namespace {

// What the display shows of the frame's client area, before and after the
// user scrolls it across and down; the main view stands at (4, 72).
constexpr RECT kShown{0, 0, 600, 400};
constexpr RECT kScrolled{300, 200, 900, 600};
// The same in the main view's own coordinates (right and bottom inclusive).
constexpr ZcRect kShownInTheView(0, 0, 595, 327);
constexpr ZcRect kScrolledInTheView(296, 128, 895, 527);

double Middle(int32_t from, int32_t to) { return (static_cast<double>(from) + to) / 2.0; }

class ImageWindowPartShownTest : public ImageWindowTest {
 protected:
  // The main view showing a 2000 x 1000 picture while the display shows
  // `part` of the frame.
  CountingImageWindow* ViewShowing(const RECT& part) {
    ZhHeadlessBackend::Instance().SetClientPartShown(frame, part);
    auto* view = Place<CountingImageWindow>(kMainViewBlock);
    view->draw = false;
    ShowPicture("VWiM", Picture(2000, 1000));
    return view;
  }

  // The picture centred in the part and filling it across or down.
  static void ExpectFittedTo(const ZcImageWindow& view, const ZcRect& part) {
    const ZcRect placed = view.ImageRect();
    EXPECT_LE(std::abs(Middle(placed.left, placed.right) - Middle(part.left, part.right)), 1.0) << RectText(placed);
    EXPECT_LE(std::abs(Middle(placed.top, placed.bottom) - Middle(part.top, part.bottom)), 1.0) << RectText(placed);
    EXPECT_TRUE(placed.Width() == part.Width() || placed.Height() == part.Height()) << RectText(placed);
  }
};

// Each way a picture comes to be fitted takes the part the display shows
// then; until one does, the picture stays where it was fitted (scrolled
// with the window).
TEST_F(ImageWindowPartShownTest, ThePictureIsFittedToThePartShownWhenItIsFitted) {
  struct Case {
    const char* name;
    std::function<void(CountingImageWindow&)> fit;
  };
  const Case cases[] = {
      {"a new picture", [](CountingImageWindow&) { ShowPicture("VWiM", Picture(1000, 2000)); }},
      {"Fit", [](CountingImageWindow&) { SendZoom(-99); }},
      {"a new size", [](CountingImageWindow& view) { view.SetSize(1000, 690, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingImageWindow* view = ViewShowing(kShown);
    ExpectFittedTo(*view, kShownInTheView);
    SendZoom(20);
    ZhHeadlessBackend::Instance().SetClientPartShown(frame, kScrolled);
    SendZoom(0);
    ExpectFittedTo(*view, kShownInTheView);
    c.fit(*view);
    ExpectFittedTo(*view, kScrolledInTheView);
    host->ChildWindows().List().clear();
  }
}

// One picture pixel a window pixel at actual size, the picture fitted to
// the part; the size query answers the part's size, from which the view's
// slider reads the actual size's factor.
TEST_F(ImageWindowPartShownTest, ActualSizeAndTheSizeQueryAreThoseOfThePart) {
  CountingImageWindow* view = ViewShowing(kShown);
  const ZcPtr<ZcEventData> reply = Send("QVsz", nullptr, true);
  const auto* size = ZcEventCast<ZcPointEventData>(reply);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->point, kShownInTheView.Size());
  SendZoom(-88);
  const ZcRect placed = view->ImageRect();
  EXPECT_NEAR(placed.Width(), 2000, 1) << RectText(placed);
  EXPECT_NEAR(placed.Height(), 1000, 1) << RectText(placed);
}

// The magnifier's box fills the part the user sees (scrolled to the
// window's middle), and lands in it as the whole window places it in
// itself: the box's centre at the share of the part that it is of the
// picture. (The picture zoomed first: the bars that come with the first
// zoom place it anew.)
TEST_F(ImageWindowPartShownTest, TheMagnifiersBoxFillsThePart) {
  CountingImageWindow* view = ViewShowing(kScrolled);
  SendZoom(50);
  ASSERT_TRUE(view->ShowHScroll().Value() && view->ShowVScroll().Value());
  const double zoom = view->Zoom();
  // Up and left of the middle of what the part shows.
  const ZcPoint centre(520, 300);
  const ZcRect box(centre.x - 50, centre.y - 20, centre.x + 49, centre.y + 19);
  const ZcDPoint2d boxCentre = view->WindowToImagePoint(centre);
  view->ZoomToRect(box, false);
  // 100 x 40 into 600 x 400: across decides.
  EXPECT_NEAR(view->Zoom(), zoom * 6.0, 0.01 * zoom);
  const ZcPoint pixels = view->DisplayImage()->GetSizePoint();
  const ZcPoint landed(TruncToInt32(kScrolledInTheView.left + kScrolledInTheView.Width() * boxCentre.x / pixels.x),
                       TruncToInt32(kScrolledInTheView.top + kScrolledInTheView.Height() * boxCentre.y / pixels.y));
  const ZcDPoint2d seen = view->WindowToImagePoint(landed);
  EXPECT_LE(std::abs(seen.x - boxCentre.x), 2.0) << seen.x << " for " << boxCentre.x;
  EXPECT_LE(std::abs(seen.y - boxCentre.y), 2.0) << seen.y << " for " << boxCentre.y;
}

// Zoomed by the wheel, the picture point at the part's centre stays there:
// until the zoomed picture is longer than the window, as the fitted
// picture grows about its centre; then, with the bars, as the wheel turns
// on. (Where the bars come the picture covers the whole window, and its
// middle moves to cover it.)
TEST_F(ImageWindowPartShownTest, TheWheelKeepsThePointAtThePartsCentre) {
  CountingImageWindow* view = ViewShowing(kShown);
  const ZcPoint middle(297, 163);
  for (const bool withBars : {false, true}) {
    SCOPED_TRACE(withBars ? "with the bars" : "before the bars");
    if (withBars) {
      while (!view->ShowVScroll().Value() && view->Zoom() < 10.0) view->OnMouseWheel(0, 120, middle);
      ASSERT_TRUE(view->ShowHScroll().Value() && view->ShowVScroll().Value());
    }
    const ZcDPoint2d before = view->WindowToImagePoint(middle);
    for (int notch = 0; notch < 6; ++notch) view->OnMouseWheel(0, 120, middle);
    EXPECT_EQ(view->ShowHScroll().Value(), withBars);
    const ZcDPoint2d after = view->WindowToImagePoint(middle);
    EXPECT_LE(std::abs(after.x - before.x), 2.0) << after.x << " for " << before.x;
    EXPECT_LE(std::abs(after.y - before.y), 2.0) << after.y << " for " << before.y;
  }
}

// The wheel is the picture's zoom, but turned with Shift, over the picture
// as beside it, where it is left to the display to scroll across.
TEST_F(ImageWindowPartShownTest, ShiftAndTheWheelAreNoZoom) {
  struct Case {
    const char* name;
    uint32_t keys;
    bool overThePicture;
    bool taken;
  };
  const Case cases[] = {{"beside, with Shift", MK_SHIFT, false, false},
                        {"beside", 0, false, true},
                        {"over, with Shift", MK_SHIFT, true, false},
                        {"over", 0, true, true}};
  CountingImageWindow* view = ViewShowing(kShown);
  // 2000 x 1000 across 596: grey above and below the picture.
  const ZcRect placed = view->ImageRect();
  ASSERT_GT(placed.top, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendZoom(-99);
    const ZcPoint at(297, c.overThePicture ? 163 : placed.top / 2);
    EXPECT_EQ(view->OnMouseWheel(c.keys, 120, at), c.taken);
    EXPECT_EQ(view->Zoom() > 1.0, c.taken);
  }
}

}  // namespace
