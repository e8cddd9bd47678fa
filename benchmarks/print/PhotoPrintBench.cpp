// The photo layout over 20 pictures of 4000 x 3000 pixels: a preview run
// (placement, captions and drawing of the page shown) beside the drawing
// alone, BlendRect of the same pictures into the same preview boxes; and a
// print run at 600 dpi resampling each picture (mode 2) onto the headless
// printer's PDF. The 20 entries share one picture, so that the run's memory
// stays that of one.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsModule.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "print/ZcPrint.h"

namespace photo_print_bench {

constexpr int kPictures = 20;

void RegisterPrefClassesForBench() {
  static const bool done = [] {
    uint32_t count = 0;
    const ZcPrefClassRegistration* table = PrefClassRegistrations(count);
    for (uint32_t i = 0; i < count; ++i) table[i].hook(true);
    return true;
  }();
  (void)done;
}

template <typename P, typename V>
void SetPref(const char* key, V value) {
  auto* pref = ZcPrefCast<P>(GetPrefList()->AddPref(ZcString(key), P::StaticClassName(), 0));
  if (pref != nullptr) pref->SetValue(value);
}

ZcPtr<ZcImage> Picture() {
  static ZcPtr<ZcImage> picture = [] {
    ZcPtr<ZcImage> made = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(4000, 3000));
    for (int32_t y = 0; y < 3000; ++y) {
      for (int32_t x = 0; x < 4000; ++x) {
        ZcRgba32Pixel pixel;
        pixel.blue = static_cast<uint8_t>(x);
        pixel.green = static_cast<uint8_t>(y);
        pixel.red = static_cast<uint8_t>(x + y);
        pixel.alpha = 255;
        made->PutPixelRgba32(pixel, x, y);
      }
    }
    return made;
  }();
  return picture;
}

// Twenty captioned pictures of 1.5 x 1.125 inches: all on the first page.
void FillModule(ZcPrint& print) {
  RegisterPrefClassesForBench();
  setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0);
  SetPref<ZcFloatPref>("PtSizeX", 1.5f);
  SetPref<ZcFloatPref>("PtSizeY", 1.125f);
  SetPref<ZcBoolPref>("PtLabel", true);
  SetPref<ZcBoolPref>("PtExtn", true);
  print.PrintItems.clear();
  for (int i = 0; i < kPictures; ++i) {
    ZcPrintItem item;
    item.Image = Picture();
    item.Path = ZcString(("/photos/holiday-" + std::to_string(i) + ".jpg").c_str());
    print.PrintItems.push_back(item);
  }
  print.PrintCount = 0;
  print.PageDots = ZcPoint(2550, 3300);
  print.PrinterDpi = ZcDPoint2d(300, 300);
  print.MarginTopLeft = ZcDPoint2d(0.25, 0.25);
  print.MarginBottomRight = ZcDPoint2d(0.25, 0.25);
}

void BM_PhotoPreviewRun(benchmark::State& state) {
  ZcPrint print;
  FillModule(print);
  for (auto _ : state) print.LayoutAndPrintPhotos(false, false);
  if (print.PhotoRun().placements.size() != kPictures || print.PageCount != 1)
    state.SkipWithError("the pictures are not all on the page shown");
}

// The same run without captions: what the placement costs beside the drawing.
void BM_PhotoPreviewRunNoCaptions(benchmark::State& state) {
  ZcPrint print;
  FillModule(print);
  SetPref<ZcBoolPref>("PtLabel", false);
  for (auto _ : state) print.LayoutAndPrintPhotos(false, false);
  SetPref<ZcBoolPref>("PtLabel", true);
  if (print.PhotoRun().placements.size() != kPictures || print.PageCount != 1)
    state.SkipWithError("the pictures are not all on the page shown");
}

// The same run with names the run before did not show (the extension shown
// and left off in turn): every caption is set and measured afresh, as in
// the first run over a list.
void BM_PhotoPreviewRunNewCaptions(benchmark::State& state) {
  ZcPrint print;
  FillModule(print);
  bool extension = true;
  for (auto _ : state) {
    extension = !extension;
    SetPref<ZcBoolPref>("PtExtn", extension);
    print.LayoutAndPrintPhotos(false, false);
  }
  SetPref<ZcBoolPref>("PtExtn", true);
  if (print.PhotoRun().placements.size() != kPictures || print.PageCount != 1)
    state.SkipWithError("the pictures are not all on the page shown");
}

void BM_BlendRectAlone(benchmark::State& state) {
  ZcPrint print;
  FillModule(print);
  print.LayoutAndPrintPhotos(false, false);
  ZcPtr<ZcImage> preview = CreateOffscreenImage(print.PageImage->GetSizePoint().x, print.PageImage->GetSizePoint().y, 32);
  ZcPtr<ZcImage> picture = Picture();
  for (auto _ : state) {
    for (const auto& placement : print.PhotoRun().placements)
      preview->BlendRect(picture.Get(), picture->GetBounds(), placement.preview, 1.0f, 0, nullptr);
    benchmark::ClobberMemory();
  }
}

void BM_PhotoPrintRun600DpiMode2(benchmark::State& state) {
  char pattern[] = "/tmp/zcbench-XXXXXX";
  const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
  const std::string output = folder + "/photos.pdf";
  ZcPrint print;
  FillModule(print);
  SetPref<ZcIntPref>("PtInterp", 2);
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.output = output;
  ZhHeadlessBackend::Instance().QueuePrintAnswer(answer);
  // The dialog reads the printer's metrics (Letter at 600 dpi); the runs
  // measured reuse its choice.
  print.PrintDialogForImages();
  for (auto _ : state) {
    if (print.LayoutAndPrintPhotos(true, false)) state.SkipWithError("the photos were not printed");
  }
  std::remove(output.c_str());
  rmdir(folder.c_str());
}

BENCHMARK(BM_PhotoPreviewRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPreviewRunNoCaptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPreviewRunNewCaptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRectAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPrintRun600DpiMode2)->Unit(benchmark::kMillisecond);

}  // namespace photo_print_bench
