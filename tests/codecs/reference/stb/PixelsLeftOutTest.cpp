// A row that leaves some pixels' colours out of the comparison
// (kPixelsLeftOut): a difference there passes, one beside them, or in
// their alpha, is seen; and no canary of the colours is looked for where
// the only colours that could show it are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/support/TestSupport.h"

namespace {

// Two pixels, whole, the second's colours left out by the row.
DecodedPicture TwoPixels(std::vector<uint16_t> rgba) {
  DecodedPicture picture;
  picture.outcome = ReadOutcome::kWhole;
  picture.width = 2;
  picture.height = 1;
  picture.rgba = std::move(rgba);
  picture.coloursLeftOut = {0, 1};
  return picture;
}

const DecidedDifference kLeavesOut{"jpeg", "stb", "a form", DifferenceKind::kPixelsLeftOut, 0, kQuirk, "a reason"};

TEST(PixelsLeftOut, OnlyTheColoursOfThePixelsNamedPass) {
  const DecodedPicture ours = TwoPixels({30000, 30000, 30000, 65535, 30000, 30000, 30000, 65535});
  const struct {
    const char* what;
    std::vector<uint16_t> reference;
    bool fault;
  } cases[] = {
      {"the colours of the pixel left out", {30000, 30000, 30000, 65535, 60000, 0, 60000, 65535}, false},
      {"the colours of the other pixel", {60000, 30000, 30000, 65535, 30000, 30000, 30000, 65535}, true},
      {"the alpha of the pixel left out", {30000, 30000, 30000, 65535, 30000, 30000, 30000, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CompareWithRows({&kLeavesOut}, ours, TwoPixels(c.reference)).fault, c.fault);
  }
}

TEST(PixelsLeftOut, NoCanaryOfTheColoursIsLookedForWhereTheyAreLeftOut) {
  CheckedFile file;
  // Red and blue lie apart only in the pixel left out.
  file.ours = TwoPixels({30000, 30000, 30000, 65535, 60000, 30000, 0, 65535});
  file.reference = file.ours;
  file.rows = {&kLeavesOut};
  file.verdict = CompareWithRows(file.rows, file.ours, file.reference);
  ASSERT_TRUE(file.verdict.pixelsCompared);
  EXPECT_FALSE(CanaryExpected(Canary::kChannelSwapped, file));
  // Without the row, the swap is looked for, and seen.
  file.rows.clear();
  EXPECT_TRUE(CanaryExpected(Canary::kChannelSwapped, file));
}

// A progressive refinement scan's code past its band: libjpeg (ours) puts
// the coefficient past the band, stb_image drops it, and from there on the
// two read that component's later refinement scans apart. The row leaves
// out the pixels of the block and of the rows after it, and every pixel
// that differs lies among them; the file the fuzzer changed it from has
// none.
TEST(PixelsLeftOut, ARefinementRunPastItsBandLeavesOutTheBlocksItReachesAndNoOthers) {
  CodecChoiceScope codecs;
  const struct {
    const char* file;
    bool runPast;
  } cases[] = {
      {"/codecs/reference/kept/jpeg/progressive-refinement-run-past-its-band-fuzzed.jpg", true},
      {"/../fuzz/codecs/reference/seeds/jpeg-cjpeg-5-columns-progressive-sample2x1.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ZcReadTestFile(ZcTestSourceDir() + c.file);
    const CheckedFile file = CheckFile("jpeg", {}, bytes, "refinement.jpg", kStb);
    ASSERT_TRUE(file.verdict.pixelsCompared) << file.verdict.message;
    std::vector<const DecidedDifference*> others;
    const DecidedDifference* row = nullptr;
    for (const DecidedDifference* r : file.rows) {
      if (r->form == "a refinement scan's run of zeros past its band") {
        row = r;
      } else {
        others.push_back(r);
      }
    }
    EXPECT_EQ(row != nullptr, c.runPast);
    if (row == nullptr) continue;
    const std::vector<uint8_t> leftOut = row->leftOut(bytes, file.ours.width, file.ours.height);
    const int64_t count = std::count(leftOut.begin(), leftOut.end(), 1);
    // Its block is the fourth of 8 rows of blocks: the first two are
    // compared.
    EXPECT_EQ(count, int64_t{file.ours.width} * (file.ours.height - 16));
    // The reference's picture as the other rows alone mark it.
    DecodedPicture reference = file.reference;
    reference.coloursLeftOut.assign(leftOut.size(), 0);
    for (const DecidedDifference* r : others) {
      if (r->leftOut == nullptr) continue;
      const std::vector<uint8_t> named = r->leftOut(bytes, file.ours.width, file.ours.height);
      for (size_t p = 0; p < named.size(); ++p) reference.coloursLeftOut[p] |= named[p];
    }
    const std::vector<size_t> differing = PixelsDifferingPastTheRows(others, file.ours, reference);
    EXPECT_FALSE(differing.empty());
    for (const size_t p : differing) EXPECT_EQ(leftOut[p], 1) << "pixel " << p;
  }
}

}  // namespace
