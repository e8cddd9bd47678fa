// What the image window draws over every image it shows: the two-pixel
// frame around the image and the video safe-area marks, as the settings
// switch them on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "tests/ui/extra/ImageWindowTestSupport.h"

namespace {

const ZcRgba32Pixel kPicture = Pixel(20, 40, 60, 255);
const std::string kMidGrey = "128,128,128,255";
const std::string kBlack = "0,0,0,255";
const std::string kWhite = "255,255,255,255";
const std::string kLightGrey = "204,204,204,255";
const std::string kImage = "20,40,60,255";

// Answers the queries of the three mark switches that it is given.
class MarkSwitches : public ZcEventRecipient {
 public:
  explicit MarkSwitches(const std::vector<const char*>& on) {
    for (const char* code : on) {
      m_On.push_back(Code(code));
      ZcEventQue::Get()->AddRecipient(Code(code), this, 5);
    }
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true));
  }

 private:
  std::vector<ZcID> m_On;
};

struct Probe {
  int32_t x;
  int32_t y;
  std::string pixel;
};

class ImageWindowOverlayTest : public ImageWindowTest {
 protected:
  // A window of the size, opaque and not scrolled, showing a picture (none
  // when width is 0), painted once.
  ZcImageWindow* Shown(const std::string& keywords, int32_t width, int32_t height) {
    auto* view = Place("Transparent(n) " + keywords);
    if (width > 0) view->SetDisplayImage(Picture(width, height, kPicture));
    view->Paint(true);
    return view;
  }

  static void ExpectPixels(ZcImageWindow& view, const std::vector<Probe>& probes) {
    ZcImage* surface = view.GetSurface();
    ASSERT_NE(surface, nullptr);
    for (const Probe& probe : probes) {
      EXPECT_EQ(PixelText(surface->GetPixelRgba32(probe.x, probe.y)), probe.pixel) << probe.x << "," << probe.y;
    }
  }
};

TEST_F(ImageWindowOverlayTest, TheEdgeFramesTheImageInGreyThenBlack) {
  // A 100 x 100 picture at its own size in the middle of 120 x 120.
  auto* view = Shown("Size(120,120) ShowEdge(y)", 100, 100);
  ASSERT_EQ(RectText(view->ImageRect()), "(10,10)-(109,109)");
  ExpectPixels(*view, {{9, 50, kMidGrey},
                       {110, 50, kMidGrey},
                       {50, 9, kMidGrey},
                       {50, 110, kMidGrey},
                       {9, 9, kMidGrey},
                       {110, 110, kMidGrey},
                       {8, 50, kBlack},
                       {111, 50, kBlack},
                       {50, 8, kBlack},
                       {111, 111, kBlack},
                       {10, 50, kImage},
                       {109, 109, kImage}});
  // On the screen as well.
  EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 9, 50), RGB(128, 128, 128));
  EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 8, 50), RGB(0, 0, 0));
}

TEST_F(ImageWindowOverlayTest, WithoutAnImageTheEdgeFramesTheAssumedAreaAndNoMarksAreDrawn) {
  MarkSwitches switches({"SEas", "SEts", "SEcm"});
  // The assumed 800 x 600 area fits 120 x 120 at (0,15)-(119,104).
  auto* view = Shown("Size(120,120) ShowEdge(y) ShowVideoMarks(y)", 0, 0);
  ExpectPixels(*view, {{60, 14, kMidGrey}, {60, 105, kMidGrey}, {60, 13, kBlack}, {60, 106, kBlack}});
  // The action-safe frame would stand at x = 6.
  ExpectPixels(*view, {{6, 60, PixelText(view->GetSurface()->GetPixelRgba32(7, 60))}});
}

TEST_F(ImageWindowOverlayTest, VideoMarksFollowTheSwitchesOnTheImagesFourToThreeFrame) {
  struct Case {
    const char* name;
    std::string keywords;
    int32_t width;
    int32_t height;
    std::vector<const char*> on;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"4:3, all three",
       "Size(800,600) Fit(F) ShowVideoMarks(y)",
       80,
       60,
       {"SEas", "SEts", "SEcm"},
       {// Action safe (40,30)-(759,569), title safe (80,59)-(719,540).
        {40, 100, kWhite},
        {759, 100, kWhite},
        {300, 30, kWhite},
        {300, 569, kWhite},
        {39, 100, kImage},
        {80, 100, kLightGrey},
        {719, 100, kLightGrey},
        {300, 59, kLightGrey},
        {300, 540, kLightGrey},
        // The ticks, drawn last, from the action-safe edges inward.
        {40, 299, kMidGrey},
        {100, 299, kMidGrey},
        {101, 299, kImage},
        {699, 299, kMidGrey},
        {698, 299, kImage},
        {399, 73, kMidGrey},
        {399, 74, kImage},
        {399, 525, kMidGrey},
        {399, 524, kImage},
        // The cross (399,285)-(399,313) and (385,299)-(413,299).
        {399, 285, kMidGrey},
        {399, 313, kMidGrey},
        {399, 284, kImage},
        {385, 299, kMidGrey},
        {413, 299, kMidGrey},
        {414, 299, kImage}}},
      {"16:9, all three",
       "Size(960,540) Fit(F) ShowVideoMarks(y)",
       96,
       54,
       {"SEas", "SEts", "SEcm"},
       {// The 4:3 frame (0,-91)-(959,628): action safe (48,-54)-(911,592)
        // and title safe (97,-19)-(862,557) cut by the image.
        {48, 100, kWhite},
        {911, 100, kWhite},
        {47, 100, kImage},
        {300, 0, kImage},
        {97, 100, kLightGrey},
        {862, 100, kLightGrey},
        {121, 269, kMidGrey},
        {122, 269, kImage},
        {837, 269, kMidGrey},
        // The upper tick lies wholly above the image; the lower one ends at 539.
        {479, 0, kImage},
        {479, 539, kMidGrey},
        {479, 252, kMidGrey},
        {462, 269, kMidGrey}}},
      {"the action-safe frame alone",
       "Size(800,600) Fit(F) ShowVideoMarks(y)",
       80,
       60,
       {"SEas"},
       {{40, 100, kWhite}, {80, 100, kImage}, {399, 285, kImage}}},
      {"none switched on",
       "Size(800,600) Fit(F) ShowVideoMarks(y)",
       80,
       60,
       {},
       {{40, 100, kImage}, {80, 100, kImage}, {399, 285, kImage}}},
      {"not asked for",
       "Size(800,600) Fit(F)",
       80,
       60,
       {"SEas", "SEts", "SEcm"},
       {{40, 100, kImage}, {80, 100, kImage}, {399, 285, kImage}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkSwitches switches(c.on);
    auto* view = Shown(c.keywords, c.width, c.height);
    ExpectPixels(*view, c.probes);
    host->ChildWindows().List().clear();
  }
}

// The marks need the preference store, taken through its accessor: with
// none in place yet, the accessor loads one, and the marks are drawn.
TEST_F(ImageWindowOverlayTest, VideoMarksTakeThePreferenceStoreThroughItsAccessor) {
  MarkSwitches switches({"SEas"});
  for (const bool storeInPlace : {true, false}) {
    SCOPED_TRACE(storeInPlace ? "a store in place" : "no store yet");
    ZcPtr<ZcPrefs> store = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    PrefStoreSlot() = storeInPlace ? store : ZcPtr<ZcPrefs>();
    auto* view = Shown("Size(800,600) Fit(F) ShowVideoMarks(y)", 80, 60);
    ExpectPixels(*view, {{40, 100, kWhite}, {39, 100, kImage}});
    ASSERT_TRUE(PrefStoreSlot());
    EXPECT_EQ(PrefStoreSlot().Get() == store.Get(), storeInPlace);
    host->ChildWindows().List().clear();
  }
}

}  // namespace
