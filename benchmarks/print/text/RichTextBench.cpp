// A window's text step at the rich text's level: "Select file" at 14 pixels
// set into a 200 x 30 Rgba image, plain and smoothed, against the platform's
// own text output into a 24-bit bitmap (one TextOutA, no composition).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/win32/Gdi32.h"
#include "print/text/ZcRichText.h"

namespace {

const char kText[] = "Select file";

// The pinned fonts of the tests, when the caller has not chosen others.
void UsePinnedFonts() { setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0); }

void BM_TextOutBaseline(benchmark::State& state) {
  UsePinnedFonts();
  ZcPtr<ZcImage> image = CreateOffscreenImage(200, 30, 24);
  HDC dc = image->GetOffscreenDc();
  HFONT font = CreateFontA(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : state) {
    TextOutA(dc, 20, 3, kText, static_cast<int>(sizeof(kText) - 1));
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_TextOutBaseline);

void BM_RichTextWindowStep(benchmark::State& state) {
  UsePinnedFonts();
  const bool smooth = state.range(0) != 0;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(200, 30));
  ZcRichText text;
  const ZcRect clip(0, 0, 199, 29);
  for (auto _ : state) {
    text.SetText(ZcString(kText), ZcString("Arial"), 14, ZcRgbaFloats(0.1f, 0.1f, 0.1f, 1));
    const ZcDPoint2d extent = text.Measure(1.0, 1.0);
    text.Draw(*image, ZcDPoint2d((200 - static_cast<int32_t>(extent.x)) / 2, 3), ZcDPoint2d(1, 1), smooth, &clip,
              0.0, nullptr, 1.0, 0, INT32_MAX);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RichTextWindowStep)->Arg(0)->Arg(1)->ArgName("smooth");

}  // namespace
