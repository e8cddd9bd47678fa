// The differential fuzz targets keep the first file of each kind of
// finding: a kind must name the fault (the channels that differ and which
// way), not the harmless words libtiff says before it, nor a pixel's
// place, values or distance, nor the panel's readings, nor the forms a
// fuzzed file falls in by chance, which change from file to file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/codecs/reference/walks/GifFieldWalk.h"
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

// A finding of pixels that differ in a file of `forms`: ours a 5 x 3
// picture of red, the reference's `referenceRgba` at each of `at`, the
// panel's one reader refusing or reading it whole.
CheckedFile PixelsFinding(std::vector<std::string> forms, std::vector<uint16_t> referenceRgba,
                          std::vector<std::pair<int32_t, int32_t>> at, bool panelReads) {
  CheckedFile checked;
  checked.names = std::move(forms);
  for (DecodedPicture* picture : {&checked.ours, &checked.reference}) {
    picture->outcome = ReadOutcome::kWhole;
    picture->width = 5;
    picture->height = 3;
    for (int32_t p = 0; p < 15; ++p) picture->rgba.insert(picture->rgba.end(), {65535, 0, 0, 65535});
  }
  for (const auto& [x, y] : at) {
    std::copy(referenceRgba.begin(), referenceRgba.end(), checked.reference.rgba.begin() + 4 * (5 * y + x));
  }
  checked.verdict.kind = VerdictKind::kPixelsDiffer;
  checked.verdict.fault = true;
  checked.verdict.message = "pixel (" + std::to_string(at.front().first) + ", " + std::to_string(at.front().second) +
                            ") sample 0: ours 65535, reference 0 (of 65535)";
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
  // Red 5 and 60 steps below ours; blue 5 steps above ours; red below and
  // blue above.
  const std::vector<uint16_t> fiveBelow = {65535 - 5 * 257, 0, 0, 65535};
  const std::vector<uint16_t> sixtyBelow = {65535 - 60 * 257, 0, 0, 65535};
  const std::vector<uint16_t> bluer = {65535, 0, 5 * 257, 65535};
  const std::vector<uint16_t> greener = {65535, 9 * 257, 0, 65535};
  // Ours opaque where the reference is half transparent, and transparent.
  const std::vector<uint16_t> halfClear = {65535, 0, 0, 32768};
  const std::vector<std::pair<int32_t, int32_t>> inner = {{1, 1}};
  const std::vector<std::pair<int32_t, int32_t>> lastColumn = {{4, 0}, {4, 1}, {4, 2}};
  const std::vector<std::pair<int32_t, int32_t>> spread = {{1, 0}, {2, 1}, {3, 2}, {0, 1}, {4, 1}, {2, 0}, {1, 2},
                                                           {3, 0}};
  CheckedFile tiled = PixelsFinding(planes, blue, inner, false);
  tiled.verdict.message = kOursReadIntoTiles + tiled.verdict.message;
  CheckedFile bothWays = PixelsFinding(planes, fiveBelow, inner, false);
  std::copy(bluer.begin(), bluer.end(), bothWays.reference.rgba.begin() + 4 * 7);
  CheckedFile alphaBelow = PixelsFinding(planes, clear, inner, false);
  for (size_t p = 0; p < 15; ++p) alphaBelow.ours.rgba[4 * p + 3] = 0;
  alphaBelow.reference.rgba.assign(alphaBelow.ours.rgba.begin(), alphaBelow.ours.rgba.end());
  std::copy(halfClear.begin(), halfClear.end(), alphaBelow.reference.rgba.begin() + 4 * 6);
  const struct {
    const char* what;
    CheckedFile a;
    CheckedFile b;
    bool same;
  } cases[] = {
      // One fault in the files it meets.
      {"another pixel of the same difference", PixelsFinding(planes, blue, inner, false),
       PixelsFinding(planes, blue, {{2, 1}}, false), true},
      {"files of other forms", PixelsFinding(planes, blue, inner, false), PixelsFinding(chunky, blue, inner, false),
       true},
      {"a few steps against many", PixelsFinding(planes, fiveBelow, spread, false),
       PixelsFinding(planes, sixtyBelow, spread, false), true},
      {"the last column against pixels over the picture", PixelsFinding(planes, fiveBelow, lastColumn, false),
       PixelsFinding(planes, fiveBelow, spread, false), true},
      {"the last column against an inner one", PixelsFinding(planes, fiveBelow, lastColumn, false),
       PixelsFinding(planes, fiveBelow, {{2, 0}, {2, 1}, {2, 2}}, false), true},
      {"one colour above against another", PixelsFinding(planes, bluer, inner, false),
       PixelsFinding(planes, greener, inner, false), true},
      {"the panel's reader reading it against refusing it", PixelsFinding(planes, blue, inner, false),
       PixelsFinding(planes, blue, inner, true), true},
      {"the storage the input was read into", PixelsFinding(planes, blue, inner, false), tiled, true},
      // Faults apart: the channels, and which way ours lies.
      {"colours against alpha", PixelsFinding(planes, blue, inner, false), PixelsFinding(planes, clear, inner, false),
       false},
      {"colours below against above", PixelsFinding(planes, fiveBelow, inner, false),
       PixelsFinding(planes, bluer, inner, false), false},
      {"colours below against either way", PixelsFinding(planes, fiveBelow, inner, false), bothWays, false},
      {"alpha above against below", PixelsFinding(planes, clear, inner, false), alphaBelow, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = FuzzFindingKind("tiff", c.a.verdict, &c.a);
    const std::string b = FuzzFindingKind("tiff", c.b.verdict, &c.b);
    EXPECT_EQ(a == b, c.same) << a << " | " << b;
  }
}

// Two faults in files of one form, alpha made opaque (a disposal to the
// background not cleared) and a rounding of ours over every pixel: both
// are kept, whichever comes first.
TEST(FuzzFindingKind, TwoFaultsOfOneFormAreBothKeptInEitherOrder) {
  const ZcTempFolder folder;
  static int32_t runs = 0;
  const std::vector<std::string> form = {"a component of half the width"};
  std::vector<std::pair<int32_t, int32_t>> every;
  for (int32_t p = 0; p < 15; ++p) every.emplace_back(p % 5, p / 5);
  const CheckedFile disposal = PixelsFinding(form, {65535, 0, 0, 0}, {{4, 0}, {4, 1}, {4, 2}}, false);
  const CheckedFile rounding = PixelsFinding(form, {65535 - 3 * 257, 0, 0, 65535}, every, false);
  for (const bool disposalFirst : {true, false}) {
    SCOPED_TRACE(disposalFirst ? "the disposal first" : "the rounding first");
    const std::string prefix = "diff-order-" + std::to_string(++runs);
    for (const CheckedFile* checked : disposalFirst ? std::vector<const CheckedFile*>{&disposal, &rounding}
                                                    : std::vector<const CheckedFile*>{&rounding, &disposal}) {
      const std::string kind = FuzzFindingKind("gif", checked->verdict, checked);
      const std::string bytes = checked == &disposal ? "the disposal" : "the rounding";
      EXPECT_TRUE(FuzzKeep(folder.Path().c_str(), prefix.c_str(), kind, bytes, checked, &kStb));
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix + "-", 0) == 0 && name.find('.') == std::string::npos) {
        kept.push_back(ZcReadTestFile(entry.path().string()));
      }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"the disposal", "the rounding"}));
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
    keep(PixelsFinding({"form " + std::to_string(n % 20), "form " + std::to_string(20 + n / 20)}, blue, {{1, 1}},
                       false),
         "first fault " + std::to_string(n));
  }
  keep(PixelsFinding({"form 0"}, {65535, 0, 0, 0}, {{1, 1}}, false), "the next fault");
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

// Two faults planted in our pictures of the GIF walk's files and the GIF
// corpus, read against stb_image as DiffStb reads an input: a disposal to the background left
// undone (each pixel ours leaves transparent drawn opaque) and red and
// blue swapped. The first meets files of every size, colour and
// composition, and is a few kinds, not one a file; the second, planted
// after it, is kept beside it.
TEST(FuzzFindingKind, APlantedFaultOverManyFilesLeavesRoomForTheNext) {
  CodecChoiceScope codecs;
  const ZcTempFolder folder;
  static int32_t runs = 0;
  const std::string prefix = "diff-planted-" + std::to_string(++runs);
  std::set<std::string> kinds[2];
  int32_t files[2] = {};
  std::vector<std::string> bytes;
  for (const FieldWalkCase& c : GifFieldWalkCases()) bytes.push_back(c.bytes);
  for (const std::string& path : ReferenceCorpusFiles("gif")) bytes.push_back(ZcReadTestFile(path));
  for (int32_t fault = 0; fault < 2; ++fault) {
    for (const std::string& file : bytes) {
      CheckedFile planted = CheckFile("gif", {}, file, "walk.gif", kStb, false);
      if (planted.ours.outcome != ReadOutcome::kWhole || planted.verdict.fault || planted.verdict.contested ||
          !planted.verdict.pixelsCompared) {
        continue;
      }
      if (fault == 0) {
        for (size_t a = 3; a < planted.ours.rgba.size(); a += 4) planted.ours.rgba[a] = 65535;
      } else {
        planted.ours = BrokenPicture(planted.ours, Canary::kChannelSwapped);
      }
      planted.verdict = CompareWithRows(planted.rows, planted.ours, planted.reference);
      if (!planted.verdict.fault) continue;
      ++files[fault];
      const std::string kind = FuzzFindingKind("gif", planted.verdict, &planted);
      kinds[fault].insert(kind);
      EXPECT_TRUE(FuzzKeep(folder.Path().c_str(), prefix.c_str(), kind, file + std::to_string(fault), &planted,
                           &kStb));
    }
  }
  // The files kept: each fault's, by the byte after the file's own.
  int32_t kept[2] = {};
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "-", 0) != 0 || name.find('.') != std::string::npos) continue;
    ++kept[ZcReadTestFile(entry.path().string()).back() - '0'];
  }
  std::string named;
  for (const std::set<std::string>& each : kinds) {
    for (const std::string& kind : each) named += "\n  " + kind;
  }
  RecordProperty("files", std::to_string(files[0]) + " and " + std::to_string(files[1]));
  RecordProperty("kinds", named);
  // The disposal makes alpha lie above, the colours any way or none.
  EXPECT_GT(files[0], 20) << named;
  EXPECT_LE(kinds[0].size(), 4u) << named;
  EXPECT_GT(files[1], 20);
  EXPECT_GT(kept[1], 0) << named;
  EXPECT_LE(kinds[1].size(), 1u) << named;
}

}  // namespace
