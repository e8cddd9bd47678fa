// The image requests and the two image jobs: one captioned picture turned to
// the page (job A), one picture a page (job B); where they place and copy
// their blocks, their failures and a cancel, and what the requests leave.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/core/ZcImageList.h"
#include "platform/testing/PrinterTesting.h"
#include "print/ZcPrintBlocks.h"
#include "text/ZcRichText.h"
#include "tests/print/PhotoPixels.h"
#include "tests/print/PhotoTestSupport.h"

namespace {

constexpr const char* kImageJobError = "Could not print because of an error";

std::string BlitText(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " + std::to_string(r.right - r.left) +
         " x " + std::to_string(r.bottom - r.top);
}

ZcPtr<ZcImage> JobPicture(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

class ZcPrintImageJobsTest : public PhotoRunTest {
 protected:
  void SetUp() override {
    PhotoRunTest::SetUp();
    driver.RecordPrintsOnly();
  }
  // The printer chosen in the dialog; then the page as the case has it.
  void ChoosePrinter() {
    driver.ConfirmNextPrintDialog("");
    module->PrintDialogForImages();
    services.shown.clear();
  }
  void Page(int32_t width, int32_t height, double dpiX, double dpiY, double left, double top, double right,
            double bottom) {
    module->PageDots = ZcPoint(width, height);
    module->PrinterDpi = ZcDPoint2d(dpiX, dpiY);
    module->MarginTopLeft = ZcDPoint2d(left, top);
    module->MarginBottomRight = ZcDPoint2d(right, bottom);
  }
  void Add(const ZcPtr<ZcImage>& image, const ZcRect& placed = ZcRect(), const std::string& path = "") {
    ZcPrintItem item;
    item.Image = image;
    item.PlacedRect = placed;
    item.Path = ZcString(path.c_str());
    module->PrintItems.push_back(item);
  }
  static std::vector<std::string> Blits(const ZhPrinterLog& log) {
    std::vector<std::string> blits;
    for (const auto& entry : log.Of(ZgPrinterCall::StretchBlt)) blits.push_back(BlitText(entry.rect));
    return blits;
  }
  // The 1:1 copy of a caption of `text` at 25 dots under `placed`.
  static std::string CaptionAt(const ZcRect& placed, const std::string& text, const ZcPoint& offset) {
    ZcRichText rich;
    const ZcDPoint2d extent = SetCaptionText(rich, ZcString(text.c_str()), 25);
    const int32_t left = CaptionLeft(placed, static_cast<float>(extent.x)) - 16 - offset.x;
    const int32_t top = placed.bottom + 2 - 16 - offset.y;
    return BlitText(RECT{left, top, left + static_cast<int32_t>(32.0f + static_cast<float>(extent.x)),
                         top + static_cast<int32_t>(32.0f + static_cast<float>(extent.y))});
  }
};

TEST_F(ZcPrintImageJobsTest, JobBFitsEachPictureUnturnedAndCentresItAcross) {
  struct Case {
    const char* name;
    ZcPoint pixels;
    ZcDPoint2d resolution;  // of the picture; 0: none
    double leftMargin;
    bool markedTurned;
    const char* placed;
    const char* blit;
  };
  // 600 x 800 dots at 100 dpi, half-inch margins: printable (50, 50, 550,
  // 719), 719 as 0.3 is the single-precision value.
  const Case cases[] = {
      {"wide", {400, 300}, {0, 0}, 0.5, false, "(50, 197, 550, 571)", "(0, 147) 501 x 375"},
      {"tall", {300, 400}, {0, 0}, 0.5, false, "(50, 51, 550, 718)", "(0, 1) 501 x 668"},
      {"height-limited", {300, 600}, {0, 0}, 0.5, false, "(133, 50, 467, 719)", "(83, 0) 335 x 670"},
      {"a dot left of the fit", {400, 300}, {0, 0}, 0.375, false, "(36, 192, 549, 576)", "(-1, 142) 514 x 385"},
      {"non-square pixels", {400, 300}, {200, 100}, 0.5, false, "(77, 50, 522, 719)", "(27, 0) 446 x 670"},
      {"marked turned by a layout", {400, 300}, {0, 0}, 0.5, true, "(50, 197, 550, 571)", "(0, 147) 501 x 375"},
  };
  for (const Case& c : cases) {
    module->PrintItems.clear();
    ZcPtr<ZcImage> picture = JobPicture(c.pixels.x, c.pixels.y);
    if (c.resolution.x > 0) picture->SetResolution(static_cast<float>(c.resolution.x), static_cast<float>(c.resolution.y));
    Add(picture, c.markedTurned ? ZcRect(0, 0, 299, 399) : ZcRect());
    module->PrintItems[0].Turned = c.markedTurned;
    ChoosePrinter();
    Page(600, 800, 100, 100, c.leftMargin, 0.5, 0.5, 0.5);
    ZhPrinterLog log;
    EXPECT_FALSE(module->PrintImageJobB()) << c.name;
    EXPECT_EQ(RectText(module->PrintItems[0].PlacedRect), c.placed) << c.name;
    EXPECT_FALSE(module->PrintItems[0].Turned) << c.name;
    EXPECT_EQ(Blits(log), std::vector<std::string>{c.blit}) << c.name;
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "StretchBlt", "EndPage", "EndDoc"}))
        << c.name;
  }
}

TEST_F(ZcPrintImageJobsTest, JobBGivesEachPictureAPageAndGoesOnAfterAFailureOrACancel) {
  struct Case {
    const char* name;
    bool failSecond;
    int32_t cancelAt;
    bool result;
    std::vector<std::string> shown;
    const char* end;
  };
  const Case cases[] = {
      {"clean", false, -1, false, {}, "EndDoc"},
      {"the second blit fails", true, -1, true, {kImageJobError}, "AbortDoc"},
      {"a cancel at the first step", false, 0, true, {}, "AbortDoc"},
  };
  for (const Case& c : cases) {
    module->PrintItems.clear();
    Add(JobPicture(40, 30));
    Add(ZcPtr<ZcImage>());  // a path that did not load: skipped, no page
    Add(JobPicture(30, 40));
    Add(JobPicture(30, 30));
    ChoosePrinter();
    Page(600, 800, 100, 100, 0.5, 0.5, 0.5, 0.5);
    ZhPrinterFaults faults;
    if (c.failSecond) faults.Fail(ZgPrinterCall::StretchBlt, 0, 2);
    PhotoStepWatcher watcher(20);
    watcher.cancelAt = c.cancelAt;
    ZhPrinterLog log;
    EXPECT_EQ(module->PrintImageJobB(), c.result) << c.name;
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "StretchBlt", "EndPage", "StartPage",
                                                     "StretchBlt", "EndPage", "StartPage", "StretchBlt", "EndPage",
                                                     c.end}))
        << c.name;
    EXPECT_EQ(services.shown, c.shown) << c.name;
    EXPECT_FALSE(module->PrintBusy);
    EXPECT_EQ(module->PrinterDC, nullptr);
  }
  // Nothing to print: no report, no printer call.
  module->PrintItems.clear();
  ZhPrinterLog log;
  EXPECT_TRUE(module->PrintImageJobB());
  EXPECT_TRUE(log.Calls().empty());
  // Not while another job runs.
  Add(JobPicture(40, 30));
  module->PrintBusy = true;
  EXPECT_TRUE(module->PrintImageJobB());
  EXPECT_TRUE(module->PrintImageJobA());
  EXPECT_TRUE(log.Calls().empty());
  module->PrintBusy = false;
}

TEST_F(ZcPrintImageJobsTest, JobATurnsFitsAndCentresThePictureAboveItsCaption) {
  struct Case {
    const char* name;
    ZcPoint page;
    double margin;
    ZcPoint display;
    ZcRect arriving;
    bool turned;
    const char* placed;
    const char* blit;
  };
  const Case cases[] = {
      {"Letter, a wide picture turned", {2550, 3300}, 0.25, {300, 200}, {0, 0, 2999, 1999}, true,
       "(255, 74, 2294, 3133)", "(180, -1) 2040 x 3060"},
      {"margins 0.2, upright", {2550, 3300}, 0.2, {120, 160}, {0, 0, 1199, 1599}, false, "(117, 59, 2433, 3148)",
       "(57, -1) 2317 x 3090"},
      {"0.25, wide and turned", {2550, 3300}, 0.25, {160, 120}, {0, 0, 1599, 1199}, true, "(128, 74, 2422, 3133)",
       "(53, -1) 2295 x 3060"},
      {"no margins", {2550, 3300}, 0.0, {120, 160}, {0, 0, 1199, 1599}, false, "(72, -1, 2478, 3208)",
       "(72, -1) 2407 x 3210"},
      {"a square picture on a landscape page", {3300, 2550}, 0.0, {100, 100}, {0, 0, 99, 99}, true,
       "(420, -1, 2879, 2458)", "(420, -1) 2460 x 2460"},
      {"a square picture on a portrait page", {2550, 3300}, 0.0, {100, 100}, {0, 0, 99, 99}, false,
       "(0, 329, 2550, 2879)", "(0, 329) 2551 x 2551"},
  };
  for (const Case& c : cases) {
    module->PrintItems.clear();
    Add(JobPicture(c.display.x, c.display.y), c.arriving, "/Photos/Beach.jpg");
    ChoosePrinter();
    Page(c.page.x, c.page.y, 300, 300, c.margin, c.margin, c.margin, c.margin);
    ZhPrinterLog log;
    EXPECT_FALSE(module->PrintImageJobA()) << c.name;
    const ZcPrintItem& item = module->PrintItems[0];
    EXPECT_EQ(item.Turned, c.turned) << c.name;
    EXPECT_EQ(RectText(item.PlacedRect), c.placed) << c.name;
    const ZcPoint offset(static_cast<int32_t>(c.margin * 300), static_cast<int32_t>(c.margin * 300));
    // The caption first, then the picture, on the one page.
    EXPECT_EQ(Blits(log), (std::vector<std::string>{CaptionAt(item.PlacedRect, "/Photos/\nBeach.jpg", offset), c.blit}))
        << c.name;
    EXPECT_EQ(log.Calls().back(), "EndDoc");
    EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), 1u);
  }
}

// A picture printed alone ('PTsi', the Image View's Print): the print dialog
// proposes the page the way the picture stands, landscape for one wider than
// tall, and the picture prints unturned on the page the dialog showed (else a
// landscape picture would come out turned a quarter turn on a portrait page
// the dialog showed, unsaid). The next print's dialog (a text's) shows the
// orientation kept before, unless the user turned the page there.
TEST_F(ZcPrintImageJobsTest, ThePrintDialogProposesThePageTheWayThePictureStands) {
  struct Case {
    const char* name;
    ZcPoint picture;
    SHORT proposed;
    std::optional<SHORT> answered;  // the user turned the page in the dialog
    bool turned;
    SHORT keptAfter;
  };
  const Case cases[] = {
      {"wider than tall", {300, 200}, DMORIENT_LANDSCAPE, std::nullopt, false, DMORIENT_PORTRAIT},
      {"taller than wide", {200, 300}, DMORIENT_PORTRAIT, std::nullopt, false, DMORIENT_PORTRAIT},
      {"wider, the page turned back", {300, 200}, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, true, DMORIENT_PORTRAIT},
      {"taller, the page turned", {200, 300}, DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, true, DMORIENT_LANDSCAPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZhPrintAnswer answer;
    answer.confirm = true;
    answer.output = "/unused.pdf";
    answer.orientation = c.answered;
    driver.AnswerNextPrintDialog(answer);
    Send("PTsi", ZcMake<ZcImageEventData>(JobPicture(c.picture.x, c.picture.y)));
    ASSERT_FALSE(driver.PrintDialogs().empty());
    EXPECT_EQ(driver.PrintDialogs().back().shown.orientation, c.proposed);
    ASSERT_EQ(module->PrintItems.size(), 1u);
    EXPECT_EQ(module->PrintItems[0].Turned, c.turned);
    EXPECT_EQ(module->PageDots.x > module->PageDots.y, c.keptAfter == DMORIENT_LANDSCAPE)
        << "the page's metrics are those of the orientation kept";
    driver.CancelNextPrintDialog();
    module->PrintTextWithDialog(ZcString("A note."), false, ZcString("Note"), false, false, 4);
    EXPECT_EQ(driver.PrintDialogs().back().shown.orientation, c.keptAfter) << "the next print's page";
    // The user's own turn kept, the next case starts from portrait again.
    if (c.keptAfter != DMORIENT_PORTRAIT) {
      answer.orientation = DMORIENT_PORTRAIT;
      answer.confirm = false;
      driver.AnswerNextPrintDialog(answer);
      module->PrintTextWithDialog(ZcString("A note."), false, ZcString("Note"), false, false, 4);
    }
  }
}

TEST_F(ZcPrintImageJobsTest, JobACaptionsFolderAndNameAndPutsEveryPictureOnOnePage) {
  // Two lines with a folder, the name alone without one, a white box even
  // for no name at all; the caption image kept when large enough.
  Add(JobPicture(300, 200), ZcRect(0, 0, 2999, 1999), "/Photos/Beach.jpg");
  Add(JobPicture(300, 200), ZcRect(0, 0, 2999, 1999), "Beach.jpg");
  Add(JobPicture(300, 200), ZcRect(0, 0, 2999, 1999));
  ChoosePrinter();
  Page(2550, 3300, 300, 300, 0.25, 0.25, 0.25, 0.25);
  module->ScratchImage = CreateOffscreenImage(2000, 200, 32);
  ZcImage* scratch = module->ScratchImage.Get();
  ZhPrinterLog log;
  PhotoStepWatcher watcher(15);
  EXPECT_FALSE(module->PrintImageJobA());
  const ZcPoint offset(75, 75);
  const ZcRect& placed = module->PrintItems[0].PlacedRect;
  const std::vector<std::string> blits = Blits(log);
  ASSERT_EQ(blits.size(), 6u);
  EXPECT_EQ(blits[0], CaptionAt(placed, "/Photos/\nBeach.jpg", offset));
  EXPECT_EQ(blits[2], CaptionAt(placed, "Beach.jpg", offset));
  EXPECT_EQ(blits[4], CaptionAt(placed, "", offset));
  EXPECT_NE(blits[0], blits[2]);
  EXPECT_EQ(blits[4].substr(blits[4].find(')') + 2), "32 x 32");
  EXPECT_EQ(module->ScratchImage.Get(), scratch) << "large enough for every caption";
  EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), 1u);
  EXPECT_EQ(watcher.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // The names asked for stay with the print list's entries.
  EXPECT_EQ(module->PrintItems[0].FileName.Std(), "Beach.jpg");
  EXPECT_EQ(module->PrintItems[0].Folder.Std(), "/Photos");

  // A failed caption copy: its picture and the next entry are still sent.
  ZhPrinterFaults faults;
  faults.Fail(ZgPrinterCall::StretchBlt, 112, 1);
  services.shown.clear();
  ZhPrinterLog again;
  EXPECT_TRUE(module->PrintImageJobA());
  EXPECT_EQ(again.Of(ZgPrinterCall::StretchBlt).size(), 6u);
  EXPECT_EQ(services.shown, std::vector<std::string>{"Could not print because the print cache disk is full"});
  EXPECT_EQ(again.Calls().back(), "AbortDoc");
}

TEST_F(ZcPrintImageJobsTest, PTsiReplacesTheListFitsTheSizeToThePageAndPrintsThePicture) {
  SendRecorder recorder(module.Get(), {"PTsz"});
  for (int i = 0; i < 3; ++i) Add(JobPicture(10, 10), ZcRect(), "/old/" + std::to_string(i) + ".png");
  ZcPtr<ZcImage> picture = JobPicture(300, 200);
  driver.ConfirmNextPrintDialog("");
  ZhPrinterLog log;
  Send("PTsi", ZcMake<ZcImageEventData>(picture));
  ASSERT_EQ(module->PrintItems.size(), 1u);
  const ZcPrintItem& item = module->PrintItems[0];
  EXPECT_TRUE(item.Path.IsEmpty());
  EXPECT_TRUE(item.FileName.IsEmpty());
  EXPECT_TRUE(item.Folder.IsEmpty());
  EXPECT_FALSE(item.Image) << "the printed picture is let go";
  EXPECT_EQ(picture->RefCount(), 1u);
  EXPECT_EQ(driver.PrintDialogs().size(), 1u);
  EXPECT_EQ(log.Of(ZgPrinterCall::StretchBlt).size(), 2u) << "its caption and itself";
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"PTsz: 8"});
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 8);
  // Letter from the dialog's printer, in inches.
  EXPECT_FLOAT_EQ(Pref<ZcFloatPref>("PtSizeX")->Value(), 8.5f);
  EXPECT_FLOAT_EQ(Pref<ZcFloatPref>("PtSizeY")->Value(), 11.0f);
  // A query does nothing.
  Send("PTsi", ZcMake<ZcImageEventData>(picture), true);
  EXPECT_EQ(driver.PrintDialogs().size(), 1u);
}

// A job is listed and its file titled by the one picture it prints, by its
// file's name or, for a picture given without a file (the Image View's, a
// decrypted picture), the title it was given; by the program's name when it
// prints several pictures or one without a name.
TEST_F(ZcPrintImageJobsTest, TheDocumentIsNamedByItsPictureOrByTheProgram) {
  ZcApp app;
  app.programFileName = ZcString("pellorysafe");
  ZcApp* const installed = ZcApp::Installed();
  ZcApp::Install(&app);
  const std::string program = "pellorysafe";
  const auto titled = [](const char* title) {
    ZcPtr<ZcImage> picture = JobPicture(30, 20);
    picture->SetTitle(ZcString(title));
    return picture;
  };
  struct Case {
    const char* what;
    std::function<void()> print;
    std::string name;
  };
  const auto sent = [&](const char* title) {
    driver.ConfirmNextPrintDialog("");
    Send("PTsi", ZcMake<ZcImageEventData>(titled(title)));
  };
  const auto listed = [&](const char* first, const char* second, bool (ZcPrint::*job)()) {
    ChoosePrinter();
    Page(600, 800, 100, 100, 0.5, 0.5, 0.5, 0.5);
    Add(JobPicture(10, 10), ZcRect(), first);
    Add(JobPicture(10, 10), ZcRect(), second);
    EXPECT_FALSE(((*module).*job)());
  };
  const Case cases[] = {
      {"the view's picture", [&] { sent("holiday.jpg.zcx"); }, "holiday.jpg.zcx"},
      {"a picture without a title", [&] { sent(""); }, program},
      {"one file, twice", [&] { listed("/p/one.png", "/p/one.png", &ZcPrint::PrintImageJobB); }, "one.png"},
      {"two files", [&] { listed("/p/one.png", "/p/two.png", &ZcPrint::PrintImageJobA); }, program},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    module->PrintItems.clear();
    ZhPrinterLog log;
    c.print();
    const auto documents = log.Of(ZgPrinterCall::StartDoc);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].text, c.name);
  }
  ZcApp::Install(installed);
}

// Keeps every preview page a layout hands on, as a window showing it would,
// with how many of its pixels had the colour when it came.
class PreviewKeeper : public ZcEventRecipient {
 public:
  explicit PreviewKeeper(const ZcRgba32Pixel& colour) : m_Colour(colour) {
    ZcEventQue::Get()->AddRecipient(Code("PRim"), this, 9);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    const auto* page = ZcEventCast<ZcImageEventData>(payload);
    if (query || page == nullptr || !page->image) return nullptr;
    kept.push_back(page->image);
    shown.push_back(Count(*page->image));
    return nullptr;
  }
  int32_t Count(ZcImage& image) const {
    int32_t count = 0;
    const ZcPoint size = image.GetSizePoint();
    for (int32_t y = 0; y < size.y; ++y) {
      for (int32_t x = 0; x < size.x; ++x) {
        const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
        count += p.red == m_Colour.red && p.green == m_Colour.green && p.blue == m_Colour.blue;
      }
    }
    return count;
  }
  std::vector<ZcPtr<ZcImage>> kept;
  std::vector<int32_t> shown;

 private:
  ZcRgba32Pixel m_Colour;
};

TEST_F(ZcPrintImageJobsTest, APrintedOrCancelledPictureLeavesNoMiniatureInThePageImage) {
  // The size choice lays the picture out on the preview page first; the
  // page image, and every holder it was handed to, keeps none of its
  // pixels once the request is done.
  const ZcRgba32Pixel colour = PhotoPixel(87, 201, 23);
  const auto coloured = [&colour](int32_t width, int32_t height) {
    ZcPtr<ZcImage> picture = JobPicture(width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) picture->PutPixelRgba32(colour, x, y);
    }
    return picture;
  };
  for (const bool print : {true, false}) {
    SCOPED_TRACE(print ? "printed" : "cancelled");
    ZcPtr<ZcImage> picture = coloured(300, 200);
    PreviewKeeper keeper(colour);
    if (print) {
      driver.ConfirmNextPrintDialog("");
    } else {
      driver.CancelNextPrintDialog();
    }
    Send("PTsi", ZcMake<ZcImageEventData>(picture));
    ASSERT_FALSE(keeper.shown.empty());
    EXPECT_GT(keeper.shown.back(), 0) << "the miniature was on the page";
    EXPECT_FALSE(module->PageImage);
    for (const ZcPtr<ZcImage>& page : keeper.kept) EXPECT_EQ(keeper.Count(*page), 0);
  }
  // The print dialog of the picture commands, cancelled.
  Add(coloured(300, 200));
  module->LayoutAndPrintPhotos(false, false);
  ASSERT_TRUE(module->PageImage);
  driver.CancelNextPrintDialog();
  module->PrintDialogForImages();
  EXPECT_FALSE(module->PageImage);
  // A photo print run, from the preview's print command.
  ChoosePrinter();
  PreviewKeeper keeper(colour);
  module->LayoutAndPrintPhotos(false, false);
  ASSERT_EQ(keeper.shown.size(), 1u);
  EXPECT_GT(keeper.shown[0], 0);
  EXPECT_FALSE(module->LayoutAndPrintPhotos(true, false));
  EXPECT_FALSE(module->PageImage);
  EXPECT_EQ(keeper.Count(*keeper.kept[0]), 0);
}

TEST_F(ZcPrintImageJobsTest, PTsiWithAPathIsLoadedByThePreviewItsSizeStarts) {
  PngCodec png;
  driver.ConfirmNextPrintDialog("");
  ZhPrinterLog log;
  const std::string path = ZcTestSourceDir() + "/codecs/common/corpus/png-gray8.png";
  Send("PTsi", ZcMake<ZcStringEventData>(ZcString(path.c_str())));
  ASSERT_EQ(module->PrintItems.size(), 1u);
  EXPECT_EQ(module->PrintItems[0].Path.Std(), path);
  EXPECT_EQ(module->PhotoRun().placements.size(), 1u) << "laid out by the size choice";
  EXPECT_EQ(log.Of(ZgPrinterCall::StretchBlt).size(), 2u);
  EXPECT_EQ(module->PrintItems[0].FileName.Std(), "png-gray8.png");
}

TEST_F(ZcPrintImageJobsTest, PTsiSizesInEachUnitAndTheChoiceAlreadyFitToPage) {
  struct Case {
    int32_t units;
    float width, height;
  };
  for (const Case& c : {Case{0, 8.5f, 11.0f}, Case{1, 215.9f, 279.4f}, Case{2, 21.59f, 27.94f}, Case{5, 3.0f, 2.0f}}) {
    SetUnits(c.units);
    Held<ZcFloatPref>("PtSizeX", 3.0f);
    Held<ZcFloatPref>("PtSizeY", 2.0f);
    Held<ZcIntPref>("PtSize", 8);
    driver.CancelNextPrintDialog();
    SendRecorder recorder(module.Get(), {"PTsz"});
    const size_t dialogs = driver.PrintDialogs().size();
    Send("PTsi", ZcMake<ZcImageEventData>(JobPicture(30, 20)));
    EXPECT_FALSE(Pref<ZcIntPref>("PtSize")->IsChanged()) << "already 8";
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"PTsz: 8"}) << "sent all the same";
    EXPECT_EQ(driver.PrintDialogs().size(), dialogs + 1) << "the dialog every time";
    EXPECT_FLOAT_EQ(Pref<ZcFloatPref>("PtSizeX")->Value(), c.width) << c.units;
    EXPECT_FLOAT_EQ(Pref<ZcFloatPref>("PtSizeY")->Value(), c.height) << c.units;
  }
}

TEST_F(ZcPrintImageJobsTest, PTpaPrintsTheListOnePictureAPageAndShowsTheDialogOnce) {
  ZcPrint::PrintDialogShown() = false;
  ZcPtr<ZcImageList> list = ZcPtr<ZcImageList>::Adopt(new ZcImageList());
  for (int i = 0; i < 3; ++i) {
    ZcPtr<ZcImageList> layer = ZcPtr<ZcImageList>::Adopt(new ZcImageList());
    layer->sourceImage = JobPicture(30 + 10 * i, 20);
    list->layers.push_back(layer);
  }
  list->layers.insert(list->layers.begin() + 1, ZcPtr<ZcImageList>());  // skipped
  // The first shows the dialog; cancelled, it prints nothing.
  driver.CancelNextPrintDialog();
  {
    ZhPrinterLog log;
    Send("PTpa", ZcMake<ZcImageListEventData>(list));
    EXPECT_EQ(driver.PrintDialogs().size(), 1u);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(ZcPrint::PrintDialogShown());
  }
  // The next skips it, also after that cancel, and prints on the printer
  // chosen since: A, B, C in order, a page each.
  driver.ConfirmNextPrintDialog("");
  module->PrintDialogForImages();
  {
    ZhPrinterLog log;
    Send("PTpa", ZcMake<ZcImageListEventData>(list));
    EXPECT_EQ(driver.PrintDialogs().size(), 2u) << "not shown again";
    ASSERT_EQ(module->PrintItems.size(), 4u);
    EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), 3u);
    const std::vector<std::string> blits = Blits(log);
    ASSERT_EQ(blits.size(), 3u);
    for (const ZcPrintItem& item : module->PrintItems) EXPECT_FALSE(item.Image) << "let go once printed";
  }
  // An empty list prints nothing; another payload does nothing.
  {
    ZhPrinterLog log;
    Send("PTpa", ZcMake<ZcImageListEventData>(ZcPtr<ZcImageList>::Adopt(new ZcImageList())));
    EXPECT_TRUE(module->PrintItems.empty());
    Send("PTpa", ZcMake<ZcStringEventData>(ZcString("x")));
    EXPECT_TRUE(log.Calls().empty());
  }
}

TEST_F(ZcPrintImageJobsTest, ATextPrintBeforeTheFirstPageRequestSkipsItsDialog) {
  ZcPrint::PrintDialogShown() = false;
  ZcPtr<ZcImageList> list = ZcPtr<ZcImageList>::Adopt(new ZcImageList());
  list->sourceImage = JobPicture(30, 20);
  driver.ConfirmNextPrintDialog("");
  // The text print works on the program's module.
  ZcPtr<ZcPrint> saved = ThePrintModule();
  ThePrintModule() = module;
  Send("PTtp", ZcMake<ZcStringEventData>(ZcString("a line")));
  ThePrintModule() = saved;
  ASSERT_TRUE(ZcPrint::PrintDialogShown());
  const size_t dialogs = driver.PrintDialogs().size();
  ZhPrinterLog log;
  Send("PTpa", ZcMake<ZcImageListEventData>(list));
  EXPECT_EQ(driver.PrintDialogs().size(), dialogs);
  EXPECT_EQ(log.Of(ZgPrinterCall::StretchBlt).size(), 1u) << "a list of one picture";
  // While a job runs, a request changes nothing.
  module->PrintBusy = true;
  Send("PTsi", ZcMake<ZcImageEventData>(JobPicture(5, 5)));
  EXPECT_EQ(module->PrintItems.size(), 1u);
  EXPECT_FALSE(module->PrintItems[0].Image);
  module->PrintBusy = false;
}

}  // namespace
