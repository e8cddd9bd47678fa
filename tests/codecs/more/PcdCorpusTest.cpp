// The Photo CD pack ImageMagick wrote (tests/codecs/more/corpus): its size
// and orientation, its marker's corner as ImageMagick reads the pack back,
// its likeness to the source picture, and the damage test over it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/PcdTestFiles.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads one stored pack through the program's codec choice and sets the picture beside two that
// ImageMagick makes: the same pack as ImageMagick reads it, and the source drawn afresh from its
// arguments. The first settles which way up the picture stands, by the corner holding the red
// marker. The second settles its likeness, by one correlation per colour channel. Pixels are
// compared at equal coordinates, so each size is asserted before any pixel is read. Both
// ImageMagick pictures pass through one temporary folder and one file name, each read into memory
// before the next is written.
const char kPcdCorpusPack[] = "pcd-base-portrait.pcd";

std::string PcdCorpusBytes() { return ZcReadTestFile(MoreCorpusFolder() + "/" + kPcdCorpusPack); }

// `file` (anything ImageMagick reads) as an 8-bit RGB PAM picture.
PamImage PcdPamThroughImageMagick(const std::vector<std::string>& makeArgs, const ZcTempFolder& folder) {
  // The caller's arguments come first because convert works through them in order and writes to
  // its last argument. The checks below are EXPECTs since an ASSERT cannot return from a function
  // with a value; the test asserts the size of what comes back.
  std::vector<std::string> args = makeArgs;
  const std::string out = folder.File("picture.pam");
  args.insert(args.end(), {"-depth", "8", "-type", "TrueColor", "pam:" + out});
  const ZkProcessResult run = RunTool("convert-im6.q16", args);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  PamImage image;
  std::string error;
  EXPECT_TRUE(ReadPam(ZcReadTestFile(out), image, error)) << error;
  return image;
}

// The source picture the corpus script gave ImageMagick.
PamImage PcdSourcePicture(const ZcTempFolder& folder) {
  // The marker gives red less blue of 224 - 32 = 192, against -32 at the gradient's top and 32 at
  // its bottom, so its corner stands out.
  return PcdPamThroughImageMagick({"-size", "512x768", "gradient:#203040-#c0e0a0", "-fill", "#e02020", "-draw",
                                   "rectangle 0,0 63,63", "-fill", "#2040e0", "-draw", "circle 256,400 256,300"},
                                  folder);
}

// Which corner of a width x height picture holds the most red against blue
// in its 8 x 8 block: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
template <typename RedMinusBlue>
int32_t PcdRedCorner(int32_t width, int32_t height, RedMinusBlue redMinusBlue) {
  int32_t best = 0;
  double bestValue = -1e18;
  for (int32_t corner = 0; corner < 4; ++corner) {
    // The block starts 4 samples in from the edges: at width 512 the right one covers columns 500
    // to 507. Both sides must be at least 12.
    const int32_t left = corner % 2 == 0 ? 4 : width - 12;
    const int32_t top = corner < 2 ? 4 : height - 12;
    double sum = 0;
    for (int32_t y = top; y < top + 8; ++y) {
      for (int32_t x = left; x < left + 8; ++x) sum += redMinusBlue(x, y);
    }
    // A tie keeps the lower corner number, since only a greater sum replaces the best.
    if (sum > bestValue) bestValue = sum, best = corner;
  }
  return best;
}

// Pearson's correlation ignores gain and offset, so b = 2a + 5 still gives 1 and a difference in
// overall tone costs nothing. `b` must be as long as `a`; a constant or empty list gives 0 / 0, a
// NaN, which fails the comparison below.
double PcdCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  double meanA = 0, meanB = 0;
  for (size_t i = 0; i < a.size(); ++i) meanA += a[i], meanB += b[i];
  meanA /= static_cast<double>(a.size());
  meanB /= static_cast<double>(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  return ab / std::sqrt(aa * bb);
}

TEST(PcdCorpusTest, ThePackReadsAsItsPortraitSourceTurnedUpright) {
  const std::string bytes = PcdCorpusBytes();
  // 385 sectors of 2048 bytes.
  ASSERT_EQ(bytes.size(), 788480u);
  // The low two bits of this byte hold the orientation. With 1 the stored 768 x 512 picture has to
  // come out as 512 x 768; with 0 the corner test would show nothing about turning.
  ASSERT_EQ(bytes[3586] & 3, 1);
  CodecChoiceScope program;
  const CodecReadResult read = ReadThroughCodecChoice(bytes, kPcdCorpusPack);
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  ZcImage& image = *read.Image();
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  ASSERT_EQ(width, 512);
  ASSERT_EQ(height, 768);

  ZcTempFolder folder;
  const PamImage back = PcdPamThroughImageMagick({MoreCorpusFolder() + "/" + kPcdCorpusPack}, folder);
  ASSERT_EQ(back.width, 512);
  ASSERT_EQ(back.height, 768);
  const int32_t theirCorner =
      PcdRedCorner(512, 768, [&back](int32_t x, int32_t y) { return double(back.At(x, y, 0)) - back.At(x, y, 2); });
  const int32_t ourCorner = PcdRedCorner(512, 768, [&image](int32_t x, int32_t y) {
    const PcdTestPixel pixel = PcdPixelAt(image, x, y);
    return double(pixel.red) - pixel.blue;
  });
  // Their corner is pinned to the top left first, so two pictures turned the same wrong way cannot
  // pass as equal.
  EXPECT_EQ(theirCorner, 0);
  EXPECT_EQ(ourCorner, theirCorner);

  const PamImage source = PcdSourcePicture(folder);
  ASSERT_EQ(source.width, 512);
  ASSERT_EQ(source.height, 768);
  for (int32_t channel = 0; channel < 3; ++channel) {
    std::vector<double> ours, theirs;
    for (int32_t y = 0; y < 768; ++y) {
      for (int32_t x = 0; x < 512; ++x) {
        const PcdTestPixel pixel = PcdPixelAt(image, x, y);
        ours.push_back(channel == 0 ? pixel.red : channel == 1 ? pixel.green : pixel.blue);
        theirs.push_back(source.At(x, y, channel));
      }
    }
    EXPECT_GE(PcdCorrelation(ours, theirs), 0.98) << "channel " << channel;
  }
}

TEST(PcdCorpusTest, DamagedCopiesReadToACleanEnd) { RunDamageTest(kPcdCorpusPack, PcdCorpusBytes()); }

}  // namespace
