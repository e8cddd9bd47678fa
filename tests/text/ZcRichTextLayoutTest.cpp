// Measuring (one call for a run, character by character for anything else,
// with the limits on depth and lines), the shared measuring image, the
// rich text's scratch image growing and never shrinking, and the image
// model's text drawing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/Gdi32.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

ZcRect PosOf(const ZcRichText& text, size_t index) { return text.Characters()[index].Pos.Value(); }

}  // namespace

TEST(RichTextLayoutTest, AMeasurementPlacesEveryCharacterOfALaidOutText) {
  RichTextCachesSetAside caches;
  ZcRichText hello;
  hello.SetText(ZcString("Hello"), ZcString("Arial"), 14, kBlack);
  EXPECT_EQ(hello.Measure(1.0, 1.0), ZcDPoint2d(32, 16));
  EXPECT_EQ(PosOf(hello, 0), kEmptyRect);

  // a, line feed, b in one font of height -16: laid out at -64.
  ZcRichText lines;
  lines.SetText(ZcString("a\nb"), ZcString("Arial"), 16, kBlack);
  struct Case {
    double posDivisor;
    ZcRect a;
    ZcRect b;
  };
  const Case cases[] = {
      {1.0, ZcRect(0, 0, 35, 71), ZcRect(0, 72, 35, 143)},
      {4.0, ZcRect(0, 0, 8, 17), ZcRect(0, 18, 8, 35)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines.Measure(1.0, c.posDivisor), ZcDPoint2d(9.0, 36.0)) << c.posDivisor;
    EXPECT_EQ(PosOf(lines, 0), c.a) << c.posDivisor;
    EXPECT_EQ(PosOf(lines, 1), kEmptyRect) << c.posDivisor;
    EXPECT_EQ(PosOf(lines, 2), c.b) << c.posDivisor;
  }
  // Twice the scale: the fonts made at -128 (b 71 wide, cells 143 high), the
  // totals a quarter of that.
  EXPECT_EQ(lines.Measure(2.0, 1.0), ZcDPoint2d(17.75, 71.5));
}

TEST(RichTextLayoutTest, EmptyLinesAddNoHeight) {
  // Laid out at 4 x 16 a line is 72 units, 18 pixels; "ab" measured as one
  // run at its own size is 17 pixels high.
  struct Case {
    const char* text;
    double height;
  };
  const Case cases[] = {
      {"\n\n", 0}, {"ab\n", 18}, {"ab\n\ncd", 36}, {"ab\ncd\n", 36},
      // A line feed first with nothing after it to break is one run: the
      // feed is measured as a character and makes no line.
      {"\nab", 17},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    text.SetText(ZcString(c.text), ZcString("Arial"), 16, kBlack);
    EXPECT_EQ(text.Measure(1.0, 1.0).y, c.height) << c.text;
  }
  // Line feeds alone are placed nowhere.
  ZcRichText feeds;
  feeds.SetText(ZcString("\n\n"), ZcString("Arial"), 16, kBlack);
  EXPECT_EQ(feeds.Measure(1.0, 1.0), ZcDPoint2d(0, 0));
  EXPECT_EQ(PosOf(feeds, 0), kEmptyRect);
  EXPECT_EQ(PosOf(feeds, 1), kEmptyRect);
}

TEST(RichTextLayoutTest, TheLayoutStopsAtThe101stLineFeedAndAtTheDepthLimit) {
  std::string text;
  for (int32_t i = 0; i < 150; ++i) text += "a\n";
  ZcRichText many;
  many.SetText(ZcString(text.c_str()), ZcString("Arial"), 16, kBlack);
  EXPECT_EQ(many.Measure(1.0, 1.0).y, 101 * 18.0);
  EXPECT_EQ(PosOf(many, 200).top, 100 * 72);
  EXPECT_EQ(PosOf(many, 202), kEmptyRect);

  // At 4 x 2000 two lines are deeper than 12000 units: the line feed after
  // the second ends the layout, and the third line is placed nowhere.
  ZcRichText deep;
  deep.SetText(ZcString("a\nb\nc"), ZcString("Arial"), 2000, kBlack);
  const ZcDPoint2d extent = deep.Measure(1.0, 1.0);
  EXPECT_NE(PosOf(deep, 2), kEmptyRect);
  EXPECT_EQ(PosOf(deep, 4), kEmptyRect);
  EXPECT_EQ(extent.y, (PosOf(deep, 2).bottom + 1) * 0.25);
}

TEST(RichTextLayoutTest, AFontOfHeightZeroMeasuresInThePlatformsDefaultSize) {
  ZcRichText run;
  run.SetText(ZcString("a"), ZcString("Arial"), 0, kBlack);
  EXPECT_EQ(run.Measure(1.0, 1.0).y, 16.0);
  // Laid out, its size is not scaled: a quarter of it after the totals.
  ZcRichText lines;
  lines.SetText(ZcString("a\na"), ZcString("Arial"), 0, kBlack);
  EXPECT_EQ(lines.Measure(1.0, 1.0).y, 2 * 16 * 0.25);
}

TEST(RichTextLayoutTest, TextsWithoutAScratchImageShareOneMeasuringImage) {
  RichTextCachesSetAside caches;
  ZcRichTextModule& module = *ZcRichTextModule::Get();
  ZcRichText empty;
  EXPECT_EQ(empty.Measure(1.0, 1.0), ZcDPoint2d(0, 0));
  EXPECT_EQ(module.measuringImage.Get(), nullptr);

  ZcRichText first;
  first.SetText(ZcString("one"), ZcString("Arial"), 14, kBlack);
  first.Measure(1.0, 1.0);
  ZcImage* shared = module.measuringImage.Get();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetSizePoint(), ZcPoint(320, 240));
  ZcRichText second;
  second.SetText(ZcString("two\nlines"), ZcString("Arial"), 14, kBlack);
  second.Measure(1.0, 1.0);
  EXPECT_EQ(module.measuringImage.Get(), shared);
  EXPECT_EQ(first.ScratchImage(), nullptr);
}

TEST(RichTextLayoutTest, TheScratchImageGrowsWithItsRequestsAndNeverShrinks) {
  RichTextCachesSetAside caches;
  ZcScratchImageCache& cache = ZcRichTextModule::Get()->scratchImages;
  ZcRichText text;
  struct Step {
    int32_t width;
    int32_t height;
    bool made;
    ZcPoint size;
  };
  const Step steps[] = {
      {320, 16, true, ZcPoint(344, 40)},
      {320, 16, false, ZcPoint(344, 40)},
      {10, 10, false, ZcPoint(344, 40)},
      {100, 100, true, ZcPoint(344, 124)},
      // Beyond 999999 a request keeps the recorded size on its axis.
      {1000000, 10, true, ZcPoint(368, 124)},
      {10, 2000000, true, ZcPoint(368, 148)},
  };
  ZcPtr<ZcImage> before;
  for (const Step& step : steps) {
    const bool made = text.EnsureScratchImage(step.width, step.height);
    EXPECT_EQ(made, step.made) << step.width << " x " << step.height;
    const ZcImage* scratch = text.ScratchImage();
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(scratch->GetSizePoint(), step.size) << step.width << " x " << step.height;
    EXPECT_NE(scratch->GetOffscreenDc(), nullptr);
    if (made) {
      // A new image is black; the one it replaced went, not into the cache.
      ZcImage& fresh = *const_cast<ZcImage*>(scratch);
      EXPECT_EQ(InkOf(fresh).count, 0);
      EXPECT_EQ(fresh.GetPixelRgba32(0, 0).red, 0);
      if (before) {
        EXPECT_EQ(before->RefCount(), 1u);
      }
      EXPECT_EQ(cache.Entry(0).Get(), nullptr);
    }
    before = ZcPtr<ZcImage>(const_cast<ZcImage*>(scratch));
  }
  // A kept image keeps its pixels.
  ZcImage& kept = *before;
  ZcRgba32Pixel white;
  white.red = white.green = white.blue = white.alpha = 255;
  kept.PutPixelRgba32(white, 3, 3);
  EXPECT_FALSE(text.EnsureScratchImage(1, 1));
  EXPECT_EQ(kept.GetPixelRgba32(3, 3).green, 255);
}

TEST(RichTextLayoutTest, AnEmptyTextDrawsNothingYetSizesItsScratchImageForTheRun) {
  RichTextCachesSetAside caches;
  for (const bool supersample : {false, true}) {
    ZcRichText text;
    ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(40, 20, kWhite);
    ZcTransform transform(ZcDPoint2d(5, 5), ZcDPoint2d(1, 1), 0.0);
    text.DrawTransformed(*image, transform, supersample, nullptr, nullptr, 1.0, 0, INT32_MAX);
    EXPECT_EQ(image->Kinds(), "");
    ASSERT_NE(text.ScratchImage(), nullptr);
    EXPECT_EQ(text.ScratchImage()->GetSizePoint(), supersample ? ZcPoint(146, 104) : ZcPoint(110, 68));
  }
}

TEST(RichTextLayoutTest, TheImageModelDrawsItsTextThroughTheTransformedPath) {
  ZcDrawTextInImage previous = InstallDrawTextInImage(&DrawTextInImage);
  ZcRgba32Pixel colour;
  colour.blue = 0x00;
  colour.green = 0x80;
  colour.red = 0xFF;
  colour.alpha = 0xFF;
  const auto draw = [&](float height, float last) {
    ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(160, 40, kWhite);
    image->DrawText(ZcString("Select"), ZcDPoint2d(10, 5), ZcString("Arial"), colour, height, 0.0, last);
    return image;
  };
  const auto drawn = draw(12.9f, 1.0f);
  InstallDrawTextInImage(previous);
  // Smoothed, through the transform's axis-aligned composition, even at angle 0.
  ASSERT_EQ(drawn->Kinds(), "4x");
  const ZcRgbaFloats expected(1.0f, 0x80 * (1.0f / 255.0f), 0.0f, 1.0f);
  EXPECT_EQ(drawn->compositions[0].colour.red, expected.red);
  EXPECT_EQ(drawn->compositions[0].colour.green, expected.green);
  EXPECT_NEAR(drawn->compositions[0].colour.green, 0.50196, 1e-5);
  EXPECT_EQ(drawn->compositions[0].colour.blue, 0.0f);
  EXPECT_EQ(drawn->compositions[0].colour.alpha, 1.0f);
  InstallDrawTextInImage(&DrawTextInImage);
  EXPECT_TRUE(SamePixels(*drawn, *draw(12.0f, 0.25f)));
  EXPECT_FALSE(SamePixels(*drawn, *draw(13.0f, 1.0f)));
  InstallDrawTextInImage(previous);
}
