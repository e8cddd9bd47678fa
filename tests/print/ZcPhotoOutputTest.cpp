// The photo layout's output: captions and pictures sent to the printer page
// by page, or drawn into the preview of the page shown; grey; the preview
// handed on; the document ended or aborted; failures and a cancel.

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/testing/PrinterTesting.h"
#include "print/ZcPrintBlocks.h"
#include "print/photo/ZcPreviewCaptions.h"
#include "text/ZcRichText.h"
#include "tests/print/PhotoPixels.h"
#include "tests/print/PhotoTestSupport.h"
#include "tests/support/PdfTools.h"
#include "tests/ui/ImageCompare.h"

namespace {

constexpr const char* kGeneralError = "Could not print because of an error";
constexpr const char* kDiskFull = "Could not print because the print cache disk is full";

// A caption's extent as the run measures it: its name at `height` in the
// face the run asks for.
ZcDPoint2d CaptionExtent(const std::string& name, int32_t height) {
  ZcRichText text;
  return SetCaptionText(text, ZcString(name.c_str()), height);
}

// Every pixel of two images, as the exchange form shows them.
std::vector<std::string> PixelsOf(ZcImage& image) {
  std::vector<std::string> pixels;
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) pixels.push_back(PhotoPixelText(image.GetPixelRgba32(x, y)));
  }
  return pixels;
}

// The images 'PRim' brought, and every code heard, in order.
class PreviewWatcher : public ZcEventRecipient {
 public:
  PreviewWatcher() {
    for (const char* code : {"PRim", "PTnt", "PTn4"}) ZcEventQue::Get()->AddRecipient(Code(code), this, 9);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return nullptr;
    codes.push_back(code);
    if (auto* image = ZcEventCast<ZcImageEventData>(payload)) {
      images.push_back(image->image.Get());
      names.push_back(image->name.StdCopy());
    }
    return nullptr;
  }
  std::vector<ZcID> codes;
  std::vector<ZcImage*> images;
  std::vector<std::string> names;
};

class ZcPhotoOutputTest : public PhotoRunTest {
 protected:
  // An entry holding a picture of one colour, and the path it came from.
  void AddFilled(int32_t width, int32_t height, const ZcRgba32Pixel& colour, const std::string& path = "") {
    ZcPrintItem item;
    item.Image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) item.Image->PutPixelRgba32(colour, x, y);
    }
    item.Path = ZcString(path.c_str());
    module->PrintItems.push_back(item);
  }
  // Eight by five inches on Letter at 300 dpi: a 1.6 : 1 picture fills a
  // cell (two a page), a 2.4 : 1 picture fills two thirds of one (three a
  // page). This list gives pages 1, 1, 2, 2, 2, 3.
  void SixOnThreePages() {
    Held<ZcFloatPref>("PtSizeX", 8.0f);
    Held<ZcFloatPref>("PtSizeY", 5.0f);
    for (int i = 0; i < 2; ++i) AddFilled(160, 100, PhotoPixel(0, 0, 255));
    for (int i = 0; i < 3; ++i) AddFilled(240, 100, PhotoPixel(0, 255, 0));
    AddFilled(160, 100, PhotoPixel(255, 0, 0));
    module->PrintCount = 0;
  }
  std::vector<int32_t> Pages() const {
    std::vector<int32_t> pages;
    for (const auto& p : module->PhotoRun().placements) pages.push_back(p.page);
    return pages;
  }
  // The print dialog chooses the printer (Letter at 600 dpi) and writes a
  // PDF at `output`; the print run follows its preview run.
  bool PrintToPdf(const std::string& output) {
    driver.ConfirmNextPrintDialog(output);
    module->PrintDialogForImages();
    services.shown.clear();
    return module->LayoutAndPrintPhotos(true, false);
  }
  static std::vector<RECT> Blits(const ZhPrinterLog& log) {
    std::vector<RECT> rects;
    for (const auto& entry : log.Of(ZgPrinterCall::StretchBlt)) rects.push_back(entry.rect);
    return rects;
  }
  static std::string RectOf(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " + std::to_string(r.right - r.left) +
           " x " + std::to_string(r.bottom - r.top);
  }
  // Where a caption of `name` under `placed` is copied on paper at 300 dpi.
  static std::string CaptionBlock(const ZcRect& placed, const std::string& name) {
    const ZcDPoint2d extent = CaptionExtent(name, 25);
    const float width = static_cast<float>(extent.x);
    const float height = static_cast<float>(extent.y);
    RECT r;
    r.left = CaptionLeft(placed, width) - 16;
    r.top = placed.bottom + 2 - 16;
    r.right = r.left + static_cast<int32_t>(32.0f + width);
    r.bottom = r.top + static_cast<int32_t>(32.0f + height);
    return RectOf(r);
  }
  static std::string PictureBlock(const ZcRect& placed) {
    return RectOf(RECT{placed.left, placed.top, placed.right + 1, placed.bottom + 1});
  }
  // Pixels of the preview that are neither the white page nor its outline.
  int32_t DrawnPixels() const {
    ZcImage& preview = *module->PageImage;
    int32_t drawn = 0;
    const ZcPoint size = preview.GetSizePoint();
    for (int32_t y = 0; y < size.y; ++y) {
      for (int32_t x = 0; x < size.x; ++x) {
        const std::string p = PhotoPixelText(preview.GetPixelRgba32(x, y));
        drawn += p != "255,255,255,255" && p != "204,204,204,255";
      }
    }
    return drawn;
  }
};

TEST(ZcPhotoOutputRulesTest, CaptionSizeAndPlaceAndThePrintedBlock) {
  struct Height {
    double dpi, scale;
    int32_t height;
  };
  for (const Height& c : {Height{300, 1, 25}, Height{600, 1, 50}, Height{360, 1, 30}, Height{200, 1, 16},
                          Height{12, 1, 1}, Height{300, 0.1, 2}, Height{300, 0.05, 1}, Height{300, 0.02, 1}}) {
    EXPECT_EQ(CaptionHeight(c.dpi, c.scale), c.height) << c.dpi << " dpi at " << c.scale;
  }
  // Centred across the box; wider than the box it starts left of it.
  EXPECT_EQ(CaptionLeft(ZcRect(100, 0, 299, 10), 300.0f), 49);
  EXPECT_EQ(CaptionLeft(ZcRect(100, 0, 299, 10), 99.0f), 150);
  EXPECT_EQ(CaptionLeft(ZcRect(100, 0, 299, 10), 0.0f), 199);

  struct Block {
    const char* name;
    ZcPoint picture;
    ZcRect placed;
    uint8_t sampling;
    double dpi;
    ZcPoint block;
  };
  const Block cases[] = {
      {"mode 2 at 600 dpi", {3000, 2000}, {0, 0, 1200, 1800}, 2, 600, {600, 900}},
      {"mode 3 at exactly 450", {3000, 2000}, {0, 0, 1200, 1800}, 3, 450, {1201, 1801}},
      {"mode 7 at 300", {3000, 2000}, {5, 5, 104, 54}, 7, 300, {100, 50}},
      {"mode 0 keeps the picture", {3000, 2000}, {0, 0, 1200, 1800}, 0, 1200, {3000, 2000}},
      {"mode 1 keeps the picture", {3000, 2000}, {0, 0, 99, 99}, 1, 600, {3000, 2000}},
      {"a turned copy keeps the unturned size", {3000, 2000}, {0, 0, 1999, 2999}, 1, 600, {3000, 2000}},
      {"a dot-wide copy keeps a pixel", {3000, 2000}, {0, 0, 0, 0}, 2, 1200, {1, 1}},
  };
  for (const Block& c : cases) {
    EXPECT_EQ(PrintBlockSize(c.picture, c.placed, c.sampling, c.dpi), c.block) << c.name;
  }
}

// The preview's captions are kept from one run to the next and laid as the
// rich text draws them; a run lets go of those it did not draw, and a new
// face or height of all of them.
TEST(ZcPhotoOutputRulesTest, PreviewCaptionsAreKeptFromRunToRunAndDrawnAsTheRichTextDrawsThem) {
  ZcPreviewCaptions captions;
  captions.StartRun(CaptionFace(), 12);
  for (const char* name : {"beach.jpg", "lake.png", "a"}) {
    EXPECT_EQ(captions.Find(ZcString(name)).width, static_cast<float>(CaptionExtent(name, 12).x)) << name;
  }
  EXPECT_EQ(captions.Count(), 3u);
  // A kept caption on a 32-bit preview, and a 24-bit image the text is set
  // on directly, each twice: the first drawing and a kept one.
  for (int32_t depth : {32, 24}) {
    for (const char* name : {"beach.jpg", "gjpq.tif", " "}) {
      for (int round = 0; round < 2; ++round) {
        ZcPtr<ZcImage> laid = CreateOffscreenImage(90, 40, depth);
        ZcPtr<ZcImage> drawn = CreateOffscreenImage(90, 40, depth);
        laid->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
        drawn->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
        captions.Draw(*laid, ZcString(name), captions.Find(ZcString(name)), ZcDPoint2d(5.5, -2));
        ZcRichText text;
        SetCaptionText(text, ZcString(name), 12);
        text.Draw(*drawn, ZcDPoint2d(5.5, -2), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
        EXPECT_EQ(PixelsOf(*laid), PixelsOf(*drawn)) << name << " at depth " << depth << ", round " << round;
      }
    }
  }
  EXPECT_EQ(captions.Count(), 5u);
  // The next run draws one of them: the others wait one run more.
  captions.StartRun(CaptionFace(), 12);
  captions.Find(ZcString("lake.png"));
  EXPECT_EQ(captions.Count(), 5u);
  captions.StartRun(CaptionFace(), 12);
  EXPECT_EQ(captions.Count(), 1u);
  captions.StartRun(CaptionFace(), 13);
  EXPECT_EQ(captions.Count(), 0u);
  EXPECT_EQ(captions.Find(ZcString("lake.png")).width, static_cast<float>(CaptionExtent("lake.png", 13).x));
  captions.StartRun(ZcString("Courier New"), 13);
  EXPECT_EQ(captions.Count(), 0u);
}

TEST_F(ZcPhotoOutputTest, PagesChangeWhereTheEntriesPagesChange) {
  driver.RecordPrintsOnly();
  SixOnThreePages();
  {
    ZhPrinterLog log;
    EXPECT_FALSE(PrintRun());
    ASSERT_EQ(Pages(), (std::vector<int32_t>{1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "StretchBlt", "StretchBlt", "EndPage",
                                                     "StartPage", "StretchBlt", "StretchBlt", "StretchBlt", "EndPage",
                                                     "StartPage", "StretchBlt", "EndPage", "EndDoc"}));
    // Each picture onto its placed rectangle.
    const std::vector<RECT> blits = Blits(log);
    for (size_t i = 0; i < blits.size(); ++i) {
      EXPECT_EQ(RectOf(blits[i]), PictureBlock(module->PhotoRun().placements[i].placed)) << i;
    }
    EXPECT_EQ(module->PrinterDC, nullptr);
    EXPECT_FALSE(module->PrintBusy);
    EXPECT_TRUE(services.shown.empty());
  }
  // One page: no page change.
  module->PrintItems.resize(2);
  {
    ZhPrinterLog log;
    EXPECT_FALSE(PrintRun());
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "StretchBlt", "StretchBlt", "EndPage",
                                                     "EndDoc"}));
  }
  // Nothing to print: the document holds one empty page.
  module->PrintItems.clear();
  {
    ZhPrinterLog log;
    EXPECT_FALSE(PrintRun());
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "EndPage", "EndDoc"}));
    EXPECT_EQ(module->PrinterDC, nullptr);
  }
}

TEST_F(ZcPhotoOutputTest, CaptionsGoOnPaperBeforeTheirPicturesInBlocksOfTheirOwnSize) {
  driver.RecordPrintsOnly();
  Held<ZcBoolPref>("PtLabel", true);
  Held<ZcFloatPref>("PtSizeX", 3.0f);
  Held<ZcFloatPref>("PtSizeY", 2.0f);
  AddFilled(30, 20, PhotoPixel(0, 0, 255), "/p/beach.jpg");
  AddFilled(30, 20, PhotoPixel(0, 0, 255), "/p/archive.tar.gz");
  AddFilled(30, 20, PhotoPixel(0, 0, 255), "/p/kept.jpg");
  module->PrintItems.back().FileName = ZcString("kept.jpg");  // asked for by another job first
  AddFilled(30, 20, PhotoPixel(0, 0, 255));                        // made from an image: no path
  module->PrintCount = 0;
  struct Run {
    bool extension;
    std::vector<std::string> names;
  };
  for (const Run& run : {Run{true, {"beach.jpg", "archive.tar.gz", "kept.jpg", ""}},
                         Run{false, {"beach", "archive.tar", "kept.jpg", ""}}}) {
    Held<ZcBoolPref>("PtExtn", run.extension);
    ZhPrinterLog log;
    EXPECT_FALSE(PrintRun());
    const std::vector<RECT> blits = Blits(log);
    const auto& placements = module->PhotoRun().placements;
    ASSERT_EQ(blits.size(), 2 * placements.size());
    for (size_t i = 0; i < placements.size(); ++i) {
      EXPECT_EQ(RectOf(blits[2 * i]), CaptionBlock(placements[i].placed, run.names[i])) << run.names[i];
      EXPECT_EQ(RectOf(blits[2 * i + 1]), PictureBlock(placements[i].placed)) << run.names[i];
    }
    EXPECT_EQ(CaptionBlock(placements[0].placed, "beach.jpg") == CaptionBlock(placements[0].placed, "beach"), false);
  }
  // The print list's own entries are not the ones the run named.
  EXPECT_TRUE(module->PrintItems[0].FileName.IsEmpty());
}

TEST_F(ZcPhotoOutputTest, TheCaptionImageIsKeptWhileLargeEnoughElseMadeToMeasure) {
  driver.RecordPrintsOnly();
  Held<ZcBoolPref>("PtLabel", true);
  Held<ZcBoolPref>("PtExtn", true);
  const std::string name = "a rather long name for a holiday picture.jpg";
  AddFilled(30, 20, PhotoPixel(0, 0, 255), "/p/" + name);
  const ZcDPoint2d extent = CaptionExtent(name, 25);
  const int32_t width = static_cast<int32_t>(32.0f + static_cast<float>(extent.x));
  const int32_t height = static_cast<int32_t>(32.0f + static_cast<float>(extent.y));
  ASSERT_GT(width, 300);
  struct Case {
    ZcPoint before;
    bool kept;
  };
  for (const Case& c : {Case{{width + 68, 100}, true}, Case{{width, height}, true}, Case{{width - 1, 100}, false},
                        Case{{width + 68, height - 1}, false}}) {
    module->ScratchImage = CreateOffscreenImage(c.before.x, c.before.y, 32);
    // Held, so an image made anew cannot come back at the same address.
    const ZcPtr<ZcImage> before = module->ScratchImage;
    EXPECT_FALSE(PrintRun());
    ASSERT_TRUE(module->ScratchImage);
    EXPECT_EQ(module->ScratchImage.Get() == before.Get(), c.kept) << c.before.x << " x " << c.before.y;
    const ZcPoint after = module->ScratchImage->GetSizePoint();
    EXPECT_EQ(after, c.kept ? c.before : ZcPoint(width, height)) << c.before.x << " x " << c.before.y;
    // The text on white of alpha 0, 16 pixels in.
    EXPECT_EQ(PhotoPixelText(module->ScratchImage->GetPixelRgba32(0, 0)), "255,255,255,0");
    EXPECT_EQ(PhotoPixelText(module->ScratchImage->GetPixelRgba32(after.x - 1, after.y - 1)), "255,255,255,0");
  }
  // None yet: made for the first caption.
  module->ScratchImage.Reset();
  EXPECT_FALSE(PrintRun());
  ASSERT_TRUE(module->ScratchImage);
  EXPECT_EQ(module->ScratchImage->GetSizePoint(), ZcPoint(width, height));
}

TEST_F(ZcPhotoOutputTest, GreyPrintsAsThePreviewShowsItAndTransparencyAsWhite) {
  Held<ZcIntPref>("PtColor", 1);
  Held<ZcFloatPref>("PtSizeX", 4.0f);
  Held<ZcFloatPref>("PtSizeY", 2.0f);
  // The left half transparent, the right half (blue 10, green 20, red 31).
  AddFilled(40, 20, PhotoPixel(10, 20, 31));
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) module->PrintItems[0].Image->PutPixelRgba32(PhotoPixel(10, 20, 31, 0), x, y);
  }
  module->PrintCount = 0;

  ZcTempFolder folder;
  const std::string output = folder.File("grey.pdf");
  EXPECT_FALSE(PrintToPdf(output));
  EXPECT_TRUE(services.shown.empty());
  ASSERT_EQ(module->PhotoRun().placements.size(), 1u);
  const ZcRect placed = module->PhotoRun().placements[0].placed;
  // At 600 dpi with quarter-inch margins: the page's dot is the printable
  // area's plus 150; read back at 150 dpi.
  ZcPdfPixels pixels;
  ASSERT_TRUE(ZcRenderPdf(output, 1, 150, 0, 0, 1275, 1650, pixels));
  const int32_t row = (150 + (placed.top + placed.bottom) / 2) / 4;
  const int32_t opaque = (150 + placed.left + placed.Width() * 3 / 4) / 4;
  const int32_t clear = (150 + placed.left + placed.Width() / 4) / 4;
  EXPECT_EQ(pixels.At(opaque, row), 0x141414u) << "grey 20";
  EXPECT_EQ(pixels.At(clear, row), 0xffffffu) << "white paper under transparent pixels";

  // The preview shows the same grey; the page and its outline stay.
  module->LayoutAndPrintPhotos(false, false);
  const ZcRect shown = module->PhotoRun().placements[0].preview;
  ZcImage& preview = *module->PageImage;
  EXPECT_EQ(PhotoPixelText(preview.GetPixelRgba32(shown.right - 1, (shown.top + shown.bottom) / 2)), "20,20,20,255");
  EXPECT_EQ(PhotoPixelText(preview.GetPixelRgba32(0, 0)), "255,255,255,255");
  const ZcRect outline = module->PhotoRun().previewPrintableRect;
  EXPECT_EQ(PhotoPixelText(preview.GetPixelRgba32(outline.left, outline.bottom - 1)), "204,204,204,255");
}

TEST_F(ZcPhotoOutputTest, FailedBlitsAndACancelFinishTheEntryInHandAndAbortTheDocument) {
  driver.RecordPrintsOnly();
  Held<ZcFloatPref>("PtSizeX", 2.0f);
  Held<ZcFloatPref>("PtSizeY", 2.0f);
  AddFilled(20, 20, PhotoPixel(0, 0, 255), "/p/one.jpg");
  AddFilled(20, 20, PhotoPixel(0, 0, 255), "/p/two.jpg");
  module->PrintCount = 0;
  struct Case {
    const char* name;
    bool labels;
    ZgPrinterCall call;
    DWORD error;
    int nth;
    int32_t cancelAt;
    int blits;
    std::vector<std::string> shown;
  };
  // Placing takes steps 0 to 3; drawing the first entry 4 and 5.
  const Case cases[] = {
      {"a picture's blit without a cause", false, ZgPrinterCall::StretchBlt, 0, 1, -1, 1, {kGeneralError}},
      {"a picture's blit, disk full", false, ZgPrinterCall::StretchBlt, 112, 1, -1, 1, {kDiskFull}},
      {"a caption's blit: its picture still sent", true, ZgPrinterCall::StretchBlt, 5, 1, -1, 2, {kGeneralError}},
      {"both blits of the entry", true, ZgPrinterCall::StretchBlt, 5, 0, -1, 2, {kGeneralError, kGeneralError}},
      {"a cancel after the caption", true, ZgPrinterCall::AbortDoc, 0, 0, 4, 2, {}},
      {"a cancel after the picture", false, ZgPrinterCall::AbortDoc, 0, 0, 5, 1, {}},
  };
  for (const Case& c : cases) {
    Held<ZcBoolPref>("PtLabel", c.labels);
    ZhPrinterFaults faults;
    if (c.call != ZgPrinterCall::AbortDoc) faults.Fail(c.call, c.error, c.nth);
    PhotoStepWatcher watcher(10);
    watcher.cancelAt = c.cancelAt;
    ZhPrinterLog log;
    EXPECT_TRUE(PrintRun()) << c.name;
    EXPECT_EQ(static_cast<int>(log.Of(ZgPrinterCall::StretchBlt).size()), c.blits) << c.name;
    std::vector<std::string> tail = log.Calls();
    tail.erase(tail.begin(), tail.end() - 2);
    EXPECT_EQ(tail, (std::vector<std::string>{"EndPage", "AbortDoc"})) << c.name;
    EXPECT_EQ(services.shown, c.shown) << c.name;
    EXPECT_EQ(module->PrinterDC, nullptr) << c.name;
    EXPECT_FALSE(module->PrintBusy) << c.name;
  }
}

TEST_F(ZcPhotoOutputTest, ABlockBeyondTheImageLimitIsReportedAndNotDrawn) {
  driver.RecordPrintsOnly();
  // 40-inch pictures resampled at 300 dpi: a block of 12000 x 12000 pixels.
  Held<ZcFloatPref>("PtSizeX", 40.0f);
  Held<ZcFloatPref>("PtSizeY", 40.0f);
  Held<ZcIntPref>("PtInterp", 2);
  AddFilled(30, 30, PhotoPixel(0, 0, 255));
  AddFilled(30, 30, PhotoPixel(0, 0, 255));
  module->PrintCount = 0;
  driver.ConfirmNextPrintDialog("");
  module->PrintDialogForImages();
  module->PageDots = ZcPoint(13000, 13000);
  module->PrinterDpi = ZcDPoint2d(300, 300);
  services.shown.clear();
  ZhPrinterLog log;
  EXPECT_TRUE(module->LayoutAndPrintPhotos(true, false));
  EXPECT_TRUE(log.Of(ZgPrinterCall::StretchBlt).empty());
  EXPECT_EQ(std::count(services.shown.begin(), services.shown.end(), kGeneralError), 1) << "the second not begun";
  EXPECT_EQ(log.Calls().back(), "AbortDoc");
}

TEST_F(ZcPhotoOutputTest, TheDocumentsEndReportsItsFailures) {
  driver.RecordPrintsOnly();
  AddFilled(20, 20, PhotoPixel(0, 0, 255));
  module->PrintCount = 0;
  struct Case {
    const char* name;
    ZgPrinterCall call;
    DWORD error;
    const char* end;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"the last page, disk full", ZgPrinterCall::EndPage, 112, "AbortDoc", {kDiskFull}},
      {"the last page without a cause", ZgPrinterCall::EndPage, 0, "AbortDoc", {}},
      // Where the output file is written: titled by its reason too.
      {"the document's end", ZgPrinterCall::EndDoc, 5, "EndDoc", {std::string(kGeneralError) + ". Permission denied."}},
  };
  for (const Case& c : cases) {
    ZhPrinterFaults faults;
    faults.Fail(c.call, c.error);
    ZhPrinterLog log;
    services.watchedDc = &module->PrinterDC;
    EXPECT_TRUE(PrintRun()) << c.name;
    EXPECT_EQ(log.Calls().back(), c.end) << c.name;
    EXPECT_EQ(services.shown, c.shown) << c.name;
    // The document's end is told once the context is gone.
    if (c.call == ZgPrinterCall::EndDoc) {
      EXPECT_EQ(services.dcHeld, std::vector<bool>{false}) << c.name;
    }
    services.watchedDc = nullptr;
    services.dcHeld.clear();
    EXPECT_EQ(module->PrinterDC, nullptr) << c.name;
  }
}

TEST_F(ZcPhotoOutputTest, APreviewRunDrawsOnlyThePageShownAndHandsItOn) {
  SixOnThreePages();
  struct Case {
    int32_t page;
    bool red, green, blue;
  };
  for (const Case& c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                        Case{4, false, false, false}}) {
    module->CurrentPage = c.page;
    PreviewWatcher watcher;
    EXPECT_FALSE(module->LayoutAndPrintPhotos(false, false));
    // One 'PRim' with the preview, before the page texts.
    ASSERT_EQ(watcher.images.size(), 1u) << c.page;
    EXPECT_EQ(watcher.images[0], module->PageImage.Get());
    EXPECT_EQ(watcher.names[0], "");
    ASSERT_FALSE(watcher.codes.empty());
    EXPECT_EQ(watcher.codes[0], ZcFourCC("PRim"));
    EXPECT_EQ(std::count(watcher.codes.begin(), watcher.codes.end(), ZcFourCC("PTn4")), 1);
    bool red = false, green = false, blue = false;
    ZcImage& preview = *module->PageImage;
    for (int32_t y = 0; y < preview.GetSizePoint().y; ++y) {
      for (int32_t x = 0; x < preview.GetSizePoint().x; ++x) {
        const ZcRgba32Pixel p = preview.GetPixelRgba32(x, y);
        red |= p.red == 255 && p.green == 0;
        green |= p.green == 255 && p.red == 0;
        blue |= p.blue == 255 && p.red == 0;
      }
    }
    EXPECT_EQ(red, c.red) << c.page;
    EXPECT_EQ(green, c.green) << c.page;
    EXPECT_EQ(blue, c.blue) << c.page;
    if (c.page == 4) {
      EXPECT_EQ(DrawnPixels(), 0) << "past the last page: the background alone";
    }
  }
  // A print run hands nothing on.
  driver.RecordPrintsOnly();
  PreviewWatcher watcher;
  driver.ConfirmNextPrintDialog("");
  module->PrintDialogForImages();
  watcher.images.clear();
  watcher.codes.clear();
  EXPECT_FALSE(module->LayoutAndPrintPhotos(true, false));
  EXPECT_TRUE(watcher.codes.empty());
}

// A page shown again, with its captions kept or made afresh after another
// page, is the same picture.
TEST_F(ZcPhotoOutputTest, APageShownAgainIsTheSame) {
  Held<ZcBoolPref>("PtLabel", true);
  SixOnThreePages();
  for (size_t i = 0; i < module->PrintItems.size(); ++i) {
    module->PrintItems[i].Path = ZcString(("/photos/p" + std::to_string(i) + ".png").c_str());
  }
  module->CurrentPage = 1;
  module->LayoutAndPrintPhotos(false, false);
  const std::vector<std::string> first = PixelsOf(*module->PageImage);
  EXPECT_GT(DrawnPixels(), 0);
  for (int32_t page : {1, 2, 1}) {
    module->CurrentPage = page;
    module->LayoutAndPrintPhotos(false, false);
    if (page == 1) {
      EXPECT_EQ(PixelsOf(*module->PageImage), first);
    }
  }
  EXPECT_EQ(module->PreviewCaptions().Count(), 5u);
}

TEST_F(ZcPhotoOutputTest, ThePreviewOfTwoCaptionedPicturesInColourAndInGrey) {
  Held<ZcBoolPref>("PtLabel", true);
  Held<ZcBoolPref>("PtExtn", true);
  Held<ZcFloatPref>("PtSizeX", 3.0f);
  Held<ZcFloatPref>("PtSizeY", 4.0f);
  Held<ZcFloatPref>("PtSep", 0.5f);
  Held<ZcBoolPref>("PtCenter", true);
  AddFilled(30, 40, PhotoPixel(40, 120, 220), "/photos/sunset.png");
  AddFilled(40, 30, PhotoPixel(200, 90, 20), "/photos/lake.png");
  // The second picture's top-left quarter transparent.
  for (int32_t y = 0; y < 15; ++y) {
    for (int32_t x = 0; x < 20; ++x) module->PrintItems[1].Image->PutPixelRgba32(PhotoPixel(0, 0, 0, 0), x, y);
  }
  module->PrintCount = 0;
  module->LayoutAndPrintPhotos(false, false);
  EXPECT_TRUE(MatchesReference(*module->PageImage, "photo-preview-colour", ZcImageTolerance(), "print/references"));
  Held<ZcIntPref>("PtColor", 2);
  module->LayoutAndPrintPhotos(false, false);
  EXPECT_TRUE(MatchesReference(*module->PageImage, "photo-preview-grey", ZcImageTolerance(), "print/references"));
}

TEST_F(ZcPhotoOutputTest, FivePicturesTwiceWithCaptionsAndCentringOnPaper) {
  Held<ZcBoolPref>("PtLabel", true);
  Held<ZcBoolPref>("PtCenter", true);
  Held<ZcIntPref>("PtCopies", 2);
  Held<ZcFloatPref>("PtSizeX", 3.0f);
  Held<ZcFloatPref>("PtSizeY", 4.0f);
  Held<ZcFloatPref>("PtSep", 0.25f);
  const uint32_t colours[] = {0xd02020u, 0x20a020u, 0x2040d0u, 0xe0c020u, 0x802080u};
  for (int i = 0; i < 5; ++i) {
    const uint32_t c = colours[i];
    AddFilled(30, 40, PhotoPixel(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff), "/photos/picture" + std::to_string(i) + ".jpg");
  }
  ZcTempFolder folder;
  const std::string output = folder.File("photos.pdf");
  EXPECT_FALSE(PrintToPdf(output));
  EXPECT_TRUE(services.shown.empty());
  EXPECT_EQ(module->PrinterDpi, ZcDPoint2d(600, 600));
  const auto placements = module->PhotoRun().placements;
  ASSERT_EQ(placements.size(), 10u);
  ZcPdfInfo info;
  ASSERT_TRUE(ZcReadPdfInfo(output, info));
  EXPECT_EQ(info.pages, placements.back().page);
  EXPECT_EQ(info.pages, module->PageCount);
  EXPECT_GT(info.pages, 1);
  // Read back at 100 dpi: a page dot is (printable dot + 150) / 6.
  for (int32_t page = 1; page <= info.pages; ++page) {
    ZcPdfPixels pixels;
    ASSERT_TRUE(ZcRenderPdf(output, page, 100, 0, 0, 850, 1100, pixels));
    for (size_t i = 0; i < placements.size(); ++i) {
      if (placements[i].page != page) continue;
      const ZcRect& r = placements[i].placed;
      const int32_t x = (150 + (r.left + r.right) / 2) / 6;
      const int32_t y = (150 + (r.top + r.bottom) / 2) / 6;
      const uint32_t seen = pixels.At(x, y);
      const uint32_t want = colours[i / 2];
      for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((seen >> shift) & 0xff), static_cast<int>((want >> shift) & 0xff), 2)
            << "copy " << i << " on page " << page;
      }
      // The caption's ink in the strip below the picture.
      bool ink = false;
      const int32_t top = (150 + r.bottom + 4) / 6;
      for (int32_t row = top; row < top + 6 && !ink; ++row) {
        for (int32_t column = (150 + r.left) / 6; column <= (150 + r.right) / 6; ++column) {
          ink |= (pixels.At(column, row) & 0xff) < 100;
        }
      }
      EXPECT_TRUE(ink) << "caption of copy " << i;
    }
  }
}

}  // namespace
