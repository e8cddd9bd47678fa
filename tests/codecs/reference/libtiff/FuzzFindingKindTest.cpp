// The differential fuzz targets keep the first file of each kind of
// finding: a kind must name what differs, not the harmless words libtiff
// says before it, which change from file to file.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
