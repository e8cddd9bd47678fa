// The JPEG walk held against stb_image: narrow pictures of every
// subsampling, baseline and progressive.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/walks/JpegFieldWalk.h"

namespace {

TEST(JpegFieldWalkTest, EveryWidthAndSubsamplingAgreesWithStb) {
  ExpectFieldWalkAgrees("jpeg", "jpg", JpegFieldWalkCases(), kStb, 400);
}

// The rows leave out exactly the pixels whose colours stb_image upsamples
// otherwise: each walk picture's chroma samples lie beside ones of the
// other colour, so that every pixel a row leaves out differs past the
// comparison's tolerance from the file's picture, and no other does.
TEST(JpegFieldWalkTest, TheRowsLeaveOutThePixelsStbUpsamplesOtherwiseAndNoMore) {
  CodecChoiceScope codecs;
  int32_t leftOut = 0;
  for (const FieldWalkCase& c : JpegFieldWalkCases()) {
    SCOPED_TRACE(c.name);
    const CheckedFile file = CheckFile("jpeg", {}, c.bytes, "walk.jpg", kStb);
    ASSERT_EQ(file.reference.outcome, ReadOutcome::kWhole);
    ASSERT_EQ(file.reference.width, c.picture.width);
    ASSERT_EQ(file.reference.height, c.picture.height);
    std::string wrong;
    for (size_t p = 0; p < c.picture.rgba.size() / 4; ++p) {
      int32_t apart = 0;
      for (size_t s = 0; s < 3; ++s) {
        apart = std::max(apart, std::abs(c.picture.rgba[4 * p + s] / 257 - file.reference.rgba[4 * p + s] / 257));
      }
      const bool out = file.reference.ColoursLeftOut(p);
      leftOut += out ? 1 : 0;
      if (out != (apart > 3)) {
        wrong += " (" + std::to_string(p % static_cast<size_t>(c.picture.width)) + ", " +
                 std::to_string(p / static_cast<size_t>(c.picture.width)) + ")" + (out ? " left out, " : " compared, ") +
                 std::to_string(apart) + " steps apart;";
      }
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
  }
  EXPECT_GT(leftOut, 0);
}

// Scans that stop before every coefficient is sent: the row of libjpeg's
// block smoothing leaves out the blocks it moves, each picture differs
// past the tolerance somewhere (the row is needed), every pixel that does
// is left out, and the flat part's first column of blocks, which smoothing
// leaves as it is, is still compared (the row does not take the picture out).
TEST(JpegFieldWalkTest, ScansStoppedShortAgreeWithStbOutsideTheBlocksSmoothed) {
  ExpectFieldWalkAgrees("jpeg", "jpg", JpegSmoothedFieldWalkCases(), kStb, 6);
  CodecChoiceScope codecs;
  for (const FieldWalkCase& c : JpegSmoothedFieldWalkCases()) {
    SCOPED_TRACE(c.name);
    const CheckedFile file = CheckFile("jpeg", {}, c.bytes, "walk.jpg", kStb);
    ASSERT_EQ(file.reference.outcome, ReadOutcome::kWhole);
    ASSERT_EQ(file.reference.rgba.size(), c.picture.rgba.size());
    int32_t differing = 0;
    int32_t flatCompared = 0;
    std::string wrong;
    for (size_t p = 0; p < c.picture.rgba.size() / 4; ++p) {
      int32_t apart = 0;
      for (size_t s = 0; s < 3; ++s) {
        apart = std::max(apart, std::abs(c.picture.rgba[4 * p + s] / 257 - file.reference.rgba[4 * p + s] / 257));
      }
      const bool out = file.reference.ColoursLeftOut(p);
      differing += apart > 3 ? 1 : 0;
      const size_t x = p % static_cast<size_t>(c.picture.width);
      flatCompared += x < 8 && !out ? 1 : 0;
      if (apart > 3 && !out) {
        wrong += " (" + std::to_string(x) + ", " + std::to_string(p / static_cast<size_t>(c.picture.width)) +
                 ") compared, " + std::to_string(apart) + " steps apart;";
      }
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
    EXPECT_GT(differing, 0);
    EXPECT_EQ(flatCompared, 8 * c.picture.height);
  }
}

// A refinement's run past its band, whose coefficient libjpeg puts after
// the band and stb_image drops, then a refinement of that place stb_image
// reads out of step: each case's difference lies under its rows (the
// pixels of the blocks read apart; stb_image's refusal where it comes to a
// code it may not take), and a case it reads whole is compared (the rows
// excuse no refusal there).
TEST(JpegFieldWalkTest, ARefinementReadOutOfStepAgreesWithStbUnderItsRows) {
  ExpectFieldWalkAgrees("jpeg", "jpg", JpegRefinementFieldWalkCases(), kStb, 0);
}

}  // namespace
