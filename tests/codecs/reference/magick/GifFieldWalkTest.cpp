// The GIF field walk (tests/codecs/reference/walks/GifFieldWalk.h) held
// against MagickCore: every case agrees, or a row of the table of decided
// differences names it, and ours answers each case as the walk says.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/GifFieldWalk.h"

namespace {

// An image of 0 x 0 after two images, each behind its graphic control (a
// file the fuzz target kept): MagickCore hands over the two images with its
// refusal of the third.
const char kEmptyThird[] =
    "\x47\x49\x46\x38\x39\x61\x14\x00\x10\x00\xf0\x00\x00\xc0\x20\x10"
    "\x10\x40\xe0\x21\xf9\x04\x04\x14\x00\x00\x00\x2c\x00\x00\x00\x00"
    "\x14\x00\x10\x00\x00\x02\x1a\x84\x8f\xa9\xcb\xed\x0f\x55\x98\x94"
    "\xbe\x8a\x2f\xb6\x6e\xf3\xe6\x4d\x9a\x37\x6e\xd1\x89\xa6\xea\x7a"
    "\x16\x00\x21\xf9\x04\x04\x32\x00\x00\x00\x2c\x04\x00\x03\x00\x0c"
    "\x00\x0a\x00\x80\x20\xc0\x40\xff\xff\x00\x02\x0f\x84\x8f\xa9\x19"
    "\xdd\xeb\x9e\x8a\x01\x46\xeb\x96\xde\x7c\x27\x15\x00\x21\xf9\x04"
    "\x04\x33\x00\x00\x00\x2c\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x3b";

TEST(GifFieldWalk, EachCaseAgreesWithMagickCore) {
  std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  cases.push_back({"an image of no pixels after two", std::string(kEmptyThird, sizeof kEmptyThird - 1),
                   ReadOutcome::kWhole, ""});
  const ReferenceTally tally = RunFieldWalk("gif", "gif", WithPicturesGiflibDecodes(cases), kMagick);
  RecordProperty("tally", tally.Summary());
  // Most cases are read whole by both and compared.
  EXPECT_GE(tally.agreed, 50) << tally.Summary();
}

}  // namespace
