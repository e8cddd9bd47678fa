// The window's own text: placement by TextInset and Justify across the
// client width, the background of a transparent window with text, the text
// layout made once per window and never shared with a copy, and the font of
// the native controls.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/typed/ZcTypedImage.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "text/ZcRichText.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/win/WinControlFont.h"
#include "ui/win/ZcWin.h"

namespace {

class WinTextTest : public UiTest {};

const char kText[] = "Select file";

// The window is never connected, so it has no native handle and its Size stands in for the client
// width. Both corners of the dirty rectangle belong to it: a width of 200 gives columns 0 to 199
// and rows 0 to 29, which is the whole window. Tests that need a narrower clip overwrite DirtyRect
// afterwards.
ZcPtr<ZcWin> TextWindow(int32_t width, const char* text = kText) {
  ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(new ZcWin());
  window->Size().Value() = ZcPoint(width, 30);
  window->Text().SetValue(ZcString(text));
  window->FontSize().SetValue(14);
  window->TextInset().Value() = ZcPoint(0, 3);
  window->DirtyRect() = ZcRect(0, 0, width - 1, 29);
  return window;
}

// The height must stay the 30 rows TextWindow uses. White matters too, because InkColumns takes a
// red value of 255 for bare background.
ZcPtr<ZcImage> WhiteImage(int32_t width) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, 30));
  image->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
  return image;
}

// The size is read from the first image alone, so the second must be at least as large. All four
// channels have to match exactly, which makes even a one-step difference in edge smoothing count
// as a different picture.
bool SameImages(ZcImage& a, ZcImage& b) {
  int32_t width = 0;
  int32_t height = 0;
  a.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel p = a.GetPixelRgba32(x, y);
      const ZcRgba32Pixel q = b.GetPixelRgba32(x, y);
      if (p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha) return false;
    }
  }
  return true;
}

// The leftmost and rightmost columns that hold ink (-1 for none).
std::pair<int32_t, int32_t> InkColumns(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::pair<int32_t, int32_t> columns{-1, -1};
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      // Only red is looked at. That works for black text on white, but text drawn with full red
      // would count as no ink.
      if (image.GetPixelRgba32(x, y).red == 255) continue;
      // Columns are visited from left to right, so the first one is set once while the second is
      // overwritten until the last inked column. One inked pixel settles a column, hence the
      // break.
      if (columns.first < 0) columns.first = x;
      columns.second = x;
      break;
    }
  }
  return columns;
}

// The width of the text as the sum of the platform's advances.
int32_t PlatformWidth(const char* text, int32_t height) {
  // Callers pass -14: a negative height asks GDI for a character height instead of a cell height,
  // which is how the layout stores a font size as well.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  int32_t width = 0;
  for (const char* c = text; *c; ++c) {
    INT advance = 0;
    // The cast keeps a character above 127 from being sign-extended into a huge character code.
    GetCharWidth32A(dc, static_cast<unsigned char>(*c), static_cast<unsigned char>(*c), &advance);
    width += advance;
  }
  // The old font has to go back first, since a GDI font must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return width;
}

// The same text drawn straight at a point with the window's clip.
ZcPtr<ZcImage> Reference(int32_t imageWidth, int32_t x, int32_t y, const ZcRect& clip, bool smooth = false) {
  // No ZcWin takes part here, so the expected picture comes from a point the test worked out
  // itself. Face, size and colour are written out and have to agree with what TextWindow leaves or
  // sets on its window.
  ZcPtr<ZcImage> image = WhiteImage(imageWidth);
  ZcRichText text;
  text.SetText(ZcString(kText), ZcString("Arial"), 14, ZcRgbaFloats(0, 0, 0, 1));
  text.Draw(*image, ZcDPoint2d(x, y), ZcDPoint2d(1, 1), smooth, &clip, 0.0, nullptr, 1.0, 0, INT32_MAX);
  return image;
}

TEST_F(WinTextTest, ColourAndInsetEntriesReadNoMoreItemsThanTheFieldHas) {
  struct Case {
    const char* block;
    ZcRgbaFloats colour;
    ZcPoint inset;
  };
  // Items left out keep the field's default and surplus ones are dropped. TextColor(,,,0.5)
  // changes only alpha and gives (0,0,0,0.5), TextInset(,7) leaves x at 0, and the fifth item of
  // the first colour has no effect.
  const Case cases[] = {
      {"{ TextColor(1,0,0,1,0.5) TextInset(4,3,9) }", ZcRgbaFloats(1, 0, 0, 1), ZcPoint(4, 3)},
      {"{ TextColor(.2,.2,.5,1,,7) TextInset(18,-1,) }", ZcRgbaFloats(0.2f, 0.2f, 0.5f, 1), ZcPoint(18, -1)},
      {"{ TextColor(,,,0.5) TextInset(5) }", ZcRgbaFloats(0, 0, 0, 0.5f), ZcPoint(5, 0)},
      {"{ TextColor() TextInset(,7) }", ZcRgbaFloats(0, 0, 0, 1), ZcPoint(0, 7)},
  };
  for (const Case& c : cases) {
    // A new window for each block, so that an item left out shows the default and not the value of
    // the case before.
    ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(new ZcWin());
    ReadBody(*window, c.block);
    EXPECT_EQ(window->TextColor().Value(), c.colour) << c.block;
    EXPECT_EQ(window->TextInset().Value(), c.inset) << c.block;
  }
}

TEST_F(WinTextTest, JustifyPlacesTheTextAcrossTheClientWidthThenTheInsetMovesIt) {
  const int32_t w = PlatformWidth(kText, -14);
  // The cases below build windows of w - 7 pixels, which need a real text width.
  ASSERT_GT(w, 40);
  struct Case {
    const char* name;
    // Held as a raw byte because some cases use values that are no named justification, such as 1
    // and 'c'.
    uint8_t justify;
    int32_t windowWidth;
    ZcPoint inset;
    int32_t x;
  };
  // The expected x follows integer division, which truncates toward zero. With a window of w + 7
  // the spare 7 pixels give 7 / 2 = 3 on the left and 4 on the right; with w - 7 they give -7 / 2
  // = -3, where rounding down would give -4.
  const Case cases[] = {
      {"L", 'L', 200, ZcPoint(0, 3), 0},
      {"C", 'C', 200, ZcPoint(0, 3), (200 - w) / 2},
      {"R", 'R', 200, ZcPoint(0, 3), 200 - w},
      {"C, odd remainder: the spare pixel goes right", 'C', w + 7, ZcPoint(0, 3), 3},
      {"C, text wider than the window", 'C', w - 7, ZcPoint(0, 3), -3},
      {"C with an inset", 'C', 200, ZcPoint(10, 0), (200 - w) / 2 + 10},
      {"Justify(1) as L", 1, 200, ZcPoint(4, 3), 4},
      {"lower-case c as L", 'c', 200, ZcPoint(0, 3), 0},
      {"R with a positive inset runs past the edge", 'R', 200, ZcPoint(5, 3), 200 - w + 5},
  };
  for (const Case& c : cases) {
    ZcPtr<ZcWin> window = TextWindow(c.windowWidth);
    window->Justify().SetValue(static_cast<ZcJustification>(c.justify));
    window->TextInset().Value() = c.inset;
    // The image is wider than the window: nothing past the window's dirty
    // rectangle may change.
    ZcPtr<ZcImage> drawn = WhiteImage(260);
    window->RenderText(*drawn);
    ZcPtr<ZcImage> expected = Reference(260, c.x, c.inset.y, window->DirtyRect());
    EXPECT_TRUE(SameImages(*drawn, *expected)) << c.name;
    const std::pair<int32_t, int32_t> ink = InkColumns(*drawn);
    EXPECT_GE(ink.first, 0) << c.name;
    EXPECT_LE(ink.second, c.windowWidth - 1) << c.name;
    // With a negative x the clip cuts the first letter, so the ink no longer tells where the text
    // began. Otherwise up to 2 pixels are allowed for the blank space at the left of the first
    // glyph.
    if (c.x >= 0) {
      EXPECT_LE(ink.first - c.x, 2) << c.name;
    }
  }
}

TEST_F(WinTextTest, TheClientWidthIsTheNativeWindowsWhenThereIsOne) {
  const int32_t w = PlatformWidth(kText, -14);
  ZcPtr<ZcWin> window = TextWindow(250);
  window->Justify().SetValue(ZcJustification::kRight);
  // The native window is 200 wide while Size says 250, so right-justified text tells the two
  // apart: it must start at 200 - w, not at 250 - w.
  window->NativeWindow() =
      CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(window->NativeWindow(), nullptr);
  EXPECT_EQ(window->GetClientSize().x, 200);
  ZcPtr<ZcImage> drawn = WhiteImage(260);
  window->RenderText(*drawn);
  EXPECT_TRUE(SameImages(*drawn, *Reference(260, 200 - w, 3, window->DirtyRect())));
}

TEST_F(WinTextTest, TheSignOfFontSizeMakesNoDifferenceAndColoursAreLimited) {
  ZcPtr<ZcWin> positive = TextWindow(200);
  ZcPtr<ZcWin> negative = TextWindow(200);
  negative->FontSize().SetValue(-14);
  ZcPtr<ZcImage> a = WhiteImage(200);
  ZcPtr<ZcImage> b = WhiteImage(200);
  positive->RenderText(*a);
  negative->RenderText(*b);
  EXPECT_TRUE(SameImages(*a, *b));

  // TextColor(2,-1,0.5,1) is kept as it is and draws with 255, 0 and 128.
  ZcPtr<ZcWin> coloured = TextWindow(200, "llll");
  // Large upright strokes are wanted here, so that some pixels are covered completely and show the
  // pure text colour.
  coloured->FontSize().SetValue(28);
  coloured->TextColor().Value() = ZcRgbaFloats(2, -1, 0.5f, 1);
  ZcPtr<ZcImage> image = WhiteImage(200);
  // On black, a red of 255 can only come from fully covered text; on the white of WhiteImage each
  // background pixel would have it too.
  image->FillRegion(ZcRgbaFloats(0, 0, 0, 1));
  coloured->RenderText(*image);
  // The limit is applied while drawing, and the field itself keeps 2.
  EXPECT_EQ(coloured->TextColor().Value().red, 2.0f);
  int32_t full = 0;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const ZcRgba32Pixel p = image->GetPixelRgba32(x, y);
      if (p.red != 255) continue;
      EXPECT_EQ(p.green, 0);
      EXPECT_EQ(p.blue, 128);
      ++full;
    }
  }
  // Without this the loop would pass on an image that holds no text at all.
  EXPECT_GT(full, 0);
}

TEST_F(WinTextTest, ATransparentWindowWithTextClearsItsDirtyRectangleFirst) {
  struct Case {
    const char* name;
    const char* text;
    bool transparent;
    ZcWindowFrameStyle frame;
    bool cleared;
  };
  // Clearing takes three things together: the window is transparent, its text is not empty, and
  // its frame is neither the tool nor the main one. Each of the uncleared cases breaks just one of
  // them.
  const Case cases[] = {
      {"transparent with text", kText, true, ZcWindowFrameStyle::kNone, true},
      {"transparent 't' child", kText, true, ZcWindowFrameStyle::kSunken, true},
      {"opaque", kText, false, ZcWindowFrameStyle::kNone, false},
      {"tool window", kText, true, ZcWindowFrameStyle::kTool, false},
      {"main window", kText, true, ZcWindowFrameStyle::kMain, false},
      {"empty text", "", true, ZcWindowFrameStyle::kNone, false},
  };
  for (const Case& c : cases) {
    ZcPtr<ZcWin> window = TextWindow(200, c.text);
    window->Transparent().SetValue(c.transparent);
    window->FrameStyle().SetValue(c.frame);
    window->DirtyRect() = ZcRect(10, 5, 49, 14);
    ZcPtr<ZcImage> image = WhiteImage(200);
    window->FillTextBackground(*image);
    // The corners are inclusive, so (10,5) is the first pixel of the dirty rectangle and (50,5)
    // the first one past its right edge at 49.
    const ZcRgba32Pixel inside = image->GetPixelRgba32(10, 5);
    const ZcRgba32Pixel outside = image->GetPixelRgba32(50, 5);
    EXPECT_EQ(inside.red == 0 && inside.alpha == 0, c.cleared) << c.name;
    EXPECT_EQ(outside.red, 255) << c.name;
  }
  // An empty text makes no text layout.
  ZcPtr<ZcWin> empty = TextWindow(200, "");
  ZcPtr<ZcImage> image = WhiteImage(200);
  empty->RenderText(*image);
  EXPECT_EQ(empty->TextLayout(), nullptr);
  EXPECT_EQ(InkColumns(*image).first, -1);
}

TEST_F(WinTextTest, TheLayoutIsMadeOnceAndKeepsItsFontWhileOnlyTheTextChanges) {
  ZcPtr<ZcWin> window = TextWindow(200);
  ZcPtr<ZcImage> image = WhiteImage(200);
  window->RenderText(*image);
  // A bare pointer, used to compare identity; the window keeps the layout alive.
  ZcRichText* layout = window->TextLayout().get();
  ASSERT_NE(layout, nullptr);
  // Held, so a font made anew cannot come back at the same address.
  const ZcPtr<ZcLogFont> font = layout->Characters()[0].Font;

  window->Text().SetValue(ZcString("Encrypt file"));
  window->RenderText(*image);
  EXPECT_EQ(window->TextLayout().get(), layout);
  EXPECT_EQ(layout->Characters()[0].Font.Get(), font.Get());
  EXPECT_EQ(layout->Characters().size(), 12u);

  // Bold, italic and underline reach the font, in that order of setting.
  window->Bold().SetValue(true);
  window->Italic().SetValue(true);
  window->Underline().SetValue(true);
  window->RenderText(*image);
  // The style flags are read through the font held since the first drawing, so they must have been
  // written into that same object. A new size, further down, gives the characters another font.
  EXPECT_EQ(font->Wgt.Value(), 700);
  EXPECT_EQ(font->It.Value(), 1);
  EXPECT_EQ(font->Und.Value(), 1);

  window->FontSize().SetValue(16);
  window->RenderText(*image);
  EXPECT_EQ(window->TextLayout().get(), layout);
  EXPECT_NE(layout->Characters()[0].Font.Get(), font.Get());
  // The size is stored with a minus sign, so 16 becomes -16.
  EXPECT_EQ(layout->Characters()[0].Font->Hgt.Value(), -16);
}

TEST_F(WinTextTest, ACloneDrawsWithARichTextOfItsOwn) {
  for (bool smooth : {false, true}) {
    ZcPtr<ZcWin> window = TextWindow(200);
    window->Alias().SetValue(smooth);
    ZcPtr<ZcImage> first = WhiteImage(200);
    window->RenderText(*first);
    EXPECT_TRUE(SameImages(*first, *Reference(200, 0, 3, window->DirtyRect(), smooth))) << smooth;
    ZcPtr<ZcWin> clone = ZcPtr<ZcWin>::Adopt(window->Clone());
    EXPECT_EQ(clone->TextLayout(), nullptr);
    // The same clip is given to both windows, otherwise the two pictures could differ for a reason
    // that has nothing to do with the layout.
    clone->DirtyRect() = window->DirtyRect();
    // The original lets go before the clone draws, so the clone cannot lean on anything the
    // original alone was keeping.
    window.Reset();
    ZcPtr<ZcImage> second = WhiteImage(200);
    clone->RenderText(*second);
    ASSERT_NE(clone->TextLayout(), nullptr);
    EXPECT_TRUE(SameImages(*first, *second)) << smooth;
  }
}

TEST_F(WinTextTest, ControlFontsTakeTheFaceAndAHeightFromFontSize) {
  struct Case {
    int32_t fontSize;
    ZcControlFontKind kind;
    LONG height;
  };
  // Text box heights are the font size times 1.25, rounded to the nearest whole number with the
  // sign kept: 13 gives 16.25 and so 16, 14 gives 17.5 and so 18, and -14 gives -18. A list box
  // takes the size unchanged.
  const Case cases[] = {
      {12, ZcControlFontKind::kTextBox, 15}, {13, ZcControlFontKind::kTextBox, 16},
      {14, ZcControlFontKind::kTextBox, 18}, {16, ZcControlFontKind::kTextBox, 20},
      {-14, ZcControlFontKind::kTextBox, -18}, {0, ZcControlFontKind::kTextBox, 0},
      {14, ZcControlFontKind::kListBox, 14},   {-14, ZcControlFontKind::kListBox, -14},
  };
  LOGFONTA system{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
  for (const Case& c : cases) {
    ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(new ZcWin());
    window->Font().SetValue(ZcString("Courier New"));
    window->FontSize().SetValue(c.fontSize);
    const LOGFONTA record = ControlFontRecord(*window, c.kind);
    EXPECT_EQ(record.lfHeight, c.height) << c.fontSize;
    EXPECT_STREQ(record.lfFaceName, "Courier New");
    EXPECT_EQ(record.lfWidth, 0);
    EXPECT_EQ(record.lfWeight, FW_NORMAL);
    EXPECT_EQ(record.lfQuality, PROOF_QUALITY);
    // The rest is the system font's.
    EXPECT_EQ(record.lfCharSet, system.lfCharSet);
    EXPECT_EQ(record.lfPitchAndFamily, system.lfPitchAndFamily);
    EXPECT_EQ(record.lfItalic, system.lfItalic);
  }

  ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(new ZcWin());
  // LOGFONTA has room for 32 characters of face name including the closing zero, so 31 of these 40
  // can survive.
  const std::string longFace(40, 'x');
  window->Font().SetValue(ZcString(longFace.c_str()));
  HFONT font = CreateControlFont(*window, ZcControlFontKind::kTextBox);
  ASSERT_NE(font, nullptr);
  LOGFONTA made{};
  GetObjectA(font, sizeof(made), &made);
  EXPECT_EQ(std::string(made.lfFaceName), longFace.substr(0, 31));
  // FontSize was not set on this window; 15 is the height the table above pairs with a size of 12.
  EXPECT_EQ(made.lfHeight, 15);
  // The font belongs to the caller of CreateControlFont, who has to delete it.
  DeleteObject(font);
}

}  // namespace
