// Every corpus file of a format MagickCore reads, held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

class MagickCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(MagickCorpusTest, EveryFileAgreesWithMagickCore) {
  const ReferenceTally tally = RunReferenceOverCorpus(kMagick, {GetParam()});
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MagickCorpusTest, testing::ValuesIn(kMagick.Formats()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
