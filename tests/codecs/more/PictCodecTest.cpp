// The gate in front of the movie services and the PICT codec: with the
// program's own services (no media layer: nothing is started, no PICT is
// identified) and with the scriptable double (the gate's states, the header
// test, reading through the graphics importer).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/QuickTimeGate.h"
#include "codecs/more/ZcCodecPict.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/MovieTestSupport.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The order matters: the first gate test picks these by index, giving the second file an encrypted
// picture's path, while the identification test simply loops over both.
const char* const kPictCorpusFiles[] = {"pict-netpbm-17x13.pict", "pict-imagemagick-17x13.pict"};

// A memory stream that counts its peeks.
class PeekCountingStream : public ZcMemoryStream {
 public:
  // The reference is not const because the base is handed the string's writable buffer.
  // IdentifyPict keeps that string alive and unresized for as long as the stream exists.
  explicit PeekCountingStream(std::string& bytes)
      : ZcMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()), false) {}
  // Counts before delegating, so a peek that the base cannot satisfy is counted as well.
  uint8_t* Peek(uint32_t count) override {
    ++peeks;
    return ZcMemoryStream::Peek(count);
  }
  int peeks = 0;
};

// The defaults form a header the codec accepts, with a frame 17 wide and 13 high, so a test
// changes only the word it is about. Cases fill the struct by position: {0, 100, 10, 5, 20, 30}
// means top 10, left 5, bottom 20, right 30.
struct PictHeader {
  // Stored at offset 510, in the last two bytes of the 512-byte preamble. With 1 here the
  // identification cases accept a frame starting at 0/0 and refuse one whose top or left is 10.
  uint16_t preambleEnd = 0;
  // Unsigned: 40000 has to pass as a large size, where a signed word would read it as -25536.
  uint16_t pictureSize = 100;
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 13;
  int16_t right = 17;
};

// Writes the high byte first, whatever the host's byte order: 40000 is 0x9C40 and becomes 9C 40.
// Both `at` and `at + 1` must lie inside the string, which is not grown here.
void PutWord(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// The preamble, the header words and `tail` bytes of picture data.
std::string PictBytes(const PictHeader& header, size_t tail = 40) {
  // 522 is the 512-byte preamble plus five header words of two bytes. The tail stays zero, so
  // these bytes carry no version opcode unless a test writes one at offset 522.
  std::string bytes(522 + tail, '\0');
  PutWord(bytes, 510, header.preambleEnd);
  PutWord(bytes, 512, header.pictureSize);
  // The cast keeps the bit pattern of a negative coordinate: -20 is stored as FF EC, which the
  // codec has to read back as signed.
  PutWord(bytes, 514, static_cast<uint16_t>(header.top));
  PutWord(bytes, 516, static_cast<uint16_t>(header.left));
  PutWord(bytes, 518, static_cast<uint16_t>(header.bottom));
  PutWord(bytes, 520, static_cast<uint16_t>(header.right));
  return bytes;
}

// The starting values are ones that a successful Identify does not give, so a refusal that still
// wrote to its outputs shows up as a changed name or code.
struct Identified {
  bool answer = false;
  ZcString className{"unchanged"};
  uint32_t fileCode = 7;
  int peeks = 0;
};

// Takes the bytes by value because the stream needs a writable buffer that lives until the call
// returns. The path is set before opening, and an empty one stands for an unnamed stream.
Identified IdentifyPict(std::string bytes, const std::string& path = std::string()) {
  PeekCountingStream stream(bytes);
  stream.SetPath(ZcString(path.c_str()));
  stream.Open();
  ZcCodecPict codec;
  Identified result;
  result.answer = codec.Identify(stream, result.className, result.fileCode);
  result.peeks = stream.peeks;
  return result;
}

// --- With the program's own services ------------------------------------------------

TEST(QuickTimeGateTest, WithoutTheMediaLayerTheGateTriesOnceAndStaysClosed) {
  // The gate's state is reached through free functions and so is shared by the whole process. The
  // checks below only hold when they start from a gate that has not been tried.
  QuickTimeGateGuard gate;
  // The hook before any try calls nothing and leaves the gate untried.
  EXPECT_FALSE(QuickTimeShutdownHook(false));
  EXPECT_FALSE(GetQuickTimeGateFlags().tried);

  // This first question is what makes the try. The second one must repeat the remembered answer,
  // and the hook after it finds nothing to end.
  EXPECT_FALSE(QuickTimeAvailable());
  EXPECT_TRUE(GetQuickTimeGateFlags().tried);
  EXPECT_FALSE(QuickTimeAvailable());
  EXPECT_FALSE(QuickTimeShutdownHook(false));

  // A picture is claimed by its content, whatever its name (the bytes of
  // an encrypted picture have none but the ".zcx" file's), so that its read
  // can say what is missing: the header words and the version opcode after
  // them. The header words alone, which other files may hold, are no
  // picture's, whatever the name says.
  struct Case {
    const char* name;
    std::string bytes;
    const char* path;
    bool claimed;
  };
  // Overwrites the start of the zero tail, directly behind the header words, and leaves the total
  // length at 562. The size is passed separately because the version 2 data begins with a zero
  // byte, which would end a plain C string at once.
  const auto withData = [](const char* data, size_t size) {
    std::string bytes = PictBytes(PictHeader());
    bytes.replace(522, size, data, size);
    return bytes;
  };
  // Version 1 is the bytes 11 01 and version 2 is 00 11 02 FF. Each near miss changes just the
  // last byte, which shows that the whole opcode is compared. The paths disagree with the contents
  // on purpose: a .png name does not stop a claim and a .pict name does not earn one.
  const Case cases[] = {
      {"netpbm's, unnamed", ZcReadTestFile(MoreCorpusFolder() + "/" + kPictCorpusFiles[0]), "", true},
      {"ImageMagick's, of an encrypted file", ZcReadTestFile(MoreCorpusFolder() + "/" + kPictCorpusFiles[1]),
       "/pictures/picture.pict.zcx", true},
      {"ImageMagick's, named .pct", ZcReadTestFile(MoreCorpusFolder() + "/" + kPictCorpusFiles[1]),
       "/pictures/picture.pct", true},
      {"version 1", withData("\x11\x01", 2), "/pictures/a.png", true},
      {"version 2", withData("\x00\x11\x02\xFF", 4), "", true},
      {"no version opcode, named .pict", PictBytes(PictHeader()), "/pictures/picture.pict", false},
      {"version 2 of another word", withData("\x00\x11\x02\xFE", 4), "", false},
      {"version 1 of another byte", withData("\x11\x02", 2), "", false},
      {"too short, named .pict", "too short", "/pictures/picture.pict", false},
  };
  for (const Case& c : cases) {
    const Identified result = IdentifyPict(c.bytes, c.path);
    EXPECT_EQ(result.answer, c.claimed) << c.name;
    EXPECT_EQ(result.className.Std(), c.claimed ? "ZcImage" : "unchanged") << c.name;
    EXPECT_EQ(result.fileCode, c.claimed ? ZcCodecPict::kTypeCode : 7u) << c.name;
  }
  // Its read says what is missing, from a file or from memory alike.
  ZcCodecPict codec;
  ZcFileStream file{ZcString((MoreCorpusFolder() + "/" + kPictCorpusFiles[0]).c_str())};
  // Open answers false when it succeeds, so this stops the test before a read from a file that
  // could not be opened.
  ASSERT_FALSE(file.Open(ZcFileStream::kModeRead, true));
  std::string bytes = ZcReadTestFile(MoreCorpusFolder() + "/" + kPictCorpusFiles[1]);
  ZcMemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  memory.SetPath(ZcString("/pictures/picture.pict.zcx"));
  memory.Open();
  for (ZcStream* stream : {static_cast<ZcStream*>(&file), static_cast<ZcStream*>(&memory)}) {
    // A new capture for each stream, so the count of one below covers this read's alert and not
    // the one before it.
    ZcShellCapture shell;
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Read(*stream, object, info, nullptr));
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "PICT pictures need a media layer that is not installed on this system");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

// --- The gate over the double -----------------------------------------------------

TEST(QuickTimeGateTest, StartsAtFirstNeedOnceAndEndsAtTheQuitQuery) {
  struct Case {
    const char* failing;  // the start call the double refuses; null for none
    bool available;
    std::vector<std::string> calls;
  };
  // When the second start call is refused, the layer that had already started must be ended again.
  // When the first is refused there is nothing to undo, so no end call follows.
  const Case cases[] = {
      {"StartMediaLayer", false, {"StartMediaLayer"}},
      {"InitializeMovieToolbox", false, {"StartMediaLayer", "InitializeMovieToolbox", "EndMediaLayer"}},
      {nullptr, true, {"StartMediaLayer", "InitializeMovieToolbox"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing ? c.failing : "both start");
    // Each case needs its own scope because the gate tries only once: a result left from the
    // previous case would be repeated instead of tested.
    MovieServicesScope scope;
    ZqMovieServicesDouble& services = scope.Services();
    // The refusal has to be scripted before the first question to the gate, since no later
    // question starts anything.
    if (c.failing) services.FailCall(c.failing);
    EXPECT_EQ(QuickTimeAvailable(), c.available);
    EXPECT_EQ(services.CallNames(), c.calls);
    EXPECT_EQ(services.CallsNamed("StartMediaLayer").at(0).args, std::vector<int64_t>{0});
    // Never a second try.
    EXPECT_EQ(QuickTimeAvailable(), c.available);
    EXPECT_EQ(services.CallNames(), c.calls);

    // Clears the log so that the comparisons below see only what the quit hook calls.
    services.ForgetCalls();
    // With true the hook ends nothing, even when the gate is open; the call with false does the
    // ending. Both answer false, so only the recorded calls tell them apart.
    EXPECT_FALSE(QuickTimeShutdownHook(true));
    EXPECT_TRUE(services.Calls().empty());
    EXPECT_FALSE(QuickTimeShutdownHook(false));
    // The toolbox is ended before the layer, the reverse of the starting order. A gate that failed
    // to open has already cleaned up after itself, so its list is empty.
    const std::vector<std::string> ended =
        c.available ? std::vector<std::string>{"EndMovieToolbox", "EndMediaLayer"} : std::vector<std::string>();
    EXPECT_EQ(services.CallNames(), ended);
    // Ended: closed for the rest of the run, and the next quit ends nothing.
    services.ForgetCalls();
    EXPECT_FALSE(QuickTimeAvailable());
    EXPECT_FALSE(QuickTimeShutdownHook(false));
    EXPECT_TRUE(services.Calls().empty());
  }
}

// The counterpart of the closing shown above: a quit query that comes before any try must not use
// up the single try, so the next question still starts the layer.
TEST(QuickTimeGateTest, TheQuitHookBeforeAnyTryLeavesTheFirstTryToCome) {
  MovieServicesScope scope;
  EXPECT_FALSE(QuickTimeShutdownHook(false));
  EXPECT_TRUE(scope.Services().Calls().empty());
  EXPECT_TRUE(QuickTimeAvailable());
  EXPECT_EQ(scope.Services().CallCount("StartMediaLayer"), 1);
}

// --- Identification with the gate open ------------------------------------------------

TEST(PictCodecTest, IdentifiesByTheHeaderWordsAfterThePreamble) {
  MovieServicesScope scope;
  // Opens the gate without leaving a StartMediaLayer call in the log, which is what lets the last
  // check of this test expect a count of zero.
  scope.OpenGate();
  struct Case {
    const char* name;
    PictHeader header;
    bool accepted;
  };
  // The rows sit on both sides of each limit: a size of 12 fails and 13 passes, 21999 passes and
  // 22000 fails for bottom and right, and a frame with no height or width fails. The frame from
  // -20 to -10 passes because only the order of its edges counts, not their sign.
  const Case cases[] = {
      {"size 12", {0, 12, 0, 0, 13, 17}, false},
      {"size 13", {0, 13, 0, 0, 13, 17}, true},
      {"size 40000 (unsigned)", {0, 40000, 0, 0, 13, 17}, true},
      {"top = bottom", {0, 100, 13, 0, 13, 17}, false},
      {"left = right", {0, 100, 0, 17, 13, 17}, false},
      {"bottom 21999", {0, 100, 0, 0, 21999, 17}, true},
      {"bottom 22000", {0, 100, 0, 0, 22000, 17}, false},
      {"right 21999", {0, 100, 0, 0, 13, 21999}, true},
      {"right 22000", {0, 100, 0, 0, 13, 22000}, false},
      {"frame -20 to -10", {0, 100, -20, -20, -10, -10}, true},
      {"preamble end 0, frame at 10/5", {0, 100, 10, 5, 20, 30}, true},
      {"preamble end 1, frame at 0/0", {1, 100, 0, 0, 20, 30}, true},
      {"preamble end 1, frame top 10", {1, 100, 10, 0, 20, 30}, false},
      {"preamble end 1, frame left 10", {1, 100, 0, 10, 20, 30}, false},
  };
  for (const Case& c : cases) {
    // PictBytes leaves the tail at zero, so these pictures have no version opcode. They are
    // accepted on the header words alone, although the closed gate refuses the same default bytes
    // in the first test.
    const Identified result = IdentifyPict(PictBytes(c.header));
    EXPECT_EQ(result.answer, c.accepted) << c.name;
    EXPECT_EQ(result.className.Std(), c.accepted ? "ZcImage" : "unchanged") << c.name;
    EXPECT_EQ(result.fileCode, c.accepted ? ZcCodecPict::kTypeCode : 7u) << c.name;
  }
  // A stream of 512 bytes reads zeros for the header words.
  EXPECT_FALSE(IdentifyPict(PictBytes(PictHeader()).substr(0, 512)).answer);
  for (const char* name : kPictCorpusFiles) {
    EXPECT_TRUE(IdentifyPict(ZcReadTestFile(MoreCorpusFolder() + "/" + name)).answer) << name;
  }
  // The gate was asked, never started again.
  EXPECT_EQ(scope.Services().CallCount("StartMediaLayer"), 0);
}

TEST(PictCodecTest, TheCodecChoiceGoesByTheHeaderNotTheName) {
  MovieServicesScope scope;
  scope.OpenGate();
  CodecChoiceScope program;
  // Works on its own copy because the stream wants a writable buffer. A null result from FindCodec
  // becomes "none", so the comparisons also work when no codec claims the bytes.
  const auto chosen = [](const std::string& bytes, const char* name) {
    std::string copy = bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.SetPath(ZcString(name));
    stream.Open();
    const ZcPtr<ZcCodec> codec = ZcCodec::FindCodec(stream, ImageClassName());
    return codec ? codec->ClassName().StdCopy() : std::string("none");
  };
  EXPECT_EQ(chosen(PictBytes(PictHeader()), "/tmp/picture.dat"), "ZcCodecPict");
  EXPECT_EQ(chosen(PictBytes(PictHeader()), "/tmp/picture.png"), "ZcCodecPict");
  // Bottom 0 equals top 0, which leaves a frame without height. The check asks only that the PICT
  // codec is not chosen, so another codec or none may be the answer.
  PictHeader flat;
  flat.bottom = 0;
  EXPECT_NE(chosen(PictBytes(flat), "/tmp/picture.pict"), "ZcCodecPict");
}

TEST(PictCodecTest, OpensThreeTypesAndSavesNone) {
  ZcCodecPict codec;
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  const CodecFileTypes types = codec.GetFileTypes(false);
  // An assertion rather than an expectation, because the loop below indexes three entries.
  ASSERT_EQ(types.size(), 3u);
  const char* const extensions[] = {"pict", "pct", "pic"};
  // Only the file code follows the extension; the type code is PICT for all three. Shorter codes
  // are padded with a space to four characters.
  const uint32_t codes[] = {ZcFourCC("PICT"), ZcFourCC("PCT "), ZcFourCC("PIC ")};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(types[i].displayName.Std(), "Mac PICT");
    EXPECT_EQ(types[i].extension.Std(), extensions[i]);
    EXPECT_EQ(types[i].typeCode, ZcFourCC("PICT"));
    EXPECT_EQ(types[i].fileCode, codes[i]);
  }
  // The flags start at the opposite of what is expected, so AcceptsClass must write both, even for
  // a class it refuses. The lower-case name shows that the comparison respects case.
  for (const char* name : {"ZcImage", "ZcImageList", "zcimage"}) {
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &canOpen, &canSave), std::string(name) == "ZcImage") << name;
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
  }
  // Both output pointers may be null when the caller wants only the answer.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
  EXPECT_TRUE(codec.NeedsFreshInstance());
  EXPECT_EQ(codec.GetType(), ZcFourCC("PICT"));
  // Adopt takes over the reference that CreateInstance returns, so the instance is released at the
  // end of the statement.
  EXPECT_EQ(ZcPtr<ZcCodec>::Adopt(codec.CreateInstance())->ClassName().Std(), "ZcCodecPict");

  std::string bytes = PictBytes(PictHeader());
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecPict writer;
  EXPECT_FALSE(writer.Write(stream, nullptr, info, nullptr));
  // The refused write must leave the stream's length as it was.
  EXPECT_EQ(stream.GetSize(), bytes.size());
}

// --- Reading through the importer --------------------------------------------------------

struct PictRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  // Made in advance because Read does not create an info for the caller: given a null one it
  // leaves it null, as the last test shows.
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  // The pointer is borrowed from `object`, so the PictRead must outlive its use.
  ZcImage* Image() const { return AsImage(object.Get()); }
};

// Reads the file `name` of `folder` (written with a PICT header) through a
// fresh codec over the scripted picture; `importable` false leaves it out of
// the script.
PictRead ReadPict(MovieServicesScope& scope, const ZcTempFolder& folder, const ZqPictureScript& picture,
                  const std::string& name = "picture.pict", bool importable = true) {
  const std::string path = folder.File(name);
  // The file really is written to disk because the file stream opens it, while the pixels come
  // from the script registered for the same path. The two must use the identical path string, or
  // the double would not find its script.
  ZcWriteTestFile(path, PictBytes(PictHeader()));
  if (importable) {
    ZqFileScript file;
    file.importable = true;
    file.picture = picture;
    scope.Services().AddFile(path, file);
  }
  CodecChoiceScope program;  // the image classes the reader makes
  ZcFileStream stream{ZcString(path.c_str())};
  stream.Open(ZcFileStream::kModeRead, true);
  PictRead read;
  ZcCodecPict codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

// The height comes first, following the order of Rect (top, left, bottom, right):
// PictureScript(200, 100) is 100 wide and 200 high.
ZqPictureScript PictureScript(int16_t bottom, int16_t right, int16_t depth = 32, uint8_t alpha = 0) {
  ZqPictureScript picture;
  picture.bounds = Rect{0, 0, bottom, right};
  picture.depth = depth;
  picture.alpha = alpha;
  return picture;
}

// Whether every pixel is the double's pattern with `alpha`.
testing::AssertionResult HoldsPattern(ZcImage& image, uint8_t alpha) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t bgr[3];
      // The pattern comes in blue, green, red order, which the comparison below follows.
      ZqMovieServicesDouble::PatternAt(x, y, bgr);
      const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      if (pixel.blue != bgr[0] || pixel.green != bgr[1] || pixel.red != bgr[2] || pixel.alpha != alpha) {
        return testing::AssertionFailure() << "pixel " << x << "," << y << " alpha " << int{pixel.alpha};
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(PictReadTest, DrawsOnASurfaceWithAMarginAndKeepsTheNaturalSize) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  const PictRead read = ReadPict(scope, folder, PictureScript(200, 100));
  ASSERT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  int32_t width = 0, height = 0;
  read.Image()->GetSize(width, height);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 200);
  EXPECT_TRUE(HoldsPattern(*read.Image(), 255));
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");

  // The importer is asked for the whole path, on no volume and in no folder.
  const ZqRecordedCall importer = scope.Services().CallsNamed("GetGraphicsImporterForFile").at(0);
  EXPECT_EQ(importer.args, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(importer.text, folder.File("picture.pict"));
  // The world lies over a surface 120 larger each way, drawn at 32 bits.
  const std::vector<ZqRecordedCall> worlds = scope.Services().CallsNamed("NewGWorldFromHBITMAP");
  ASSERT_EQ(worlds.size(), 1u);
  // The last three arguments are width, height and bits: 100 + 120 = 220 and 200 + 120 = 320. The
  // arguments before them are left out of the comparison.
  EXPECT_EQ(std::vector<int64_t>(worlds[0].args.end() - 3, worlds[0].args.end()), (std::vector<int64_t>{220, 320, 32}));
  EXPECT_EQ(read.info->imageSize.x, 100);
  EXPECT_EQ(read.info->imageSize.y, 200);
  EXPECT_EQ(read.info->frameCount, 1);
  EXPECT_FALSE(read.info->isSequence);
  // Everything taken from the services was given back.
  EXPECT_EQ(scope.Services().OpenHandles(), 0);
  EXPECT_EQ(scope.Services().OpenWorlds(), 0);
  EXPECT_EQ(scope.Services().OpenComponents(), 0);
}

// Two results hang on the depth. Depths 25 and 32, and a picture with no description, get a 32-bit
// surface; the other depths listed get 24 bits. On a 32-bit surface drawn alpha is kept, as with
// 77, but alpha that is zero throughout becomes 255, since the picture would otherwise be
// invisible.
TEST(PictReadTest, TheDescriptionsDepthChoosesTheSurfaceAndTheAlphaRule) {
  struct Case {
    const char* name;
    bool hasDescription;
    int16_t depth;
    uint8_t drawnAlpha;
    int64_t surfaceBits;
    uint8_t resultAlpha;
  };
  const Case cases[] = {
      {"depth 1", true, 1, 0, 24, 255},
      {"depth 8", true, 8, 0, 24, 255},
      {"depth 16", true, 16, 0, 24, 255},
      {"depth 24", true, 24, 0, 24, 255},
      {"depth 40", true, 40, 0, 24, 255},
      {"depth 32, alpha all zero", true, 32, 0, 32, 255},
      {"depth 32, alpha drawn", true, 32, 77, 32, 77},
      {"depth 25", true, 25, 0, 32, 255},
      {"no description", false, 0, 0, 32, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieServicesScope scope;
    ZcTempFolder folder;
    ZqPictureScript picture = PictureScript(9, 11, c.depth, c.drawnAlpha);
    // A missing description is not an error: the read goes on with 32 bits, although the script's
    // depth is 0 in that case.
    picture.hasDescription = c.hasDescription;
    const PictRead read = ReadPict(scope, folder, picture);
    ASSERT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(HoldsPattern(*read.Image(), c.resultAlpha));
    // The bit count is the last argument of the call.
    EXPECT_EQ(scope.Services().CallsNamed("NewGWorldFromHBITMAP").at(0).args.back(), c.surfaceBits);
    EXPECT_EQ(scope.Services().OpenHandles(), 0);
  }
}

TEST(PictReadTest, RefusedReadsStoreNothingAndGiveEverythingBack) {
  struct Case {
    const char* name;
    ZqPictureScript picture;
    const char* failing;  // a call the double refuses
    std::string fileName;
    bool importable;
  };
  // A path of more than 255 bytes to a file that exists.
  std::string longName;
  // 125 times "./" is 250 bytes and "a.pict" adds 6, so the name alone reaches 256 before the
  // folder is put in front. Each "./" stays in the same folder, so the file can still be written
  // and opened, and only the length stands in the importer's way.
  for (int i = 0; i < 125; ++i) longName += "./";
  longName += "a.pict";
  // The rows fail at different stages, so each checks a different amount of cleaning up. With the
  // margin, 32000 becomes 32120 each way, over four billion bytes at 32 bits. A refused
  // description call ends the read, unlike the description that is merely absent in the depth
  // test.
  const Case cases[] = {
      {"right 0", PictureScript(10, 0), nullptr, "a.pict", true},
      {"bottom 0", PictureScript(0, 10), nullptr, "a.pict", true},
      {"bottom -3", PictureScript(-3, 10), nullptr, "a.pict", true},
      {"surface too large", PictureScript(32000, 32000), nullptr, "a.pict", true},
      {"no importer", PictureScript(10, 10), "GetGraphicsImporterForFile", "a.pict", true},
      {"no bounds", PictureScript(10, 10), "GraphicsImportGetNaturalBounds", "a.pict", true},
      {"no description", PictureScript(10, 10), "GraphicsImportGetImageDescription", "a.pict", true},
      {"a file the importer does not know", PictureScript(10, 10), nullptr, "a.pict", false},
      {"a path over 255 bytes", PictureScript(10, 10), nullptr, longName, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieServicesScope scope;
    ZcShellCapture shell;  // the size guard's alert
    ZcTempFolder folder;
    if (c.failing) scope.Services().FailCall(c.failing);
    const PictRead read = ReadPict(scope, folder, c.picture, c.fileName, c.importable);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    // ReadPict supplies an info, so this shows that a failed read leaves it unfilled.
    EXPECT_EQ(read.info->imageSize.x, 0);
    EXPECT_EQ(scope.Services().OpenHandles(), 0);
    EXPECT_EQ(scope.Services().OpenWorlds(), 0);
    EXPECT_EQ(scope.Services().OpenComponents(), 0);
  }
}

TEST(PictReadTest, StreamsTheImporterCannotReadAreRefusedBeforeItIsAsked) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  const std::string path = folder.File("picture.pict");
  ZqFileScript file;
  file.importable = true;
  file.picture = PictureScript(10, 10);
  scope.Services().AddFile(path, file);
  // The empty path is scripted as readable too. If the codec did pass the unnamed stream's path
  // on, the importer would deliver a picture and the checks below would fail.
  scope.Services().AddFile("", file);

  // A memory stream named after a file the importer would read: its own
  // bytes could never reach the importer.
  std::string bytes = PictBytes(PictHeader());
  ZcMemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  memory.SetPath(ZcString(path.c_str()));
  memory.Open();
  // A file stream without a path.
  ZcFileStream unnamed;
  // One gate serves both streams, so the two reads together leave a single pair of start calls in
  // the log.
  for (ZcStream* stream : std::vector<ZcStream*>{&memory, &unnamed}) {
    ZcCodecPict codec;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Read(*stream, result, info, nullptr));
    EXPECT_EQ(result, nullptr);
  }
  // The read asked the gate whether the media layer is there (its first
  // need starts it), and nothing more.
  EXPECT_EQ(scope.Services().CallNames(), (std::vector<std::string>{"StartMediaLayer", "InitializeMovieToolbox"}));
}

TEST(PictReadTest, AReadWithoutAnInfoStillDeliversTheImage) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  const std::string path = folder.File("picture.pct");
  ZcWriteTestFile(path, PictBytes(PictHeader()));
  ZqFileScript file;
  file.importable = true;
  file.picture = PictureScript(4, 6);
  scope.Services().AddFile(path, file);
  CodecChoiceScope program;
  ZcFileStream stream{ZcString(path.c_str())};
  stream.Open(ZcFileStream::kModeRead, true);
  ZcCodecPict codec;
  ZcPtr<ZcStreamable> result;
  // Left null on purpose, where ReadPict always passes one. Read must skip filling it and still
  // hand over the image.
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(codec.Read(stream, result, info, nullptr));
  EXPECT_EQ(info, nullptr);
  ASSERT_NE(AsImage(result.Get()), nullptr);
  // The script is 4 high and 6 wide, so x is 6; swapped sides would give 4.
  EXPECT_EQ(AsImage(result.Get())->GetSizePoint().x, 6);
}

}  // namespace
