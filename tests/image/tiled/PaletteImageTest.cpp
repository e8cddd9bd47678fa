// The palette image: colours through the palette, samplers, the operations
// that read another image (indices from indexed images, nearest entries from
// the others), whole-image operations, copies, the factory and object
// streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImageFactory.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/tiled/ZcTiledIndexedImage.h"
#include "image/typed/ZcPixelRelease.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/tiled/IndexedTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using indexed_test::Bgra;
using indexed_test::Grey;
using indexed_test::IndexAt;
using indexed_test::Packed;
using indexed_test::SetIndex;

// Black at index 3, white at 5, mid grey at 9; every other entry a pure
// colour far from greys.
ZcPalette SmallPalette() {
  ZcPalette palette;
  // Blue fills every entry first, so the greys set below are the ones any grey colour is matched
  // to. A pixel with another index was therefore not reached by grey matching.
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) palette.entries[i] = Bgra(255, 0, 0, 255);
  palette.entries[3] = Grey(0);
  palette.entries[5] = Grey(255);
  palette.entries[9] = Grey(128);
  return palette;
}

// The returned pointer takes over the reference that new creates. The palette is copied in before
// Clear, and the pixels then hold index 0, which in SmallPalette is a blue entry and not black.
ZcPtr<ZcPaletteImage> NewImage(int32_t width, int32_t height, const ZcPalette& palette) {
  ZcPtr<ZcPaletteImage> image = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(width, height));
  image->GetPalette()->CopyAll(palette);
  image->Clear();
  return image;
}

// Pixel (x, y) lands at y * width + x, so in a 3 x 2 image (2, 1) is the last element, number 5.
// The expected vectors below are written in that order.
std::vector<uint8_t> PaletteIndices(const ZcTypedIndexedImage& image) {
  const ZcPoint size = image.GetSizePoint();
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) out.push_back(IndexAt(image, x, y));
  return out;
}

TEST(PaletteImageTest, TypeAndAlphaChannel) {
  ZcPaletteImage image(2, 2);
  EXPECT_EQ(image.GetTypeName().Std(), "ZcImageIndexedColor");
  EXPECT_EQ(image.GetPixelType(), ZcFourCC("IndC"));
  EXPECT_EQ(image.GetPalette(), &image.Palette());
  EXPECT_EQ(image.Palette().GetCount(), 256);

  ZcPalette& palette = *image.GetPalette();
  // With every entry opaque, entry 1 alone can make the image report an alpha channel.
  for (ZcRgba32Pixel& entry : palette.entries) entry.alpha = 255;
  palette.entries[0] = Grey(0, 255);
  palette.entries[1] = Grey(255, 0);
  // Entries at or past the count are ignored: with count 1 the clear entry 1 does not matter, and
  // with count 2 it does.
  const struct {
    int32_t count;
    uint8_t alphaOfOne;
    bool expected;
  } cases[] = {{256, 0, true}, {256, 255, false}, {1, 0, false}, {2, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    palette.count = c.count;
    palette.entries[1].alpha = c.alphaOfOne;
    EXPECT_EQ(image.HasAlphaChannel(), c.expected);
  }
}

TEST(PaletteImageTest, ColoursAreEntriesAndBecomeNearestIndices) {
  ZcPtr<ZcPaletteImage> image = NewImage(3, 1, SmallPalette());
  // An alpha of 200 on black shows where a pixel read back takes its alpha from. The colour put
  // next has alpha 0, but the pixel stores an index, so the entry's 200 comes back.
  image->GetPalette()->entries[3] = Grey(0, 200);
  image->PutPixelRgba32(Bgra(10, 10, 10, 0), 0, 0);
  EXPECT_EQ(IndexAt(*image, 0, 0), 3);
  EXPECT_EQ(Packed(image->GetPixelRgba32(0, 0)), Packed(Grey(0, 200)));
  EXPECT_EQ(image->GetPixelAlpha8(0, 0), 200);
  const ZcRgba64Pixel wide = image->GetPixelRgba64(0, 0);
  // Multiplying by 257 repeats the byte in both halves of the 16-bit value: 200 is 0xC8 and 51400
  // is 0xC8C8.
  EXPECT_EQ(wide.alpha, 200 * 257);

  // An alpha value stored alone selects white whatever its level suggests; 17 read as a grey would
  // be nearest to black at index 3.
  image->PutPixelAlpha8(17, 1, 0);
  EXPECT_EQ(IndexAt(*image, 1, 0), 5);
  // 120 is 8 away from the grey 128 and 120 away from black, so index 9 wins.
  image->PutPixelRgb24(ZcRgb24Pixel{120, 120, 120}, 2, 0);
  EXPECT_EQ(IndexAt(*image, 2, 0), 9);
  image->PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 2, 0);
  EXPECT_EQ(IndexAt(*image, 2, 0), 5);
  EXPECT_EQ(image->GetPixelRgbaFloats(2, 0).red, 1.0f);
  ZcRgba64Pixel almostBlack;
  // 0x00FF is close to 0 on the 16-bit scale. Taking the low byte in place of the high one would
  // read it as 255 and give the white index 5.
  almostBlack.red = almostBlack.green = almostBlack.blue = 0x00FF;
  image->PutPixelRgba64(almostBlack, 2, 0);
  EXPECT_EQ(IndexAt(*image, 2, 0), 3);
  EXPECT_EQ(image->GetGray8At(1, 0), 255);
}

TEST(PaletteImageTest, ColourSamplersMixEntriesOthersMixIndices) {
  ZcPalette palette = SmallPalette();
  // Red with alpha 77 makes the two ways of mixing tell themselves apart: blending the colours of
  // 3 and 5 gives a grey, while averaging the indices lands on this entry.
  palette.entries[4] = Bgra(0, 0, 255, 77);  // the index halfway between 3 and 5
  ZcPtr<ZcPaletteImage> image = NewImage(2, 1, palette);
  SetIndex(*image, 0, 0, 3);
  SetIndex(*image, 1, 0, 5);
  const ZcRgba32Pixel mid = image->SampleRgba32(0.5f, 0.0f);
  // Half of 255 is 127.5, and the 8-bit samplers cut it to 127. The wide sampler below is given a
  // tolerance of 1 around 32768 for the same half step.
  EXPECT_EQ(mid.red, 127);
  EXPECT_EQ(mid.green, 127);
  EXPECT_EQ(mid.blue, 127);
  EXPECT_EQ(image->SampleRgb24(0.5f, 0.0f).green, 127);
  EXPECT_NEAR(image->SampleRgba64(0.5f, 0.0f).red, 32768, 1);
  EXPECT_NEAR(image->SampleRgbaFloats(0.5f, 0.0f).blue, 0.5f, 1e-6f);
  // The index mix (3 + 5) / 2 = 4 is looked up afterwards, so alpha is that of entry 4. Black and
  // white are both opaque, and a mix of their alphas would be 255.
  EXPECT_EQ(image->SampleAlpha8(0.5f, 0.0f), 77);
  // Entry 4 is pure red, and its grey is the plain mean of the channels: (255 + 0 + 0) / 3 = 85.
  EXPECT_FLOAT_EQ(image->SampleGrayFloat(0.5f, 0.0f), 85.0f / 255.0f);
}

TEST(PaletteImageTest, IndexedSourcesGiveTheirIndicesOthersTheirColours) {
  ZcPalette other = SmallPalette();
  // Index 3 is white in the source and black in the destination. A copy that went through colours
  // would store 5 there, so a stored 3 proves that the index itself was taken.
  other.entries[3] = Grey(255);
  ZcPtr<ZcPaletteImage> source = NewImage(3, 2, other);
  SetIndex(*source, 0, 0, 3);
  SetIndex(*source, 1, 0, 9);
  ZcTypedIndexedImage plain(3, 2);
  plain.Clear();
  SetIndex(plain, 2, 1, 9);
  ZcTypedImage<ZcRgb24Pixel> rgb(3, 2);
  rgb.Clear();
  rgb.PutPixelRgb24(ZcRgb24Pixel{250, 250, 250}, 0, 0);

  ZcPtr<ZcPaletteImage> image = NewImage(3, 2, SmallPalette());
  image->CopyRect(*source, ZcRect(0, 0, 2, 1), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{3, 9, 0, 0, 0, 0}));  // index 3 is black here

  // Rectangle edges are inclusive, so this one covers source pixels (1, 1) and (2, 1). The target
  // starts at x = -1: the first pixel falls outside and is dropped, and the second, index 9, lands
  // at (0, 0). The 9 at (1, 0) is left from the copy before.
  image->CopyRect(plain, ZcRect(1, 1, 2, 1), ZcPoint(-1, 0), nullptr);
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{9, 9, 0, 0, 0, 0}));

  // A rectangle of four zeros is the single pixel (0, 0), not an empty area. Its level 250 is
  // nearest to white, index 5.
  image->CopyRect(rgb, ZcRect(0, 0, 0, 0), ZcPoint(2, 1), nullptr);
  EXPECT_EQ(IndexAt(*image, 2, 1), 5);

  // Same-type composition copies indices, even at opacity 0.
  image->CompositeImage(source.Get(), ZcRect(0, 0, 0, 0), ZcPoint(1, 1), 0.0f, nullptr);
  EXPECT_EQ(IndexAt(*image, 1, 1), 3);
}

TEST(PaletteImageTest, ColoursCompositeOverTheEntries) {
  ZcPtr<ZcPaletteImage> image = NewImage(3, 1, SmallPalette());
  for (int32_t x = 0; x < 3; ++x) SetIndex(*image, x, 0, 3);
  ZcTypedImage<ZcRgba32Pixel> white(1, 1);
  white.PutPixelRgba32(Grey(255), 0, 0);
  // Half of white over black is about 128, which is entry 9. The blend on the next line runs at
  // full opacity and stores white, index 5, in the second pixel; the third stays black.
  image->CompositeImage(&white, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.5f, nullptr);
  image->BlendRect(&white, ZcRect(0, 0, 0, 0), ZcRect(1, 0, 1, 0), 1.0f, 0, nullptr);
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{9, 5, 3}));  // half white over black is grey

  ZcTypedImage<ZcAlpha8Pixel> mask(1, 1);
  mask.PutPixel(ZcAlpha8Pixel{255}, 0, 0);
  ZcRgba64Pixel whiteWide;
  whiteWide.red = whiteWide.green = whiteWide.blue = whiteWide.alpha = 65535;
  // The rectangle lies in the mask and the point in the destination. The mask is full, so the
  // opacity of 0.5 alone decides the mix, and half white over black gives index 9 again.
  image->ComposeColorThroughAlpha(whiteWide, mask, ZcRect(0, 0, 0, 0), ZcPoint(2, 0), 0.5f, nullptr);
  EXPECT_EQ(IndexAt(*image, 2, 0), 9);
}

TEST(PaletteImageTest, CopiesWithinOneImageOverlap) {
  ZcPtr<ZcPaletteImage> image = NewImage(4, 3, SmallPalette());
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) SetIndex(*image, x, y, static_cast<uint8_t>(10 * y + x));
  // The 3 x 2 block moves one pixel right and down, onto part of itself. The result must look as
  // if the source had been read in full first. A plain top-down copy would overwrite row 1 before
  // reading it, and the last row would end 10, 0, 1 in place of 10, 11, 12.
  image->CopyRect(*image, ZcRect(0, 0, 2, 1), ZcPoint(1, 1), nullptr);
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{0, 1, 2, 3, 10, 0, 1, 2, 20, 10, 11, 12}));
}

TEST(PaletteImageTest, OperationsStayInsideBothImages) {
  // Rectangles that reach past either image write nothing outside them: the
  // sanitizer run reports any stray access.
  ZcPtr<ZcPaletteImage> image = NewImage(4, 4, SmallPalette());
  ZcTypedImage<ZcRgb24Pixel> small(2, 2);
  small.Clear();
  ZcTypedIndexedImage plain(2, 2);
  plain.Clear();
  ZcTypedImage<ZcAlpha8Pixel> mask(1, 1);
  mask.Clear();
  // Every edge lies beyond the 4 x 4 destination and the smaller sources, so each call below has
  // to clip on all sides, with target points that are partly negative too.
  const ZcRect far(-3, -3, 9, 9);
  image->SwapRect(small, ZcPoint(-5, 1), far);
  image->SwapRect(plain, ZcPoint(1, 1), far);
  image->CompositeImageMasked(&small, &mask, far, ZcPoint(-2, 3), 1.0f, nullptr);
  image->CompositeImage(&small, far, ZcPoint(3, -1), 0.5f, nullptr);
  // The list goes past the resampling modes whose results are checked elsewhere, so that unusual
  // mode values are clipped as well.
  for (uint8_t mode : {0, 1, 2, 3, 4, 5, 7, 9}) {
    image->ResampleRect(small, far, ZcRect(-2, -2, 7, 5), mode, nullptr);
    image->BlendRect(&small, far, ZcRect(-2, -2, 7, 5), 0.5f, mode, nullptr);
  }
  image->ComposeColorThroughAlpha(ZcRgba64Pixel(), mask, far, ZcPoint(2, 2), 1.0f, nullptr);
  // No pixel is compared here; the test fails through a crash or a sanitizer report.
  SUCCEED();
}

TEST(PaletteImageTest, SwapExchangesIndicesOrColours) {
  ZcPtr<ZcPaletteImage> image = NewImage(2, 1, SmallPalette());
  SetIndex(*image, 0, 0, 5);
  ZcTypedIndexedImage plain(2, 1);
  plain.Clear();
  SetIndex(plain, 1, 0, 42);
  // The point is the position in the other image and the rectangle is the area in this one, so
  // image (0, 0) trades with plain (1, 0). Both sides hold indices, and 42 crosses as a number
  // although its entry is just another blue.
  image->SwapRect(plain, ZcPoint(1, 0), ZcRect(0, 0, 0, 0));
  EXPECT_EQ(IndexAt(*image, 0, 0), 42);
  EXPECT_EQ(IndexAt(plain, 1, 0), 5);

  ZcTypedImage<ZcRgba32Pixel> rgba(1, 1);
  rgba.PutPixelRgba32(Grey(3), 0, 0);
  SetIndex(*image, 1, 0, 5);
  // Against a colour image each side converts: Grey(3) comes in as its nearest entry, black at
  // index 3, and index 5 goes out as the colour of its entry, opaque white.
  image->SwapRect(rgba, ZcPoint(0, 0), ZcRect(1, 0, 1, 0));
  EXPECT_EQ(IndexAt(*image, 1, 0), 3);
  EXPECT_EQ(Packed(rgba.GetPixelRgba32(0, 0)), Packed(Grey(255)));
}

TEST(PaletteImageTest, ResamplingAndBlendingByMode) {
  ZcTypedImage<ZcRgb24Pixel> rgb(2, 1);
  rgb.PutPixelRgb24(ZcRgb24Pixel{0, 0, 0}, 0, 0);
  rgb.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 1, 0);
  // Mode 1 samples the source at 0, 1/3, 2/3 and 1, giving levels 0, 85, 170 and 255. Both middle
  // levels are nearer to 128 than to black or white, hence the two 9s.
  const struct {
    uint8_t mode;
    std::vector<uint8_t> resampled;
  } cases[] = {
      {0, {3, 3, 3, 5}},  // source column x / 3
      {1, {3, 9, 9, 5}},  // sampled colours, nearest entries
      {4, {7, 7, 7, 7}},  // no sample: unchanged
      {5, {3, 3, 3, 3}},  // enlarging: the boxes hold no pixel and give black
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ZcPtr<ZcPaletteImage> image = NewImage(4, 1, SmallPalette());
    // Index 7 is a blue entry that no black, grey or white result can produce, so a pixel that was
    // not written stays recognisable.
    for (int32_t x = 0; x < 4; ++x) SetIndex(*image, x, 0, 7);
    image->ResampleRect(rgb, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), c.mode, nullptr);
    EXPECT_EQ(PaletteIndices(*image), c.resampled);
  }

  // Reduced, the box mean of black, black and white is nearest to grey.
  ZcTypedImage<ZcRgb24Pixel> wide(4, 1);
  wide.Clear();
  wide.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 2, 0);
  wide.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 3, 0);
  ZcPtr<ZcPaletteImage> reduced = NewImage(2, 1, SmallPalette());
  // The first box covers columns 0 to 2, and 255 / 3 = 85 is 43 away from the grey entry but 85
  // away from black. The second box holds white alone.
  reduced->ResampleRect(wide, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 5, nullptr);
  EXPECT_EQ(PaletteIndices(*reduced), (std::vector<uint8_t>{9, 5}));

  ZcPtr<ZcPaletteImage> same = NewImage(2, 1, SmallPalette());
  // With equal sizes the samples fall exactly on the source pixels, so nothing is mixed and no
  // grey appears.
  same->ResampleRect(rgb, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 1, 0), 1, nullptr);
  EXPECT_EQ(PaletteIndices(*same), (std::vector<uint8_t>{3, 5}));

  ZcPtr<ZcPaletteImage> blended = NewImage(4, 1, SmallPalette());
  for (int32_t x = 0; x < 4; ++x) SetIndex(*blended, x, 0, 3);
  // At opacity 1 the black underneath adds nothing, and the result equals that of resampling in
  // mode 1. The mode 2 call further down starts from this result and is expected to give the same
  // indices.
  blended->BlendRect(&rgb, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 1.0f, 1, nullptr);
  EXPECT_EQ(PaletteIndices(*blended), (std::vector<uint8_t>{3, 9, 9, 5}));
  blended->BlendRect(&rgb, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 1.0f, 2, nullptr);
  EXPECT_EQ(PaletteIndices(*blended), (std::vector<uint8_t>{3, 9, 9, 5}));
}

TEST(PaletteImageTest, InvertOverTheColourCube) {
  ZcPtr<ZcPaletteImage> image = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(4, 1));
  // The cube starts at index 2 and steps by 51, with blue changing fastest: a colour sits at 2 +
  // 36 * r + 6 * g + b, each from 0 to 5. White and black are also held at 0 and 1, so both occur
  // twice in the palette.
  image->GetPalette()->BuildColorCube(256);
  SetIndex(*image, 0, 0, 0);    // white
  SetIndex(*image, 1, 0, 1);    // black
  SetIndex(*image, 2, 0, 3);    // blue 51
  SetIndex(*image, 3, 0, 217);  // white at the cube's end
  // Each entry's colour is inverted and matched again, and of equal entries the lower index wins.
  // Both whites, 0 and 217, become the black at 1 and not the one at 2, and black becomes 0 and
  // not 217.
  image->Invert();
  // 255 - 51 = 204 in red and green, 255 - 51 in blue: r 5, g 5, b 4.
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{1, 0, static_cast<uint8_t>(2 + 36 * 5 + 6 * 5 + 4), 1}));
}

TEST(PaletteImageTest, ScrollFillsWithTheEntryNearestWhite) {
  ZcPtr<ZcPaletteImage> image = NewImage(2, 2, SmallPalette());
  SetIndex(*image, 0, 0, 3);
  SetIndex(*image, 1, 0, 9);
  // Rows move down by one: 3 and 9 reach the second row, and the row uncovered at the top gets
  // index 5, the white entry, not index 0.
  image->Scroll(ZcPoint(0, 1));
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{5, 5, 3, 9}));
}

TEST(PaletteImageTest, FillRegionAndMaskedComposition) {
  ZcPtr<ZcPaletteImage> image = NewImage(3, 1, SmallPalette());
  for (int32_t x = 0; x < 3; ++x) SetIndex(*image, x, 0, 9);
  // With no region set, the fill leaves index 0 everywhere, although entry 0 is blue in this
  // palette. Once a region is set, the same colour is matched to the palette and gives black,
  // index 3.
  image->FillRegionRgba64(ZcRgba64Pixel());
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{0, 0, 0}));
  for (int32_t x = 0; x < 3; ++x) SetIndex(*image, x, 0, 9);
  // Region edges are inclusive: columns 1 and 2 are filled, and column 0 keeps its 9.
  image->SetRegion(ZcRect(1, 0, 2, 0));
  image->FillRegionRgba64(ZcRgba64Pixel());
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{9, 3, 3}));

  ZcTypedImage<ZcRgb24Pixel> white(3, 1);
  for (int32_t x = 0; x < 3; ++x) white.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, x, 0);
  ZcTypedImage<ZcAlpha8Pixel> mask(2, 1);
  mask.PutPixel(ZcAlpha8Pixel{255}, 0, 0);
  mask.PutPixel(ZcAlpha8Pixel{0}, 1, 0);
  // The region set above covers columns 1 and 2, yet column 0 is written: this operation is
  // bounded by the rectangle and the mask, not by the region. The mask is 2 wide, so column 2 has
  // no mask value.
  image->CompositeImageMasked(&white, &mask, ZcRect(0, 0, 2, 0), ZcPoint(0, 0), 1.0f, nullptr);
  // A full mask stores the nearest index; a zero mask keeps the index; past
  // the mask the pixel is left.
  EXPECT_EQ(PaletteIndices(*image), (std::vector<uint8_t>{5, 3, 3}));
}

TEST(PaletteImageTest, CloneAndDuplicateOwnTheirStorage) {
  ZcShellCapture shell;
  ZcPalette palette = SmallPalette();
  palette.count = 12;
  ZcPtr<ZcPaletteImage> image = NewImage(3, 2, palette);
  SetIndex(*image, 2, 1, 9);
  image->SetTitle(ZcString("t"));
  image->SetRegion(ZcRect(1, 0, 2, 1));

  for (const bool duplicate : {false, true}) {
    SCOPED_TRACE(duplicate);
    // Both calls hand over a new reference that the loop has to release. A size of 0 by 0 with the
    // contents wanted means the size of the image itself.
    ZcImage* copy = duplicate ? image->DuplicateOffscreen() : image->CloneImage(true, 0, 0);
    ASSERT_NE(copy, nullptr);
    auto* indexed = dynamic_cast<ZcPaletteImage*>(copy);
    ASSERT_NE(indexed, nullptr);
    // A shared pixel block would pass the comparison of indices below, so the addresses are
    // compared too.
    EXPECT_NE(indexed->pixels, image->pixels);
    EXPECT_EQ(PaletteIndices(*indexed), PaletteIndices(*image));
    EXPECT_TRUE(indexed->Palette().Equals(image->Palette()));
    EXPECT_EQ(indexed->GetTitle().Std(), "t");
    // Both take the region with the contents.
    EXPECT_EQ(indexed->GetRegion().left, 1);
    // The two release in turn; each frees its own block once.
    copy->Release();
  }
  // Without the contents the copy takes the size given, 5 x 4, and the palette still comes along.
  ZcPtr<ZcImage> resized = ZcPtr<ZcImage>::Adopt(image->CloneImage(false, 5, 4));
  ASSERT_NE(resized.Get(), nullptr);
  EXPECT_EQ(resized->GetSizePoint().x, 5);
  EXPECT_TRUE(resized->GetPalette()->Equals(image->Palette()));
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(PaletteImageTest, ACloneWithoutMemoryIsRefused) {
  ZcShellCapture shell;
  ZcPtr<ZcPaletteImage> image = NewImage(2, 2, SmallPalette());
  // At one byte per index this asks for 10,000,000,000 bytes. The refusal has two parts, a null
  // result and a message shown to the user.
  EXPECT_EQ(image->CloneImage(true, 100000, 100000), nullptr);
  // Stops the test here if nothing was shown, because back() on an empty list is undefined.
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown().back().title.Std(), "Image allocation failure");
}

// The blocks the release step cleared, by address and size.
std::vector<std::pair<const uint8_t*, int64_t>>& ClearedPaletteBlocks() {
  // The watcher is installed as a plain function pointer and cannot capture anything, so it and
  // the test share this one list through the accessor.
  static std::vector<std::pair<const uint8_t*, int64_t>> blocks;
  return blocks;
}
// Runs while the block is still readable and records it if every byte is zero; the scan stops at
// the first byte that is not. The addresses kept here are later compared, not read through.
void NoteClearedPaletteBlock(const uint8_t* data, int64_t size) {
  bool zero = true;
  for (int64_t i = 0; i < size && zero; ++i) zero = data[i] == 0;
  if (zero) ClearedPaletteBlocks().emplace_back(data, size);
}

TEST(PaletteImageTest, TheColoursAreClearedWithTheImage) {
  // A decrypted GIF's colour map ends in the palette: it goes cleared, with
  // the one-block image and the tiled one alike.
  const std::function<ZcImage*()> makers[] = {[] { return new ZcPaletteImage(4, 2); },
                                              [] { return new ZcTiledIndexedImage<ZcIndexed8Pixel>(4, 2); }};
  const zc_typed::PixelReleaseWatcher previous = zc_typed::WatchPixelReleases(&NoteClearedPaletteBlock);
  for (const auto& make : makers) {
    // The allocator may give the second image the address the first one had, so an entry left from
    // the first round could be taken for the second.
    ClearedPaletteBlocks().clear();
    const uint8_t* entries = nullptr;
    {
      ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(make());
      ZcPalette* palette = image->GetPalette();
      ASSERT_NE(palette, nullptr);
      *palette = SmallPalette();
      // The address has to be taken while the image lives. The inner scope then ends, the image is
      // released and the watcher runs, all before the search below.
      entries = reinterpret_cast<const uint8_t*>(palette->entries);
    }
    // Address and size must both match: the released block has to start at the entries and be
    // exactly 256 * 4 = 1024 bytes long.
    const std::pair<const uint8_t*, int64_t> block(entries, int64_t{ZcPalette::kEntries} * 4);
    EXPECT_NE(std::find(ClearedPaletteBlocks().begin(), ClearedPaletteBlocks().end(), block),
              ClearedPaletteBlocks().end());
  }
  // Puts back the watcher that was installed before, so later tests do not report to this list.
  zc_typed::WatchPixelReleases(previous);
}

TEST(PaletteImageTest, CopyPixelsFromMixesIndexNumbers) {
  ZcPtr<ZcPaletteImage> image = NewImage(2, 1, SmallPalette());
  SetIndex(*image, 0, 0, 10);
  ZcTypedIndexedImage plain(1, 1);
  SetIndex(plain, 0, 0, 20);
  // The numbers themselves are mixed, halfway from 10 to 20, with no look at the colours. The
  // source is 1 x 1, so the second pixel is not touched.
  image->CopyPixelsFrom(plain, 0.5f);
  EXPECT_EQ(IndexAt(*image, 0, 0), 15);
  ZcTypedImage<ZcRgb24Pixel> white(2, 1);
  white.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 1, 0);
  // A colour source goes through the palette instead: at full weight, white becomes its nearest
  // entry, 5. Column 0 of the source was never set, so column 1 alone is checked.
  image->CopyPixelsFrom(white, 1.0f);
  EXPECT_EQ(IndexAt(*image, 1, 0), 5);
}

class PaletteImageRegistryTest : public testing::Test {
 protected:
  // The hooks must be in the list before RunClassRegistration walks it. The factory and stream
  // tests below need the classes registered, and this runs before each of them.
  void SetUp() override {
    RegisterTypedImageMakers();
    RegisterTiledImageMakers();
    AddTiledImageRegistrationHooks(m_Lists.classRegistration);
    m_Lists.RunClassRegistration();
  }
  // Members are built in order and before SetUp, so the snapshot exists before any registration
  // here, and it is destroyed after the hook lists.
  ZcClassRegistrySnapshot m_Registry;
  ZcHookLists m_Lists;
};

TEST_F(PaletteImageRegistryTest, TheFactoryMakesPaletteImagesForColourPalettes) {
  ZcShellCapture shell;
  ZcPalette colours = SmallPalette();
  colours.count = 16;
  // The palette decides the class: a colour palette gives the indexed image even though the type
  // asked for is Rgba.
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, 8, ZcFourCC("Rgba"), false, 16, &colours));
  ASSERT_NE(image.Get(), nullptr);
  EXPECT_EQ(image->GetTypeName().Std(), "ZcImageIndexedColor");
  ZcPalette* palette = image->GetPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetCount(), 256);
  EXPECT_EQ(Packed(palette->entries[9]), Packed(Grey(128)));
  // The count limits what is copied: entry 16 was opaque blue in the source, but it is the first
  // one past the 16 used and stays all zero, alpha included.
  EXPECT_EQ(Packed(palette->entries[16]), 0u);

  // A full grey ramp needs no lookup, since each index equals its level, so the same request gives
  // the plain grey image.
  const ZcPalette ramp = indexed_test::GreyRamp();
  ZcPtr<ZcImage> grey = ZcPtr<ZcImage>::Adopt(CreateImageOfType(7, 5, 8, ZcFourCC("Rgba"), false, 256, &ramp));
  ASSERT_NE(grey.Get(), nullptr);
  EXPECT_EQ(grey->GetTypeName().Std(), "ZcImageGray8");
  EXPECT_TRUE(shell.Shown().empty());
}

TEST_F(PaletteImageRegistryTest, AStreamRoundTripKeepsTheIndices) {
  ZcShellCapture shell;
  ZcPtr<ZcPaletteImage> image = NewImage(3, 2, SmallPalette());
  // Entry 200 has the same blue as entry 0, so a record that stored colours and matched them again
  // could not bring this index back.
  SetIndex(*image, 0, 0, 200);
  SetIndex(*image, 2, 1, 9);
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.WriteObject(image.Get());
  ZcMemoryStream input(const_cast<uint8_t*>(stream.Block()), stream.GetSize(), false);
  ZcStream::UseTextParser(&input);
  ZcPtr<ZcStreamable> back = ZcPtr<ZcStreamable>::Adopt(input.ReadObject());
  EXPECT_FALSE(input.HasFailed());
  // The reader creates the object from the class named in the record, so the cast checks that the
  // right class came back; a null result gives null here and stops at the assertion.
  auto* read = dynamic_cast<ZcPaletteImage*>(back.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(PaletteIndices(*read), PaletteIndices(*image));
  // The record holds indices, not the palette.
  EXPECT_FALSE(read->Palette().Equals(image->Palette()));
}

}  // namespace
