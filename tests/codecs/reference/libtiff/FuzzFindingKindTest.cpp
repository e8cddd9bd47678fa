// The differential fuzz targets keep the first file of each kind of
// finding: a kind must name what differs (the forms, the samples, the
// panel's readings), not the harmless words libtiff says before it, nor a
// pixel's place or values, which change from file to file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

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

TEST(FuzzFindingKind, KeepsEachDistinctDifferenceOfAFormat) {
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
      {"files of other forms", PixelsFinding(planes, blue, 0, false), PixelsFinding(chunky, blue, 0, false), false},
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

}  // namespace
