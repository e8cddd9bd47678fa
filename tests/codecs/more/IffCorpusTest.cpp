// ILBM files written by ppmtoilbm (tests/codecs/more/corpus): every file
// against ilbmtoppm's decode, the damage test over them and the IFF
// regressions, and the image tool on one file of each kind.

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(IffCorpusTest, EveryFileMatchesItsReferenceDecode) {
  RunCorpusTable("iff", ReadCorpusManifest(MoreCorpusFolder()), MoreCorpusFolder());
}

TEST(IffCorpusTest, DamagedFilesAndTheRegressionsEndCleanly) { RunCorpusDamageTest("iff", MoreCorpusFolder()); }

TEST(IffCorpusTest, TheImageToolDecodesOneFileOfEachKind) {
  ZcTempFolder folder;
  for (const char* name : {"iff-pal5-plain-17x13", "iff-pal8-packed-257x5", "iff-ham6-17x13", "iff-rgb24-17x13"}) {
    SCOPED_TRACE(name);
    const std::string in = MoreCorpusFolder() + "/" + name + ".iff";
    const std::string out = folder.File(std::string(name) + ".pam");
    const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
    // Checked before the output is opened, so a failed decode shows the tool's own error text. A
    // failed ASSERT leaves the whole test, and the names after it are not tried.
    ASSERT_EQ(decoded.exitCode, 0) << decoded.standardError;
    PamImage picture, reference;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(MoreCorpusFolder() + "/" + name + ".pam"), reference, error)) << error;
    // The loops run over the picture's size and index the reference with the same coordinates, so
    // both sizes must agree first.
    ASSERT_EQ(picture.width, reference.width);
    ASSERT_EQ(picture.height, reference.height);
    // The reference is taken as 8 bits a sample. Times 257 repeats the byte in both halves of a
    // 16-bit sample: 0x12 becomes 0x1212 and 255 becomes 65535.
    const int scale = picture.bits == 16 ? 257 : 1;
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        // Only the first three channels are compared; a difference in alpha would pass.
        for (int32_t c = 0; c < 3; ++c) ASSERT_EQ(picture.At(x, y, c), reference.At(x, y, c) * scale) << x << "," << y;
      }
    }
  }
}

}  // namespace
