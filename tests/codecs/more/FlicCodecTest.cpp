// The animation codec as the codec framework sees it: identification, file
// types, classes, its prototype in the program's codec choice, and the
// reader's frames, images, rates, pacing, progress and damage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcIndexedImage.h"
#include "platform/kernel/Clock.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FlicCodecTest, IdentifyLooksAtTheMagicAlone) {
  const std::string flc = FlicMainHeader(FlicHeaderSpec());
  const struct {
    const char* name;
    // The magic lies at bytes 4 and 5, low byte first, so six bytes are enough: 0x11 0xAF is read
    // as 0xAF11. Five bytes cut it in half and are refused.
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"FLC", flc, true},
      {"FLI", FlicBytesOf({0, 0, 0, 0, 0x11, 0xAF}), true},
      {"garbage around the magic", FlicBytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0xAF, 0xFF}), true},
      {"the magic high byte first", FlicBytesOf({0, 0, 0, 0, 0xAF, 0x12}) + std::string(40, '\0'), false},
      {"another magic", FlicBytesOf({0, 0, 0, 0, 0x13, 0xAF}), false},
      {"five bytes", flc.substr(0, 5), false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.empty() ? nullptr : &copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    // Starting in the middle shows two things at once: Identify looks from the beginning of the
    // stream wherever it stands, and it puts the position back whether it accepts or not.
    stream.Seek(static_cast<uint32_t>(copy.size() / 2));
    ZcCodecFlc codec;
    // Both outputs start with values Identify would not give, so a refusal that writes to them is
    // noticed.
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.accepted);
    EXPECT_EQ(stream.Tell(), copy.size() / 2);
    EXPECT_EQ(className.Std(), c.accepted ? "ZcImage" : "untouched");
    // An FLI file is reported under the FLC code as well; the two kinds are not told apart here.
    EXPECT_EQ(code, c.accepted ? ZcFourCC("FLC ") : 7u);
  }
}

class FlicLayoutTexts : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    // Answers for the codec's own code and passes the fallback through for any other, so the
    // description can only come from a lookup by that code.
    return id == ZcFourCC("FLC ") ? ZcString("Autodesk FLiC") : fallback;
  }
};

TEST(FlicCodecTest, OpensBothTypesAndSavesNone) {
  ZcShellCapture shell;
  ZcCodecFlc codec;
  // The argument chooses between opening (false) and saving (true). The codec only reads, so the
  // calls below with true give empty or false answers.
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].displayName.Std(), "Autodesk Animator");
  EXPECT_EQ(types[0].extension.Std(), "flc");
  EXPECT_EQ(types[0].typeCode, ZcFourCC("FLC "));
  EXPECT_EQ(types[0].fileCode, ZcFourCC("FLC "));
  EXPECT_EQ(types[1].displayName.Std(), "Autodesk Animator");
  EXPECT_EQ(types[1].extension.Std(), "fli");
  EXPECT_EQ(types[1].typeCode, ZcFourCC("FLC "));
  // The file code is what tells the two types apart; they share the type code and the display
  // name.
  EXPECT_EQ(types[1].fileCode, ZcFourCC("FLI "));
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  EXPECT_EQ(codec.DefaultExtension(false).Std(), "flc");
  EXPECT_EQ(codec.DefaultExtension(true).Std(), "");
  EXPECT_EQ(codec.DefaultCode(false), ZcFourCC("FLC "));
  EXPECT_TRUE(codec.MatchesCode(ZcFourCC("FLI "), false));
  EXPECT_FALSE(codec.MatchesCode(ZcFourCC("FLI "), true));
  EXPECT_TRUE(codec.MatchesExtension(ZcString("FLI"), false));
  EXPECT_FALSE(codec.MatchesExtension(ZcString("flc"), true));
  EXPECT_EQ(codec.GetType(), ZcFourCC("FLC "));
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecFlc");
  EXPECT_FALSE(codec.NeedsFreshInstance());

  const struct {
    const char* className;
    bool accepted;
  } classes[] = {{"ZcImage", true}, {"ZcAnyClass", false}, {"ZcImageList", false}, {"zcimage", false}};
  for (const auto& c : classes) {
    // Both flags start as the opposite of what is expected, so the checks below pass only if the
    // codec writes them, which it must do for a refused class too.
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(c.className), &canOpen, &canSave), c.accepted) << c.className;
    EXPECT_TRUE(canOpen) << c.className;
    EXPECT_FALSE(canSave) << c.className;
  }
  // The two output pointers are optional.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));

  // With no text known for the code, the description is empty and not a built-in name.
  EXPECT_EQ(codec.TypeDescription().Std(), "");
  FlicLayoutTexts layout;
  // The services are installed by pointer to a local object, so the previous ones have to be put
  // back before this test returns.
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(codec.TypeDescription().Std(), "Autodesk FLiC");
  InstallShellServices(previous);
}

// Finds the codec's object in the program's list by its dynamic type, or null if there is none.
// The scan runs to the end, so with two of them the last would win. The result is a plain pointer,
// to be used while the list keeps the object.
ZcCodecFlc* FlicPrototype() {
  ZcCodecFlc* prototype = nullptr;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    if (auto* flic = dynamic_cast<ZcCodecFlc*>(GetCodecList().At(i).Get())) prototype = flic;
  }
  return prototype;
}

// A frame of two word-delta chunks whose literals run past a width of 5 or
// 7: two overruns.
std::vector<std::string> FlicOverrunFrame() {
  // One line with one packet: skip 0, then 4 words, that is 8 literal bytes. In a row of 5 pixels
  // three of them lie past the width, in a row of 7 just one.
  const std::string chunk =
      FlicChunk(kFlicWordDelta, FlicBytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0x04, 1, 2, 3, 4, 5, 6, 7, 8}));
  return {chunk, chunk};
}

TEST(FlicCodecTest, TheChoiceReadsThroughItsOnePrototype) {
  CodecChoiceScope codecs;
  ZcCodecFlc* prototype = FlicPrototype();
  // An assertion that ends the test, since the prototype is dereferenced below.
  ASSERT_NE(prototype, nullptr);
  ZcShellCapture shell;
  FlicHeaderSpec first;
  first.width = 5;
  first.height = 2;
  // With two frames of two chunks, one message per chunk or per frame would exceed the count
  // checked at the end.
  const std::string file = FlicFile(first, {FlicOverrunFrame(), FlicOverrunFrame()});
  // The name must not matter: an upper-case extension, an unknown one and none at all lead to the
  // same codec, because the content decides.
  for (const char* name : {"ANIM.FLI", "anim.flc", "anim.bin", "no-extension"}) {
    std::string copy = file;
    ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.SetPath(ZcString(name));
    EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcImage")).Get(), prototype) << name;
    // The search accepts ZcAnyClass although AcceptsClass answers false for it, so the search
    // handles this name itself.
    EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcAnyClass")).Get(), prototype) << name;
    EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcTable")).Get(), nullptr) << name;
  }

  // Two reads: the overrun is shown once in each; the prototype keeps the
  // second file's header, which a new instance copies.
  CodecReadResult read = ReadThroughCodecChoice(file, "anim.flc");
  ASSERT_NE(read.Image(), nullptr);
  // The read went through the prototype itself and not through a new instance, in line with
  // NeedsFreshInstance being false. Its header is therefore state that outlives a read and is
  // replaced by the next one.
  EXPECT_EQ(prototype->Header().Width, 5);
  FlicHeaderSpec second;
  second.width = 7;
  second.jiffies = 35;
  read = ReadThroughCodecChoice(FlicFile(second, {FlicOverrunFrame()}), "other.flc");
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(prototype->Header().Width, 7);
  // CreateInstance hands over an object that already counts one reference, and Adopt takes that
  // one without adding another. The count of 1 checked below would be 2 if the pointer were
  // wrapped the ordinary way, and the copy would then leak.
  ZcPtr<ZcCodecFlc> copy = ZcPtr<ZcCodecFlc>::Adopt(static_cast<ZcCodecFlc*>(prototype->CreateInstance()));
  EXPECT_EQ(copy->Header().Width, 7);
  EXPECT_EQ(copy->Header().Jiffies, 35u);
  EXPECT_EQ(copy->RefCount(), 1u);
  int32_t overruns = 0;
  // The comparison adds 1 for a match and 0 otherwise, so other messages do not disturb the sum.
  for (const ZcShownMessage& shown : shell.Shown()) overruns += shown.title.Std() == "FLC overrun";
  // One message for each read, though every read meets at least two overruns. The flag that holds
  // back the repeats belongs to the decode state of one read; kept in the prototype, it would
  // silence the second file.
  EXPECT_EQ(overruns, 2);
}

// The colours of a frame's reference.
std::string FlicReferenceColours(const std::string& pamName) {
  const std::string pam = ZcReadTestFile(MoreCorpusFolder() + "/" + pamName);
  PamHeader header;
  std::string error;
  EXPECT_TRUE(ReadPamHeader(pam, header, error)) << error;
  return pam.substr(header.dataOffset);
}

TEST(FlicReadTest, EveryFrameNumberGivesItsReferenceFrame) {
  for (const FlicCorpusFile& file : FlicCorpusFiles()) {
    SCOPED_TRACE(file.file);
    ZcShellCapture shell;
    const std::string bytes = ZcReadTestFile(MoreCorpusFolder() + "/" + file.file);
    // The declared frame count is the little-endian word at byte 6. It is taken from the raw file,
    // so the expectations do not rest on the codec's own header reader.
    const int32_t declared = FlicWordAt(reinterpret_cast<const uint8_t*>(bytes.data()) + 6);
    const bool cut = static_cast<int32_t>(file.frames.size()) < declared;
    // The range goes one past each side on purpose: -1 is refused, while declared and declared + 1
    // are both answered with the last frame.
    for (int32_t frame = -1; frame <= declared + 1; ++frame) {
      SCOPED_TRACE(frame);
      // A new codec for each number, so no frame can profit from what an earlier read left behind.
      ZcCodecFlc codec;
      const FlicRead read = ReadFlic(codec, bytes, frame);
      if (frame < 0) {
        EXPECT_FALSE(read.answer);
        EXPECT_EQ(read.object, nullptr);
        // A negative number is refused before the header's frame count is stored, so the count is
        // still 1.
        EXPECT_EQ(read.info->frameCount, 1);
        continue;
      }
      ZcImage* image = read.Image();
      // Asserted before the answer is looked at: a cut file still hands out a picture even where
      // the answer is false.
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetTypeName().Std(), file.pixelType);
      // Clamps to the last declared frame: with 5 frames declared, the numbers 4, 5 and 6 all
      // expect frame 4.
      const size_t shown = std::min<size_t>(static_cast<size_t>(frame), static_cast<size_t>(declared) - 1);
      // A frame at or past the cut gives the frames before it, and false.
      EXPECT_EQ(read.answer, shown < file.frames.size());
      if (shown < file.frames.size()) {
        EXPECT_EQ(FlicImageColours(*image), FlicReferenceColours(file.frames[shown]));
      }
      EXPECT_TRUE(read.info->isSequence);
      // The declared count is reported even for a cut file, not the number of frames that could be
      // read.
      EXPECT_EQ(read.info->frameCount, declared);
      EXPECT_EQ(read.info->imageSize, image->GetSizePoint());
    }
    (void)cut;
  }
}

TEST(FlicReadTest, AFrameIsReachedWithoutReadingThoseAfterIt) {
  ZcShellCapture shell;
  FlicHeaderSpec spec;
  spec.frames = 3;
  // Frame 1 fails (an undefined opcode): frame 0 alone reads whole.
  std::string bytes = FlicFile(spec, {{FlicChunk(kFlicRaw, "abcdefghijkl")},
                                      {FlicChunk(kFlicWordDelta, FlicBytesOf({0x01, 0x00, 0x00, 0x40}))},
                                      {FlicChunk(kFlicClear, "")}});
  ZcCodecFlc codec;
  // True only if the reader stops behind frame 0; one step further it would meet the bad opcode
  // and answer false.
  EXPECT_TRUE(ReadFlic(codec, bytes, 0).answer);
  // Decoding starts at frame 0 and goes through every frame up to the one asked for, since a frame
  // may only change part of the one before. The failure in frame 1 therefore ends a read for frame
  // 2, although frame 2 by itself is a plain clear.
  const FlicRead failed = ReadFlic(codec, bytes, 2);
  EXPECT_FALSE(failed.answer);
  ASSERT_NE(failed.Image(), nullptr);
  // The frame before the failure is handed out.
  EXPECT_EQ(failed.Image()->GetPixelRgba32(1, 0).red, 0);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(FlicReadTest, NoFramesGiveIndexZeroEverywhere) {
  ZcShellCapture shell;
  FlicHeaderSpec spec;
  spec.frames = 0;
  ZcCodecFlc codec;
  // Frame 5 of an empty animation is no error. The untouched frame buffer, index 0 throughout,
  // becomes the picture, shown in opaque black.
  const FlicRead read = ReadFlic(codec, FlicFile(spec, {}), 5);
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 2, Bgra{0, 0, 0, 255}));
  EXPECT_EQ(read.info->frameCount, 0);
  EXPECT_EQ(read.info->duration, 0.0);
}

TEST(FlicReadTest, TheImageKindFollowsThePalette) {
  ZcShellCapture shell;
  // Each pixel holds its own position, so pixel (3, 2) of the 4-wide frame is index 2 * 4 + 3 =
  // 11, and under a grey ramp its colour is 11 as well.
  const std::string pixels = FlicChunk(kFlicRaw, FlicBytesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  struct KindCase {
    const char* name;
    uint16_t bitPlanes;
    std::string palette;
    const char* typeName;
  };
  // A palette whose entry k is the grey k needs no table, so the picture becomes a grey one. A
  // single entry that differs is enough to keep it indexed.
  const std::vector<KindCase> cases = {
      {"grey ramp", 8, FlicGreyRampChunk(), "ZcImageGray8"},
      {"grey ramp, BitPlanes 0", 0, FlicGreyRampChunk(), "ZcImageGray8"},
      {"one entry changed", 8, FlicGreyRampChunk(200), "ZcImageIndexedColor"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlicHeaderSpec spec;
    spec.bitPlanes = c.bitPlanes;
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, FlicFile(spec, {{c.palette, pixels}}));
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), c.typeName);
    // A depth of 0 in the file is replaced by 8 in the header the codec keeps; the second case
    // relies on it.
    EXPECT_EQ(codec.Header().BitPlanes, 8);
    EXPECT_TRUE(PixelIs(*read.Image(), 3, 2, Bgra{11, 11, 11, 255}));
    // The cast gives null for the grey pictures, so the palette is checked for the indexed case
    // only.
    if (auto* indexed = dynamic_cast<ZcIndexedImage<ZcIndexed8Pixel>*>(read.Image())) {
      // The changed ramp differs by one in the blue of entry 200; its neighbour shows that the
      // other entries kept their grey.
      EXPECT_EQ(indexed->Palette().entries[200].blue, 201);
      EXPECT_EQ(indexed->Palette().entries[199].blue, 199);
      EXPECT_EQ(indexed->Palette().entries[0].alpha, 255);
    }
  }
}

TEST(FlicReadTest, TheRateComesFromTheDelay) {
  ZcShellCapture shell;
  const struct {
    uint32_t jiffies;
    double rate;
    // The delay counts seventieths of a second: 7 gives 70 / 7 = 10 frames a second, and three
    // such frames last 3 * 7 / 70 = 0.3 seconds. A delay of 0 must give 0 for both and not a
    // division by zero. The third frame holds only an unknown chunk and still counts in full.
    double duration;
  } cases[] = {{7, 10.0, 0.3}, {5, 14.0, 3 * 5 / 70.0}, {70, 1.0, 3.0}, {0, 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jiffies);
    FlicHeaderSpec spec;
    spec.jiffies = c.jiffies;
    spec.frames = 3;
    ZcCodecFlc codec;
    const FlicRead read =
        ReadFlic(codec, FlicFile(spec, {{FlicChunk(kFlicClear, "")}, {FlicChunk(kFlicClear, "")},
                                        {FlicChunk(99, "")}}));
    EXPECT_TRUE(read.answer);
    EXPECT_DOUBLE_EQ(read.info->frameRate, c.rate);
    EXPECT_DOUBLE_EQ(read.info->duration, c.duration);
  }
}

TEST(FlicReadTest, HeadersThatCannotBeReadStoreNothing) {
  ZcShellCapture shell;
  FlicHeaderSpec wide;
  wide.width = 0;
  FlicHeaderSpec huge;
  huge.width = 65535;
  huge.height = 65535;
  FlicHeaderSpec other;
  other.magic = 0x1234;
  // The order matters for the messages checked below. The zero width is refused without one, so
  // the first message belongs to the huge size and the second to the other magic.
  for (const FlicHeaderSpec& spec : {wide, huge, other}) {
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, FlicFile(spec, {{FlicChunk(kFlicClear, "")}}));
    EXPECT_FALSE(read.answer);
    // No object is handed out at all, unlike a read that fails in a later frame, which still gives
    // a picture.
    EXPECT_EQ(read.object, nullptr);
  }
  // The refused size and the refused magic each said why.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
  EXPECT_EQ(shell.Shown()[1].title.Std(), "File is not recognized as a .FLI or .FLC image.");
}

// A read stops at the end of the data: frames declared where the file ends
// at or inside the main header give no picture, and nothing is made for one;
// nor for a main header cut short of its 128 bytes that declares no frames,
// a first frame the frame search cannot reach, or a first word delta cut by
// the end of the file.
TEST(FlicReadTest, DeclaredFramesWithoutTheirDataStoreNothing) {
  FlicHeaderSpec spec;
  spec.frames = 4;
  // 2364 x 1264 is 2988096 pixels. A frame buffer of one byte a pixel would pass the allocation
  // limit below many times over, so making it too early cannot go unnoticed.
  spec.width = 2364;
  spec.height = 1264;
  FlicHeaderSpec none = spec;
  none.frames = 0;
  // The cases cut the data at different depths: in the main header, in a frame head, in a header
  // that is searched past, and in the first chunk. In the last one the chunk declares 100 bytes
  // and its frame 116, but only ten bytes of the chunk are there.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the main header alone", FlicMainHeader(spec)},
      {"half a frame header after it", FlicMainHeader(spec) + FlicFrameHead(16, kFlicFrameMagic, 0).substr(0, 8)},
      {"the main header cut after 15 bytes",
       ZcReadTestFile(MoreCorpusFolder() + "/regressions/flic/header-2364x11264-cut-at-15-bytes.flc")},
      {"no frames, the main header cut after 127 bytes", FlicMainHeader(none).substr(0, 127)},
      {"no frames, the main header cut after 14 bytes",
       ZcReadTestFile(MoreCorpusFolder() + "/regressions/flic/header-10000x10000-cut-at-14-bytes.flc")},
      {"a prefix header whose size passes the end",
       FlicMainHeader(spec) + FlicFrameHead(1000, 0xF100, 1) + FlicFrame({FlicChunk(kFlicClear, "")})},
      {"a first word delta whose size passes the end",
       FlicMainHeader(spec) + FlicFrameHead(16 + 100, kFlicFrameMagic, 1) +
           FlicChunk(100, kFlicWordDelta, FlicBytesOf({1, 0, 0, 0}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    // The total keeps growing over the whole run, so only the difference across this one read says
    // anything.
    const int64_t before = ZcAllowedAllocationTotal();
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, c.bytes);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    // Missing data is refused quietly; the message about size is kept for headers that ask for too
    // much.
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// A first frame of no chunks is a flat black frame when its FRM Size covers
// its own 16-byte header; shorter, the frame read would refuse it, so it is
// refused quietly before the frame buffer and the picture are made.
TEST(FlicReadTest, AFirstFrameWithoutChunksIsFlatUnlessShorterThanItsHeader) {
  FlicHeaderSpec spec;
  // 300 x 300 is 90000 bytes, just enough for the frame buffer alone to break the limit of 65536
  // that the refused cases are held to.
  spec.width = 300;
  spec.height = 300;
  // Sizes 15 and 16 stand on the two sides of the limit. At 20 the four bytes behind the head
  // belong to the frame but to no chunk, and they must not turn it into a failure.
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"FRM Size 0", FlicMainHeader(spec) + FlicFrameHead(0, kFlicFrameMagic, 0), false},
      {"FRM Size 15", FlicMainHeader(spec) + FlicFrameHead(15, kFlicFrameMagic, 0), false},
      {"the regression case, FRM Size 0",
       ZcReadTestFile(MoreCorpusFolder() + "/regressions/flic/first-frame-of-0-bytes-1000x1000-without-chunks.flc"),
       false},
      {"FRM Size 16", FlicMainHeader(spec) + FlicFrameHead(16, kFlicFrameMagic, 0), true},
      {"FRM Size 20 with 4 bytes after the header",
       FlicMainHeader(spec) + FlicFrameHead(20, kFlicFrameMagic, 0) + "abcd", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const int64_t before = ZcAllowedAllocationTotal();
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, c.bytes);
    EXPECT_EQ(read.answer, c.read);
    EXPECT_TRUE(shell.Shown().empty());
    if (!c.read) {
      EXPECT_EQ(read.object, nullptr);
      EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
      // The refused cases have no picture, so the pixel check below is only for those that read.
      continue;
    }
    ASSERT_NE(read.Image(), nullptr);
    // The last pixel of the last row, which is black and opaque only if the picture was filled to
    // its end.
    EXPECT_TRUE(PixelIs(*read.Image(), 299, 299, Bgra{0, 0, 0, 255}));
  }
}

// The frame buffer and the picture made from it are held together: a black
// frame whose buffer and picture pass the cap each alone but not both is
// refused before either is made. The picture counts the bytes of the class
// the factory makes for the depth: 4 a pixel (RGBA) for a depth of 2, so
// 10000 x 10000 takes 400 MB beside the frame buffer's 100 MB, with one
// black frame or none.
TEST(FlicReadTest, TheFrameBufferAndItsPictureStayWithinTheCapTogether) {
  FlicHeaderSpec spec;
  // 20000 x 20000 takes 400 MB for the frame buffer, and with the default depth the picture takes
  // another 400 MB at one byte a pixel.
  spec.width = 20000;
  spec.height = 20000;
  FlicHeaderSpec deep;
  deep.width = 10000;
  deep.height = 10000;
  deep.bitPlanes = 2;
  // With no frames declared there is nothing to decode, yet a black picture would still be made,
  // so the size check has to come on this path too.
  deep.frames = 0;
  for (const std::string& bytes :
       {FlicFile(spec, {{FlicChunk(kFlicClear, "")}}),
        ZcReadTestFile(MoreCorpusFolder() + "/regressions/flic/header-20000x20000-without-its-frame.flc"),
        ZcReadTestFile(MoreCorpusFolder() + "/regressions/flic/depth-2-10000x10000-one-black-frame.flc"),
        FlicFile(deep, {})}) {
    ZcShellCapture shell;
    const int64_t before = ZcAllowedAllocationTotal();
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, bytes);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    // A single message although two buffers are involved: the sum is judged once, before the first
    // of them is made.
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
  }
}

TEST(FlicReadTest, ACancelInTheConversionStillConvertsEveryRow) {
  ProgressShell services;
  ProgressProbe probe;
  // Steps: two frames, then rows 0, 16 and 32 of the conversion.
  CancelAtStep cancel(4);
  FlicHeaderSpec spec;
  spec.width = 3;
  // The conversion reports every 16 rows, so 40 rows give three steps and leave rows behind the
  // last one.
  spec.height = 40;
  spec.frames = 2;
  std::string pixels(120, '\0');
  // 3 x 40 pixels numbered 0 to 119, so a pixel's value tells its place and a row left out shows
  // up as a wrong number.
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<char>(k);
  ZcCodecFlc codec;
  const FlicRead read = ReadFlic(codec, FlicFile(spec, {{FlicGreyRampChunk(5), FlicChunk(kFlicRaw, pixels)},
                                                        {FlicChunk(99, "")}}),
                                 1, nullptr, services.manager.Get());
  // The cancel is reported as false, but the picture is still handed out, and so it must not hold
  // rows that were never converted.
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // Pixel (2, 39) is the last one, 39 * 3 + 2 = 119. The second frame has only an unknown chunk,
  // so the values are still those of the first.
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 39, Bgra{119, 119, 119, 255}));
  // Decoding and conversion each open their own progress title and close it with an empty one, and
  // the cancelled conversion closes its title as well.
  EXPECT_EQ(probe.titles, (std::vector<std::string>{"Loading FLC/FLI", "", "Converting FLC/FLI", ""}));
}

// The virtual clock in milliseconds. It is global because the tick source is a plain function
// without an argument, so a test has to set it before it plays.
uint32_t g_FlicTicks = 0;
uint32_t FlicTicks() { return g_FlicTicks; }

// Waits that advance the virtual clock, and a receiver that records when
// each frame came and its first pixel.
class FlicWaits : public ZcDefaultShellServices {
 public:
  bool WaitTimed(float seconds) override {
    // Rounds to the nearest millisecond; without the added half, a float just under 100 would be
    // cut to 99. No real time passes.
    g_FlicTicks += static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
    return false;
  }
};

class FlicFrames : public ZcFrameReceiver {
 public:
  // Time and colour are noted at once, since a later frame may be written into the same image and
  // the old pixel would then be gone.
  void ReceiveFrame(ZcImage* frame) override {
    times.push_back(g_FlicTicks);
    firstRed.push_back(frame->GetPixelRgba32(0, 0).red);
    images.push_back(frame);
  }
  std::vector<uint32_t> times;
  std::vector<int32_t> firstRed;
  // Plain pointers that hold no reference, meant for comparing addresses while the read's own
  // result is alive.
  std::vector<ZcImage*> images;
};

TEST(FlicReadTest, PlaybackShowsEveryFrameAtTheFilesPace) {
  FlicWaits services;
  ZcShellServices* previous = InstallShellServices(&services);
  ZkSetTickSource(&FlicTicks);
  g_FlicTicks = 1000;
  FlicHeaderSpec spec;
  spec.jiffies = 7;  // 100 ms
  spec.frames = 3;
  // A palette chunk in frame 2 changes entry 1: the image made at frame 0
  // keeps its palette.
  const std::string later = FlicChunk(kFlicPalette256, FlicPaletteBody(1, FlicBytesOf({1, 1, 90, 90, 90})));
  const std::string bytes = FlicFile(spec, {{FlicGreyRampChunk(7), FlicChunk(kFlicClear, "")},
                                            {FlicChunk(kFlicRaw, std::string(12, '\1'))},
                                            {later, FlicChunk(99, "")}});
  FlicFrames receiver;
  ZcCodecFlc codec;
  // Frame 0 is asked for, but with a receiver the playback goes on through all three frames and
  // the result is the last one shown.
  const FlicRead read = ReadFlic(codec, bytes, 0, &receiver);
  EXPECT_TRUE(read.answer);
  // The first frame comes without a wait and each later one 100 ms after the one before, 7 / 70 of
  // a second.
  EXPECT_EQ(receiver.times, (std::vector<uint32_t>{1000, 1100, 1200}));
  // Index 0 is grey 0 and index 1 grey 1. The third frame turns entry 1 into 90, but the image
  // shown still has the palette it was made with, so red stays 1.
  EXPECT_EQ(receiver.firstRed, (std::vector<int32_t>{0, 1, 1}));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(receiver.images.back(), read.Image());
  EXPECT_TRUE(read.info->multiFrame);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, Bgra{1, 1, 1, 255}));

  // Without playback the later palette reaches the image.
  ZcCodecFlc still;
  const FlicRead last = ReadFlic(still, bytes, 2);
  // Here the image is made once, after frame 2 has been decoded, and so it takes the palette as it
  // stands then: entry 1 is 90.
  EXPECT_TRUE(PixelIs(*last.Image(), 0, 0, Bgra{90, 90, 90, 255}));
  EXPECT_FALSE(last.info->multiFrame);
  // The clock and the services are both global, and the services object is local to this test, so
  // the two are put back before it ends.
  ZkSetTickSource(nullptr);
  InstallShellServices(previous);
}

TEST(FlicReadTest, DamagedFilesEndCleanly) { RunCorpusDamageTest("flic", MoreCorpusFolder()); }

TEST(FlicReadTest, TheImageToolIdentifiesAndDecodesAnimations) {
  ZcTempFolder folder;
  const std::vector<FlicCorpusFile> files = FlicCorpusFiles();
  for (const FlicCorpusFile& file : files) {
    // Two files are enough for the tool, one FLI and one FLC; the codec tests above go through the
    // whole corpus.
    if (file.file != "flic-fli-lc-13x7.fli" && file.file != "flic-flc-ss2-16x8.flc") continue;
    SCOPED_TRACE(file.file);
    const std::string in = MoreCorpusFolder() + "/" + file.file;
    const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
    EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
    PamHeader reference;
    std::string error;
    // The tool is given no frame number, so its output is compared with the reference of the first
    // frame.
    const std::string pam = ZcReadTestFile(MoreCorpusFolder() + "/" + file.frames[0]);
    ASSERT_TRUE(ReadPamHeader(pam, reference, error)) << error;
    // The two spaces are no slip: the code is four characters, the last of them a space, and the
    // separator follows it.
    EXPECT_EQ(identified.standardOutput, "FLC  ZcImageIndexedColor " + std::to_string(reference.width) + " " +
                                             std::to_string(reference.height) + "\n");
    const std::string out = folder.File(file.file + ".pam");
    const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
    PamImage picture;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
    // Has to end the test on a mismatch, because the loop below uses this width to index the
    // reference.
    ASSERT_EQ(picture.width, reference.width);
    const std::string colours = pam.substr(reference.dataOffset);
    for (int32_t x = 0; x < picture.width; ++x) {
      for (int32_t s = 0; s < 3; ++s) {
        // Row 1 is compared, so a wrong row length would show as a shift. For a width of 13, pixel
        // 0 of that row starts at sample 3 * 13 = 39 of the reference. Only the three colour
        // samples are checked.
        EXPECT_EQ(picture.At(x, 1, s), static_cast<uint8_t>(colours[3 * (picture.width + x) + s]));
      }
    }
  }
}

}  // namespace
