// Which way a rich text reaches its target (straight through the target's
// context, through a mask at the cell's margin, run by run axis-aligned or
// through the transform), where each way puts the text, what the colour
// bytes become, and drawings that cannot be done: they change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "image/core/ZcPolyPolygon.h"
#include "platform/win32/Gdi32.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

// Comparisons with NaN are false, so a check such as "scale <= 0" lets it through. The cases that
// use it show that a drawing handles it anyway.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The layer hands out its handles from one counter, so the fonts made
// between two marks are the font handles between them; those still alive
// were never deleted.
uintptr_t HandleMark() {
  // The brush is made only for its number and deleted at once. The marks work because handle
  // numbers keep rising: a font made after one mark and before the next has a number between the
  // two.
  HBRUSH brush = CreateSolidBrush(0);
  DeleteObject(brush);
  return reinterpret_cast<uintptr_t>(brush);
}
int32_t LiveFontsBetween(uintptr_t from, uintptr_t to) {
  int32_t live = 0;
  // Handles go up in steps of 4, and both marks are left out: between 100 and 112 the values 104
  // and 108 are tried.
  for (uintptr_t value = from + 4; value < to; value += 4) {
    // A deleted handle has the type 0, so only fonts still alive are counted; live brushes,
    // bitmaps and contexts in the same span are passed over.
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(value)) == OBJ_FONT) ++live;
  }
  return live;
}

// The platform's own text at (x, y) into a 24-bit offscreen image.
ZcPtr<ZcImage> PlatformText(int32_t width, int32_t height, const char* text, int32_t fontHeight, COLORREF colour,
                            int32_t x, int32_t y, const ZcRgbaFloats& fill) {
  // The same kind of image the direct path draws into, so a comparison with it shows differences
  // in the text alone.
  ZcPtr<ZcImage> image = RecordingOffscreen24(width, height, fill);
  HDC dc = image->GetOffscreenDc();
  // A negative height asks for the height of the characters, not of the cell. Callers therefore
  // pass -14 to match a rich text set at 14.
  HFONT font = CreateFontA(fontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  // In the default opaque mode the platform would paint a box of background colour behind the
  // letters and cover the fill.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text, static_cast<int>(std::string(text).size()));
  // The old font goes back in first: a font must not be deleted while it is selected into a
  // context.
  SelectObject(dc, old);
  DeleteObject(font);
  return image;
}

// The width and height the platform gives a line of text in Arial, measured in a memory context
// without any image. fontHeight is negative as for PlatformText. The tests build their expected
// cells and line steps from it, so that no font metric is written down as a number.
SIZE ExtentOf(const char* text, int32_t fontHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(fontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::string(text).size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

// The settings of one drawing, with defaults that ask for nothing special: unscaled, unturned,
// opaque, all characters. A test states only what it changes. The default x of 20 is also
// subtracted by hand where destinations are checked, so the two must change together.
struct Call {
  ZcDPoint2d origin{20, 10};
  ZcDPoint2d scale{1, 1};
  bool supersample = false;
  double angle = 0;
  bool polygon = false;
  double opacity = 1;
  int32_t first = 0;
  int32_t last = INT32_MAX;
};

// Draws with the settings of `call`. The outline is a closed ring of 400 x 200, larger than the
// targets used here, so passing it changes the path taken without cutting the text.
void DrawWith(ZcRichText& text, ZcImage& target, const Call& call) {
  ZcPolyPolygon outline;
  outline.AddPolygon(ZcPolygon{{0, 0}, {400, 0}, {400, 200}, {0, 200}, {0, 0}});
  text.Draw(target, call.origin, call.scale, call.supersample, nullptr, call.angle, call.polygon ? &outline : nullptr,
            call.opacity, call.first, call.last);
}

// Every pixel, alpha included, as the exchange form shows it.
std::vector<uint32_t> RgbaOf(ZcImage& image) {
  std::vector<uint32_t> pixels;
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      // Red is in the top byte and alpha in the lowest: opaque red gives 0xFF0000FF. Unlike
      // SamePixels, a comparison of these values also sees a difference in alpha alone.
      pixels.push_back(uint32_t{p.red} << 24 | uint32_t{p.green} << 16 | uint32_t{p.blue} << 8 | p.alpha);
    }
  }
  return pixels;
}

}  // namespace

// Each case draws one text and compares the compositions the target recorded with the expected
// ones. Several cases come in pairs just either side of a threshold, such as the angles 1e-7 and
// 1.1e-7, so a changed tolerance shows up as a changed path.
TEST(RichTextDrawPathTest, EachCallTakesThePathItsSettingsAndTextAskFor) {
  RichTextCachesSetAside caches;
  struct Case {
    const char* name;
    const char* text;
    bool direct24;  // a 24-bit offscreen target, else Rgba
    Call call;
    // What the target was asked: "" for the direct path, else the kinds, an
    // axis-aligned one with its destination's offset from the origin (the
    // plain mask path puts the cell 20 pixels in, a run 12).
    std::string kinds;
    // Tells apart the two meanings of an empty `kinds`: the direct path, which leaves ink without
    // any composition, and a drawing that never happened.
    bool inked = true;
  };
  const auto with = [](auto change) {
    Call call;
    change(call);
    return call;
  };
  const Case cases[] = {
      {"direct", "Hello", true, Call{}, ""},
      {"opacity just below 1, direct", "Hello", true, with([](Call& c) { c.opacity = 0.99999995; }), ""},
      {"opacity further below 1, mask", "Hello", true, with([](Call& c) { c.opacity = 0.9999998; }), "blend -20"},
      {"an Rgba target, mask", "Hello", false, Call{}, "blend -20"},
      {"angle 1e-7, plain", "Hello", false, with([](Call& c) { c.angle = 1e-7; }), "blend -20"},
      {"angle 1.1e-7, transformed", "Hello", false, with([](Call& c) { c.angle = 1.1e-7; }), "transformed"},
      {"angle -1.1e-7, transformed", "Hello", false, with([](Call& c) { c.angle = -1.1e-7; }), "transformed"},
      {"scale 1.005 both ways, plain", "Hello", false, with([](Call& c) { c.scale = ZcDPoint2d(1.005, 1.005); }),
       "blend -20"},
      {"scale 1.02 down, run by run", "Hello", false, with([](Call& c) { c.scale = ZcDPoint2d(1, 1.02); }),
       "transformed"},
      {"supersampled", "Hello", false, with([](Call& c) { c.supersample = true; }), "4x -12"},
      {"a line feed later, run by run", "He\nllo", false, Call{}, "blend -12 blend -12"},
      {"a polygon, transformed", "He\nllo", false, with([](Call& c) { c.polygon = true; }),
       "transformed transformed"},
      {"scale 1.005 down: the last run through the transform", "He\nllo", false,
       with([](Call& c) { c.scale = ZcDPoint2d(1, 1.005); }), "blend -12 transformed"},
      {"scale 1.0005 down: all axis-aligned", "He\nllo", false,
       with([](Call& c) { c.scale = ZcDPoint2d(1, 1.0005); }), "blend -12 blend -12"},
      {"supersampled lines", "He\nllo", false, with([](Call& c) { c.supersample = true; }), "4x -12 4x -12"},
      // The walk stops at a pen 12000 pixels down, before the first run.
      {"a drawing point at the depth limit", "Hello", false, with([](Call& c) {
         // Without supersampling this single run would take the plain mask path, not the walk that
         // has the depth limit.
         c.supersample = true;
         c.origin = ZcDPoint2d(20, 12000);
       }),
       "", false},
      // Through the transform, which places nothing at an angle of NaN.
      {"a NaN angle, transformed", "Hello", false, with([](Call& c) { c.angle = kNaN; }), "transformed", false},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    text.SetText(ZcString(c.text), ZcString("Arial"), 14, kBlack);
    // Generic because the list of compositions belongs to RecordingImage, whose two pixel formats
    // are separate types; a ZcImage reference would not reach it.
    const auto drawInto = [&](auto& image) {
      DrawWith(text, *image, c.call);
      std::string kinds;
      for (const Composition& composition : image->compositions) {
        kinds += (kinds.empty() ? "" : " ") + composition.kind;
        // The transformed kinds are recorded with the destination (0, 0), which says nothing about
        // where they land, so only their name is compared.
        if (composition.kind == "blend" || composition.kind == "4x") {
          // Every case keeps the origin's x at 20, so a cell placed at x = 0 reads "blend -20" and
          // one at x = 8 reads "blend -12".
          kinds += " " + std::to_string(composition.destination.x - 20);
        }
      }
      EXPECT_EQ(kinds, c.kinds) << c.name;
      EXPECT_EQ(InkOf(*image).count > 0, c.inked) << c.name;
    };
    if (c.direct24) {
      ZcPtr<RecordingImage<ZcRgb24Pixel>> image = RecordingOffscreen24(200, 60, kWhite);
      drawInto(image);
    } else {
      ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(200, 60, kWhite);
      drawInto(image);
    }
  }
}

TEST(RichTextDrawPathTest, TheDirectPathIsThePlatformsOwnTextAtTheTruncatedPoint) {
  ZcRichText text;
  text.SetText(ZcString("Hello"), ZcString("Arial"), 14, kBlack);
  ZcPtr<RecordingImage<ZcRgb24Pixel>> drawn = RecordingOffscreen24(120, 50, kWhite);
  // The lambda is called on the spot, to set one field of a Call inside the argument list.
  DrawWith(text, *drawn, [] {
    Call call;
    call.origin = ZcDPoint2d(10.7, 20.2);
    return call;
  }());
  // No composition recorded means the text went in through the context; the pixel comparison alone
  // could not prove that.
  EXPECT_TRUE(drawn->compositions.empty());
  // 10.7 and 20.2 become 10 and 20.
  ZcPtr<ZcImage> expected = PlatformText(120, 50, "Hello", -14, RGB(0, 0, 0), 10, 20, kWhite);
  EXPECT_TRUE(SamePixels(*drawn, *expected));

  // Colour channels clamped, times 255, truncated; alpha plays no part.
  struct Case {
    ZcRgbaFloats colour;
    COLORREF bytes;
  };
  // 0.5 * 255 = 127.5 gives 127, 0.25 * 255 = 63.75 gives 63 and 0.999 * 255 = 254.7 gives 254;
  // rounding would give 128, 64 and 255. The first case has alpha 0 and is still drawn in full.
  const Case cases[] = {
      {ZcRgbaFloats(1.5f, -0.2f, 0.5f, 0), RGB(255, 0, 127)},
      {ZcRgbaFloats(0.25f, 1, 0.999f, 1), RGB(63, 255, 254)},
  };
  for (const Case& c : cases) {
    ZcRichText coloured;
    coloured.SetText(ZcString("l"), ZcString("Arial"), 60, c.colour);
    ZcPtr<RecordingImage<ZcRgb24Pixel>> image = RecordingOffscreen24(60, 80, kBlack);
    DrawWith(coloured, *image, Call{});
    ZcPtr<ZcImage> platform = PlatformText(60, 80, "l", -60, c.bytes, 20, 10, kBlack);
    // The red byte, 255 or 63, is enough to name the case that failed.
    EXPECT_TRUE(SamePixels(*image, *platform)) << GetRValue(c.bytes);
  }
}

TEST(RichTextDrawPathTest, TheMaskPathLaysTheSameCoverageAsTheDirectPath) {
  for (const char* what : {"Select file", "gjpq", "W"}) {
    ZcRichText text;
    text.SetText(ZcString(what), ZcString("Arial"), 14, ZcRgbaFloats(0.2f, 0.4f, 0.8f, 1));
    ZcPtr<RecordingImage<ZcRgb24Pixel>> direct = RecordingOffscreen24(120, 40, kWhite);
    DrawWith(text, *direct, Call{});
    ZcPtr<RecordingImage<ZcRgba32Pixel>> masked = RecordingRgba(120, 40, kWhite);
    DrawWith(text, *masked, Call{});
    // Makes sure the second drawing really went through the mask; otherwise the direct path would
    // be compared with itself.
    ASSERT_EQ(masked->Kinds(), "blend") << what;
    EXPECT_TRUE(SamePixels(*masked, *direct, 1)) << what;
    // Two blank images would also be equal.
    EXPECT_GT(InkOf(*masked).count, 0) << what;
  }
}

// A kept coverage laid again must be the mask path's drawing, pixel for
// pixel: over an opaque and a transparent ground, at fractional and negative
// origins, partly off the image, and for texts that leave no ink.
TEST(RichTextDrawPathTest, AKeptCoverageLaysExactlyWhatTheMaskPathLays) {
  struct Case {
    const char* text;
    int32_t height;
    ZcRgbaFloats colour;
    ZcDPoint2d origin;
  };
  const Case cases[] = {
      {"holiday-7.jpg", 2, kBlack, {20, 10}},      {"holiday-7.jpg", 14, kBlack, {0.5, -3.5}},
      {"gjpq W", 30, ZcRgbaFloats(0.2f, 0.4f, 0.8f, 1), {-12.7, 20}}, {"W", 40, kBlack, {100, 30}},
      {" ", 14, kBlack, {20, 10}},                 {"", 14, kBlack, {20, 10}},
  };
  for (const Case& c : cases) {
    // Over the transparent ground the alpha left behind matters too, hence the comparison by
    // RgbaOf and with no tolerance.
    for (const ZcRgbaFloats& ground : {kWhite, ZcRgbaFloats(0, 0, 0, 0)}) {
      ZcRichText text;
      text.SetText(ZcString(c.text), ZcString("Arial"), c.height, c.colour);
      ZcPtr<RecordingImage<ZcRgba32Pixel>> drawn = RecordingRgba(120, 60, ground);
      text.Draw(*drawn, c.origin, ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
      ZcTextCoverage kept;
      ASSERT_TRUE(text.KeepPlainCoverage(kept)) << c.text;
      ZcPtr<RecordingImage<ZcRgba32Pixel>> laid = RecordingRgba(120, 60, ground);
      ZcRichText::DrawCoverage(*laid, kept, c.origin);
      EXPECT_EQ(RgbaOf(*laid), RgbaOf(*drawn)) << c.text << " at " << c.height;
      // Only the inked part is kept.
      const SIZE extent = ExtentOf(c.text, -c.height);
      // Ink is judged by comparing the drawing with an untouched ground, so the blank and the
      // empty text must keep no mask, while text partly off the image must keep one.
      const bool inked = RgbaOf(*drawn) != RgbaOf(*RecordingRgba(120, 60, ground));
      EXPECT_EQ(kept.mask != nullptr, inked) << c.text;
      if (kept.mask) {
        // The plain path's cell has a margin of 20 pixels before the text, so a mask kept with its
        // margins would be wider than this.
        EXPECT_LE(kept.mask->GetSizePoint().x, extent.cx + 4) << c.text;
      }
    }
  }
  // Anything but a single run has no plain coverage.
  ZcRichText lines;
  lines.SetText(ZcString("a\nb"), ZcString("Arial"), 14, kBlack);
  ZcTextCoverage kept;
  EXPECT_FALSE(lines.KeepPlainCoverage(kept));
  EXPECT_FALSE(kept.mask);
}

TEST(RichTextDrawPathTest, RunsFollowTheWalkOneLineHeightBelowTheOther) {
  // a, line feed, b in a red font at (100, 50), nothing scaled or turned.
  ZcRichText text;
  text.SetText(ZcString("a\nb"), ZcString("Arial"), 16, ZcRgbaFloats(1, 0, 0, 1));
  ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(200, 120, kWhite);
  DrawWith(text, *image, [] {
    Call call;
    call.origin = ZcDPoint2d(100.0, 50.0);
    return call;
  }());
  ASSERT_EQ(image->Kinds(), "blend blend");
  const SIZE a = ExtentOf("a", -16);
  const SIZE b = ExtentOf("b", -16);
  const Composition& first = image->compositions[0];
  const Composition& second = image->compositions[1];
  // The origin less the run's margin of 12 on both axes: 100 - 12 and 50 - 12.
  EXPECT_EQ(first.destination, ZcPoint(88, 38));
  EXPECT_EQ(first.source, ZcRect(0, 0, a.cx + 24 + 19, a.cy + 24 - 1));
  // The second line is lower by the first line's height and starts again at the same x.
  EXPECT_EQ(second.destination, ZcPoint(88, 38 + a.cy));
  EXPECT_EQ(second.source, ZcRect(0, 0, b.cx + 24 + 19, b.cy + 24 - 1));
  EXPECT_EQ(first.colour.red, 1.0f);
  EXPECT_EQ(first.colour.green, 0.0f);
  // The cells land where the platform sets the letters.
  ZcPtr<ZcImage> expected = RecordingRgba(200, 120, kWhite);
  // Each letter alone is a single run and takes the plain path, so this also checks that the two
  // paths, with their different margins, agree on where a letter lands.
  ZcRichText alone;
  alone.SetText(ZcString("a"), ZcString("Arial"), 16, ZcRgbaFloats(1, 0, 0, 1));
  alone.Draw(*expected, ZcDPoint2d(100, 50), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
  alone.SetText(ZcString("b"), ZcString("Arial"), 16, ZcRgbaFloats(1, 0, 0, 1));
  alone.Draw(*expected, ZcDPoint2d(100, 50 + a.cy), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
  EXPECT_TRUE(SamePixels(*image, *expected));
}

TEST(RichTextDrawPathTest, OnlyTheCharactersFromFirstToLastAreDrawnStartingAtThePoint) {
  const auto draw = [](const char* what, int32_t first, int32_t last) {
    ZcRichText text;
    text.SetText(ZcString(what), ZcString("Arial"), 14, kBlack);
    ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(120, 40, kWhite);
    Call call;
    // Supersampling sends both drawings run by run; otherwise the whole text "cde" could take the
    // plain path and differ for that reason.
    call.supersample = true;
    call.first = first;
    call.last = last;
    DrawWith(text, *image, call);
    return image;
  };
  // `last` is included: 2 to 4 of "abcdef" is "cde", drawn from the origin and not from where the
  // c would stand in the full text.
  const auto part = draw("abcdef", 2, 4);
  const auto whole = draw("cde", 0, INT32_MAX);
  EXPECT_TRUE(SamePixels(*part, *whole));
  EXPECT_GT(InkOf(*part).count, 0);
  // First after last draws nothing, yet the text takes its font's colour.
  EXPECT_EQ(InkOf(*draw("abcdef", 4, 2)).count, 0);
}

TEST(RichTextDrawPathTest, TheTransformTheDrawingIsGivenIsTheSameAfterIt) {
  ZcRichText text;
  text.SetText(ZcString("ab\ncd"), ZcString("Arial"), 14, ZcRgbaFloats(0, 0.5f, 0, 1));
  ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(200, 100, kWhite);
  ZcTransform transform(ZcDPoint2d(60, 30), ZcDPoint2d(1.5, 1.2), 0.3);
  const ZcDPoint2d anchor = transform.GetAnchor();
  for (const bool supersample : {false, true}) {
    // The same transform serves both rounds, so a value left changed by the first would also spoil
    // the second.
    text.DrawTransformed(*image, transform, supersample, nullptr, nullptr, 1.0, 0, INT32_MAX);
    EXPECT_EQ(transform.GetCenter(), ZcDPoint2d(60, 30));
    EXPECT_EQ(transform.size, ZcDPoint2d(1.5, 1.2));
    EXPECT_EQ(transform.GetAnchor(), anchor);
    EXPECT_EQ(transform.angle, 0.3);
  }
  // Each run went through the transform at the scale the fonts left over.
  ASSERT_EQ(image->Kinds(), "transformed transformed transformed 4x transformed 4x");
  // The fonts are made at the larger scale, 1.5, which leaves 1.5 / 1.5 = 1 across and 1.2 / 1.5 =
  // 0.8 down for the transform.
  for (const Composition& c : image->compositions) EXPECT_EQ(c.scale, ZcDPoint2d(1.0, 1.2 / 1.5));
  EXPECT_EQ(image->compositions[0].colour.green, 0.5f);
}

TEST(RichTextDrawPathTest, EveryFontMadeIsDeletedAndTheContextsFontPutBack) {
  const auto drawAll = [] {
    ZcRichText text;
    text.SetText(ZcString("Two\nlines"), ZcString("Arial"), 14, kBlack);
    // Character 4 is the "l" after the line feed, so the second line gets a font of its own and
    // the walk has to change fonts midway.
    text.Text[4].Font = ZcMake<ZcLogFont>();
    text.Text[4].Font->Hgt.SetValue(-20);
    text.Measure(1.0, 1.0);
    for (const bool supersample : {false, true}) {
      ZcPtr<ZcImage> image = RecordingRgba(120, 80, kWhite);
      // 0.4 is the angle, which sends the text through the transform; the plain text below covers
      // the mask path and the direct path.
      text.Draw(*image, ZcDPoint2d(5, 5), ZcDPoint2d(1, 1), supersample, nullptr, 0.4, nullptr, 1, 0, INT32_MAX);
    }
    ZcRichText plain;
    plain.SetText(ZcString("One"), ZcString("Arial"), 14, kBlack);
    plain.Measure(1.0, 1.0);
    ZcPtr<ZcImage> image = RecordingRgba(120, 80, kWhite);
    plain.Draw(*image, ZcDPoint2d(5, 5), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
    ZcPtr<ZcImage> direct = RecordingOffscreen24(120, 80, kWhite);
    plain.Draw(*direct, ZcDPoint2d(5, 5), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
  };
  RichTextCachesSetAside caches;
  const uintptr_t from = HandleMark();
  drawAll();
  const uintptr_t to = HandleMark();
  // Guards the next check, which would also hold if no font had been made: with steps of 4, more
  // than 40 means at least ten handles between the marks.
  EXPECT_GT(to - from, 4 * 10u);
  EXPECT_EQ(LiveFontsBetween(from, to), 0);
}

TEST(RichTextDrawPathTest, DrawingsThatCannotBeDoneChangeNothing) {
  RichTextCachesSetAside caches;
  ZcShellCapture shell;
  ZcSystemUi* previousUi = InstallSystemUi(&GetSystemUiDouble());
  GetSystemUiDouble().SetEcho(false);
  GetSystemUiDouble().Forget();
  struct Case {
    const char* name;
    int32_t height;
    bool twoFonts;
    Call call;
  };
  const auto with = [](auto change) {
    Call call;
    change(call);
    return call;
  };
  // The scales are tried with NaN on either side because picking the larger of two values by a
  // comparison can give a different result depending on which one is NaN. For (-1, -2) the larger
  // is -1.
  const Case cases[] = {
      // Measured at 16 times its size, a two-font text asks for a scratch
      // image of about 220,000 x 450,000 pixels.
      {"a scratch image past the cap", 25000, true, with([](Call& c) { c.supersample = true; })},
      {"largest scale 0", 14, false, with([](Call& c) { c.scale = ZcDPoint2d(0, 0); })},
      {"largest scale -1", 14, false, with([](Call& c) { c.scale = ZcDPoint2d(-1, -2); })},
      {"a NaN scale", 14, false, with([](Call& c) { c.scale = ZcDPoint2d(kNaN, 1); })},
      {"a NaN scale down", 14, false, with([](Call& c) { c.scale = ZcDPoint2d(1, kNaN); })},
      {"an endless scale", 14, false, with([](Call& c) { c.scale = ZcDPoint2d(HUGE_VAL, 1); })},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    text.SetText(ZcString("ab"), ZcString("Arial"), c.height, kBlack);
    // The copy has the same values but is another object, which is enough to make the second
    // character start a run of its own.
    if (c.twoFonts) text.Text[1].Font = text.Characters()[0].Font->Duplicate();
    ZcPtr<RecordingImage<ZcRgba32Pixel>> image = RecordingRgba(100, 40, kWhite);
    DrawWith(text, *image, c.call);
    EXPECT_EQ(image->Kinds(), "") << c.name;
    EXPECT_EQ(InkOf(*image).count, 0) << c.name;
  }
  // The refusal was the platform's own.
  const std::vector<ZcShownBox> boxes = GetSystemUiDouble().Boxes();
  // Put back before the ASSERT below, which leaves the test when it fails and would otherwise
  // leave the double installed for later tests. The boxes are copied out first.
  InstallSystemUi(previousUi);
  ASSERT_FALSE(boxes.empty());
  // rfind from position 0 finds the words only at the very start, so this is a test of the prefix;
  // the sizes that follow are left open.
  EXPECT_EQ(boxes[0].text.Std().rfind("Could not create bitmap W ", 0), 0u);
}
