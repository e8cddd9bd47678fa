#pragma once
// The decided forms: kinds of file of one format, each told by a row of a
// table (its name and the test of a file's facts, FormFacts.h), in which a
// reference reads otherwise than ours as the table of decided differences
// (DecidedDifferences.h) says. A row of that table names one form, never a
// file: any file of the form, fuzzed, kept or built by a walk, is decided
// alike, and no other. A form is the smallest that shows its difference,
// never one a file cut short falls in for being cut (the check's canaries
// see a cut file that a row excuses). Each form is met by a walk case or a
// kept file, and named by a row (DecidedFormsTest).

#include <cstdint>
#include <string>
#include <vector>

// The facts of a format whose forms read the bytes alone.
struct FileBytes {
  const std::string& b;
};

// One form of a format whose facts, read once a file, are `Facts`.
template <typename Facts>
struct FormRow {
  const char* name;
  bool (*falls)(const Facts& facts);
};

// The names of the rows of `rows` that `facts` fall in.
template <typename Facts, size_t N>
std::vector<std::string> FormsFallenIn(const FormRow<Facts> (&rows)[N], const Facts& facts) {
  std::vector<std::string> names;
  for (const FormRow<Facts>& row : rows) {
    if (row.falls(facts)) names.push_back(row.name);
  }
  return names;
}

template <typename Facts, size_t N>
std::vector<std::string> FormNamesOf(const FormRow<Facts> (&rows)[N]) {
  std::vector<std::string> names;
  for (const FormRow<Facts>& row : rows) names.push_back(row.name);
  return names;
}

// Every form of `format` ("tiff", "gif", ...), and the forms `bytes` of it
// fall in.
std::vector<std::string> FormNames(const std::string& format);
std::vector<std::string> FormsOf(const std::string& format, const std::string& bytes);

// The formats that have forms.
std::vector<std::string> FormatsWithForms();

// Each format's tables (TiffForms.cpp, BmpForms.cpp, CommonForms.cpp,
// MoreForms.cpp).
std::vector<std::string> TiffFormNames();
std::vector<std::string> TiffForms(const std::string& bytes);
std::vector<std::string> BmpFormNames();
std::vector<std::string> BmpForms(const std::string& bytes);
std::vector<std::string> IcoFormNames();
std::vector<std::string> IcoForms(const std::string& bytes);
std::vector<std::string> GifFormNames();
std::vector<std::string> GifForms(const std::string& bytes);
std::vector<std::string> TgaFormNames();
std::vector<std::string> TgaForms(const std::string& bytes);
std::vector<std::string> PsdFormNames();
std::vector<std::string> PsdForms(const std::string& bytes);
std::vector<std::string> PngFormNames();
std::vector<std::string> PngForms(const std::string& bytes);
std::vector<std::string> JpegFormNames();
std::vector<std::string> JpegForms(const std::string& bytes);
// The column stb_image upsamples a half-width component's samples into from
// the wrong neighbour (the first of the last pair, 2 x ceil(width / 2) - 2),
// in every row: a picture's flags for its form's row (kPixelsLeftOut).
std::vector<uint8_t> JpegStbHalfWidthChromaColumn(const std::string& bytes, int32_t width, int32_t height);
// The pixels whose colours stb_image interpolates from a neighbouring
// sample of a component of half the width of at most two samples a row,
// which libjpeg repeats (columns 1 and 2 of two samples a row; at half the
// height, every row but the first, and but the last of an even count).
std::vector<uint8_t> JpegNarrowChromaInterpolated(const std::string& bytes, int32_t width, int32_t height);
// The pixels of the blocks of coefficients no samples give, and of the
// blocks beside them (form_facts::JpegBlocksNoSamplesGive).
std::vector<uint8_t> JpegPixelsOfBlocksNoSamplesGive(const std::string& bytes, int32_t width, int32_t height);
// The pixels of the blocks of a refinement scan's run past its band, and of
// the blocks beside them (form_facts::JpegRefinementRunsPastTheBand).
std::vector<uint8_t> JpegPixelsOfRefinementRunsPastTheBand(const std::string& bytes, int32_t width, int32_t height);
// The pixels of the blocks libjpeg's block smoothing may change, and of the
// blocks beside them (form_facts::JpegBlocksSmoothed).
std::vector<uint8_t> JpegPixelsOfBlocksSmoothed(const std::string& bytes, int32_t width, int32_t height);
std::vector<std::string> PnmFormNames();
std::vector<std::string> PnmForms(const std::string& bytes);
std::vector<std::string> PcxFormNames();
std::vector<std::string> PcxForms(const std::string& bytes);
std::vector<std::string> SgiFormNames();
std::vector<std::string> SgiForms(const std::string& bytes);
std::vector<std::string> RleFormNames();
std::vector<std::string> RleForms(const std::string& bytes);
std::vector<std::string> CineonFormNames();
std::vector<std::string> CineonForms(const std::string& bytes);
std::vector<std::string> DpxFormNames();
std::vector<std::string> DpxForms(const std::string& bytes);
std::vector<std::string> PcdFormNames();
std::vector<std::string> PcdForms(const std::string& bytes);
