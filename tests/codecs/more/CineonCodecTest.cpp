// The Cineon and DPX codec object: identification of the four signatures,
// the file types, the classes it takes, and its place in the codec choice.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/more/ZcCodecCineon.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/CineonTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs Identify on a stream over a private copy of the bytes, because the stream takes a pointer
// to writable memory, and checks on the way that the stream's position is kept.
bool Identifies(const std::string& bytes, ZcString& className, uint32_t& code) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  // Starting away from 0 shows that Identify looks at the start of the data wherever the stream
  // stands, and that it goes back afterwards. The position must be 2 again even for the empty
  // input.
  stream.Seek(2);
  ZcCodecCineon codec;
  const bool answer = codec.Identify(stream, className, code);
  EXPECT_EQ(stream.Tell(), 2u) << "Identify moved the stream";
  return answer;
}

TEST(CineonCodecTest, IdentifyTakesTheFourSignaturesAtTheStartOnly) {
  // Filler behind the signatures, so that the cases with a tail differ in their first bytes and
  // not in being short.
  const std::string tail(60, '\x11');
  struct Case {
    const char* name;
    std::string bytes;
    bool identified;
  } const cases[] = {
      {"DPX, big-endian", "SDPX" + tail, true},
      {"DPX, little-endian", "XPDS" + tail, true},
      {"Cineon, big-endian", std::string("\x80\x2A\x5F\xD7", 4) + tail, true},
      {"Cineon, little-endian", std::string("\xD7\x5F\x2A\x80", 4) + tail, true},
      {"three bytes of a signature", "SDP", false},
      {"three bytes of the Cineon magic", std::string("\x80\x2A\x5F", 3), false},
      {"a signature at offset 1", " SDPX" + tail, false},
      {"lower case", "sdpx" + tail, false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These starting values show up again in the refused cases: when Identify answers false it
    // must leave both outputs as they were.
    ZcString className("before");
    uint32_t code = 7;
    EXPECT_EQ(Identifies(c.bytes, className, code), c.identified);
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "before");
    EXPECT_EQ(code, c.identified ? ZcFourCC("CINN") : 7u);
  }
}

// The direction flag is false for opening and true for saving. Opening lists cin before dpx,
// saving lists cin alone, and the matching calls below must agree with those lists.
TEST(CineonCodecTest, FileTypesOfferDpxForOpeningOnly) {
  ZcCodecCineon codec;
  const CodecFileTypes opening = codec.GetFileTypes(false);
  ASSERT_EQ(opening.size(), 2u);
  EXPECT_EQ(opening[0].displayName.Std(), "Kodak Cineon");
  EXPECT_EQ(opening[0].extension.Std(), "cin");
  EXPECT_EQ(opening[0].fileCode, ZcFourCC("CIN "));
  EXPECT_EQ(opening[1].displayName.Std(), "DPX");
  EXPECT_EQ(opening[1].extension.Std(), "dpx");
  EXPECT_EQ(opening[1].fileCode, ZcFourCC("DPX "));
  // Both rows carry the same type code, so the two formats are told apart by fileCode and
  // extension, not by typeCode.
  for (const CodecFileType& row : opening) EXPECT_EQ(row.typeCode, ZcFourCC("CINN"));
  const CodecFileTypes saving = codec.GetFileTypes(true);
  ASSERT_EQ(saving.size(), 1u);
  EXPECT_EQ(saving[0].extension.Std(), "cin");

  EXPECT_EQ(codec.GetType(), 0x43494E4Eu);
  EXPECT_EQ(codec.DefaultExtension(true).Std(), "cin");
  EXPECT_EQ(codec.DefaultCode(false), ZcFourCC("CIN "));
  // Extensions match without regard to case, but only within the direction asked for: dpx matches
  // for opening and is refused for saving.
  EXPECT_TRUE(codec.MatchesExtension(ZcString("DPX"), false));
  EXPECT_TRUE(codec.MatchesExtension(ZcString("Cin"), false));
  EXPECT_FALSE(codec.MatchesExtension(ZcString("dpx"), true));
  EXPECT_TRUE(codec.MatchesCode(ZcFourCC("DPX "), false));
  EXPECT_FALSE(codec.MatchesCode(ZcFourCC("DPX "), true));
}

TEST(CineonCodecTest, AcceptsTheImageClassExactlyAndOffersBothDirections) {
  ZcCodecCineon codec;
  // The comparison is exact: another case or a trailing space is enough to be refused.
  for (const char* name : {"ZcImage", "zcimage", "ZcImage ", "ZcAnyClass"}) {
    SCOPED_TRACE(name);
    bool open = false;
    bool save = false;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &open, &save), std::string(name) == "ZcImage");
    // Both flags are set to true even for a class that is refused, so a caller has to go by the
    // answer and not by the flags.
    EXPECT_TRUE(open);
    EXPECT_TRUE(save);
  }
  // Either flag pointer may be null when the caller wants the answer alone.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
}

TEST(CineonCodecTest, TheChoiceReadsByContentWhateverTheExtension) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  CineonFrameSpec spec;
  spec.dpx = true;
  // One frame is read under four names, one with the wrong extension and one with none, and must
  // give the same image class and code each time.
  const std::string dpx = CineonFrame(spec, FrameWords({RgbWord(600, 600, 600)}, false));
  for (const char* name : {"frame.dpx", "frame.cin", "frame.DPX", "frame"}) {
    SCOPED_TRACE(name);
    const CodecReadResult read = ReadThroughCodecChoice(dpx, name);
    EXPECT_TRUE(read.answer);
    // ASSERT, because the next check dereferences the image.
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba128");
    // A big-endian DPX file is tagged 'DPX\0', every other file 'CINN'.
    EXPECT_EQ(read.info->detectedCode, ZcFourCC("DPX\0"));
  }
  // The spec is still a DPX one and only its byte order changes; the second argument of FrameWords
  // changes with it so that the pixel words follow the header.
  spec.littleEndian = true;
  const CodecReadResult little = ReadThroughCodecChoice(CineonFrame(spec, FrameWords({0}, true)), "frame.dpx");
  ASSERT_NE(little.Image(), nullptr);
  // The byte order alone decides here: the little-endian frame has the same .dpx name as the first
  // one above but gets the other code.
  EXPECT_EQ(little.info->detectedCode, ZcFourCC("CINN"));
  EXPECT_TRUE(shell.Shown().empty());
}

}  // namespace
