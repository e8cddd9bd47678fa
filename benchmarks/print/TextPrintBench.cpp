// The text print job writing a 1 MB text (13,000 lines) as a PDF file on the
// headless printer, beside cairo drawing the same glyph runs at the same
// places straight onto its own PDF surface.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "print/ZcPrint.h"

namespace text_print_bench {

// At 77 bytes a line the text comes to 13,000 x 77 = 1,001,000 bytes; at kPageLines a page, the
// cairo run fills 209 pages and puts 42 lines on a 210th.
constexpr int kLines = 13000;
constexpr int kColumns = 76;      // with its line feed, 77 bytes a line
constexpr int kLineHeight = 93;   // Courier New at -82
constexpr int kAdvance = 49;
constexpr int kFirstLine = 213;   // below the header
constexpr int kPageLines = 62;

// A temporary folder for one benchmark's PDF, removed with the file when the benchmark returns. If
// mkdtemp fails, the file goes straight into /tmp.
struct Folder {
  Folder() {
    char pattern[] = "/tmp/zcbench-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "/tmp";
  }
  ~Folder() {
    // rmdir removes only an empty folder, so the PDF has to go first.
    std::remove(File().c_str());
    rmdir(path.c_str());
  }
  std::string File() const { return path + "/text.pdf"; }
  std::string path;
};

std::vector<std::string> Lines() {
  static const char kWords[] = "the quick brown fox jumps over the lazy dog 0123456789 ";
  std::vector<std::string> lines;
  for (int n = 0; n < kLines; ++n) {
    std::string line;
    for (int i = 0; static_cast<int>(line.size()) < kColumns; ++i) line += kWords[(n * 7 + i) % (sizeof kWords - 1)];
    lines.push_back(line);
  }
  return lines;
}

void BM_TextPrintJob(benchmark::State& state) {
  setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0);
  Folder folder;
  std::string text;
  for (const std::string& line : Lines()) text += line + "\n";
  ZcPrint print;
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.output = folder.File();
  ZhHeadlessBackend::Instance().QueuePrintAnswer(answer);
  // The first run confirms the dialog; the ones measured reuse its choice.
  print.PrintTextWithDialog(ZcString("x"), false, ZcString(), false, false, 8);
  const ZcString body(text);
  for (auto _ : state) {
    if (print.PrintTextWithDialog(body, true, ZcString("notes.txt.zcx"), true, true, 8))
      state.SkipWithError("the text was not printed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_CairoTextRuns(benchmark::State& state) {
  setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0);
  Folder folder;
  const std::vector<std::string> lines = Lines();
  size_t bytes = 0;
  // The + 1 counts the line feed, which is not drawn here, so both benchmarks report throughput
  // over the same number of bytes.
  for (const std::string& line : lines) bytes += line.size() + 1;
  for (auto _ : state) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(folder.File().c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    // From here one unit is 1/600 inch, so the 612 x 792 point page measures 5100 x 6600 units.
    cairo_scale(cr, 72.0 / 600, 72.0 / 600);
    cairo_translate(cr, 150, 150);
    cairo_select_font_face(cr, "Liberation Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 82);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    std::vector<cairo_glyph_t> glyphs(kColumns);
    for (int i = 0; i < kLines; ++i) {
      // A page is ended only when another line follows; the last one is written out when the
      // surface is finished.
      if (i > 0 && i % kPageLines == 0) cairo_show_page(cr);
      cairo_glyph_t* converted = nullptr;
      int count = 0;
      // Given a null array, cairo allocates one, freed below for each line. Only its glyph indices
      // are kept; the positions come from the fixed grid of kAdvance and kLineHeight.
      cairo_scaled_font_text_to_glyphs(scaled, 0, 0, lines[static_cast<size_t>(i)].c_str(), kColumns, &converted,
                                       &count, nullptr, nullptr, nullptr);
      // The first line of a page has its baseline at 150 + 213 + 68 = 431 and the last at 431 + 61
      // x 93 = 6104, before the translation adds 150.
      const double baseline = 150 + kFirstLine + (i % kPageLines) * kLineHeight + 68;
      for (int c = 0; c < count; ++c)
        glyphs[static_cast<size_t>(c)] = {converted[c].index, 150 + c * kAdvance * 1.0, baseline};
      cairo_glyph_free(converted);
      cairo_show_glyphs(cr, glyphs.data(), count);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

BENCHMARK(BM_TextPrintJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoTextRuns)->Unit(benchmark::kMillisecond);

}  // namespace text_print_bench
