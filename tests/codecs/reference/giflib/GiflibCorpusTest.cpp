// Every corpus file of a format giflib reads, held against giflib.

#include <gtest/gtest.h>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

class GiflibCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(GiflibCorpusTest, EveryFileAgreesWithGiflib) {
  const ReferenceTally tally = RunReferenceOverCorpus(kGiflib, {GetParam()});
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, GiflibCorpusTest, testing::ValuesIn(kGiflib.Formats()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
