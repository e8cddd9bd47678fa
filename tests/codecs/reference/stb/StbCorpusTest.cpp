// Every corpus file of a format stb reads, held against stb.

#include <gtest/gtest.h>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

class StbCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(StbCorpusTest, EveryFileAgreesWithStb) {
  const ReferenceTally tally = RunReferenceOverCorpus(kStb, {GetParam()});
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, StbCorpusTest, testing::ValuesIn(kStb.Formats()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
