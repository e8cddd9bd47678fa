#include "text/ZcRichText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/ZcNumeric.h"
#include "foundation/ZcSecureZero.h"
#include "image/core/ZcTransform.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Gdi32.h"
#include "text/ZcRichTextModule.h"
#include "text/ZcScratchImageCache.h"

namespace {

constexpr char kLineFeed = 10;
// The tolerance of the colour test, held as a float like the colour.
constexpr float kColourTolerance = 1e-5f;
// The per-character layout and the run drawing stop at this depth (in
// measuring units or target pixels) or after this many line breaks.
constexpr int32_t kMaxLayoutDepth = 12000;
constexpr int32_t kMaxLineBreaks = 100;
// The slack of a scratch image on each side of a request.
constexpr int32_t kScratchSlack = 24;
// Requests beyond this keep the recorded size on that axis.
constexpr int32_t kMaxScratchRequest = 999999;
// Where a run is set in the scratch image, in target pixels.
constexpr int32_t kRunMargin = 12;
constexpr int32_t kPlainMarginLimit = 1024;

// The shared surface of the rich texts that have no scratch image, or null
// (at exit).
ZcImage* EnsureMeasuringImage(int32_t width, int32_t height) {
  ZcRichTextModule* module = ZcRichTextModule::Get();
  if (module == nullptr) return nullptr;
  ZcPtr<ZcImage>& image = module->measuringImage;
  if (ZcImage* held = image.Get()) {
    int32_t w = 0;
    int32_t h = 0;
    held->GetSize(w, h);
    if (w >= width && h >= height && held->GetOffscreenDc() != nullptr) return held;
  }
  image = CreateOffscreenImage(width, height, 24);
  ZcImage* made = image.Get();
  if (made != nullptr) made->Clear();
  return made;
}

// Ends the characters from `count` on and overwrites the room they took, so
// the codes of a decrypted text do not stay in the list's spare block.
void TruncateCharacters(ZcTextList& list, size_t count) {
  const size_t before = list.size();
  if (count >= before) return;
  list.erase(list.begin() + static_cast<ptrdiff_t>(count), list.end());
  ZcSecureZero(list.data() + count, (before - count) * sizeof(ZcCharFontPair));
}

// The record of the font a text carries, or of a font description left at
// its defaults (made once: a description is a dozen serial fields, too dear
// to build for every drawing).
LOGFONTA RecordOf(const ZcLogFont* carried) {
  static const LOGFONTA defaults = ZcLogFont().ToLogFont();
  return carried != nullptr ? carried->ToLogFont() : defaults;
}

// The colour of the font a text carries; black without one.
ZcRgbaFloats ColourOf(const ZcLogFont* carried) {
  return carried != nullptr ? carried->Color.Value() : ZcRgbaFloats(0, 0, 0, 1);
}

// The character code of a byte: bytes 128..255 as -128..-1.
int32_t CodeOfByte(char byte) { return static_cast<int32_t>(static_cast<signed char>(byte)); }

bool ColourMatches(const ZcRgbaFloats& stored, const ZcRgbaFloats& given) {
  for (int32_t i = 0; i < 4; ++i) {
    const double g = given.Component(i);
    const double s = stored.Component(i);
    if (!(g - kColourTolerance <= s && s <= g + kColourTolerance)) return false;
  }
  return true;
}

// The length of the UTF-8 sequence a lead byte starts (1 for any other byte).
int32_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsContinuation(int32_t code) {
  const auto byte = static_cast<unsigned char>(code & 0xFF);
  return byte >= 0x80 && byte <= 0xBF;
}

int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A colour channel as a GDI colour byte: clamped to 0..1, times 255,
// truncated (0.5 gives 127).
BYTE ColourByte(float channel) {
  if (!(channel > 0.0f)) return 0;
  return static_cast<BYTE>(static_cast<double>(std::min(channel, 1.0f)) * 255.0);
}

// White text on black, its cell filled: a coverage mask.
void PrepareMaskText(HDC dc) {
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, RGB(255, 255, 255));
}

// Blackens the part of the scratch image that is about to be composed (its
// top-left rectangle up to `composed`'s right and bottom), row by row where
// the rows can be reached: nothing outside it is ever read, and clearing
// the whole image for every run cost more than setting the run.
void ClearScratch(ZcImage& scratch, const ZcRect& composed) {
  const int32_t rowBytes = scratch.GetRowBytes();
  const int64_t used = (int64_t{composed.right} + 1) * 3;
  if (scratch.GetBitsPerPixel() != 24 || rowBytes <= 0 || used > rowBytes || scratch.GetRowPointer(0) == nullptr) {
    scratch.Clear();
    return;
  }
  for (int32_t y = 0; y <= composed.bottom; ++y) {
    std::memset(scratch.GetRowPointer(y), 0, static_cast<size_t>(used));
  }
  scratch.MarkPixelsChanged();
}

// A working copy of characters' bytes, which may be a decrypted text,
// cleared when it ends (ZkCleared): room for all of them is made at once (a
// string that grows leaves copies behind).
using WorkingText = ZkCleared<ZcString>;
void MakeRoom(WorkingText& text, size_t room) { text.Get().Std().reserve(room); }

}  // namespace

// --- The object ------------------------------------------------------------------

ZcRichText::~ZcRichText() {
  if (m_ScratchImage.Get() != nullptr) ReleaseScratchImage(m_ScratchImage);
}

ZcPtr<ZcRichText> ZcRichText::Duplicate() const {
  ZcPtr<ZcRichText> copy = ZcMake<ZcRichText>();
  copy->Text.Assign(Text);
  copy->m_ScratchWidth = m_ScratchWidth;
  copy->m_ScratchHeight = m_ScratchHeight;
  copy->m_ScratchDc = m_ScratchDc;
  copy->m_FontToRestore = m_FontToRestore;
  copy->m_ScratchImage = m_ScratchImage;
  copy->m_TextColor = m_TextColor;
  return copy;
}

bool RegisterZcRichText(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcRichText"), &CreateZcRichText);
  return false;
}

ZcStreamable* CreateZcRichText() { return new ZcRichText(); }

// --- Setting text and style ----------------------------------------------------

void ZcRichText::SetText(const ZcString& text, const ZcString& face, int32_t height, const ZcRgbaFloats& colour) {
  const int32_t length = text.Length();
  ZcLogFont* current = Text.empty() ? nullptr : Text.front().Font.Get();
  const bool reuse = current != nullptr && ColourMatches(current->Color.Value(), colour) &&
                     current->Face.Value().Equals(face) && height == std::llabs(current->Hgt.Value());
  if (reuse) {
    TruncateCharacters(Text, static_cast<size_t>(length));
    Text.resize(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) Text[static_cast<size_t>(i)].Char.SetValue(CodeOfByte(text.At(i)));
    return;
  }
  TruncateCharacters(Text, 0);
  ZcPtr<ZcLogFont> font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
  font->SetStyle(16, false, false, false, false);
  font->Color.Value() = colour;
  font->SetHeight(height);
  font->SetFace(face);
  Text.resize(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    ZcCharFontPair character(CodeOfByte(text.At(i)), i == 0 ? font.Get() : nullptr);
    Text[static_cast<size_t>(i)].Assign(character);
  }
}

ZcLogFont& ZcRichText::FirstFont() {
  if (Text.empty()) {
    ZcPtr<ZcLogFont> font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
    Text.emplace_back(0, font.Get());
  }
  ZcCharFontPair& first = Text.front();
  // A text read with no font on its first character gets one, so the style
  // has something to change.
  if (!first.Font) first.Font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
  return *first.Font;
}

void ZcRichText::SetBold(bool on) { FirstFont().Wgt.SetValue(on ? FW_BOLD : FW_DONTCARE); }
void ZcRichText::SetItalic(bool on) { FirstFont().It.SetValue(on ? 1 : 0); }
void ZcRichText::SetUnderline(bool on) { FirstFont().Und.SetValue(on ? 1 : 0); }

bool ZcRichText::IsSingleRun() const {
  for (size_t i = 1; i < Text.size(); ++i) {
    if (Text[i].Font.Get() != nullptr || Text[i].Char.Value() == kLineFeed) return false;
  }
  return true;
}

// --- Fonts ---------------------------------------------------------------------

HGDIOBJ ZcRichText::SelectScaledFont(HDC dc, const ZcLogFont& font, double factor, HFONT& created) {
  return SelectScaledRecord(dc, font.ToLogFont(), factor, created);
}

HGDIOBJ ZcRichText::SelectScaledRecord(HDC dc, LOGFONTA record, double factor, HFONT& created) {
  HFONT previous = created;
  record.lfHeight = TruncToInt32(static_cast<double>(record.lfHeight) * factor);
  if (record.lfFaceName[0] == '\0') std::snprintf(record.lfFaceName, LF_FACESIZE, "%s", "Arial");
  created = CreateFontIndirectA(&record);
  HGDIOBJ displaced = SelectObject(dc, created);
  if (previous != nullptr) DeleteObject(previous);
  return displaced;
}

const ZcLogFont* ZcRichText::GatherTextAndFont(ZcString& text) const {
  text.Clear();
  // Room for all of it at once: a text that grows leaves copies behind.
  text.Std().reserve(Text.size());
  const ZcLogFont* font = nullptr;
  for (const ZcCharFontPair& character : Text) {
    text.AppendChar(static_cast<char>(character.Char.Value() & 0xFF));
    if (const ZcLogFont* carried = character.Font.Get()) font = carried;
  }
  return font;
}

// --- Measuring -----------------------------------------------------------------

ZcDPoint2d ZcRichText::Measure(double scale, double posDivisor) {
  if (Text.empty()) return ZcDPoint2d(0.0, 0.0);
  HDC dc = nullptr;
  if (ZcImage* scratch = m_ScratchImage.Get()) {
    dc = scratch->GetOffscreenDc();
  } else if (ZcImage* shared = EnsureMeasuringImage(320, 240)) {
    dc = shared->GetOffscreenDc();
  }
  m_ScratchDc = dc;
  if (dc == nullptr) return ZcDPoint2d(10.0, 10.0);
  if (!IsSingleRun()) return MeasureByCharacter(dc, scale, posDivisor);

  WorkingText text;
  MakeRoom(text, Text.size());
  const ZcLogFont* font = GatherTextAndFont(text.Get());
  HFONT created = nullptr;
  HGDIOBJ displaced = SelectScaledRecord(dc, RecordOf(font), 1.0, created);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.Get().Text(), text.Get().Length(), &extent);
  SelectObject(dc, displaced);
  DeleteObject(created);
  return ZcDPoint2d(extent.cx, extent.cy);
}

ZcDPoint2d ZcRichText::MeasureByCharacter(HDC dc, double scale, double posDivisor) {
  // 64 bits: a line of characters in a huge font passes 2^31 units.
  int64_t penX = 0;
  int64_t lineTop = 0;
  int64_t lineWidth = 0;
  int64_t greatestBottom = 0;
  double widestLine = 0.0;
  double greatestHeight = 0.0;
  int32_t lineBreaks = 0;
  bool limitReached = false;
  WorkingText pending;
  MakeRoom(pending, 4);
  ZcCharFontPair* pendingPair = nullptr;
  HFONT created = nullptr;
  HGDIOBJ displaced = nullptr;
  bool fontChanged = false;

  const auto edge = [posDivisor](int64_t value) { return TruncToInt32(static_cast<double>(value) / posDivisor); };
  const auto measurePending = [&]() {
    ZcString& character = pending.Get();
    SIZE extent{};
    GetTextExtentPoint32A(dc, character.Text(), character.Length(), &extent);
    const int64_t cx = extent.cx;
    const int64_t cy = extent.cy;
    pendingPair->Pos.Value() = ZcRect(edge(penX), edge(lineTop), edge(penX + cx - 1), edge(lineTop + cy - 1));
    penX += cx;
    lineWidth += cx;
    greatestBottom = std::max(greatestBottom, lineTop + cy);
    widestLine = std::max(widestLine, static_cast<double>(lineWidth));
    greatestHeight = std::max(greatestHeight, static_cast<double>(greatestBottom));
    character.Clear();
    pendingPair = nullptr;
  };

  for (ZcCharFontPair& pair : Text) {
    const int32_t code = pair.Char.Value();
    ZcLogFont* font = pair.Font.Get();
    // One UTF-8 sequence is one character: its continuation bytes join the
    // character their lead byte started.
    if (pendingPair != nullptr && font == nullptr && IsContinuation(code) &&
        pending.Get().Length() < SequenceLength(static_cast<unsigned char>(pending.Get().At(0)))) {
      pending.Get().AppendChar(static_cast<char>(code & 0xFF));
      continue;
    }
    if (pendingPair != nullptr) measurePending();
    if (font != nullptr) {
      HGDIOBJ previous = SelectScaledFont(dc, *font, 4.0 * scale, created);
      if (!fontChanged) {
        displaced = previous;
        fontChanged = true;
      }
    }
    if (code == kLineFeed) {
      ++lineBreaks;
      if (greatestBottom >= kMaxLayoutDepth || lineBreaks > kMaxLineBreaks) limitReached = true;
      penX = 0;
      lineTop = greatestBottom;
      lineWidth = 0;
    } else {
      if (greatestBottom >= kMaxLayoutDepth) limitReached = true;
      pending.Get().AppendChar(static_cast<char>(code & 0xFF));
      pendingPair = &pair;
    }
    if (limitReached) break;
  }
  if (pendingPair != nullptr && !limitReached) measurePending();
  if (fontChanged) SelectObject(dc, displaced);
  if (created != nullptr) DeleteObject(created);
  return ZcDPoint2d(std::max(widestLine, static_cast<double>(lineWidth)) * 0.25,
                    std::max(greatestHeight, static_cast<double>(greatestBottom)) * 0.25);
}

// --- Scratch image -------------------------------------------------------------

bool ZcRichText::EnsureScratchImage(int32_t width, int32_t height) {
  if (width > kMaxScratchRequest) width = m_ScratchWidth;
  if (height > kMaxScratchRequest) height = m_ScratchHeight;
  const int64_t wanted[2] = {static_cast<int64_t>(width) + kScratchSlack,
                             static_cast<int64_t>(height) + kScratchSlack};
  ZcImage* held = m_ScratchImage.Get();
  if (held != nullptr && m_ScratchWidth >= wanted[0] && m_ScratchHeight >= wanted[1] &&
      held->GetOffscreenDc() != nullptr) {
    m_FontToRestore = nullptr;
    return false;
  }
  if (m_FontToRestore != nullptr) {
    SelectObject(m_ScratchDc, m_FontToRestore);
    m_FontToRestore = nullptr;
  }
  const auto newWidth = static_cast<int32_t>(std::max<int64_t>(m_ScratchWidth, wanted[0]));
  const auto newHeight = static_cast<int32_t>(std::max<int64_t>(m_ScratchHeight, wanted[1]));
  ZcPtr<ZcImage> acquired = AcquireScratchImage(newWidth, newHeight, 24);
  // The image replaced is dropped, not cached; what it showed goes first.
  if (ZcImage* replaced = m_ScratchImage.Get()) replaced->Clear();
  ZcImage* made = acquired.Get();
  if (made == nullptr || made->GetOffscreenDc() == nullptr) {
    // Refused (the platform has said why): nothing to draw on. The size is
    // not recorded, so that a later, smaller request is not refused too.
    m_ScratchImage.Reset();
    m_ScratchDc = nullptr;
    return false;
  }
  m_ScratchImage = std::move(acquired);
  m_ScratchDc = made->GetOffscreenDc();
  made->Clear();
  m_ScratchWidth = newWidth;
  m_ScratchHeight = newHeight;
  return true;
}

// --- Drawing -------------------------------------------------------------------

bool ZcRichText::Draw(ZcImage& target, const ZcDPoint2d& origin, const ZcDPoint2d& scale, bool supersample,
                      const ZcRect* clip, double angle, ZcPolyPolygon* polygon, double opacity, int32_t first,
                      int32_t last) {
  const bool plain = !supersample && angle >= -1e-7 && angle <= 1e-7 && scale.IsWithin(ZcDPoint2d(1.0, 1.0), 0.01) &&
                     IsSingleRun();
  if (plain) return DrawPlain(target, origin, opacity, clip);
  ZcTransform transform(origin, scale, angle);
  DrawTransformed(target, transform, supersample, clip, polygon, opacity, first, last);
  return false;
}

bool ZcRichText::SetsDirectly(ZcImage& target, double opacity, const ZcRect* clip) {
  return target.GetOffscreenDc() != nullptr && target.GetBitsPerPixel() == 24 && opacity >= 0.9999999 &&
         opacity <= 1.0000001 && clip == nullptr;
}

bool ZcRichText::DrawPlain(ZcImage& target, const ZcDPoint2d& origin, double opacity, const ZcRect* clip) {
  WorkingText text;
  MakeRoom(text, Text.size());
  const ZcLogFont* carried = GatherTextAndFont(text.Get());
  const LOGFONTA record = RecordOf(carried);
  const ZcRgbaFloats colour = ColourOf(carried);
  const char* bytes = text.Get().Text();
  const int32_t count = text.Get().Length();

  if (SetsDirectly(target, opacity, clip)) {
    HDC direct = target.GetOffscreenDc();
    HFONT font = CreateFontIndirectA(&record);
    HGDIOBJ displaced = SelectObject(direct, font);
    SetBkColor(direct, RGB(255, 255, 255));
    SetBkMode(direct, TRANSPARENT);
    SetTextColor(direct, RGB(ColourByte(colour.red), ColourByte(colour.green), ColourByte(colour.blue)));
    TextOutA(direct, TruncToInt32(origin.x), TruncToInt32(origin.y), bytes, count);
    SelectObject(direct, displaced);
    DeleteObject(font);
    return false;
  }

  ZcRect source;
  int32_t margin = 0;
  if (!SetPlainCoverage(record, bytes, count, source, margin)) return false;
  const ZcPoint destination(TruncToInt32(origin.x - static_cast<double>(margin)),
                            TruncToInt32(origin.y - static_cast<double>(margin)));
  target.BlendRectOpacity(colour, m_ScratchImage.Get(), source, destination, static_cast<float>(opacity), clip);
  return false;
}

bool ZcRichText::SetPlainCoverage(const LOGFONTA& record, const char* bytes, int32_t count, ZcRect& source,
                                  int32_t& margin) {
  EnsureScratchImage(320, 16);
  if (m_ScratchDc == nullptr) return false;
  HFONT font = CreateFontIndirectA(&record);
  HGDIOBJ displaced = SelectObject(m_ScratchDc, font);
  PrepareMaskText(m_ScratchDc);
  SIZE extent{};
  GetTextExtentPoint32A(m_ScratchDc, bytes, count, &extent);
  margin = static_cast<int32_t>(std::min<int64_t>(std::llabs(record.lfHeight) + 6, kPlainMarginLimit));
  const int64_t cellWidth = extent.cx + int64_t{2} * margin;
  const int64_t cellHeight = extent.cy + int64_t{2} * margin;
  m_FontToRestore = displaced;
  if (EnsureScratchImage(SaturateToInt32(cellWidth), SaturateToInt32(cellHeight))) {
    displaced = SelectObject(m_ScratchDc, font);
    PrepareMaskText(m_ScratchDc);
  }
  if (m_ScratchDc == nullptr) {
    // The font is selected nowhere now: the refusal put the old one back.
    DeleteObject(font);
    return false;
  }
  ZcImage& scratch = *m_ScratchImage.Get();
  int32_t width = 0;
  int32_t height = 0;
  scratch.GetSize(width, height);
  source = ZcRect(0, 0, SaturateToInt32(std::min<int64_t>(cellWidth, width) - 1),
                  SaturateToInt32(std::min<int64_t>(cellHeight, height) - 1));
  ClearScratch(scratch, source);
  // The cell is set at (margin, margin), inside the composed rectangle
  // whatever the font's size.
  TextOutA(m_ScratchDc, margin, margin, bytes, count);
  SelectObject(m_ScratchDc, displaced);
  DeleteObject(font);
  return true;
}

bool ZcRichText::KeepPlainCoverage(ZcTextCoverage& kept) {
  kept = ZcTextCoverage();
  if (!IsSingleRun()) return false;
  WorkingText text;
  MakeRoom(text, Text.size());
  const ZcLogFont* carried = GatherTextAndFont(text.Get());
  const LOGFONTA record = RecordOf(carried);
  ZcRect source;
  int32_t margin = 0;
  if (!SetPlainCoverage(record, text.Get().Text(), text.Get().Length(), source, margin)) return false;
  ZcImage& scratch = *m_ScratchImage.Get();
  if (scratch.GetBitsPerPixel() != 24 || scratch.GetRowPointer(0) == nullptr) return false;
  // The inked part of the cell: the rest has no coverage, so blending it
  // would change nothing.
  ZcRect ink(INT32_MAX, INT32_MAX, -1, -1);
  const size_t rowLength = static_cast<size_t>(source.Width()) * 3;
  for (int32_t y = source.top; y <= source.bottom; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(scratch.GetRowPointer(y)) + static_cast<ptrdiff_t>(source.left) * 3;
    // Most rows of the cell are margin: one pass over the row tells.
    uint8_t any = 0;
    for (size_t i = 0; i < rowLength; ++i) any |= row[i];
    if (any == 0) continue;
    size_t first = 0;
    while (row[first] == 0) ++first;
    size_t last = rowLength - 1;
    while (row[last] == 0) --last;
    ink.left = std::min(ink.left, source.left + static_cast<int32_t>(first / 3));
    ink.right = std::max(ink.right, source.left + static_cast<int32_t>(last / 3));
    ink.top = std::min(ink.top, y);
    ink.bottom = y;
  }
  kept.margin = margin;
  kept.colour = ColourOf(carried);
  if (ink.right < 0) return true;
  ZcPtr<ZcImage> mask = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(ink.Width(), ink.Height()));
  if (mask->GetRowPointer(0) == nullptr) {
    kept = ZcTextCoverage();
    return false;
  }
  for (int32_t y = ink.top; y <= ink.bottom; ++y) {
    std::memcpy(mask->GetRowPointer(y - ink.top),
                static_cast<const uint8_t*>(scratch.GetRowPointer(y)) + static_cast<ptrdiff_t>(ink.left) * 3,
                static_cast<size_t>(ink.Width()) * 3);
  }
  mask->MarkPixelsChanged();
  kept.mask = std::move(mask);
  kept.inkCorner = ZcPoint(ink.left, ink.top);
  return true;
}

void ZcRichText::DrawCoverage(ZcImage& target, const ZcTextCoverage& kept, const ZcDPoint2d& origin) {
  if (!kept.mask) return;
  const ZcPoint corner(SaturateToInt32(int64_t{TruncToInt32(origin.x - kept.margin)} + kept.inkCorner.x),
                       SaturateToInt32(int64_t{TruncToInt32(origin.y - kept.margin)} + kept.inkCorner.y));
  target.BlendRectOpacity(kept.colour, kept.mask.Get(), kept.mask->GetBounds(), corner, 1.0f, nullptr);
}

bool ZcRichText::DrawTransformed(ZcImage& target, ZcTransform& transform, bool supersample, const ZcRect* clip,
                                 ZcPolyPolygon* polygon, double opacity, int32_t first, int32_t last) {
  const int32_t f = supersample ? 4 : 1;
  const int32_t margin = kRunMargin * f;
  const double sx = transform.size.x / transform.sourceExtent.x;
  const double sy = transform.size.y / transform.sourceExtent.y;
  const double g = sy > sx ? sy : sx;
  // The fonts are made at g and the rest of the scale is the scale over g:
  // without a positive, finite g and finite scales there is nothing to place.
  if (!(g > 0.0) || !std::isfinite(sx) || !std::isfinite(sy)) return false;
  const double fontFactor = f * g;
  ZcDPoint2d pen = transform.GetCenter();
  const double lineStartX = pen.x;
  const double angle = transform.angle;

  const ZcDPoint2d extent = Measure(f * g, 4.0 * f);
  EnsureScratchImage(TruncToInt32(f * extent.x + margin + 74), TruncToInt32(f * extent.y + margin + 32));
  if (m_ScratchDc == nullptr) return false;
  ZcImage& scratch = *m_ScratchImage.Get();
  SetBkColor(m_ScratchDc, RGB(0, 0, 0));
  m_TextColor = ZcRgbaFloats(1, 1, 1, 1);

  ZcDPoint2d layout(0.0, 0.0);
  int32_t lineHeight = 0;
  int32_t lineBreaks = 0;
  bool stopped = false;
  int32_t index = 0;
  WorkingText run;
  MakeRoom(run, Text.size());
  HFONT created = nullptr;
  HGDIOBJ displaced = nullptr;
  bool fontSelected = false;

  const auto drawRun = [&](bool lastRun) {
    ZcString& bytes = run.Get();
    SIZE cell{};
    GetTextExtentPoint32A(m_ScratchDc, bytes.Text(), bytes.Length(), &cell);
    lineHeight = std::max(lineHeight, static_cast<int32_t>(cell.cy));

    const double tolerance = lastRun ? 0.001 : 0.01;
    const bool axisAligned = angle >= -1e-7 && angle <= 1e-7 && sy - tolerance <= sx && sx <= sy + tolerance &&
                             polygon == nullptr;
    const int64_t pad = axisAligned ? (f == 1 ? 19 : 39) : (f == 1 ? 9 : 39);
    int32_t width = 0;
    int32_t height = 0;
    scratch.GetSize(width, height);
    const ZcRect source(0, 0, SaturateToInt32(std::min<int64_t>(width - 1, int64_t{cell.cx} + 2 * margin + pad)),
                        SaturateToInt32(std::min<int64_t>(height - 1, int64_t{cell.cy} + 2 * margin - 1)));
    ClearScratch(scratch, source);
    SetBkMode(m_ScratchDc, OPAQUE);
    SetTextColor(m_ScratchDc, RGB(255, 255, 255));
    TextOutA(m_ScratchDc, margin, margin, bytes.Text(), bytes.Length());

    const auto coverage = static_cast<float>(opacity);
    if (axisAligned) {
      const ZcPoint destination(TruncToInt32(static_cast<float>(pen.x - kRunMargin)),
                                TruncToInt32(static_cast<float>(pen.y - kRunMargin)));
      if (f == 4) {
        target.ComposeColorMask4xAlt(m_TextColor, &scratch, source, destination, coverage, clip);
      } else {
        target.BlendRectOpacity(m_TextColor, &scratch, source, destination, coverage, clip);
      }
    } else {
      const ZcDPoint2d anchor = transform.GetAnchor();
      const ZcDPoint2d scale = transform.size;
      transform.SetSize(ZcDPoint2d(scale.x / g, scale.y / g));
      ZcDPoint2d q(cell.cx * 0.5 / f / g + layout.x, cell.cy * 0.5 / f / g + layout.y);
      const ZcDPoint2d centre = transform.GetCenter();
      transform.MapPoint(q);
      transform.SetCenter(q);
      transform.SetAnchor(ZcDPoint2d(kRunMargin + cell.cx * 0.5 / f, kRunMargin + cell.cy * 0.5 / f));
      if (f == 4) {
        target.ComposeColorMaskTransformedB(m_TextColor, &scratch, source, &transform, coverage, clip, polygon, 1.0f);
      } else {
        target.ComposeColorMaskTransformed(m_TextColor, &scratch, source, &transform, coverage, clip, polygon, 1.0f);
      }
      transform.SetSize(scale);
      transform.SetCenter(centre);
      transform.SetAnchor(anchor);
    }
    const int32_t advance = cell.cx / f;
    pen.x += advance;
    layout.x += advance;
    bytes.Clear();
  };

  for (const ZcCharFontPair& pair : Text) {
    const int32_t code = pair.Char.Value();
    const ZcLogFont* font = pair.Font.Get();
    if (font != nullptr || code == kLineFeed) {
      if (!run.Get().IsEmpty()) drawRun(false);
      if (font != nullptr) {
        HGDIOBJ previous = SelectScaledFont(m_ScratchDc, *font, fontFactor, created);
        if (!fontSelected) {
          displaced = previous;
          fontSelected = true;
        }
        m_TextColor = font->Color.Value();
      }
      if (code == kLineFeed) ++lineBreaks;
      if (pen.y >= kMaxLayoutDepth || lineBreaks > kMaxLineBreaks) stopped = true;
    }
    if (code == kLineFeed) {
      const int32_t down = lineHeight / f;
      layout.x = 0.0;
      layout.y += down;
      pen.x = lineStartX;
      pen.y += down;
      lineHeight = 0;
    } else if (index >= first && index <= last) {
      run.Get().AppendChar(static_cast<char>(code & 0xFF));
    }
    ++index;
    if (stopped) break;
  }
  if (!run.Get().IsEmpty() && !stopped) drawRun(true);
  if (fontSelected) SelectObject(m_ScratchDc, displaced);
  if (created != nullptr) DeleteObject(created);
  return false;
}

// --- The image model's text drawing ----------------------------------------------

void DrawTextInImage(ZcImage& image, const ZcString& text, const ZcDPoint2d& position, const ZcString& fontFace,
                     const ZcRgba32Pixel& color, float height, double angle) {
  constexpr float kByteScale = 1.0f / 255.0f;
  const ZcRgbaFloats colour(color.red * kByteScale, color.green * kByteScale, color.blue * kByteScale,
                            color.alpha * kByteScale);
  ZcRichText richText;
  richText.SetText(text, fontFace, TruncToInt32(height), colour);
  richText.Draw(image, position, ZcDPoint2d(1.0, 1.0), true, nullptr, angle, nullptr, 1.0, 0, INT32_MAX);
}

void ZcRichTextUnitStartup() {
  AddRichTextRegistrationHooks(ZcHookLists::Global().classRegistration);
  InstallDrawTextInImage(&DrawTextInImage);
}
