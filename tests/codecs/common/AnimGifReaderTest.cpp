// The animation loader and its GIF reader on files written by giflib: the
// canvas, mask and palette of each frame, controls, disposal, interlacing,
// the switch to 32 bits, damaged files, image data that ends before its
// image does and the loader's reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "codecs/common/anim/AnimGifReader.h"
#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/GifTestFiles.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;
  int32_t duration = 0;
  int32_t transparentIndex = 0;
  std::vector<uint32_t> pixels;  // index or 32-bit pixel
  std::vector<uint8_t> mask;  // all 1 where the reader gave none
  bool masked = false;        // the reader gave a mask: some pixel is undrawn
  std::vector<uint32_t> palette;
  uint32_t Colour(int32_t x, int32_t y) const {  // as a palette word
    const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
    return bpp == 32 ? p << 8 : palette[p];
  }
};

struct Recording {
  int32_t starts = 0;
  int32_t startWidth = 0;
  int32_t startHeight = 0;
  int32_t loops = -1;
  int32_t startAnswer = 1;
  std::vector<Frame> frames;
};

int32_t RecordStart(void* user, int32_t width, int32_t height, int32_t loops) {
  auto& r = *static_cast<Recording*>(user);
  ++r.starts;
  r.startWidth = width;
  r.startHeight = height;
  r.loops = loops;
  return r.startAnswer;
}

int32_t RecordFrame(void* user, const AnimImage* image, int32_t key, const AnimImage* mask, const uint32_t* palette,
                    int32_t transparentIndex) {
  auto& r = *static_cast<Recording*>(user);
  EXPECT_EQ(key, -1);
  Frame f;
  f.width = image->width;
  f.height = image->height;
  f.bpp = image->bpp;
  f.duration = image->duration;
  f.transparentIndex = transparentIndex;
  f.masked = mask != nullptr;
  const std::vector<uint8_t> unmasked(static_cast<size_t>(image->width), 1);
  for (int32_t y = 0; y < image->height; ++y) {
    const uint8_t* row = image->pixels + static_cast<int64_t>(y) * image->stride;
    const uint8_t* maskRow = mask ? mask->pixels + static_cast<int64_t>(y) * mask->stride : unmasked.data();
    for (int32_t x = 0; x < image->width; ++x) {
      if (image->bpp == 32) {
        f.pixels.push_back(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16));
      } else {
        f.pixels.push_back(row[x]);
      }
      f.mask.push_back(maskRow[x]);
    }
  }
  f.palette.assign(palette, palette + 256);
  r.frames.push_back(f);
  return 1;
}

int32_t Load(std::vector<uint8_t> bytes, Recording& r) {
  return AnimCheckFormat(bytes.data(), static_cast<int32_t>(bytes.size()), &RecordStart, &RecordFrame, &r);
}

uint32_t Word(const GifTestColour& c) { return AnimPaletteWord(c[0], c[1], c[2]); }

GifTestFrame Image(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t index) {
  GifTestFrame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.indices.assign(static_cast<size_t>(width * height), index);
  return f;
}

TEST(AnimGifReader, ASmallImageIsPlacedOnTheWholeCanvasWithItsMask) {
  GifTestFile file;
  file.width = 4;
  file.height = 3;
  file.globalTable = DistinctColours(4, 10);
  file.frames = {Image(1, 1, 2, 1, 3)};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  EXPECT_EQ(r.starts, 1);
  EXPECT_EQ(r.startWidth, 4);
  EXPECT_EQ(r.startHeight, 3);
  EXPECT_EQ(r.loops, 0);
  ASSERT_EQ(r.frames.size(), 1u);
  const Frame& f = r.frames[0];
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.height, 3);
  EXPECT_EQ(f.bpp, 8);
  EXPECT_EQ(f.duration, 8) << "no control: delay 8";
  EXPECT_EQ(f.transparentIndex, -1);
  EXPECT_EQ(f.mask, (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.Colour(1, 1), Word(file.globalTable[3]));
  EXPECT_EQ(f.Colour(2, 1), Word(file.globalTable[3]));
}

// The canvas, the mask and the index buffer hold the decoded frames (of a
// decrypted picture, when one is viewed): each is cleared as it is freed,
// the canvas and the mask over the rows the images lie in (the rest was
// never written: a small image far down a large screen costs its own rows,
// not the screen's). The index buffer holds one image, the largest, with 32
// bytes of room: an image placed far down a small screen (as a fuzzed
// 798-byte file put a 257 x 5 image 65532 rows down) grows the screen, not
// the index buffer. An image that covers the screen is decoded onto the
// canvas and, drawing every pixel, needs no mask: its read makes neither of
// the other buffers.
TEST(AnimGifReader, TheFrameBuffersAreClearedAsTheyAreFreed) {
  const struct {
    const char* name;
    int32_t top;
    int64_t screen;       // pixels of the screen
    int32_t rowsCleared;  // clears of the image's rows: the canvas's, and the mask's
    int32_t indexBuffers;
  } cases[] = {
      {"an image filling the screen", 0, 4 * 3, 1, 0},
      {"an image 100 rows down", 100, 4 * 103, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GifTestFile file;
    file.width = 4;
    file.height = 3;
    file.globalTable = DistinctColours(4, 10);
    file.frames = {Image(0, c.top, 4, 3, 3)};
    const PictureClearLog log;
    Recording r;
    ASSERT_EQ(Load(MakeGifFile(file), r), 1);
    EXPECT_EQ(log.ClearedOfSize(4 * 3), c.rowsCleared);
    EXPECT_EQ(log.ClearedOfSize(12 + 32), c.indexBuffers);
    if (c.screen != 4 * 3) {
      EXPECT_EQ(log.ClearedOfSize(c.screen), 0);
    }
  }
}

TEST(AnimGifReader, AnImageBeyondTheScreenEnlargesEveryFrame) {
  GifTestFile file;
  file.width = 2;
  file.height = 2;
  file.globalTable = DistinctColours(2);
  file.frames = {Image(0, 0, 2, 2, 0), Image(3, 1, 2, 3, 1)};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  EXPECT_EQ(r.startWidth, 5);
  EXPECT_EQ(r.startHeight, 4);
  ASSERT_EQ(r.frames.size(), 2u);
  for (const Frame& f : r.frames) {
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 4);
  }
  EXPECT_EQ(r.frames[1].Colour(4, 3), Word(file.globalTable[1]));
  EXPECT_EQ(r.frames[1].Colour(0, 0), Word(file.globalTable[0]));
}

// Found by fuzzing: a 0-wide image 304 rows down and 12034 high made a
// 36-byte file ask for three canvas-sized blocks of 375 MB.
TEST(AnimGifReader, AnImageWithoutPixelsLeavesTheCanvasAsItIs) {
  const std::vector<uint8_t> bytes = {
      'G', 'I', 'F', '8', '7', 'a', 4, 0, 1, 0,  // logical screen 4 x 1
      0x80, 0, 0, 0, 0, 0, 255, 255, 255,        // a global table of two
      0x2C, 0x00, 0x01, 0x30, 0x01,              // image at (256, 304)
      0x00, 0x00, 0x02, 0x2F, 0x00,              // 0 x 12034, no table
      2, 2, 0x4C, 0x01, 0,                       // code size 2: clear, 0, end
      0x3B};
  // The same image's data of no bytes: it needs none.
  std::vector<uint8_t> noData = bytes;
  noData.erase(noData.end() - 5, noData.end() - 2);  // the codes' sub-block: code size 2, then the empty block
  for (const std::vector<uint8_t>& file : {bytes, noData}) {
    Recording r;
    EXPECT_EQ(Load(file, r), 1);
    EXPECT_EQ(r.startWidth, 4);
    EXPECT_EQ(r.startHeight, 1);
    for (const Frame& f : r.frames) {
      EXPECT_EQ(f.width, 4);
      EXPECT_EQ(f.height, 1);
      EXPECT_EQ(f.mask, (std::vector<uint8_t>{0, 0, 0, 0}));
    }
  }
}

TEST(AnimGifReader, ControlsGiveDelayAndLoopBlockGivesLooping) {
  GifTestFile file;
  file.width = 1;
  file.height = 1;
  file.globalTable = DistinctColours(2);
  file.loop = true;
  GifTestFrame a = Image(0, 0, 1, 1, 0);
  a.control = true;
  a.delay = 0;
  GifTestFrame b = Image(0, 0, 1, 1, 1);
  b.control = true;
  b.delay = 250;
  file.frames = {a, b, Image(0, 0, 1, 1, 0)};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  EXPECT_EQ(r.loops, 1);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[0].duration, 0);
  EXPECT_EQ(r.frames[1].duration, 250);
  EXPECT_EQ(r.frames[2].duration, 8);
}

// The loop block is an application block whose identifier and code fill
// its first sub-block of 11 bytes, followed by a sub-block of 3 bytes whose
// first is 1. An application block of another first size is another
// block, whatever bytes follow "NETSCAPE2.0" in it.
TEST(AnimGifReader, OnlyTheLoopBlockOfItsOwnSizesGivesLooping) {
  GifTestFile file;
  file.width = 1;
  file.height = 1;
  file.globalTable = DistinctColours(2);
  file.loop = true;
  file.frames = {Image(0, 0, 1, 1, 0), Image(0, 0, 1, 1, 1)};
  const std::vector<uint8_t> made = MakeGifFile(file);
  const std::string looping(made.begin(), made.end());
  const std::string block("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  const size_t at = looping.find(block);
  ASSERT_NE(at, std::string::npos);
  const struct {
    const char* what;
    std::string replacement;
    int32_t loops;
  } cases[] = {
      {"the loop block", block, 1},
      // "NETSCAPE2.0" and a twelfth byte 3 in a first sub-block of 12, then
      // a sub-block of one byte 1.
      {"a first sub-block of 12 bytes", std::string("\x21\xff\x0cNETSCAPE2.0\x03\x01\x01\x00", 19), 0},
      {"a second sub-block of 2 bytes", std::string("\x21\xff\x0bNETSCAPE2.0\x02\x01\x00\x00\x00", 19), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = looping;
    bytes.replace(at, block.size(), c.replacement);
    Recording r;
    ASSERT_EQ(Load(std::vector<uint8_t>(bytes.begin(), bytes.end()), r), 1);
    EXPECT_EQ(r.loops, c.loops);
    EXPECT_EQ(r.frames.size(), 2u);
  }
}

// A graphic control block holds 4 bytes. One of another size is no control
// block the reader knows: passed over as any other extension (as giflib and
// stb_image pass it), its delay, transparent colour and disposal not taken
// from bytes that lie outside it or that the format gives no meaning.
TEST(AnimGifReader, AControlBlockOfAnotherSizeThan4IsPassedOver) {
  GifTestFile file;
  file.width = 2;
  file.height = 1;
  file.globalTable = DistinctColours(4);
  GifTestFrame first = Image(0, 0, 1, 1, 1);
  first.control = true;
  first.delay = 250;
  first.transparent = 0;
  first.disposal = 2;
  file.frames = {first, Image(1, 0, 1, 1, 2)};
  const std::vector<uint8_t> made = MakeGifFile(file);
  const uint8_t control[] = {0x21, 0xF9, 4};
  const auto at = std::search(made.begin(), made.end(), std::begin(control), std::end(control)) - made.begin();
  ASSERT_LT(at, static_cast<ptrdiff_t>(made.size()));
  for (const uint8_t size : {uint8_t{4}, uint8_t{3}, uint8_t{5}, uint8_t{11}}) {
    SCOPED_TRACE(static_cast<int>(size));
    std::vector<uint8_t> bytes = made;
    bytes[static_cast<size_t>(at) + 2] = size;
    const auto fieldsEnd = bytes.begin() + at + 7;
    if (size < 4) bytes.erase(fieldsEnd - (4 - size), fieldsEnd);
    if (size > 4) bytes.insert(fieldsEnd, size - 4u, uint8_t{0});
    const bool taken = size == 4;
    Recording r;
    ASSERT_EQ(Load(bytes, r), 1);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].duration, taken ? 250 : 8);
    EXPECT_EQ(r.frames[0].transparentIndex, taken ? 0 : -1);
    // Disposal 2 clears the first image before the second.
    EXPECT_EQ(r.frames[1].mask[0], taken ? 0 : 1);
    EXPECT_EQ(r.frames[1].mask[1], 1);
  }
}

TEST(AnimGifReader, InterlacedRowsGoInTheInterlaceOrder) {
  GifTestFile file;
  file.width = 1;
  file.height = 5;
  file.globalTable = DistinctColours(8);
  GifTestFrame f = Image(0, 0, 1, 5, 0);
  f.interlaced = true;
  f.indices = {0, 1, 2, 3, 4};  // stream rows
  file.frames = {f};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), 1u);
  const int32_t rowOfStreamRow[] = {0, 4, 2, 1, 3};
  for (int32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(r.frames[0].Colour(0, rowOfStreamRow[s]), Word(file.globalTable[static_cast<size_t>(s)])) << s;
  }
}

// A base image paints the 3 x 1 screen in colour 0 (unless the case has
// none), frame 1 (with the control below) the left pixel in colour 1, the
// last frame the right one in colour 2: what the last frame shows of the
// left pixel. Disposal 2 clears it, with a transparent colour or without,
// and 3 brings back the picture before (the base's colour, or nothing
// drawn); the others, the reserved 4 to 7 among them, keep it. A pixel
// left undrawn goes with the mask; a screen drawn all over without one.
enum class LeftPixel { kKept, kCleared, kRestored };

struct DisposalCase {
  std::string name;
  int32_t disposal;
  bool transparentFlag;
  LeftPixel left;
  bool base = true;
};

class Disposal : public testing::TestWithParam<DisposalCase> {};

TEST_P(Disposal, TwoClearsThePreviousRectangleAndThreeRestoresIt) {
  const DisposalCase& c = GetParam();
  GifTestFile file;
  file.width = 3;
  file.height = 1;
  file.globalTable = DistinctColours(4);
  GifTestFrame first = Image(0, 0, 1, 1, 1);
  first.control = true;
  first.disposal = c.disposal;
  first.transparent = c.transparentFlag ? 3 : -1;
  file.frames = {first, Image(2, 0, 1, 1, 2)};
  if (c.base) file.frames.insert(file.frames.begin(), Image(0, 0, 3, 1, 0));
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), file.frames.size());
  const Frame& last = r.frames.back();
  const bool undrawn = c.left == LeftPixel::kCleared || (c.left == LeftPixel::kRestored && !c.base);
  EXPECT_EQ(last.mask[0], undrawn ? 0 : 1);
  EXPECT_EQ(last.mask[2], 1);
  EXPECT_EQ(last.masked, undrawn || !c.base);
  if (c.left == LeftPixel::kKept) {
    EXPECT_EQ(last.Colour(0, 0), Word(file.globalTable[1]));
  }
  if (c.left == LeftPixel::kRestored && c.base) {
    EXPECT_EQ(last.Colour(0, 0), Word(file.globalTable[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, Disposal,
                         testing::Values(DisposalCase{"None", 0, true, LeftPixel::kKept},
                                         DisposalCase{"Keep", 1, true, LeftPixel::kKept},
                                         DisposalCase{"Clear", 2, true, LeftPixel::kCleared},
                                         DisposalCase{"ClearWithoutTransparency", 2, false, LeftPixel::kCleared},
                                         DisposalCase{"Restore", 3, true, LeftPixel::kRestored},
                                         DisposalCase{"RestoreWithoutTransparency", 3, false, LeftPixel::kRestored},
                                         DisposalCase{"RestoreOnTheFirstImage", 3, false, LeftPixel::kRestored, false},
                                         DisposalCase{"Reserved4Keeps", 4, true, LeftPixel::kKept},
                                         DisposalCase{"Reserved7Keeps", 7, true, LeftPixel::kKept}),
                         [](const testing::TestParamInfo<DisposalCase>& info) { return info.param.name; });

// A first image covering the screen that asks for the picture before it
// back leaves the screen undrawn again: the next image shows alone, with
// the mask.
TEST(AnimGifReader, AFirstImageOverTheScreenAskingForThePictureBackLeavesNothingDrawn) {
  GifTestFile file;
  file.width = 3;
  file.height = 1;
  file.globalTable = DistinctColours(4);
  GifTestFrame first = Image(0, 0, 3, 1, 1);
  first.control = true;
  first.disposal = 3;
  file.frames = {first, Image(2, 0, 1, 1, 2)};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_FALSE(r.frames[0].masked);
  const Frame& last = r.frames.back();
  EXPECT_TRUE(last.masked);
  EXPECT_EQ(last.mask, (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(last.Colour(2, 0), Word(file.globalTable[2]));
}

// A picture to be restored names palette entries that the image over it
// hides: they are kept through its merge. Row 0 of a 16 x 16 screen shows
// 16 colours; an image over the whole screen that asks for them back
// brings 256 new colours, which would fit the palette only over those 16
// entries: the canvas goes wide instead, and the 16 colours come back
// through the palette as it stood. Then a pixel that asks for the picture
// before it back on the wide canvas, where nothing was drawn.
TEST(AnimGifReader, ThePictureBeforeComesBackInItsColoursWhenTheCanvasGoesWide) {
  GifTestFile file;
  file.width = 16;
  file.height = 16;
  file.globalTable = DistinctColours(16);
  GifTestFrame row = Image(0, 0, 16, 1, 0);
  for (int32_t x = 0; x < 16; ++x) row.indices[static_cast<size_t>(x)] = static_cast<uint8_t>(x);
  GifTestFrame cover = Image(0, 0, 16, 16, 0);
  for (int32_t i = 0; i < 256; ++i) {
    cover.indices[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    cover.localTable.push_back({static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)});
  }
  cover.control = true;
  cover.disposal = 3;
  GifTestFrame dot = Image(0, 15, 1, 1, 1);
  dot.control = true;
  dot.disposal = 3;
  file.frames = {row, cover, dot, Image(1, 15, 1, 1, 2)};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_EQ(r.frames[1].bpp, 32);
  const Frame& last = r.frames.back();
  for (int32_t x = 0; x < 16; ++x) {
    EXPECT_EQ(last.Colour(x, 0), Word(file.globalTable[static_cast<size_t>(x)])) << x;
    EXPECT_EQ(last.mask[static_cast<size_t>(x)], 1) << x;
  }
  EXPECT_EQ(last.mask[16 * 15], 0);
  EXPECT_EQ(last.mask[16 * 15 + 1], 1);
  EXPECT_EQ(last.Colour(1, 15), Word(file.globalTable[2]));
  EXPECT_EQ(last.mask[16 * 8 + 8], 0);
}

TEST(AnimGifReader, TransparentPixelsKeepTheColoursUnderThem) {
  GifTestFile file;
  file.width = 2;
  file.height = 1;
  file.globalTable = DistinctColours(4);
  GifTestFrame second = Image(0, 0, 2, 1, 0);
  second.indices = {3, 2};  // 3 is transparent
  second.control = true;
  second.transparent = 3;
  // Its own table gives index 2 a colour not in the palette yet.
  second.localTable = DistinctColours(4, 100);
  file.frames = {Image(0, 0, 2, 1, 1), second};
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[1].transparentIndex, 3);
  EXPECT_EQ(r.frames[1].Colour(0, 0), Word(file.globalTable[1]));
  EXPECT_EQ(r.frames[1].Colour(1, 0), Word(second.localTable[2]));
}

// Frame 1 shows 255 colours twice, in the left and the right half of a 32 x
// 16 area (index 255 is its transparent colour); frame 2 brings 256 new
// colours. Whether they fit the palette depends on which of frame 1's
// entries are still in sight: those under frame 2 and those disposed of are
// free again. On a canvas of 16 rows the frames cover half of it or more; on
// 40 rows they are small, and the reader counts the entries in sight, from
// the start or, after a full-canvas frame (disposed of), afresh.
struct FreedEntriesCase {
  std::string name;
  int32_t disposal;
  int32_t secondWidth;
  int32_t secondBpp;
  int32_t canvasHeight = 16;
  bool fullFrameFirst = false;
};

class FreedEntries : public testing::TestWithParam<FreedEntriesCase> {};

TEST_P(FreedEntries, EntriesOutOfSightAreReused) {
  const FreedEntriesCase& c = GetParam();
  GifTestFile file;
  file.width = 32;
  file.height = c.canvasHeight;
  file.globalTable = DistinctColours(256);
  GifTestFrame first = Image(0, 0, 32, 16, 0);
  first.control = true;
  first.transparent = 255;
  first.disposal = c.disposal;
  GifTestFrame second = Image(0, 0, c.secondWidth, 16, 0);
  for (int32_t i = 0; i < 256; ++i) {
    second.localTable.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
  }
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const auto index = static_cast<uint8_t>(16 * y + x % 16);
      first.indices[static_cast<size_t>(32 * y + x)] = index;
      if (x < c.secondWidth) second.indices[static_cast<size_t>(c.secondWidth * y + x)] = index;
    }
  }
  file.frames = {first, second};
  if (c.fullFrameFirst) {
    GifTestFrame whole = Image(0, 0, 32, c.canvasHeight, 7);
    whole.control = true;
    whole.transparent = 255;
    whole.disposal = 2;
    file.frames.insert(file.frames.begin(), whole);
  }
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), file.frames.size());
  const Frame& shown = r.frames.back();
  EXPECT_EQ(r.frames[r.frames.size() - 2].bpp, 8);
  EXPECT_EQ(shown.bpp, c.secondBpp);
  EXPECT_EQ(shown.Colour(5, 3), Word(second.localTable[16 * 3 + 5]));
  if (c.secondWidth == 16 && c.disposal != 2) {
    EXPECT_EQ(shown.Colour(16 + 5, 3), Word(file.globalTable[16 * 3 + 5]));
  }
}

std::vector<FreedEntriesCase> FreedEntriesCases() {
  std::vector<FreedEntriesCase> cases;
  for (const auto& [suffix, height, full] :
       {std::make_tuple("", 16, false), std::make_tuple("Counted", 40, false), std::make_tuple("Recounted", 40, true)}) {
    cases.push_back({std::string("HalfCoveredStillShowsEveryColour") + suffix, 1, 16, 32, height, full});
    cases.push_back({std::string("WhollyCoveredFreesEveryEntry") + suffix, 1, 32, 8, height, full});
    cases.push_back({std::string("DisposedFreesEveryEntry") + suffix, 2, 16, 8, height, full});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, FreedEntries, testing::ValuesIn(FreedEntriesCases()),
                         [](const testing::TestParamInfo<FreedEntriesCase>& info) { return info.param.name; });

TEST(AnimGifReader, MoreThan256ColoursSwitchTo32BitsForTheRestOfTheFile) {
  GifTestFile file;
  file.width = 256;
  file.height = 2;
  GifTestFrame first = Image(0, 0, 256, 1, 0);
  for (int32_t i = 0; i < 256; ++i) first.indices[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  first.localTable = DistinctColours(256);
  GifTestFrame second = Image(0, 1, 1, 1, 0);
  second.localTable = {{1, 2, 3}, {0, 0, 0}};
  file.frames = {first, second, Image(1, 1, 1, 1, 0)};
  file.globalTable = DistinctColours(2, 200);
  Recording r;
  ASSERT_EQ(Load(MakeGifFile(file), r), 1);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[0].bpp, 8);
  EXPECT_EQ(r.frames[1].bpp, 32);
  EXPECT_EQ(r.frames[2].bpp, 32);
  for (int32_t x = 0; x < 256; x += 51) {
    EXPECT_EQ(r.frames[2].Colour(x, 0), Word(first.localTable[static_cast<size_t>(x)])) << x;
  }
  EXPECT_EQ(r.frames[2].Colour(0, 1), AnimPaletteWord(1, 2, 3));
  EXPECT_EQ(r.frames[2].Colour(1, 1), Word(file.globalTable[0]));
  EXPECT_EQ(r.frames[2].mask[256 + 2], 0);
}

// Data that ends before the trailer delivers the frames it holds, the last
// as far as its codes went, but the load is not a success: what followed is
// lost.
TEST(AnimGifReader, FileEndsWithoutTrailerOrInsideABlock) {
  GifTestFile file;
  file.width = 2;
  file.height = 2;
  file.globalTable = DistinctColours(2);
  file.frames = {Image(0, 0, 2, 2, 0), Image(0, 0, 2, 2, 1)};
  file.trailer = false;
  std::vector<uint8_t> bytes = MakeGifFile(file);
  Recording whole;
  EXPECT_EQ(Load(bytes, whole), 0);
  EXPECT_EQ(whole.frames.size(), 2u);

  // Cut inside the second image's codes (its 2-byte sub-block and the
  // block that ends the chain are missing a byte each): the first frame,
  // and the second as far as its data went.
  bytes.resize(bytes.size() - 2);
  Recording cut;
  EXPECT_EQ(Load(bytes, cut), 0);
  ASSERT_EQ(cut.frames.size(), 2u);
  EXPECT_EQ(cut.frames[1].Colour(0, 0), Word(file.globalTable[1]));
  EXPECT_STREQ(AnimLastError(), "Compressed data ends before the image is complete");

  // Cut right behind the second image's descriptor: the first frame only.
  size_t descriptor = bytes.size() - 1;
  while (bytes[descriptor] != 0x2C) --descriptor;
  bytes.resize(descriptor + 10);
  Recording noData;
  EXPECT_EQ(Load(bytes, noData), 0);
  EXPECT_EQ(noData.frames.size(), 1u);

  file.trailer = true;
  Recording withTrailer;
  EXPECT_EQ(Load(MakeGifFile(file), withTrailer), 1);
  EXPECT_EQ(withTrailer.frames.size(), 2u);
}

// Image data whose codes end (with the end code or without) before the
// image's pixels do: the image is delivered as far as its data went, the
// rest of its rectangle as the canvas had it, and the read ends there, not
// a success. Codes that fill the image and then end without the end code
// are whole, with the warning in the message log. Nothing reaches the
// standard output.
struct CutDataCase {
  std::string name;
  GifTestFile file;
  std::vector<std::vector<uint8_t>> data;  // each image's data, by hand
  int32_t result;
  size_t frames;
  std::vector<uint8_t> mask;           // of the last frame delivered
  std::vector<GifTestColour> colours;  // of its drawn pixels, row by row
  std::string logged;
};

std::vector<CutDataCase> CutDataCases() {
  const std::vector<GifTestColour> global = DistinctColours(4, 10);
  const std::vector<uint8_t> still = {1, 2, 3, 1, 2, 3};
  const auto stillFile = [&](bool interlaced) {
    GifTestFile file;
    file.width = interlaced ? 1 : 3;
    file.height = interlaced ? 6 : 2;
    file.globalTable = global;
    GifTestFrame f = Image(0, 0, file.width, file.height, 0);
    f.indices = still;
    f.interlaced = interlaced;
    file.frames = {f};
    return file;
  };
  const std::vector<uint8_t> firstFour(still.begin(), still.begin() + 4);
  // Two frames on a 2 x 1 canvas: the second, with colours of its own, ends
  // after its left pixel; its right pixel still shows the first frame's
  // colour, whose palette entry the second frame's colours must not take.
  GifTestFile over;
  over.width = 2;
  over.height = 1;
  over.globalTable = global;
  GifTestFrame second = Image(0, 0, 2, 1, 0);
  second.localTable = DistinctColours(2, 100);
  over.frames = {Image(0, 0, 2, 1, 1), second};
  const std::string noEnd = "Warning: last code wasn't EOI\r\n";
  return {
      {"NoEndCodeBeforeTheLastPixel", stillFile(false), {GifLiteralImageData(firstFour, 7, false)}, 0, 1,
       {1, 1, 1, 1, 0, 0}, {global[1], global[2], global[3], global[1]}, noEnd},
      {"EndCodeBeforeTheLastPixel", stillFile(false), {GifLiteralImageData(firstFour, 2)}, 0, 1,
       {1, 1, 1, 1, 0, 0}, {global[1], global[2], global[3], global[1]}, ""},
      {"NoCodeAfterTheClearCode", stillFile(false), {GifLiteralImageData({}, 7, false)}, 0, 1,
       {0, 0, 0, 0, 0, 0}, {}, noEnd},
      // Stream rows 0, 1 and 2 are rows 0, 4 and 2.
      {"InterlacedRowsInTheirPasses", stillFile(true), {GifLiteralImageData({1, 2, 3}, 7, false)}, 0, 1,
       {1, 0, 1, 0, 1, 0}, {global[1], global[3], global[2]}, noEnd},
      {"OverAnEarlierFrame", over, {GifLiteralImageData({1, 1}, 2), GifLiteralImageData({0}, 2)}, 0, 2, {1, 1},
       {second.localTable[0], global[1]}, ""},
      {"NoEndCodeAfterTheLastPixel", stillFile(false), {GifLiteralImageData(still, 7, false)}, 1, 1,
       {1, 1, 1, 1, 1, 1}, {global[1], global[2], global[3], global[1], global[2], global[3]}, noEnd},
  };
}

class CutData : public testing::TestWithParam<CutDataCase> {};

TEST_P(CutData, TheImageIsDeliveredAsFarAsItsDataWent) {
  const CutDataCase& c = GetParam();
  ZcShellCapture shell;
  std::vector<uint8_t> bytes = MakeGifFile(c.file);
  for (size_t k = 0; k < c.data.size(); ++k) bytes = WithGifImageData(bytes, static_cast<int32_t>(k), c.data[k]);
  Recording r;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(bytes, r), c.result);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(r.frames.size(), c.frames);
  const Frame& f = r.frames.back();
  EXPECT_EQ(f.mask, c.mask);
  std::vector<uint32_t> colours;
  for (int32_t y = 0; y < f.height; ++y) {
    for (int32_t x = 0; x < f.width; ++x) {
      if (f.mask[static_cast<size_t>(y * f.width + x)]) colours.push_back(f.Colour(x, y));
    }
  }
  std::vector<uint32_t> expected;
  for (const GifTestColour& colour : c.colours) expected.push_back(Word(colour));
  EXPECT_EQ(colours, expected);
  EXPECT_EQ(shell.Log().Std(), c.logged);
  if (c.result == 0) {
    EXPECT_STREQ(AnimLastError(), "Compressed data ends before the image is complete");
  }
}

INSTANTIATE_TEST_SUITE_P(Images, CutData, testing::ValuesIn(CutDataCases()),
                         [](const testing::TestParamInfo<CutDataCase>& info) { return info.param.name; });

// Indices beyond an image's colour table have no colour in the file: those
// pixels are left out as transparent ones (the canvas keeps what it had),
// the frame's transparent index standing for them, and the read goes on to
// the end but is not a success. A transparent index beyond the table is no
// such damage.
TEST(AnimGifReader, IndicesBeyondTheColourTableAreLeftOut) {
  const std::vector<GifTestColour> two = DistinctColours(2, 10);
  GifTestFile still;
  still.width = 4;
  still.height = 1;
  still.globalTable = two;
  still.frames = {Image(0, 0, 4, 1, 0)};
  GifTestFile over = still;
  GifTestFrame second = Image(0, 0, 4, 1, 0);
  second.localTable = DistinctColours(2, 100);
  over.frames.push_back(second);
  GifTestFile hole = still;
  hole.frames[0].control = true;
  hole.frames[0].transparent = 3;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    int32_t transparentIndex;
    std::vector<uint8_t> mask;
    std::vector<GifTestColour> colours;  // of the drawn pixels
  } cases[] = {
      {"a still", WithGifImageData(MakeGifFile(still), 0, GifLiteralImageData({1, 2, 0, 3}, 2)), 0, 2,
       {1, 0, 1, 0}, {two[1], two[0]}},
      {"over an earlier image",
       WithGifImageData(MakeGifFile(over), 1, GifLiteralImageData({3, 1, 2, 0}, 2)), 0, 2, {1, 1, 1, 1},
       {two[0], second.localTable[1], two[0], second.localTable[0]}},
      {"a transparent index beyond the table",
       WithGifImageData(MakeGifFile(hole), 0, GifLiteralImageData({1, 3, 0, 3}, 2)), 1, 3, {1, 0, 1, 0},
       {two[1], two[0]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r;
    EXPECT_EQ(Load(c.bytes, r), c.result);
    ASSERT_FALSE(r.frames.empty());
    const Frame& f = r.frames.back();
    EXPECT_EQ(f.transparentIndex, c.transparentIndex);
    EXPECT_EQ(f.mask, c.mask);
    std::vector<uint32_t> colours;
    for (int32_t x = 0; x < f.width; ++x) {
      if (f.mask[static_cast<size_t>(x)]) colours.push_back(f.Colour(x, 0));
    }
    std::vector<uint32_t> expected;
    for (const GifTestColour& colour : c.colours) expected.push_back(Word(colour));
    EXPECT_EQ(colours, expected);
    if (c.result == 0) {
      EXPECT_STREQ(AnimLastError(), "Image data uses colours its colour table does not have");
    }
  }
}

TEST(AnimGifReader, AStartCallbackAnsweringZeroStopsBeforeAnyFrame) {
  GifTestFile file;
  file.globalTable = DistinctColours(2);
  file.frames = {Image(0, 0, 1, 1, 0)};
  Recording r;
  r.startAnswer = 0;
  EXPECT_EQ(Load(MakeGifFile(file), r), 0);
  EXPECT_TRUE(r.frames.empty());
  EXPECT_STREQ(AnimLastError(), "File format not recognised");
}

TEST(AnimGifReader, DamagedImageDataStopsWithTheDecodersReport) {
  GifTestFile file;
  file.globalTable = DistinctColours(2);
  file.frames = {Image(0, 0, 1, 1, 0), Image(0, 0, 1, 1, 1)};
  // The second image's codes of 3 bits: clear (4), then 7, which names no
  // entry.
  const std::vector<uint8_t> bytes = WithGifImageData(MakeGifFile(file), 1, {2, 1, 4 | 7 << 3, 0});
  Recording r;
  EXPECT_EQ(Load(bytes, r), 0);
  EXPECT_EQ(r.frames.size(), 1u);
  EXPECT_STREQ(AnimLastError(), "Bad compressed data");
}

TEST(AnimLoader, ReportsMissingAndUnknownFiles) {
  ZcMemoryStream empty;
  Recording r;
  EXPECT_EQ(AnimLoadFile(empty, &RecordStart, &RecordFrame, &r), 0);
  ASSERT_NE(AnimLastError(), nullptr);
  EXPECT_EQ(std::string(AnimLastError()).rfind("File ", 0), 0u);
  EXPECT_NE(std::string(AnimLastError()).find(" not found"), std::string::npos);
  EXPECT_EQ(r.starts, 0);

  const std::vector<uint8_t> unknown{'N', 'O', 'T', ' ', 'G', 'I', 'F'};
  EXPECT_EQ(Load(unknown, r), 0);
  EXPECT_STREQ(AnimLastError(), "File format not recognised");
  EXPECT_EQ(r.frames.size(), 0u);
}

TEST(AnimLoader, OutOfMemoryTextNamesTheLastTag) {
  AnimOutOfMemory("pdata");
  AnimOutOfMemory("lzwd");
  EXPECT_STREQ(AnimLastError(), "Out of memory (lzwd)");
  AnimOutOfMemory("a-tag-longer-than-twenty-characters");
  EXPECT_STREQ(AnimLastError(), "Out of memory (a-tag-longer-than-tw)");
}

TEST(AnimLoader, ScratchBufferIsSharedUntilTheLastPut) {
  void* first = AnimScratchGet(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AnimScratchGet(50), first);
  AnimScratchPut();
  EXPECT_EQ(AnimScratchGet(80), first);
  AnimScratchPut();
  AnimScratchPut();
}

TEST(AnimLoader, ColourDistanceWeighsGreenRedBlue) {
  const uint32_t base = AnimPaletteWord(100, 100, 100);
  EXPECT_EQ(AnimColourDistance(base, AnimPaletteWord(100, 101, 100)), 10u);
  EXPECT_EQ(AnimColourDistance(base, AnimPaletteWord(101, 100, 100)), 3u);
  EXPECT_EQ(AnimColourDistance(base, AnimPaletteWord(100, 100, 99)), 1u);
  EXPECT_EQ(AnimColourDistance(AnimPaletteWord(0, 0, 0), AnimPaletteWord(255, 255, 255)), 3570u);
}

TEST(AnimLoader, NearestColourStopsBelowAThreshold) {
  const uint32_t colours[] = {AnimPaletteWord(0, 0, 0), AnimPaletteWord(10, 10, 10), AnimPaletteWord(12, 12, 12)};
  AnimColourTable table;
  table.count = 3;
  table.colours = colours;
  const uint32_t wanted = AnimPaletteWord(12, 12, 12);
  EXPECT_EQ(AnimNearestColour(table, wanted, 1), 2u) << "without thresholds the closest wins";
  table.thresholds[1] = 100;
  EXPECT_EQ(AnimNearestColour(table, wanted, 1), 1u) << "the first entry under its threshold ends the search";
  EXPECT_EQ(AnimNearestColour(table, wanted, 0), colours[1]);
}

}  // namespace
