// The rows held to their files over a program's runs: a row no file of
// whose form shows its difference on this machine's reference (an update
// mended the reference) is stale, said and passed; one whose form holds
// files read alike beside files that show its difference is wider than it,
// and fails, whether the two kinds of file meet in one walk or in several
// runs of the program. Each case is a few runs of two-pixel pictures under
// one row of its own, kept in a record of its own, so that the program's
// own judgement never sees them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"

namespace {

// A two-pixel picture, whole, 8 bits a sample, the picture the file holds;
// a reader's picture is that one with its first red moved by `apart` (in
// 16-bit units), where `damaged` called damaged, where `oneLess` without
// its second pixel, its first alpha lowered by `alphaApart`.
DecodedPicture TwoPixels(int32_t apart = 0, bool damaged = false, bool oneLess = false, int32_t alphaApart = 0) {
  DecodedPicture picture;
  picture.outcome = ReadOutcome::kWhole;
  picture.width = oneLess ? 1 : 2;
  picture.height = 1;
  picture.rgba = {20000, 30000, 40000, 65535, 50000, 10000, 60000, 65535};
  picture.rgba.resize(static_cast<size_t>(picture.width) * 4);
  picture.rgba[0] = static_cast<uint16_t>(picture.rgba[0] + apart);
  picture.rgba[3] = static_cast<uint16_t>(picture.rgba[3] - alphaApart);
  picture.damaged = damaged;
  return picture;
}

// One file of a run: how far the reference's picture lies from the
// picture the file holds, whether it calls the file damaged, whether it is
// of another size; how far ours lies from the file's picture (a fault of
// ours), and whether a walk's case states that picture.
struct FileOfARun {
  int32_t apart;
  bool damaged;
  bool oneLess = false;
  int32_t oursApart = 0;
  bool stated = true;
  int32_t oursAlphaApart = 0;
};
struct RunOfFiles {
  bool walk;  // a field walk's cases, built for their forms; else a corpus's files
  std::vector<FileOfARun> files;
};

constexpr int32_t kStep = 257;  // a step of 8 bits
constexpr FileOfARun kAlike{0, false};
constexpr FileOfARun kMisread{20 * kStep, false};
constexpr FileOfARun kDamaged{0, true};
constexpr FileOfARun kOtherSize{0, false, true};
// Ours differs from the file's picture, which the reference reads as it
// is: a fault of ours of the row's form.
constexpr FileOfARun kOursOtherwise{0, false, false, 20 * kStep};
constexpr FileOfARun kMisreadUnstated{20 * kStep, false, false, 0, false};
constexpr FileOfARun kOursAlphaOtherwise{0, false, false, 0, true, 20 * kStep};

TEST(RowsJudged, AStaleRowIsSaidAndPassesAndOneWiderThanItsDifferenceFails) {
  const struct {
    const char* name;
    DifferenceKind kind;
    int32_t amount;
    std::vector<RunOfFiles> runs;
    bool failsInARun;  // some case of a walk shows the difference, another none
    bool wider;        // judged over the program: fails
    bool stale;        // judged over the program: said
    // A run fails for the picture the file holds: ours reads it otherwise,
    // or a walk's case under a quirk's row states none.
    bool failsAsTheFileHolds = false;
  } kCases[] = {
      // A row that takes the picture out of the comparison.
      {"every case read alike: stale", DifferenceKind::kReferenceMisreads, 0, {{true, {kAlike, kAlike}}}, false,
       false, true},
      {"every case shows the difference", DifferenceKind::kReferenceMisreads, 0, {{true, {kMisread, kMisread}}},
       false, false, false},
      {"one case read alike beside one that differs", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kAlike, kMisread}}}, true, false, false},
      {"a walk read alike, another that differs", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kAlike}}, {true, {kMisread}}}, false, true, false},
      {"a walk read alike, a corpus file that differs", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kAlike}}, {false, {kMisread}}}, false, true, false},
      {"a walk read alike, corpus files read alike too", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kAlike}}, {false, {kAlike}}}, false, false, true},
      // A fault of ours of the row's form, the reference reading the file
      // as it holds: the row shows nothing (stale), ours is held to the
      // file's picture and fails. (Held to ours, the row looked needed, and
      // the fault passed.)
      {"ours otherwise than the file holds, read by the reference as it holds", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kOursOtherwise}}}, false, false, true, true},
      {"ours otherwise than the file holds, beside a case the reference misreads", DifferenceKind::kReferenceMisreads,
       0, {{true, {kOursOtherwise, kMisread}}}, true, false, false, true},
      {"an alpha row, ours otherwise than the file holds", DifferenceKind::kAlphaIgnored, 0,
       {{true, {kOursAlphaOtherwise}}}, false, false, true, true},
      // A walk's case under a quirk's row that states no picture.
      {"a walk's case of no picture stated", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kMisreadUnstated, kMisread}}}, false, false, false, true},
      // ... a picture of another size (a screen composed otherwise) shows
      // the difference.
      {"one case read alike beside one of another size", DifferenceKind::kReferenceMisreads, 0,
       {{true, {kAlike, kOtherSize}}}, true, false, false},
      // A row that excuses the reference's verdict of damage.
      {"damage the reference no longer sees", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
       {{true, {kAlike, kAlike}}}, false, false, true},
      {"damage seen in one case of two", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
       {{true, {kAlike, kDamaged}}}, true, false, false},
      {"damage seen in no case of a walk, in a corpus file", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
       {{true, {kAlike}}, {false, {kDamaged}}}, false, true, false},
      // A tolerance of 3 steps: needed by no file, by one within 2 steps
      // (one step narrower, it still passes), by one at its width.
      {"a tolerance no file needs", DifferenceKind::kSampleTolerance, 3, {{false, {kAlike}}}, false, false, true},
      {"a tolerance needed within a step less", DifferenceKind::kSampleTolerance, 3,
       {{false, {{2 * kStep, false}}}}, false, true, false},
      {"a tolerance needed at its width", DifferenceKind::kSampleTolerance, 3,
       {{false, {{3 * kStep, false}, kAlike}}}, false, false, false},
      // A row that leaves the first pixel's colours out: needed by no file
      // (the reference reads that pixel as ours now), by one.
      {"pixels left out that no file needs", DifferenceKind::kPixelsLeftOut, 0, {{false, {kAlike, kAlike}}}, false,
       false, true},
      {"pixels left out that a file needs", DifferenceKind::kPixelsLeftOut, 0, {{false, {kAlike, kMisread}}}, false,
       false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const DecidedDifference row{"a format of no table", "stb", "a form", c.kind, c.amount, kQuirk, "a reason"};
    const std::vector<const DecidedDifference*> rows = {&row};
    RowsRecord record;
    bool failedInARun = false;
    bool failedAsTheFileHolds = false;
    const DecodedPicture held = TwoPixels();
    for (const RunOfFiles& run : c.runs) {
      ReferenceRun referenceRun(kStb, run.walk, record);
      int32_t number = 0;
      for (const FileOfARun& f : run.files) {
        CheckedFile file;
        file.ours = TwoPixels(f.oursApart, false, false, f.oursAlphaApart);
        file.reference = TwoPixels(f.apart, f.damaged, f.oneLess);
        if (c.kind == DifferenceKind::kPixelsLeftOut) file.reference.coloursLeftOut = {1, 0};
        file.rows = rows;
        file.verdict = CompareWithRows(rows, file.ours, file.reference);
        ASSERT_FALSE(file.verdict.fault) << file.verdict.message;
        // A walk's case states the picture its bytes hold.
        referenceRun.Add(row.format, "case " + std::to_string(++number), file, false,
                         run.walk && f.stated ? &held : nullptr);
      }
      for (const std::string& failure : referenceRun.Conclude()) {
        failedInARun = failedInARun || failure.find(RowName(row)) == 0;
        failedAsTheFileHolds = failedAsTheFileHolds || failure.find("ours reads ") == 0 ||
                               failure.find("the walk's case ") == 0;
      }
    }
    const RowsJudged judged = record.Judge(true);
    EXPECT_EQ(failedInARun, c.failsInARun);
    EXPECT_EQ(failedAsTheFileHolds, c.failsAsTheFileHolds);
    EXPECT_EQ(judged.wider.size(), c.wider ? 1u : 0u) << (judged.wider.empty() ? "" : judged.wider.front());
    EXPECT_EQ(judged.stale.size(), c.stale ? 1u : 0u) << (judged.stale.empty() ? "" : judged.stale.front());
  }
}

// Two rows that leave pixels out of one file, the first one's pixel the
// one that differs: each is judged without its own pixels, the other's
// left out still, so that the first is needed and the second stale.
// (Judged with both rows' pixels marked, neither was needed.)
TEST(RowsJudged, EachOfTwoRowsThatLeavePixelsOutIsJudgedWithoutItsOwn) {
  const DecidedDifference first{"a format of no table", "stb", "a form", DifferenceKind::kPixelsLeftOut, 0, kQuirk,
                                "a reason"};
  const DecidedDifference second{"a format of no table", "stb", "another form", DifferenceKind::kPixelsLeftOut, 0,
                                 kQuirk, "a reason"};
  RowsRecord record;
  ReferenceRun run(kStb, false, record);
  CheckedFile file;
  file.ours = TwoPixels();
  file.reference = TwoPixels(20 * kStep);
  file.reference.coloursLeftOut = {1, 1};
  file.reference.coloursLeftOutBy = {{&first, {1, 0}}, {&second, {0, 1}}};
  file.rows = {&first, &second};
  file.verdict = CompareWithRows(file.rows, file.ours, file.reference);
  ASSERT_FALSE(file.verdict.fault) << file.verdict.message;
  run.Add(first.format, "a file", file, false);
  EXPECT_TRUE(run.Conclude().empty());
  const RowsJudged judged = record.Judge(true);
  EXPECT_TRUE(judged.wider.empty());
  ASSERT_EQ(judged.stale.size(), 1u);
  EXPECT_EQ(judged.stale.front().rfind(RowName(second), 0), 0u) << judged.stale.front();
}

}  // namespace
