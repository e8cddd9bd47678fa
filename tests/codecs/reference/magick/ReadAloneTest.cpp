// A reference reads a file as it would alone, whatever the process read
// before: libtiff and MagickCore's TIFF coder share libtiff's global
// handlers and tag extender, and a differential target's finding is kept
// only where a process reading that file alone gives it too.

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/reference/support/ReferenceCheck.h"
#include "tests/codecs/reference/walks/TiffWalkFile.h"

namespace {

// The walk's 8-bit RGB picture, its last strip cut short by 20 bytes.
std::string CutTiff() {
  TiffWalkFields fields;
  fields.cut = 20;
  return TiffWalkFile(fields);
}

// MagickCore hears of the cut strip through libtiff's error, before a
// libtiff read and after it.
TEST(ReadAlone, MagickCoreHearsLibtiffsErrorsAfterALibtiffRead) {
  const std::string cut = CutTiff();
  const DecodedPicture before = ReadWithMagick(cut, "TIFF");
  EXPECT_TRUE(before.damaged) << OutcomeName(before.outcome) << ": " << before.reason;
  const DecodedPicture libtiff = ReadWithLibtiff(cut);
  EXPECT_TRUE(libtiff.damaged) << libtiff.reason;
  const DecodedPicture after = ReadWithMagick(cut, "TIFF");
  EXPECT_TRUE(after.damaged) << OutcomeName(after.outcome) << ": " << after.reason;
  EXPECT_EQ(after.reason, before.reason);
  EXPECT_STREQ(OutcomeName(after.outcome), OutcomeName(before.outcome));
}

// libtiff reads a tag MagickCore's extender names (34118, "Microscope") as
// a tag it does not know, after MagickCore has read a TIFF too.
TEST(ReadAlone, LibtiffKnowsNoTagOfMagickCoresAfterAMagickCoreRead) {
  const DecodedPicture magick = ReadWithMagick(TiffWalkFile(TiffWalkFields{}), "TIFF");
  EXPECT_STREQ(OutcomeName(magick.outcome), "whole") << magick.reason;
  TiffWalkFields fields;
  fields.appended.push_back(TiffWalkEntry{34118, 3, {7}});
  const std::string bytes = TiffWalkFile(fields);
  const DecodedPicture libtiff = ReadWithLibtiff(bytes);
  EXPECT_STREQ(OutcomeName(libtiff.outcome), "whole") << libtiff.reason;
  EXPECT_NE(libtiff.reason.find("Unknown field with tag 34118"), std::string::npos) << libtiff.reason;
}

}  // namespace
