// Font objects and text calls: CreateFontIndirectA, metrics, extents,
// TextOutA, ExtTextOutA and font enumeration.

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/gdi/RectOps.h"
#include "platform/win32/Kernel32.h"

namespace {

// Resolves the font on first use. A context that has none selected is given the stock system font,
// and the sized font is kept on the font object rather than on the context, so later calls with
// that object skip the resolving. The object owns what is returned, and callers dereference it
// without a check.
ZgSizedFont* FontOf(ZgDC& dc) {
  if (!dc.state.font) dc.state.font = ZgFindObject(GetStockObject(SYSTEM_FONT));
  ZgGdiObject& object = *dc.state.font;
  if (!object.sized) object.sized = ZgResolveFont(object.logFont);
  return object.sized.get();
}

void FillMetrics(ZgSizedFont& font, TEXTMETRICA& tm) {
  tm = TEXTMETRICA{};
  tm.tmHeight = font.height;
  tm.tmAscent = font.ascent;
  tm.tmDescent = font.descent;
  tm.tmInternalLeading = font.internalLeading;
  tm.tmExternalLeading = font.externalLeading;
  tm.tmAveCharWidth = font.aveCharWidth;
  tm.tmMaxCharWidth = font.maxCharWidth;
  tm.tmWeight = font.weight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font.italic ? 1 : 0;
  tm.tmUnderlined = font.underline ? 1 : 0;
  tm.tmStruckOut = font.strikeOut ? 1 : 0;
  // In TEXTMETRICA bit 0 set means variable pitch (the reverse of LOGFONTA).
  const bool fixed = (font.pitchAndFamily & 0x03) == FIXED_PITCH;
  // The low two bits of the LOGFONTA value are replaced and the family in the high nibble is kept.
  // A fixed font with 0x31 gives 0x30 | 0x02 | 0x04 = 0x36; a variable one with 0x22 gives 0x20 |
  // 0x01 | 0x02 | 0x04 = 0x27.
  tm.tmPitchAndFamily = static_cast<BYTE>((font.pitchAndFamily & 0xF0) | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                          TMPF_VECTOR | TMPF_TRUETYPE);
  tm.tmCharSet = ANSI_CHARSET;
}

// Also paints the underline and strikeout bars, not just backgrounds. It dereferences the
// context's target, so it may run only after DrawText has found that the context has pixels.
void FillTextBackground(ZgDC& dc, const RECT& device, ZgBgr color) {
  const ZgPixels p = ZgView(*dc.target);
  for (const RECT& clip : dc.state.clip) ZgFillPixels(p, ZgIntersect(device, clip), color);
}

// Blends a glyph's coverage in the text colour, its pen position at device
// (penX, baseline), inside `bound` and the context's clip.
void DrawGlyph(ZgDC& dc, const ZgGlyph& glyph, LONG penX, LONG baseline, const RECT& bound, ZgBgr color) {
  if (glyph.width == 0 || glyph.height == 0) return;
  // The glyph's top counts upwards from the baseline, hence the subtraction. With the pen at 100,
  // baseline 50, left 1, top 12, width 8 and height 12, the box covers x 101 to 109 and y 38 to
  // 50, right and bottom exclusive.
  const RECT box{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
                 baseline - glyph.top + glyph.height};
  const RECT limited = ZgIntersect(box, bound);
  if (ZgRectEmpty(limited)) return;
  const ZgPixels p = ZgView(*dc.target);
  // Blending is not repeatable the way a solid fill is: if two clip rectangles overlapped, the
  // shared pixels would be blended twice and the glyph's edges would come out heavier there.
  for (const RECT& clip : dc.state.clip) {
    const RECT r = ZgIntersect(limited, clip);
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Coverage is one byte per pixel in rows of exactly the glyph's width. Row and column are
      // counted from the unclipped box, so a glyph cut at the top or left still shows its right
      // part.
      const uint8_t* coverage = &glyph.coverage[static_cast<size_t>(y - box.top) * glyph.width];
      uint8_t* row = p.Row(y);
      for (LONG x = r.left; x < r.right; ++x) ZgBlendPixel(p, row, x, color, coverage[x - box.left]);
    }
  }
}

// The text's left edge and cell top in logical coordinates, from the
// reference point and the context's alignment.
POINT AlignedOrigin(const ZgDC& dc, const ZgSizedFont& font, int x, int y, int32_t width) {
  const UINT align = dc.state.textAlign;
  POINT origin{x, y};
  // TA_RIGHT is one of the bits of TA_CENTER, so the whole masked value is compared; a plain bit
  // test would take right-aligned text for centred. With x 100 and width 31, centred text starts
  // at 85 and right-aligned text at 69. The vertical flags below overlap in the same way.
  if ((align & TA_CENTER) == TA_CENTER) {
    origin.x -= width / 2;
  } else if ((align & TA_CENTER) == TA_RIGHT) {
    origin.x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    origin.y -= font.ascent;
  } else if ((align & TA_BASELINE) == TA_BOTTOM) {
    origin.y -= font.height;
  }
  return origin;
}

BOOL DrawText(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  ZgDC* dc = ZgFindDC(handle);
  // Null text is accepted with a count of 0, which lets a caller use ETO_OPAQUE just to fill a
  // rectangle.
  if (dc == nullptr || (text == nullptr && count > 0)) return FALSE;
  ZgSizedFont& font = *FontOf(*dc);

  int32_t width = 0;
  {
    const char* p = text;
    const char* end = text + count;
    for (UINT i = 0; p < end; ++i) {
      const uint32_t codepoint = ZgNextCodepoint(p, end);
      // The count is in bytes, but dx is indexed by decoded character: a character of several
      // bytes uses one entry. The drawing loop steps the same way, so both passes cover the same
      // width.
      width += dx ? dx[i] : font.Advance(codepoint);
    }
  }
  const bool updateCurrent = (dc->state.textAlign & TA_UPDATECP) != 0;
  if (updateCurrent) {
    x = dc->state.current.x;
    y = dc->state.current.y;
  }
  const POINT origin = AlignedOrigin(*dc, font, x, y, width);
  // The position moves from the reference point, not from the aligned origin: from x 100 with
  // width 40 it goes to 140 for left-aligned text and 60 for right-aligned, and stays put for
  // centred. Doing this before the returns below keeps it moving on printers and on contexts
  // without pixels too.
  if (updateCurrent) {
    const UINT horizontal = dc->state.textAlign & TA_CENTER;
    if (horizontal == TA_LEFT) dc->state.current.x = x + width;
    if (horizontal == TA_RIGHT) dc->state.current.x = x - width;
  }
  if (dc->kind == ZgDCKind::Printer) return ZgPrinterText(*dc, font, origin, width, options, rect, text, count, dx);
  if (!dc->HasPixels()) return TRUE;

  const ZgBgr background = ZgFromColor(dc->state.bkColor);
  // The limits are halved so that even the difference between right and left still fits in 32
  // bits.
  RECT bound{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (rect != nullptr && (options & ETO_OPAQUE)) FillTextBackground(*dc, dc->ToDevice(*rect), background);
  if (rect != nullptr && (options & ETO_CLIPPED)) bound = dc->ToDevice(*rect);
  const RECT cell = dc->ToDevice(RECT{origin.x, origin.y, origin.x + width, origin.y + font.height});
  // An opaque rectangle takes the place of the cell's background, so the cell is not filled as
  // well. The whole background is painted before the first glyph; filling per character would
  // erase parts of a glyph that reach into its neighbour's cell.
  if (dc->state.bkMode == OPAQUE && !(rect != nullptr && (options & ETO_OPAQUE)))
    FillTextBackground(*dc, ZgIntersect(cell, bound), background);

  const ZgBgr color = ZgFromColor(dc->state.textColor);
  const LONG baseline = cell.top + font.ascent;
  LONG pen = cell.left;
  const char* p = text;
  const char* end = text + count;
  for (UINT i = 0; p < end; ++i) {
    const uint32_t codepoint = ZgNextCodepoint(p, end);
    const ZgGlyph& glyph = font.Glyph(codepoint);
    DrawGlyph(*dc, glyph, pen, baseline, bound, color);
    pen += dx ? dx[i] : glyph.advance;
  }
  // The bars span the measured cell, not the glyphs' ink, so they run on under spaces. Underline
  // offsets count down from the baseline and strikeout offsets up: at baseline 50, offsets of 2
  // and 5 start the bars at rows 52 and 45.
  if (font.underline) {
    const LONG top = baseline + font.underlineOffset;
    FillTextBackground(*dc, ZgIntersect(RECT{cell.left, top, cell.right, top + font.underlineThickness}, bound), color);
  }
  if (font.strikeOut) {
    const LONG top = baseline - font.strikeoutOffset;
    FillTextBackground(*dc, ZgIntersect(RECT{cell.left, top, cell.right, top + font.strikeoutThickness}, bound), color);
  }
  return TRUE;
}

// The record and metrics enumeration reports for a face: the face at a
// 16-pixel cell, regular weight.
void EnumerationRecord(const std::string& face, LOGFONTA& lf, TEXTMETRICA& tm) {
  lf = LOGFONTA{};
  lf.lfHeight = 16;
  lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  const auto font = ZgResolveFont(lf);
  FillMetrics(*font, tm);
  // The requested height of 16 has served its purpose once the font is resolved; the record now
  // reports the height and width the face really got, in line with the metrics.
  lf.lfHeight = font->height;
  lf.lfWidth = font->aveCharWidth;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_STROKE_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = font->pitchAndFamily;
}

bool EqualsIgnoringCase(const char* a, const std::string& b) { return lstrcmpiA(a, b.c_str()) == 0; }

int Enumerate(LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  if (proc == nullptr) return 0;
  // Stays 1 when no face matches, so 0 means that the callback stopped the enumeration or that
  // there was none. Otherwise the last callback's answer is returned.
  int result = 1;
  for (const std::string& name : ZgEnumerableFaces()) {
    if (face != nullptr && !EqualsIgnoringCase(face, name)) continue;
    LOGFONTA lf;
    TEXTMETRICA tm;
    // Both records are locals of this pass, so a callback that wants to keep them must copy them.
    EnumerationRecord(name, lf, tm);
    result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
    if (result == 0) break;
  }
  return result;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  auto object = std::make_shared<ZgGdiObject>();
  object->kind = ZgObjectKind::Font;
  // The record is copied and nothing is resolved yet; that waits until a text call first needs the
  // font.
  object->logFont = *font;
  // A caller may fill all 32 bytes of the name, so the last one is forced to be the terminator.
  object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(ZgAddObject(object));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || metrics == nullptr) return FALSE;
  FillMetrics(*FontOf(*dc), *metrics);
  return TRUE;
}

int GetTextFaceA(HDC handle, int size, LPSTR face) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return 0;
  const std::string& name = FontOf(*dc)->faceName;
  // The size query counts the terminator, while the copy below returns the length without it. A
  // five-letter name gives 6 here, 5 with a large enough buffer, and 3 with a buffer of 4, which
  // holds three letters and the terminator.
  if (face == nullptr) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  lstrcpynA(face, name.c_str(), size);
  return static_cast<int>(std::strlen(face));
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, LPSIZE size) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  ZgSizedFont& font = *FontOf(*dc);
  size->cx = font.TextWidth(text, static_cast<size_t>(count));
  // The height is the font's and does not depend on the text, so an empty string still measures
  // one line high.
  size->cy = font.height;
  return TRUE;
}

// Both ends of the range count, so the caller's array needs last - first + 1 entries: 65 to 67
// writes three.
BOOL GetCharWidth32A(HDC handle, UINT first, UINT last, LPINT widths) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || widths == nullptr || last < first) return FALSE;
  ZgSizedFont& font = *FontOf(*dc);
  for (UINT c = first; c <= last; ++c) widths[c - first] = font.Advance(c);
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // Checked before the cast, since -1 would turn into a length of 4294967295.
  if (count < 0) return FALSE;
  return DrawText(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  return DrawText(dc, x, y, options, rect, text, count, dx);
}

// The context is ignored, so screen and printer contexts list the same faces.
int EnumFontsA(HDC, LPCSTR face, FONTENUMPROCA proc, LPARAM data) { return Enumerate(face, proc, data); }

