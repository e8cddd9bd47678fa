// The filmstrip codec: identification and the codec object, the header
// checks, the planes turned into pixels, the frames read for each kind of
// caller, the paced hand-over to a frame receiver, the corpus files and the
// image tool. Files are built here field by field: no packaged tool writes
// filmstrips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecFlm.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/common/support/VirtualClock.h"
#include "tests/support/TestSupport.h"

namespace {

// --- Building films ---------------------------------------------------------------

std::string FlmLe32(int64_t value) {
  std::string bytes;
  // The 64-bit parameter lets a test pass 0xFFFFFFFF without narrowing; only the low 32 bits are
  // written, lowest byte first, so 300 becomes 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// The 16-byte header: signature, width, height, frame count.
std::string FlmHeader(int64_t width, int64_t height, int64_t count, const char* signature = "MFLM") {
  // Exactly four characters are taken, so a signature passed here must have at least four.
  return std::string(signature, 4) + FlmLe32(width) + FlmLe32(height) + FlmLe32(count);
}

// Frame k of a width x height film: every pixel (k, 2k, 3k) but pixel (0, 0),
// which is (200, 100, k) so that frames differ at a known place.
std::string FlmFrame(int32_t width, int32_t height, int32_t k) {
  const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::string bytes;
  for (int channel = 0; channel < 3; ++channel) {
    // The planes follow one another, red, green, blue, one byte a pixel. Frame 2 of a 2 x 1 film
    // is therefore 200 2, then 100 4, then 2 6. Values wrap at 256.
    std::string values(plane, static_cast<char>(k * (channel + 1)));
    // The blue of pixel (0, 0) carries the frame number that FlmFrameShown reads back, which is
    // unambiguous up to frame 255. Writing to index 0 also requires a plane of at least one pixel.
    values[0] = static_cast<char>(channel == 0 ? 200 : channel == 1 ? 100 : k);
    bytes += values;
  }
  return bytes;
}

// A header of `count` frames and `stored` frames after it.
std::string FlmFilm(int32_t width, int32_t height, int32_t count, int32_t stored) {
  // The promised count and the stored frames are independent, so a film can claim more frames than
  // it holds.
  std::string bytes = FlmHeader(width, height, count);
  for (int32_t k = 0; k < stored; ++k) bytes += FlmFrame(width, height, k);
  return bytes;
}

// Everything a read leaves behind: the codec's answer, the object and info it was handed by
// reference, and the stream position at the end, which shows how many frames were consumed.
struct FlmRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  uint32_t endPosition = 0;
  ZcImage* Image() const { return AsImage(object.Get()); }
};

// Reads `bytes` (stream path "film.flm") with a codec of its own; `info` may
// be empty.
FlmRead ReadFlm(const std::string& bytes, ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>(),
                ZcPtr<ZcStreamable> before = ZcPtr<ZcStreamable>()) {
  FlmRead read;
  read.info = info;
  // Presetting the object lets a test see whether a failed read kept the caller's object or
  // replaced it.
  read.object = before;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  // This path is the text FlmReadProblemShown expects in the alert, so the two must change
  // together.
  stream.SetPath(ZcString("film.flm"));
  stream.Open();
  ZcCodecFlm codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  read.endPosition = stream.Tell();
  return read;
}

ZcPtr<ZcStreamingInfo> FlmInfo(int32_t frameNumber) {
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameNumber = frameNumber;
  return info;
}

// The frame an image holds, told by its pixel (0, 0).
int FlmFrameShown(ZcImage& image) { return image.GetPixelRgba32(0, 0).blue; }

testing::AssertionResult FlmReadProblemShown(const ZcShellCapture& shell) {
  // Exactly one message is accepted, so a second alert for the same problem fails the check as
  // surely as a missing one.
  if (shell.Shown().size() != 1) return testing::AssertionFailure() << shell.Shown().size() << " messages";
  const ZcShownMessage& shown = shell.Shown()[0];
  if (shown.title.Std() != "Problem reading image file." || shown.text.Std() != "film.flm" ||
      shown.kind != kMessageAlert || shown.historyNumber != 0) {
    return testing::AssertionFailure() << shown.title.Std() << " / " << shown.text.Std();
  }
  return testing::AssertionSuccess();
}

// --- Identification and the codec object ---------------------------------------------

TEST(FlmCodecTest, OnlyMflmAtTheStartIsIdentifiedAndThePositionStays) {
  // Beside the right signature the table holds each shorter prefix, wrong case, swapped letters
  // and a signature that starts one byte late. The entry beginning with a zero byte needs its
  // explicit length of 5, since the literal alone would end at that byte and become the empty
  // string.
  const struct {
    std::string bytes;
    bool identified;
  } cases[] = {
      {"MFLM", true},
      {FlmHeader(1, 1, 1) + "abc", true},
      {"", false},
      {"M", false},
      {"MF", false},
      {"MFL", false},
      {"mflm", false},
      {"MFLm", false},
      {"MLFM", false},
      {"MLFM" + FlmLe32(1), false},
      {" MFLM", false},
      {std::string("\0MFLM", 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    // Starting in the middle (position 2 for the bare signature) proves two things at once: the
    // check looks at the start of the data wherever the stream stands, and it puts the position
    // back.
    stream.Seek(static_cast<uint32_t>(copy.size() / 2));
    ZcCodecFlm codec;
    // The name and the code start with recognisable values, so the checks below can tell that a
    // failed identification writes neither of them.
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), copy.size() / 2) << "Identify moved the stream";
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.identified ? ZcFourCC("MFLM") : 7u);
  }
}

// The layout's message table: "Corvennic FiLM" under 'FLM '.
class FlmLayoutTexts : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    // Any other id falls through to the caller's fallback, so only this codec's description
    // changes.
    return id == ZcFourCC("FLM ") ? ZcString("Corvennic FiLM") : fallback;
  }
};

TEST(FlmCodecTest, OpenedOnlyAsImagesAndNeverWritten) {
  ZcCodecFlm codec;
  EXPECT_EQ(codec.GetType(), 0x464C4D20u);
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecFlm");
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].displayName.Std(), "Tarnel Filmstrip");
  EXPECT_EQ(types[0].extension.Std(), "flm");
  EXPECT_EQ(types[0].typeCode, ZcFourCC("FLM "));
  EXPECT_EQ(types[0].fileCode, ZcFourCC("FLM "));
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  EXPECT_TRUE(codec.MatchesExtension(ZcString("flm"), false));
  EXPECT_FALSE(codec.MatchesExtension(ZcString("flm"), true));
  EXPECT_EQ(codec.DefaultCode(true), ZcFourCC("FLM "));

  for (const char* className : {"ZcImage", "zcimage", "ZcImageList", "ZcAnyClass", ""}) {
    SCOPED_TRACE(className);
    // Both flags start as the opposite of what is expected, which proves that AcceptsClass writes
    // them even for a class name it turns down.
    bool canOpen = false;
    bool canSave = true;
    // The comparison is exact: "zcimage" is refused for its case, and so is the empty name.
    EXPECT_EQ(codec.AcceptsClass(ZcString(className), &canOpen, &canSave), std::string(className) == "ZcImage");
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
  }
  // Callers that do not care about the flags may pass null for both.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));

  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(2, 2));
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  // Writing fails alike with an image and with null, and the position and size checked next show
  // that no byte reached the stream.
  EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
  EXPECT_FALSE(codec.Write(stream, nullptr, info, nullptr));
  EXPECT_EQ(stream.Tell(), 0u);
  EXPECT_EQ(stream.GetSize(), 0);
  ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(copy->ClassName().Std(), "ZcCodecFlm");

  // Without a message table the description is empty; the text comes from the shell services, not
  // from the codec itself.
  ZcShellCapture noTable;
  EXPECT_EQ(codec.TypeDescription().Std(), "");
  FlmLayoutTexts layout;
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(codec.TypeDescription().Std(), "Corvennic FiLM");
  // The earlier services have to be back in place before `layout` goes out of scope, or the
  // installed pointer would refer to a destroyed object.
  InstallShellServices(previous);
}

TEST(FlmCodecTest, TheProgramsChoiceFindsThePrototypeAndTagsTheImage) {
  CodecChoiceScope codecs;
  ZcCodecFlm* prototype = nullptr;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    // The prototype is found by its type rather than by position, so the order in which codecs are
    // listed does not matter.
    if (auto* flm = dynamic_cast<ZcCodecFlm*>(GetCodecList().At(i).Get())) prototype = flm;
  }
  ASSERT_NE(prototype, nullptr);
  const std::string film = FlmFilm(2, 2, 1, 1);
  for (const char* className : {"ZcImage", "ZcAnyClass", "ZcImageList"}) {
    SCOPED_TRACE(className);
    std::string copy = film;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.SetPath(ZcString("film.flm"));
    const ZcCodec* found = ZcCodec::FindCodec(stream, ZcString(className)).Get();
    // Pointers are compared, so the search must return the listed prototype itself and not a copy.
    // "ZcAnyClass" finds it although AcceptsClass answers false for that name, while "ZcImageList"
    // finds nothing.
    EXPECT_EQ(found, std::string(className) == "ZcImageList" ? nullptr : prototype);
  }
  ZcShellCapture shell;
  const CodecReadResult read = ReadThroughCodecChoice(film, "film");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // Image and info both carry the file's signature 'MFLM', not the codec's type code 'FLM '.
  EXPECT_EQ(static_cast<uint32_t>(read.Image()->GetCodecTag()), ZcFourCC("MFLM"));
  EXPECT_EQ(read.info->detectedCode, ZcFourCC("MFLM"));
  EXPECT_TRUE(shell.Shown().empty());
}

// --- The header ------------------------------------------------------------------------

// A file cut inside its header or after it, or inside its frame, is what
// every reader's cut file is: no picture, or the picture as far as the
// file holds it, with no alert of its own (the view says "No picture could
// be read from it", "Only part of the picture could be read").
enum class FlmFate { kRead, kRefused, kNoPicture, kPartial, kTooLarge };

TEST(FlmReadTest, EachHeaderFieldIsCheckedBeforeAnythingIsAllocated) {
  // Width, height and count share the range 1 to 20000, tested on both sides of each limit. The
  // 20001 cases come with their full 60003 bytes of pixels, so the limit alone can be the reason
  // for refusing them. A count of 20000 over one stored frame still reads, because only frame 0 is
  // wanted.
  const struct {
    const char* what;
    std::string bytes;
    FlmFate fate;
    const char* sizeCheck = nullptr;  // the title of a size check's refusal
  } cases[] = {
      {"one frame", FlmFilm(1, 1, 1, 1), FlmFate::kRead},
      {"header cut", FlmHeader(1, 1, 1).substr(0, 11), FlmFate::kNoPicture},
      {"header alone", FlmHeader(1, 1, 1), FlmFate::kNoPicture},
      {"one byte of the frame", FlmHeader(1, 1, 1) + "x", FlmFate::kPartial},
      {"signature reversed", FlmHeader(1, 1, 1, "MLFM") + "abc", FlmFate::kRefused},
      {"signature in lower case", FlmHeader(1, 1, 1, "mflm") + "abc", FlmFate::kRefused},
      {"width 20000", FlmHeader(20000, 1, 1) + std::string(60000, '\1'), FlmFate::kRead},
      {"height 20000", FlmHeader(1, 20000, 1) + std::string(60000, '\1'), FlmFate::kRead},
      {"count 20000", FlmHeader(1, 1, 20000) + "abc", FlmFate::kRead},
      {"width 20001", FlmHeader(20001, 1, 1) + std::string(60003, '\1'), FlmFate::kRefused},
      {"height 20001", FlmHeader(1, 20001, 1) + std::string(60003, '\1'), FlmFate::kRefused},
      {"count 20001", FlmHeader(1, 1, 20001) + "abc", FlmFate::kRefused},
      {"width 0", FlmHeader(0, 1, 1) + "abc", FlmFate::kRefused},
      {"height 0", FlmHeader(1, 0, 1) + "abc", FlmFate::kRefused},
      {"count 0", FlmHeader(1, 1, 0) + "abc", FlmFate::kRefused},
      {"width 0xFFFFFFFF", FlmHeader(0xFFFFFFFF, 1, 1) + "abc", FlmFate::kRefused},
      {"height 0xFFFFFFFF", FlmHeader(1, 0xFFFFFFFF, 1) + "abc", FlmFate::kRefused},
      {"count 0xFFFFFFFF", FlmHeader(1, 1, 0xFFFFFFFF) + "abc", FlmFate::kRefused},
      // 1.2 GB asked for by a file of a few bytes, and 75 MB: refused by the
      // size check, past the program's cap, and as every reader's header
      // that asks for far more than its file can fill.
      {"largest frame, no data", FlmHeader(20000, 20000, 20000) + "abc", FlmFate::kTooLarge,
       "The picture is too large to show:"},
      {"a frame of 75 MB, no data", FlmHeader(5000, 5000, 1) + "abc", FlmFate::kTooLarge, "Image allocation failure"},
      // A frame of 4 MB of which the file holds a third gives its rows.
      {"a third of a large frame", FlmHeader(1000, 1400, 1) + std::string(1400000, '\1'), FlmFate::kPartial},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    ZcPtr<ZcStreamable> before = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(3, 3);
    // The total is taken after the 3 x 3 image exists, so that image does not disturb the
    // comparison at the end of the loop.
    const int64_t allowedBefore = ZcAllowedAllocationTotal();
    ZcPtr<ZcStreamingInfo> info = FlmInfo(0);
    // The 9 matches no count in the table; finding it unchanged later shows that a failed read
    // stored no results.
    info->frameCount = 9;
    const FlmRead read = ReadFlm(c.bytes, info, before);
    EXPECT_EQ(read.answer, c.fate == FlmFate::kRead);
    // A partial picture answers false yet still replaces the caller's object, without an alert. In
    // the 1000 x 1400 case the 1,400,000 bytes present are exactly the red plane.
    if (c.fate == FlmFate::kRead || c.fate == FlmFate::kPartial) {
      EXPECT_NE(read.object, before);
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_TRUE(shell.Shown().empty());
      continue;
    }
    // The three failures differ in what the user sees: one alert for a bad header, silence for a
    // file that ends before its first pixel, and the size check's own title for a frame too big.
    if (c.fate == FlmFate::kRefused) {
      EXPECT_TRUE(FlmReadProblemShown(shell));
    } else if (c.fate == FlmFate::kNoPicture) {
      EXPECT_TRUE(shell.Shown().empty());
    } else {
      ASSERT_FALSE(shell.Shown().empty());
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.sizeCheck);
    }
    // Identity is compared, not content, so a new image of the same size would fail here.
    EXPECT_EQ(read.object, before) << "the caller's object is kept";
    EXPECT_EQ(read.info->frameCount, 9) << "no results";
    EXPECT_EQ(ZcAllowedAllocationTotal(), allowedBefore) << "nothing allocated";
  }
}

// The frame buffer is held beside the picture its frames go into: the two
// are counted together before either is made. 8200 x 8200 takes 202 MB a
// frame and as much for the picture; the file holds its frame (sparse, so
// it takes no room on the disk), which each check alone allowed.
TEST(FlmReadTest, TheFrameBufferAndThePictureAreCountedTogether) {
  ZcTempFolder folder;
  const std::string path = folder.File("large.flm");
  {
    // The inner scope closes the file, so the header is written out before the resize changes the
    // length.
    std::ofstream out(path, std::ios::binary);
    out << FlmHeader(8200, 8200, 1);
  }
  // The length becomes 16 + 3 * 8200 * 8200 = 201,720,016 bytes, the header and one complete
  // frame, so missing data cannot be the reason for the refusal.
  std::filesystem::resize_file(path, 16 + 3 * uint64_t{8200} * 8200);
  ZcShellCapture shell;
  const int64_t before = ZcAllowedAllocationTotal();
  ZcFileStream stream{ZcString(path)};
  // Open answers with an error flag, so false means the file is open.
  ASSERT_FALSE(stream.Open(ZcFileStream::kModeRead, true));
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecFlm codec;
  EXPECT_FALSE(codec.Read(stream, object, info, nullptr));
  stream.Close();
  EXPECT_EQ(object, nullptr);
  // Small allocations are tolerated up to 1 MiB; either of the two 202 MB blocks would go far past
  // that.
  EXPECT_LT(ZcAllowedAllocationTotal() - before, 1 << 20);
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
}

// --- Pixels and frames --------------------------------------------------------------------

TEST(FlmReadTest, ThePlanesGiveRedGreenAndBlueOfEachPixel) {
  // 1 x 1, one frame: red 10, green 20, blue 30, stored blue first.
  const FlmRead one = ReadFlm(FlmHeader(1, 1, 1) + std::string("\x0A\x14\x1E", 3));
  ASSERT_TRUE(one.answer);
  // The concrete type is checked first because the bytes are then read straight from the pixel
  // memory.
  auto* image = dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(one.Image());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixelType(), ZcFourCC("RG24"));
  const auto* bytes = static_cast<const uint8_t*>(image->GetPixelBase());
  // Memory order is blue, green, red, so the file's 10, 20, 30 come out reversed.
  EXPECT_EQ(std::vector<int>(bytes, bytes + 3), (std::vector<int>{30, 20, 10}));

  // 2 x 1: red plane 1 2, green plane 3 4, blue plane 5 6.
  const FlmRead two = ReadFlm(FlmHeader(2, 1, 1) + std::string("\1\2\3\4\5\6", 6));
  ASSERT_TRUE(two.answer);
  ASSERT_NE(two.Image(), nullptr);
  // PixelIs takes its values blue first and alpha last: the first pixel gets blue 5, green 3 and
  // red 1, the first byte of each plane.
  EXPECT_TRUE(PixelIs(*two.Image(), 0, 0, {5, 3, 1, 255}));
  EXPECT_TRUE(PixelIs(*two.Image(), 1, 0, {6, 4, 2, 255}));

  // Rows run from the top; the image's rows are padded, the file's are not.
  const FlmRead tall = ReadFlm(FlmHeader(3, 2, 1) + std::string("\1\2\3\4\5\6", 6) + std::string(12, '\0'));
  ASSERT_TRUE(tall.answer);
  // Only the red plane is non-zero here. Pixel (2, 0) is its third byte and (0, 1) its fourth, so
  // skipping padding in the file between rows would give a wrong value for the second row.
  EXPECT_TRUE(PixelIs(*tall.Image(), 2, 0, {0, 0, 3, 255}));
  EXPECT_TRUE(PixelIs(*tall.Image(), 0, 1, {0, 0, 4, 255}));
}

TEST(FlmReadTest, TheFrameAskedForIsReadThroughTheFramesBeforeIt) {
  const std::string film = FlmFilm(4, 3, 3, 3);
  // Three planes of 4 x 3 pixels make 36 bytes a frame.
  const int64_t frameBytes = 3 * 4 * 3;
  {
    SCOPED_TRACE("no info: frame 0 and nothing more");
    ZcShellCapture shell;
    const FlmRead read = ReadFlm(film);
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(FlmFrameShown(*read.Image()), 0);
    // The read stops at 16 + 36 = 52, so the two later frames stay untouched.
    EXPECT_EQ(read.endPosition, 16 + frameBytes);
    EXPECT_TRUE(shell.Shown().empty());
  }
  {
    SCOPED_TRACE("frame 2 and the results");
    const FlmRead read = ReadFlm(film, FlmInfo(2));
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(FlmFrameShown(*read.Image()), 2);
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {6, 4, 2, 255}));
    // Frames 0 and 1 are passed on the way, which leaves the stream at 16 + 108 = 124.
    EXPECT_EQ(read.endPosition, 16 + 3 * frameBytes);
    EXPECT_TRUE(read.info->isSequence);
    EXPECT_EQ(read.info->frameCount, 3);
    EXPECT_EQ(read.info->imageSize, ZcPoint(4, 3));
    EXPECT_EQ(read.info->frameRate, 30.0);
    EXPECT_EQ(read.info->duration, 3 * 0.03333333333333333);
    // A film of three frames does not set this flag by itself; the receiver tests below show that
    // it takes a receiver and more than one frame.
    EXPECT_FALSE(read.info->multiFrame);
  }
  {
    SCOPED_TRACE("frame N of N: the file holds none of it, a partial picture and no results");
    ZcShellCapture shell;
    // Frame numbers count from 0, so 3 is the first one past the three stored frames.
    const FlmRead read = ReadFlm(film, FlmInfo(3));
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_FALSE(read.info->isSequence);
    EXPECT_TRUE(shell.Shown().empty());
  }
  {
    SCOPED_TRACE("frame 2 cut in its blue plane: its red and green, the rest 0");
    ZcShellCapture shell;
    // Half of the 12-byte blue plane is cut off. Pixel (1, 1) has index 5, the last blue sample
    // still present, while (3, 2) has index 11 and gets blue 0.
    const FlmRead read = ReadFlm(film.substr(0, film.size() - 6), FlmInfo(2));
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {6, 4, 2, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 3, 2, {0, 4, 2, 255}));
    EXPECT_TRUE(shell.Shown().empty());
  }
  {
    SCOPED_TRACE("a whole frame beyond the count is delivered; the count stays the header's");
    // The header's count does not limit which frame can be read; only the bytes in the file do.
    const FlmRead read = ReadFlm(film + FlmFrame(4, 3, 3), FlmInfo(3));
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(FlmFrameShown(*read.Image()), 3);
    EXPECT_EQ(read.info->frameCount, 3);
  }
  {
    SCOPED_TRACE("the header promises more than the file holds");
    const FlmRead read = ReadFlm(FlmFilm(4, 3, 9, 2), FlmInfo(1));
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(FlmFrameShown(*read.Image()), 1);
    EXPECT_EQ(read.info->frameCount, 9);
  }
  {
    SCOPED_TRACE("frame -1: no frame read, a black image");
    const FlmRead read = ReadFlm(film, FlmInfo(-1));
    ASSERT_TRUE(read.answer);
    // Only the 16 bytes of the header were consumed, yet the results are filled in as for any
    // successful read.
    EXPECT_EQ(read.endPosition, 16u);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, y, {0, 0, 0, 255}));
    }
    EXPECT_EQ(read.info->frameCount, 3);
  }
}

TEST(FlmReadTest, TheDurationIsTheHeadersCountAtThirtyFramesASecond) {
  // 1/30 as the nearest double, times the count in double precision.
  for (const auto& c : {std::pair<int32_t, double>{30, 1.0}, {300, 10.0}, {7, 7 * 0.03333333333333333}}) {
    // One frame is stored whatever the count says, so the duration can come only from the header.
    const FlmRead read = ReadFlm(FlmFilm(1, 1, c.first, 1), FlmInfo(0));
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(read.info->duration, c.second) << c.first;
  }
}

// --- The frame receiver ----------------------------------------------------------------------

// Records when each frame arrives and which it is, keeps the image as a
// window would, and moves the clock on by the work each frame costs.
class FlmFrameRecorder : public ZcFrameReceiver {
 public:
  explicit FlmFrameRecorder(uint32_t workMilliseconds) : m_Work(workMilliseconds) {}
  void ReceiveFrame(ZcImage* frame) override {
    ASSERT_NE(frame, nullptr);
    // The recorder takes a reference of its own, so the image outlives the read; a later test
    // relies on this when it expects a reference count of 1.
    held = ZcPtr<ZcImage>(frame);
    times.push_back(VirtualClock::Ticks());
    // Time and frame number are noted on arrival, before the clock moves. The number stays right
    // even if the reader fills the same image again for the next frame.
    frames.push_back(FlmFrameShown(*frame));
    VirtualClock::Advance(m_Work);
  }
  std::vector<uint32_t> times;
  std::vector<int> frames;
  ZcPtr<ZcImage> held;

 private:
  uint32_t m_Work;
};

TEST(FlmReadTest, FramesGoToTheReceiverAtMostTenASecond) {
  // Frames are at least 100 ms apart. Work of 30 ms leaves 70 to wait, while work of 200 ms has
  // used up the interval and there is no wait at all. Four frames give three waits, since the
  // first is shown at once and nothing follows the last.
  const struct {
    uint32_t work;
    std::vector<uint32_t> times;
    std::vector<uint32_t> waits;
  } cases[] = {
      {30, {1000, 1100, 1200, 1300}, {70, 70, 70}},
      {200, {1000, 1200, 1400, 1600}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    VirtualClock clock(1000);
    FlmFrameRecorder receiver(c.work);
    ZcPtr<ZcStreamingInfo> info = FlmInfo(1);  // the receiver takes every frame instead
    info->frameTarget = &receiver;
    const FlmRead read = ReadFlm(FlmFilm(2, 2, 4, 4), info);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(receiver.times, c.times);
    EXPECT_EQ(clock.Waits(), c.waits);
    EXPECT_EQ(receiver.frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(read.info->multiFrame);
    // The object handed back is the very image the receiver was given last, not a copy.
    EXPECT_EQ(read.Image(), receiver.held.Get());
  }
  {
    SCOPED_TRACE("one frame: shown at once, the flag kept");
    VirtualClock clock;
    FlmFrameRecorder receiver(30);
    ZcPtr<ZcStreamingInfo> info = FlmInfo(0);
    info->frameTarget = &receiver;
    const FlmRead read = ReadFlm(FlmFilm(2, 2, 1, 1), info);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(receiver.times, (std::vector<uint32_t>{1000}));
    EXPECT_FALSE(read.info->multiFrame);
  }
  {
    SCOPED_TRACE("a clock that ran backwards waits the interval at most");
    VirtualClock clock(1000);
    class Backwards : public FlmFrameRecorder {
     public:
      Backwards() : FlmFrameRecorder(0) {}
      void ReceiveFrame(ZcImage* frame) override {
        FlmFrameRecorder::ReceiveFrame(frame);
        // The cast wraps around modulo 2^32, so adding it takes 500 off the clock.
        VirtualClock::Advance(static_cast<uint32_t>(-500));
      }
    } receiver;
    ZcPtr<ZcStreamingInfo> info = FlmInfo(0);
    info->frameTarget = &receiver;
    EXPECT_TRUE(ReadFlm(FlmFilm(1, 1, 2, 2), info).answer);
    // Frame 0 arrives at 1000 and the clock then reads 500. Taken literally, 100 - (500 - 1000)
    // would be a wait of 600 ms; the wait stays at 100.
    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{100}));
  }
}

TEST(FlmReadTest, ACancelShowsTheFrameAndEndsTheReadWithTheImage) {
  VirtualClock clock(1000);
  // Frame 0 has no wait before it, so the fifth wait is the one ahead of frame 5.
  clock.CancelWait(5);  // the wait before frame 5
  FlmFrameRecorder receiver(30);
  ZcPtr<ZcStreamingInfo> info = FlmInfo(0);
  info->frameTarget = &receiver;
  const FlmRead read = ReadFlm(FlmFilm(2, 2, 8, 8), info);
  EXPECT_FALSE(read.answer);
  // Frame 5 had already been read when its wait was cancelled, and it is still delivered before
  // the read ends.
  EXPECT_EQ(receiver.frames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(read.endPosition, 16 + 6 * 12u) << "no frame read after the cancel";
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(FlmFrameShown(*read.Image()), 5);
  // The results are stored although the answer is false, unlike after a frame cut short.
  EXPECT_EQ(read.info->frameCount, 8);
  EXPECT_TRUE(read.info->isSequence);
}

TEST(FlmReadTest, AShortLastFrameLeavesTheReceiverWithTheLastWholeOne) {
  VirtualClock clock;
  FlmFrameRecorder receiver(30);
  ZcPtr<ZcStreamingInfo> info = FlmInfo(0);
  info->frameTarget = &receiver;
  std::string film = FlmFilm(2, 2, 3, 3);
  // One byte less leaves frame 2 with 11 of its 12 bytes.
  film.pop_back();
  const FlmRead read = ReadFlm(film, info);
  EXPECT_FALSE(read.answer);
  // With a receiver a short frame gives no partial picture: the object stays empty and an alert is
  // shown, whereas the same cut without a receiver returns the samples it has and stays silent.
  EXPECT_EQ(read.object, nullptr);
  EXPECT_FALSE(read.info->isSequence);
  EXPECT_TRUE(read.info->multiFrame);
  ASSERT_EQ(clock.ShownMessages().size(), 1u);
  EXPECT_EQ(clock.ShownMessages()[0].title.Std(), "Problem reading image file.");
  EXPECT_EQ(clock.ShownMessages()[0].text.Std(), "film.flm");
  ASSERT_NE(receiver.held, nullptr);
  // The image on show still holds frame 1, so the incomplete frame 2 must not have been written
  // into it.
  EXPECT_EQ(FlmFrameShown(*receiver.held), 1);
  EXPECT_EQ(receiver.held->RefCount(), 1u) << "the reader let its image go";
}

// --- The corpus and the image tool ---------------------------------------------------------

std::string FlmCorpusFile(const std::string& name) { return CorpusFolder("more") + "/" + name; }

TEST(FlmCorpusTest, TheCorpusFilmsReadAsTheirScriptWroteThem) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  // make-corpus.sh: pixel (x, y) of frame k is red (37x + 50k), green
  // (23y + 70k), blue (11x + 5y + 90k), each mod 256.
  const struct {
    const char* file;
    int32_t width, height, frameNumber;
    bool read;
  } cases[] = {
      {"flm-1x1-1frame.flm", 1, 1, 0, true},         {"flm-2x1-3frames.flm", 2, 1, 2, true},
      {"flm-17x13-4frames.flm", 17, 13, 3, true},    {"flm-5x3-extra-frame.flm", 5, 3, 2, true},
      {"flm-9x7-cut-in-frame-2.flm", 9, 7, 1, true}, {"flm-9x7-cut-in-frame-2.flm", 9, 7, 2, false},
  };
  // The cut film appears twice: frame 1 is complete and reads normally, frame 2 must answer false
  // and still give a picture.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " frame " + std::to_string(c.frameNumber));
    const std::string bytes = ZcReadTestFile(FlmCorpusFile(c.file));
    const FlmRead read = ReadFlm(bytes, FlmInfo(c.frameNumber));
    EXPECT_EQ(read.answer, c.read);
    ASSERT_NE(read.Image(), nullptr);
    // A frame the file cuts short gives its samples as far as it goes (its
    // planes one after the other), 0 past the end.
    const int64_t frameAt = 16 + int64_t{3} * c.width * c.height * c.frameNumber;
    // This is the number of bytes from the start of the frame to the end of the file, 0 if the
    // frame starts beyond it. It may exceed one frame when others follow, which does no harm
    // because it is only an upper bound.
    const int64_t held = std::max<int64_t>(0, static_cast<int64_t>(bytes.size()) - frameAt);
    const auto given = [&](int32_t plane, int32_t x, int32_t y, int32_t value) {
      // The left side is the sample's offset within its frame. In the 9 x 7 film a plane is 63
      // bytes, so the green of pixel (0, 0) is at offset 63 and is expected only if at least 64
      // bytes are held.
      return int64_t{plane} * c.width * c.height + int64_t{y} * c.width + x < held ? value % 256 : 0;
    };
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const int k = c.frameNumber;
        EXPECT_TRUE(PixelIs(*read.Image(), x, y,
                            {given(2, x, y, 11 * x + 5 * y + 90 * k), given(1, x, y, 23 * y + 70 * k),
                             given(0, x, y, 37 * x + 50 * k), 255}));
      }
    }
  }
}

TEST(FlmCorpusTest, DamagedFilmsEndCleanly) {
  for (const char* file : {"flm-2x1-3frames.flm", "flm-17x13-4frames.flm", "flm-9x7-cut-in-frame-2.flm"}) {
    SCOPED_TRACE(file);
    // The third film is already short before any damage is done to it.
    RunDamageTest(file, ZcReadTestFile(FlmCorpusFile(file)));
  }
}

// identify prints the codec's type code, "FLM ", then the image's kind and size.
TEST(FlmCorpusTest, TheImageToolIdentifiesAndDecodesFrameZero) {
  ZcTempFolder folder;
  const std::string in = FlmCorpusFile("flm-17x13-4frames.flm");
  const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
  EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
  // The two spaces are the one that ends the type code and the separator after it.
  EXPECT_EQ(identified.standardOutput, "FLM  ZcImageRgb24 17 13\n");
  const std::string out = folder.File("film.pam");
  const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
  PamImage picture;
  std::string error;
  ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
  ASSERT_EQ(picture.width, 17);
  ASSERT_EQ(picture.height, 13);
  // The points are the first pixel, the end of the first row and one in the last row, so a wrong
  // row length would show. At (16, 0) red is 592 mod 256 = 80; for frame 0 the terms in k vanish.
  for (const auto& at : {std::pair<int, int>{0, 0}, {16, 0}, {5, 12}}) {
    const int x = at.first;
    const int y = at.second;
    EXPECT_EQ(picture.At(x, y, 0), (37 * x) % 256) << x << "," << y;
    EXPECT_EQ(picture.At(x, y, 1), (23 * y) % 256) << x << "," << y;
    EXPECT_EQ(picture.At(x, y, 2), (11 * x + 5 * y) % 256) << x << "," << y;
  }
}

}  // namespace
