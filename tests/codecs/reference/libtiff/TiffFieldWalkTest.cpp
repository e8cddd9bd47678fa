// The TIFF field walk (tests/codecs/reference/walks/TiffFieldWalk.h) held
// against libtiff, each field's group on its own; its crossed fields
// against libtiff and MagickCore; and the forms MagickCore reads otherwise
// than libtiff against it.

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/reference/walks/TiffFieldWalk.h"

namespace {

// Generated TIFF cases pass through RunFieldWalk, which returns a tally that each test records and
// then checks. The groups run as separate instances, the crossed cases run once for each
// reference, and the last test takes a single set. The check on the agreed count keeps a walk in
// which no case agreed from passing.
class TiffFieldWalk : public testing::TestWithParam<TiffWalkGroup> {};

TEST_P(TiffFieldWalk, EachFieldValueAgreesWithLibtiff) {
  // cases() is called as the test runs, so a group filtered out does not have it called here.
  const ReferenceTally tally = RunFieldWalk("tiff", "tif", GetParam().cases(), kLibtiff);
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.agreed, 0) << tally.Summary();
}

// GoogleTest needs these names unique and made of letters, digits or underscores, so a new group's
// name must be too.
INSTANTIATE_TEST_SUITE_P(Fields, TiffFieldWalk, testing::ValuesIn(TiffFieldWalkGroups()),
                         [](const testing::TestParamInfo<TiffWalkGroup>& info) { return std::string(info.param.name); });

class TiffCrossedFieldWalk : public testing::TestWithParam<const ReferenceReader*> {};

TEST_P(TiffCrossedFieldWalk, ShapingFieldsCrossedAgreeWithTheReference) {
  // Kept in a local because both the walk and the recorded count use it.
  const std::vector<FieldWalkCase> cases = TiffCrossedFieldWalkCases();
  const ReferenceTally tally = RunFieldWalk("tiff", "tif", cases, *GetParam());
  RecordProperty("tally", tally.Summary());
  RecordProperty("cases", static_cast<int>(cases.size()));
  EXPECT_GT(tally.agreed, 0) << tally.Summary();
}

INSTANTIATE_TEST_SUITE_P(References, TiffCrossedFieldWalk, testing::Values(&kLibtiff, &kMagick),
                         [](const testing::TestParamInfo<const ReferenceReader*>& info) {
                           return std::string(info.param->name);
                         });

TEST(TiffMagickFieldWalk, FormsMagickCoreReadsOtherwiseThanLibtiff) {
  const ReferenceTally tally = RunFieldWalk("tiff", "tif", TiffMagickFieldWalkCases(), kMagick);
  RecordProperty("tally", tally.Summary());
  EXPECT_GT(tally.agreed, 0) << tally.Summary();
}

}  // namespace
