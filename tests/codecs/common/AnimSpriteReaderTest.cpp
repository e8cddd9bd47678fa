// The sprite-area reader on areas built here field by field (no Debian tool
// writes them): recognition, sizes, delays from names, masks, realignment,
// depths and palettes, and sprites whose headers point outside the data.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/anim/AnimLoader.h"
#include "codecs/common/anim/AnimSpriteReader.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/AnimTestFiles.h"

namespace {

// kNone and kZero write the same header, a mask offset of 0, and differ only in what a test says
// with them. Mask words are written for kAfterImage alone.
enum class MaskAt { kNone, kZero, kImage, kAfterImage };

// The defaults describe one row of one word with all 32 bits used, which is 4 pixels at mode 28.
// SpriteArea does not check that image holds widthWords x height words, so a test that sets the
// sizes by hand must fill it to match.
struct Sprite {
  std::string name = "sprite";
  uint32_t widthWords = 1;
  uint32_t height = 1;
  uint32_t firstBit = 0;
  uint32_t lastBit = 31;
  uint32_t mode = 28;  // 8 bits per pixel
  std::vector<uint8_t> beforeImage;  // the palette area
  std::vector<uint32_t> image;       // widthWords x height words
  std::vector<uint32_t> mask;
  MaskAt maskAt = MaskAt::kNone;
};

// Area header (count, first sprite 16, free space at size + 4), then each
// sprite: next, name[12], width words - 1, height - 1, first bit, last bit,
// image offset, mask offset, mode, palette area, image, mask.
std::vector<uint8_t> SpriteArea(const std::vector<Sprite>& sprites) {
  AnimBytes area;
  area.Word(static_cast<uint32_t>(sprites.size()));
  area.Word(16);
  area.Word(0);  // free space, set below
  for (const Sprite& s : sprites) {
    // The fixed header is 44 bytes: the next offset (4), the name (12) and seven words (28). Four
    // palette entries of 8 bytes move the image to 44 + 32 = 76.
    const uint32_t imageOffset = 44 + static_cast<uint32_t>(s.beforeImage.size());
    const uint32_t imageEnd = imageOffset + 4 * static_cast<uint32_t>(s.image.size());
    const uint32_t maskBytes = s.maskAt == MaskAt::kAfterImage ? 4 * static_cast<uint32_t>(s.mask.size()) : 0;
    // The link to the next sprite counts from the start of this one, as the image and mask offsets
    // do. A one-word sprite without palette or mask gives 44 + 4 = 48.
    area.Word(imageEnd + maskBytes);
    std::string name = s.name;
    // The name field is exactly 12 bytes: a shorter name is filled with zeros and a longer one is
    // cut.
    name.resize(12, '\0');
    area.Text(name);
    area.Word(s.widthWords - 1);
    area.Word(s.height - 1);
    area.Word(s.firstBit);
    area.Word(s.lastBit);
    area.Word(imageOffset);
    area.Word(s.maskAt == MaskAt::kAfterImage ? imageEnd : s.maskAt == MaskAt::kImage ? imageOffset : 0);
    area.Word(s.mode);
    area.Bytes(s.beforeImage);
    for (uint32_t w : s.image) area.Word(w);
    if (s.maskAt == MaskAt::kAfterImage) {
      for (uint32_t w : s.mask) area.Word(w);
    }
  }
  // Both offsets in the area header are 4 more than the position in these bytes: the first sprite
  // is given as 16 and lies at 12, and the free space is given as size + 4. An empty area of 12
  // bytes therefore says 16 twice.
  area.PutWord(8, static_cast<uint32_t>(area.bytes.size()) + 4);
  return area.bytes;
}

Sprite Plain(uint32_t widthWords, uint32_t height, uint32_t seed = 1) {
  Sprite s;
  s.widthWords = widthWords;
  s.height = height;
  // Each word differs from its neighbours, so a row read from the wrong place shows up in the
  // comparison.
  for (uint32_t i = 0; i < widthWords * height; ++i) s.image.push_back(0x01020304u * (i + seed));
  return s;
}

// Reads a little-endian word without a range check, so at + 3 must lie inside the bytes. The top
// byte is widened before its shift, because a value of 0x80 or more would otherwise move into the
// sign bit of an int.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

TEST(AnimSpriteReader, AnAreaWithoutSpritesDeliversNothing) {
  AnimRecording r;
  // An area with a count of 0 is still recognised and counts as success (1), but the start
  // callback is not called either.
  EXPECT_EQ(LoadAnimation(SpriteArea({}), r), 1);
  EXPECT_EQ(r.starts, 0);
  EXPECT_TRUE(r.frames.empty());
}

TEST(AnimSpriteReader, AnAreaHeaderThatFailsItsChecksIsNotRecognised) {
  const std::vector<uint8_t> good = SpriteArea({Plain(1, 1)});
  struct Case {
    std::string name;
    size_t at;
    int32_t change;
  };
  for (const Case& c : {Case{"free space at size + 3", 8, -1}, Case{"free space at size + 5", 8, +1},
                        Case{"first sprite at 20", 4, +4}}) {
    SCOPED_TRACE(c.name);
    AnimBytes bytes{good};
    // The change is added in unsigned arithmetic, so -1 wraps round to a subtraction. The good
    // area is 12 + 48 = 60 bytes and says 64; the first two cases make that 63 and 65.
    bytes.PutWord(c.at, WordAt(good, c.at) + static_cast<uint32_t>(c.change));
    AnimRecording r;
    EXPECT_EQ(LoadAnimation(bytes.bytes, r), 0);
    ASSERT_NE(AnimLastError(), nullptr);
    EXPECT_STREQ(AnimLastError(), "File format not recognised");
    EXPECT_EQ(r.starts, 0);
  }
}

TEST(AnimSpriteReader, EverySpriteIsAFrameOfItsOwnSize) {
  Sprite second = Plain(2, 3, 7);
  second.mode = 2;  // 4 bits per pixel: 16 pixels a row
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(SpriteArea({Plain(1, 2), second}), r), 1);
  EXPECT_EQ(r.starts, 1);
  // The start callback gets the size of the first sprite: one word of 8-bit pixels is 4 wide. The
  // second sprite's larger size does not change it.
  EXPECT_EQ(r.startWidth, 4);
  EXPECT_EQ(r.startHeight, 2);
  EXPECT_EQ(r.loops, 0);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0].width, 4);
  EXPECT_EQ(r.frames[0].height, 2);
  EXPECT_EQ(r.frames[0].bpp, 8);
  EXPECT_EQ(r.frames[0].stride, 4);
  EXPECT_EQ(r.frames[1].width, 16);
  EXPECT_EQ(r.frames[1].height, 3);
  EXPECT_EQ(r.frames[1].bpp, 4);
  EXPECT_EQ(r.frames[1].stride, 8);
  // Rows are 8 bytes, so byte 20 is row 2 (16 bytes in) plus one word: the last of the six image
  // words.
  EXPECT_EQ(WordAt(r.frames[1].pixels, 20), second.image[5]);
  for (const AnimFrame& f : r.frames) {
    EXPECT_EQ(f.transparentPixel, -1);
    EXPECT_EQ(f.transparentIndex, -1);
    EXPECT_FALSE(f.hasMask);
  }
}

TEST(AnimSpriteReader, TheDelayIsTheNumberAfterDelayInTheName) {
  // 8 is the delay when the name gives none. "Delay5" gets it because the search minds the case,
  // and "delay0" because a zero counts as no delay, while a negative number is kept.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"walkdelay25", 25}, {"delay 12", 12}, {"delay-3", -3}, {"Delay5", 8},
      {"delay", 8},        {"delay0", 8},    {"walk", 8}};
  std::vector<Sprite> sprites;
  for (const auto& c : cases) {
    Sprite s = Plain(1, 1);
    s.name = c.first;
    sprites.push_back(s);
  }
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(SpriteArea(sprites), r), 1);
  ASSERT_EQ(r.frames.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(r.frames[i].duration, cases[i].second) << cases[i].first;
}

TEST(AnimSpriteReader, AMaskOffsetOfZeroOrOfTheImageMeansNoMask) {
  std::vector<Sprite> sprites;
  for (MaskAt at : {MaskAt::kZero, MaskAt::kImage, MaskAt::kAfterImage}) {
    Sprite s = Plain(1, 2);
    s.maskAt = at;
    // The words are set for all three sprites but reach the area only for the last one.
    s.mask = {0xFF00FF00u, 0x00FF00FFu};
    sprites.push_back(s);
  }
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(SpriteArea(sprites), r), 1);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_FALSE(r.frames[0].hasMask);
  EXPECT_FALSE(r.frames[1].hasMask);
  ASSERT_TRUE(r.frames[2].hasMask);
  EXPECT_EQ(r.frames[2].mask.bpp, 8);
  EXPECT_EQ(r.frames[2].mask.stride, 4);
  // The mask has the image's depth and row length here, so its second row starts at byte 4.
  EXPECT_EQ(WordAt(r.frames[2].maskPixels, 4), 0x00FF00FFu);
}

// Two words a row, first used bit 8, last used bit 7: 32 bits, one word.
Sprite RowsFromBitEight() {
  Sprite s;
  s.widthWords = 2;
  s.height = 2;
  s.firstBit = 8;
  s.lastBit = 7;
  // In bytes the first row is 11 22 33 44 55 66 77 88. Dropping the first 8 bits and the last 24
  // leaves 22 33 44 55, read back as the word 0x55443322. The second row leaves AA BB CC DD in the
  // same way.
  s.image = {0x44332211u, 0x88776655u, 0xCCBBAA99u, 0x00FFEEDDu};
  return s;
}

TEST(AnimSpriteReader, RowsStartingInsideAWordAreRealignedInPlace) {
  Sprite s = RowsFromBitEight();
  // The first row has set bits only outside the used range, so it must come out as zero. In the
  // second row the used range begins with the byte FF, which must move down to the lowest byte.
  s.mask = {0x000000FFu, 0xFFFFFF00u, 0x0000FF00u, 0x00000000u};
  s.maskAt = MaskAt::kAfterImage;
  std::vector<uint8_t> area = SpriteArea({s});
  AnimRecording r;
  // Called directly and not through LoadAnimation, which works on its own copy: the test needs to
  // see what the reader writes into this area.
  ASSERT_EQ(AnimCheckFormat(area.data(), static_cast<int32_t>(area.size()), &RecordAnimStart, &RecordAnimFrame, &r),
            1);
  ASSERT_EQ(r.frames.size(), 1u);
  const AnimFrame& f = r.frames[0];
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.stride, 4);
  EXPECT_EQ(WordAt(f.pixels, 0), 0x55443322u);
  EXPECT_EQ(WordAt(f.pixels, 4), 0xDDCCBBAAu);
  ASSERT_TRUE(f.hasMask);
  EXPECT_EQ(f.mask.stride, 4);
  EXPECT_EQ(WordAt(f.maskPixels, 0), 0x00000000u);
  EXPECT_EQ(WordAt(f.maskPixels, 4), 0x000000FFu);
  // The header now says one word, first bit 0, last bit 31.
  EXPECT_EQ(WordAt(area, 12 + 16), 0u);
  // The sprite starts at 12 in the area; within it the width is at 16, the first bit at 24 and the
  // last bit at 28.
  EXPECT_EQ(WordAt(area, 12 + 24), 0u);
  EXPECT_EQ(WordAt(area, 12 + 28), 31u);
}

// Loaded from a stream, the area's bytes are the stream's own (the view's
// decrypted file, read where it lies): the realignment works on a copy, and
// the stream's bytes stay as they were.
TEST(AnimSpriteReader, AnAreaLoadedFromAStreamIsRealignedInACopy) {
  std::vector<uint8_t> area = SpriteArea({RowsFromBitEight()});
  const std::vector<uint8_t> stored = area;
  ZcMemoryStream stream(area.data(), static_cast<uint32_t>(area.size()), false);
  AnimRecording r;
  ASSERT_EQ(AnimLoadFile(stream, &RecordAnimStart, &RecordAnimFrame, &r), 1);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].width, 4);
  EXPECT_EQ(WordAt(r.frames[0].pixels, 0), 0x55443322u);
  EXPECT_EQ(WordAt(r.frames[0].pixels, 4), 0xDDCCBBAAu);
  EXPECT_TRUE(area == stored);
}

TEST(AnimSpriteReader, ModeNumbersAndTypesGiveTheDepth) {
  Sprite high = Plain(1, 1);
  high.mode = 50;  // 16 bits, no palette
  Sprite typed = Plain(2, 2);
  // The type sits in the bits from 27 up. At 8 bits two words make 8 pixels, whose 1-bit mask
  // needs only 8 bits but takes a whole word per row, hence two mask words for two rows.
  typed.mode = 4u << 27;  // type 4: 8 bits, a 1-bit mask in whole words
  typed.mask = {0x0Fu, 0xF0u};
  typed.maskAt = MaskAt::kAfterImage;
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(SpriteArea({high, typed}), r), 1);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0].bpp, 16);
  EXPECT_EQ(r.frames[0].width, 2);
  EXPECT_FALSE(r.frames[0].hasPalette);
  EXPECT_EQ(r.frames[1].bpp, 8);
  EXPECT_EQ(r.frames[1].width, 8);
  // No palette is stored in this sprite, yet one is delivered, since 8-bit pixels need it.
  EXPECT_TRUE(r.frames[1].hasPalette);
  ASSERT_TRUE(r.frames[1].hasMask);
  EXPECT_EQ(r.frames[1].mask.bpp, 1);
  EXPECT_EQ(r.frames[1].mask.stride, 4);
  EXPECT_EQ(WordAt(r.frames[1].maskPixels, 4), 0xF0u);
}

TEST(AnimSpriteReader, AFullPaletteIsUsedAndAShortOneGivesTheDefault) {
  Sprite own = Plain(1, 1);
  own.mode = 1;  // 2 bits: four colours, entries at 44, 52, 60, 68; image at 76
  AnimBytes palette;
  for (uint32_t k = 0; k < 4; ++k) {
    palette.Word(AnimPaletteWord(static_cast<uint8_t>(10 * k), 1, 2));
    palette.Word(0xDEADBEEFu);  // the second word is not read
  }
  own.beforeImage = palette.bytes;
  Sprite short75 = own;
  short75.beforeImage.pop_back();  // image at 75
  Sprite computed = Plain(1, 1);
  // 256 entries would take 2048 bytes; these 2040 are one entry short, so the stored zeros are
  // passed over and the default is computed.
  computed.beforeImage = std::vector<uint8_t>(8 * 255, 0);  // 255 entries for 8 bits
  AnimRecording r;
  ASSERT_EQ(LoadAnimation(SpriteArea({own, short75, computed}), r), 1);
  ASSERT_EQ(r.frames.size(), 3u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(r.frames[0].palette[k], AnimPaletteWord(static_cast<uint8_t>(10 * k), 1, 2));
  const uint8_t grey[4] = {0xFF, 0xAA, 0x55, 0x00};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(r.frames[1].palette[k], AnimPaletteWord(grey[k], grey[k], grey[k]));
  EXPECT_EQ(r.frames[2].palette[0], AnimPaletteWord(0, 0, 0));
  EXPECT_EQ(r.frames[2].palette[255], AnimPaletteWord(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(r.frames[2].palette[4], AnimPaletteWord(0x44, 0, 0));
  EXPECT_EQ(r.frames[2].palette[8], AnimPaletteWord(0, 0, 0x44));
  // Entry 7 is 4 + 3: the two low bits give 0x33 to all three parts, and bit 2 adds 0x44 to the
  // first, making 0x77, 0x33, 0x33.
  EXPECT_EQ(r.frames[2].palette[7], AnimPaletteWord(0x77, 0x33, 0x33));
}

// A sprite whose header points outside the data, holds no pixels or names no
// depth ends the reading; the sprite before it stays delivered.
TEST(AnimSpriteReader, ASpriteOutsideTheDataEndsTheReading) {
  struct Case {
    std::string name;
    size_t field;  // in the second sprite's header
    uint32_t value;
  };
  const std::vector<uint8_t> good = SpriteArea({Plain(1, 1), Plain(1, 1)});
  // The first sprite's link is 48, so the second starts at 60 and the area ends at 108. An offset
  // of 200 in its header then points to 260.
  const size_t second = 12 + WordAt(good, 12);
  for (const Case& c : {Case{"image beyond the end", 32, 200}, Case{"image inside the header", 32, 40},
                        Case{"mask beyond the end", 36, 200}, Case{"rows beyond the end", 20, 1000},
                        Case{"width beyond the end", 16, 0xFFFFFFFFu}, Case{"no used bits", 24, 31},
                        Case{"first bit past 31", 24, 32}, Case{"type 7", 40, 7u << 27}}) {
    SCOPED_TRACE(c.name);
    AnimBytes bytes{good};
    // This case needs two fields: first bit 31 with last bit 0 in a one-word row leaves 0 - 31 + 1
    // = -30 bits.
    if (c.name == "no used bits") bytes.PutWord(second + 28, 0);
    bytes.PutWord(second + c.field, c.value);
    AnimRecording r;
    EXPECT_EQ(LoadAnimation(bytes.bytes, r), 0);
    EXPECT_EQ(r.frames.size(), 1u);
  }
}

TEST(AnimSpriteReader, ALinkBackIntoTheSpriteEndsTheReading) {
  AnimBytes bytes{SpriteArea({Plain(1, 1), Plain(1, 1)})};
  bytes.PutWord(0, 1000000);  // a million sprites
  // Links are relative, so 0 leads back to the same sprite. Without a stop there it would be
  // delivered again for each of the million counted.
  bytes.PutWord(12, 0);       // the first links to itself
  AnimRecording r;
  EXPECT_EQ(LoadAnimation(bytes.bytes, r), 0);
  EXPECT_EQ(r.frames.size(), 1u);
}

TEST(AnimSpriteReader, CutAndChangedAreasReadToACleanEnd) {
  Sprite masked = Plain(2, 3);
  // Bits 4 to 3 across two words are again 32 used bits, but the shift is half a byte, so every
  // output byte is joined from two source bytes.
  masked.firstBit = 4;
  masked.lastBit = 3;
  masked.mask = std::vector<uint32_t>(6, 0x0F0F0F0Fu);
  masked.maskAt = MaskAt::kAfterImage;
  Sprite typed = Plain(2, 2);
  typed.mode = 3u << 27;
  typed.mask = {1, 2};
  typed.maskAt = MaskAt::kAfterImage;
  ExpectDamagedAnimationsEndCleanly(SpriteArea({masked, typed, Plain(1, 1)}), "sprite area");
}

}  // namespace
