// The photo layout's first stage: the page geometry and the preview page it
// draws, the photo cell and separation worked out from the settings, the
// resampling, the settings it reads (and creates) in a run, the document a
// print run starts on the headless printer, and the guards that keep a run
// out while the layout is held or a job runs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcProgressMgr.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/testing/PrinterTesting.h"
#include "print/photo/ZcPhotoJob.h"
#include "tests/print/PrintTestSupport.h"

namespace {

// Shows nothing; records each message. Its progress manager shows print
// runs' reports.
class PhotoAlertRecorder : public ZcDefaultShellServices {
 public:
  PhotoAlertRecorder() { SetEcho(false); }
  ZcProgressMgr* GetProgressMgr() override { return progress.Get(); }
  ZcPtr<ZcProgressMgr> progress = ZcPtr<ZcProgressMgr>::Adopt(new ZcProgressMgr());
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t history) override {
    alerts.push_back(std::to_string(kind) + ": " + title.StdCopy());
    return ZcDefaultShellServices::ShowMessage(title, text, kind, history);
  }
  std::vector<std::string> alerts;
};

class ZcPhotoLayoutTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    m_Services = InstallShellServices(&alerts);
  }
  void TearDown() override {
    InstallShellServices(m_Services);
    PrintTest::TearDown();
  }
  // A page of `width` x `height` dots at `dpi`, the same margin on every side.
  void Page(int32_t width, int32_t height, double dpi = 300.0, double margin = 0.0) {
    module->PageDots = ZcPoint(width, height);
    module->PrinterDpi = ZcDPoint2d(dpi, dpi);
    module->MarginTopLeft = ZcDPoint2d(margin, margin);
    module->MarginBottomRight = ZcDPoint2d(margin, margin);
  }
  void Letter() { Page(2550, 3300, 300.0, 0.25); }
  const ZcPhotoRun& Preview() {
    module->LayoutAndPrintPhotos(false, false);
    return module->PhotoRun();
  }
  // A confirmed print dialog leaves its printer context with the module.
  void ChooseThePrinter() {
    driver.RecordPrintsOnly();
    driver.ConfirmNextPrintDialog("");
    module->PrintDialogForImages();
  }
  static std::string Rect(const ZcRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
  }
  // The pixels of the preview that are not white, as "x,y" of the grey frame.
  std::vector<std::string> Framed() const {
    std::vector<std::string> framed;
    ZcImage& preview = *module->PageImage;
    const ZcPoint size = preview.GetSizePoint();
    for (int32_t y = 0; y < size.y; ++y) {
      for (int32_t x = 0; x < size.x; ++x) {
        const ZcRgba32Pixel p = preview.GetPixelRgba32(x, y);
        if (p.red == 255 && p.green == 255 && p.blue == 255 && p.alpha == 255) continue;
        const bool grey = p.red == 204 && p.green == 204 && p.blue == 204 && p.alpha == 255;
        framed.push_back(std::to_string(x) + "," + std::to_string(y) + (grey ? "" : " not grey"));
      }
    }
    return framed;
  }
  // The border of (left, top)-(right, bottom), in the order Framed reads it.
  static std::vector<std::string> Border(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<std::string> border;
    for (int32_t y = top; y <= bottom; ++y) {
      for (int32_t x = left; x <= right; ++x) {
        if (y == top || y == bottom || x == left || x == right)
          border.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
    return border;
  }

  PhotoAlertRecorder alerts;

 private:
  ZcShellServices* m_Services = nullptr;
};

TEST_F(ZcPhotoLayoutTest, ALetterPageGivesItsPrintableAreaAndAFramedPreview) {
  Letter();
  const ZcPhotoRun& run = Preview();
  EXPECT_EQ(Rect(run.printableRect), "(75, 75, 2475, 3225)");
  EXPECT_EQ(run.printableSize, ZcPoint(2401, 3151));
  EXPECT_EQ(Rect(module->PageRect), "(40, 10, 245, 276)");
  EXPECT_EQ(run.previewScale, ZcDPoint2d(206.0 / 2550.0, 267.0 / 3300.0));
  EXPECT_EQ(Rect(run.previewPrintableRect), "(6, 6, 199, 260)") << "truncated, not rounded";
  ASSERT_TRUE(module->PageImage);
  EXPECT_EQ(module->PageImage->GetSizePoint(), ZcPoint(206, 267));
  EXPECT_EQ(module->PageImage->GetBitsPerPixel(), 32);
  EXPECT_EQ(module->PageImage->GetXRes(), 300.0f);
  // An outline of the printable area, white inside and out.
  EXPECT_EQ(Framed(), Border(6, 6, 199, 260));
  EXPECT_FALSE(run.stopped);
  EXPECT_FALSE(module->PrintBusy);

  // The page turned.
  Page(3300, 2550, 300.0, 0.25);
  Preview();
  EXPECT_EQ(Rect(module->PageRect), "(10, 40, 276, 245)");
  EXPECT_EQ(module->PageImage->GetSizePoint(), ZcPoint(267, 206));
}

TEST_F(ZcPhotoLayoutTest, TheStartUpPageAndFractionalMargins) {
  // 1000 x 1000 dots, no margins: the printable area reaches one dot past the
  // page, and the preview shows only the frame's top row and left column.
  const ZcPhotoRun& run = Preview();
  EXPECT_EQ(Rect(run.printableRect), "(0, 0, 1000, 1000)");
  EXPECT_EQ(run.printableSize, ZcPoint(1001, 1001));
  EXPECT_EQ(Rect(module->PageRect), "(10, 10, 276, 276)");
  EXPECT_EQ(module->PageImage->GetSizePoint(), ZcPoint(267, 267));
  std::vector<std::string> expected;
  for (int32_t x = 0; x < 267; ++x) expected.push_back(std::to_string(x) + ",0");
  for (int32_t y = 1; y < 267; ++y) expected.push_back("0," + std::to_string(y));
  std::vector<std::string> framed = Framed();
  std::sort(framed.begin(), framed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(framed, expected);

  // A sixth of an inch: the left edge cut down, the right one too.
  Page(2550, 3300, 300.0, 0.1667);
  Preview();
  EXPECT_EQ(module->PhotoRun().printableRect.left, 50);
  EXPECT_EQ(module->PhotoRun().printableRect.right, 2499);
}

TEST_F(ZcPhotoLayoutTest, ThePreviewImageIsKeptWhileItsSizeHolds) {
  Letter();
  Preview();
  ZcImage* first = module->PageImage.Get();
  first->PutPixelRgba32(ZcRgba32Pixel(ZcRgb24Pixel{1, 2, 3}), 100, 100);
  // A print run ends by letting the preview go, cleared also where it is
  // still shown: its miniatures may be of decrypted pictures.
  ChooseThePrinter();
  Letter();
  const ZcPtr<ZcImage> shown = module->PageImage;
  shown->PutPixelRgba32(ZcRgba32Pixel(ZcRgb24Pixel{1, 2, 3}), 100, 100);
  module->PrinterDpi = ZcDPoint2d(600.0, 600.0);
  module->PageDots = ZcPoint(5100, 6600);
  module->LayoutAndPrintPhotos(true, false);
  EXPECT_FALSE(module->PageImage);
  EXPECT_EQ(shown->GetPixelRgba32(100, 100).blue, 0);
  EXPECT_EQ(shown->GetPixelRgba32(0, 0).blue, 0) << "the whole page";
  // The next preview makes it anew, at the printer's resolution; a run of
  // the same size paints the same image.
  Preview();
  first = module->PageImage.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetXRes(), 600.0f);
  EXPECT_EQ(first->GetYRes(), 600.0f);
  first->PutPixelRgba32(ZcRgba32Pixel(ZcRgb24Pixel{1, 2, 3}), 100, 100);
  Preview();
  EXPECT_EQ(module->PageImage.Get(), first);
  EXPECT_EQ(module->PageImage->GetPixelRgba32(100, 100).blue, 255);

  // One pixel taller: a new image; one still held elsewhere lives on.
  ZcPtr<ZcImage> held(first);
  module->PageDots = ZcPoint(5100, 6575);
  Preview();
  EXPECT_NE(module->PageImage.Get(), first);
  EXPECT_EQ(module->PageImage->GetSizePoint(), ZcPoint(207, 267));
  EXPECT_EQ(held->GetSizePoint(), ZcPoint(206, 267));

  // Resolutions of their own across and down.
  module->PrinterDpi = ZcDPoint2d(600.0, 300.0);
  Preview();
  EXPECT_EQ(module->PageImage->GetXRes(), 600.0f);
  EXPECT_EQ(module->PageImage->GetYRes(), 300.0f);
}

TEST_F(ZcPhotoLayoutTest, APageThatCannotBeLaidOutStopsTheRun) {
  Page(0, 3300);
  EXPECT_TRUE(module->LayoutAndPrintPhotos(false, false));
  EXPECT_FALSE(module->PageImage);
  EXPECT_FALSE(module->PrintBusy);
  // Hundreds of times wider than high: no preview row.
  Page(300000, 1000);
  EXPECT_TRUE(module->LayoutAndPrintPhotos(false, false));
  EXPECT_FALSE(module->PageImage);
  // A page that can be laid out afterwards is.
  Letter();
  EXPECT_FALSE(module->LayoutAndPrintPhotos(false, false));
  EXPECT_TRUE(module->PageImage);
}

TEST_F(ZcPhotoLayoutTest, TheCellIsTurnedCutAndSqueezedToTheArea) {
  struct Case {
    double width, height;
    int32_t areaWidth, areaHeight;
    int32_t photos;
    double outWidth, outHeight;
  };
  const Case cases[] = {
      {300, 420, 480, 600, 1, 420, 300},  // across the short side
      {240, 360, 480, 600, 1, 240, 360},  // exactly half the short side
      {360, 240, 480, 600, 1, 240, 360},
      {300, 420, 600, 480, 1, 300, 420},
      {600, 180, 480, 600, 1, 180, 600},
      {720, 600, 480, 600, 1, 480, 600},  // turned by its uncut sides, then cut
      {200, 310, 480, 600, 3, 200, 300},
      {200, 310, 480, 600, 2, 200, 310},
      {320, 340, 480, 600, 3, 340, 300},
      {250.6, 410.9, 480, 600, 1, 410.9, 250.6},
      {241, 360, 481, 600, 1, 360, 241},  // an odd short side halves down
      {241, 480, 480, 600, 1, 241, 480},  // the long side as long as the short one of the area
      {241, 479, 480, 600, 1, 479, 241},
      {300, 420, 480, 480, 1, 420, 300},  // a square area is portrait
      {250, 250, 480, 600, 3, 240, 250},
      {200, 300, 480, 600, 3, 200, 300},  // 600 is not below 600
      {200, 324, 480, 600, 3, 200, 300},  // 648 is at most 648
      {200, 325, 480, 600, 3, 200, 325},
      {200, 325, 480, 600, 0, 200, 325},
  };
  for (const Case& c : cases) {
    const ZcDPoint2d out =
        ZcPhotoJob::FitCell(ZcDPoint2d(c.width, c.height), ZcPoint(c.areaWidth, c.areaHeight), c.photos);
    EXPECT_EQ(out, ZcDPoint2d(c.outWidth, c.outHeight))
        << c.width << " x " << c.height << " on " << c.areaWidth << " x " << c.areaHeight << ", " << c.photos
        << " photos: " << out.x << " x " << out.y;
  }
}

TEST_F(ZcPhotoLayoutTest, ThePhotoSizeBecomesACellOnTheLetterPage) {
  struct Case {
    const char* name;
    int32_t units;
    float width, height;
    int32_t count;
    int32_t copies;
    double cellWidth, cellHeight;
  };
  const Case cases[] = {
      {"5 x 7 in", 0, 5, 7, 1, 1, 2100, 1500},
      {"4 x 6 in", 0, 4, 6, 1, 1, 1200, 1800},
      {"6 x 4 in", 0, 6, 4, 1, 1, 1200, 1800},
      {"8 x 10 in", 0, 8, 10, 1, 1, 2400, 3000},
      {"4 x 5.5 in, three photos", 0, 4, 5.5f, 3, 1, 1200, 1575},
      {"4 x 5.5 in, one photo thrice", 0, 4, 5.5f, 1, 3, 1200, 1575},
      {"4 x 5.5 in, two photos", 0, 4, 5.5f, 2, 1, 1200, 1650},
      {"a cell larger than the area", 0, 9, 12, 1, 1, 2401, 3151},
      {"a cell of 1e30 inches", 0, 1e30f, 1e30f, 1, 1, 2401, 3151},
      {"a cell without end", 0, INFINITY, INFINITY, 1, 1, 2401, 3151},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Letter();
    Held<ZcIntPref>("PtUnits", c.units);
    Held<ZcFloatPref>("PtSizeX", c.width);
    Held<ZcFloatPref>("PtSizeY", c.height);
    Held<ZcIntPref>("PtCopies", c.copies);
    module->PrintCount = c.count;
    const ZcPhotoRun& run = Preview();
    EXPECT_EQ(run.cellSize, ZcDPoint2d(c.cellWidth, c.cellHeight)) << run.cellSize.x << " x " << run.cellSize.y;
  }
}

TEST_F(ZcPhotoLayoutTest, ThePhotoSizeIsReadInItsUnitWithItsMinimum) {
  struct Case {
    const char* name;
    int32_t units;
    float width, height;
    double dpiX, dpiY;
    double cellWidth, cellHeight;
  };
  const double mm = 0.03937007874015748;
  const Case cases[] = {
      {"unset, inches", 0, 0, 0, 300, 300, 1200, 900},
      {"unset, millimetres", 1, 0, 0, 300, 300, 4 * mm * 300, 3 * mm * 300},
      {"25.4 mm", 1, 25.4f, 3, 300, 300, 299.99999549445204, 3 * mm * 300},
      {"2.54 cm", 2, 2.54f, 1, 300, 300, 299.99999549445204, 0.3937007874015748 * 300},
      {"6 x 4 cm", 2, 6, 4, 300, 300, 708.6614173228347, 472.4409448818898},
      {"the float nearest 0.01 is unset", 0, 0.01f, -2, 300, 300, 1200, 900},
      {"an unknown unit is inches", 3, 2, 1, 300, 300, 600, 300},
      {"4 x 6 in at 600 x 300 dpi", 0, 4, 6, 600, 300, 2400, 1800},
      {"sizes that are no number are unset", 0, std::nanf(""), -std::nanf(""), 300, 300, 1200, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Letter();
    module->PrinterDpi = ZcDPoint2d(c.dpiX, c.dpiY);
    if (c.units != 0) Held<ZcIntPref>("PtUnits", c.units);
    Held<ZcFloatPref>("PtSizeX", c.width);
    Held<ZcFloatPref>("PtSizeY", c.height);
    const ZcPhotoRun& run = Preview();
    // The cell before it is turned to suit the page.
    const ZcDPoint2d cell = run.photoSize.TimesEach(module->PrinterDpi);
    EXPECT_EQ(cell, ZcDPoint2d(c.cellWidth, c.cellHeight)) << cell.x << " x " << cell.y;
  }
}

TEST_F(ZcPhotoLayoutTest, TheSeparationIsALengthInTheUnitWithRoomForLabels) {
  struct Case {
    const char* name;
    int32_t units;
    float separation;
    bool labels;
    double dpiX;
    double across, down;
  };
  const Case cases[] = {
      {"a quarter inch", 0, 0.25f, false, 300, 75, 75},
      {"a quarter inch with labels", 0, 0.25f, true, 300, 75, 75},
      {"a sixteenth", 0, 0.0625f, false, 300, 18.75, 18.75},
      {"a sixteenth with labels", 0, 0.0625f, true, 300, 18.75, 37.5},
      {"600 x 300 dpi with labels", 0, 0.0625f, true, 600, 37.5, 37.5},
      {"none with labels", 0, 0, true, 300, 0, 37.5},
      {"3 mm", 1, 3, false, 300, 35.43307086614173, 35.43307086614173},
      {"0.3 cm", 2, 0.3f, false, 300, 35.43307227412547, 35.43307227412547},
      {"below zero", 0, -0.5f, false, 300, -150, -150},
      // Held to the printable area (2401 x 3151) either way before the
      // flow truncates them to whole dots.
      {"1e30 inches", 0, 1e30f, false, 300, 2401, 3151},
      {"-1e30 inches", 0, -1e30f, false, 300, -2401, -3151},
      {"no number", 0, std::nanf(""), false, 300, 0, 0},
      {"no number with labels", 0, std::nanf(""), true, 300, 0, 37.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Letter();
    module->PrinterDpi = ZcDPoint2d(c.dpiX, 300.0);
    if (c.units != 0) Held<ZcIntPref>("PtUnits", c.units);
    Held<ZcFloatPref>("PtSep", c.separation);
    Held<ZcBoolPref>("PtLabel", c.labels);
    const ZcPhotoRun& run = Preview();
    EXPECT_EQ(run.separation, ZcDPoint2d(c.across, c.down)) << run.separation.x << " x " << run.separation.y;
  }
}

TEST_F(ZcPhotoLayoutTest, ARunReadsItsSettingsInOrderAndCreatesOnlyThoseItMay) {
  Letter();
  Preview();
  std::vector<std::string> keys;
  for (const auto& pref : GetPrefList()->Items().List()) keys.push_back(pref->GetKey().StdCopy());
  EXPECT_EQ(keys, (std::vector<std::string>{"PtLabel", "PtCopies", "PtSizeX", "PtSizeY", "PtSep", "PtInterp",
                                            "PtRotate", "PtTurn", "PtExtn", "PtCenter"}));
  for (const auto& pref : GetPrefList()->Items().List()) EXPECT_EQ(pref->GetEventCode(), kNilID) << pref->GetKey().Std();
  // The first run made a 4 x 3-inch photo, one copy, no gap, every switch off.
  const ZcPhotoRun& run = module->PhotoRun();
  EXPECT_EQ(run.photoSize, ZcDPoint2d(4.0, 3.0));
  EXPECT_EQ(run.copies, 1);
  EXPECT_EQ(run.separation, ZcDPoint2d(0.0, 0.0));
  EXPECT_FALSE(run.labels || run.grey || run.rotate || run.turn || run.withExtension || run.centre);
  Preview();
  EXPECT_EQ(GetPrefList()->Items().List().size(), keys.size()) << "a second run adds nothing";

  // The switches, and the colour read only when it is a number.
  struct Case {
    const char* name;
    bool asInt;
    int32_t value;
    bool grey;
  };
  const Case colours[] = {{"1", true, 1, true}, {"2", true, 2, true}, {"-1", true, -1, true},
                          {"0", true, 0, false}, {"a switch", false, 1, false}};
  for (const Case& c : colours) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    if (c.asInt) Held<ZcIntPref>("PtColor", c.value);
    else Held<ZcBoolPref>("PtColor", true);
    Held<ZcBoolPref>("ptcolor", true);
    Held<ZcBoolPref>("PtTurn", true);
    Held<ZcIntPref>("PtCopies", -3);
    EXPECT_EQ(Preview().grey, c.grey);
    EXPECT_TRUE(module->PhotoRun().turn);
    EXPECT_EQ(module->PhotoRun().copies, 1);
  }
}

TEST_F(ZcPhotoLayoutTest, CopiesAreHeldToWhatAPrintDialogOffers) {
  // Every copy holds the picture: a count from a settings file that no
  // dialog offers is the default of one.
  struct Case {
    int32_t stored;
    int32_t copies;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {999, 999}, {1000, 1}, {99999, 1},
                        {0, 1}, {-3, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}};
  Letter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Held<ZcIntPref>("PtCopies", c.stored);
    EXPECT_EQ(Preview().copies, c.copies);
  }
}

TEST_F(ZcPhotoLayoutTest, TheListCountIsSettledAndBounded) {
  Letter();
  module->PrintItems.resize(4);
  module->PrintCount = 0;
  EXPECT_EQ(Preview().itemCount, 4);
  EXPECT_EQ(module->PrintCount, 4);
  module->PrintCount = 2;
  EXPECT_EQ(Preview().itemCount, 2);
  // A shorter list after a longer one: only what is there.
  module->PrintItems.resize(1);
  module->PrintCount = 4;
  EXPECT_EQ(Preview().itemCount, 1);
  EXPECT_EQ(module->PrintCount, 4);
  module->PrintItems.clear();
  module->PrintCount = 0;
  EXPECT_EQ(Preview().itemCount, 0);
  EXPECT_EQ(module->PrintCount, 0);
  EXPECT_EQ(module->PageCount, 1);
}

TEST_F(ZcPhotoLayoutTest, SamplingIsTheSettingsWhenPrintingOnly) {
  ChooseThePrinter();
  struct Case {
    int32_t quality;
    uint8_t printing;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 7}, {5, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    Held<ZcIntPref>("PtInterp", c.quality);
    EXPECT_EQ(Preview().sampling, 0);
    driver.ConfirmNextPrintDialog("");
    module->PrintDialogForImages();
    EXPECT_FALSE(module->LayoutAndPrintPhotos(true, false));
    EXPECT_TRUE(module->PhotoRun().print);
    EXPECT_EQ(module->PhotoRun().sampling, c.printing);
  }
  EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(ZcPhotoLayoutTest, TheDocumentStartsUnderItsNameOrTellsWhyNot) {
  // No printer chosen yet: nothing is printed and nothing is said; the
  // report has come and gone.
  {
    ZhPrinterLog log;
    SendRecorder report(module.Get(), {"PGti", "PGms"});
    EXPECT_TRUE(module->LayoutAndPrintPhotos(true, false));
    // Begun, and ended: its end empties the title.
    EXPECT_EQ(report.heard, (std::vector<std::string>{"PGti: Printing", "PGms: 100", "PGti: "}));
    EXPECT_EQ(alerts.progress->ReportCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_FALSE(module->PrintBusy);
    EXPECT_EQ(module->PrinterDC, nullptr);
  }
  const std::string disk = "1: Could not print because the print cache disk is full";
  const std::string error = "1: Could not print because of an error";
  struct Case {
    const char* what;
    ZgPrinterCall call;
    DWORD code;
    std::vector<std::string> alerts;
    size_t startPages;
    bool stopped;
  };
  const Case cases[] = {
      {"a clean start", ZgPrinterCall::EndDoc, 0, {}, 1, false},
      {"StartDoc 112", ZgPrinterCall::StartDoc, 112, {disk}, 0, true},
      {"StartDoc without a cause", ZgPrinterCall::StartDoc, 0, {}, 1, true},
      {"StartPage 5", ZgPrinterCall::StartPage, 5, {error}, 1, true},
      {"StartPage without a cause", ZgPrinterCall::StartPage, 0, {}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseThePrinter();
    alerts.alerts.clear();
    ZhPrinterLog log;
    ZhPrinterFaults faults;
    if (c.call != ZgPrinterCall::EndDoc) faults.Fail(c.call, c.code);
    EXPECT_EQ(module->LayoutAndPrintPhotos(true, false), c.stopped);
    EXPECT_EQ(alerts.alerts, c.alerts);
    const auto documents = log.Of(ZgPrinterCall::StartDoc);
    ASSERT_EQ(documents.size(), 1u);
    // No picture listed: the program's name.
    EXPECT_EQ(documents[0].text, GetAppFileName().Std());
    EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), c.startPages);
    EXPECT_FALSE(module->PrintBusy);
    EXPECT_EQ(module->PrinterDC, nullptr);
    EXPECT_EQ(alerts.progress->ReportCount(), 0u);
  }
}

TEST_F(ZcPhotoLayoutTest, NoRunWhileTheLayoutIsHeldOrAJobRuns) {
  Letter();
  module->LayoutSuspended = true;
  EXPECT_FALSE(module->LayoutAndPrintPhotos(false, false));
  EXPECT_TRUE(module->LayoutSuspended);
  module->LayoutSuspended = false;
  module->PrintBusy = true;
  module->PrintCount = 0;
  module->PrintItems.resize(2);
  EXPECT_FALSE(module->LayoutAndPrintPhotos(false, false));
  EXPECT_TRUE(module->PrintBusy) << "the job's flag stays until the job ends";
  module->PrintBusy = false;
  EXPECT_EQ(Layouts(), 0);
  EXPECT_FALSE(module->PageImage);
  EXPECT_EQ(module->PrintCount, 0);
  EXPECT_TRUE(GetPrefList()->Items().List().empty());
}

}  // namespace
