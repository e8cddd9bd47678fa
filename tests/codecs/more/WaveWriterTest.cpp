// Writing the kept sound back: the file's layout and sizes, the hum removal
// over sounds set up through reads of hand-built files, refusals, progress
// and cancel, and sox's reading of what is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/ZcCodecWave.h"
#include "foundation/ZcMemoryStream.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using Frame = std::pair<int16_t, int16_t>;

// The frame at `index` of a written file whose data chunk starts at
// `dataAt` (the offset of its id).
Frame FrameAt(const std::string& file, size_t dataAt, size_t index) {
  const auto value = [&](size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8);
  };
  const size_t at = dataAt + 8 + 4 * index;
  return {value(at), value(at + 2)};
}

// The file written up to its samples: RIFF size (counting `frames` frames
// after it), "WAVE" and `chunks`, which end in the data chunk's head.
std::string Head(const std::string& chunks, uint32_t frames) {
  return RiffWave(static_cast<uint32_t>(4 + chunks.size() + 4 * frames), chunks);
}

// Integer sounds that need no library to make them again.
std::vector<Frame> Scrambled(int32_t count) {
  std::vector<Frame> frames;
  for (int32_t k = 0; k < count; ++k) {
    frames.emplace_back(static_cast<int16_t>((k * 37) % 2001 - 1000), static_cast<int16_t>((k * k) % 1999 - 999));
  }
  return frames;
}

// 32767 for ten frames, then -32768 for ten, and so on; the second channel
// the opposite.
std::vector<Frame> Square(int32_t count) {
  std::vector<Frame> frames;
  for (int32_t k = 0; k < count; ++k) {
    const int16_t high = (k / 10) % 2 == 0 ? 32767 : -32768;
    frames.emplace_back(high, static_cast<int16_t>(-high - 1));
  }
  return frames;
}

TEST(WaveWriterTest, TheKeptSoundGoesOutWithHumRemovedUnderSizesThatMatchIt) {
  ZcShellCapture shell;
  const std::string pcm8000 = PcmFormatChunk(8000);  // tag 1, stereo, 8000 Hz, 32000 B/s, block 4, 16 bits
  struct Case {
    const char* name;
    std::string read;                             // the file read first
    std::string header;                           // the file written up to its samples
    uint32_t frames;                              // in the data chunk written
    std::vector<std::pair<size_t, Frame>> spots;  // frames written, by index
  };
  const Case cases[] = {
      {"0 frames: the header alone",
       RiffWave(pcm8000 + Chunk("data", "")),
       Head(pcm8000 + Chunk("data", ""), 0),
       0,
       {}},
      // At 8000 Hz a period is 133.3 frames: only the centre tap counts, so
      // every output is trunc(0.9 x sample / 5).
      {"shorter than one period",
       RiffWave(pcm8000 + Chunk("data", Frames({{1001, -1001}, {7, 0}, {-71, 5}}))),
       Head(pcm8000 + Chunk("data", 12, ""), 3),
       3,
       {{0, {180, -180}}, {1, {1, 0}}, {2, {-12, 0}}}},
      // 600 Hz: a period is 10 frames, as long as the square's half wave, so
      // the hum estimate opposes every sample and 0.9 y passes full scale.
      {"clamped to +-32767",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 600, 2400, 4, 16)) + Chunk("data", Frames(Square(80)))),
       Head(Chunk("fmt ", FormatFields(1, 2, 600, 2400, 4, 16)) + Chunk("data", 320, ""), 80),
       80,
       {{0, {5879, -5880}}, {4, {32767, -32767}}, {14, {-32767, 32767}}, {79, {-32767, 32767}}}},
      // 22050 Hz: a period is 367.5 frames, so the taps one and three periods
      // away fall halfway between two frames and take their mean; two
      // periods away they fall on frames. Frame 1103's tap three periods
      // back lies at 0.5. Values from a double-precision model of the two
      // passes.
      {"22050 Hz, taps between frames",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 22050, 88200, 4, 16)) + Chunk("data", Frames(Scrambled(2400)))),
       Head(Chunk("fmt ", FormatFields(1, 2, 22050, 88200, 4, 16)) + Chunk("data", 9600, ""), 2400),
       2400,
       {{0, {-190, -180}},
        {367, {563, 100}},
        {368, {570, -2}},
        {1102, {-398, -270}},
        {1103, {-391, -44}},
        {1200, {-755, 133}},
        {2399, {-471, -80}}}},
      // 60 Hz: a period is one frame; frame 6's tap three periods ahead is
      // the last frame, 9, and counts (leaving it out gives 1800, 0, 1800).
      {"a tap on the last frame counts",
       RiffWave(
           Chunk("fmt ", FormatFields(1, 2, 60, 240, 4, 16)) +
           Chunk("data", Frames({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10000, 0}}))),
       Head(Chunk("fmt ", FormatFields(1, 2, 60, 240, 4, 16)) + Chunk("data", 40, ""), 10),
       10,
       {{0, {1639, 0}}, {3, {1799, 0}}, {4, {0, 0}}, {8, {-68, 0}}, {9, {1193, 0}}}},
      // "fmt " of 18 bytes: the extras at 36-37, "data" at 38.
      {"format size 18",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "\x01\x02") +
                Chunk("data", Frames({{1001, 0}}))),
       Head(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "\x01\x02") + Chunk("data", 4, ""), 1),
       1,
       {{0, {180, 0}}}},
      // "fmt " of 17 bytes and its pad byte: written with the pad byte.
      {"an odd format size",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "x") + std::string(1, '\0') +
                Chunk("data", Frames({{1001, 0}}))),
       Head(Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "x") + std::string(1, '\0') + Chunk("data", 4, ""),
            1),
       1,
       {{0, {180, 0}}}},
      // Data chunks of 8 and 12 bytes: one data chunk of 5 frames (20
      // bytes), the RIFF size counting it.
      {"two data chunks",
       RiffWave(pcm8000 + Chunk("data", Frames({{1001, 7}, {7, 1001}})) +
                Chunk("data", Frames({{-1001, -7}, {-7, -1001}, {-71, 0}}))),
       Head(pcm8000 + Chunk("data", 20, ""), 5),
       5,
       {{0, {180, 1}}, {1, {1, 180}}, {2, {-180, -1}}, {3, {-1, -180}}, {4, {-12, 0}}}},
      {"a LIST chunk is not written",
       RiffWave(pcm8000 + Chunk("LIST", "INFOISFT" + Le32(4) + std::string("sox", 4)) +
                Chunk("data", Frames({{7, 7}}))),
       Head(pcm8000 + Chunk("data", 4, ""), 1),
       1,
       {{0, {1, 1}}}},
      // Mono, 8 bits, block 1: 5 frames of 0, 256, 512, 768 and 1024 in
      // both channels, written as 16-bit stereo under a header that says so
      // (trunc(0.9 x sample / 5), as above).
      {"mono 8-bit",
       RiffWave(Chunk("fmt ", FormatFields(1, 1, 8000, 8000, 1, 8)) + Chunk("data", "\x80\x81\x82\x83\x84") +
                std::string(1, '\0')),
       Head(pcm8000 + Chunk("data", 20, ""), 5),
       5,
       {{0, {0, 0}}, {1, {46, 46}}, {2, {92, 92}}, {3, {138, 138}}, {4, {184, 184}}}},
      // 24 bits in the 40-byte extensible chunk: its further bytes describe
      // the samples read, not the ones written, and are left out.
      {"24-bit extensible",
       RiffWave(Chunk("fmt ", FormatFields(0xFFFE, 2, 8000, 48000, 6, 24) + Le16(22) + Le16(24) + Le32(3) + Le16(1) +
                                  std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14)) +
                Chunk("data", std::string("\x00\x01\x02\x00\x03\x04", 6))),
       Head(pcm8000 + Chunk("data", 4, ""), 1),
       1,
       {{0, {92, 184}}}},
      // A rate of 0 runs no hum removal: the frames go out as read.
      {"rate 0",
       RiffWave(Chunk("fmt ", FormatFields(1, 2, 0, 0, 4, 16)) + Chunk("data", Frames({{1001, -32768}}))),
       Head(Chunk("fmt ", FormatFields(1, 2, 0, 0, 4, 16)) + Chunk("data", 4, ""), 1),
       1,
       {{0, {1001, -32768}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    ASSERT_NE(ReadWave(codec, c.read).object, nullptr);
    const WaveWrite written = WriteWave(codec);
    EXPECT_TRUE(written.answer);
    ASSERT_EQ(written.bytes.size(), c.header.size() + 4 * c.frames);
    EXPECT_EQ(written.bytes.substr(0, c.header.size()), c.header);
    for (const auto& spot : c.spots) {
      EXPECT_EQ(FrameAt(written.bytes, c.header.size() - 8, spot.first), spot.second) << "frame " << spot.first;
    }
    // No value reaches -32768 through the hum removal.
    for (uint32_t i = 0; i < c.frames && codec.Sound().sampleRate != 0; ++i) {
      const Frame frame = FrameAt(written.bytes, c.header.size() - 8, i);
      ASSERT_TRUE(frame.first > -32768 && frame.second > -32768) << "frame " << i;
    }
    // A second write of the same sound gives the same bytes.
    EXPECT_EQ(WriteWave(codec).bytes, written.bytes);
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(WaveWriterTest, DigitalSilenceStaysSilent) {
  ZcShellCapture shell;
  ZcCodecWave codec;
  const std::vector<Frame> silence(3000, Frame{0, 0});
  ASSERT_TRUE(ReadWave(codec, RiffWave(PcmFormatChunk(44100) + Chunk("data", Frames(silence)))).answer);
  const WaveWrite written = WriteWave(codec);
  EXPECT_TRUE(written.answer);
  ASSERT_EQ(written.bytes.size(), 44u + 12000);
  EXPECT_EQ(written.bytes.substr(44), std::string(12000, '\0'));
}

TEST(WaveWriterTest, WithoutAFormatChunkNothingIsWrittenAndTheUserIsTold) {
  // A codec that has read nothing, and one whose only read had no format
  // chunk.
  for (const bool readFirst : {false, true}) {
    SCOPED_TRACE(readFirst ? "a read without a format chunk" : "no read");
    ZcShellCapture shell;
    ZcCodecWave codec;
    if (readFirst) {
      ASSERT_TRUE(ReadWave(codec, RiffWave(Chunk("data", Frames({{1, 1}})))).answer);
    }
    const WaveWrite written = WriteWave(codec);
    EXPECT_FALSE(written.answer);
    EXPECT_TRUE(written.bytes.empty());
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "There is no WAVE sound to save.");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

TEST(WaveWriterTest, AStreamThatRefusesBytesAnswersFalse) {
  ZcShellCapture shell;
  ZcCodecWave codec;
  ASSERT_TRUE(ReadWave(codec, RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Scrambled(100))))).answer);
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(1, 1));
  // Room for part of the RIFF header, part of the format chunk, part of the
  // samples.
  for (const uint32_t room : {6u, 30u, 200u}) {
    SCOPED_TRACE(room);
    std::vector<uint8_t> block(room);
    ZcMemoryStream stream(block.data(), room, false);
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Write(stream, picture.Get(), info, nullptr));
    EXPECT_TRUE(stream.HasError());
  }
  EXPECT_TRUE(WriteWave(codec).answer);
}

TEST(WaveWriterTest, HumRemovalStepsEvery1024FramesOfEachPassAndACancelStillWritesTheWholeFile) {
  const std::string file = RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Scrambled(1025))));
  const std::vector<float> steps{0.0f, 1024.0f / 1025, 0.0f, 1024.0f / 1025};
  std::string whole;
  {
    ZcShellCapture shell;
    ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
    ZcCodecWave codec;
    ASSERT_TRUE(ReadWave(codec, file).answer);
    ProgressProbe probe;
    const WaveWrite written = WriteWave(codec, manager.Get());
    EXPECT_TRUE(written.answer);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles.front(), "Remove Hum");
    EXPECT_EQ(std::count(probe.titles.begin(), probe.titles.end(), "Remove Hum"), 1);
    EXPECT_EQ(probe.positions, steps);
    EXPECT_EQ(manager->ReportCount(), 0u);
    whole = written.bytes;
  }
  {
    // None given: the shell's manager reports.
    ProgressShell shell;
    ZcCodecWave codec;
    ASSERT_TRUE(ReadWave(codec, file, shell.manager.Get()).answer);
    ProgressProbe probe;
    EXPECT_EQ(WriteWave(codec).bytes, whole);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles.front(), "Remove Hum");
    EXPECT_EQ(probe.positions, steps);
  }
  {
    // A cancel at the first step: the work goes on, the file is whole, the
    // answer false.
    ZcShellCapture shell;
    ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
    ZcCodecWave codec;
    ASSERT_TRUE(ReadWave(codec, file).answer);
    ProgressProbe probe;
    CancelAtStep cancel(1);
    const WaveWrite written = WriteWave(codec, manager.Get());
    EXPECT_FALSE(written.answer);
    EXPECT_EQ(written.bytes, whole);
    EXPECT_EQ(probe.positions, steps);
  }
}

// --- sox's reading of what is written ----------------------------------------------

// One `sox --i` fact of `path` (-c, -r, -b or -s), without its line end.
std::string SoxFact(const std::string& path, const std::string& option) {
  const ZkProcessResult run = RunTool("sox", {"--i", option, path});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  return run.standardOutput.substr(0, run.standardOutput.find('\n'));
}

TEST(WaveWriterTest, SoxReadsTheWrittenFileAsItsFramesExactly) {
  ZcShellCapture shell;
  ZcTempFolder folder;
  const struct {
    const char* name;
    std::string read;
    const char* channels;
    const char* rate;
  } cases[] = {
      {"wave-s16-stereo-44100.wav", ZcReadTestFile(MoreCorpusFolder() + "/wave-s16-stereo-44100.wav"), "2", "44100"},
      {"two-chunks.wav",
       RiffWave(PcmFormatChunk(8000) + Chunk("data", Frames(Scrambled(2))) + Chunk("data", Frames(Scrambled(3)))), "2",
       "8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcCodecWave codec;
    ASSERT_TRUE(ReadWave(codec, c.read).answer);
    const WaveWrite written = WriteWave(codec);
    ASSERT_TRUE(written.answer);
    const std::string path = folder.File(std::string("out-") + c.name);
    std::ofstream(path, std::ios::binary) << written.bytes;

    const uint32_t frames = codec.Sound().sampleCount;
    EXPECT_EQ(SoxFact(path, "-c"), c.channels);
    EXPECT_EQ(SoxFact(path, "-r"), c.rate);
    EXPECT_EQ(SoxFact(path, "-b"), "16");
    EXPECT_EQ(SoxFact(path, "-s"), std::to_string(frames));
    const ZkProcessResult raw = RunTool("sox", {path, "-t", "raw", "-"});
    EXPECT_EQ(raw.exitCode, 0) << raw.standardError;
    EXPECT_EQ(raw.standardOutput, written.bytes.substr(written.bytes.size() - 4 * frames));
  }
}

TEST(WaveWriterTest, TheImageToolCannotSaveAPictureAsWave) {
  ZcTempFolder folder;
  PamImage picture;
  picture.width = 2;
  picture.height = 1;
  picture.depth = 3;
  picture.tupleType = "RGB";
  picture.samples = {255, 0, 0, 0, 255, 0};
  const std::string in = folder.File("x.pam");
  std::ofstream(in, std::ios::binary) << WritePam(picture);
  const std::string out = folder.File("out.wav");
  const ZkProcessResult run = RunTool(ImageToolPath(), {"encode", in, out});
  EXPECT_EQ(run.exitCode, 2) << run.standardError;
  EXPECT_FALSE(std::ifstream(out).good());
}

}  // namespace
