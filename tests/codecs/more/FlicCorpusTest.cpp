// The animations of the corpus, decoded frame after frame through one
// decoding state: every frame's colours equal its reference (Pillow's
// indices through the palette the corpus script wrote, checked against
// ffmpeg), and a file cut inside a frame fails at that frame.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FlicCorpusTest, EveryFrameEqualsItsReference) {
  const std::vector<FlicCorpusFile> files = FlicCorpusFiles();
  ASSERT_GE(files.size(), 7u);
  int32_t cut = 0;
  for (const FlicCorpusFile& file : files) {
    SCOPED_TRACE(file.file);
    ZcShellCapture shell;
    std::string bytes = ZcReadTestFile(MoreCorpusFolder() + "/" + file.file);
    ZcMemoryStream stream(&bytes[0], static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    FlicHeader header;
    ASSERT_EQ(ReadFlicHeader(header, stream), 0);
    FlicDecodeState state;
    ASSERT_TRUE(state.SetUp(header));
    for (size_t k = 0; k < file.frames.size(); ++k) {
      SCOPED_TRACE(file.frames[k]);
      EXPECT_EQ(state.ReadFlicFrame(stream), 1);
      PamHeader reference;
      std::string error;
      const std::string pam = ZcReadTestFile(MoreCorpusFolder() + "/" + file.frames[k]);
      ASSERT_TRUE(ReadPamHeader(pam, reference, error)) << error;
      EXPECT_EQ(reference.width, header.Width);
      EXPECT_EQ(reference.height, header.Height);
      EXPECT_EQ(FlicColours(state), pam.substr(reference.dataOffset));
    }
    // A file holding fewer frames than it declares was cut inside the next.
    if (file.frames.size() < header.NFrames) {
      EXPECT_EQ(state.ReadFlicFrame(stream), 0);
      ++cut;
    }
    EXPECT_TRUE(shell.Shown().empty());
  }
  EXPECT_EQ(cut, 1);
}

}  // namespace
