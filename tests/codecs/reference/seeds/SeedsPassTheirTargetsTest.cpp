// Every differential fuzz target passes on its own seeds: each file
// tools/run-fuzzers.sh seeds a target with (FuzzReferenceSeeds) is read as
// the target reads an input, under the program's own start-up, and none is
// a finding. The seeds are files other programs wrote that the walks do
// not build, and only the fuzz script reads them otherwise: a seed that is
// a finding would fail every run of its target at its start, before it
// looked at any file of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class SeedsPassTheirTargets : public testing::TestWithParam<const ReferenceReader*> {};

TEST_P(SeedsPassTheirTargets, NoSeedIsAFinding) {
  StartCodecsForFuzzing();
  const ReferenceReader& reference = *GetParam();
  const std::vector<std::string> seeds = FuzzReferenceSeeds(std::filesystem::path(ZcTestSourceDir()).parent_path().string(), reference);
  int32_t checked = 0;
  for (const std::string& seed : seeds) {
    const FuzzReading reading = FuzzReadAgainstReference(ZcReadTestFile(seed), reference);
    if (reading.checked) ++checked;
    EXPECT_FALSE(reading.verdict.fault) << seed << " against " << reference.name << ": "
                                        << VerdictKindName(reading.verdict.kind) << ": " << reading.verdict.message;
  }
  RecordProperty("seeds", static_cast<int>(seeds.size()));
  RecordProperty("checked", checked);
  // Most seeds are checked (a few claim more than a target reads).
  EXPECT_GT(checked * 2, static_cast<int32_t>(seeds.size())) << checked << " of " << seeds.size();
}

INSTANTIATE_TEST_SUITE_P(Targets, SeedsPassTheirTargets, testing::Values(&kLibtiff, &kGiflib, &kStb, &kMagick),
                         [](const testing::TestParamInfo<const ReferenceReader*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace
