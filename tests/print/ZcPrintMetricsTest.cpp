// The printer metrics read from a device mode and the page-setup dialog, and
// the page-information texts in every unit.

#include <cstring>

#include "app/ZcNumberPrefs.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Kernel32.h"
#include "tests/print/PrintTestSupport.h"

namespace {

using ZcPrintMetricsTest = PrintTest;

// Cases fill this by position, so the member order is part of every row: fields, paper, width,
// length, orientation, quality, vertical resolution. Widths and lengths are in tenths of a
// millimetre, as in DEVMODEA. A positive quality is dots per inch, a negative one a DMRES_ code.
struct Mode {
  DWORD fields;
  SHORT paper, width, length, orientation, quality, yResolution;
};

// A device mode block holding `mode`, which the module takes over.
HGLOBAL ModeBlock(const Mode& m) {
  // GHND gives zeroed, movable memory: members not set below stay 0, and the handle has to be
  // locked before it can be written through.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEA));
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
  mode->dmSize = sizeof(DEVMODEA);
  // dmFields says which members count. A row may fill a member without its bit to show that it is
  // ignored, as "no paper at all" does with its paper code, width, length and orientation.
  mode->dmFields = m.fields;
  mode->dmPaperSize = m.paper;
  mode->dmPaperWidth = m.width;
  mode->dmPaperLength = m.length;
  mode->dmOrientation = m.orientation;
  mode->dmPrintQuality = m.quality;
  mode->dmYResolution = m.yResolution;
  // Only the lock ends here. The handle stays valid and passes to the caller.
  GlobalUnlock(block);
  return block;
}

constexpr DWORD kSize = DM_PAPERSIZE;
constexpr DWORD kTurn = DM_ORIENTATION;
constexpr DWORD kWidth = DM_PAPERWIDTH;
constexpr DWORD kLength = DM_PAPERLENGTH;
constexpr DWORD kYRes = DM_YRESOLUTION;

// Dots are inches times dpi with the fraction cut: A4 is 2100 / 254 = 8.2677 inches, times 600 is
// 4960.6, giving 4960. Landscape swaps the dots but not the inches. Each axis uses its own
// resolution, so 720 x 360 gives 8.5 * 720 = 6120 and 11 * 360 = 3960.
TEST_F(ZcPrintMetricsTest, TheDeviceModeGivesPaperDotsAndResolution) {
  struct Case {
    const char* what;
    Mode mode;
    double inchesX, inchesY;
    int32_t dotsX, dotsY;
    double dpiX, dpiY;
  };
  // With only an unknown paper code such as 256, the dots come from 8.5 x 11 inches (8.5 * 600 =
  // 5100). With no paper bit at all, the dots keep their start value of 1000 while the resolution
  // is still taken over.
  const Case cases[] = {
      {"Letter, 300 dpi", {kSize, 1, 0, 0, 1, 300, 0}, 8.5, 11, 2550, 3300, 300, 300},
      {"Letter in landscape", {kSize | kTurn, 1, 0, 0, 2, 300, 0}, 8.5, 11, 3300, 2550, 300, 300},
      {"A4 in tenths of a millimetre, 600 dpi",
       {kSize | kWidth | kLength, 9, 2100, 2970, 1, 600, 0},
       8.26771653543307, 11.692913385826772, 4960, 7015, 600, 600},
      {"Letter in tenths of a millimetre", {kWidth | kLength, 0, 2159, 2794, 1, 300, 0}, 8.5, 11, 2550, 3300, 300, 300},
      {"medium quality", {kSize, 1, 0, 0, 1, DMRES_MEDIUM, 0}, 8.5, 11, 5100, 6600, 600, 600},
      {"high quality", {kSize, 1, 0, 0, 1, DMRES_HIGH, 0}, 8.5, 11, 2550, 3300, 300, 300},
      {"720 x 360", {kSize | kYRes, 1, 0, 0, 1, 720, 360}, 8.5, 11, 6120, 3960, 720, 360},
      {"a paper code of its own, alone", {kSize, 256, 0, 0, 1, 600, 0}, 8.5, 11, 5100, 6600, 600, 600},
      {"no paper at all", {0, 9, 2100, 2970, 2, 600, 0}, 8.5, 11, 1000, 1000, 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new module for each row, because a row without paper expects the start values and not what
    // the row before left.
    ZcPrint print;
    // With a device mode already in place the refresh reads this block and does not ask for the
    // default printer.
    print.DevMode = ModeBlock(c.mode);
    print.UpdatePrinterMetrics();
    // EXPECT_EQ compares doubles exactly, so reordering the conversion from tenths of a millimetre
    // can fail the A4 row through its last bit.
    EXPECT_EQ(print.PageInches.x, c.inchesX);
    EXPECT_EQ(print.PageInches.y, c.inchesY);
    EXPECT_EQ(print.GetPageSize().x, c.inchesX);
    EXPECT_EQ(print.PageDots.x, c.dotsX);
    EXPECT_EQ(print.PageDots.y, c.dotsY);
    EXPECT_EQ(print.PrinterDpi.x, c.dpiX);
    EXPECT_EQ(print.PrinterDpi.y, c.dpiY);
  }
}

TEST_F(ZcPrintMetricsTest, TheDefaultQueryRunsOnceAndTheMarginsFollowTheirUnit) {
  ZcPrint print;
  // No device mode is set yet, so this call makes the page-setup dialog, asks it for the defaults
  // and keeps the device mode it gets.
  print.UpdatePrinterMetrics();
  ASSERT_NE(print.PageSetupDialog, nullptr);
  // Kept to compare handles after the second refresh: the same handle and the same dialog show
  // that nothing was asked again.
  HGLOBAL mode = print.DevMode;
  ASSERT_NE(mode, nullptr);
  // Letter at 600 dpi: 8.5 * 600.
  EXPECT_EQ(print.PageDots.x, 5100);
  EXPECT_EQ(print.MarginTopLeft, ZcDPoint2d(0.25, 0.25));
  EXPECT_EQ(print.MarginBottomRight, ZcDPoint2d(0.25, 0.25));
  // A second refresh makes no query.
  CPageSetupDialog* dialog = print.PageSetupDialog;
  print.UpdatePrinterMetrics();
  EXPECT_EQ(print.PageSetupDialog, dialog);
  EXPECT_EQ(print.DevMode, mode);

  // A reference into the dialog's own structure, so that the next refresh sees the edits below. A
  // copy would change nothing.
  PAGESETUPDLGA& psd = dialog->m_psd;
  // RECT runs left, top, right, bottom: 1000 thousandths on the left make the 1.0 inch expected
  // below.
  psd.rtMinMargin = RECT{1000, 0, 0, 0};
  psd.Flags = PSD_MINMARGINS | PSD_INTHOUSANDTHSOFINCHES;
  print.UpdatePrinterMetrics();
  EXPECT_EQ(print.MarginTopLeft.x, 1.0);
  psd.Flags = PSD_MINMARGINS;  // hundredths of a millimetre
  print.UpdatePrinterMetrics();
  // The same 1000 now means 10 mm, and 10 / 25.4 = 0.3937 inches.
  EXPECT_EQ(print.MarginTopLeft.x, 0.3937007874015748);
  // Without PSD_MINMARGINS and with no least left margin, the margins chosen.
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  // The top value of 300 is bait: were it used, the top margin would be 0.3 and not the 0.6 that
  // rtMargin gives. A left value of 0 is enough to pass over the whole rectangle.
  psd.rtMinMargin = RECT{0, 300, 0, 0};
  psd.rtMargin = RECT{500, 600, 700, 800};
  print.UpdatePrinterMetrics();
  EXPECT_EQ(print.MarginTopLeft, ZcDPoint2d(0.5, 0.6));
  EXPECT_EQ(print.MarginBottomRight, ZcDPoint2d(0.7, 0.8));
}

// The block count is compared around an inner scope, so the module's destructor has run before the
// second count.
TEST_F(ZcPrintMetricsTest, AKeptChoiceStaysAndTheDefaultQueryLeavesNoBlockBehind) {
  const size_t before = ZkLiveGlobalBlocks();
  {
    ZcPrint print;
    // A4 by its code alone, without width and length, has to give the same 4960 dots as the row
    // with measurements above.
    print.DevMode = ModeBlock({kSize, 9, 0, 0, 1, 600, 0});
    print.UpdatePrinterMetrics();
    EXPECT_EQ(print.PageDots.x, 4960);
    // A default query would have brought device names along; null shows that the mode set by hand
    // was kept.
    EXPECT_EQ(print.DevNames, nullptr);
  }
  EXPECT_EQ(ZkLiveGlobalBlocks(), before);
}

// What UpdatePageInfo sends, in order.
std::vector<std::string> PageTexts(ZcPrint& print) {
  // The recorder notes each text as "code: text", with " (module)" added when the module is the
  // sender, in the order of arrival.
  SendRecorder recorder(&print, {"PTnt", "PTn2", "PTn3", "PTn4", "PTof"});
  print.UpdatePageInfo();
  return recorder.heard;
}

TEST_F(ZcPrintMetricsTest, ThePageTextsComeInTheUnitOfTheSetting) {
  struct Case {
    const char* what;
    int32_t units;  // -99: no setting
    int32_t dotsX, dotsY;
    double dpiX, dpiY, margin;
    int32_t pages;
    std::vector<std::string> texts;
  };
  // Page size is dots / dpi (1000 / 300 = 3.33), and the printable size takes off both margins
  // (8.50 - 2 * 0.25 = 8.00), below zero if need be. Units other than 0 and 1 read as centimetres.
  // The resolution text uses the horizontal dpi. Dots per millimetre fit dpi / 25 with the
  // fraction cut (300 gives 12, 89 gives 3), dots per centimetre dpi / 2.54 cut (47 gives 18).
  const Case cases[] = {
      {"start values, no setting", -99, 1000, 1000, 300, 300, 0, 1,
       {"Page size: 3.33 x 3.33 \"", "Printable size: 3.33 x 3.33 \"", "300 DPI", "1 Page", "of 1"}},
      {"start values, millimetres", 1, 1000, 1000, 300, 300, 0, 1,
       {"Page size: 84.7 x 84.7 mm", "Printable size: 84.7 x 84.7 mm", "300 dpi   (12 d/mm)", "1 Page", "of 1"}},
      {"start values, centimetres", 2, 1000, 1000, 300, 300, 0, 1,
       {"Page size: 8.47 x 8.47 cm", "Printable size: 8.47 x 8.47 cm", "300 dpi   (118 d/cm)", "1 Page", "of 1"}},
      {"Letter, inches", 0, 5100, 6600, 600, 600, 0.25, 3,
       {"Page size: 8.50 x 11.00 \"", "Printable size: 8.00 x 10.50 \"", "600 DPI", "3 Pages", "of 3"}},
      {"Letter, millimetres", 1, 5100, 6600, 600, 600, 0.25, 3,
       {"Page size: 215.9 x 279.4 mm", "Printable size: 203.2 x 266.7 mm", "600 dpi   (24 d/mm)", "3 Pages", "of 3"}},
      {"Letter, centimetres", 2, 5100, 6600, 600, 600, 0.25, 3,
       {"Page size: 21.59 x 27.94 cm", "Printable size: 20.32 x 26.67 cm", "600 dpi   (236 d/cm)", "3 Pages",
        "of 3"}},
      {"unit 3 is centimetres", 3, 1000, 1000, 300, 300, 0, 1,
       {"Page size: 8.47 x 8.47 cm", "Printable size: 8.47 x 8.47 cm", "300 dpi   (118 d/cm)", "1 Page", "of 1"}},
      {"unit -1 is centimetres", -1, 1000, 1000, 300, 300, 0, 2,
       {"Page size: 8.47 x 8.47 cm", "Printable size: 8.47 x 8.47 cm", "300 dpi   (118 d/cm)", "2 Pages", "of 2"}},
      {"89 dpi in millimetres", 1, 890, 890, 89, 89, 0, 1,
       {"Page size: 254.0 x 254.0 mm", "Printable size: 254.0 x 254.0 mm", " 89 dpi   ( 3 d/mm)", "1 Page", "of 1"}},
      {"47 dpi in centimetres", 2, 470, 470, 47, 47, 0, 1,
       {"Page size: 25.40 x 25.40 cm", "Printable size: 25.40 x 25.40 cm", " 47 dpi   (18 d/cm)", "1 Page", "of 1"}},
      {"72 dpi", 0, 720, 720, 72, 72, 0, 1,
       {"Page size: 10.00 x 10.00 \"", "Printable size: 10.00 x 10.00 \"", " 72 DPI", "1 Page", "of 1"}},
      {"150 dpi in millimetres", 1, 1500, 1500, 150, 150, 0, 1,
       {"Page size: 254.0 x 254.0 mm", "Printable size: 254.0 x 254.0 mm", "150 dpi   ( 6 d/mm)", "1 Page", "of 1"}},
      {"600 x 1200 dpi", 0, 5100, 13200, 600, 1200, 0, 1,
       {"Page size: 8.50 x 11.00 \"", "Printable size: 8.50 x 11.00 \"", "600 DPI", "1 Page", "of 1"}},
      {"margins wider than the page", 0, 600, 600, 300, 300, 1.5, 1,
       {"Page size: 2.00 x 2.00 \"", "Printable size: -1.00 x -1.00 \"", "300 DPI", "1 Page", "of 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetPrefs();
    if (c.units != -99) SetUnits(c.units);
    ZcPrint print;
    // The metrics are set by hand and no device mode exists. UpdatePageInfo works from these
    // fields as they stand; a refresh inside it would replace them with the default printer's.
    print.PageDots = ZcPoint(c.dotsX, c.dotsY);
    print.PrinterDpi = ZcDPoint2d(c.dpiX, c.dpiY);
    print.MarginTopLeft = ZcDPoint2d(c.margin, c.margin);
    print.MarginBottomRight = ZcDPoint2d(c.margin, c.margin);
    print.PageCount = c.pages;
    const char* codes[] = {"PTnt", "PTn2", "PTn3", "PTn4", "PTof"};
    std::vector<std::string> expected;
    for (size_t i = 0; i < 5; ++i) expected.push_back(std::string(codes[i]) + ": " + c.texts[i] + " (module)");
    EXPECT_EQ(PageTexts(print), expected);
  }
}

// The unit's key holds a bool here. The texts fall back to inches (1000 / 300 = 3.33), and the
// pointer check shows that the setting was not replaced by one of the expected class.
TEST_F(ZcPrintMetricsTest, ASettingOfAnotherClassReadsAsInchesAndIsLeftAlone) {
  auto* other = GetPrefList()->AddPref(ZcString("PtUnits"), ZcBoolPref::StaticClassName(), 0);
  ASSERT_NE(other, nullptr);
  ZcPrint print;
  const std::vector<std::string> texts = PageTexts(print);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "PTnt: Page size: 3.33 x 3.33 \" (module)");
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("PtUnits")), other);
  EXPECT_NE(ZcPrefCast<ZcBoolPref>(other), nullptr);
}

TEST_F(ZcPrintMetricsTest, TheSizeQueriesAnswerInInches) {
  // Millimetres are chosen on purpose: the replies below must still be in inches, unlike the texts
  // of UpdatePageInfo.
  SetUnits(1);
  module->PageDots = ZcPoint(2550, 3300);
  module->PrinterDpi = ZcDPoint2d(300, 300);
  module->MarginTopLeft = ZcDPoint2d(0.25, 0.25);
  module->MarginBottomRight = ZcDPoint2d(0.25, 0.25);
  // The last argument makes this a query. The reply is held in a variable because the cast below
  // yields a plain pointer into it.
  const ZcPtr<ZcEventData> pageReply = Send("PTnt", nullptr, true);
  ZcPtr<ZcEventData> printableReply = Send("PTn2", nullptr, true);
  auto* page = ZcEventCast<ZcStringEventData>(pageReply);
  auto* printable = ZcEventCast<ZcStringEventData>(printableReply);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(printable, nullptr);
  EXPECT_EQ(page->text.Std(), "Page size: 8.50 x 11.00 \"");
  EXPECT_EQ(printable->text.Std(), "Printable size: 8.00 x 10.50 \"");
  // Notifications answer nothing; margins wider than the page go negative.
  EXPECT_FALSE(Send("PTnt"));
  EXPECT_FALSE(Send("PTn2"));
  // 8.5 - 9 - 0.25 = -0.75 across and 11 - 12 - 0.25 = -1.25 down.
  module->MarginTopLeft = ZcDPoint2d(9, 12);
  printableReply = Send("PTn2", nullptr, true);
  // The assignment above let go of the earlier reply, so the pointer has to be taken again from
  // the new one.
  printable = ZcEventCast<ZcStringEventData>(printableReply);
  ASSERT_NE(printable, nullptr);
  EXPECT_EQ(printable->text.Std(), "Printable size: -0.75 x -1.25 \"");
}

}  // namespace
