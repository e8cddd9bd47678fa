// The wide typed images: 1-bit grey, 48-bit and 64-bit colour and float
// colour. Their layouts and type answers, every exchange form with the
// rounding each type keeps, channel values, the whole-image operations,
// the native samplers, matte, field rebuilding, rows and buffers, the
// content hash, and the template's other operations over bit-packed and
// reversed layouts.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Floats;
using typed_image_test::Pixels;
using typed_image_test::Rgb48;
using typed_image_test::Rgba64;
using typed_image_test::Words;

using Gray1Image = ZcTypedImage<ZcGray1Pixel>;
using Rgb48Image = ZcTypedImage<ZcRgb48Pixel>;
using Rgba64Image = ZcTypedImage<ZcRgba64Pixel>;
using FloatImage = ZcTypedImage<ZcRgbaFloats>;

// The order is blue, green, red, alpha, the same as the arguments of Bgra, so a pixel written as
// Bgra(1, 2, 3, 255) is compared with {1, 2, 3, 255}.
std::vector<int> Bytes(const ZcRgba32Pixel& p) { return {p.blue, p.green, p.red, p.alpha}; }

// The 16-bit words stored for pixel (x, y), in buffer order.
template <typename P>
std::vector<uint16_t> StoredWords(ZcTypedImage<P>& image, int32_t x, int32_t y) {
  // Three words for 48-bit and four for 64-bit pixels. The division makes the helper useful only
  // for types whose channels are 16 bits wide: a one-byte pixel would give no words at all.
  const int32_t count = ZcPixelTraits<P>::kBytesPerPixel / 2;
  std::vector<uint16_t> words(static_cast<size_t>(count));
  // The bytes are copied instead of being read through a uint16_t pointer, because the address of
  // a pixel need not be even when the caller supplied the buffer. Going straight to the buffer
  // also leaves the conversions of the Get methods out of the check.
  std::memcpy(words.data(), image.pixels + y * image.rowBytes + x * ZcPixelTraits<P>::kBytesPerPixel,
              words.size() * 2);
  return words;
}

// Colours that differ from pixel to pixel in every channel.
ZcRgba32Pixel PatternAt(int32_t x, int32_t y) {
  // Every sum is cut to its low eight bits, so large coordinates wrap instead of saturating. Pixel
  // (3, 2) gets blue 111 + 22 = 133, green 15 + 142 = 157, red 39 ^ 58 = 29 and alpha 42 + 40 =
  // 82. Pixel (0, 0) is black with alpha 40, which matters for the smallest content hash below.
  return Bgra(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 71),
              static_cast<uint8_t>((x * 13) ^ (y * 29)), static_cast<uint8_t>(x * y * 7 + 40));
}

// Writing goes through the Rgba32 exchange form, so one pattern serves every type and each image
// keeps what its own conversion leaves of it. Tests therefore compare two images of one type with
// each other, not with PatternAt.
void Paint(ZcImage& image) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) image.PutPixelRgba32(PatternAt(x, y), x, y);
  }
}

// ---------------------------------------------------------------------------
// Layout and type answers

struct WideClass {
  const char* typeName;
  ZcImageMaker make;
  // For 1-bit grey bytesPerPixel is 1 although eight pixels share a byte, so it can't be used
  // there to compute a row length or a pixel address.
  int32_t bitsPerPixel, bytesPerPixel, bitsPerChannel, channels;
  const char* code;
  const char* family;
  // Whether the type stores alpha at all. HasAlphaChannel must also see the image's alphaInUse
  // flag, so this is the answer expected with the flag set; with it clear the answer is false for
  // each type.
  bool alpha;
  // Rows are padded to a multiple of four bytes. Three 48-bit pixels take 18 bytes and get 20, 33
  // of them take 198 and get 200; 33 single bits need five bytes and get 8.
  int32_t rowBytes[4];  // for widths 1, 2, 3 and 33
};

const WideClass kClasses[] = {
    {"ZcImageGrayBit", &Gray1Image::Make, 1, 1, 1, 1, "GrBt", "GraB", false, {4, 4, 4, 8}},
    {"ZcImageRgb48", &Rgb48Image::Make, 48, 6, 16, 3, "RG48", "Rgba", false, {8, 12, 20, 200}},
    {"ZcImageRgba64", &Rgba64Image::Make, 64, 8, 16, 4, "Rg64", "Rgba", true, {8, 16, 24, 264}},
    {"ZcImageRgba128", &FloatImage::Make, 128, 16, 32, 4, "RgaF", "Rgba", true, {16, 32, 48, 528}},
};

// Turns a packed four-character code into text, so that a failed comparison prints readable
// letters instead of a number.
std::string Code(uint32_t code) {
  ZcString text;
  text.AppendFourCC(code, false);
  return text.StdCopy();
}

TEST(WideImageLayoutTest, TypeAnswersAndRowLengths) {
  for (const WideClass& c : kClasses) {
    SCOPED_TRACE(c.typeName);
    const int32_t widths[] = {1, 2, 3, 33};
    for (int32_t i = 0; i < 4; ++i) {
      ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.make(widths[i], 2, 0, nullptr));
      EXPECT_EQ(image->GetRowBytes(), c.rowBytes[i]) << widths[i];
      // The second row must start exactly one row length after the pixel base, which fixes both
      // the row order in memory (top row first) and the use of the padded length as the step.
      EXPECT_EQ(static_cast<uint8_t*>(image->GetRowPointer(1)),
                static_cast<uint8_t*>(image->GetPixelBase()) + c.rowBytes[i]);
    }
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.make(7, 3, 0, nullptr));
    EXPECT_EQ(image->GetBitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(image->GetBytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(image->GetBitsPerChannel(), c.bitsPerChannel);
    EXPECT_EQ(image->GetChannelCount(), c.channels);
    EXPECT_EQ(Code(image->GetPixelType()), c.code);
    EXPECT_EQ(Code(image->GetPixelFamily()), c.family);
    EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
    EXPECT_FALSE(image->IsTiled());
    // The flag is set by hand first, then cleared, to show that HasAlphaChannel depends on both
    // the type and the flag: setting it on a type without alpha must still answer false.
    image->alphaInUse = true;
    EXPECT_EQ(image->HasAlphaChannel(), c.alpha);
    image->alphaInUse = false;
    EXPECT_FALSE(image->HasAlphaChannel());
    // Right and bottom are inclusive here: an image of 7 by 3 pixels answers 6 and 2.
    const ZcRect bounds = image->GetContentBounds();
    EXPECT_EQ(std::vector<int>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
              std::vector<int>({0, 0, 6, 2}));
    // The list starts with two entries and must come back with one, so the call replaces what was
    // in it. An image that isn't tiled answers with its whole area, even though only pixels (3, 1)
    // to (4, 1) were asked for.
    std::vector<ZcPixelBlock> blocks(2);
    image->GetPixelBlocks(blocks, ZcRect(3, 1, 4, 1));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].pixels, image->GetPixelBase());
    EXPECT_EQ(std::vector<int>({blocks[0].left, blocks[0].top, blocks[0].right, blocks[0].bottom}),
              std::vector<int>({0, 0, 6, 2}));
  }
}

TEST(WideImageLayoutTest, RefusedSizeGivesOneAlertAndAnInvalidImage) {
  for (const WideClass& c : kClasses) {
    SCOPED_TRACE(c.typeName);
    // The capture has to exist before the image is made, since the alert is raised during
    // construction.
    ZcShellCapture shell;
    // Ten thousand million pixels: even at one bit each that is 12500 bytes a row and 1.25
    // thousand million bytes in all, so the size is refused for the smallest type as well. The
    // maker still returns an object, and callers have to look at CheckValid or the pixel base to
    // learn that it has no memory.
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.make(100000, 100000, 0, nullptr));
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
    EXPECT_EQ(shell.Shown()[0].kind, 1);
    EXPECT_EQ(image->GetPixelBase(), nullptr);
    ZcString message;
    EXPECT_FALSE(image->CheckValid(message));
    EXPECT_EQ(message.Std(), "for " + std::to_string(c.bitsPerPixel) + " bit Image - 100000 by 100000 pixels");
  }
}

TEST(WideImageLayoutTest, CallersBufferAtAnOddAddress) {
  // A codec's rows may start anywhere; 48-bit pixels are read and written
  // as words there without any alignment.
  std::vector<uint8_t> memory(1 + 2 * 13, 0);
  // Two pixels need 12 bytes, and a row step of 13 adds one spare byte, so the first row starts at
  // an odd address and the second at an even one. The image only borrows the memory; the vector is
  // declared first and so outlives it.
  Rgb48Image image(2, 2, 13, memory.data() + 1);
  EXPECT_FALSE(image.ownsPixels);
  image.PutPixel(Rgb48(0x0102, 0x0304, 0x0506), 1, 1);
  // Pixel (1, 1) lies at 1 + 13 + 6 = 20. Each word is stored low byte first, so 0x0102 appears as
  // 2, 1. The last byte is the spare one of the second row and must stay 0.
  EXPECT_EQ(std::vector<int>(memory.begin() + 20, memory.end()), std::vector<int>({2, 1, 4, 3, 6, 5, 0}));
  ZcRgb48Pixel back;
  image.GetPixel(back, 1, 1);
  EXPECT_EQ(Words(back), std::vector<uint16_t>({0x0102, 0x0304, 0x0506}));
}

// ---------------------------------------------------------------------------
// 1-bit grey

TEST(Gray1ImageTest, PixelsLieMostSignificantBitFirst) {
  Gray1Image image(16, 2);
  // The checks below compare whole bytes, so the bits of the neighbouring pixels have to be known
  // before the first write.
  image.Clear();
  const ZcGray1Pixel white{1};
  const ZcGray1Pixel black{0};
  image.PutPixel(white, 0, 1);
  // The leftmost pixel is the top bit of its byte: x = 0 gives 0x80, x = 7 gives 0x01, and x = 9
  // is the second bit of the next byte, 0x40.
  EXPECT_EQ(image.pixels[image.rowBytes], 0x80);
  image.PutPixel(white, 7, 1);
  EXPECT_EQ(image.pixels[image.rowBytes], 0x81);
  image.PutPixel(white, 9, 1);
  EXPECT_EQ(image.pixels[image.rowBytes + 1], 0x40);
  // A store changes its own bit only.
  image.pixels[0] = 0xA5;
  // 0xA5 is 10100101. Setting pixel 1 gives 11100101 = 0xE5, and clearing pixel 0 after that gives
  // 01100101 = 0x65.
  image.PutPixel(white, 1, 0);
  EXPECT_EQ(image.pixels[0], 0xE5);
  image.PutPixel(black, 0, 0);
  EXPECT_EQ(image.pixels[0], 0x65);
  // The upper bits start out set on purpose. Only the lowest bit of a ZcGray1Pixel carries the
  // pixel, so the comparisons mask the rest away and make no demand on it.
  ZcGray1Pixel read{0xFE};
  image.GetPixel(read, 1, 0);
  EXPECT_EQ(read.bits & 1, 1);
  image.GetPixel(read, 4, 0);
  EXPECT_EQ(read.bits & 1, 0);
}

TEST(Gray1ImageTest, WritesSetTheBitAboveHalf) {
  // Each pair of cases sits on both sides of the half. For 8-bit colour the largest sum is 765, so
  // 382 stays black and 383 turns white; for 16-bit colour it is 196605, with the step between
  // 98302 and 98303. The white colour cases carry alpha 0 and the black ones full alpha, which
  // shows that alpha has no part in the decision.
  const struct {
    const char* what;
    std::function<void(ZcImage&)> write;
    bool white;
  } cases[] = {
      {"Rgba32 sum 382", [](ZcImage& i) { i.PutPixelRgba32(Bgra(127, 128, 127, 255), 0, 0); }, false},
      {"Rgba32 sum 383", [](ZcImage& i) { i.PutPixelRgba32(Bgra(128, 128, 127, 0), 0, 0); }, true},
      {"Rgb24 sum 382", [](ZcImage& i) { i.PutPixelRgb24(Bgr(127, 128, 127), 0, 0); }, false},
      {"Rgb24 sum 383", [](ZcImage& i) { i.PutPixelRgb24(Bgr(128, 128, 127), 0, 0); }, true},
      {"floats sum 1.5", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), 0, 0); }, false},
      {"floats above 1.5", [](ZcImage& i) { i.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.51f, 0.0f), 0, 0); }, true},
      {"Alpha8 127", [](ZcImage& i) { i.PutPixelAlpha8(127, 0, 0); }, false},
      {"Alpha8 128", [](ZcImage& i) { i.PutPixelAlpha8(128, 0, 0); }, true},
      {"Alpha16 32767", [](ZcImage& i) { i.PutPixelAlpha16(32767, 0, 0); }, false},
      {"Alpha16 32768", [](ZcImage& i) { i.PutPixelAlpha16(32768, 0, 0); }, true},
      {"Rgba64 sum 98302", [](ZcImage& i) { i.PutPixelRgba64(Rgba64(32768, 32767, 32767, 65535), 0, 0); }, false},
      {"Rgba64 sum 98303", [](ZcImage& i) { i.PutPixelRgba64(Rgba64(32769, 32767, 32767, 0), 0, 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from both an empty and a full byte proves that a write clears as well as sets, and
    // that the other seven pixels keep their value either way.
    for (const uint8_t before : {0x00, 0xFF}) {
      Gray1Image image(8, 1);
      image.pixels[0] = before;
      c.write(image);
      EXPECT_EQ(image.pixels[0], c.white ? (before | 0x80) : (before & 0x7F));
    }
  }
}

TEST(Gray1ImageTest, ReadsOfAClearAndASetBit) {
  Gray1Image image(2, 1);
  image.pixels[0] = 0x40;  // pixel 0 clear, pixel 1 set
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({0, 0, 0, 0}));
  EXPECT_EQ(Bytes(image.GetPixelRgba32(1, 0)), std::vector<int>({255, 255, 255, 255}));
  // As floats a clear bit is opaque black, while the Rgba32 and Rgba64 forms give it alpha 0. Code
  // that changes form on the way must expect this difference.
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), std::vector<float>({0, 0, 0, 1}));
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(1, 0)), std::vector<float>({1, 1, 1, 1}));
  EXPECT_EQ(Words(image.GetPixelRgba64(0, 0)), std::vector<uint16_t>({0, 0, 0, 0}));
  EXPECT_EQ(Words(image.GetPixelRgba64(1, 0)), std::vector<uint16_t>({65535, 65535, 65535, 65535}));
  EXPECT_EQ(image.GetPixelRgb24(1, 0).green, 255);
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 0);
  EXPECT_EQ(image.GetPixelAlpha8(1, 0), 255);
  // The 16-bit alpha reads the bit, like the 8-bit one.
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 0);
  EXPECT_EQ(image.GetPixelAlpha16(1, 0), 65535);
  EXPECT_EQ(image.GetGray8At(1, 0), 255);
  EXPECT_EQ(image.GetGray16At(1, 0), 65535);
  EXPECT_EQ(image.GetGrayFloatAt(1, 0), 1.0f);
  EXPECT_EQ(image.GetGray8At(0, 0), 0);
  // The grey readings accept coordinates outside the image and answer 0, here one column before
  // the first and one after the last.
  EXPECT_EQ(image.GetGray8At(-1, 0), 0);
  EXPECT_EQ(image.GetGray16At(2, 0), 0);
}

// ---------------------------------------------------------------------------
// 64-bit, 48-bit and float colour exchange forms

TEST(Rgba64ImageTest, ExchangeForms) {
  Rgba64Image image(3, 1);
  image.PutPixelRgba32(Bgra(1, 2, 3, 255), 0, 0);
  // A byte is widened by multiplying with 257, which repeats it in both halves of the word: 3
  // becomes 771 = 0x0303 and 255 becomes exactly 65535. Red is stored first, although Bgra names
  // blue first.
  EXPECT_EQ(StoredWords(image, 0, 0), std::vector<uint16_t>({771, 514, 257, 65535}));
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({1, 2, 3, 255}));

  // Values are limited to 0 to 1, scaled by 65535 and rounded: 0.5 gives 32767.5 and is stored as
  // 32768, while 0.99999 gives about 65534.3 and is stored as 65534.
  const struct {
    ZcRgbaFloats in;
    std::vector<uint16_t> stored;
  } floats[] = {
      {ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), {32768, 32768, 32768, 65535}},  // rounded
      {ZcRgbaFloats(1.5f, -0.2f, 0.99999f, 0.0f), {65535, 0, 65534, 0}},
  };
  for (const auto& c : floats) {
    image.PutPixelRgbaFloats(c.in, 1, 0);
    EXPECT_EQ(StoredWords(image, 1, 0), c.stored);
  }
  image.PutPixelAlpha8(128, 2, 0);
  // An alpha write sets the whole pixel, not just its fourth word: the colour becomes white. The
  // next line shows the same for the 16-bit form.
  EXPECT_EQ(StoredWords(image, 2, 0), std::vector<uint16_t>({65535, 65535, 65535, 32896}));
  image.PutPixelAlpha16(1234, 2, 0);
  EXPECT_EQ(StoredWords(image, 2, 0), std::vector<uint16_t>({65535, 65535, 65535, 1234}));
  // 1234 / 257 is about 4.8, so the answer 4 shows that narrowing to eight bits cuts off and
  // doesn't round.
  EXPECT_EQ(image.GetPixelAlpha8(2, 0), 4);
  EXPECT_EQ(image.GetPixelAlpha16(2, 0), 1234);
  image.PutPixelRgb24(Bgr(10, 20, 30), 2, 0);
  EXPECT_EQ(StoredWords(image, 2, 0), std::vector<uint16_t>({30 * 257, 20 * 257, 10 * 257, 65535}));

  // The grey readings answer the alpha.
  image.PutPixelRgba64(Rgba64(65535, 65535, 65535, 0), 0, 0);
  EXPECT_EQ(image.GetGray8At(0, 0), 0);
  image.PutPixelRgba64(Rgba64(0, 0, 0, 0x8000), 0, 0);
  // All colour words are 0 here and white in the case before, and the answer follows the alpha
  // both times. The 48-bit type differs, as its test below shows.
  EXPECT_EQ(image.GetGray8At(0, 0), 0x80);
  EXPECT_EQ(image.GetGray16At(0, 0), 0x8000);
  EXPECT_EQ(image.GetGray8At(3, 0), 0);
}

TEST(Rgb48ImageTest, ExchangeFormsAndWordOrder) {
  Rgb48Image image(3, 1);
  image.PutPixelRgba32(Bgra(0x11, 0x22, 0x33, 0), 0, 0);
  EXPECT_EQ(StoredWords(image, 0, 0), std::vector<uint16_t>({0x3333, 0x2222, 0x1111}));
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({0x11, 0x22, 0x33, 255}));

  // Floats become words by truncation, not rounding.
  const struct {
    float red;
    uint16_t stored;
  } floats[] = {{0.99999f, 65534}, {1.0f, 65535}, {2.0f, 65535}, {0.5f, 32767}, {-1.0f, 0}};
  // 0.5 separates the two rules: 32767.5 is stored as 32767 here but as 32768 in a 64-bit image. A
  // rounding mistake would not show with 0.99999, which gives 65534 either way.
  for (const auto& c : floats) {
    image.PutPixelRgbaFloats(ZcRgbaFloats(c.red, 0.0f, 1.0f, 0.0f), 1, 0);
    EXPECT_EQ(StoredWords(image, 1, 0), std::vector<uint16_t>({c.stored, 0, 65535})) << c.red;
  }
  // The writes above passed alpha 0. With no room to store it, the type drops it and reads back as
  // opaque.
  EXPECT_EQ(image.GetPixelRgbaFloats(1, 0).alpha, 1.0f);

  // An alpha write is a grey level; the alpha reads are opaque.
  image.PutPixelAlpha8(128, 2, 0);
  EXPECT_EQ(StoredWords(image, 2, 0), std::vector<uint16_t>({32896, 32896, 32896}));
  EXPECT_EQ(image.GetPixelAlpha8(2, 0), 255);
  EXPECT_EQ(image.GetPixelAlpha16(2, 0), 65535);
  image.PutPixelAlpha16(1000, 2, 0);
  EXPECT_EQ(StoredWords(image, 2, 0), std::vector<uint16_t>({1000, 1000, 1000}));
  image.PutPixelRgba64(Rgba64(7, 8, 9, 0), 2, 0);
  EXPECT_EQ(Words(image.GetPixelRgba64(2, 0)), std::vector<uint16_t>({7, 8, 9, 65535}));

  // The grey readings answer the brightness.
  image.PutPixelRgba64(Rgba64(1, 2, 4, 0), 0, 0);
  // (1 + 2 + 4) / 3 is 2.33 and gives 2; the 8-bit case below is (10 + 20 + 60) / 3 = 30.
  EXPECT_EQ(image.GetGray16At(0, 0), 2);
  image.PutPixelRgb24(Bgr(10, 20, 60), 0, 0);
  EXPECT_EQ(image.GetGray8At(0, 0), 30);
  EXPECT_EQ(image.GetGray8At(0, -1), 0);
}

TEST(RgbaFloatsImageTest, ExchangeForms) {
  FloatImage image(2, 1);
  const ZcRgbaFloats odd(0.999f, 0.5f, -0.25f, 1.5f);
  image.PutPixelRgbaFloats(odd, 0, 0);
  // Stored as given; Rgba32 reads truncate, Rgb24 reads round.
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(0, 0)), Floats(odd));
  // Red is 0.999 * 255 = 254.7, cut to 254 here and rounded to 255 in the Rgb24 form; green is
  // 127.5, giving 127 and 128. Limits apply only while reading: -0.25 answers 0 and 1.5 answers
  // 255, yet the stored floats stay outside the range.
  EXPECT_EQ(Bytes(image.GetPixelRgba32(0, 0)), std::vector<int>({0, 127, 254, 255}));
  const ZcRgb24Pixel rgb = image.GetPixelRgb24(0, 0);
  EXPECT_EQ(std::vector<int>({rgb.blue, rgb.green, rgb.red}), std::vector<int>({0, 128, 255}));
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);

  image.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.5f), 1, 0);
  EXPECT_EQ(Words(image.GetPixelRgba64(1, 0)), std::vector<uint16_t>({32768, 32768, 32768, 32768}));
  EXPECT_EQ(image.GetGray8At(1, 0), 128);
  EXPECT_EQ(image.GetGray8At(2, 0), 0);
  image.PutPixelAlpha8(0, 1, 0);
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(1, 0)), std::vector<float>({1, 1, 1, 0}));
  image.PutPixelRgba32(Bgra(0, 51, 255, 102), 1, 0);
  // The expected values are formed with the same multiplication as the conversion, since EXPECT_EQ
  // compares floats exactly and 51 / 255 as a division might differ in the last bit.
  EXPECT_EQ(Floats(image.GetPixelRgbaFloats(1, 0)), std::vector<float>({1.0f, 51 * kInv255, 0.0f, 102 * kInv255}));
  image.PutPixelRgba64(Rgba64(65535, 0, 32768, 65535), 1, 0);
  EXPECT_EQ(image.GetPixelRgbaFloats(1, 0).red, 1.0f);
  EXPECT_EQ(image.GetPixelRgbaFloats(1, 0).blue, 32768 * kInv65535);
}

TEST(WideChannelValueTest, ChannelNumbersAndWidths) {
  Rgb48Image rgb(2, 1);
  const uint16_t words[3] = {1, 2, 3};
  // Six bytes in is pixel 1. Writing raw words first, then reading by channel number, ties the
  // numbers to the buffer order: 0 is red, 1 green, 2 blue.
  std::memcpy(rgb.pixels + 6, words, sizeof(words));
  ZcRgb48Pixel native;
  rgb.GetPixel(native, 1, 0);
  EXPECT_EQ(std::vector<int>({native.blue, native.green, native.red}), std::vector<int>({3, 2, 1}));
  for (int16_t channel = 0; channel < 3; ++channel) {
    uint16_t value = 0;
    rgb.GetChannelValue(&value, 1, 0, channel);
    EXPECT_EQ(value, channel + 1);
  }
  const struct {
    int16_t channel;
    std::vector<uint16_t> stored;
  } puts[] = {{0, {9, 2, 3}}, {2, {1, 2, 9}}, {7, {9, 2, 3}}, {-1, {9, 2, 3}}};
  for (const auto& c : puts) {
    // Restored on every round, because the previous case has already overwritten one of the words.
    std::memcpy(rgb.pixels + 6, words, sizeof(words));
    const uint16_t nine = 9;
    rgb.PutChannelValue(&nine, 1, 0, c.channel);
    EXPECT_EQ(StoredWords(rgb, 1, 0), c.stored) << c.channel;
  }
  rgb.PutPixel(Rgb48(4, 5, 6), 0, 0);
  EXPECT_EQ(StoredWords(rgb, 0, 0), std::vector<uint16_t>({4, 5, 6}));

  Rgba64Image rgba(1, 1);
  rgba.PutPixel(Rgba64(10, 20, 30, 40), 0, 0);
  uint16_t value = 0;
  rgba.GetChannelValue(&value, 0, 0, 3);
  EXPECT_EQ(value, 40);
  rgba.GetChannelValue(&value, 0, 0, 4);
  // A 64-bit pixel has channels 0 to 3; number 4 answers red, not alpha.
  EXPECT_EQ(value, 10);
  value = 77;
  rgba.PutChannelValue(&value, 0, 0, 4);
  EXPECT_EQ(StoredWords(rgba, 0, 0), std::vector<uint16_t>({77, 20, 30, 40}));

  Gray1Image bits(8, 1);
  bits.pixels[0] = 0xFF;
  const uint8_t two = 2;
  // The channel number plays no part for single bits, and only the lowest bit of the value counts:
  // 2 clears pixel 1 (0xFF to 0xBF) and 3 sets it again.
  bits.PutChannelValue(&two, 1, 0, 5);
  EXPECT_EQ(bits.pixels[0], 0xBF);
  const uint8_t three = 3;
  bits.PutChannelValue(&three, 1, 0, 0);
  EXPECT_EQ(bits.pixels[0], 0xFF);
  uint8_t bit = 9;
  bits.GetChannelValue(&bit, 1, 0, -3);
  EXPECT_EQ(bit, 1);

  FloatImage floats(1, 1);
  floats.PutPixel(ZcRgbaFloats(0.1f, 0.2f, 0.3f, -0.75f), 0, 0);
  float channel = 0.0f;
  floats.GetChannelValue(&channel, 0, 0, 3);
  // Channel access on floats neither limits nor scales: -0.75 and the 2.5 written below pass
  // through unchanged.
  EXPECT_EQ(channel, -0.75f);
  channel = 2.5f;
  floats.PutChannelValue(&channel, 0, 0, 1);
  EXPECT_EQ(floats.GetPixelRgbaFloats(0, 0).green, 2.5f);
}

// ---------------------------------------------------------------------------
// Whole-image operations

TEST(WideImageOpsTest, InvertWorksAtEightBitPrecision) {
  Rgba64Image rgba(1, 1);
  rgba.PutPixel(Rgba64(0x1234, 0, 0xFFFF, 0x80FF), 0, 0);
  rgba.Invert();
  // Each word is first cut to its high byte: 0x1234 becomes 0x12, is inverted to 0xED and widened
  // to 0xEDED. Alpha isn't inverted but goes through the same narrowing, so 0x80FF comes back as
  // 0x8080. Inverting twice therefore doesn't restore a 16-bit image exactly.
  EXPECT_EQ(StoredWords(rgba, 0, 0), std::vector<uint16_t>({0xEDED, 0xFFFF, 0x0000, 0x8080}));

  Rgb48Image rgb(1, 1);
  rgb.PutPixel(Rgb48(0x0000, 0x7FFF, 0xFFFF), 0, 0);
  rgb.Invert();
  EXPECT_EQ(StoredWords(rgb, 0, 0), std::vector<uint16_t>({0xFFFF, 0x8080, 0x0000}));

  FloatImage floats(1, 1);
  floats.PutPixel(ZcRgbaFloats(0.2f, 0.5f, 1.0f, 0.7f), 0, 0);
  floats.Invert();
  const ZcRgbaFloats inverted = floats.GetPixelRgbaFloats(0, 0);
  // 0.2 is 51 of 255 and inverts to 204; 0.5 is cut to 127 and inverts to 128. The alpha of 0.7 is
  // 178.5, cut to 178 and otherwise kept.
  EXPECT_EQ(inverted.red, 204 * kInv255);
  EXPECT_EQ(inverted.green, 128 * kInv255);
  EXPECT_EQ(inverted.blue, 0.0f);
  EXPECT_EQ(inverted.alpha, 178 * kInv255);

  Gray1Image bits(12, 1);
  bits.pixels[0] = 0xA5;
  bits.pixels[1] = 0x30;
  bits.Invert();
  EXPECT_EQ(bits.pixels[0], 0x5A);
  // Twelve pixels use only the upper half of the second byte. The lower half is padding, so it is
  // masked out and Invert is free to change it or not.
  EXPECT_EQ(bits.pixels[1] & 0xF0, 0xC0);
}

TEST(WideImageOpsTest, ScrollFillsWithTheTypesEmptyPixel) {
  // The fill is not the value Clear writes. Types with alpha expose transparent white, while 1-bit
  // and 48-bit images expose black; the 48-bit fill reads alpha 65535 only because that type has
  // no alpha. Each uncovered point lies in the strip the offset leaves open, such as row 3 after
  // scrolling up by one.
  const struct {
    const char* what;
    ZcImageMaker make;
    ZcPoint offset;
    ZcPoint uncovered;
    ZcPoint moved;  // where pixel (1, 1) lands
    std::vector<uint16_t> fill;
  } cases[] = {
      {"1 bit, right", &Gray1Image::Make, ZcPoint(1, 0), ZcPoint(0, 2), ZcPoint(2, 1), {0, 0, 0, 0}},
      {"48 bit, two right", &Rgb48Image::Make, ZcPoint(2, 0), ZcPoint(1, 0), ZcPoint(3, 1), {0, 0, 0, 65535}},
      {"64 bit, up", &Rgba64Image::Make, ZcPoint(0, -1), ZcPoint(2, 3), ZcPoint(1, 0), {65535, 65535, 65535, 0}},
      {"float, down", &FloatImage::Make, ZcPoint(0, 1), ZcPoint(3, 0), ZcPoint(1, 2), {65535, 65535, 65535, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.make(4, 4, 0, nullptr));
    Paint(*image);
    image->PutPixelRgba32(Bgra(255, 255, 255, 255), 1, 1);
    const std::vector<uint32_t> before = Pixels(*image);
    image->Scroll(c.offset);
    EXPECT_EQ(Words(image->GetPixelRgba64(c.uncovered.x, c.uncovered.y)), c.fill);
    EXPECT_EQ(Bytes(image->GetPixelRgba32(c.moved.x, c.moved.y)), std::vector<int>({255, 255, 255, 255}));
    // A zero offset must change nothing. Scrolling back then returns the marked pixel to (1, 1),
    // which works because it never left the image; pixels pushed over the edge would be lost.
    image->Scroll(ZcPoint(0, 0));
    image->Scroll(ZcPoint(-c.offset.x, -c.offset.y));
    EXPECT_EQ(Bytes(image->GetPixelRgba32(1, 1)), std::vector<int>({255, 255, 255, 255}));
    // A letter other than 'h' and 'v' is ignored. The two pairs that follow cancel themselves out,
    // so the marked pixel has to end where it began.
    image->Flip('x');
    image->Flip('h');
    image->Flip('h');
    image->Flip('v');
    image->Flip('v');
    EXPECT_EQ(Bytes(image->GetPixelRgba32(1, 1)), std::vector<int>({255, 255, 255, 255}));
  }
}

TEST(WideImageOpsTest, ClearRectAndFlipPerType) {
  const ZcImageMaker makers[] = {&Gray1Image::Make, &Rgb48Image::Make, &Rgba64Image::Make, &FloatImage::Make};
  for (const ZcImageMaker make : makers) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(make(11, 3, 0, nullptr));
    SCOPED_TRACE(image->GetTypeName().Std());
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 11; ++x) image->PutPixelRgba32(Bgra(255, 255, 255, 255), x, y);
    // The right edge of 20 lies beyond the image and is cut to column 10, so columns 8 to 10 of
    // row 1 are cleared and nothing is written past the row.
    image->ClearRect(ZcRect(8, 1, 20, 1));
    const ZcRgba64Pixel cleared = image->GetPixelRgba64(9, 1);
    // Black; transparent black where the type has alpha.
    EXPECT_EQ(Words(cleared), std::vector<uint16_t>({0, 0, 0, cleared.alpha}));
    // Only the 48-bit type may read a cleared pixel as opaque.
    EXPECT_TRUE(cleared.alpha == 0 || image->GetPixelType() == ZcFourCC("RG48"));
    EXPECT_EQ(image->GetPixelRgba32(7, 1).red, 255);
    EXPECT_EQ(image->GetPixelRgba32(10, 0).red, 255);
    image->Flip('h');
    // Mirroring sends column x to 10 - x, so the cleared columns 8 to 10 become 0 to 2 and column
    // 3 is white again. Row 1 is the middle of three, which is why the vertical flip below leaves
    // it in place.
    EXPECT_EQ(image->GetPixelRgba32(1, 1).red, 0);
    EXPECT_EQ(image->GetPixelRgba32(3, 1).red, 255);
    image->Flip('v');
    EXPECT_EQ(image->GetPixelRgba32(1, 1).red, 0);
    image->Clear();
    EXPECT_EQ(image->GetPixelRgba32(5, 2).red, 0);
  }
}

// ---------------------------------------------------------------------------
// Native samplers

TEST(WideSamplerTest, SixteenBitSamplesNeverReachTheFarPixel) {
  // A weight of 0 still takes 1/65536 of the other pixel.
  Rgba64Image rgba(2, 2);
  rgba.Clear();
  rgba.PutPixel(Rgba64(65535, 65535, 65535, 65535), 0, 0);
  ZcRgba64Pixel sample;
  rgba.SampleBilinear(sample, 0.0f, 0.0f);
  // The neighbours are black, and each axis costs one step: 65535 * 65535 / 65536 is cut to 65534,
  // and the same along the other axis gives 65533. Sampling exactly on a pixel therefore doesn't
  // always return its value.
  EXPECT_EQ(Words(sample), std::vector<uint16_t>({65533, 65533, 65533, 65533}));
  for (int32_t i = 0; i < 4; ++i) rgba.PutPixel(Rgba64(200, 200, 200, 200), i % 2, i / 2);
  rgba.PutPixel(Rgba64(100, 100, 100, 100), 0, 0);
  rgba.SampleBilinear(sample, 0.0f, 0.0f);
  EXPECT_EQ(sample.red, 100);
  // The last column is its own neighbour: only the rows mix.
  rgba.PutPixel(Rgba64(0, 0, 0, 0), 1, 1);
  // Column 1 holds 200 above and 0 below, so halfway between the rows gives 100. The left column,
  // with 100 and 200, must not enter.
  rgba.SampleBilinear(sample, 1.0f, 0.5f);
  EXPECT_EQ(sample.green, 100);

  Rgb48Image rgb(2, 2);
  rgb.Clear();
  rgb.PutPixel(Rgb48(65535, 65535, 65535), 0, 0);
  ZcRgb48Pixel rgbSample;
  rgb.SampleBilinear(rgbSample, 0.0f, 0.0f);
  EXPECT_EQ(Words(rgbSample), std::vector<uint16_t>({65533, 65533, 65533}));
  // Row 1 is the last row and takes itself as its lower neighbour, so the white pixel in row 0
  // doesn't show.
  rgb.SampleBilinear(rgbSample, 0.5f, 1.0f);
  EXPECT_EQ(rgbSample.red, 0);
  for (int32_t i = 0; i < 4; ++i) rgb.PutPixel(Rgb48(65535, 0, 0), i % 2, i / 2);
  rgb.PutPixel(Rgb48(0, 0, 0), 1, 0);
  rgb.PutPixel(Rgb48(0, 0, 0), 1, 1);
  rgb.SampleBilinear(rgbSample, 0.5f, 0.5f);
  // Red is 65535 on the left and 0 on the right; halfway is 32767.5, cut to 32767.
  EXPECT_EQ(rgbSample.red, 32767);
  rgb.SampleBilinear(rgbSample, 0.0f, 1.0f);
  // One step is lost along x only. Along y the last row mixes with itself, and equal values come
  // out unchanged, hence 65534 and not 65533.
  EXPECT_EQ(rgbSample.red, 65534);
  // The converting samplers read the native sample.
  EXPECT_EQ(rgb.SampleAlpha16(0.5f, 0.5f), 65535);
  // The native 32767 is 0x7FFF, and its high byte is 127.
  EXPECT_EQ(rgb.SampleRgba32(0.5f, 0.5f).red, 127);
}

TEST(WideSamplerTest, FloatAndBitSamplers) {
  FloatImage floats(3, 2);
  floats.Clear();
  floats.PutPixel(ZcRgbaFloats(0.3f, 0.6f, 0.9f, 1.0f), 1, 1);
  ZcRgbaFloats sample;
  floats.SampleBilinear(sample, 1.0f, 1.0f);
  // Floats have no such loss: at a whole position the stored pixel comes back exactly, also in the
  // last row.
  EXPECT_EQ(Floats(sample), std::vector<float>({0.3f, 0.6f, 0.9f, 1.0f}));
  FloatImage uniform(2, 2);
  for (int32_t i = 0; i < 4; ++i) uniform.PutPixel(ZcRgbaFloats(0.3f, 0.6f, 0.9f, 1.0f), i % 2, i / 2);
  // 0.6 is the mean of the three colour channels; the stored alpha of 1.0 is not what this sampler
  // answers.
  EXPECT_FLOAT_EQ(uniform.SampleGrayFloat(0.5f, 0.5f), 0.6f);
  EXPECT_EQ(uniform.SampleRgba32(0.5f, 0.5f).red, 76);  // q8(0.3) truncates
  EXPECT_EQ(uniform.SampleRgb24(0.5f, 0.5f).red, 77);   // rounds

  // Bits: set when b00 + fx b01 > 0.5 along each axis, strictly.
  Gray1Image bits(2, 1);
  const struct {
    uint8_t row;
    float x;
    // With only pixel 1 set (0x40), x = 0.5 gives exactly 0.5 and stays black, while 0.75 turns
    // white. With pixel 0 set (0x80) the sum is at least 1 at each x, so even 0.99 is still white:
    // the weight of the first pixel doesn't fall as x grows.
    bool white;
  } cases[] = {{0x40, 0.5f, false}, {0x40, 0.75f, true}, {0x80, 0.0f, true}, {0x80, 0.99f, true}, {0x00, 0.9f, false}};
  for (const auto& c : cases) {
    bits.pixels[0] = c.row;
    ZcGray1Pixel bit;
    bits.SampleBilinear(bit, c.x, 0.0f);
    EXPECT_EQ(bit.bits & 1, c.white ? 1 : 0) << int(c.row) << " at " << c.x;
    EXPECT_EQ(bits.SampleAlpha8(c.x, 0.0f), c.white ? 255 : 0);
    EXPECT_EQ(bits.SampleGrayFloat(c.x, 0.0f), c.white ? 1.0f : 0.0f);
  }
}

// ---------------------------------------------------------------------------
// Matte and field rebuilding

TEST(WideMatteTest, EachPixelOverTheMatte) {
  const ZcRgbaFloats matte(0.0f, 1.0f, 0.5f, 1.0f);
  FloatImage floats(3, 1);
  floats.PutPixel(ZcRgbaFloats(1.0f, 0.0f, 0.5f, 0.5f), 0, 0);
  floats.PutPixel(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f), 1, 0);
  floats.PutPixel(ZcRgbaFloats(0.9f, 0.9f, 0.9f, 0.0f), 2, 0);
  floats.MatteRect(matte, nullptr);
  // Colours are not stored multiplied by alpha: red is 1.0 * 0.5 + 0.0 * 0.5 and green 0.0 * 0.5 +
  // 1.0 * 0.5. The result is opaque. Alpha 1 keeps the pixel bit for bit and alpha 0 gives the
  // matte itself, as the next two checks need.
  EXPECT_EQ(Floats(floats.GetPixelRgbaFloats(0, 0)), std::vector<float>({0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(Floats(floats.GetPixelRgbaFloats(1, 0)), std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(Floats(floats.GetPixelRgbaFloats(2, 0)), Floats(matte));

  Rgba64Image rgba(3, 1);
  rgba.PutPixel(Rgba64(1, 2, 3, 65535), 0, 0);
  rgba.PutPixel(Rgba64(9, 9, 9, 0), 1, 0);
  rgba.PutPixel(Rgba64(9, 9, 9, 0), 2, 0);
  // The rectangle is inclusive, so it covers pixels 0 and 1. Pixel 2 is as transparent as pixel 1
  // and would turn into the matte if the right edge were taken wrongly. A null pointer, as above,
  // means the whole image.
  const ZcRect firstTwo(0, 0, 1, 0);
  rgba.MatteRect(matte, &firstTwo);
  EXPECT_EQ(StoredWords(rgba, 0, 0), std::vector<uint16_t>({1, 2, 3, 65535}));
  EXPECT_EQ(StoredWords(rgba, 1, 0), std::vector<uint16_t>({0, 65535, 32768, 65535}));
  EXPECT_EQ(StoredWords(rgba, 2, 0), std::vector<uint16_t>({9, 9, 9, 0}));

  // A pixel without alpha covers the matte: unchanged.
  Rgb48Image rgb(1, 1);
  rgb.PutPixel(Rgb48(65535, 65535, 65535), 0, 0);
  rgb.MatteRect(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(StoredWords(rgb, 0, 0), std::vector<uint16_t>({65535, 65535, 65535}));
}

// A 1 x 7 column whose second field (rows 1, 3, 5) is rebuilt; row 3 reads
// rows 0 (far above), 2 (above), 4 (below) and 6 (far below).
template <typename P>
P RebuiltRow3(const P& farAbove, const P& above, const P& below, const P& farBelow, uint8_t mode) {
  ZcTypedImage<P> image(1, 7);
  image.Clear();
  image.PutPixel(farAbove, 0, 0);
  image.PutPixel(above, 0, 2);
  image.PutPixel(below, 0, 4);
  image.PutPixel(farBelow, 0, 6);
  // Passing true rebuilds the odd rows from the even ones, which are the only rows painted here;
  // false rebuilds the even rows. The rows to be rebuilt were cleared, so a mode that did nothing
  // would leave row 3 empty.
  image.Deinterlace(true, mode);
  P out;
  image.GetPixel(out, 0, 3);
  return out;
}

TEST(WideDeinterlaceTest, MixesByEachTypesRule) {
  const ZcRgbaFloats zero(0.0f, 0.0f, 0.0f, 0.0f);
  const ZcRgbaFloats one(1.0f, 1.0f, 1.0f, 1.0f);
  // Floats are not limited: the cubic mix overshoots.
  EXPECT_EQ(RebuiltRow3(zero, one, one, zero, 3).red, 1.125f);
  // Mode 4 with the same rows stays within 1.0, so the overshoot belongs to mode 3.
  EXPECT_LE(RebuiltRow3(zero, one, one, zero, 4).red, 1.0f);
  // Mode 1 is the mean of the rows directly above and below. The far row below is set to one and
  // must not count.
  EXPECT_EQ(RebuiltRow3(zero, one, zero, one, 1).green, 0.5f);

  // 16-bit colour mixes in 65536 steps and is limited to the channel.
  const ZcRgba64Pixel black = Rgba64(0, 0, 0, 0);
  const ZcRgba64Pixel white = Rgba64(65535, 65535, 65535, 65535);
  // Only the far rows are white, and together they weigh one sixth: 65535 / 6 = 10922.5, cut to
  // 10922.
  EXPECT_EQ(RebuiltRow3(white, black, black, white, 2).red, 10922);
  // The cubic sum would be about 73727 and wouldn't fit a word; without the limit it would wrap to
  // a dark value.
  EXPECT_EQ(Words(RebuiltRow3(black, white, white, black, 3)), Words(white));
  EXPECT_EQ(RebuiltRow3(black, white, black, black, 1).blue, 32767);
  // A mode number that isn't known copies the row above instead of mixing, so white arrives in
  // full and not as half.
  EXPECT_EQ(RebuiltRow3(black, white, black, black, 9).blue, 65535);
  EXPECT_EQ(RebuiltRow3(Rgb48(65535, 0, 0), Rgb48(0, 0, 0), Rgb48(0, 0, 0), Rgb48(65535, 0, 0), 2).red, 10922);

  // Single bits: modes 1 to 3 keep the bit above; mode 4 mixes the bytes.
  const ZcGray1Pixel clear{0};
  const ZcGray1Pixel set{1};
  for (uint8_t mode = 0; mode <= 3; ++mode) {
    // The bit above differs from the other three, so a majority or a mean of the rows would give
    // the opposite answer.
    EXPECT_EQ(RebuiltRow3(set, clear, set, set, mode).bits & 1, 0) << int(mode);
    EXPECT_EQ(RebuiltRow3(clear, set, clear, clear, mode).bits & 1, 1) << int(mode);
  }
  // Only the row below is set, and the result is still white, which copying from above could not
  // give.
  EXPECT_EQ(RebuiltRow3(clear, clear, set, clear, 4).bits & 1, 1);

  // Height 2, first field: row 0 from row 1 alone in every mode (words
  // with equal bytes pass mode 4's 8-bit mix unchanged).
  for (uint8_t mode = 0; mode <= 5; ++mode) {
    Rgba64Image two(1, 2);
    two.PutPixel(Rgba64(1, 2, 3, 4), 0, 0);
    // Multiples of 257 have two equal bytes, 2 * 257 = 0x0202, so narrowing to eight bits and
    // widening again loses nothing and one expectation fits all modes. Row 0 has no row above it
    // and must not read before the buffer.
    two.PutPixel(Rgba64(2 * 257, 4 * 257, 6 * 257, 8 * 257), 0, 1);
    two.Deinterlace(false, mode);
    EXPECT_EQ(StoredWords(two, 0, 0), std::vector<uint16_t>({2 * 257, 4 * 257, 6 * 257, 8 * 257})) << int(mode);
  }
  // With one row there is no neighbour to rebuild from, and the row has to stay as it is.
  Gray1Image single(3, 1);
  single.pixels[0] = 0xA0;
  single.Deinterlace(false, 1);
  EXPECT_EQ(single.pixels[0], 0xA0);
}

// ---------------------------------------------------------------------------
// Rows and buffers

template <typename P>
class WideRowsTest : public testing::Test {};
using WideTypes = testing::Types<ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel, ZcRgbaFloats>;
// Each test of this suite runs once for every type in the list, so its body may use only what all
// four have in common.
TYPED_TEST_SUITE(WideRowsTest, WideTypes);

TYPED_TEST(WideRowsTest, RowsAndBuffersRoundTrip) {
  using Image = ZcTypedImage<TypeParam>;
  for (const int32_t width : {1, 7, 13, 33}) {
    SCOPED_TRACE(width);
    Image source(width, 3);
    Paint(source);
    Image copy(width, 3);
    copy.Clear();
    // The buffer is sized by the source for a full row in its own layout, and can be handed to
    // PutRow of another image of the same type.
    ZcPictureBlock row = source.AllocRowBuffer(width);
    ASSERT_NE(row, nullptr);
    for (int32_t y = 0; y < 3; ++y) {
      source.GetRow(row.get(), 0, y, width);
      copy.PutRow(row.get(), 0, y, width);
    }
    EXPECT_EQ(Pixels(copy), Pixels(source));

    ZcPictureBlock dib = source.ExportToDib();
    ASSERT_NE(dib, nullptr);
    Image imported(width, 3);
    imported.Clear();
    // A row length of 0 selects the row length a DIB has, so the exported block can be read back
    // without working out its padding.
    imported.ImportFromBuffer(dib.get(), 0);
    EXPECT_EQ(Pixels(imported), Pixels(source));
  }

  // Part of a row, moved to another column: the pixels around it stay.
  Image source(13, 1);
  Paint(source);
  Image target(13, 1);
  target.Clear();
  // Seven pixels from column 3 go to column 5. For single bits both ends lie inside a byte and the
  // target range, columns 5 to 11, crosses a byte boundary, so the bits have to be shifted and
  // both edge bytes merged with what was there.
  ZcPictureBlock part = source.AllocRowBuffer(7);
  source.GetRow(part.get(), 3, 0, 7);
  target.PutRow(part.get(), 5, 0, 7);
  for (int32_t x = 0; x < 13; ++x) {
    // The shift is 5 - 3 = 2 columns. Outside the range the reference is pixel (0, 0), which was
    // cleared and not written since; reading it avoids spelling out how each type's cleared pixel
    // reads.
    const ZcRgba64Pixel expected = x >= 5 && x < 12 ? source.GetPixelRgba64(x - 2, 0) : target.GetPixelRgba64(0, 0);
    EXPECT_EQ(Words(target.GetPixelRgba64(x, 0)), Words(expected)) << x;
  }
}

TEST(WideRowsTest, BufferOrderAndBitsPastTheWidth) {
  // Rows of 48-bit images keep the buffer's red, green, blue order.
  Rgb48Image rgb(2, 1);
  rgb.PutPixelRgba32(Bgra(0x11, 0x22, 0x33, 255), 1, 0);
  uint16_t words[6] = {};
  rgb.GetRow(words, 0, 0, 2);
  // Words 3 to 5 are the second pixel of the row.
  EXPECT_EQ(std::vector<uint16_t>(words + 3, words + 6), std::vector<uint16_t>({0x3333, 0x2222, 0x1111}));

  // A 1-bit export leaves the bits past the width as they were; a DIB
  // export leaves them clear.
  Gray1Image bits(13, 2);
  for (int32_t x = 0; x < 13; ++x) {
    bits.PutPixelAlpha8(255, x, 0);
    bits.PutPixelAlpha8(x % 2 == 0 ? 255 : 0, x, 1);
  }
  // Each row needs 13 bits but gets six bytes, prefilled with 0x07 so that untouched bits can be
  // recognised. The second byte ends as 0xF8 | 0x07 = 0xFF in the first row and 0xA8 | 0x07 = 0xAF
  // in the second, and the third byte keeps 0x07.
  std::vector<uint8_t> buffer(12, 0x07);
  bits.ExportToBuffer(buffer.data(), 6);
  EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.begin() + 3), std::vector<int>({0xFF, 0xFF, 0x07}));
  EXPECT_EQ(std::vector<int>(buffer.begin() + 6, buffer.begin() + 8), std::vector<int>({0xAA, 0xAF}));
  ZcPictureBlock dib = bits.ExportToDib();
  // The DIB rows take four bytes each. The same last bytes appear without the 0x07, as 0xF8 and
  // 0xA8, and the top row comes first.
  EXPECT_EQ(std::vector<int>(dib.get(), dib.get() + 8), std::vector<int>({0xFF, 0xF8, 0, 0, 0xAA, 0xA8, 0, 0}));
}

TEST(WideContentHashTest, SmallAndSteppedImages) {
  // The 64-bit and float cases share all three values although their buffers differ, so the hash
  // follows the colours and not the stored bytes. For 1 x 1 the top byte is twice the alpha: the
  // painted 40 gives 0x50, and the 255 that a 48-bit image reads gives 0xFE once cut to eight
  // bits.
  const struct {
    ZcImageMaker make;
    uint32_t hashes[3];  // 1 x 1, 5 x 5, 10 x 10
  } cases[] = {
      {&Gray1Image::Make, {0x4, 0xFFFFFFEA, 0x28}},
      {&Rgb48Image::Make, {0xFE000004, 0xF9EA3CB0, 0xFD308160}},
      {&Rgba64Image::Make, {0x50000004, 0x17EA3CB0, 0xCD308160}},
      {&FloatImage::Make, {0x50000004, 0x17EA3CB0, 0xCD308160}},
  };
  const int32_t sizes[] = {1, 5, 10};
  for (const auto& c : cases) {
    for (int32_t i = 0; i < 3; ++i) {
      ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.make(sizes[i], sizes[i], 0, nullptr));
      Paint(*image);
      EXPECT_EQ(static_cast<uint32_t>(image->ContentHash()), c.hashes[i])
          << image->GetTypeName().Std() << " " << sizes[i];
    }
  }
}

// ---------------------------------------------------------------------------
// The template's other operations over these layouts

template <typename P>
class WideTemplateOpsTest : public testing::Test {};
TYPED_TEST_SUITE(WideTemplateOpsTest, WideTypes);

TYPED_TEST(WideTemplateOpsTest, CopiesAndScalesPixelsToTheirPlaces) {
  using Image = ZcTypedImage<TypeParam>;
  Image source(13, 4);
  Paint(source);

  // Same-class copy to an odd column.
  Image copy(13, 4);
  copy.Clear();
  // The source rectangle is inclusive, nine columns by three rows, and lands on columns 3 to 11
  // and rows 1 to 3. Source and target differ by two columns, so single bits can't be copied as
  // whole bytes.
  copy.CopyRect(source, ZcRect(1, 0, 9, 2), ZcPoint(3, 1), nullptr);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 13; ++x) {
      const bool inside = x >= 3 && x <= 11 && y >= 1 && y <= 3;
      const uint32_t expected = inside ? typed_image_test::Packed(source.GetPixelRgba32(x - 2, y - 1))
                                       : typed_image_test::Packed(copy.GetPixelRgba32(0, 0));
      EXPECT_EQ(typed_image_test::Packed(copy.GetPixelRgba32(x, y)), expected) << x << "," << y;
    }
  }

  // Nearest-pixel doubling into columns 9 onwards (spans 4 and 8), and the
  // same through the blend of one class.
  for (const bool blend : {false, true}) {
    SCOPED_TRACE(blend ? "BlendRect" : "ResampleRect");
    Image scaled(20, 9);
    scaled.Clear();
    const ZcRect from(0, 0, 4, 4);
    const ZcRect to(9, 0, 17, 8);
    // Here the spans are right minus left and bottom minus top, 4 to 8, which makes an exact
    // doubling: columns 9 and 10 both show source column 0. The loops below stop at column 16 and
    // row 7 and so make no claim about the far edge.
    if (blend) {
      // Full opacity onto a cleared image has to give the same pixels as the plain resampling,
      // alpha included.
      scaled.BlendRect(&source, from, to, 1.0f, 0, nullptr);
    } else {
      scaled.ResampleRect(source, from, to, 0, nullptr);
    }
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 9; x <= 16; ++x) {
        EXPECT_EQ(typed_image_test::Packed(scaled.GetPixelRgba32(x, y)),
                  typed_image_test::Packed(source.GetPixelRgba32((x - 9) / 2, y / 2)))
            << x << "," << y;
      }
    }
  }

  // Four quarter turns, a clone and a kept resize give the pixels back.
  ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(source.CloneImage(true, 0, 0));
  // The clone is taken before the turns because RotateQuarter and Resize change the source in
  // place, leaving nothing else to compare with.
  ASSERT_NE(clone, nullptr);
  source.RotateQuarter('r');
  EXPECT_EQ(source.GetSizePoint().x, 4);
  // A clockwise turn makes the 13 by 4 image 4 by 13 and sends (x, y) to (3 - y, x), so the top
  // right pixel (12, 0) arrives at the bottom right, (3, 12).
  EXPECT_EQ(typed_image_test::Packed(source.GetPixelRgba32(3, 12)),
            typed_image_test::Packed(clone->GetPixelRgba32(12, 0)));
  for (int32_t i = 0; i < 3; ++i) source.RotateQuarter('r');
  EXPECT_EQ(Pixels(source), Pixels(*clone));
  // With the contents kept, the old pixels stay at the top left at their old coordinates; the
  // loops compare only that 13 by 4 area.
  source.Resize(30, 9, true, 9, ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 13; ++x) {
      EXPECT_EQ(typed_image_test::Packed(source.GetPixelRgba32(x, y)),
                typed_image_test::Packed(clone->GetPixelRgba32(x, y)));
    }
  }
}

TEST(WideAliasedTest, ExclusiveOrPerType) {
  // Float channels are not combined bit by bit but divided by the colour's:
  // white keeps the pixel, another colour scales it.
  FloatImage floats(2, 1);
  floats.PutPixel(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f), 0, 0);
  floats.FillRectAliased(ZcRect(0, 0, 1, 0), ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 1, 1, nullptr);
  EXPECT_EQ(Floats(floats.GetPixelRgbaFloats(0, 0)), std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
  floats.FillRectAliased(ZcRect(0, 0, 1, 0), ZcRgbaFloats(0.5f, 0.25f, 1.0f, 1.0f), 1, 1, nullptr);
  // 0.25 / 0.5 = 0.5 and 0.5 / 0.25 = 2.0; the second shows that the quotient isn't limited to 1.
  EXPECT_EQ(Floats(floats.GetPixelRgbaFloats(0, 0)), std::vector<float>({0.5f, 2.0f, 0.75f, 1.0f}));

  // 16-bit colour combines every word, alpha included.
  Rgba64Image rgba(1, 1);
  rgba.PutPixel(Rgba64(0x00FF, 0xFFFF, 0x1234, 0xFFFF), 0, 0);
  rgba.FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 1.0f, 0.0f, 1.0f), 1, 1, nullptr);
  // The colour is the word pattern FFFF, FFFF, 0, FFFF. Blue meets 0 and stays 0x1234, while the
  // opaque alpha combines with itself to 0.
  EXPECT_EQ(StoredWords(rgba, 0, 0), std::vector<uint16_t>({0xFF00, 0x0000, 0x1234, 0x0000}));

  Gray1Image bits(9, 1);
  bits.pixels[0] = 0xF0;
  bits.pixels[1] = 0x00;
  bits.FillRectAliased(ZcRect(2, 0, 8, 0), ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 1, 1, nullptr);
  // Columns 2 to 8 are flipped: six bits of the first byte, 0xF0 ^ 0x3F = 0xCF, and the top bit of
  // the second. Pixels 0 and 1 stay set.
  EXPECT_EQ(bits.pixels[0], 0xCF);
  EXPECT_EQ(bits.pixels[1], 0x80);
}

TEST(WideAliasedTest, TranslucentFillWithoutAlphaBlendsOnce) {
  // Without alpha in use, a colour of alpha 0.5 is laid over once at that
  // opacity: halfway, not a quarter of the way.
  for (const bool floats : {false, true}) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(floats ? FloatImage::Make(1, 1, 0, nullptr)
                                                        : Rgba64Image::Make(1, 1, 0, nullptr));
    image->alphaInUse = false;
    image->PutPixelRgba64(Rgba64(0, 0, 0, 65535), 0, 0);
    image->FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.5f), 1, 2, nullptr);
    // Half of 65535 is 32767.5, and the tolerance of 1 admits both the cut and the rounded result.
    // Applying the opacity twice would give about 16384, far outside it.
    EXPECT_NEAR(image->GetPixelRgba64(0, 0).green, 32767, 1) << floats;
    EXPECT_EQ(image->GetPixelRgba64(0, 0).alpha, 65535) << floats;
  }
}

TEST(WideRegistryTest, NamesOfTheClassesThatTiledCopiesCompare) {
  // The registry functions state these names apart from the template, so the two have to be
  // changed together; if they drifted apart, a comparison by name would no longer recognise the
  // class.
  EXPECT_EQ(ImageGrayBitName().Std(), Gray1Image(1, 1).GetTypeName().Std());
  EXPECT_EQ(ImageRgba32Name().Std(), ZcTypedImage<ZcRgba32Pixel>(1, 1).GetTypeName().Std());
  EXPECT_EQ(ImageRgb24Name().Std(), ZcTypedImage<ZcRgb24Pixel>(1, 1).GetTypeName().Std());
}

}  // namespace
