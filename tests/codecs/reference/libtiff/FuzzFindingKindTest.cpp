// The differential fuzz targets keep the first file of each kind of
// finding: a kind must name the fault (the samples that differ, the
// panel's readings), not the harmless words libtiff says before it, nor a
// pixel's place or values, nor the forms a fuzzed file falls in by chance,
// which change from file to file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"
#include "tests/support/TestSupport.h"

namespace {

DifferentialVerdict Damaged(const std::string& reason) {
  DifferentialVerdict verdict;
  verdict.kind = VerdictKind::kOursWholeWhereDamaged;
  verdict.fault = true;
  verdict.message = "the reference calls the file damaged: " + reason + "\n  ours: whole\n  libtiff: partial";
  return verdict;
}

TEST(FuzzFindingKind, NamesADamageVerdictByLibtiffsFirstWordsOfDamage) {
  const std::string cut = "error DumpModeDecode: Not enough data for scanline 0, expected 408 bytes";
  const std::string unsorted = "warning TIFFReadDirectoryCheckOrder: Invalid TIFF directory; tags are not sorted";
  const std::string unknown = "warning TIFFReadDirectory: Unknown field with tag 317 (0x13d) encountered";
  const std::string premature = "error LZWDecode: Premature EOF at scanline 2";
  const struct {
    const char* what;
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"harmless lines before the same damage", cut, unsorted + "\n" + unknown + "\n" + cut, true},
      {"other harmless lines before it", unknown + "\n" + cut, unsorted + "\n" + cut, true},
      {"another damage after the same harmless line", unsorted + "\n" + cut, unsorted + "\n" + premature, false},
      // MagickCore's one exception is named by its words after its severity.
      {"MagickCore's words", "MagickCore 425: improper image header", "MagickCore 425: unable to read image data",
       false},
      {"a tag's number", "warning TIFFFetchNormalTag: Incorrect count for \"Tag 7424\"",
       "warning TIFFFetchNormalTag: Incorrect count for \"Tag 600\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FuzzFindingKind("tiff", Damaged(c.a)) == FuzzFindingKind("tiff", Damaged(c.b)), c.same)
        << FuzzFindingKind("tiff", Damaged(c.a)) << " | " << FuzzFindingKind("tiff", Damaged(c.b));
  }
}

// A finding of pixels that differ in a file of `forms`, ours red where
// the reference is `referenceRgba` at one pixel, the panel's one reader
// refusing or reading it whole.
CheckedFile PixelsFinding(std::vector<std::string> forms, std::vector<uint16_t> referenceRgba, int32_t x,
                          bool panelReads) {
  CheckedFile checked;
  checked.names = std::move(forms);
  for (DecodedPicture* picture : {&checked.ours, &checked.reference}) {
    picture->outcome = ReadOutcome::kWhole;
    picture->width = 2;
    picture->height = 1;
    picture->rgba = {65535, 0, 0, 65535, 65535, 0, 0, 65535};
  }
  std::copy(referenceRgba.begin(), referenceRgba.end(), checked.reference.rgba.begin() + 4 * x);
  checked.verdict.kind = VerdictKind::kPixelsDiffer;
  checked.verdict.fault = true;
  checked.verdict.message = "pixel (" + std::to_string(x) + ", 0) sample 0: ours 65535, reference 0 (of 65535)";
  PanelReading reading;
  reading.reader = &kLibtiff;
  reading.picture.outcome = panelReads ? ReadOutcome::kWhole : ReadOutcome::kRefused;
  reading.verdict.kind = panelReads ? VerdictKind::kPixelsDiffer : VerdictKind::kReferenceRefused;
  checked.panel.push_back(reading);
  return checked;
}

TEST(FuzzFindingKind, NamesEachDistinctFaultOnce) {
  const std::vector<std::string> planes = {"grey and extra samples in separate planes"};
  const std::vector<std::string> chunky = {"grey and an unspecified extra sample"};
  const std::vector<uint16_t> blue = {0, 0, 65535, 65535};
  const std::vector<uint16_t> clear = {65535, 0, 0, 0};
  const struct {
    const char* what;
    CheckedFile a;
    CheckedFile b;
    bool same;
  } cases[] = {
      {"another pixel of the same difference", PixelsFinding(planes, blue, 0, false),
       PixelsFinding(planes, blue, 1, false), true},
      {"files of other forms", PixelsFinding(planes, blue, 0, false), PixelsFinding(chunky, blue, 0, false), true},
      {"colours against alpha", PixelsFinding(planes, blue, 0, false), PixelsFinding(planes, clear, 0, false),
       false},
      {"the panel's reader reading it against refusing it", PixelsFinding(planes, blue, 0, false),
       PixelsFinding(planes, blue, 0, true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = FuzzFindingKind("tiff", c.a.verdict, &c.a);
    const std::string b = FuzzFindingKind("tiff", c.b.verdict, &c.b);
    EXPECT_EQ(a == b, c.same) << a << " | " << b;
  }
}

// One fault of ours in files of ever other forms (a GIF disposal fault,
// in fuzzed GIFs falling in some of the composition forms by chance, had
// filled the 256 kinds a run keeps in 3 minutes with 193 of its own) keeps
// a few files, each of other forms; a fault found after them is kept too.
TEST(FuzzFindingKind, OneFaultInManyFormsLeavesRoomForTheNext) {
  const ZcTempFolder folder;
  // The kinds kept are the process's: each run of the test keeps its own.
  static int32_t runs = 0;
  const std::string prefix = "diff-run-" + std::to_string(++runs);
  const std::vector<uint16_t> blue = {0, 0, 65535, 65535};
  const auto keep = [&](const CheckedFile& checked, const std::string& bytes) {
    const std::string kind = FuzzFindingKind("tiff", checked.verdict, &checked);
    EXPECT_TRUE(FuzzKeep(folder.Path().c_str(), prefix.c_str(), kind, bytes, &checked, &kLibtiff));
  };
  // Each file of the first fault falls in another pair of the score of
  // forms.
  for (int32_t n = 0; n < 300; ++n) {
    keep(PixelsFinding({"form " + std::to_string(n % 20), "form " + std::to_string(20 + n / 20)}, blue, 0, false),
         "first fault " + std::to_string(n));
  }
  keep(PixelsFinding({"form 0"}, blue, 0, true), "the next fault");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find('.') == std::string::npos) files.push_back(ZcReadTestFile(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected;
  for (size_t n = 0; n < kFuzzMostFormsOfAKind; ++n) expected.push_back("first fault " + std::to_string(n));
  expected.push_back("the next fault");
  EXPECT_EQ(files, expected);
}

}  // namespace
