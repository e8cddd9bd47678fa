// The photo layout's placement: how a copy is turned and fitted into its
// cell, how copies flow into rows and pages, and the pass over the print
// list (copies, loads, progress steps and cancel, centring) in whole runs.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecPng.h"
#include "foundation/ZcCodecList.h"
#include "image/core/ZcPictureMemory.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "print/photo/ZcPhotoFlow.h"
#include "ui/skin/ZcUiImageCache.h"
#include "tests/print/PhotoTestSupport.h"

namespace {

TEST(ZcPhotoFitTest, ACopyIsTurnedAndFittedIntoItsCell) {
  struct Case {
    const char* name;
    ZcPoint display;
    ZcDPoint2d cell;
    bool rotate, turn;
    ZcPoint fit;
    bool turned;
  };
  const Case cases[] = {
      {"whole dots of the cell", {600, 400}, {600.9, 400.2}, false, false, {600, 400}, false},
      {"299.99 is 299", {100, 100}, {299.99, 299.99}, false, false, {299, 299}, false},
      {"a wide picture in a tall cell", {600, 400}, {1000.2, 1500.7}, false, false, {1500, 1000}, false},
      {"a square cell", {600, 400}, {1200.5, 1200.5}, false, false, {1200, 800}, false},
      {"the height limit", {400, 600}, {1500.7, 1000.2}, false, false, {666, 1000}, false},
      {"turn alone", {600, 400}, {1000.2, 1500.7}, false, true, {666, 1000}, true},
      {"a square picture turned", {500, 500}, {1000, 1000}, false, true, {1000, 1000}, true},
      {"both undo each other", {600, 400}, {1000.2, 1500.7}, true, true, {1000, 666}, false},
      {"rotate, both wide", {300, 200}, {900, 600}, true, false, {900, 600}, false},
      {"rotate, a tall cell", {300, 200}, {600, 900}, true, false, {600, 900}, true},
      {"rotate, a tall picture", {200, 300}, {900, 600}, true, false, {900, 600}, true},
      {"rotate, a square picture", {250, 250}, {900, 600}, true, false, {600, 600}, true},
      {"rotate, a square cell", {300, 200}, {600, 600}, true, false, {400, 600}, true},
      {"1350 is too high", {4000, 3000}, {1800, 1200}, false, false, {1600, 1200}, false},
      {"exactly the height", {3000, 2000}, {1800, 1200}, false, false, {1800, 1200}, false},
      {"599.4", {1000, 333}, {1800, 1200}, false, false, {1800, 599}, false},
      {"668.33", {600, 401}, {1000, 900}, false, false, {1000, 668}, false},
  };
  for (const Case& c : cases) {
    bool turned = false;
    const ZcPoint fit = FitPhotoCopy(c.display, c.cell, c.rotate, c.turn, turned);
    EXPECT_EQ(fit, c.fit) << c.name << ": " << fit.x << " x " << fit.y;
    EXPECT_EQ(turned, c.turned) << c.name;
  }
}

TEST(ZcPhotoFlowTest, CopiesFlowIntoRows) {
  // Gaps of 30: the first copy two gaps from the corner.
  ZcPhotoFlow flow(ZcPoint(2400, 3200), ZcDPoint2d(30, 30), false);
  ZcPoint fit(600, 400);
  bool turned = false;
  ZcRect placed;
  ASSERT_TRUE(flow.PlaceOnPage(fit, turned, placed));
  EXPECT_EQ(RectText(placed), "(60, 60, 659, 459)");
  flow.Record(placed);
  ASSERT_TRUE(flow.PlaceOnPage(fit, turned, placed));
  EXPECT_EQ(placed.left, 689) << "the right edge 659 plus the gap";
  // A fractional gap is truncated with the edge.
  ZcPhotoFlow fractional(ZcPoint(2400, 3200), ZcDPoint2d(37.5, 37.5), false);
  fractional.current.endX = 659;
  ASSERT_TRUE(fractional.PlaceOnPage(fit, turned, placed));
  EXPECT_EQ(placed.left, 696);
  EXPECT_EQ(placed.right, 1295);
}

TEST(ZcPhotoFlowTest, ACopyReachingLowerIsLiftedBesideTheRowsAbove) {
  struct Case {
    ZcPoint fit;
    std::string placed;
    int32_t endX, bottom;
  };
  const Case cases[] = {
      {{600, 400}, "(1229, 20, 1828, 419)", 1828, 628},
      {{800, 400}, "(929, 329, 1728, 728)", 1728, 728},  // too wide to go beside
      {{600, 700}, "(1229, 20, 1828, 719)", 1828, 719},  // only beside both rows
      {{600, 300}, "(929, 329, 1528, 628)", 1528, 628},  // as low as the row: stays
  };
  for (const Case& c : cases) {
    ZcPhotoFlow flow(ZcPoint(2000, 1000), ZcDPoint2d(10, 10), false);
    flow.older = {10, 10};
    flow.previous = {1219, 319};
    flow.current = {919, 628};
    ZcPoint fit = c.fit;
    bool turned = false;
    ZcRect placed;
    ASSERT_TRUE(flow.PlaceOnPage(fit, turned, placed)) << c.placed;
    EXPECT_EQ(RectText(placed), c.placed);
    flow.Record(placed);
    EXPECT_EQ(flow.current.endX, c.endX) << c.placed;
    EXPECT_EQ(flow.current.bottom, c.bottom) << c.placed;
  }
}

TEST(ZcPhotoFlowTest, TheFootOfThePageAndTheTurnedRetry) {
  auto flowAt = [](double gap, int32_t bottom, int32_t height, bool rotate) {
    ZcPhotoFlow flow(ZcPoint(2000, height), ZcDPoint2d(gap, gap), rotate);
    flow.current = {1900, bottom};
    return flow;
  };
  ZcPoint fit(600, 470);
  bool turned = false;
  ZcRect placed;
  ZcPhotoFlow exact = flowAt(30, 500, 1000, false);
  ASSERT_TRUE(exact.PlaceOnPage(fit, turned, placed)) << "a sum equal to the extent fits";
  EXPECT_EQ(RectText(placed), "(60, 530, 659, 999)");
  ZcPhotoFlow over = flowAt(30.5, 500, 1000, false);
  EXPECT_FALSE(over.PlaceOnPage(fit, turned, placed));

  // Turned into a new row when its shorter side fits; a wide copy is not.
  ZcPhotoFlow retry = flowAt(30, 600, 1000, true);
  fit = ZcPoint(300, 450);
  ASSERT_TRUE(retry.PlaceOnPage(fit, turned, placed));
  EXPECT_TRUE(turned);
  EXPECT_EQ(fit, ZcPoint(450, 300));
  EXPECT_EQ(RectText(placed), "(60, 630, 509, 929)");
  retry.Record(placed);
  EXPECT_EQ(retry.current.endX, 509);
  EXPECT_EQ(retry.current.bottom, 929);
  // A wide copy that fits no new row: its shorter side is the one that did
  // not fit.
  ZcPhotoFlow wide = flowAt(30, 700, 1000, true);
  fit = ZcPoint(450, 300);
  turned = false;
  EXPECT_FALSE(wide.PlaceOnPage(fit, turned, placed));
  EXPECT_FALSE(turned);
  // 1000 x 1500 below 2000: 2000 + 30 + 1000 fits 3100, not 3000.
  ZcPhotoFlow tall = flowAt(30, 2000, 3100, true);
  fit = ZcPoint(1000, 1500);
  EXPECT_TRUE(tall.PlaceOnPage(fit, turned, placed));
  ZcPhotoFlow shorter = flowAt(30, 2000, 3000, true);
  fit = ZcPoint(1000, 1500);
  EXPECT_FALSE(shorter.PlaceOnPage(fit, turned, placed));
}

TEST(ZcPhotoFlowTest, ANewPagePlacesItsFirstCopyWithoutTest) {
  struct Case {
    ZcDPoint2d gaps;
    ZcPoint fit;
    std::string placed;
  };
  const Case cases[] = {
      {{30, 45}, {600, 400}, "(60, 90, 659, 489)"},
      {{0.5, 30.7}, {600, 400}, "(0, 60, 599, 459)"},
      {{37.5, 37.5}, {600, 900}, "(74, 74, 673, 973)"},
      {{1.0, 1.0}, {600, 400}, "(2, 2, 601, 401)"},
      {{30, 30}, {5000, 5000}, "(60, 60, 5059, 5059)"},  // larger than the area
  };
  for (const Case& c : cases) {
    ZcPhotoFlow flow(ZcPoint(2000, 1000), c.gaps, false);
    flow.current = {1500, 900};
    const ZcRect placed = flow.PlaceOnNewPage(c.fit);
    EXPECT_EQ(RectText(placed), c.placed);
    flow.Record(placed);
    EXPECT_EQ(flow.previous.endX, static_cast<int32_t>(c.gaps.x));
    EXPECT_EQ(flow.previous.bottom, static_cast<int32_t>(c.gaps.y));
  }
}

// ---------------------------------------------------------------------------
// Whole runs.




using ZcPhotoPassTest = PhotoRunTest;

TEST_F(ZcPhotoPassTest, EveryCopyOfEveryEntryIsPlacedInOrder) {
  // Two 4 x 6-inch pictures, three copies each, a quarter inch apart.
  Held<ZcFloatPref>("PtSizeX", 4.0f);
  Held<ZcFloatPref>("PtSizeY", 6.0f);
  Held<ZcFloatPref>("PtSep", 0.25f);
  Held<ZcIntPref>("PtCopies", 3);
  AddPicture(400, 600);
  AddPicture(600, 400);
  module->PrintCount = 0;
  module->LayoutAndPrintPhotos(false, false);
  // Cells of 1200 x 1800: the tall picture takes a page a copy; the wide one
  // is fitted into the cell laid on its side (not turned), two rows a page.
  EXPECT_EQ(Placed(), (std::vector<std::string>{
                          "1 (150, 150, 1349, 1949)",
                          "2 (150, 150, 1349, 1949)",
                          "3 (150, 150, 1349, 1949)",
                          "4 (150, 150, 1949, 1349)",
                          "4 (150, 1424, 1949, 2623)",
                          "5 (150, 150, 1949, 1349)",
                      }));
  EXPECT_EQ(module->PageCount, 5);
  // The preview place: scaled, then moved by the printable corner.
  const ZcPhotoRun::Placement& first = module->PhotoRun().placements[0];
  EXPECT_EQ(RectText(first.preview), "(18, 18, 114, 163)");
  // The entries keep their last copy's place.
  EXPECT_EQ(module->PrintItems[1].Page, 5);
}

TEST_F(ZcPhotoPassTest, PrintRunsStepTwicePerCopyAndACancelEndsTheLoopsAfterTheCopy) {
  Held<ZcFloatPref>("PtSizeX", 2.0f);
  Held<ZcFloatPref>("PtSizeY", 2.0f);
  Held<ZcIntPref>("PtCopies", 3);
  AddPicture(100, 100);
  AddPicture(100, 100);
  module->PrintCount = 0;
  {
    PhotoStepWatcher watcher(30);
    EXPECT_FALSE(PrintRun());
    // Two steps a copy placing it and two more drawing it.
    EXPECT_EQ(module->PhotoRun().stepNumber, 24);
    // The report begins at 0; the steps 1 to 23 move it.
    std::vector<int32_t> all(24);
    for (int32_t i = 0; i < 24; ++i) all[i] = i;
    EXPECT_EQ(watcher.steps, all);
    EXPECT_EQ(module->PhotoRun().placements.size(), 6u);
  }
  // A cancel at a copy's first step: that copy is placed, no other is, and
  // the last page is not centred.
  Held<ZcBoolPref>("PtCenter", true);
  PhotoStepWatcher watcher(30);
  watcher.cancelAt = 2;
  EXPECT_TRUE(PrintRun());
  EXPECT_EQ(module->PhotoRun().stepNumber, 4);
  ASSERT_EQ(module->PhotoRun().placements.size(), 2u);
  EXPECT_EQ(module->PhotoRun().placements[0].placed.left, 0) << "not centred";
  EXPECT_FALSE(module->PrintBusy);
}

TEST_F(ZcPhotoPassTest, EntriesWithoutAPictureAreSkippedCopyByCopy) {
  PngCodec png;
  Held<ZcIntPref>("PtCopies", 3);
  AddPath("/no/such/picture.png");
  AddPath(ZcTestSourceDir() + "/codecs/common/corpus/png-gray8.png");
  module->PrintCount = 0;
  PhotoStepWatcher watcher(30);
  EXPECT_FALSE(PrintRun());
  // Tried at every copy, each time with the file's own alert; its steps taken.
  EXPECT_EQ(services.shown.size(), 3u);
  EXPECT_EQ(module->PhotoRun().stepNumber, 18) << "12 placing, 6 drawing the three copies placed";
  EXPECT_EQ(module->PhotoRun().placements.size(), 3u);
  EXPECT_FALSE(module->PrintItems[0].Image);
  ASSERT_TRUE(module->PrintItems[1].Image) << "loaded once, kept";
  // The label's name and the folder: the first request fixes the form.
  ZcPrintItem& item = module->PrintItems[1];
  EXPECT_EQ(item.GetFileName(false).Std(), "png-gray8");
  EXPECT_EQ(item.GetFileName(true).Std(), "png-gray8");
  EXPECT_EQ(item.GetFolder().Std(), ZcTestSourceDir() + "/codecs/common/corpus");
  ZcPrintItem windows;
  windows.Path = ZcString("C:\\Photos\\holiday.v2\\beach.jpg");
  EXPECT_EQ(windows.GetFileName(true).Std(), "beach.jpg");
  ZcPrintItem dotted;
  dotted.Path = ZcString("/photos/holiday.v2/beach");
  EXPECT_EQ(dotted.GetFileName(false).Std(), "beach") << "a folder's dot is no extension";
  ZcPrintItem empty;
  EXPECT_TRUE(empty.GetFileName(false).IsEmpty());
  EXPECT_TRUE(empty.LoadImage());
}

TEST_F(ZcPhotoPassTest, APictureIsJudgedByItsDisplaySize) {
  // 300 x 200 pixels, three times as tall as wide each: shown 300 x 600, so
  // upright in an upright cell; the same pixels square are turned.
  Held<ZcBoolPref>("PtRotate", true);
  Held<ZcFloatPref>("PtSizeX", 2.0f);
  Held<ZcFloatPref>("PtSizeY", 4.0f);
  AddPicture(300, 200);
  module->PrintItems[0].Image->SetResolution(300.0f, 100.0f);
  AddPicture(300, 200);
  module->PrintCount = 0;
  module->LayoutAndPrintPhotos(false, false);
  ASSERT_EQ(module->PhotoRun().placements.size(), 2u);
  EXPECT_FALSE(module->PhotoRun().placements[0].turned);
  EXPECT_TRUE(module->PhotoRun().placements[1].turned);
  EXPECT_EQ(module->PhotoRun().placements[0].placed.Width(), 600);
  EXPECT_EQ(module->PhotoRun().placements[0].placed.Height(), 1200);
}

TEST_F(ZcPhotoPassTest, TheCountBoundsTheEntriesAndAnEmptyListHasOnePage) {
  AddPicture(100, 100);
  AddPicture(100, 100);
  AddPicture(100, 100);
  module->PrintCount = 1;
  module->LayoutAndPrintPhotos(false, false);
  EXPECT_EQ(module->PhotoRun().placements.size(), 1u);
  module->PrintItems.clear();
  module->PrintCount = 0;
  Held<ZcBoolPref>("PtCenter", true);
  module->LayoutAndPrintPhotos(false, false);
  EXPECT_TRUE(module->PhotoRun().placements.empty());
  EXPECT_EQ(module->PageCount, 1);
}

// Pixel memory the pictures gave back, with whether it was all zero then.
std::vector<std::pair<const uint8_t*, bool>>& PassReleases() {
  static std::vector<std::pair<const uint8_t*, bool>> releases;
  return releases;
}
void NotePassRelease(const uint8_t* pixels, int64_t size) {
  bool zero = true;
  for (int64_t i = 0; i < size && zero; ++i) zero = pixels[i] == 0;
  PassReleases().emplace_back(pixels, zero);
}

TEST_F(ZcPhotoPassTest, SettingsOutOfRangePrintBoundedAndThePictureStillGoesCleared) {
  // Each copy holds the picture: unbounded, 99,999 of them would take its
  // count past the mark of a destroyed object, and the picture would be
  // dropped uncleared.
  struct Case {
    const char* name;
    int32_t copies;
    float separation;
    double across, down;
  };
  const Case cases[] = {
      {"99,999 copies 1e30 inches apart", 99999, 1e30f, 2401, 3151},
      {"99,999 copies no number apart", 99999, std::nanf(""), 0, 0},
  };
  const PictureClearWatcher previous = WatchPictureClears(&NotePassRelease);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Held<ZcIntPref>("PtCopies", c.copies);
    Held<ZcFloatPref>("PtSep", c.separation);
    AddPicture(300, 200);
    const uint8_t* pixels = static_cast<const uint8_t*>(module->PrintItems[0].Image->GetPixelBase());
    module->PrintCount = 0;
    EXPECT_FALSE(PrintRun());
    const ZcPhotoRun& run = module->PhotoRun();
    EXPECT_EQ(run.copies, 1);
    EXPECT_EQ(run.separation, ZcDPoint2d(c.across, c.down)) << run.separation.x << " x " << run.separation.y;
    EXPECT_EQ(run.placements.size(), 1u);
    PassReleases().clear();
    module->PrintItems.clear();
    bool wiped = false;
    for (const auto& [released, zero] : PassReleases()) wiped |= released == pixels && zero;
    EXPECT_TRUE(wiped) << "the picture was not cleared when the list let it go";
  }
  WatchPictureClears(previous);
}

TEST_F(ZcPhotoPassTest, FinishedPagesAreCentredAsTheyEnd) {
  // Three 8 x 10-inch pictures, one to a page, centred.
  Held<ZcFloatPref>("PtSizeX", 8.0f);
  Held<ZcFloatPref>("PtSizeY", 10.0f);
  Held<ZcBoolPref>("PtCenter", true);
  AddPicture(800, 1000);
  AddPicture(800, 1000);
  AddPicture(800, 1000);
  module->PrintCount = 0;
  module->LayoutAndPrintPhotos(false, false);
  // Cells of 2400 x 3000 on 2401 x 3151: each page's picture moved to the
  // middle: (2401 - 0 - 2399) / 2 = 1, (3151 - 0 - 2999) / 2 = 76.
  EXPECT_EQ(Placed(), (std::vector<std::string>{"1 (1, 76, 2400, 3075)", "2 (1, 76, 2400, 3075)",
                                                "3 (1, 76, 2400, 3075)"}));
  // With a cancel at the third copy's first step, the pages finished before
  // are centred and the last is not.
  PhotoStepWatcher watcher(15);
  watcher.cancelAt = 4;
  EXPECT_TRUE(PrintRun());
  EXPECT_EQ(Placed(), (std::vector<std::string>{"1 (1, 76, 2400, 3075)", "2 (1, 76, 2400, 3075)",
                                                "3 (0, 0, 2399, 2999)"}));
}

}  // namespace
