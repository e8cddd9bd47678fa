// The GIF field walk (tests/codecs/common/support/GifFieldWalk.h) held
// against giflib: every case agrees, or a row of the table of decided
// differences names it; and ours answers each case as the walk says.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/GifFieldWalk.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

TEST(GifFieldWalk, EachCaseAgreesWithGiflib) {
  CodecChoiceScope codecs;
  ReferenceTally tally;
  for (const GifWalkCase& c : GifFieldWalkCases()) {
    SCOPED_TRACE(c.name);
    DifferentialVerdict verdict;
    EXPECT_TRUE(AgreesWithReference("gif", c.name, c.bytes, "walk.gif", kGiflib, &verdict));
    tally.Add(verdict);
    const DecodedPicture ours = ReadWithOurs(c.bytes, "walk.gif");
    EXPECT_EQ(OutcomeName(ours.outcome), c.ours) << ours.reason;
  }
  RecordProperty("tally", tally.Summary());
  // Most cases are read whole by both and compared.
  EXPECT_GE(tally.agreed, 50) << tally.Summary();
}

}  // namespace
