#include "tests/codecs/reference/support/ReferenceAssertions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/support/TestSupport.h"

namespace {

testing::AssertionResult NoFault(const std::string& format, const std::string& caseName,
                                 const ReferenceReader& reference, const DifferentialVerdict& verdict) {
  if (!verdict.fault) return testing::AssertionSuccess();
  return testing::AssertionFailure() << format << " case " << caseName << " against " << reference.name << ": "
                                     << VerdictKindName(verdict.kind) << ": " << verdict.message;
}

// A contested file is no failure: its case is recorded, with who read it
// how, for a person to judge.
void RecordContested(const std::string& caseName, const DifferentialVerdict& verdict,
                     std::vector<std::string>& contested) {
  if (verdict.contested) contested.push_back(caseName + ": " + verdict.message);
}

void RecordContestedCases(const std::vector<std::string>& contested) {
  std::string text;
  for (const std::string& c : contested) text += (text.empty() ? "" : "\n") + c;
  if (!text.empty()) testing::Test::RecordProperty("contested", text);
}

void ExpectCanariesCaught(ReferenceRun& run) {
  for (const std::string& failure : run.Conclude()) ADD_FAILURE() << failure;
  testing::Test::RecordProperty("canaries", run.CanarySummary());
}

// Once the program's tests have run, the rows are judged over all of them:
// one wider than its difference fails; a stale one (no file of its form
// needs it on this machine's references) is said on the output and
// recorded for a person, in the test output's folder as
// "stale-rows-<program>.txt" (which ./test.sh prints after its passes), and
// passes. The bounds are judged only where every test ran (a filter leaves
// out the runs that may need a bound), and only such a run writes the
// record, or takes it away where it finds no stale row.
class RowsJudgedOverTheProgram : public testing::Environment {
 public:
  void TearDown() override {
    const bool everyTest = testing::GTEST_FLAG(filter) == "*";
    const RowsJudged judged = ProgramRowsRecord().Judge(everyTest);
    for (const std::string& row : judged.wider) ADD_FAILURE() << row;
    std::string stale;
    for (const std::string& row : judged.stale) {
      std::printf("stale row: %s\n", row.c_str());
      stale += "stale row: " + row + "\n";
    }
    std::fflush(stdout);
    if (!stale.empty()) testing::Test::RecordProperty("stale rows", stale);
    if (!everyTest) return;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    const std::string record = ZcTestOutputPath(("stale-rows-" + program + ".txt").c_str());
    if (stale.empty()) {
      std::error_code absent;
      std::filesystem::remove(record, absent);
    } else {
      ZcWriteTestFile(record, stale);
    }
  }
};
const testing::Environment* const kRowsJudgedOverTheProgram =
    testing::AddGlobalTestEnvironment(new RowsJudgedOverTheProgram);

}  // namespace

ReferenceTally RunFieldWalk(const std::string& format, const std::string& extension,
                            const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference) {
  CodecChoiceScope codecs;
  ReferenceRun run(reference, true);
  const std::string name = "walk." + extension;
  std::vector<std::string> contested;
  for (const FieldWalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckedFile file = CheckFile(format, {}, c.bytes, name, reference);
    EXPECT_TRUE(NoFault(format, c.name, reference, file.verdict));
    RecordContested(c.name, file.verdict, contested);
    run.Add(format, c.name, file, false, c.picture.width > 0 ? &c.picture : nullptr);
    EXPECT_STREQ(OutcomeName(file.ours.outcome), OutcomeName(c.ours)) << file.ours.reason;
    if (!c.reason.empty()) {
      EXPECT_EQ(file.ours.reason.rfind(c.reason, 0), 0u) << file.ours.reason;
    }
  }
  ExpectCanariesCaught(run);
  RecordContestedCases(contested);
  return run.Tally();
}

std::vector<FieldWalkCase> WithPicturesGiflibDecodes(std::vector<FieldWalkCase> cases) {
  for (FieldWalkCase& c : cases) {
    if (c.ours != ReadOutcome::kWhole || c.picture.width > 0) continue;
    DecodedPicture decoded = ReadWithGiflib(c.bytes);
    if (decoded.outcome == ReadOutcome::kWhole) c.picture = std::move(decoded);
  }
  return cases;
}

std::vector<std::string> ReferenceCorpusFiles(const std::string& format) {
  std::vector<std::string> paths;
  for (const char* codecFolder : {"common", "more"}) {
    const std::string folder = CorpusFolder(codecFolder);
    for (const std::string& name : ZcFolderNames(folder)) {
      const std::string path = folder + "/" + name;
      if (CorpusFormat(name) != format || !std::filesystem::is_regular_file(path)) continue;
      const std::string extension = std::filesystem::path(name).extension().string();
      if (extension == ".pam" || extension == ".raw" || extension == ".json" || extension == ".sh" ||
          extension == ".py" || extension == ".txt" || extension == ".tsv") {
        continue;
      }
      paths.push_back(path);
    }
    for (const std::string& path : CorpusRegressionFiles(format, folder)) paths.push_back(path);
  }
  // The check's own kept files: those the differential fuzzers kept and
  // files other programs wrote in the forms that once misled the check.
  const std::string kept = ZcTestSourceDir() + "/codecs/reference/kept/" + format;
  if (std::filesystem::is_directory(kept)) {
    for (const std::string& name : ZcFolderNames(kept)) paths.push_back(kept + "/" + name);
  }
  return paths;
}

// Pictures larger than this get no cut copy.
constexpr int64_t kCutCopiesMostPixels = int64_t{1} << 18;

ReferenceTally RunReferenceOverCorpus(const ReferenceReader& reference, const std::vector<std::string>& formats) {
  CodecChoiceScope codecs;
  ReferenceRun run(reference);
  std::vector<std::string> unread;
  std::vector<std::string> contested;
  int32_t read = 0;  // files the reference gave a picture of, or called damaged
  for (const std::string& format : formats) {
    for (const std::string& path : ReferenceCorpusFiles(format)) {
      const std::filesystem::path file(path);
      const std::string parent = file.parent_path().parent_path().filename().string();
      const std::string caseName = parent == "regressions" || parent == "kept"
                                       ? parent + "/" + file.parent_path().filename().string() + "/" +
                                             file.filename().string()
                                       : file.filename().string();
      const std::string bytes = ZcReadTestFile(path);
      const CheckedFile checked =
          CheckFile(format, {}, bytes, file.filename().string(), reference, true, true);
      EXPECT_TRUE(NoFault(format, caseName, reference, checked.verdict));
      RecordContested(caseName, checked.verdict, contested);
      run.Add(format, caseName, checked, false);
      if (checked.reference.HasPicture() || checked.reference.damaged) ++read;
      // ... or another reference compares it.
      if (!HasDifference(checked.rows, DifferenceKind::kFormNotReadByReference) &&
          !ComparedByAnotherReference(checked, format, bytes) &&
          (checked.verdict.kind == VerdictKind::kReferenceRefused ||
           checked.verdict.kind == VerdictKind::kReferencePartial)) {
        unread.push_back(caseName + " (" + checked.verdict.message + ")");
      }
      // The file cut short: ours must not call it whole where the
      // reference calls it damaged, and the canary of cut data called
      // whole must be seen. (A large picture's cut shows nothing a small
      // one's does not, at many times the cost.)
      if (!reference.JudgesCutData(format) ||
          int64_t{checked.ours.width} * checked.ours.height > kCutCopiesMostPixels) {
        continue;
      }
      const std::string cutName = caseName + " cut to 60 %";
      const CheckedFile cut = CheckFile(format, {}, bytes.substr(0, bytes.size() * 6 / 10),
                                        file.filename().string(), reference);
      EXPECT_TRUE(NoFault(format, cutName, reference, cut.verdict));
      RecordContested(cutName, cut.verdict, contested);
      run.Add(format, cutName, cut, true);
    }
  }
  ExpectCanariesCaught(run);
  RecordContestedCases(contested);
  EXPECT_GT(read, 0) << reference.name << " read none of the files: " << run.Tally().Summary();
  for (const std::string& file : unread) {
    ADD_FAILURE() << "ours reads " << file << " whole, " << reference.name
                  << " does not, and no row of the table says why: the run compares fewer files than the corpus "
                     "holds";
  }
  return run.Tally();
}

void ExpectBrokenPicturesStayFindings(const std::vector<BrokenPanelCase>& cases) {
  CodecChoiceScope codecs;
  for (const BrokenPanelCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " against " + c.reference->name + ", " + CanaryName(c.canary));
    const std::string extension = c.format == "tiff" ? "tif" : c.format == "jpeg" ? "jpg" : c.format;
    CheckedFile checked = CheckFile(c.format, {}, c.bytes, "panel." + extension, *c.reference);
    ASSERT_FALSE(checked.verdict.fault) << checked.verdict.message;
    ASSERT_TRUE(checked.verdict.pixelsCompared) << VerdictKindName(checked.verdict.kind);
    checked.ours = BrokenPicture(checked.ours, c.canary);
    checked.panel.clear();
    checked.verdict = CompareWithRows(checked.rows, checked.ours, checked.reference);
    ASSERT_TRUE(checked.verdict.fault);
    PutToThePanel(checked, c.format, c.bytes, *c.reference);
    EXPECT_FALSE(checked.panel.empty());
    EXPECT_TRUE(checked.verdict.fault) << checked.verdict.message;
    EXPECT_FALSE(checked.verdict.contested) << checked.verdict.message;
  }
}
