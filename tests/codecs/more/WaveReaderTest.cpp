// Reading WAVE files: the chunk walk over hand-built files, the sound kept
// for the writer, the answers, progress and cancel, the clearing of the kept
// samples, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/WaveReader.h"
#include "codecs/more/ZcCodecWave.h"
#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Frames `first` to `first` + `count` - 1 of a ramp: (i, -i - 1).
std::vector<std::pair<int16_t, int16_t>> Ramp(int32_t count, int32_t first = 0) {
  std::vector<std::pair<int16_t, int16_t>> frames;
  for (int32_t i = first; i < first + count; ++i) {
    frames.emplace_back(static_cast<int16_t>(i), static_cast<int16_t>(-i - 1));
  }
  return frames;
}

// The kept channels from frame `first` on hold `expected`.
testing::AssertionResult ChannelsHold(const ZcWaveData& sound, uint32_t first,
                                      const std::vector<std::pair<int16_t, int16_t>>& expected) {
  if (sound.firstChannel.Count() < first + expected.size()) return testing::AssertionFailure() << "too few entries";
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint32_t at = first + static_cast<uint32_t>(i);
    if (sound.firstChannel[at] != expected[i].first || sound.secondChannel[at] != expected[i].second) {
      return testing::AssertionFailure() << "frame " << at << " is (" << sound.firstChannel[at] << ", "
                                         << sound.secondChannel[at] << ")";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SamePicture(ZcImage& a, ZcImage& b) {
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      const ZcRgba32Pixel p = a.GetPixelRgba32(x, y);
      const ZcRgba32Pixel q = b.GetPixelRgba32(x, y);
      if (p.red != q.red || p.green != q.green || p.blue != q.blue) {
        return testing::AssertionFailure() << "the pictures differ at " << x << "," << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

bool IsWhite(ZcImage& picture) {
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      const ZcRgba32Pixel p = picture.GetPixelRgba32(x, y);
      if (p.red != 255 || p.green != 255 || p.blue != 255) return false;
    }
  }
  return true;
}

// --- The chunk walk ------------------------------------------------------------

TEST(WaveReaderTest, TheWalkTakesEveryChunkWholeWithItsPadByte) {
  ZcShellCapture shell;
  const std::string pcm = PcmFormatChunk(8000);  // tag 1, stereo, 8000 Hz, 32000 B/s, block 4, 16 bits
  const auto three = Ramp(3);
  struct Case {
    const char* name;
    std::string file;
    uint32_t frames;
    uint32_t dataSize;  // of the last data chunk
  };
  const Case cases[] = {
      {"LIST and fact between the format and the data",
       RiffWave(pcm + Chunk("LIST", "INFOISFT" + Le32(4) + std::string("sox", 4)) + Chunk("fact", Le32(3)) +
                Chunk("data", Frames(three))),
       3, 12},
      {"an odd LIST and its pad byte before the data",
       RiffWave(pcm + Chunk("LIST", "odd") + std::string(1, '\0') + Chunk("data", Frames(three))), 3, 12},
      {"data of 10 bytes: 2 frames, the 2 spare bytes passed over, then 1 more frame",
       RiffWave(pcm + Chunk("data", Frames(Ramp(2)) + "zz") + Chunk("data", Frames({{2, -3}}))), 3, 4},
      {"data of 7 bytes, its pad, then a further chunk",
       RiffWave(pcm + Chunk("data", Frames({{0, -1}}) + "abc") + std::string(1, '\0') +
                Chunk("data", Frames({{1, -2}, {2, -3}}))),
       3, 8},
      {"data before the format", RiffWave(Chunk("data", Frames(three)) + pcm), 3, 12},
      // A RIFF file's sizes are its own: a "ds64" chunk (as RF64 keeps its
      // 64-bit sizes: RIFF size, data size, frames, no table) is passed over.
      {"a ds64 chunk in a RIFF file is passed over",
       RiffWave(Chunk("ds64", Le32(52) + Le32(0) + Le32(12) + Le32(0) + Le32(3) + Le32(0) + Le32(0)) + pcm +
                Chunk("data", Frames(three))),
       3, 12},
      {"\"DATA\" in capitals is no data chunk",
       RiffWave(pcm + Chunk("DATA", Frames(Ramp(5))) + Chunk("data", Frames(three))), 3, 12},
      {"a format chunk of 12 bytes is passed over",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16).substr(0, 12)) + Chunk("data", Frames(three))), 3,
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    const WaveRead read = ReadWave(codec, c.file);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Picture(), nullptr);
    const ZcWaveData& sound = codec.Sound();
    EXPECT_EQ(sound.sampleCount, c.frames);
    EXPECT_EQ(sound.dataChunkSize, c.dataSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.dataChunkId), 4), "data");
    EXPECT_TRUE(ChannelsHold(sound, 0, three));
    EXPECT_EQ(sound.firstChannel.Count(), c.frames + 256);
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(WaveReaderTest, TheFormatChunkFillsTheFieldsAndDataChunksAppend) {
  ZcCodecWave codec;
  const ZcWaveData& sound = codec.Sound();
  {
    // The fields are kept as they stand, whatever they say; data of a
    // format that is not decoded are refused (its own test has the alerts).
    ZcShellCapture shell;
    const std::string odd = RiffWave(
        // "fmt ", 18 bytes: tag 3, 0 channels, 11025 Hz, 0xFFFFFFFF B/s, block 65535, bits -1, two further bytes
        Chunk("fmt ", FormatFields(3, 0, 11025, 0xFFFFFFFF, 0xFFFF, -1) + "\x01\x02") +
        Chunk("data", Frames({{-32768, 32767}, {-1, 4660}})));
    EXPECT_FALSE(ReadWave(codec, odd).answer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.riffId), 4), "RIFF");
    EXPECT_EQ(sound.riffSize, odd.size() - 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.formType), 4), "WAVE");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.formatChunkId), 4), "fmt ");
    EXPECT_EQ(sound.formatChunkSize, 18u);
    EXPECT_EQ(sound.formatTag, 3);
    EXPECT_EQ(sound.channels, 0);
    EXPECT_EQ(sound.sampleRate, 11025u);
    EXPECT_EQ(sound.bytesPerSecond, 0xFFFFFFFFu);
    EXPECT_EQ(sound.blockSize, 65535);
    EXPECT_EQ(sound.bitsPerSample, -1);
    ASSERT_EQ(sound.formatExtra.Count(), 2u);
    EXPECT_EQ(sound.formatExtra[0], 1);
    EXPECT_EQ(sound.formatExtra[1], 2);
    EXPECT_EQ(sound.sampleCount, 0u);
    EXPECT_EQ(shell.Shown().size(), 1u);
  }

  ZcShellCapture shell;
  const std::string file = RiffWave(
      // "fmt ", 18 bytes: 16-bit stereo at 11025 Hz, two further bytes
      Chunk("fmt ", FormatFields(1, 2, 11025, 44100, 4, 16) + "\x01\x02") +
      Chunk("data", Frames({{-32768, 32767}, {-1, 4660}})) +  // 8 bytes: 2 frames
      Chunk("data", Frames({{5, 6}, {7, 8}, {9, 10}})));      // 12 bytes: 3 more
  EXPECT_TRUE(ReadWave(codec, file).answer);
  EXPECT_EQ(sound.formatChunkSize, 18u);
  EXPECT_EQ(sound.dataChunkSize, 12u);
  EXPECT_EQ(sound.sampleCount, 5u);
  EXPECT_TRUE(ChannelsHold(sound, 0, {{-32768, 32767}, {-1, 4660}, {5, 6}, {7, 8}, {9, 10}}));
  EXPECT_EQ(sound.firstChannel.Count(), 5u + 256);
  EXPECT_EQ(sound.secondChannel.Count(), 5u + 256);

  // A file without a format chunk keeps the fields of the one before; its
  // frames replace the samples.
  EXPECT_TRUE(ReadWave(codec, RiffWave(Chunk("data", Frames({{1, 1}})))).answer);
  EXPECT_EQ(sound.sampleRate, 11025u);
  EXPECT_EQ(sound.formatExtra.Count(), 2u);
  EXPECT_EQ(sound.sampleCount, 1u);
  EXPECT_EQ(sound.firstChannel.Count(), 1u + 256);
  EXPECT_EQ(sound.firstChannel[1], 0);  // nothing of the earlier file past the frames

  // A RIFF size of 4 reads no chunk: a white picture and no frames.
  const WaveRead empty = ReadWave(codec, RiffWave(4, PcmFormatChunk(44100) + Chunk("data", Frames({{1, 1}}))));
  EXPECT_TRUE(empty.answer);
  ASSERT_NE(empty.Picture(), nullptr);
  EXPECT_TRUE(IsWhite(*empty.Picture()));
  EXPECT_EQ(sound.sampleCount, 0u);
  EXPECT_EQ(sound.sampleRate, 11025u);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(WaveReaderTest, AFileEndingInsideAChunkKeepsItsWholeFramesAndAnswersFalse) {
  ZcShellCapture shell;
  const std::string pcm = PcmFormatChunk(8000);
  struct Case {
    const char* name;
    std::string file;
    uint32_t frames;
  };
  const Case cases[] = {
      // data claims 40 bytes, 10 are there: 2 whole frames
      {"a data chunk cut after 10 bytes", RiffWave(pcm + Chunk("data", 40, Frames(Ramp(2)) + "zz")), 2},
      // data claims 0xFFFFFFFF bytes in a file of about 1 KB
      {"data size 0xFFFFFFFF", RiffWave(pcm + Chunk("data", 0xFFFFFFFF, Frames(Ramp(250)))), 250},
      // the RIFF size counts a chunk that is not there
      {"the RIFF size beyond the file", RiffWave(100, pcm + Chunk("data", Frames(Ramp(3)))), 3},
      // a chunk head of 5 bytes at the end
      {"half a chunk head", RiffWave(pcm + Chunk("data", Frames(Ramp(3))) + "LIST\x01"), 3},
      // the format chunk claims 0xFFFFFFFF bytes: its fields and what
      // follows; no sample, so no picture, as of any file cut before its
      // first pixel
      {"format size 0xFFFFFFFF", RiffWave(Chunk("fmt ", 0xFFFFFFFF, FormatFields(1, 2, 8000, 32000, 4, 16) + "rest")),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    const WaveRead read = ReadWave(codec, c.file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Picture() != nullptr, c.frames > 0);
    const ZcWaveData& sound = codec.Sound();
    EXPECT_EQ(sound.sampleCount, c.frames);
    // Nothing is allocated beyond what the file holds.
    EXPECT_LE(sound.firstChannel.Count(), c.file.size() / 4 + 256);
    EXPECT_LE(sound.formatExtra.Count(), c.file.size());
    if (c.frames > 0) {
      EXPECT_TRUE(ChannelsHold(sound, 0, Ramp(static_cast<int32_t>(c.frames))));
    }
  }
  EXPECT_TRUE(shell.Shown().empty());
}

// --- Sample formats ----------------------------------------------------------------

// Bytes of 32-bit floats, little-endian.
std::string Floats(std::initializer_list<float> values) {
  std::string bytes;
  for (const float value : values) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    bytes += Le32(bits);
  }
  return bytes;
}

// The 24 bytes after the fields of an extensible format chunk: 22 further
// bytes, the valid bits, a channel mask and the sub-format (1 PCM, 3 float)
// with the rest of its GUID.
std::string ExtensibleTail(int32_t validBits, int32_t subFormat) {
  return Le16(22) + Le16(validBits) + Le32(3) + Le16(subFormat) +
         std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

TEST(WaveReaderTest, EverySampleFormatTheFormatChunkDeclaresFillsThePreviewPairs) {
  ZcShellCapture shell;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::string format;  // the fmt chunk's body
    std::string data;
    std::vector<std::pair<int16_t, int16_t>> frames;  // the first two channels; mono in both
  };
  const Case cases[] = {
      {"8-bit unsigned mono", FormatFields(1, 1, 8000, 8000, 1, 8), std::string("\x00\x80\xFF\x01", 4),
       {{-32768, -32768}, {0, 0}, {32512, 32512}, {-32512, -32512}}},
      {"16-bit mono", FormatFields(1, 1, 8000, 16000, 2, 16), Le16(-5) + Le16(300), {{-5, -5}, {300, 300}}},
      {"24-bit stereo: the top sixteen bits", FormatFields(1, 2, 8000, 48000, 6, 24),
       std::string("\x56\x34\x12\xFF\xFF\xFF\x00\x00\x80\xFF\xFF\x7F", 12), {{0x1234, -1}, {-32768, 32767}}},
      {"32-bit stereo", FormatFields(1, 2, 8000, 64000, 8, 32),
       std::string("\x00\x00\xFF\x7F\x00\x00\x00\x80\xFF\xFF\x34\x12\x00\x00\x00\x00", 16),
       {{32767, -32768}, {0x1234, 0}}},
      {"32-bit float mono: scaled, clamped, NaN silent", FormatFields(3, 1, 8000, 32000, 4, 32),
       Floats({0.5f, -1.0f, 2.0f, -3.0f, nan, 0.25f}),
       {{16384, 16384}, {-32768, -32768}, {32767, 32767}, {-32768, -32768}, {0, 0}, {8192, 8192}}},
      {"six channels: the first two", FormatFields(1, 6, 8000, 96000, 12, 16),
       Le16(1) + Le16(2) + Le16(3) + Le16(4) + Le16(5) + Le16(6) + Le16(-1) + Le16(-2) + Le16(9) + Le16(9) +
           Le16(9) + Le16(9),
       {{1, 2}, {-1, -2}}},
      {"extensible 24-bit PCM", FormatFields(0xFFFE, 2, 8000, 48000, 6, 24) + ExtensibleTail(24, 1),
       std::string("\x00\x01\x02\x00\x03\x04", 6), {{0x0201, 0x0403}}},
      {"extensible float", FormatFields(0xFFFE, 1, 8000, 32000, 4, 32) + ExtensibleTail(32, 3), Floats({-0.5f}),
       {{-16384, -16384}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    const WaveRead read = ReadWave(codec, RiffWave(Chunk("fmt ", c.format) + Chunk("data", c.data)));
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Picture(), nullptr);
    EXPECT_EQ(codec.Sound().sampleCount, c.frames.size());
    EXPECT_TRUE(ChannelsHold(codec.Sound(), 0, c.frames));
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(WaveReaderTest, SampleFormatsThatAreNotDecodedAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::string format;
    const char* alert;
  };
  const Case cases[] = {
      {"ADPCM", FormatFields(2, 1, 8000, 4000, 256, 4), "WAVE samples of format 2 are not decoded"},
      {"12-bit PCM", FormatFields(1, 1, 8000, 16000, 2, 12), "WAVE samples of 12 bits are not decoded"},
      {"64-bit float", FormatFields(3, 1, 8000, 64000, 8, 64), "WAVE samples of 64 bits are not decoded"},
      {"no channels", FormatFields(1, 0, 8000, 0, 0, 16), "WAVE sound of 0 channels is not decoded"},
      {"extensible, another sub-format", FormatFields(0xFFFE, 1, 8000, 16000, 2, 16) + ExtensibleTail(16, 2),
       "WAVE samples of format 2 are not decoded"},
      {"extensible without its sub-format", FormatFields(0xFFFE, 1, 8000, 16000, 2, 16) + Le16(0),
       "WAVE samples of format 65534 are not decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    ZcCodecWave codec;
    // Two data chunks: one alert for the read.
    const WaveRead read = ReadWave(codec, RiffWave(Chunk("fmt ", c.format) + Chunk("data", std::string(16, '\x11')) +
                                                   Chunk("data", std::string(16, '\x22'))));
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Picture(), nullptr);
    EXPECT_EQ(codec.Sound().sampleCount, 0u);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].text.Std(), "test.wav");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

// RF64, BW64 and RIFX have the chunks of RIFF but not its numbers: the
// reader refuses them by name before it keeps or draws anything, directly
// and through the codec choice.
TEST(WaveReaderTest, LayoutsItDoesNotUnpackAreRefusedByName) {
  // Made before the shell's capture: the program's start-up, taken at the
  // first scope, has shell services of its own.
  CodecChoiceScope codecs;
  const std::string frames = Frames(Ramp(4));
  // BW64 as RF64 lays it out, byte by byte: the id, the RIFF size left at
  // 0xFFFFFFFF, "WAVE", then "ds64" of 28 bytes holding the true sizes in
  // 64 bits (the RIFF size, the data size, the frame count) and a table of
  // no further sizes, then "fmt " and "data", whose size is 0xFFFFFFFF too.
  const std::string ds64 =
      Chunk("ds64", Le32(60 + 16) + Le32(0) + Le32(16) + Le32(0) + Le32(4) + Le32(0) + Le32(0));
  const std::string bw64 =
      "BW64" + Le32(0xFFFFFFFF) + "WAVE" + ds64 + PcmFormatChunk(8000) + Chunk("data", 0xFFFFFFFF, frames);
  const struct {
    const char* name;
    std::string file;
    const char* alert;
  } cases[] = {
      {"RF64, as ffmpeg -rf64 always writes it", ZcReadTestFile(MoreCorpusFolder() + "/wave-rf64-stereo-8000.wav"),
       "WAVE in the RF64 layout is not decoded"},
      {"BW64", bw64, "WAVE in the BW64 layout is not decoded"},
      {"RIFX, as sox -B writes it", ZcReadTestFile(MoreCorpusFolder() + "/wave-rifx-stereo-8000.wav"),
       "Big-endian WAVE (RIFX) is not decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.file.size(), 64u);
    ZcShellCapture shell;
    ZcCodecWave codec;
    ASSERT_TRUE(ReadWave(codec, RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Ramp(3))))).answer);
    const WaveRead read = ReadWave(codec, c.file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Picture(), nullptr);
    // The sound read before is kept as it was.
    EXPECT_EQ(codec.Sound().sampleCount, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(codec.Sound().riffId), 4), "RIFF");
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].text.Std(), "test.wav");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
    EXPECT_EQ(ReadThroughCodecChoice(c.file, "test.wav").Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 2u);
    EXPECT_EQ(shell.Shown()[1].title.Std(), c.alert);
  }
}

TEST(WaveReaderTest, ManyDataChunksGiveThePictureOfOne) {
  ZcShellCapture shell;
  const auto frames = Ramp(1500);
  std::string chunks;
  for (size_t at = 0; at < frames.size(); at += 7) {
    chunks += Chunk("data", Frames({frames.begin() + static_cast<std::ptrdiff_t>(at),
                                    frames.begin() + static_cast<std::ptrdiff_t>(std::min(at + 7, frames.size()))}));
  }
  ZcCodecWave many;
  const WaveRead split = ReadWave(many, RiffWave(PcmFormatChunk(8000) + chunks));
  ZcCodecWave one;
  const WaveRead whole = ReadWave(one, RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(frames))));
  EXPECT_TRUE(split.answer);
  ASSERT_NE(split.Picture(), nullptr);
  ASSERT_NE(whole.Picture(), nullptr);
  EXPECT_EQ(many.Sound().sampleCount, 1500u);
  EXPECT_TRUE(ChannelsHold(many.Sound(), 0, frames));
  EXPECT_EQ(many.Sound().firstChannel.Count(), 1500u + 256);
  EXPECT_TRUE(SamePicture(*split.Picture(), *whole.Picture()));
}

// A read without a picture (the fuzz target's) takes the same sound and
// answer as one that draws.
TEST(WaveReaderTest, AReadWithoutAPictureTakesTheSoundADrawingReadTakes) {
  ZcShellCapture shell;
  const auto frames = Ramp(1500);
  std::string file = RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(frames)));
  ZcCodecWave drawn;
  const WaveRead read = ReadWave(drawn, file);
  ZcMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
  stream.Open();
  ZcWaveData sound;
  const WaveReadOutcome alone = ReadWaveStream(stream, sound, nullptr, nullptr);
  EXPECT_EQ(alone.whole, read.answer);
  EXPECT_EQ(sound.sampleCount, drawn.Sound().sampleCount);
  EXPECT_EQ(sound.firstChannel.Count(), drawn.Sound().firstChannel.Count());
  EXPECT_TRUE(ChannelsHold(sound, 0, frames));
}

TEST(WaveReaderTest, ChunksPastTheReadBlockGiveTheSoundOfOneChunk) {
  // Files of some 150 KB, more than the reader takes from the stream at a
  // time, in chunks of sizes that put chunk heads, bodies, spare bytes and
  // pad bytes across the ends of its blocks.
  ZcShellCapture shell;
  struct Case {
    const char* name;
    std::string format;           // the format chunk's body
    std::vector<uint32_t> sizes;  // of the data chunks, in turn until the bytes are used
    bool lists;                   // an odd LIST chunk after each data chunk
  };
  const Case cases[] = {
      {"16-bit stereo, a frame a chunk", FormatFields(1, 2, 8000, 32000, 4, 16), {4}, false},
      {"24-bit stereo, 1 to 13 frames, some with a spare byte and its pad",
       FormatFields(1, 2, 8000, 48000, 6, 24), {6, 79, 12, 7, 31}, false},
      {"8-bit mono, odd chunks between odd LIST chunks", FormatFields(1, 1, 8000, 8000, 1, 8), {1, 3, 251, 17}, true},
      {"16-bit stereo, a chunk larger than a block among small ones", FormatFields(1, 2, 8000, 32000, 4, 16),
       {4, 8, 70000, 12, 4}, false},
  };
  constexpr size_t kDataBytes = 150000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t frameBytes = static_cast<uint8_t>(c.format[12]);
    std::string chunks = Chunk("fmt ", c.format);
    std::string frames;  // the whole frames of every chunk, for the file of one chunk
    uint32_t lastSize = 0;
    for (size_t at = 0, n = 0; at < kDataBytes; ++n) {
      const uint32_t size = c.sizes[n % c.sizes.size()];
      lastSize = size;
      std::string body;
      for (uint32_t i = 0; i < size; ++i, ++at) body += static_cast<char>(at * 7 % 251);
      frames += body.substr(0, size - size % frameBytes);
      chunks += Chunk("data", body) + std::string(size % 2, '\0');
      if (c.lists) chunks += Chunk("LIST", "abc") + std::string(1, '\0');
    }
    ZcCodecWave many;
    const WaveRead split = ReadWave(many, RiffWave(chunks));
    ZcCodecWave one;
    const WaveRead whole = ReadWave(one, RiffWave(Chunk("fmt ", c.format) + Chunk("data", frames)));
    EXPECT_TRUE(split.answer);
    ASSERT_TRUE(whole.answer);
    ASSERT_NE(split.Picture(), nullptr);
    const uint32_t count = static_cast<uint32_t>(frames.size() / frameBytes);
    const ZcWaveData& sound = many.Sound();
    ASSERT_EQ(sound.sampleCount, count);
    EXPECT_EQ(sound.firstChannel.Count(), count + 256);
    EXPECT_EQ(sound.secondChannel.Count(), count + 256);
    EXPECT_EQ(sound.dataChunkSize, lastSize);
    EXPECT_EQ(std::memcmp(sound.firstChannel.Data(), one.Sound().firstChannel.Data(), 2 * (count + 256)), 0);
    EXPECT_EQ(std::memcmp(sound.secondChannel.Data(), one.Sound().secondChannel.Data(), 2 * (count + 256)), 0);
    EXPECT_TRUE(SamePicture(*split.Picture(), *whole.Picture()));
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(WaveReaderTest, TheReadLeavesTheStreamWhereTheWalkEnded) {
  ZcShellCapture shell;
  const std::string pcm = PcmFormatChunk(8000);
  std::string small;  // 30,000 chunks of a frame: 360 KB
  for (int32_t i = 0; i < 30000; ++i) small += Chunk("data", Frames({{static_cast<int16_t>(i), 0}}));
  struct Case {
    const char* name;
    std::string file;
    uint32_t position;
  };
  const Case cases[] = {
      {"bytes after the RIFF size", RiffWave(pcm + Chunk("data", Frames(Ramp(3)))) + "more bytes", 12 + 24 + 20},
      {"many small chunks, then bytes after the RIFF size", RiffWave(pcm + small) + std::string(1000, 'x'),
       static_cast<uint32_t>(12 + 24 + small.size())},
      // the RIFF size ends inside the data chunk, which is still read whole
      {"a chunk past the RIFF size", RiffWave(30, pcm + Chunk("data", Frames(Ramp(3))) + "LIST"), 12 + 24 + 20},
      {"a cut chunk", RiffWave(pcm + Chunk("data", 40, Frames(Ramp(2)))), 12 + 24 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    EXPECT_EQ(ReadWave(codec, c.file).position, c.position);
  }
}

// --- Progress, cancel and re-entry -------------------------------------------------

// The "Loading Wave" reports the probe saw begin.
int32_t Reports(const ProgressProbe& probe) {
  return static_cast<int32_t>(std::count(probe.titles.begin(), probe.titles.end(), "Loading Wave"));
}

TEST(WaveReaderTest, LoadingShowsProgressEvery1024FramesThroughTheGivenOrTheShellsManager) {
  const std::string file = RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Ramp(1025))));
  {
    ZcShellCapture shell;
    ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
    ProgressProbe probe;
    ZcCodecWave codec;
    EXPECT_TRUE(ReadWave(codec, file, manager.Get()).answer);
    EXPECT_EQ(Reports(probe), 1);
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 1024.0f / 1025}));
    EXPECT_EQ(manager->ReportCount(), 0u);
  }
  {
    // None given: the shell's manager reports (a quiet read too).
    ProgressShell shell;
    ProgressProbe probe;
    ZcCodecWave codec;
    EXPECT_TRUE(ReadWave(codec, file).answer);
    EXPECT_EQ(Reports(probe), 1);
    EXPECT_EQ(probe.positions.size(), 2u);
  }
  {
    // Neither: no report.
    ZcShellCapture shell;
    ProgressProbe probe;
    ZcCodecWave codec;
    EXPECT_TRUE(ReadWave(codec, file).answer);
    EXPECT_TRUE(probe.titles.empty());
    EXPECT_EQ(codec.Sound().sampleCount, 1025u);
  }
}

TEST(WaveReaderTest, ACancelAtTheFirstStepReadsToTheEndAndAnswersFalse) {
  ZcShellCapture shell;
  const auto frames = Ramp(2100);
  const std::string file = RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(frames)) + Chunk("LIST", "x") +
                                    std::string(1, '\0') + Chunk("data", Frames({{7, 7}})));
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  ProgressProbe probe;
  CancelAtStep cancel(1);
  ZcCodecWave codec;
  const WaveRead read = ReadWave(codec, file, manager.Get());
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Picture(), nullptr);
  EXPECT_EQ(codec.Sound().sampleCount, 2101u);
  EXPECT_TRUE(ChannelsHold(codec.Sound(), 0, frames));
  EXPECT_TRUE(ChannelsHold(codec.Sound(), 2100, {{7, 7}}));
  // One report for the read, to its last step: the second data chunk's
  // frame 2100 names no step.
  EXPECT_EQ(Reports(probe), 1);
  EXPECT_EQ(probe.positions.size(), 3u);
}

TEST(WaveReaderTest, AFileOfManyDataChunksShowsOneReportOverTheFramesTakenSoFar) {
  ZcShellCapture shell;
  std::string ones;
  for (int32_t i = 0; i < 3000; ++i) ones += Chunk("data", Frames(Ramp(1, i)));
  struct Case {
    const char* name;
    std::string chunks;
    int32_t frames;
    std::vector<float> positions;
  };
  // Steps at frames 0, 1024 and 2048 of the sound, each over the frames of
  // the chunks taken by then.
  const Case cases[] = {
      {"1000, 1000 and 100 frames, with other chunks and an empty data chunk between",
       Chunk("data", Frames(Ramp(1000))) + Chunk("LIST", "ab") + Chunk("data", Frames(Ramp(1000, 1000))) +
           Chunk("data", "") + Chunk("data", Frames(Ramp(100, 2000))),
       2100, {0.0f, 1024.0f / 2000, 2048.0f / 2100}},
      {"3000 chunks of a frame", ones, 3000, {0.0f, 1024.0f / 1025, 2048.0f / 2049}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
    ProgressProbe probe;
    ZcCodecWave codec;
    EXPECT_TRUE(ReadWave(codec, RiffWave(PcmFormatChunk(8000) + c.chunks), manager.Get()).answer);
    EXPECT_TRUE(ChannelsHold(codec.Sound(), 0, Ramp(c.frames)));
    EXPECT_EQ(Reports(probe), 1);
    EXPECT_EQ(probe.positions, c.positions);
    EXPECT_EQ(manager->ReportCount(), 0u);
  }
}

// Reads or writes again through the same codec from inside a progress step,
// as a message pumped there could.
class ReenterAtStep : public ZcEventRecipient {
 public:
  explicit ReenterAtStep(ZcCodecWave& codec) : m_Codec(codec) {
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRmn"), this, 5);
  }
  ~ReenterAtStep() override { ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRmn"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
    if (tried) return ZcPtr<ZcEventData>();
    tried = true;
    const WaveRead inner = ReadWave(m_Codec, RiffWave(PcmFormatChunk(22050) + Chunk("data", Frames({{1, 1}}))));
    innerAnswer = inner.answer;
    innerStored = inner.object != nullptr;
    ZcMemoryStream out;
    ZcPtr<ZcStreamingInfo> info;
    innerWrite = m_Codec.Write(out, nullptr, info, nullptr);
    innerWrote = out.GetSize();
    return ZcPtr<ZcEventData>();
  }
  bool tried = false;
  bool innerAnswer = true;
  bool innerStored = true;
  bool innerWrite = true;
  uint32_t innerWrote = 1;

 private:
  ZcCodecWave& m_Codec;
};

TEST(WaveReaderTest, AReadOrWriteEnteredDuringAReadOrWriteAnswersFalseAndChangesNothing) {
  ZcShellCapture shell;
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  const std::string file = RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Ramp(3))));
  for (const bool outerWrite : {false, true}) {
    SCOPED_TRACE(outerWrite ? "during a write" : "during a read");
    ZcCodecWave codec;
    if (outerWrite) {
      ASSERT_TRUE(ReadWave(codec, file).answer);
    }
    ReenterAtStep reenter(codec);
    if (outerWrite) {
      const WaveWrite write = WriteWave(codec, manager.Get());
      EXPECT_TRUE(write.answer);
      EXPECT_EQ(write.bytes.size(), 44u + 12);
    } else {
      EXPECT_TRUE(ReadWave(codec, file, manager.Get()).answer);
    }
    ASSERT_TRUE(reenter.tried);
    EXPECT_FALSE(reenter.innerAnswer);
    EXPECT_FALSE(reenter.innerStored);
    EXPECT_FALSE(reenter.innerWrite);
    EXPECT_EQ(reenter.innerWrote, 0u);
    EXPECT_EQ(codec.Sound().sampleRate, 8000u);
    EXPECT_TRUE(ChannelsHold(codec.Sound(), 0, Ramp(3)));
  }
  EXPECT_TRUE(shell.Shown().empty());
}

// --- Clearing the kept sound -------------------------------------------------------

TEST(WaveReaderTest, TheClearingFunctionZeroesTheBlockAndCountsIt) {
  std::vector<uint8_t> block(1000, 0xAB);
  const uint64_t before = SoundBytesCleared();
  ClearSoundBlock(block.data(), block.size());
  EXPECT_EQ(block, std::vector<uint8_t>(1000, 0));
  EXPECT_EQ(SoundBytesCleared() - before, 1000u);
}

TEST(WaveReaderTest, TheKeptSamplesAreClearedWhenANewReadReplacesThemAndWhenTheCodecGoes) {
  ZcShellCapture shell;
  auto codec = std::make_unique<ZcCodecWave>();
  // 100 frames, and a format chunk with 2 further bytes.
  ASSERT_TRUE(ReadWave(*codec, RiffWave(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "xy") +
                                        Chunk("data", Frames(Ramp(100)))))
                  .answer);
  uint64_t before = SoundBytesCleared();
  ASSERT_TRUE(ReadWave(*codec, RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Ramp(10))))).answer);
  // Both channels of 100 + 256 entries and the two format bytes.
  EXPECT_EQ(SoundBytesCleared() - before, 2u * (100 + 256) * 2 + 2);
  before = SoundBytesCleared();
  codec.reset();
  EXPECT_EQ(SoundBytesCleared() - before, 2u * (10 + 256) * 2);
}

// --- Damaged files -------------------------------------------------------------------

TEST(WaveReaderTest, DamagedFilesReadToACleanEnd) {
  // Every read draws up to eight lines of text, so each file gets every cut
  // of its headers and first frames (at most 80 bytes of header here) and
  // 100 changes, half of them in the first 64 bytes.
  const DamageSpan span{160, 100};
  for (const SoundEntry& entry : ReadSoundTable()) {
    RunDamageTest(entry.file, ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file), span);
    if (HasFatalFailure()) return;
  }
  for (const std::string& path : CorpusRegressionFiles("wave", MoreCorpusFolder())) {
    RunDamageTest("regression-" + path.substr(path.rfind('/') + 1) + ".wav", ZcReadTestFile(path), span);
    if (HasFatalFailure()) return;
  }
  const std::string pcm = PcmFormatChunk(44100);
  // A 1 KB file whose data chunk claims 4 GiB.
  RunDamageTest("data-size-ffffffff.wav", RiffWave(pcm + Chunk("data", 0xFFFFFFFF, Frames(Ramp(250)))), span);
  RunDamageTest("riff-size-fffffff0.wav", RiffWave(0xFFFFFFF0, pcm + Chunk("data", Frames(Ramp(250)))), span);
  RunDamageTest(
      "format-size-ffffffff.wav",
      RiffWave(Chunk("fmt ", 0xFFFFFFFF, FormatFields(1, 2, 44100, 176400, 4, 16)) + Chunk("data", Frames(Ramp(250)))),
      span);
}

}  // namespace
