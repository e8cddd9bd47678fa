// The WAVE codec as the codec framework sees it: identification, file types,
// class acceptance, copies, and its place in the program's codec choice.

#include <gtest/gtest.h>

#include <string>

#include "codecs/more/ZcCodecWave.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(WaveCodecTest, IdentifiesWaveByItsTwoTagsAloneAndLeavesThePosition) {
  // The tags are the first four bytes and the four bytes at offset 8; the size between them is not
  // looked at, so question marks will do. Twelve bytes are therefore the least that can be
  // accepted, and case counts.
  const struct {
    const char* name;
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"RIFF, any size, WAVE", std::string("RIFF????WAVE"), true},
      {"a whole file", RiffWave(PcmFormatChunk(8000)), true},
      // The layouts the reader refuses by name are claimed, so that the
      // refusal names them.
      {"RF64", std::string("RF64????WAVE"), true},
      {"BW64", std::string("BW64????WAVE"), true},
      {"RIFX", std::string("RIFX????WAVE"), true},
      {"RF64 of another form", std::string("RF64????AVI "), false},
      {"an AVI file", std::string("RIFF????AVI LIST"), false},
      {"lower case", std::string("riff????wave"), false},
      {"WAVE in lower case", std::string("RIFF????wave"), false},
      {"11 bytes", std::string("RIFF????WAV"), false},
      {"nothing", std::string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream works on this buffer, so the copy has to be writable and to outlive the stream.
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    // Starting in the middle, at 6 of 12 bytes for example, shows that Identify finds the tags
    // from the start of the data and then restores the position.
    stream.Seek(static_cast<uint32_t>(copy.size() / 2));
    ZcCodecWave codec;
    // The starting text and number let the test see that a refusal leaves both outputs alone.
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.accepted);
    EXPECT_EQ(stream.Tell(), copy.size() / 2) << "Identify moved the stream";
    EXPECT_EQ(className.Std(), c.accepted ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.accepted ? ZcFourCC("WAV ") : 7u);
  }
}

TEST(WaveCodecTest, OneFileTypeBothWaysForImages) {
  ZcShellCapture shell;  // no message table: the description is empty
  ZcCodecWave codec;
  // Opening and saving must offer the same single type. The file code is padded with a space to
  // four characters and differs from the type code WAVE.
  for (const bool forSave : {false, true}) {
    const CodecFileTypes types = codec.GetFileTypes(forSave);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].displayName.Std(), "WAVE file");
    EXPECT_EQ(types[0].extension.Std(), "wav");
    EXPECT_EQ(types[0].typeCode, ZcFourCC("WAVE"));
    EXPECT_EQ(types[0].fileCode, ZcFourCC("WAV "));
  }
  EXPECT_EQ(codec.GetType(), ZcFourCC("WAVE"));
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecWave");
  EXPECT_EQ(codec.DefaultExtension(false).Std(), "wav");
  EXPECT_EQ(codec.DefaultCode(false), ZcFourCC("WAV "));
  EXPECT_TRUE(codec.MatchesCode(ZcFourCC("WAV "), false));
  EXPECT_FALSE(codec.MatchesCode(ZcFourCC("WAVE"), false));  // the type code is no file code
  EXPECT_TRUE(codec.MatchesExtension(ZcString("WAV"), false));
  // The longer spelling is matched too, although only wav is listed as the extension.
  EXPECT_TRUE(codec.MatchesExtension(ZcString("wave"), false));
  EXPECT_EQ(codec.TypeDescription().Std(), "");
  EXPECT_FALSE(codec.NeedsFreshInstance());

  const struct {
    const char* className;
    bool accepted;
  } classes[] = {{"ZcImage", true}, {"ZcTable", false}, {"ZcAnyClass", false}};
  for (const auto& c : classes) {
    // Both flags start as false, so finding them true shows that the call sets them. They are set
    // even for a refused class, so a caller has to go by the returned answer.
    bool canOpen = false;
    bool canSave = false;
    EXPECT_EQ(codec.AcceptsClass(ZcString(c.className), &canOpen, &canSave), c.accepted) << c.className;
    EXPECT_TRUE(canOpen && canSave) << c.className;
  }
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
}

TEST(WaveCodecTest, ACopyHoldsTheSoundAndThenGoesItsOwnWay) {
  ZcShellCapture shell;
  ZcCodecWave source;
  source.SetInstanceName(ZcString("prototype"));
  // The sixteen bytes of format fields and the two extra ones make a chunk of 18. Two channels of
  // 16 bits take 4 bytes a frame, so three frames give a data chunk of 12 bytes.
  const std::string format = Chunk("fmt ", FormatFields(1, 2, 8000, 32000, 4, 16) + "xy");
  ASSERT_FALSE(ReadWave(source, RiffWave(format + Chunk("data", Frames({{1, -1}, {2, -2}, {3, -3}})))).object ==
               nullptr);

  ZcPtr<ZcCodecWave> copy = ZcPtr<ZcCodecWave>::Adopt(static_cast<ZcCodecWave*>(source.CreateInstance()));
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(copy->InstanceName().Std(), "");
  // This refers to the sound inside the copy, so the checks after the second read see the copy's
  // present state.
  const ZcWaveData& kept = copy->Sound();
  EXPECT_EQ(kept.formatChunkSize, 18u);
  EXPECT_EQ(kept.sampleRate, 8000u);
  EXPECT_EQ(kept.dataChunkSize, 12u);
  EXPECT_EQ(kept.sampleCount, 3u);
  ASSERT_EQ(kept.formatExtra.Count(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.formatExtra.Data()), 2), "xy");
  // The counts are asserted first because the loop below indexes both channels.
  ASSERT_EQ(kept.firstChannel.Count(), source.Sound().firstChannel.Count());
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(kept.firstChannel[i], static_cast<int16_t>(i + 1));
    EXPECT_EQ(kept.secondChannel[i], -static_cast<int16_t>(i + 1));
  }

  // A new read of the source leaves the copy's sound alone, and the copy
  // outlives the source's arrays.
  ASSERT_TRUE(ReadWave(source, RiffWave(format + Chunk("data", Frames({{9, 9}})))).object);
  EXPECT_EQ(source.Sound().sampleCount, 1u);
  EXPECT_EQ(kept.sampleCount, 3u);
  EXPECT_EQ(kept.firstChannel[0], 1);
  EXPECT_EQ(kept.secondChannel[2], -3);
}

TEST(WaveCodecTest, TheProgramsChoiceReadsWaveFilesThroughItsOnePrototype) {
  CodecChoiceScope codecs;
  ZcCodecWave* prototype = nullptr;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    if (auto* wave = dynamic_cast<ZcCodecWave*>(GetCodecList().At(i).Get())) prototype = wave;
  }
  ASSERT_NE(prototype, nullptr);
  ZcShellCapture shell;
  const std::string file = RiffWave(PcmFormatChunk(22050) + Chunk("data", Frames({{5, 6}, {7, 8}})));
  // The upper-case extension and the name without one must lead to the same codec, so the choice
  // cannot rest on the extension alone.
  for (const char* name : {"sound.wav", "sound.WAV", "no-extension"}) {
    std::string copy = file;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.SetPath(ZcString(name));
    // Compares pointers: the codec found is the prototype itself and not a copy, in line with
    // NeedsFreshInstance being false.
    EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcImage")).Get(), prototype) << name;
  }
  const CodecReadResult read = ReadThroughCodecChoice(file, "sound.wav");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // The result holds the only reference to the image, so the prototype has not kept one.
  EXPECT_EQ(read.object->RefCount(), 1u);
  EXPECT_EQ(read.info->imageSize, ZcPoint(600, 200));
  EXPECT_EQ(read.info->frameCount, 1);
  // The sound stays in the prototype for its writer.
  EXPECT_EQ(prototype->Sound().sampleRate, 22050u);
  EXPECT_EQ(prototype->Sound().sampleCount, 2u);
  // The second frame is {7, 8}, so index 1 of the second channel is 8.
  EXPECT_EQ(prototype->Sound().secondChannel[1], 8);
  EXPECT_TRUE(shell.Shown().empty());
}

}  // namespace
