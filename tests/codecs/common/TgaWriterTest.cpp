// The Targa writer: run-length packets byte for byte, the file's layout from
// header to footer, the postage stamp's size, refusals and failed writes,
// progress, and files that our reader and other programs' readers read back
// to the source.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/ZcMessagePump.h"
#include "app/ZcProgressMgr.h"
#include "codecs/common/TgaFormat.h"
#include "codecs/common/TgaImageFile.h"
#include "codecs/common/ZcCodecTga.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "tests/codecs/common/TgaTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Saves the image through a fresh codec and returns the bytes written. Leaving `progress` null
// makes it a quiet save, and `answer`, when given, receives the codec's result, so a refused image
// gives an empty string and false.
std::string TgaWritten(ZcImage& image, bool* answer = nullptr, ZcProgressMgr* progress = nullptr) {
  ZcCodecTga codec;
  return WrittenBy(codec, image, answer, progress);
}

// The parameters follow the order in which pixel bytes lie in the file, blue first, so
// TgaColour(1, 2, 3) can be compared directly with TgaBytes({1, 2, 3}).
ZcRgba32Pixel TgaColour(int blue, int green, int red, int alpha = 255) {
  ZcRgba32Pixel p;
  p.blue = static_cast<uint8_t>(blue);
  p.green = static_cast<uint8_t>(green);
  p.red = static_cast<uint8_t>(red);
  p.alpha = static_cast<uint8_t>(alpha);
  return p;
}

// Every channel varied, and for alpha images one transparent column and one
// half transparent.
void FillTgaPicture(ZcImage& image, uint32_t seed) {
  // The tests that use this picture compare the result with the image or with another save of it,
  // not with fixed bytes, so the seed may be changed freely.
  std::mt19937 random(seed);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel p = TgaColour(random() & 255, random() & 255, random() & 255);
      // The colour under zero alpha stays random, so where alpha is stored a four-byte comparison
      // also notices a writer or reader that clears transparent pixels.
      if (x == 0) p.alpha = 0;
      if (x == 1) p.alpha = 128;
      // Stretches of equal pixels, so that run packets are written too.
      if (x > 4 && x < 10) p = TgaColour(9, 8, 7, 200);
      image.PutPixelRgba32(p, x, y);
    }
  }
}

// --- Packets ---------------------------------------------------------------------

// A row from letters: equal letters are equal pixels; '.' is a pixel unlike
// its neighbours (numbered along the row).
std::string RowPixels(const std::string& letters, int bytesPerPixel) {
  std::string out;
  // The index of a '.' is split over two bytes so that long rows do not repeat: pixel 0 gives 0,
  // 0, 1 and pixel 256 gives 0, 1, 1. The third byte keeps the two kinds apart: 'A' is 65, 0, 2
  // while a '.' at index 65 is 65, 0, 1.
  for (size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i];
    const int value = c == '.' ? static_cast<int>(i) : c;
    out += TgaBytes({value & 0xFF, (value >> 8) & 0xFF, c == '.' ? 1 : 2});
    if (bytesPerPixel == 4) out.push_back(static_cast<char>(0x40));
  }
  return out;
}

// The packet header bytes of an encoded row, each followed by its pixels.
std::vector<int> PacketHeads(const std::string& encoded, int bytesPerPixel) {
  std::vector<int> heads;
  size_t at = 0;
  while (at < encoded.size()) {
    const int head = static_cast<uint8_t>(encoded[at]);
    heads.push_back(head);
    // With the top bit set one pixel follows, whatever the run's length; otherwise the low seven
    // bits plus one give the number of raw pixels. At 3 bytes per pixel, 0x82 advances by 1 + 3 =
    // 4 and 0x02 by 1 + 9 = 10.
    at += 1 + static_cast<size_t>(head & 0x80 ? 1 : (head & 0x7F) + 1) * bytesPerPixel;
  }
  // The last step can jump beyond the end, which also ends the loop, so equality here proves that
  // the final packet was complete.
  EXPECT_EQ(at, encoded.size()) << "a packet runs past the row";
  return heads;
}

std::string Encode(const std::string& pixels, int bytesPerPixel) {
  const int count = static_cast<int>(pixels.size()) / bytesPerPixel;
  // Raw pixels are the worst case: their own bytes plus one header per packet, and a long raw
  // stretch is cut every 127 pixels. For 300 unlike pixels that is three headers, and 300 / 127 +
  // 2 leaves room for four.
  std::string out(pixels.size() + static_cast<size_t>(count / 127 + 2), '\0');
  uint8_t* end = reinterpret_cast<uint8_t*>(out.data());
  const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels.data());
  const int size = bytesPerPixel == 3 ? TgaEncodeRow24(end, in, count) : TgaEncodeRow32(end, in, count);
  // The encoder returns the number of bytes it wrote; the unused end of the buffer must go, or
  // PacketHeads would read its zeros as raw packets.
  out.resize(static_cast<size_t>(size));
  return out;
}

TEST(TgaWriterTest, RowsArePackedByTheRunAndRawRules) {
  struct Case {
    std::string letters;
    std::vector<int> heads;
  };
  // A pair opening a row becomes a run, but after a raw pixel it takes three equal pixels to start
  // one. Runs hold up to 128: 300 equal pixels give 128 + 128 + 44, and 0xAB is 0x80 + 43. Raw
  // stretches are cut at 127 while more than 128 pixels remain: 129 gives 127 + 2, but 128 fits in
  // one packet, 0x7F.
  const Case cases[] = {
      {"A", {0x00}},
      {"AA", {0x81}},
      {"AB", {0x01}},
      {"ABB", {0x02}},  // two equal pixels at the row's end stay raw
      {"ABBB", {0x00, 0x82}},
      {"ABBBC", {0x00, 0x82, 0x00}},
      {"AAAB", {0x82, 0x00}},
      {"ABBA", {0x03}},
      {std::string(300, 'A'), {0xFF, 0xFF, 0xAB}},
      {std::string(129, 'A'), {0xFF, 0x00}},
      {std::string(300, '.'), {0x7E, 0x7E, 0x2D}},
      {std::string(128, '.'), {0x7F}},
      {std::string(129, '.'), {0x7E, 0x01}},
  };
  for (const int bytesPerPixel : {3, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(bytesPerPixel) + " bytes, " + c.letters.substr(0, 8) + " (" +
                   std::to_string(c.letters.size()) + " pixels)");
      const std::string pixels = RowPixels(c.letters, bytesPerPixel);
      const std::string encoded = Encode(pixels, bytesPerPixel);
      EXPECT_EQ(PacketHeads(encoded, bytesPerPixel), c.heads);
    }
  }
  // The exact bytes of the smallest cases.
  const std::string a = RowPixels("A", 3);
  const std::string b = RowPixels("B", 3);
  // PacketHeads skips over the pixels, so these comparisons are what checks the pixel bytes behind
  // the headers.
  EXPECT_EQ(Encode(a, 3), TgaBytes({0x00}) + a);
  EXPECT_EQ(Encode(a + a, 3), TgaBytes({0x81}) + a);
  EXPECT_EQ(Encode(a + b, 3), TgaBytes({0x01}) + a + b);
  EXPECT_EQ(Encode(a + b + b, 3), TgaBytes({0x02}) + a + b + b);
  EXPECT_EQ(Encode(a + b + b + b, 3), TgaBytes({0x00}) + a + TgaBytes({0x82}) + b);
  // At 32 bits alpha counts: equal colours with other alphas are not a run.
  EXPECT_EQ(Encode(TgaBytes({1, 2, 3, 4, 1, 2, 3, 5}), 4), TgaBytes({0x01, 1, 2, 3, 4, 1, 2, 3, 5}));
}

// --- The file ---------------------------------------------------------------------

TEST(TgaWriterTest, TheFileHoldsHeaderRowsStampExtensionAreaAndFooter) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 3, 2);
  for (int32_t x = 0; x < 3; ++x) {
    image->PutPixelRgba32(TgaColour(1, 2, 3), x, 0);
    image->PutPixelRgba32(TgaColour(1, 2, 3), x, 1);
  }
  // Makes the bottom right pixel unique, so the checks below can tell the row order of the main
  // image from that of the stamp.
  image->PutPixelRgba32(TgaColour(7, 8, 9), 2, 1);
  // The fractions are there to show that the aspect ratio fields drop them: 72.9 is stored as 72
  // and 30.5 as 30.
  image->SetResolution(72.9f, 30.5f);
  bool answer = false;
  const std::string file = TgaWritten(*image, &answer);
  EXPECT_TRUE(answer);
  // Type 10 is run-length coded true colour. Width 3 lies at offset 12, height 2 at 14 and depth
  // 24 at 16. The descriptor 0 at offset 17 means that rows are stored from the bottom up.
  EXPECT_EQ(file.substr(0, 18), TgaBytes({0, 0, 10, 59, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0}));
  // The bottom row first; the equal pixels of the two rows in separate packets.
  EXPECT_EQ(file.substr(18, 12), TgaBytes({0x81, 1, 2, 3, 0x00, 7, 8, 9, 0x82, 1, 2, 3}));

  // The header's 18 bytes plus 12 bytes of packets: 8 for the bottom row and 4 for the top one.
  const uint32_t stampOffset = 30;
  // The size is taken from the writer's own function, because its rules are checked with fixed
  // numbers in TheStampTakes42PixelsOnThePhysicallyLongerSide.
  const TgaStampSize stamp = TgaStampSizeFor(3, 2, 72.9f, 30.5f);
  EXPECT_EQ(static_cast<uint8_t>(file[stampOffset]), stamp.width);
  EXPECT_EQ(static_cast<uint8_t>(file[stampOffset + 1]), stamp.height);
  // The stamp is two size bytes and then plain pixels without packets, so its length follows from
  // its size alone.
  const uint32_t extensionOffset = stampOffset + 2 + static_cast<uint32_t>(stamp.width * stamp.height * 3);
  // 495 bytes of extension area and 26 of footer. The checks below read at offsets derived from
  // this layout, so a wrong size stops the test here.
  ASSERT_EQ(file.size(), extensionOffset + 495 + 26);
  // The stamp's rows top row first: its last row samples the image's bottom row.
  const size_t lastStampPixel = stampOffset + 2 + static_cast<size_t>(stamp.width * stamp.height - 1) * 3;
  EXPECT_EQ(file.substr(lastStampPixel, 3), TgaBytes({7, 8, 9}));
  EXPECT_EQ(file.substr(stampOffset + 2, 3), TgaBytes({1, 2, 3}));

  const size_t e = extensionOffset;
  EXPECT_EQ(LittleEndianField(file, e, 2), 495u);
  EXPECT_EQ(file.substr(e + 2, 365), std::string(365, '\0'));  // author name and comments
  // The date is that of the save, so month and year can only be checked against bounds.
  EXPECT_GE(LittleEndianField(file, e + 367, 2), 1u);
  EXPECT_LE(LittleEndianField(file, e + 367, 2), 12u);
  EXPECT_GE(LittleEndianField(file, e + 371, 2), 2020u);
  EXPECT_EQ(file.substr(e + 379, 47), std::string(47, '\0'));  // job name and time
  // The field is 41 bytes wide: 21 characters of text padded with 20 zeros.
  EXPECT_EQ(file.substr(e + 426, 41), std::string("Mirrowdale by Pellory") + std::string(20, '\0'));
  EXPECT_EQ(LittleEndianField(file, e + 467, 2), 101u);
  EXPECT_EQ(file[e + 469], ' ');
  EXPECT_EQ(LittleEndianField(file, e + 470, 4), 0u);
  EXPECT_EQ(LittleEndianField(file, e + 474, 2), 72u);
  EXPECT_EQ(LittleEndianField(file, e + 476, 2), 30u);
  EXPECT_EQ(LittleEndianField(file, e + 478, 2), 1u);
  EXPECT_EQ(LittleEndianField(file, e + 480, 2), 1u);
  EXPECT_EQ(LittleEndianField(file, e + 482, 4), 0u);
  EXPECT_EQ(LittleEndianField(file, e + 486, 4), stampOffset);
  EXPECT_EQ(LittleEndianField(file, e + 490, 4), 0u);
  EXPECT_EQ(file[e + 494], 0);
  const size_t footer = e + 495;
  // The footer's 26 bytes are two 4-byte offsets, the second 0 because no developer area is
  // written, and the 18-byte signature with its closing zero.
  EXPECT_EQ(LittleEndianField(file, footer, 4), extensionOffset);
  EXPECT_EQ(LittleEndianField(file, footer + 4, 4), 0u);
  EXPECT_EQ(file.substr(footer + 8), std::string("TRUEVISION-XFILE.") + std::string(1, '\0'));
}

TEST(TgaWriterTest, AlphaInUseGivesThirtyTwoBitsEverywhere) {
  CodecChoiceScope codecs;
  struct Case {
    const char* typeName;
    bool alphaInUse;
    int depth;
  };
  // Thirty-two bits need both a pixel type with alpha and the flag: the flag alone leaves an Rgb24
  // image at 24 bits, and an Rgba32 image without it loses its alpha bytes.
  for (const Case c : {Case{"ZcImageRgba32", true, 32}, Case{"ZcImageRgba32", false, 24},
                       Case{"ZcImageRgb24", true, 24}}) {
    SCOPED_TRACE(std::string(c.typeName) + (c.alphaInUse ? " with alpha" : " without alpha"));
    ZcPtr<ZcImage> image = NewImage(c.typeName, 2, 1);
    image->alphaInUse = c.alphaInUse;
    image->PutPixelRgba32(TgaColour(1, 2, 3, 4), 0, 0);
    image->PutPixelRgba32(TgaColour(5, 6, 7, 8), 1, 0);
    const std::string file = TgaWritten(*image);
    const size_t bytes = static_cast<size_t>(c.depth / 8);
    EXPECT_EQ(LittleEndianField(file, 16, 1), static_cast<uint32_t>(c.depth));
    // The descriptor stays 0 at 32 bits too, and so does the attributes type checked below; the
    // depth field is what shows that alpha is stored.
    EXPECT_EQ(LittleEndianField(file, 17, 1), 0u);
    EXPECT_EQ(file[18], 0x01);
    EXPECT_EQ(file.substr(19, bytes), c.depth == 32 ? TgaBytes({1, 2, 3, 4}) : TgaBytes({1, 2, 3}));
    // Header, one packet byte and two raw pixels come before the stamp: offset 25 at 24 bits, 27
    // at 32 bits.
    const size_t stampOffset = 19 + 2 * bytes;
    const size_t stampBytes = static_cast<size_t>(42 * 21) * bytes;  // a 2 x 1 image
    EXPECT_EQ(file.substr(stampOffset, 2), TgaBytes({42, 21}));
    EXPECT_EQ(file.substr(stampOffset + 2, bytes), file.substr(19, bytes));
    EXPECT_EQ(file.size(), stampOffset + 2 + stampBytes + 495 + 26);
    EXPECT_EQ(file[file.size() - 26 - 1], 0) << "attributes type";
  }
}

TEST(TgaWriterTest, TheStampTakes42PixelsOnThePhysicallyLongerSide) {
  struct Case {
    int32_t width, height;
    float xRes, yRes;
    int32_t stampWidth, stampHeight;
  };
  const float nan = std::nanf("");
  // The shorter side is truncated, not rounded: 640 x 480 gives 42 * 480 / 640 = 31.5, stored as
  // 31. It never falls below 4 here: 1000 x 10 would give 0.42. Doubling one resolution halves
  // that side physically, so 100 x 100 at 72 x 144 gives 42 x 21. One unusable resolution sets
  // both aside: 0 x 144 counts as square pixels.
  const Case cases[] = {
      {100, 50, 72, 72, 42, 21},   {50, 100, 72, 72, 21, 42},  {640, 480, 72, 72, 42, 31},
      {1000, 10, 72, 72, 42, 4},   {10, 1000, 72, 72, 4, 42},  {43, 42, 72, 72, 42, 41},
      {1, 1, 72, 72, 42, 42},      {100, 100, 72, 144, 42, 21}, {100, 100, 144, 72, 21, 42},
      // Resolutions that are not above 0 count as 1 : 1.
      {100, 100, 0, 144, 42, 42},  {100, 50, -3, 72, 42, 21},  {100, 100, nan, 72, 42, 42},
      {100, 100, 1e-30f, 1e30f, 42, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.xRes) + "x" +
                 std::to_string(c.yRes));
    const TgaStampSize stamp = TgaStampSizeFor(c.width, c.height, c.xRes, c.yRes);
    EXPECT_EQ(stamp.width, c.stampWidth);
    EXPECT_EQ(stamp.height, c.stampHeight);
  }
}

TEST(TgaWriterTest, ImagesTheHeaderCannotHoldAreRefusedBeforeAnythingIsWritten) {
  // Width and height are 16-bit fields, so 65,536 is the first size that does not fit; 65,535 is
  // written below as the largest that does.
  for (const auto& size : {std::pair<int32_t, int32_t>{65536, 1}, {1, 65536}}) {
    ZcPtr<ZcImage> image = NewImage("ZcImageGray8", size.first, size.second);
    ASSERT_TRUE(image);
    // Starts as the opposite of the expected result, so a call that leaves it untouched is
    // noticed.
    bool answer = true;
    EXPECT_EQ(TgaWritten(*image, &answer), "");
    EXPECT_FALSE(answer);
  }
  ZcPtr<ZcImage> widest = NewImage("ZcImageGray8", 65535, 1);
  bool answer = false;
  const std::string file = TgaWritten(*widest, &answer);
  EXPECT_TRUE(answer);
  EXPECT_EQ(LittleEndianField(file, 12, 2), 65535u);

  ZcCodecTga codec;
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> info;
  // A memory stream is streamable but no image, so the codec must refuse it by its type.
  ZcPtr<ZcStreamable> notAnImage = ZcMake<ZcMemoryStream>();
  EXPECT_FALSE(codec.Write(stream, notAnImage.Get(), info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(TgaWriterTest, AFailedWriteAnswersFalse) {
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 40, 40);
  FillTgaPicture(*image, 3);
  // Room for the header and some rows, then for some of the stamp.
  for (const uint32_t room : {100u, 3000u}) {
    SCOPED_TRACE(room);
    std::vector<uint8_t> block(room);
    // The stream works on a block of fixed size and runs out of room during the save. The block is
    // declared first so that it outlives the stream using it.
    ZcMemoryStream stream(block.data(), room, false);
    stream.Open();
    ZcCodecTga codec;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
    EXPECT_TRUE(stream.HasError());
  }
}

TEST(TgaWriterTest, ProgressEveryFourthRowAndNoneForAQuietSave) {
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 3, 9);
  FillTgaPicture(*image, 8);
  {
    // This probe's scope ends before the next one is made, so the two saves are observed
    // separately.
    ProgressProbe probe;
    bool answer = false;
    const std::string quiet = TgaWritten(*image, &answer);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(probe.titles.empty());
    EXPECT_TRUE(probe.positions.empty());
  }
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  ProgressProbe probe;
  bool answer = false;
  TgaWritten(*image, &answer, manager.Get());
  EXPECT_TRUE(answer);
  // Nothing is left open on the manager once the save has returned.
  EXPECT_EQ(manager->ReportCount(), 0u);
  ASSERT_FALSE(probe.titles.empty());
  EXPECT_EQ(probe.titles.front(), "Saving 32-bit Targa");
  // Positions are the row over the height, for rows 0, 4 and 8 of 9; no closing 1.0 is sent.
  EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 4.0f / 9, 8.0f / 9}));

  // A cancel stops nothing: the whole file is written, and the save answers false.
  const std::string whole = TgaWritten(*image);
  // The flag is global. The save must clear it itself, or the request would carry over into
  // whatever runs next.
  gCancelRequested = true;
  const std::string cancelled = TgaWritten(*image, &answer, manager.Get());
  EXPECT_FALSE(answer);
  EXPECT_FALSE(gCancelRequested);
  ASSERT_EQ(cancelled.size(), whole.size());
  // The last 521 bytes, extension area and footer, are left out because the area holds the time of
  // the save, which may differ between the two files. The signature in the final 18 bytes is
  // compared separately.
  EXPECT_EQ(cancelled.substr(0, cancelled.size() - 521), whole.substr(0, whole.size() - 521));
  EXPECT_EQ(cancelled.substr(cancelled.size() - 18), whole.substr(whole.size() - 18));
}

// --- Reading back ----------------------------------------------------------------

TEST(TgaWriterTest, OurReaderReadsOurFilesBackToTheSource) {
  CodecChoiceScope codecs;
  for (const char* typeName : {"ZcImageRgb24", "ZcImageRgba32", "ZcImageGray8"}) {
    SCOPED_TRACE(typeName);
    // At 300 pixels a row is longer than one packet can cover, so the reader has to join several
    // packets.
    ZcPtr<ZcImage> image = NewImage(typeName, 300, 7);
    ASSERT_TRUE(image);
    FillTgaPicture(*image, 5);
    // Unequal values, so that swapped resolutions would show.
    image->SetResolution(72.0f, 144.0f);
    const std::string file = TgaWritten(*image);
    CodecReadResult back = ReadThroughCodecChoice(file, "back.tga");
    ASSERT_NE(back.Image(), nullptr);
    // The depth is taken from the file itself; at 24 bits no alpha was stored, and the reader is
    // expected to return opaque pixels.
    const bool alpha = LittleEndianField(file, 16, 1) == 32;
    EXPECT_EQ(back.Image()->GetXRes(), 72.0f);
    EXPECT_EQ(back.Image()->GetYRes(), 144.0f);
    for (int32_t y = 0; y < 7; ++y) {
      for (int32_t x = 0; x < 300; ++x) {
        ZcRgba32Pixel expected = image->GetPixelRgba32(x, y);
        if (!alpha) expected.alpha = 255;
        const ZcRgba32Pixel actual = back.Image()->GetPixelRgba32(x, y);
        ASSERT_EQ(std::memcmp(&expected, &actual, 4), 0) << x << ", " << y;
      }
    }
  }
  // A small resolution comes back ten times larger.
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 2, 2);
  image->SetResolution(10.0f, 10.0f);
  CodecReadResult back = ReadThroughCodecChoice(TgaWritten(*image), "back.tga");
  ASSERT_NE(back.Image(), nullptr);
  EXPECT_EQ(back.Image()->GetXRes(), 100.0f);
}

// ImageMagick, PIL and netpbm read our 24- and 32-bit files back to the
// source (netpbm's colours only).
TEST(TgaWriterTest, OtherProgramsReadOurFilesBackToTheSource) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  for (const char* typeName : {"ZcImageRgb24", "ZcImageRgba32"}) {
    SCOPED_TRACE(typeName);
    ZcPtr<ZcImage> image = NewImage(typeName, 150, 9);
    FillTgaPicture(*image, 11);
    const std::string tgaPath = folder.Path() + "/ours.tga";
    ZcWriteTestFile(tgaPath, TgaWritten(*image));
    PamImage source;
    std::string error;
    ASSERT_TRUE(PamFromImage(*image, source, error)) << error;

    const std::string magickOut = folder.Path() + "/magick.pam";
    // ImageMagick keeps the stored row order as an orientation unless asked.
    ASSERT_EQ(RunTool("convert-im6.q16", {tgaPath, "-auto-orient", "pam:" + magickOut}).exitCode, 0);
    PamImage magick;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(magickOut), magick, error)) << error;
    EXPECT_TRUE(PamMatches(source, magick, 0)) << "ImageMagick";

    const std::string pilOut = folder.Path() + "/pil.pam";
    ASSERT_EQ(RunPilToPam(tgaPath, pilOut).exitCode, 0);
    PamImage pil;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(pilOut), pil, error)) << error;
    EXPECT_TRUE(PamMatches(source, pil, 0)) << "PIL";

    const std::string netpbmOut = folder.Path() + "/netpbm.pam";
    // The paths reach the script as $0 and $1, so they need no quoting of their own. The exit code
    // is that of pamtopam, the last command; output spoiled by tgatoppm shows when the result is
    // read or compared.
    ASSERT_EQ(RunTool("sh", {"-c", "tgatoppm \"$0\" | pamtopam > \"$1\"", tgaPath, netpbmOut}).exitCode, 0);
    PamImage netpbm;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(netpbmOut), netpbm, error)) << error;
    PamImage colours;
    // tgatoppm gives colours without alpha, so the comparison needs a copy of the source in a type
    // that has none.
    ZcPtr<ZcImage> opaque = NewImage("ZcImageRgb24", 150, 9);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 150; ++x) opaque->PutPixelRgba32(image->GetPixelRgba32(x, y), x, y);
    ASSERT_TRUE(PamFromImage(*opaque, colours, error)) << error;
    EXPECT_TRUE(PamMatches(colours, netpbm, 0)) << "netpbm";
  }
}

}  // namespace
