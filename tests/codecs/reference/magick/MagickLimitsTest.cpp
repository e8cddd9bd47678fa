// MagickCore makes no picture past what the check compares: its pixels
// are bounded as the other references' are (kReferenceMostPixels), so that
// a fuzzed file's claims cost no more of it than of them.

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/reference/support/ReferenceCheck.h"
#include "tests/support/TestSupport.h"

namespace {

// A GIF of 327 bytes that ours reads whole (one image of 23 x 17), whose
// data MagickCore ends at the sub-block of the last pixel's code, reading
// the bytes after it as blocks: there it finds an image of 32 million
// pixels, for whose pixels it asked 257 MB at once before it called the
// file corrupt. Held to the check's bound, it gives no picture and judges
// nothing.
TEST(MagickLimits, NoPicturePastWhatTheCheckComparesIsMade) {
  const std::string bytes = ZcReadTestFile(ZcTestSourceDir() + "/codecs/reference/kept/gif/"
                                           "blocks-magickcore-reads-out-of-step-claiming-32-million-pixels.gif");
  ASSERT_EQ(bytes.size(), 327u);
  const DecodedPicture magick = ReadWithMagick(bytes, "GIF", MagickFrame::kLastComposited);
  EXPECT_STREQ(OutcomeName(magick.outcome), "refused") << magick.reason;
  EXPECT_FALSE(magick.damaged) << magick.reason;
  EXPECT_NE(magick.reason.find("memory allocation failed"), std::string::npos) << magick.reason;
}

}  // namespace
