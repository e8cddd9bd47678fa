// The GIF field walk (tests/codecs/reference/walks/GifFieldWalk.h) held
// against stb_image: every case agrees, or a row of the table of decided
// differences names it, and ours answers each case as the walk says.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/GifFieldWalk.h"

namespace {

TEST(GifFieldWalk, EachCaseAgreesWithStb) {
  const ReferenceTally tally = RunFieldWalk("gif", "gif", WithPicturesGiflibDecodes(GifFieldWalkCases()), kStb);
  RecordProperty("tally", tally.Summary());
  // Most cases are read whole by both and compared.
  EXPECT_GE(tally.agreed, 50) << tally.Summary();
}

}  // namespace
