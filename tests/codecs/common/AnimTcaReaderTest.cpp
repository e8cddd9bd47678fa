// The TCA reader on files built here chunk by chunk (no Debian tool writes
// them): chunks, delays from "RATE" and "FADE", full and difference frames,
// depths, scaling, the LZW code widths, and damaged files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/anim/AnimLoader.h"
#include "codecs/common/anim/AnimTcaReader.h"
#include "tests/codecs/common/AnimTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The code stream of a record: 9 unread bits, then the k-th code (k from 0)
// at the width of the entry 256 + k it defines: 9 bits for the first 256
// codes, 10 for the next 512, and so on.
std::vector<uint8_t> CodeStream(const std::vector<uint32_t>& codes) {
  std::vector<uint8_t> bytes;
  uint64_t bit = 9;
  int32_t width = 9;
  uint32_t next = 257;
  for (uint32_t code : codes) {
    for (int32_t i = 0; i < width; ++i, ++bit) {
      while (bytes.size() <= bit / 8) bytes.push_back(0);
      if ((code >> i) & 1) bytes[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    }
    if (next == (1u << width)) ++width;
    ++next;
  }
  return bytes;
}

// Each byte as its own code, then the end code 256.
std::vector<uint32_t> Literal(const std::vector<uint8_t>& data) {
  std::vector<uint32_t> codes(data.begin(), data.end());
  codes.push_back(256);
  return codes;
}

struct Tca {
  int32_t width = 4;  // before scaling
  int32_t height = 2;
  uint8_t flags = 0;
  uint32_t depth = 3;  // 8 bits
  uint32_t xShift = 0;
  uint32_t yShift = 0;
  int32_t transparentColour = 5;
  std::vector<uint8_t> rate;  // the "RATE" data; none when empty
  std::vector<uint8_t> fade;  // the "FADE" data; none when empty
  std::vector<std::vector<uint32_t>> frames;  // code lists
};

uint32_t PaletteEntry(uint32_t k) { return AnimPaletteWord(static_cast<uint8_t>(k), static_cast<uint8_t>(k ^ 0x55), 7); }

std::vector<uint8_t> TcaFile(const Tca& t) {
  AnimBytes file;
  // "ACEF": 16 unread bytes, the frame list offset (from this data), width,
  // height, 8 unread bytes, the flags byte.
  file.Text("ACEF");
  file.Word(8 + 37);
  const size_t acefData = file.bytes.size();
  file.Bytes(std::vector<uint8_t>(16, 0));
  const size_t listOffset = file.bytes.size();
  file.Word(0);
  file.Word(static_cast<uint32_t>(t.width));
  file.Word(static_cast<uint32_t>(t.height));
  file.Bytes(std::vector<uint8_t>(8, 0));
  file.Byte(t.flags);
  // "PALE": unread, transparent colour, unread, depth, unread, x and y shift,
  // 256 palette words.
  file.Text("PALE");
  file.Word(8 + 28 + 1024);
  file.Word(0);
  file.Word(static_cast<uint32_t>(t.transparentColour));
  file.Word(0);
  file.Word(t.depth);
  file.Word(0);
  file.Word(t.xShift);
  file.Word(t.yShift);
  for (uint32_t k = 0; k < 256; ++k) file.Word(PaletteEntry(k));
  for (const auto& [id, data] : {std::make_pair("RATE", t.rate), std::make_pair("FADE", t.fade)}) {
    if (data.empty()) continue;
    file.Text(id);
    file.Word(8 + static_cast<uint32_t>(data.size()));
    file.Bytes(data);
  }
  file.PutWord(listOffset, static_cast<uint32_t>(file.bytes.size() - acefData));
  for (const auto& codes : t.frames) {
    const std::vector<uint8_t> stream = CodeStream(codes);
    file.Word(4 + static_cast<uint32_t>(stream.size()));
    file.Bytes(stream);
  }
  file.Word(0);
  return file.bytes;
}

std::vector<uint8_t> Rate(uint8_t type, int32_t a, int32_t b) {
  AnimBytes rate;
  rate.Byte(type);
  rate.Bytes({0, 0, 0});
  rate.Word(static_cast<uint32_t>(a));
  rate.Word(static_cast<uint32_t>(b));
  return rate.bytes;
}

const std::vector<uint8_t> kPicture = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2 at 8 bits

TEST(AnimTcaReader, AnEmptyFrameListCallsTheStartOnly) {
  Tca t;
  t.flags = 4;
  AnimRecording r;
  EXPECT_EQ(LoadAnimation(TcaFile(t), r), 1);
  EXPECT_EQ(r.starts, 1);
  EXPECT_EQ(r.startWidth, 4);
  EXPECT_EQ(r.startHeight, 2);
  EXPECT_EQ(r.loops, 0);
  EXPECT_TRUE(r.frames.empty());
}

TEST(AnimTcaReader, FramesAreDecodedWithThePaletteAndTheTransparentColour) {
  Tca t;
  t.frames = {Literal(kPicture)};
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
  EXPECT_EQ(r.loops, 1);
  ASSERT_EQ(r.frames.size(), 1u);
  const AnimFrame& f = r.frames[0];
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.stride, 4);
  EXPECT_EQ(f.bpp, 8);
  EXPECT_EQ(f.duration, 8);
  EXPECT_EQ(f.pixels, kPicture);
  EXPECT_FALSE(f.hasMask);
  ASSERT_TRUE(f.hasPalette);
  EXPECT_EQ(f.palette[9], PaletteEntry(9));
  EXPECT_EQ(f.transparentPixel, static_cast<int32_t>(PaletteEntry(5)));
  EXPECT_EQ(f.transparentIndex, -1);
}

TEST(AnimTcaReader, TheRateGivesTheFrameDelay) {
  struct Case {
    std::vector<uint8_t> rate;
    int32_t delay;
  };
  for (const Case& c : {Case{{}, 8}, Case{Rate(0, 5, 0), 5}, Case{Rate(1, 25, 0), 4}, Case{Rate(1, 3, 0), 33},
                        Case{Rate(2, 1, 15), 6}, Case{Rate(3, 1, 1), 8}, Case{Rate(1, 0, 0), 8},
                        Case{Rate(2, 1, 0), 8}, Case{Rate(2, INT32_MAX, 1), INT32_MAX}}) {
    Tca t;
    t.rate = c.rate;
    t.frames = {Literal(kPicture)};
    AnimRecording r;
    ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].duration, c.delay) << (c.rate.empty() ? -1 : c.rate[0]);
  }
}

TEST(AnimTcaReader, FadeRunsAddTheirExtraDelay) {
  Tca t;
  t.fade = {2, 12, 0, 0, 3, 5, 1};
  t.frames = std::vector<std::vector<uint32_t>>(7, Literal(kPicture));
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
  std::vector<int32_t> delays;
  for (const AnimFrame& f : r.frames) delays.push_back(f.duration);
  // The seventh frame finds the chunk's end: no run, no extra delay.
  EXPECT_EQ(delays, (std::vector<int32_t>{18, 18, 8, 11, 11, 11, 8}));

  const uint8_t numbers[] = {0x81, 0x01, 0x05, 0xFF};
  const uint8_t* at = numbers;
  EXPECT_EQ(tcareadnumber(at, numbers + 4), 129u);
  EXPECT_EQ(tcareadnumber(at, numbers + 4), 5u);
  EXPECT_EQ(tcareadnumber(at, numbers + 4), 0x7Fu) << "a number cut by the end";
  EXPECT_EQ(at, numbers + 4);
}

TEST(AnimTcaReader, DifferenceFramesAreXoredOntoTheFrameBefore) {
  const std::vector<uint8_t> change = {0, 0xFF, 0, 0, 0, 0, 0x10, 0};
  for (const bool delta : {true, false}) {
    Tca t;
    t.flags = delta ? 1 : 0;
    t.frames = {Literal(kPicture), Literal(change)};
    AnimRecording r;
    ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].pixels, kPicture) << "the first frame is stored as decoded";
    const std::vector<uint8_t> xored = {1, 0xFD, 3, 4, 5, 6, 0x17, 8};
    EXPECT_EQ(r.frames[1].pixels, delta ? xored : change);
  }
}

TEST(AnimTcaReader, TheDepthGivesBitsPaletteAndTransparentPixel) {
  struct Case {
    uint32_t depth;
    int32_t bpp;
    bool palette;
    int32_t transparentPixel;
  };
  for (const Case& c : {Case{1, 2, true, 5}, Case{3, 8, true, static_cast<int32_t>(PaletteEntry(5))},
                        Case{5, 32, false, static_cast<int32_t>(PaletteEntry(5))}}) {
    Tca t;
    t.depth = c.depth;
    t.frames = {Literal(std::vector<uint8_t>(32, 0x5A))};
    AnimRecording r;
    ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].bpp, c.bpp);
    EXPECT_EQ(r.frames[0].hasPalette, c.palette);
    EXPECT_EQ(r.frames[0].transparentPixel, c.transparentPixel);
  }
}

TEST(AnimTcaReader, ShiftsScaleTheSizeAndRowsKeepTheirUsedBytes) {
  struct Case {
    int32_t width;
    uint32_t xShift;
    uint32_t depth;
    int32_t pixels;
    int32_t stride;
  };
  for (const Case& c : {Case{640, 1, 2, 320, 160}, Case{33, 0, 0, 33, 8}, Case{3, 0, 3, 3, 4}}) {
    SCOPED_TRACE(c.width);
    Tca t;
    t.width = c.width;
    t.xShift = c.xShift;
    t.depth = c.depth;
    t.height = 2;
    const int32_t used = (c.pixels * (1 << c.depth) + 7) / 8;
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < 2 * used; ++i) data.push_back(static_cast<uint8_t>(i + 1));
    t.frames = {Literal(data)};
    AnimRecording r;
    ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
    ASSERT_EQ(r.frames.size(), 1u);
    const AnimFrame& f = r.frames[0];
    EXPECT_EQ(f.width, c.pixels);
    EXPECT_EQ(f.stride, c.stride);
    // Row by row, the used bytes in order; the rest of a row stays zero.
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < c.stride; ++x) {
        const uint8_t want = x < used ? data[static_cast<size_t>(y * used + x)] : 0;
        ASSERT_EQ(f.pixels[static_cast<size_t>(y * c.stride + x)], want) << x << ", " << y;
      }
    }
  }
}

TEST(AnimTcaReader, CodesNameEarlierStringsAndGrowAtEachPowerOfTwo) {
  // 'A' 'B', then entry 257 (A B), then 259, the entry that code itself
  // defines: the string before it (A B) followed by its own first byte.
  Tca t;
  t.width = 7;
  t.height = 1;
  t.frames = {{'A', 'B', 257, 259, 256}};
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
  ASSERT_EQ(r.frames.size(), 1u);
  const std::string text(r.frames[0].pixels.begin(), r.frames[0].pixels.begin() + 7);
  EXPECT_EQ(text, "ABABABA");

  // 1100 codes: the 256th (entry 511) at 9 bits, the next at 10; the 768th
  // (entry 1023) at 10, the next at 11.
  Tca wide;
  wide.width = 1100;
  wide.height = 1;
  std::vector<uint8_t> data;
  for (int32_t i = 0; i < 1100; ++i) data.push_back(static_cast<uint8_t>(i * 7 + i / 256));
  wide.frames = {Literal(data)};
  // 9 unread bits, 256 codes of 9 bits, 512 of 10, then 333 of 11 (the end
  // code among them).
  EXPECT_EQ(CodeStream(wide.frames[0]).size(), (9u + 256 * 9 + 512 * 10 + 333 * 11 + 7) / 8);
  AnimRecording w;
  ASSERT_EQ(LoadAnimation(TcaFile(wide), w), 1);
  ASSERT_EQ(w.frames.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(w.frames[0].pixels.begin(), w.frames[0].pixels.begin() + 1100), data);
}

TEST(AnimTcaReader, ShortDataLeavesTheRestOfTheFrame) {
  Tca t;
  t.frames = {Literal(kPicture), Literal({9, 9, 9})};
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(TcaFile(t), r), 1);
  ASSERT_EQ(r.frames.size(), 2u);
  // Written from the last byte back.
  EXPECT_EQ(r.frames[1].pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 9, 9, 9}));
}

TEST(AnimTcaReader, DamagedFilesFailWithAReport) {
  Tca t;
  t.frames = {Literal(kPicture), Literal(kPicture)};
  const std::vector<uint8_t> good = TcaFile(t);
  const size_t list = 8 + 16;
  const uint32_t firstRecord = static_cast<uint32_t>(good[list] | (good[list + 1] << 8)) + 8;
  struct Case {
    std::string name;
    size_t at;
    uint32_t value;
    size_t framesBefore;
  };
  for (const Case& c : {Case{"frame list outside the file", list, 0x7FFFFFF0u, 0},
                        Case{"frame list before the file", list, 0xFFFFFF00u, 0},
                        Case{"a record beyond the end", firstRecord, 100000, 0},
                        Case{"a record of 2 bytes", firstRecord, 2, 0},
                        Case{"no closing record", good.size() - 4, 4, 2}, Case{"depth 6", 8 + 37 + 8 + 12, 6, 0},
                        Case{"PALE cut short", 8 + 37 + 4, 8 + 100, 0}}) {
    SCOPED_TRACE(c.name);
    AnimBytes bytes{good};
    bytes.PutWord(c.at, c.value);
    if (c.name == "no closing record") bytes.bytes.resize(bytes.bytes.size() - 4);
    AnimRecording r;
    EXPECT_EQ(LoadAnimation(bytes.bytes, r), 0);
    EXPECT_EQ(r.frames.size(), c.framesBefore);
    ASSERT_NE(AnimLastError(), nullptr);
    EXPECT_STREQ(AnimLastError(), "TCA file damaged");
  }
}

TEST(AnimTcaReader, SizesOutsideTheGuardFailAsOutOfMemory) {
  for (const int32_t width : {0, -8, 2000000}) {
    Tca t;
    t.width = width;
    t.frames = {Literal(kPicture)};
    AnimRecording r;
    ZcShellCapture quiet;  // the size guard shows its refusal
    EXPECT_EQ(LoadAnimation(TcaFile(t), r), 0);
    EXPECT_EQ(r.starts, 0);
    ASSERT_NE(AnimLastError(), nullptr);
    EXPECT_STREQ(AnimLastError(), "Out of memory (fromtca)");
  }
}

TEST(AnimTcaReader, CutAndChangedFilesReadToACleanEnd) {
  Tca t;
  t.flags = 1;
  t.rate = Rate(2, 3, 2);
  t.fade = {2, 12, 0, 0, 3, 0x81, 0x01, 1};
  t.frames = {Literal(kPicture), {'A', 'B', 257, 259, 256}, Literal({1, 2})};
  ExpectDamagedAnimationsEndCleanly(TcaFile(t), "TCA file");
}

}  // namespace
