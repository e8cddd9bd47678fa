// The alpha-only image: storage, exchange forms, and the coverage rules it
// brings to the template's compositing, whole-image and drawing operations
// (union, union at an opacity, saturating add).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImageFactory.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;

// An image of the given size with every byte `value`.
ZcPtr<Alpha8Image> Filled(int32_t width, int32_t height, uint8_t value) {
  auto image = ZcPtr<Alpha8Image>::Adopt(new Alpha8Image(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image->PutPixel(ZcAlpha8Pixel{value}, x, y);
  }
  return image;
}

// Rows of bytes, from the top.
ZcPtr<Alpha8Image> FromRows(const std::vector<std::vector<int>>& rows) {
  // The first row sets the width, so the list must not be empty and the other rows must match its
  // length: a shorter row leaves pixels unwritten, a longer one puts pixels past the width.
  auto image = ZcPtr<Alpha8Image>::Adopt(
      new Alpha8Image(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      image->PutPixel(ZcAlpha8Pixel{static_cast<uint8_t>(rows[y][x])}, static_cast<int32_t>(x),
                      static_cast<int32_t>(y));
    }
  }
  return image;
}

// Goes by the image's width and not its row length, so padding bytes never enter a comparison. The
// values are widened to int because a failed check would otherwise print bytes as characters.
std::vector<std::vector<int>> Bytes(Alpha8Image& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<std::vector<int>> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) rows[static_cast<size_t>(y)].push_back(image.Load(x, y).alpha);
  }
  return rows;
}

ZcPtr<ZcTypedImage<ZcRgba32Pixel>> Rgba(int32_t width, int32_t height, const ZcRgba32Pixel& value) {
  auto image = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image->PutPixel(value, x, y);
  }
  return image;
}

// A colour whose alpha gives the colour byte c (trunc(255 alpha)).
ZcRgbaFloats Coverage(int c) { return ZcRgbaFloats(0.3f, 0.6f, 0.9f, (static_cast<float>(c) + 0.5f) / 255.0f); }

TEST(AlphaImageTest, RowLengthsAndCallersBuffers) {
  // Rows are padded up to a multiple of four bytes: 4 and 8 stay as they are, 5 becomes 8 and 101
  // becomes 104.
  const struct {
    int32_t width;
    int32_t rowBytes;
  } widths[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}, {101, 104}};
  for (const auto& c : widths) {
    Alpha8Image image(c.width, 3);
    EXPECT_EQ(image.GetRowBytes(), c.rowBytes) << c.width;
    EXPECT_EQ(image.bufferSize, c.rowBytes * 3) << c.width;
  }

  // A caller's buffer keeps its row length, counts as allocated and is
  // never freed by the image (ASan reports a free of a vector's storage).
  std::vector<uint8_t> buffer(200 * 4, 9);
  {
    // The row length of 200 is twice the width and must not be cut to 100. The size follows from
    // it: 200 * 4 = 800.
    Alpha8Image image(100, 4, 200, buffer.data());
    EXPECT_EQ(image.GetRowBytes(), 200);
    EXPECT_EQ(image.bufferSize, 800);
    EXPECT_FALSE(image.ownsPixels);
    image.PutPixel(ZcAlpha8Pixel{42}, 3, 2);
  }
  // The write at column 3 of row 2 lands at byte 403 of the caller's vector and is still there
  // once the image is destroyed.
  EXPECT_EQ(buffer[2 * 200 + 3], 42);

  // An image made without a size must already pass CheckValid. Its row length of 4 is the smallest
  // padded row.
  auto created = ZcPtr<ZcStreamable>::Adopt(Alpha8Image::Create());
  auto* one = dynamic_cast<Alpha8Image*>(created.Get());
  ASSERT_NE(one, nullptr);
  ZcString text;
  EXPECT_TRUE(one->CheckValid(text));
  EXPECT_EQ(one->GetRowBytes(), 4);
}

TEST(AlphaImageTest, FactoryRefusesAnEmptyRequestNamingIt) {
  // The makers are registered before both requests, which differ just in their size, so the
  // refusal of the first comes from its width of 0.
  RegisterTypedImageMakers();
  ZcShellCapture shell;
  EXPECT_EQ(CreateImageOfType(0, 5, 8, ZcFourCC("AlpB"), false, 0, nullptr), nullptr);
  // The size is asserted before the entry is read, since indexing an empty list would be
  // undefined.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "for 8 bit Image - 0 by 5 pixels");

  auto made = ZcPtr<ZcImage>::Adopt(CreateImageOfType(3, 2, 8, ZcFourCC("AlpB"), false, 0, nullptr));
  ASSERT_NE(made.Get(), nullptr);
  EXPECT_EQ(made->GetTypeName().Std(), "ZcImageAlphaByte");
}

TEST(AlphaImageTest, EveryByteSurvivesTheWideForms) {
  Alpha8Image image(1, 1);
  for (int v = 0; v < 256; ++v) {
    const uint8_t byte = static_cast<uint8_t>(v);
    image.PutPixel(ZcAlpha8Pixel{byte}, 0, 0);
    const ZcRgbaFloats floats = image.GetPixelRgbaFloats(0, 0);
    const uint16_t wide = image.GetPixelAlpha16(0, 0);
    const ZcRgba64Pixel rgba64 = image.GetPixelRgba64(0, 0);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value, so 255 becomes 65535
    // and the full range is reached.
    EXPECT_EQ(wide, v * 257);
    // The pixel is zeroed so that the float form has to bring v back by itself.
    image.PutPixel(ZcAlpha8Pixel{0}, 0, 0);
    image.PutPixelRgbaFloats(floats, 0, 0);
    EXPECT_EQ(image.Load(0, 0).alpha, v) << "floats";
    image.PutPixelAlpha16(wide, 0, 0);
    EXPECT_EQ(image.Load(0, 0).alpha, v) << "alpha16";
    image.PutPixelRgba64(rgba64, 0, 0);
    EXPECT_EQ(image.Load(0, 0).alpha, v) << "rgba64";
  }
  // Narrowing keeps the high byte and does not round: 0x01FF is 511, which is nearly 2 * 257, yet
  // it is stored as 1 and reads back as 257.
  image.PutPixelAlpha16(0x01FF, 0, 0);
  EXPECT_EQ(image.Load(0, 0).alpha, 1);
  EXPECT_EQ(image.GetPixelAlpha16(0, 0), 257);
}

TEST(AlphaImageTest, SamplersAtTheLastColumn) {
  auto image = FromRows({{0, 255, 40}});
  // Position 2.5 lies past the centre of the last column, where there is no neighbour to mix with,
  // so 40 comes back whole. The 16-bit sampler gives the same byte widened, 10280.
  EXPECT_EQ(image->SampleAlpha8(2.5f, 0), 40);
  EXPECT_EQ(image->SampleAlpha16(2.5f, 0), 40 * 257);
  EXPECT_EQ(image->SampleRgba32(2.0f, 0).alpha, 40);
  EXPECT_EQ(image->SampleAlpha8(1.0f, 0), 255);
}

// Two alpha-only images unite their coverage; an image of another type adds
// its alpha up to 255.
TEST(AlphaImageTest, CompositingUnitesOrAddsCoverage) {
  // The union is d + s * (255 - d) * opacity / 255, truncated: for 100 and 100 that is 100 + 60.8,
  // so 160, and at half opacity 100 + 30.4, so 130. The sum is d + s * opacity, held at 255: 128
  // and 128 would reach 256 and wrap to 0 without the limit. A negative or NaN opacity must leave
  // the destination alone.
  const struct {
    const char* what;
    int destination;
    int source;  // the alpha-only source byte, or the Rgba32 source's alpha
    bool sameType;
    float opacity;
    int expected;
  } cases[] = {
      {"union", 128, 128, true, 1.0f, 191},
      {"union 0.99 counts as full", 128, 128, true, 0.99f, 191},
      {"union 100 and 100", 100, 100, true, 1.0f, 160},
      {"union at half opacity", 100, 100, true, 0.5f, 130},
      {"full source at half opacity", 0, 255, true, 0.5f, 127},
      {"empty source", 50, 0, true, 1.0f, 50},
      {"negative opacity", 100, 100, true, -1.0f, 100},
      {"undefined opacity", 100, 100, true, std::nanf(""), 100},
      {"negative opacity adds nothing", 100, 100, false, -1.0f, 100},
      {"add", 200, 100, false, 1.0f, 255},
      {"add 128 and 128", 128, 128, false, 1.0f, 255},
      {"add at half opacity", 100, 100, false, 0.5f, 150},
      {"add nothing", 200, 0, false, 1.0f, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Filled(3, 3, static_cast<uint8_t>(c.destination));
    ZcPtr<ZcImage> source;
    if (c.sameType) {
      source = Filled(2, 2, static_cast<uint8_t>(c.source));
    } else {
      // The colour bytes are arbitrary, because just the alpha of this source may reach the
      // target.
      source = Rgba(2, 2, Bgra(10, 20, 30, static_cast<uint8_t>(c.source)));
    }
    // Rectangles include their last row and column, so this takes the full 2 x 2 source and covers
    // (1, 1) to (2, 2). Pixel (0, 0) lies outside and must keep its byte.
    target->CompositeImage(source.Get(), ZcRect(0, 0, 1, 1), ZcPoint(1, 1), c.opacity, nullptr);
    EXPECT_EQ(target->Load(1, 1).alpha, c.expected);
    EXPECT_EQ(target->Load(0, 0).alpha, c.destination);

    // Equal spans and mode 9 make the same call.
    for (uint8_t mode : {0, 9}) {
      // A fresh target is needed for each mode, since blending into the one already changed would
      // count the source twice.
      auto blended = Filled(3, 3, static_cast<uint8_t>(c.destination));
      blended->BlendRect(source.Get(), ZcRect(0, 0, 1, 1), ZcRect(1, 1, 2, 2), c.opacity, mode, nullptr);
      EXPECT_EQ(blended->Load(2, 2).alpha, c.expected) << int(mode);
    }
  }
}

TEST(AlphaImageTest, ScaledBlendsByMode) {
  // Source and target are both a flat 100, so the filter itself cannot alter the result and the
  // number shows which rule was applied: 160 is the union, 200 the sum, and at half opacity 130
  // and 150.
  const struct {
    const char* what;
    bool sameType;
    uint8_t mode;
    float opacity;
    int expected;
  } cases[] = {
      // Nearest: the union at full opacity from its own type, else the add.
      {"nearest, same type, full", true, 0, 1.0f, 160},
      {"nearest, same type, half", true, 0, 0.5f, 150},
      {"nearest, Rgba32", false, 0, 1.0f, 200},
      // Bilinear unites coverage whatever the source.
      {"bilinear, same type", true, 1, 1.0f, 160},
      {"bilinear, Rgba32", false, 1, 1.0f, 160},
      {"bilinear, half", true, 1, 0.5f, 130},
      {"box", true, 5, 1.0f, 200},
      {"kernel", false, 3, 1.0f, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> source;
    if (c.sameType) {
      source = Filled(2, 2, 100);
    } else {
      source = Rgba(2, 2, Bgra(1, 2, 3, 100));
    }
    auto target = Filled(4, 4, 100);
    target->BlendRect(source.Get(), ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), c.opacity, c.mode, nullptr);
    EXPECT_EQ(target->Load(1, 1).alpha, c.expected);
  }

  // Bilinear positions that map outside the source keep their bytes: the
  // source rectangle reaches past the 2 x 2 source.
  auto source = Filled(2, 2, 255);
  auto target = Filled(4, 4, 10);
  // Four source columns shrink onto two target columns, so target column 1 maps to source column 2
  // or beyond, outside the source. Only (0, 0) is reached.
  target->BlendRect(source.Get(), ZcRect(0, 0, 3, 3), ZcRect(0, 0, 1, 1), 1.0f, 1, nullptr);
  EXPECT_EQ(target->Load(0, 0).alpha, 255);
  EXPECT_EQ(target->Load(1, 0).alpha, 10);
  EXPECT_EQ(target->Load(1, 1).alpha, 10);
}

TEST(AlphaImageTest, CopyingWhatIsNotTransparentAndSwapping) {
  auto source = FromRows({{200, 0}});
  auto target = FromRows({{250, 250}});
  // The visible pixel replaces the target and is not united with it: 250 drops to 200, while a
  // union could never go down. The source byte 0 leaves its 250 in place.
  target->CompositeRect(*source, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Bytes(*target), (std::vector<std::vector<int>>{{200, 250}}));
  // A source without alpha covers everything.
  ZcTypedImage<ZcRgb24Pixel> opaque(2, 1);
  // The source pixels are never written here, since their colour does not matter: without an alpha
  // channel each target byte becomes 255.
  target->CompositeRect(opaque, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Bytes(*target), (std::vector<std::vector<int>>{{255, 255}}));

  auto a = FromRows({{1, 2}, {3, 4}});
  auto b = FromRows({{5, 6}, {7, 8}});
  // Swapping twice must restore both images. A copy in one direction would leave them equal
  // instead.
  for (int turn = 0; turn < 2; ++turn) a->SwapRect(*b, ZcPoint(0, 0), ZcRect(0, 0, 1, 1));
  EXPECT_EQ(Bytes(*a), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(Bytes(*b), (std::vector<std::vector<int>>{{5, 6}, {7, 8}}));
  // With another type: this byte takes the other's alpha, the other white
  // with this byte as alpha.
  auto colour = Rgba(1, 1, Bgra(10, 20, 30, 77));
  // The point picks the pixel in the other image and the rectangle the one in this image, so a's 4
  // at (1, 1) trades places with the 77 at (0, 0).
  a->SwapRect(*colour, ZcPoint(0, 0), ZcRect(1, 1, 1, 1));
  EXPECT_EQ(a->Load(1, 1).alpha, 77);
  EXPECT_EQ(typed_image_test::Packed(colour->Load(0, 0)), typed_image_test::Packed(Bgra(255, 255, 255, 4)));
}

TEST(AlphaImageTest, MaskedCompositingMovesTowardTheSourceAlpha) {
  auto source = Rgba(2, 1, Bgra(9, 9, 9, 77));
  // The result is d + (s - d) * mask * opacity / 255. With 200 and 77, mask 128 gives 200 - 61.7,
  // so 138, and half opacity gives 200 - 61.5, also 138. The target starts above the source so
  // that it has to fall, which neither the union nor the sum can do.
  const struct {
    int mask;
    float opacity;
    int expected;
  } cases[] = {{255, 1.0f, 77}, {0, 1.0f, 200}, {128, 1.0f, 138}, {255, 0.5f, 138}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    auto mask = Filled(2, 1, static_cast<uint8_t>(c.mask));
    auto target = Filled(2, 1, 200);
    target->CompositeImageMasked(source.Get(), mask.Get(), ZcRect(0, 0, 1, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(target->Load(1, 0).alpha, c.expected);
  }
  // No mask: CompositeImage, the add.
  auto target = Filled(2, 1, 200);
  target->CompositeImageMasked(source.Get(), nullptr, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 1.0f, nullptr);
  // The sum 200 + 77 is held at 255.
  EXPECT_EQ(target->Load(0, 0).alpha, 255);
}

// The colour (its alpha included) does nothing; the mask's coverage times
// the opacity is added.
TEST(AlphaImageTest, PaintingThroughAMaskAddsItsCoverage) {
  const ZcRgbaFloats colour(0.2f, 0.4f, 0.6f, 0.1f);
  // The target starts at 100: a mask of 100 adds 100 at full opacity and 50 at half, and 255 runs
  // into the upper limit. The colour's alpha of 0.1 would make these sums far smaller if it took
  // part.
  const struct {
    int mask;
    float opacity;
    int expected;
  } cases[] = {{0, 1.0f, 100}, {255, 1.0f, 255}, {100, 0.5f, 150}, {100, 1.0f, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    auto mask = Filled(2, 2, static_cast<uint8_t>(c.mask));
    // The three entry points must agree, each on a fresh target because painting adds up.
    for (int form = 0; form < 3; ++form) {
      auto target = Filled(3, 3, 100);
      if (form == 0) target->BlendAtPoint(colour, mask.Get(), ZcRect(0, 0, 1, 1), ZcPoint(1, 1), c.opacity, nullptr);
      if (form == 1) {
        target->BlendRectOpacity(colour, mask.Get(), ZcRect(0, 0, 1, 1), ZcPoint(1, 1), c.opacity, nullptr);
      }
      if (form == 2) {
        // A whole-number position lines mask pixels up with target pixels, so this form can be
        // held to the same values as the other two.
        target->BlendAtSubpixel(colour, mask.Get(), ZcRect(0, 0, 1, 1), ZcDPoint2d(1.0, 1.0), c.opacity, nullptr);
      }
      EXPECT_EQ(target->Load(1, 1).alpha, c.expected) << form;
      EXPECT_EQ(target->Load(0, 0).alpha, 100) << form;
    }
  }
  // Sample positions beyond the mask's last column leave their pixels.
  auto mask = Filled(2, 2, 255);
  auto target = Filled(4, 2, 0);
  // Target column x reads the mask at x - 1.5. Column 1 falls at -0.5, before the mask, and column
  // 3 at 1.5, past its last column. Column 2 reads 0.5 and is painted.
  target->BlendAtSubpixel(colour, mask.Get(), ZcRect(0, 0, 1, 1), ZcDPoint2d(1.5, 0.0), 1.0f, nullptr);
  EXPECT_EQ(target->Load(1, 0).alpha, 0);
  EXPECT_EQ(target->Load(2, 0).alpha, 255);
  EXPECT_EQ(target->Load(3, 0).alpha, 0);
}

TEST(AlphaImageTest, ResamplingTakesAlphaOrTheMeanOfAThreeByteColour) {
  // A colour without alpha gives the mean of its three bytes, so pure red is 255 / 3 = 85 and not
  // a brightness-weighted grey.
  const struct {
    const char* what;
    ZcRgb24Pixel colour;
    int expected;
  } colours[] = {{"white", Bgr(255, 255, 255), 255}, {"black", Bgr(0, 0, 0), 0}, {"red", Bgr(0, 0, 255), 85}};
  for (const auto& c : colours) {
    for (uint8_t mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      // A flat source gives the same answer with and without interpolation, so both modes share
      // one expected value.
      ZcTypedImage<ZcRgb24Pixel> source(2, 2);
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 2; ++x) source.PutPixel(c.colour, x, y);
      }
      Alpha8Image target(4, 4);
      target.Clear();
      target.ResampleRect(source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), mode, nullptr);
      EXPECT_EQ(target.Load(2, 2).alpha, c.expected);
    }
  }
  // An Rgba32 source gives its alpha unchanged.
  auto colour = Rgba(2, 2, Bgra(1, 2, 3, 128));
  Alpha8Image target(4, 4);
  // This target is not cleared first: resampling must replace whatever its memory held.
  target.ResampleRect(*colour, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0, nullptr);
  EXPECT_EQ(target.Load(3, 3).alpha, 128);
}

TEST(AlphaImageTest, WeighingScrollingAndFields) {
  // The weight moves the pixel toward the source: p + (s - p) * weight, truncated. So 0 and 255 at
  // a half give 127, and 200 and 0 at a quarter give 150.
  const struct {
    int pixel;
    int source;
    float weight;
    int expected;
  } weights[] = {
      {0, 255, 0.5f, 127}, {100, 200, 0.5f, 150}, {200, 0, 0.25f, 150}, {10, 99, 1.0f, 99}, {10, 99, 0.0f, 10},
  };
  for (const auto& c : weights) {
    auto image = Filled(2, 2, static_cast<uint8_t>(c.pixel));
    // The source is 1 x 3 against a 2 x 2 image. They share column 0 of rows 0 and 1, so (0, 1)
    // changes and (1, 1) does not.
    auto source = Filled(1, 3, static_cast<uint8_t>(c.source));
    image->CopyPixelsFrom(*source, c.weight);
    EXPECT_EQ(image->Load(0, 1).alpha, c.expected) << c.pixel << " " << c.weight;
    EXPECT_EQ(image->Load(1, 1).alpha, c.pixel) << "outside the common area";
  }
  auto image = Filled(1, 1, 10);
  // The temporary source lives until the end of this statement, long enough for the copy. Its
  // alpha, 90, is what arrives.
  image->CopyPixelsFrom(*Rgba(1, 1, Bgra(1, 2, 3, 90)), 1.0f);
  EXPECT_EQ(image->Load(0, 0).alpha, 90);

  // A positive x moves bytes to the right and a negative one to the left, with zeros filling the
  // gap. A scroll by the full width of 3 leaves nothing of the row.
  const struct {
    ZcPoint offset;
    std::vector<int> expected;
  } scrolls[] = {{{1, 0}, {0, 10, 20}}, {{-1, 0}, {20, 30, 0}}, {{0, 0}, {10, 20, 30}}, {{3, 0}, {0, 0, 0}}};
  for (const auto& c : scrolls) {
    auto row = FromRows({{10, 20, 30}});
    row->Scroll(c.offset);
    EXPECT_EQ(Bytes(*row)[0], c.expected) << c.offset.x;
  }

  auto fields = FromRows({{0}, {99}, {255}, {7}});
  // Here the odd rows are rebuilt as the mean of the rows around them: row 1 becomes (0 + 255) / 2
  // = 127. Row 3 has no row below and takes the 255 above it.
  fields->Deinterlace(true, 1);
  EXPECT_EQ(Bytes(*fields), (std::vector<std::vector<int>>{{0}, {127}, {255}, {255}}));
  auto other = FromRows({{1}, {2}, {3}});
  auto merged = FromRows({{9}, {9}, {9}});
  // The flag selects the odd rows to be taken from the other image, so row 1 becomes 2 while rows
  // 0 and 2 stay.
  merged->MergeFieldRows(other.Get(), true);
  EXPECT_EQ(Bytes(*merged), (std::vector<std::vector<int>>{{9}, {2}, {9}}));
}

TEST(AlphaImageTest, QuarterTurnsTakeANewBuffer) {
  const struct {
    char direction;
    std::vector<std::vector<int>> expected;
  } cases[] = {
      {'l', {{3, 6}, {2, 5}, {1, 4}}},
      {'r', {{4, 1}, {5, 2}, {6, 3}}},
      {'a', {{6, 5, 4}, {3, 2, 1}}},
      {'x', {{1, 2, 3}, {4, 5, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    auto image = FromRows({{1, 2, 3}, {4, 5, 6}});
    image->RotateQuarter(c.direction);
    EXPECT_EQ(Bytes(*image), c.expected);
    int32_t width = 0;
    int32_t height = 0;
    image->GetSize(width, height);
    // The stored size must follow the turned shape. A 3 x 2 image takes two rows of 4 bytes, 8 in
    // all, but turned to 2 x 3 it needs 12.
    EXPECT_EQ(image->bufferSize, static_cast<int64_t>(image->GetRowBytes()) * height);
    // A later resize without content must stay inside that buffer (ASan).
    image->Resize(width, height + 1, false, 0, ZcRgbaFloats());
    // Filling after the resize writes to the added last row as well, so a block that is too small
    // is touched here.
    image->FillRegion(Coverage(5));
    EXPECT_EQ(image->Load(width - 1, height).alpha, 5);
  }
}

// The alpha is clamped to 0 through 1 and then truncated: 0.999 * 255 is 254.7 and becomes 254,
// while 1.7 gives 255 and -0.2 gives 0.
TEST(AlphaImageTest, FillsUseTheColourAlphaByte) {
  const struct {
    float alpha;
    int expected;
  } bytes[] = {{0.5f, 127}, {0.999f, 254}, {1.0f, 255}, {1.7f, 255}, {-0.2f, 0}};
  for (const auto& c : bytes) {
    Alpha8Image image(2, 2);
    image.FillRegion(ZcRgbaFloats(1.0f, 0.0f, 0.0f, c.alpha));
    EXPECT_EQ(image.Load(1, 1).alpha, c.expected) << c.alpha;
  }

  // Mode 2 unites the colour byte with the pixel.
  const struct {
    int old;
    int colour;
    int expected;
  } blends[] = {{0, 128, 128}, {100, 255, 255}, {200, 100, 221}};
  for (const auto& c : blends) {
    auto image = Filled(3, 3, static_cast<uint8_t>(c.old));
    image->FillRectAliased(ZcRect(1, 1, 1, 1), Coverage(c.colour), 1, 2, nullptr);
    EXPECT_EQ(image->Load(1, 1).alpha, c.expected) << c.old << " " << c.colour;
    EXPECT_EQ(image->Load(0, 0).alpha, c.old);
  }

  // Without alpha in use a translucent colour is united at its own alpha as
  // the opacity: 100 + 127 * 155 * 0.5 / 255.
  auto image = Filled(2, 1, 100);
  // This must be set before the fills. The flag makes the colour's alpha count twice, as byte and
  // as opacity; a plain union of 100 with 127 would give 177 instead of 138. At alpha 1.0 the
  // result is 255 either way.
  image->alphaInUse = false;
  image->FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(0, 0, 0, 0.5f), 1, 2, nullptr);
  image->FillRectAliased(ZcRect(1, 0, 1, 0), ZcRgbaFloats(0, 0, 0, 1.0f), 1, 2, nullptr);
  EXPECT_EQ(Bytes(*image), (std::vector<std::vector<int>>{{138, 255}}));
}

// Each pixel is laid over the colour's byte: c + p (255 - c) / 255, within
// the image only.
TEST(AlphaImageTest, MatteUnitesThePixelsWithTheColour) {
  auto image = FromRows({{0, 100, 255}, {100, 100, 100}});
  // The rectangle runs past both sides of the three columns and must be clipped. Its bottom is 0,
  // so the second row stays out of it.
  const ZcRect rect(-5, 0, 9, 0);
  // For the middle pixel this is 127 + 100 * 128 / 255 = 177.2, stored as 177. A pixel of 0 takes
  // the colour byte and one of 255 stays full.
  image->MatteRect(Coverage(127), &rect);
  EXPECT_EQ(Bytes(*image), (std::vector<std::vector<int>>{{127, 177, 255}, {100, 100, 100}}));
  // A null rectangle means the whole image. A colour byte of 0 reduces the formula to p, so
  // nothing may change.
  image->MatteRect(Coverage(0), nullptr);
  EXPECT_EQ(Bytes(*image), (std::vector<std::vector<int>>{{127, 177, 255}, {100, 100, 100}}));
}

// The points are passed on as given and the outline is not closed here, so a caller who wants a
// closed shape must repeat the first point. A nonzero start shows how the coverage joins with what
// is already there.
std::vector<std::vector<int>> Polygon(const std::vector<ZcPoint>& points, bool fill, float softness, uint8_t start,
                                      int32_t size, const ZcRect* clip = nullptr) {
  auto image = Filled(size, size, start);
  image->FillPolygonAATyped(static_cast<uint32_t>(points.size()), points.data(), ZcRgbaFloats(0, 0, 0, 1.0f), fill,
                            false, false, false, false, 0, softness, nullptr, clip);
  return Bytes(*image);
}

TEST(AlphaImageTest, PolygonCoverage) {
  // The hard fill: an upward vertical edge crosses in its own column.
  const std::vector<ZcPoint> closed{{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
  std::vector<std::vector<int>> expected(6, std::vector<int>(6, 0));
  // The shape runs from y = 1 to 4, yet row 4 stays empty, while columns 1 and 5 are both painted.
  for (int y = 1; y <= 3; ++y) {
    for (int x = 1; x <= 5; ++x) expected[y][x] = 255;
  }
  EXPECT_EQ(Polygon(closed, true, 0.0f, 0, 6), expected);
  // Without the repeated point there is no left edge: only the right
  // edge's crossings are painted.
  expected.assign(6, std::vector<int>(6, 0));
  for (int y = 1; y <= 3; ++y) expected[y][5] = 255;
  EXPECT_EQ(Polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}}, true, 0.0f, 0, 6), expected);

  // The soft fill ramps over two pixels from the edges and unites with what
  // is there.
  const std::vector<ZcPoint> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  // With a softness of 2, coverage is the distance to the nearest edge divided by 2: 0 on the
  // edge, 127 one pixel in, and 255 at the centre, two pixels in.
  const std::vector<std::vector<int>> soft = Polygon(square, true, 2.0f, 0, 5);
  EXPECT_EQ(soft, (std::vector<std::vector<int>>{
                      {0, 0, 0, 0, 0}, {0, 127, 127, 127, 0}, {0, 127, 255, 127, 0}, {0, 127, 127, 127, 0},
                      {0, 0, 0, 0, 0}}));
  const std::vector<std::vector<int>> over = Polygon(square, true, 2.0f, 100, 5);
  EXPECT_EQ(over[1][1], 177);  // 100 + 255 * 155 * 0.5 / 255
  EXPECT_EQ(over[2][2], 255);
  // This pixel lies on the edge, where the coverage is 0, so it keeps its starting 100.
  EXPECT_EQ(over[0][2], 100);

  // An outline edge on the clip box's top row is drawn.
  const ZcRect clip(0, 0, 5, 5);
  // Two points and no fill draw a single line. The clip box includes its last column, so column 5
  // is painted along with the other five.
  const std::vector<std::vector<int>> edge = Polygon({{0, 0}, {5, 0}}, false, 0.0f, 0, 6, &clip);
  EXPECT_EQ(edge[0], (std::vector<int>{255, 255, 255, 255, 255, 255}));
}

}  // namespace
