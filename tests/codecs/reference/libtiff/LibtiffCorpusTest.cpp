// Every corpus file of a format libtiff reads, held against libtiff.

#include <gtest/gtest.h>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

class LibtiffCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(LibtiffCorpusTest, EveryFileAgreesWithLibtiff) {
  const ReferenceTally tally = RunReferenceOverCorpus(kLibtiff, {GetParam()});
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibtiffCorpusTest, testing::ValuesIn(kLibtiff.Formats()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
