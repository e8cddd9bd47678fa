/*
 * Routes a format's name to that format's own functions through one constant table, so a row added
 * there reaches all three lookups below.
 */
#include "tests/codecs/reference/support/DecidedForms.h"

namespace {

// Each format's table of forms; a format of none has no row here.
const struct {
  // Matched whole and by case: Netpbm files are found under "ppm", and "pnm" finds nothing.
  const char* format;
  std::vector<std::string> (*names)();
  // Must belong to the same format as `names`; the types alone would let a mixed pair compile.
  std::vector<std::string> (*of)(const std::string& bytes);
} kFormats[] = {
    {"tiff", TiffFormNames, TiffForms},   {"bmp", BmpFormNames, BmpForms},   {"ico", IcoFormNames, IcoForms},
    {"gif", GifFormNames, GifForms},      {"tga", TgaFormNames, TgaForms},   {"psd", PsdFormNames, PsdForms},
    {"png", PngFormNames, PngForms},      {"jpeg", JpegFormNames, JpegForms}, {"ppm", PnmFormNames, PnmForms},
    {"pcx", PcxFormNames, PcxForms},      {"sgi", SgiFormNames, SgiForms},   {"rle", RleFormNames, RleForms},
    {"cin", CineonFormNames, CineonForms}, {"dpx", DpxFormNames, DpxForms}, {"pcd", PcdFormNames, PcdForms},
};

}  // namespace

std::vector<std::string> FormNames(const std::string& format) {
  for (const auto& f : kFormats) {
    if (format == f.format) return f.names();
  }
  // An unknown or misspelt format gives an empty list, not an error.
  return {};
}

std::vector<std::string> FormsOf(const std::string& format, const std::string& bytes) {
  for (const auto& f : kFormats) {
    // The caller's `format` alone picks the function; `bytes` are not checked against it here.
    if (format == f.format) return f.of(bytes);
  }
  return {};
}

std::vector<std::string> FormatsWithForms() {
  std::vector<std::string> formats;
  for (const auto& f : kFormats) formats.push_back(f.format);
  return formats;
}
