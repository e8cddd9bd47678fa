// The GIF field walk (tests/codecs/common/support/GifFieldWalk.h) held
// against stb_image: every case agrees, or a row of the table of decided
// differences names it.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/GifFieldWalk.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"

namespace {

TEST(GifFieldWalk, EachCaseAgreesWithStb) {
  CodecChoiceScope codecs;
  ReferenceTally tally;
  for (const GifWalkCase& c : GifFieldWalkCases()) {
    SCOPED_TRACE(c.name);
    DifferentialVerdict verdict;
    EXPECT_TRUE(AgreesWithReference("gif", c.name, c.bytes, "walk.gif", kStb, &verdict));
    tally.Add(verdict);
  }
  RecordProperty("tally", tally.Summary());
  // Most cases are read whole by both and compared.
  EXPECT_GE(tally.agreed, 50) << tally.Summary();
}

}  // namespace
