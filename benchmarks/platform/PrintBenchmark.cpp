// Printing to a PDF file through a printer device context, beside cairo
// drawing the same glyphs and pixels straight onto its own PDF surface:
// - 10,000 lines of 80 characters through TextOutA, against cairo_show_glyphs
//   of the same glyphs at the same places;
// - a 4000 x 3000 24-bit picture through StretchBlt, against painting the same
//   pixels (made 32-bit, as cairo takes them) with cairo.
// Each run writes the whole file; the file goes to a temporary folder.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/win32/Gdi32.h"

namespace print_benchmark {

// Measures PDF output in two pairs, one for text and one for a picture, each pairing a printer
// context with direct cairo calls. Line and Picture produce the same input for both sides of a
// pair, and the layout constants keep the text positions equal. An iteration creates its own
// context or surface, draws, and finishes the document, so setup and the final write are part of
// the time. Folder holds the output path, and later iterations write to the same file name.
constexpr int kLines = 10000;
constexpr int kColumns = 80;
constexpr int kLineHeight = 93;   // the cell of Courier New at -82
constexpr int kAdvance = 49;      // its rounded advance
// Whole lines only: 6300 / 93 = 67, so 10,000 lines fill 149 pages and leave 17 lines on the
// 150th.
constexpr int kPageLines = 6300 / kLineHeight;
constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;

struct Folder {
  Folder() {
    // A writable array, since mkdtemp replaces the X's in place. If it fails, the output goes
    // directly into /tmp.
    char pattern[] = "/tmp/zcbench-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "/tmp";
  }
  // The file is removed first because rmdir takes only an empty folder.
  ~Folder() {
    std::remove(File().c_str());
    rmdir(path.c_str());
  }
  std::string File() const { return path + "/out.pdf"; }
  std::string path;
};

std::string Line(int number) {
  static const char kWords[] = "the quick brown fox jumps over the lazy dog 0123456789 ";
  std::string line;
  for (int i = 0; line.size() < kColumns; ++i) line += kWords[(number * 7 + i) % (sizeof kWords - 1)];
  return line;
}

// The last argument, 0, keeps a value already set in the environment. Must run before fontconfig
// first loads its configuration, hence the call at the top of both text benchmarks.
void PinFonts() { setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0); }

void BM_PrintTextLines(benchmark::State& state) {
  PinFonts();
  Folder folder;
  LOGFONTA lf{};
  lf.lfHeight = -82;
  lf.lfWeight = FW_MEDIUM;
  std::strcpy(lf.lfFaceName, "Courier New");
  const HFONT font = CreateFontIndirectA(&lf);
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(Line(i));
  for (auto _ : state) {
    const HDC printer = CreateDCA("winspool", ZhHeadlessBackend::kPrinterName, folder.File().c_str(), nullptr);
    DOCINFOA info{kDocInfoFullSize, "Lines", nullptr, nullptr, DI_APPBANDING};
    StartDocA(printer, &info);
    SelectObject(printer, font);
    for (int i = 0; i < kLines; ++i) {
      if (i % kPageLines == 0) {
        if (i > 0) EndPage(printer);
        StartPage(printer);
      }
      TextOutA(printer, 0, (i % kPageLines) * kLineHeight, lines[static_cast<size_t>(i)].c_str(), kColumns);
    }
    EndPage(printer);
    if (EndDoc(printer) <= 0) state.SkipWithError("the document was not written");
    DeleteDC(printer);
  }
  DeleteObject(font);
}

void BM_CairoTextLines(benchmark::State& state) {
  PinFonts();
  Folder folder;
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(Line(i));
  for (auto _ : state) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(folder.File().c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    // The printable area at 600 dots per inch, as the printer context has it.
    cairo_scale(cr, 72.0 / 600, 72.0 / 600);
    // Comes after the scale, so the offset is in dots: 150 dots are 18 points.
    cairo_translate(cr, 150, 150);
    cairo_select_font_face(cr, "Liberation Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 82);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    std::vector<cairo_glyph_t> glyphs(kColumns);
    for (int i = 0; i < kLines; ++i) {
      if (i > 0 && i % kPageLines == 0) cairo_show_page(cr);
      cairo_glyph_t* converted = nullptr;
      int count = 0;
      // With a null glyph pointer cairo allocates the array, which is freed below. Only the glyph
      // indices are used; the positions are replaced by multiples of kAdvance, so column 79 starts
      // at 3871.
      cairo_scaled_font_text_to_glyphs(scaled, 0, 0, lines[static_cast<size_t>(i)].c_str(), kColumns, &converted,
                                       &count, nullptr, nullptr, nullptr);
      // Cairo places glyphs by their baseline, TextOutA by default by the top of the cell, hence
      // the added 68: row 3 has its baseline at 279 + 68 = 347.
      const double baseline = (i % kPageLines) * kLineHeight + 68;
      for (int c = 0; c < count; ++c) glyphs[static_cast<size_t>(c)] = {converted[c].index, c * kAdvance * 1.0, baseline};
      cairo_glyph_free(converted);
      cairo_show_glyphs(cr, glyphs.data(), count);
    }
    cairo_destroy(cr);
    // Finishing emits the last page, for which the loop makes no cairo_show_page call, and
    // completes the file.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
}

// A picture in a 24-bit DIB, in a memory context.
struct Picture {
  Picture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kPictureWidth;
    info.bmiHeader.biHeight = -kPictureHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* raw = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    bits = static_cast<uint8_t*>(raw);
    // One flat run over the bytes works because a row is 4000 * 3 = 12000 bytes, already a
    // multiple of 4, so the DIB has no row padding. A width that is not a multiple of 4 would need
    // a stride here and in BM_CairoPicture. The bytes vary but are the same on each run: 0, 158,
    // 60 and so on.
    for (size_t i = 0; i < static_cast<size_t>(kPictureWidth) * kPictureHeight * 3; ++i)
      bits[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  // The context goes first, as a bitmap still selected into one cannot be deleted; bits belongs to
  // the bitmap and dies with it.
  ~Picture() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap = nullptr;
  uint8_t* bits = nullptr;
  HDC dc = nullptr;
};

void BM_PrintPicture(benchmark::State& state) {
  Folder folder;
  Picture picture;
  for (auto _ : state) {
    const HDC printer = CreateDCA("winspool", ZhHeadlessBackend::kPrinterName, folder.File().c_str(), nullptr);
    DOCINFOA info{kDocInfoFullSize, "Picture", nullptr, nullptr, DI_APPBANDING};
    StartDocA(printer, &info);
    StartPage(printer);
    // Enlarges the picture by 1.2 both ways, from 4000 x 3000 pixels to 4800 x 3600 dots.
    StretchBlt(printer, 0, 0, 4800, 3600, picture.dc, 0, 0, kPictureWidth, kPictureHeight, SRCCOPY);
    EndPage(printer);
    if (EndDoc(printer) <= 0) state.SkipWithError("the document was not written");
    DeleteDC(printer);
  }
}

void BM_CairoPicture(benchmark::State& state) {
  Folder folder;
  Picture picture;
  for (auto _ : state) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, kPictureWidth);
    // Allocated and filled inside the loop, so the conversion to 32 bits counts in cairo's time.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
      const uint8_t* from = picture.bits + static_cast<size_t>(y) * kPictureWidth * 3;
      uint8_t* to = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
      for (int x = 0; x < kPictureWidth; ++x, from += 3, to += 4) {
        // The DIB's blue, green, red order is also that of CAIRO_FORMAT_RGB24 on a little-endian
        // machine, so the bytes are copied without a swap.
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 0;
      }
    }
    // The surface uses the vector's memory without copying it, so pixels must live until the image
    // is destroyed at the end of the iteration.
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight, stride);
    cairo_surface_t* pdf = cairo_pdf_surface_create(folder.File().c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / 600, 72.0 / 600);
    cairo_translate(cr, 150, 150);
    cairo_scale(cr, 4800.0 / kPictureWidth, 3600.0 / kPictureHeight);
    cairo_set_source_surface(cr, image, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just made, so it must be
    // set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    cairo_surface_destroy(image);
  }
}

BENCHMARK(BM_PrintTextLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoTextLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPicture)->Unit(benchmark::kMillisecond);

}  // namespace print_benchmark
