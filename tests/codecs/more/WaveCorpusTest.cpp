// WAVE files written by sox (tests/codecs/more/corpus): the sound kept
// against what sox reports and the data bytes, the picture through the codec
// choice and through the image tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Checks the sounds of the corpus in three ways: the table against the files on disk, the codec's
// kept sound against the raw sample bytes, and the picture the image tool writes. The codec tests
// read a file through the codec choice, then fetch the listed codec found here, because that
// shared object holds the sound of the latest read. So the sound must be compared before the next
// file is read. PreviewValue computes the expected 16-bit values from the raw bytes, independently
// of the reader.
const ZcCodecWave* ListedWaveCodec() {
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    if (auto* wave = dynamic_cast<const ZcCodecWave*>(GetCodecList().At(i).Get())) return wave;
  }
  return nullptr;
}

TEST(WaveCorpusTest, TheCorpusListsEverySoundWithItsRawSamples) {
  const std::vector<SoundEntry> sounds = ReadSoundTable();
  // The count guards the loops over this table, which would pass without checking anything if the
  // table came back empty.
  ASSERT_EQ(sounds.size(), 7u);
  for (const SoundEntry& entry : sounds) {
    SCOPED_TRACE(entry.file);
    EXPECT_EQ(CorpusFormat(entry.file), "wave");
    EXPECT_FALSE(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file).empty());
    EXPECT_EQ(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.raw).size(), entry.dataSize);
    // Ties the three columns together: a 24-bit stereo frame takes 2 * 24 / 8 = 6 bytes, so 100
    // frames must give 600 bytes of data.
    EXPECT_EQ(entry.dataSize, entry.frames * static_cast<uint32_t>(entry.channels * entry.bits / 8));
  }
  // Sounds have no picture rows in the manifest.
  for (const CorpusEntry& entry : ReadCorpusManifest(MoreCorpusFolder())) EXPECT_NE(CorpusFormat(entry.file), "wave");
}

// Sample `index` of the raw data as the preview's 16-bit value: the top
// sixteen bits of an integer sample (8-bit samples centred on 128), a float
// scaled by 32768 to the nearest value within 16 bits.
int16_t PreviewValue(const std::string& raw, const SoundEntry& entry, size_t index) {
  // `index` counts single samples across all channels, not frames; the caller multiplies by the
  // channel count.
  const size_t bytes = static_cast<size_t>(entry.bits / 8);
  // The cast matters where char is signed: a byte of 0xFF would otherwise widen to -1 and set all
  // the higher bits when combined below.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(raw[index * bytes + k]); };
  if (entry.encoding == "Floating Point PCM") {
    float value = 0;
    // The top byte is widened to unsigned before its shift, since a byte of 0x80 or more moved up
    // by 24 would not fit a signed int.
    const uint32_t bits = byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<uint32_t>(byte(3)) << 24;
    std::memcpy(&value, &bits, 4);
    // 0.5 gives 16384, while 1.0 gives 32768 and is clamped to 32767. The clamp comes before the
    // cast because converting an out-of-range double to an integer is undefined.
    return static_cast<int16_t>(std::clamp(std::floor(value * 32768.0 + 0.5), -32768.0, 32767.0));
  }
  // Byte 0 gives -32768, 128 gives 0 and 255 gives 127 * 256 = 32512.
  if (bytes == 1) return static_cast<int16_t>((byte(0) - 128) * 256);
  // Little-endian samples keep their top bytes last: the 24-bit bytes 56 34 12 give 0x1234, and
  // the lowest byte is dropped without rounding.
  return static_cast<int16_t>(byte(bytes - 2) | byte(bytes - 1) << 8);
}

TEST(WaveCorpusTest, SoxFilesKeepTheirFieldsAndTheirSamplesInThePreviewPairs) {
  // The scope comes before any shell capture, because the program's start-up, taken at the first
  // scope, has shell services of its own.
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
    // sox writes floats in an 18-byte chunk of tag 3, integers beyond 16
    // bits or two channels in the 40-byte extensible one.
    const bool floating = entry.encoding == "Floating Point PCM";
    const bool extensible = !floating && (entry.bits > 16 || entry.channels > 2);
    EXPECT_EQ(sound.channels, entry.channels);
    EXPECT_EQ(sound.sampleRate, entry.rate);
    EXPECT_EQ(sound.bitsPerSample, entry.bits);
    EXPECT_EQ(sound.blockSize, entry.channels * entry.bits / 8);
    EXPECT_EQ(sound.bytesPerSecond, entry.rate * sound.blockSize);
    EXPECT_EQ(sound.formatChunkSize, extensible ? 40u : floating ? 18u : 16u);
    EXPECT_EQ(sound.formatTag, extensible ? -2 : floating ? 3 : 1);  // -2: 0xFFFE
    EXPECT_EQ(sound.dataChunkSize, entry.dataSize);
    // One count per frame, whatever the number of channels, which is why the raw index below is
    // scaled by the channels.
    EXPECT_EQ(sound.sampleCount, entry.frames);
    // The first two channels (a mono sound in both) as 16-bit values.
    const std::string raw = ZcReadTestFile(MoreCorpusFolder() + "/" + entry.raw);
    const auto channels = static_cast<size_t>(entry.channels);
    for (uint32_t i = 0; i < sound.sampleCount; ++i) {
      // An assertion rather than an expectation, so a wrong sample ends the test at once instead
      // of reporting thousands of frames.
      ASSERT_EQ(sound.firstChannel[i], PreviewValue(raw, entry, channels * i)) << "frame " << i;
      // In a stereo sound, frame 3 compares raw samples 6 and 7; a mono sound adds 0 and so
      // compares the same sample with both channels.
      ASSERT_EQ(sound.secondChannel[i], PreviewValue(raw, entry, channels * i + (channels > 1 ? 1 : 0)))
          << "frame " << i;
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
  // A period is a 60th of a second: 44100 / 60 = 735 frames.
  ASSERT_EQ(average.size(), 735u);
  // The magenta trace runs from column 9 to 377 (734 segments, two a
  // column).
  int32_t firstColumn = 600;
  // Both limits start outside the picture on the wrong side, so a picture without magenta fails
  // the two checks at the end.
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
  // The last of the 735 points has index 734, and 10 + 734 / 2 = 377.
  EXPECT_EQ(lastColumn, 377);
}

TEST(WaveCorpusTest, TheImageToolShowsTheSoundsPicture) {
  ZcTempFolder folder;
  for (const SoundEntry& entry : ReadSoundTable()) {
    SCOPED_TRACE(entry.file);
    const std::string in = MoreCorpusFolder() + "/" + entry.file;
    // The tool runs as a process of its own, so its exit code and output are all the test sees;
    // its error text is added to a failure.
    const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
    EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
    EXPECT_EQ(identified.standardOutput, "WAVE ZcImageRgb24 600 200\n");
    const std::string out = folder.File(entry.file + ".pam");
    const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
    PamImage picture;
    std::string error;
    // Stops here if the file does not parse, since the fields of `picture` would then say nothing
    // about the tool.
    ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.tupleType, "RGB");
  }
}

}  // namespace
