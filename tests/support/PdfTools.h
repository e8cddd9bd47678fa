#pragma once
// Reads printed PDF files back with other programs (poppler's pdfinfo,
// pdftotext and pdftoppm, and qpdf), for the print tests: what a person
// would see of the pages, not how the file was written.

#include <cstdint>
#include <string>
#include <vector>

// The exit status and the standard output of a program run with `arguments`
// (the first is the program, found on PATH); status -1 when it could not run.
struct ZcToolRun {
  int status = -1;
  std::string output;
};
ZcToolRun ZcRunTool(const std::vector<std::string>& arguments);

struct ZcPdfInfo {
  int pages = 0;
  std::string title;
  double width = 0;  // the first page, in points
  double height = 0;
};
// False when pdfinfo cannot read the file.
bool ZcReadPdfInfo(const std::string& path, ZcPdfInfo& info);
// The text of the file as pdftotext gives it (with -layout when asked).
std::string ZcPdfText(const std::string& path, bool layout);
// qpdf's structure check: true when it found nothing wrong.
bool ZcPdfStructureIsSound(const std::string& path, std::string& report);

// A part of one page rendered at `dpi`: pixels (left, top) to
// (left + width, top + height) of the page at that resolution.
struct ZcPdfPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // 0x00RRGGBB.
  uint32_t At(int x, int y) const;
  // The box of the pixels darker than `threshold` in every channel; empty
  // (right < left) when there are none.
  struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
  };
  Box Ink(int threshold = 128) const;
};
bool ZcRenderPdf(const std::string& path, int page, int dpi, int left, int top, int width, int height,
                 ZcPdfPixels& pixels);
