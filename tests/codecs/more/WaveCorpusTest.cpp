// WAVE files written by sox (tests/codecs/more/corpus): the sound kept
// against what sox reports and the data bytes, the picture through the codec
// choice and through the image tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/more/WavePreview.h"
#include "codecs/more/ZcCodecWave.h"
#include "foundation/ZcCodecList.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

int16_t LittleInt16(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

const ZcCodecWave* ListedWaveCodec() {
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    if (auto* wave = dynamic_cast<const ZcCodecWave*>(GetCodecList().At(i).Get())) return wave;
  }
  return nullptr;
}

TEST(WaveCorpusTest, TheCorpusListsEverySoundWithItsRawSamples) {
  const std::vector<SoundEntry> sounds = ReadSoundTable();
  ASSERT_EQ(sounds.size(), 4u);
  for (const SoundEntry& entry : sounds) {
    SCOPED_TRACE(entry.file);
    EXPECT_EQ(CorpusFormat(entry.file), "wave");
    EXPECT_FALSE(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file).empty());
    EXPECT_EQ(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.raw).size(), entry.dataSize);
    EXPECT_EQ(entry.dataSize, entry.frames * static_cast<uint32_t>(entry.channels * entry.bits / 8));
  }
  // Sounds have no picture rows in the manifest.
  for (const CorpusEntry& entry : ReadCorpusManifest(MoreCorpusFolder())) EXPECT_NE(CorpusFormat(entry.file), "wave");
}

TEST(WaveCorpusTest, SoxFilesKeepTheirFieldsAndTheirDataBytesAsFrames) {
  CodecChoiceScope codecs;
  const ZcCodecWave* codec = ListedWaveCodec();
  ASSERT_NE(codec, nullptr);
  for (const SoundEntry& entry : ReadSoundTable()) {
    SCOPED_TRACE(entry.file + " (" + entry.note + ")");
    ZcShellCapture shell;
    const CodecReadResult read =
        ReadThroughCodecChoice(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file), entry.file);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
    int32_t width = 0;
    int32_t height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 200);

    const ZcWaveData& sound = codec->Sound();
    EXPECT_EQ(sound.channels, entry.channels);
    EXPECT_EQ(sound.sampleRate, entry.rate);
    EXPECT_EQ(sound.bitsPerSample, entry.bits);
    EXPECT_EQ(sound.blockSize, entry.channels * entry.bits / 8);
    EXPECT_EQ(sound.bytesPerSecond, entry.rate * sound.blockSize);
    EXPECT_EQ(sound.formatChunkSize, entry.bits > 16 ? 40u : 16u);
    EXPECT_EQ(sound.formatTag, entry.bits > 16 ? -2 : 1);  // 0xFFFE, the extensible format
    EXPECT_EQ(sound.dataChunkSize, entry.dataSize);
    EXPECT_EQ(sound.sampleCount, entry.dataSize / 4);
    // Whatever the format, the data bytes are read as pairs of 16-bit values.
    const std::string raw = ZcReadTestFile(MoreCorpusFolder() + "/" + entry.raw);
    for (uint32_t i = 0; i < sound.sampleCount; ++i) {
      ASSERT_EQ(sound.firstChannel[i], LittleInt16(raw, 4 * i)) << "frame " << i;
      ASSERT_EQ(sound.secondChannel[i], LittleInt16(raw, 4 * i + 2)) << "frame " << i;
    }
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(WaveCorpusTest, TheStereoFileAt44100GivesA735PointPeriodTrace) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(MoreCorpusFolder() + "/wave-s16-stereo-44100.wav"),
                                                      "wave-s16-stereo-44100.wav");
  ASSERT_NE(read.Image(), nullptr);
  const ZcWaveData& sound = ListedWaveCodec()->Sound();
  const std::vector<double> average = WavePeriodAverage(sound.sampleRate, sound.firstChannel.Data(), sound.sampleCount);
  ASSERT_EQ(average.size(), 735u);
  // The magenta trace runs from column 9 to 377 (734 segments, two a
  // column).
  int32_t firstColumn = 600;
  int32_t lastColumn = -1;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      const ZcRgba32Pixel p = read.Image()->GetPixelRgba32(x, y);
      if (p.red == 255 && p.green == 0 && p.blue == 255) {
        firstColumn = std::min(firstColumn, x);
        lastColumn = std::max(lastColumn, x);
      }
    }
  }
  EXPECT_EQ(firstColumn, 9);
  EXPECT_EQ(lastColumn, 377);
}

TEST(WaveCorpusTest, TheImageToolShowsTheSoundsPicture) {
  ZcTempFolder folder;
  for (const SoundEntry& entry : ReadSoundTable()) {
    SCOPED_TRACE(entry.file);
    const std::string in = MoreCorpusFolder() + "/" + entry.file;
    const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
    EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
    EXPECT_EQ(identified.standardOutput, "WAVE ZcImageRgb24 600 200\n");
    const std::string out = folder.File(entry.file + ".pam");
    const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
    PamImage picture;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.tupleType, "RGB");
  }
}

}  // namespace
