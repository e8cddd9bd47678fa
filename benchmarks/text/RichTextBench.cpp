// The rich text's drawing and measuring against the platform's own text
// output and cairo's.
//
//  - A window's text step: "Select file" at 14 pixels set into a 200 x 30
//    Rgba image, plain and smoothed, and the mask path alone into a 394 x 24
//    Rgba image (a text box's size), beside the platform's TextOutA into a
//    24-bit bitmap (one call, no composition) and cairo drawing the same
//    string into an ARGB image surface.
//  - A 40-line text in two fonts, smoothed (a help text), and measuring one
//    run against laying the same text out character by character.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/win32/Gdi32.h"
#include "text/ZcRichText.h"

namespace rich_text_bench {

const char kText[] = "Select file";
const ZcRgbaFloats kInk(0.1f, 0.1f, 0.1f, 1);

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

// cairo's own glyph drawing (its toy text interface over fontconfig and
// FreeType, greyscale antialiasing) of the same string at the same size.
void BM_CairoTextBaseline(benchmark::State& state) {
  UsePinnedFonts();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 394, 24);
  cairo_t* context = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(context, options);
  cairo_select_font_face(context, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(context, 14);
  cairo_set_source_rgba(context, 0.1, 0.1, 0.1, 1);
  for (auto _ : state) {
    cairo_move_to(context, 20, 16);
    cairo_show_text(context, kText);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_font_options_destroy(options);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoTextBaseline);

void BM_RichTextWindowStep(benchmark::State& state) {
  UsePinnedFonts();
  const bool smooth = state.range(0) != 0;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(200, 30));
  ZcRichText text;
  const ZcRect clip(0, 0, 199, 29);
  for (auto _ : state) {
    text.SetText(ZcString(kText), ZcString("Arial"), 14, kInk);
    const ZcDPoint2d extent = text.Measure(1.0, 1.0);
    text.Draw(*image, ZcDPoint2d((200 - static_cast<int32_t>(extent.x)) / 2, 3), ZcDPoint2d(1, 1), smooth, &clip,
              0.0, nullptr, 1.0, 0, INT32_MAX);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RichTextWindowStep)->Arg(0)->Arg(1)->ArgName("smooth");

// Draw alone, on the mask path: the text set white on black in the scratch
// image and composed into the Rgba target.
void BM_RichTextMaskPath(benchmark::State& state) {
  UsePinnedFonts();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(394, 24));
  ZcRichText text;
  text.SetText(ZcString(kText), ZcString("Arial"), 14, kInk);
  for (auto _ : state) {
    text.Draw(*image, ZcDPoint2d(20, 3), ZcDPoint2d(1, 1), false, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RichTextMaskPath);

// 40 lines, the even ones in a second font, smoothed into an image that
// holds them.
void FillLines(ZcRichText& text) {
  std::string lines;
  for (int32_t i = 0; i < 40; ++i) lines += "Line " + std::to_string(i) + " of the help text\n";
  text.SetText(ZcString(lines.c_str()), ZcString("Arial"), 13, kInk);
  const ZcPtr<ZcLogFont> first = text.Characters()[0].Font;
  const ZcPtr<ZcLogFont> second = first->Duplicate();
  second->SetFace(ZcString("Times New Roman"));
  second->It.SetValue(1);
  bool lineStart = false;
  int32_t line = 0;
  for (ZcCharFontPair& character : text.Text) {
    if (lineStart) {
      character.Font = line % 2 == 0 ? first : second;
      lineStart = false;
    }
    if (character.Char.Value() == '\n') {
      lineStart = true;
      ++line;
    }
  }
}

void BM_RichTextManyLines(benchmark::State& state) {
  UsePinnedFonts();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(300, 700));
  ZcRichText text;
  FillLines(text);
  for (auto _ : state) {
    text.Draw(*image, ZcDPoint2d(4, 4), ZcDPoint2d(1, 1), true, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RichTextManyLines)->Unit(benchmark::kMillisecond);

// One line measured as a run (one extent query) and the same characters
// laid out one by one (a line feed at the end makes it several runs).
void BM_RichTextMeasure(benchmark::State& state) {
  UsePinnedFonts();
  const bool byCharacter = state.range(0) != 0;
  ZcRichText text;
  text.SetText(ZcString(byCharacter ? "Select the file to encrypt\n" : "Select the file to encrypt"),
               ZcString("Arial"), 14, kInk);
  for (auto _ : state) benchmark::DoNotOptimize(text.Measure(1.0, 1.0));
}
BENCHMARK(BM_RichTextMeasure)->Arg(0)->Arg(1)->ArgName("by_character");

}  // namespace rich_text_bench
