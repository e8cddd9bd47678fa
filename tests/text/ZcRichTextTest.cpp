// The rich text as windows use it: setting text in one font, the style
// setters, measuring against the platform's own advances, and drawing white
// on black through a scratch image into an Rgba image, plain and smoothed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "platform/win32/Gdi32.h"
#include "text/ZcRichText.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

// The sum of the platform's advances of `text` in a font of the record, and
// the font's cell height.
struct PlatformExtent {
  int32_t width = 0;
  int32_t height = 0;
};
// A negative height asks Windows for a character height, a positive one for a cell height, so
// callers pass -14 to match a rich text of 14. The advances are added one character at a time,
// which leaves out kerning between pairs.
PlatformExtent AdvancesOf(const std::string& text, const char* face, int32_t height, int32_t weight = FW_DONTCARE) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, font);
  PlatformExtent extent;
  // The unsigned type matters: a byte above 0x7F in a signed char would turn negative and reach
  // GetCharWidth32A as a huge character code.
  for (unsigned char c : text) {
    INT advance = 0;
    GetCharWidth32A(dc, c, c, &advance);
    extent.width += advance;
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  extent.height = metrics.tmHeight;
  // The old font goes back first, because GDI does not delete a font that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return extent;
}

// Builds a new text for each call, so no font or style is carried over from one measurement to the
// next. SetBold has to follow SetText, since a SetText that makes a new font would take the weight
// back from the face.
ZcDPoint2d MeasureText(const std::string& text, const char* face, int32_t height, bool bold = false) {
  ZcRichText richText;
  richText.SetText(ZcString(text.c_str()), ZcString(face), height, kBlack);
  if (bold) richText.SetBold(true);
  return richText.Measure(1.0, 1.0);
}

ZcPtr<ZcImage> NewRgbaImage(int32_t width, int32_t height, const ZcRgbaFloats& fill) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  image->FillRegion(fill);
  return image;
}

// Compares exactly and includes alpha, which the drawing tests need to tell a pixel of alpha 255
// from one of 128.
bool SamePixel(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

ZcRgba32Pixel Bytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  ZcRgba32Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  pixel.alpha = alpha;
  return pixel;
}

// Varies only the place, the smoothing and the clip; the scale stays 1 and the angle 0, so pixel
// positions can be compared directly with AdvancesOf at the same height. The point given is the
// top left corner of the text's cell, not its baseline.
void DrawAt(ZcRichText& richText, ZcImage& image, double x, double y, bool smooth, const ZcRect* clip = nullptr) {
  richText.Draw(image, ZcDPoint2d(x, y), ZcDPoint2d(1.0, 1.0), smooth, clip, 0.0, nullptr, 1.0, 0, INT32_MAX);
}

}  // namespace

TEST(RichTextSetTest, OneFontOnTheFirstCharacterKeptWhileFaceColourAndHeightMatch) {
  ZcRichText richText;
  richText.SetText(ZcString("Hello"), ZcString("Arial"), 14, ZcRgbaFloats(1, 0, 0, 1));
  const ZcTextList& characters = richText.Characters();
  ASSERT_EQ(characters.size(), 5u);
  const std::vector<int32_t> codes = {72, 101, 108, 108, 111};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(characters[i].Char.Value(), codes[i]);
    // Only the first character carries a font; the others hold null, so code that reads a later
    // character's font has to expect that.
    EXPECT_EQ(characters[i].Font.Get() != nullptr, i == 0);
  }
  ZcLogFont* font = characters[0].Font.Get();
  // A positive height is stored negated, 14 as -14, which is the sign Windows reads as a character
  // height.
  EXPECT_EQ(font->Hgt.Value(), -14);
  EXPECT_STREQ(font->Face.Value().Text(), "Arial");

  struct Case {
    const char* name;
    const char* face;
    int32_t height;
    ZcRgbaFloats colour;
    bool kept;
  };
  const Case cases[] = {
      {"same", "Arial", 14, ZcRgbaFloats(1, 0, 0, 1), true},
      {"channel 5e-6 away", "Arial", 14, ZcRgbaFloats(1, 0, 0.000005f, 1), true},
      {"channel 2e-5 away", "Arial", 14, ZcRgbaFloats(1, 0, 0.00002f, 1), false},
      {"face in another case", "arial", 14, ZcRgbaFloats(1, 0, 0, 1), false},
      {"negative height", "Arial", -14, ZcRgbaFloats(1, 0, 0, 1), false},
      {"other height", "Arial", 13, ZcRgbaFloats(1, 0, 0, 1), false},
  };
  // The cases mark out when SetText keeps the font. Colour channels may differ a little, 5e-6
  // still matching and 2e-5 no longer, while the face is compared with its case and the height as
  // asked, sign included.
  for (const Case& c : cases) {
    ZcRichText text;
    text.SetText(ZcString("Hello"), ZcString("Arial"), 14, ZcRgbaFloats(1, 0, 0, 1));
    ZcPtr<ZcLogFont> before = text.Characters()[0].Font;
    // The new text differs in length and content from "Hello", which shows that the characters
    // play no part in keeping the font.
    text.SetText(ZcString("Hi\xE9"), ZcString(c.face), c.height, c.colour);
    ASSERT_EQ(text.Characters().size(), 3u) << c.name;
    // Characters are stored as signed bytes: 0xE9 is 233, and 233 - 256 gives -23.
    EXPECT_EQ(text.Characters()[2].Char.Value(), -23) << c.name;
    EXPECT_EQ(text.Characters()[0].Font.Get() == before.Get(), c.kept) << c.name;
    // Both signs end up negative in the record: 13 is stored as -13, and -14 stays -14.
    EXPECT_EQ(text.Characters()[0].Font->Hgt.Value(), c.height < 0 ? c.height : -c.height) << c.name;
    // A kept font keeps the colour it had, near as the new one may be.
    const ZcRgbaFloats stored = text.Characters()[0].Font->Color.Value();
    EXPECT_EQ(stored.blue, c.kept ? 0.0f : c.colour.blue) << c.name;
  }

  // A negative height never matches the stored one; its size does. The
  // fonts compared are held, so a replaced one cannot come back at the
  // same address.
  ZcRichText text;
  // The stored height is -14 and its size 14. Asking for -14 again compares -14 with 14 and makes
  // a new font, while asking for 14 afterwards finds a match.
  text.SetText(ZcString("a"), ZcString("Arial"), -14, kBlack);
  const ZcPtr<ZcLogFont> first = text.Characters()[0].Font;
  text.SetText(ZcString("a"), ZcString("Arial"), -14, kBlack);
  const ZcPtr<ZcLogFont> second = text.Characters()[0].Font;
  EXPECT_NE(second.Get(), first.Get());
  text.SetText(ZcString("a"), ZcString("Arial"), 14, kBlack);
  EXPECT_EQ(text.Characters()[0].Font.Get(), second.Get());
}

TEST(RichTextSetTest, TheLowestHeightIsKeptAndNeverMatchesAnotherOne) {
  // A height read from a file may be any 32-bit value; its size does not fit.
  ZcRichText text;
  // A negative height is stored as it comes. Negating INT32_MIN would need 2147483648, one more
  // than an int32_t holds.
  text.SetText(ZcString("a"), ZcString("Arial"), INT32_MIN, kBlack);
  ZcPtr<ZcLogFont> first = text.Characters()[0].Font;
  EXPECT_EQ(first->Hgt.Value(), INT32_MIN);
  // INT32_MIN comes first, to show that it does not even match itself. INT32_MAX follows because a
  // size clamped to the largest value would wrongly equal it.
  for (const int32_t height : {INT32_MIN, INT32_MAX}) {
    text.SetText(ZcString("a"), ZcString("Arial"), height, kBlack);
    EXPECT_NE(text.Characters()[0].Font.Get(), first.Get()) << height;
    // Holding the font just compared keeps its address in use, so the next pass cannot mistake a
    // new font at that address for the old one.
    first = text.Characters()[0].Font;
  }
  // The last pass asked for INT32_MAX, whose negation, -2147483647, does fit and is stored.
  EXPECT_EQ(first->Hgt.Value(), -INT32_MAX);
}

// Pairs each style setter with a reader of the field it changes, so that one loop checks the three
// styles against the same rules.
TEST(RichTextSetTest, StylesChangeTheFirstFontAndSurviveAnUnchangedSetText) {
  struct Case {
    void (ZcRichText::*setter)(bool);
    int32_t (*read)(const ZcLogFont&);
    int32_t on;
  };
  const Case cases[] = {
      {&ZcRichText::SetBold, [](const ZcLogFont& f) { return f.Wgt.Value(); }, 700},
      {&ZcRichText::SetItalic, [](const ZcLogFont& f) { return static_cast<int32_t>(f.It.Value()); }, 1},
      {&ZcRichText::SetUnderline, [](const ZcLogFont& f) { return static_cast<int32_t>(f.Und.Value()); }, 1},
  };
  for (const Case& c : cases) {
    // A setter on an empty text needs a font to write to, so it leaves one character of code 0
    // that carries the font. The text is then no longer empty.
    ZcRichText empty;
    (empty.*c.setter)(true);
    ASSERT_EQ(empty.Characters().size(), 1u);
    EXPECT_EQ(empty.Characters()[0].Char.Value(), 0);
    EXPECT_EQ(c.read(*empty.Characters()[0].Font), c.on);

    ZcRichText text;
    text.SetText(ZcString("ab"), ZcString("Arial"), 14, kBlack);
    (text.*c.setter)(true);
    // Face, size and colour are unchanged, so the font is kept, and the style with it, although
    // the text grew by a character.
    text.SetText(ZcString("abc"), ZcString("Arial"), 14, kBlack);
    EXPECT_EQ(c.read(*text.Characters()[0].Font), c.on);
    (text.*c.setter)(false);
    // Switching off writes 0 for weight too, which is FW_DONTCARE and not the 400 of a normal
    // face.
    EXPECT_EQ(c.read(*text.Characters()[0].Font), 0);
    // A new font (another height) takes the face's own values instead.
    (text.*c.setter)(true);
    // Height 15 no longer matches the stored 14, so the styled font is replaced and the style is
    // lost. Callers have to set styles again after such a change.
    text.SetText(ZcString("abc"), ZcString("Arial"), 15, kBlack);
    EXPECT_NE(c.read(*text.Characters()[0].Font), c.on);
  }
}

TEST(RichTextSetTest, AFaceLongerThanTheRecordIsCutThereAndStillKeepsItsFont) {
  const std::string face(40, 'F');
  ZcRichText text;
  text.SetText(ZcString("x"), ZcString(face.c_str()), 12, kBlack);
  ZcLogFont* font = text.Characters()[0].Font.Get();
  // The record keeps the 40 characters; only the LOGFONT made from it is cut, since lfFaceName has
  // 32 places and the last is the terminating zero, which leaves 31.
  EXPECT_EQ(font->Face.Value().Length(), 40);
  EXPECT_EQ(std::string(font->ToLogFont().lfFaceName), face.substr(0, 31));
  // The font is kept because the whole face is compared. Comparing with the cut name would find 31
  // characters against 40 and make a new font at each SetText.
  text.SetText(ZcString("y"), ZcString(face.c_str()), 12, kBlack);
  EXPECT_EQ(text.Characters()[0].Font.Get(), font);
  // No installed font needs to have this name: the platform puts another face in its place, so the
  // text still has a width.
  EXPECT_GT(text.Measure(1.0, 1.0).x, 0.0);
}

TEST(RichTextMeasureTest, ASingleRunIsTheSumOfThePlatformsAdvances) {
  const PlatformExtent expected = AdvancesOf("Select file", "Arial", -14);
  const ZcDPoint2d measured = MeasureText("Select file", "Arial", 14);
  // Exact equality holds here because a single line is measured at its own size, in whole pixels,
  // with no scaling back.
  EXPECT_EQ(measured.x, expected.width);
  EXPECT_EQ(measured.y, expected.height);
  // The sign of the height tells fonts apart in SetText but does not change the measured width.
  EXPECT_EQ(MeasureText("Select file", "Arial", -14).x, measured.x);
  EXPECT_GT(MeasureText("Select file", "Arial", 14, true).x, measured.x);
  // An empty text has no width; its height is left open here.
  EXPECT_EQ(MeasureText("", "Arial", 14).x, 0.0);
}

TEST(RichTextMeasureTest, LinesAreLaidOutAtFourTimesTheSizeAndTheWidestWins) {
  // Two lines: every character measured at four times the height, the
  // totals scaled back by a quarter.
  const PlatformExtent wide = AdvancesOf("Select file", "Arial", -56);
  const PlatformExtent narrow = AdvancesOf("ab", "Arial", -56);
  const ZcDPoint2d first = MeasureText("ab\nSelect file", "Arial", 14);
  const ZcDPoint2d second = MeasureText("Select file\nab", "Arial", 14);
  // Multiplying a whole number by 0.25 is exact in a double, so the widths can be compared without
  // a tolerance; 201 pixels, for example, would give 50.25.
  EXPECT_EQ(first.x, wide.width * 0.25);
  EXPECT_EQ(second.x, first.x);
  EXPECT_EQ(first.y, 2 * wide.height * 0.25);
  // Confirms what the two checks above rest on: "ab" is the narrower line, so the width found
  // belongs to the other one whichever comes first.
  EXPECT_LT(narrow.width, wide.width);
  // A trailing line feed adds no height; nothing wraps.
  EXPECT_EQ(MeasureText("Select file\n", "Arial", 14).y, wide.height * 0.25);
}

TEST(RichTextMeasureTest, AnEmptyFaceMeasuresAsArial) {
  // One text of a single line and one of two, because the two are measured in different ways and
  // the replacement of the empty face has to hold for both.
  for (const char* text : {"Select file", "two\nlines"}) {
    EXPECT_EQ(MeasureText(text, "", 14).x, MeasureText(text, "Arial", 14).x) << text;
    EXPECT_EQ(MeasureText(text, "", 14).y, MeasureText(text, "Arial", 14).y) << text;
  }
}

TEST(RichTextMeasureTest, AUtf8SequenceIsOneCharacterOfTheLayout) {
  const PlatformExtent glyphs = AdvancesOf("a", "Arial", -56);
  // "é" is two bytes; laid out character by character it is one glyph.
  const ZcDPoint2d measured = MeasureText("a\n\xC3\xA9", "Arial", 14);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE accent{};
  // Both bytes go in one call, so the platform sees the whole sequence. AdvancesOf would ask for
  // the advance of each byte by itself.
  GetTextExtentPoint32A(dc, "\xC3\xA9", 2, &accent);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // Each line holds one glyph, so the wider of the two, scaled back by a quarter, is the width of
  // the text.
  EXPECT_EQ(measured.x, std::max(glyphs.width, static_cast<int32_t>(accent.cx)) * 0.25);
}

TEST(RichTextDrawTest, AFullyCoveredPixelTakesTheColourAtFullAlphaOthersBlend) {
  const ZcRgba32Pixel background = Bytes(0, 0, 255, 255);
  ZcPtr<ZcImage> image = NewRgbaImage(120, 120, ZcRgbaFloats(0, 0, 1, 1));
  ZcRichText text;
  // The height of 100 makes the stem of the "l" several pixels wide, which gives fully covered
  // pixels inside it and partly covered ones at its edges. The alpha of 0.5 is there to show that
  // it does not thin the colour of a full pixel.
  text.SetText(ZcString("l"), ZcString("Arial"), 100, ZcRgbaFloats(1, 0, 0, 0.5f));
  DrawAt(text, *image, 10, 5, false);
  int32_t full = 0;
  int32_t partial = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 120; ++x) {
      const ZcRgba32Pixel p = image->GetPixelRgba32(x, y);
      if (SamePixel(p, background)) continue;
      // Red at 255 marks full coverage, since the background has no red. Such a pixel must have
      // lost its blue entirely and have alpha 255, not 128.
      if (p.red == 255) {
        EXPECT_TRUE(SamePixel(p, Bytes(255, 0, 0, 255))) << x << "," << y;
        ++full;
      } else {
        // A partly covered pixel is a mix, so some of the background's blue has to remain.
        EXPECT_GT(p.blue, 0) << x << "," << y;
        ++partial;
      }
    }
  }
  EXPECT_GT(full, 100);
  EXPECT_GT(partial, 0);
}

// The smoothed path treats alpha differently from the plain one: a fully covered block takes the
// colour's own alpha, and 0.5 of 255, rounded up from 127.5, is 128.
TEST(RichTextDrawTest, SmoothedAFullBlockWritesTheColoursFourBytes) {
  ZcPtr<ZcImage> image = NewRgbaImage(120, 120, ZcRgbaFloats(0, 0, 1, 1));
  ZcRichText text;
  text.SetText(ZcString("l"), ZcString("Arial"), 100, ZcRgbaFloats(0, 1, 0, 0.5f));
  DrawAt(text, *image, 10, 5, true);
  int32_t full = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 120; ++x) {
      const ZcRgba32Pixel p = image->GetPixelRgba32(x, y);
      // Only fully covered pixels are judged; the blended ones at the edges have less green and
      // are passed over.
      if (p.green == 255) {
        EXPECT_TRUE(SamePixel(p, Bytes(0, 255, 0, 128))) << x << "," << y;
        ++full;
      }
    }
  }
  EXPECT_GT(full, 100);
}

TEST(RichTextDrawTest, PlainBoldAndSmoothedTextsShareTheirPlace) {
  struct Drawn {
    Ink ink;
  };
  // Each call draws on a white image of its own at (20, 10), so the ink boxes differ only by
  // weight and smoothing.
  const auto draw = [&](bool bold, bool smooth) {
    ZcPtr<ZcImage> image = NewRgbaImage(200, 40, ZcRgbaFloats(1, 1, 1, 1));
    ZcRichText text;
    text.SetText(ZcString("Select file"), ZcString("Arial"), 14, ZcRgbaFloats(0.1f, 0.1f, 0.1f, 1));
    if (bold) text.SetBold(true);
    DrawAt(text, *image, 20, 10, smooth);
    return InkOf(*image);
  };
  const Ink plain = draw(false, false);
  const Ink bold = draw(true, false);
  const Ink smooth = draw(false, true);
  // Measured at -14, the size the plain text is drawn at, so 20 + width is the right end of its
  // cell.
  const int32_t width = AdvancesOf("Select file", "Arial", -14).width;
  // The ink starts near the cell's corner at (20, 10) and stays in the cell.
  EXPECT_GE(plain.box.left, 20);
  EXPECT_LE(plain.box.left, 22);
  EXPECT_GE(plain.box.top, 10);
  EXPECT_LE(plain.box.right, 20 + width);
  // Bold has to show both as more ink and as a longer line, since its advances are wider too.
  EXPECT_GT(bold.count, plain.count);
  EXPECT_GT(bold.box.right, plain.box.right);
  // Smoothing changes only the edges.
  EXPECT_NEAR(smooth.box.left, plain.box.left, 1);
  EXPECT_NEAR(smooth.box.right, plain.box.right, 1);
  EXPECT_NEAR(smooth.box.top, plain.box.top, 1);
  EXPECT_NEAR(smooth.box.bottom, plain.box.bottom, 1);
}

TEST(RichTextDrawTest, LargeTextKeepsItsDescendersOnBothPaths) {
  Ink inks[2];
  // The plain drawing goes to inks[0] and the smoothed one to inks[1], to be compared after both
  // are done.
  for (bool smooth : {false, true}) {
    ZcPtr<ZcImage> image = NewRgbaImage(300, 200, ZcRgbaFloats(1, 1, 1, 1));
    ZcRichText text;
    text.SetText(ZcString("gjp"), ZcString("Arial"), 100, kBlack);
    DrawAt(text, *image, 10, 10, smooth);
    inks[smooth ? 1 : 0] = InkOf(*image);
  }
  // The descenders reach well below the baseline (about 0.9 of the height).
  EXPECT_GT(inks[0].box.bottom, 10 + 100);
  // The two paths may differ by a pixel at the edges, but a glyph cut off at the bottom on one of
  // them would differ by far more.
  EXPECT_NEAR(inks[0].box.bottom, inks[1].box.bottom, 1);
  EXPECT_NEAR(inks[0].box.top, inks[1].box.top, 1);
}

TEST(RichTextDrawTest, NothingChangesOutsideTheClip) {
  for (bool smooth : {false, true}) {
    ZcPtr<ZcImage> image = NewRgbaImage(200, 40, ZcRgbaFloats(1, 1, 1, 1));
    ZcRichText text;
    text.SetText(ZcString("Select file"), ZcString("Arial"), 14, kBlack);
    // The text starts at 20, left of the clip, so there is ink to cut away. The clip spans the
    // image's 40 rows, 0 to 39, which leaves only its left and right edges to be tested.
    const ZcRect clip(30, 0, 50, 39);
    DrawAt(text, *image, 20, 10, smooth, &clip);
    const Ink ink = InkOf(*image);
    // Without this check a clip that suppressed the whole text would pass the two below.
    EXPECT_GT(ink.count, 0) << smooth;
    EXPECT_GE(ink.box.left, 30) << smooth;
    EXPECT_LE(ink.box.right, 50) << smooth;
  }
}

TEST(RichTextDrawTest, TheImageModelDrawsItsTextThroughTheRichText) {
  // The hook is emptied first, so the text can reach the image only through what the startup call
  // installs. The former hook is kept to be put back.
  ZcDrawTextInImage previous = InstallDrawTextInImage(nullptr);
  ZcRichTextUnitStartup();
  ZcPtr<ZcImage> image = NewRgbaImage(200, 40, ZcRgbaFloats(1, 1, 1, 1));
  ZcRgba32Pixel colour = Bytes(255, 0, 0, 255);
  // The size of 14.9 is cut to 14, not rounded to 15; the width is checked against that at the
  // end.
  image->DrawText(ZcString("Select file"), ZcDPoint2d(20, 10), ZcString("Arial"), colour, 14.9f, 0.0, 0.0f);
  // Put back before the checks, so later tests find the hook as it was whatever the outcome here.
  InstallDrawTextInImage(previous);
  const Ink ink = InkOf(*image);
  EXPECT_GT(ink.count, 0);
  bool sawRed = false;
  for (int32_t y = ink.box.top; y <= ink.box.bottom; ++y) {
    for (int32_t x = ink.box.left; x <= ink.box.right; ++x) {
      // At least one pixel has to reach the exact colour asked for; blended edge pixels alone
      // would not show that the colour was passed on unchanged.
      sawRed = sawRed || SamePixel(image->GetPixelRgba32(x, y), colour);
    }
  }
  EXPECT_TRUE(sawRed);
  EXPECT_LE(ink.box.right - ink.box.left, AdvancesOf("Select file", "Arial", -14).width);
}
