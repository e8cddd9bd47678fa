#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

// A 32-bit memory context with a font selected.
class TextCanvas {
 public:
  TextCanvas(const char* face, LONG height, LONG weight = FW_NORMAL, int width = 200, int h = 60) {
    UsePinnedFonts();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    m_DC = CreateCompatibleDC(nullptr);
    SelectObject(m_DC, m_Bitmap);
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lstrcpyA(lf.lfFaceName, face);
    m_Font = CreateFontIndirectA(&lf);
    m_Previous = SelectObject(m_DC, m_Font);
    const RECT all{0, 0, width, h};
    FillRect(m_DC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TextCanvas() {
    SelectObject(m_DC, m_Previous);
    DeleteObject(m_Font);
    DeleteDC(m_DC);
    DeleteObject(m_Bitmap);
  }
  HDC dc() const { return m_DC; }

  SIZE Extent(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(m_DC, text.data(), static_cast<int>(text.size()), &size);
    return size;
  }

  // The box holding every pixel that is not white.
  RECT Inked(int width, int height) const {
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (GetPixel(m_DC, x, y) == RGB(255, 255, 255)) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    return box;
  }

 private:
  HBITMAP m_Bitmap;
  HDC m_DC;
  HFONT m_Font;
  HGDIOBJ m_Previous;
};

// The widths come from the fonts' own advance tables: each character's
// advance scaled to the size and rounded, then summed.
TEST(Text, ExtentsOfAKnownStringInTheAliasedFaces) {
  struct Case {
    const char* face;
    LONG height;
    LONG weight;
    LONG width;
    LONG cell;
  };
  const Case cases[] = {
      {"Arial", -16, FW_NORMAL, 88, 17},           // em 16: ascent 14, descent 3
      {"Arial", 20, FW_NORMAL, 98, 20},            // a 20-pixel cell
      {"Courier New", -13, FW_NORMAL, 96, 15},     // monospaced: 12 x 8
      {"Times New Roman", -24, FW_BOLD, 135, 26},  // bold serif
      {"Liberation Sans", -16, FW_NORMAL, 88, 17}, // an installed family by its own name
      {"No Such Face", -16, FW_NORMAL, 88, 17},    // unknown faces fall back to Liberation Sans
  };
  for (const Case& c : cases) {
    TextCanvas canvas(c.face, c.height, c.weight);
    const SIZE size = canvas.Extent("Hello, World");
    EXPECT_EQ(size.cx, c.width) << c.face << " " << c.height;
    EXPECT_EQ(size.cy, c.cell) << c.face << " " << c.height;
  }
}

TEST(Text, ARunMeasuresAsTheSumOfItsCharacters) {
  TextCanvas canvas("Arial", -16);
  const std::string text = "AVATAR Wave fi ffl To.";
  LONG sum = 0;
  for (char c : text) sum += canvas.Extent(std::string(1, c)).cx;
  EXPECT_EQ(canvas.Extent(text).cx, sum);  // no kerning, no ligatures
  INT widths[3] = {};
  ASSERT_TRUE(GetCharWidth32A(canvas.dc(), 'W', 'Y', widths));
  EXPECT_EQ(widths[0], canvas.Extent("W").cx);
}

TEST(Text, MetricsAndFaceName) {
  TextCanvas canvas("Arial", -16);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmAscent, 14);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 17);
  EXPECT_EQ(tm.tmInternalLeading, 1);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
  char face[LF_FACESIZE];
  GetTextFaceA(canvas.dc(), sizeof face, face);
  EXPECT_STREQ(face, "Arial");

  TextCanvas mono("Courier New", -13);
  GetTextMetricsA(mono.dc(), &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit is set for variable pitch
  EXPECT_EQ(tm.tmAveCharWidth, 8);
}

TEST(Text, Utf8SequencesAreOneCharacter) {
  TextCanvas canvas("Arial", -16);
  const std::string e = "\xC3\xA9";  // é
  EXPECT_EQ(canvas.Extent(e).cx, canvas.Extent("e").cx);  // same advance in Liberation Sans
  EXPECT_EQ(canvas.Extent("a" + e + "b").cx, canvas.Extent("a").cx + canvas.Extent(e).cx + canvas.Extent("b").cx);
  // A byte that starts no valid sequence stands for itself.
  EXPECT_GT(canvas.Extent("\xE9").cx, 0);
}

// A character neither the face nor DejaVu Sans has comes from a family
// fontconfig finds for it: measured and drawn with that family's glyph.
TEST(Text, ACharacterTheFaceLacksComesFromAnInstalledFamilyThatHasIt) {
  const std::string boldA = "\xF0\x9D\x90\x80";  // U+1D400, in DejaVu Serif and DejaVu Math only
  TextCanvas canvas("Arial", -16);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  const SIZE size = canvas.Extent(boldA);
  ASSERT_TRUE(TextOutA(canvas.dc(), 10, 5, boldA.data(), static_cast<int>(boldA.size())));
  const RECT ink = canvas.Inked(200, 60);
  ASSERT_LT(ink.left, ink.right) << "drawn as nothing";
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);  // measuring and drawing agree
  bool matched = false;
  for (const char* family : {"DejaVu Serif", "DejaVu Math TeX Gyre"}) {
    TextCanvas own(family, -16);
    SetBkMode(own.dc(), TRANSPARENT);
    SetTextColor(own.dc(), RGB(0, 0, 0));
    TextOutA(own.dc(), 10, 5, boldA.data(), static_cast<int>(boldA.size()));
    const RECT ownInk = own.Inked(200, 60);
    if (own.Extent(boldA).cx == size.cx && ownInk.right - ownInk.left == ink.right - ink.left &&
        ownInk.bottom - ownInk.top == ink.bottom - ink.top)
      matched = true;
  }
  EXPECT_TRUE(matched) << "width " << size.cx;
}

TEST(Text, TextIsDrawnInItsCellFromTheTopLeft) {
  TextCanvas canvas("Arial", -16);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  ASSERT_TRUE(TextOutA(canvas.dc(), 10, 5, "Hello", 5));
  const SIZE size = canvas.Extent("Hello");
  const RECT ink = canvas.Inked(200, 60);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  EXPECT_EQ(ink.bottom, 5 + 14);  // "Hello" has no descender: ink ends on the baseline
  // Greyscale edges only: every inked pixel is grey.
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) {
      const COLORREF c = GetPixel(canvas.dc(), x, y);
      EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
    }
}

TEST(Text, OpaqueModeFillsTheCellFirst) {
  TextCanvas canvas("Arial", -16);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 0));
  TextOutA(canvas.dc(), 20, 10, "ii", 2);
  const SIZE size = canvas.Extent("ii");
  EXPECT_EQ(canvas.Inked(200, 60).left, 20);
  EXPECT_EQ(canvas.Inked(200, 60).right, 20 + size.cx);
  EXPECT_EQ(canvas.Inked(200, 60).bottom, 10 + size.cy);
  EXPECT_EQ(GetPixel(canvas.dc(), 20, 10 + size.cy - 1), RGB(0, 0, 255));

  // Baseline alignment puts the reference point on the baseline.
  TextCanvas aligned("Arial", -16);
  SetTextAlign(aligned.dc(), TA_BASELINE | TA_LEFT);
  SetBkMode(aligned.dc(), OPAQUE);
  SetBkColor(aligned.dc(), RGB(0, 0, 0));
  TextOutA(aligned.dc(), 0, 30, "x", 1);
  EXPECT_EQ(aligned.Inked(200, 60).top, 30 - 14);
}

TEST(Text, EnumerationReportsTheProgramsNamesThenTheInstalledFamilies) {
  UsePinnedFonts();
  std::vector<std::string> names;
  std::vector<BYTE> families;
  const HDC screen = GetDC(nullptr);
  EnumFontsA(
      screen, nullptr,
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
        auto* list = reinterpret_cast<std::vector<std::string>*>(data);
        list->push_back(lf->lfFaceName);
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        return 1;
      },
      reinterpret_cast<LPARAM>(&names));
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "Arial");
  EXPECT_EQ(names[1], "Courier New");
  EXPECT_EQ(names[2], "Times New Roman");
  EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());

  // Returning 0 stops the enumeration.
  int calls = 0;
  EXPECT_EQ(EnumFontsA(
                screen, nullptr,
                [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
                  ++*reinterpret_cast<int*>(data);
                  return 0;
                },
                reinterpret_cast<LPARAM>(&calls)),
            0);
  EXPECT_EQ(calls, 1);

  // A named face enumerates only itself, with the pitch and family of its kind.
  LOGFONTA found{};
  EnumFontsA(
      screen, "courier new",
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
        *reinterpret_cast<LOGFONTA*>(data) = *lf;
        return 1;
      },
      reinterpret_cast<LPARAM>(&found));
  EXPECT_STREQ(found.lfFaceName, "Courier New");
  EXPECT_EQ(found.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  ReleaseDC(nullptr, screen);
}

TEST(Text, TheStockSystemFontMeasuresWithoutAnyFontSelected) {
  UsePinnedFonts();
  const HDC screen = GetDC(nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(screen, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, 16);
  // A font made from that record measures as the stock font does.
  const HFONT copy = CreateFontIndirectA(&lf);
  ASSERT_NE(copy, nullptr);
  const HGDIOBJ previous = SelectObject(screen, copy);
  TEXTMETRICA copied{};
  ASSERT_TRUE(GetTextMetricsA(screen, &copied));
  EXPECT_EQ(copied.tmHeight, tm.tmHeight);
  EXPECT_EQ(copied.tmWeight, tm.tmWeight);
  EXPECT_EQ(copied.tmAveCharWidth, tm.tmAveCharWidth);
  SelectObject(screen, previous);
  DeleteObject(copy);
  ReleaseDC(nullptr, screen);
}

}  // namespace

// Fonts are found again by their whole record: bytes left past the end of
// the face name do not make another font, and every field that sizes or
// names the font does.
TEST(Text, AFontRecordIsFoundAgainByWhatItSays) {
  LOGFONTA arial{};
  arial.lfHeight = -16;
  std::strcpy(arial.lfFaceName, "Arial");
  LOGFONTA stale = arial;
  std::memset(stale.lfFaceName + 6, 'x', LF_FACESIZE - 7);
  const auto font = ZgResolveFont(arial);
  EXPECT_EQ(ZgResolveFont(stale), font);
  EXPECT_EQ(ZgResolveFont(arial), font);

  LOGFONTA taller = arial;
  taller.lfHeight = -17;
  LOGFONTA bold = arial;
  bold.lfWeight = FW_BOLD;
  LOGFONTA courier = arial;
  std::strcpy(courier.lfFaceName, "Courier New");
  for (const LOGFONTA& other : {taller, bold, courier}) EXPECT_NE(ZgResolveFont(other), font) << other.lfFaceName;
  EXPECT_EQ(ZgResolveFont(courier)->faceName, "Courier New");
  EXPECT_EQ(ZgResolveFont(taller)->height, 19);
  EXPECT_EQ(font->height, 17);
}

// A height or width from outside (an object file, an event) may be any 32-bit
// value: beyond the largest size the font is made at that size, so its
// metrics, its text's extent and its drawing are those of the largest font.
TEST(Text, SizesBeyondTheLargestAreHeldToIt) {
  struct Case {
    LONG height;
    LONG width;
    LONG heldHeight;  // the record that gives the same font
    LONG heldWidth;
  };
  const Case cases[] = {
      {INT32_MIN, 0, -kZgMaxFontPixels, 0},
      {-INT32_MAX, 0, -kZgMaxFontPixels, 0},
      {INT32_MAX, 0, kZgMaxFontPixels, 0},
      {-kZgMaxFontPixels - 1, 0, -kZgMaxFontPixels, 0},
      {-16, INT32_MAX, -16, kZgMaxFontPixels},
  };
  // The metrics and extent of a record in Arial, and whether drawing a text
  // in it into a small picture came back.
  const auto measure = [](LONG height, LONG width) {
    TextCanvas canvas("Arial", -16, FW_NORMAL, 64, 32);
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc(), &tm);
    const SIZE extent = canvas.Extent("Wg");
    const bool drawn = TextOutA(canvas.dc(), -500, -900, "W", 1) != FALSE;
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
    return std::vector<LONG>{tm.tmHeight, tm.tmAscent, tm.tmAveCharWidth, tm.tmMaxCharWidth, extent.cx, extent.cy,
                             drawn ? 1 : 0};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " x " << c.width);
    const std::vector<LONG> held = measure(c.heldHeight, c.heldWidth);
    EXPECT_EQ(measure(c.height, c.width), held);
    EXPECT_LE(held[0], kZgMaxFontPixels * 2);
    EXPECT_LE(held[3], kZgMaxFontPixels * 3);
  }
}

// Every size asked for once would otherwise stay for the process's life.
TEST(Text, TheResolverKeepsOnlyTheFontsUsedLast) {
  LOGFONTA kept{};
  kept.lfHeight = -21;
  lstrcpyA(kept.lfFaceName, "Arial");
  const std::shared_ptr<ZgSizedFont> keptFont = ZgResolveFont(kept);
  LOGFONTA dropped = kept;
  dropped.lfHeight = -22;
  const ZgSizedFont* droppedFont = ZgResolveFont(dropped).get();
  const std::shared_ptr<ZgSizedFont> heldElsewhere = ZgResolveFont(dropped);

  LOGFONTA other = kept;
  for (LONG height = 1; height <= static_cast<LONG>(2 * kZgFontCacheEntries); ++height) {
    other.lfHeight = -1000 - height;
    ZgResolveFont(other);
    if (height % 16 == 0) {
      EXPECT_EQ(ZgResolveFont(kept), keptFont);  // used lately: kept
    }
    const ZgFontCacheCounts now = ZgFontCacheNow();
    ASSERT_LE(now.records, kZgFontCacheEntries);
    ASSERT_LE(now.fonts, kZgFontCacheEntries);
  }
  EXPECT_EQ(ZgFontCacheNow().records, kZgFontCacheEntries);
  EXPECT_EQ(ZgResolveFont(kept), keptFont);
  // Left by the cache, the font lives on with whoever holds it; the record
  // now makes a new one.
  EXPECT_EQ(heldElsewhere.get(), droppedFont);
  EXPECT_EQ(heldElsewhere->height, ZgResolveFont(dropped)->height);
  EXPECT_NE(ZgResolveFont(dropped), heldElsewhere);
}

// At 12,000 pixels a "W" would take a bitmap of about 94 MB.
TEST(Text, AGlyphWhoseBitmapWouldPassTheLimitIsMeasuredButNotDrawn) {
  LOGFONTA lf{};
  lstrcpyA(lf.lfFaceName, "Arial");
  for (const LONG height : {-1000, -12000}) {
    SCOPED_TRACE(height);
    lf.lfHeight = height;
    const std::shared_ptr<ZgSizedFont> font = ZgResolveFont(lf);
    const ZgGlyph& glyph = font->Glyph('W');
    EXPECT_NEAR(glyph.advance, -height * 0.944, 2.0);
    const bool drawn = height == -1000;
    EXPECT_EQ(!glyph.coverage.empty(), drawn);
    EXPECT_EQ(glyph.width > 0, drawn);
    EXPECT_LE(glyph.coverage.size(), kZgMaxGlyphBytes);
  }
}
