#include "print/text/ZcRichText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcTransform.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/Gdi32.h"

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

// The shared surface of the rich texts that have no scratch image. Released
// at exit; the platform's drawing tables it releases into are never destroyed.
ZcPtr<ZcImage>& MeasuringImage() {
  static ZcPtr<ZcImage> image = CreateOffscreenImage(320, 240, 24);
  return image;
}

void EnsureMeasuringImage(int32_t width, int32_t height) {
  ZcPtr<ZcImage>& image = MeasuringImage();
  if (ZcImage* held = image.Get()) {
    int32_t w = 0;
    int32_t h = 0;
    held->GetSize(w, h);
    if (w >= width && h >= height && held->GetOffscreenDc() != nullptr) return;
  }
  image = CreateOffscreenImage(width, height, 24);
  if (ZcImage* made = image.Get()) made->Clear();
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

}  // namespace

// --- Setting text and style ----------------------------------------------------

void ZcRichText::SetText(const ZcString& text, const ZcString& face, int32_t height, const ZcRgbaFloats& colour) {
  const int32_t length = text.Length();
  ZcLogFont* current = m_Text.empty() ? nullptr : m_Text.front().Font.Get();
  const bool reuse = current != nullptr && ColourMatches(current->Color.Value(), colour) &&
                     current->Face.Value().Equals(face) && height == std::abs(current->Hgt.Value());
  if (reuse) {
    m_Text.resize(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) m_Text[static_cast<size_t>(i)].Char.SetValue(CodeOfByte(text.At(i)));
    return;
  }
  m_Text.clear();
  ZcPtr<ZcLogFont> font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
  font->SetStyle(16, false, false, false, false);
  font->Color.Value() = colour;
  font->SetHeight(height);
  font->SetFace(face);
  m_Text.resize(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    ZcCharFontPair character(CodeOfByte(text.At(i)), i == 0 ? font.Get() : nullptr);
    m_Text[static_cast<size_t>(i)].Assign(character);
  }
}

ZcLogFont& ZcRichText::FirstFont() {
  if (m_Text.empty()) {
    ZcPtr<ZcLogFont> font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
    m_Text.emplace_back(0, font.Get());
  }
  ZcCharFontPair& first = m_Text.front();
  // A text read with no font on its first character gets one, so the style
  // has something to change.
  if (!first.Font) first.Font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
  return *first.Font;
}

void ZcRichText::SetBold(bool on) { FirstFont().Wgt.SetValue(on ? FW_BOLD : FW_DONTCARE); }
void ZcRichText::SetItalic(bool on) { FirstFont().It.SetValue(on ? 1 : 0); }
void ZcRichText::SetUnderline(bool on) { FirstFont().Und.SetValue(on ? 1 : 0); }

bool ZcRichText::IsSingleRun() const {
  for (size_t i = 1; i < m_Text.size(); ++i) {
    if (m_Text[i].Font.Get() != nullptr || m_Text[i].Char.Value() == kLineFeed) return false;
  }
  return true;
}

// --- Fonts ---------------------------------------------------------------------

HGDIOBJ ZcRichText::SelectScaledFont(HDC dc, const ZcLogFont& font, double factor, HFONT& created) {
  HFONT previous = created;
  LOGFONTA record = font.ToLogFont();
  record.lfHeight = TruncToInt32(static_cast<double>(record.lfHeight) * factor);
  if (record.lfFaceName[0] == '\0') std::snprintf(record.lfFaceName, LF_FACESIZE, "%s", "Arial");
  created = CreateFontIndirectA(&record);
  HGDIOBJ displaced = SelectObject(dc, created);
  if (previous != nullptr) DeleteObject(previous);
  return displaced;
}

void ZcRichText::GatherTextAndFont(ZcString& text, ZcLogFont& font) const {
  text.Clear();
  for (const ZcCharFontPair& character : m_Text) {
    text.AppendChar(static_cast<char>(character.Char.Value() & 0xFF));
    if (const ZcLogFont* carried = character.Font.Get()) font.Assign(*carried);
  }
}

// --- Measuring -----------------------------------------------------------------

ZcDPoint2d ZcRichText::Measure(double scale, double posDivisor) {
  if (m_Text.empty()) return ZcDPoint2d(0.0, 0.0);
  HDC dc = nullptr;
  if (ZcImage* scratch = m_ScratchImage.Get()) {
    dc = scratch->GetOffscreenDc();
  } else {
    EnsureMeasuringImage(320, 240);
    if (ZcImage* shared = MeasuringImage().Get()) dc = shared->GetOffscreenDc();
  }
  m_ScratchDc = dc;
  if (dc == nullptr) return ZcDPoint2d(10.0, 10.0);
  if (!IsSingleRun()) return MeasureByCharacter(dc, scale, posDivisor);

  ZcLogFont font;
  ZcString text;
  GatherTextAndFont(text, font);
  HFONT created = nullptr;
  HGDIOBJ displaced = SelectScaledFont(dc, font, 1.0, created);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.Text(), text.Length(), &extent);
  SelectObject(dc, displaced);
  DeleteObject(created);
  return ZcDPoint2d(extent.cx, extent.cy);
}

ZcDPoint2d ZcRichText::MeasureByCharacter(HDC dc, double scale, double posDivisor) {
  int32_t penX = 0;
  int32_t lineTop = 0;
  int32_t lineWidth = 0;
  int32_t greatestBottom = 0;
  double widestLine = 0.0;
  double greatestHeight = 0.0;
  int32_t lineBreaks = 0;
  bool limitReached = false;
  ZcString pending;
  ZcCharFontPair* pendingPair = nullptr;
  HFONT created = nullptr;
  HGDIOBJ displaced = nullptr;
  bool fontChanged = false;

  const auto edge = [posDivisor](int32_t value) { return TruncToInt32(static_cast<double>(value) / posDivisor); };
  const auto measurePending = [&]() {
    SIZE extent{};
    GetTextExtentPoint32A(dc, pending.Text(), pending.Length(), &extent);
    const int32_t cx = extent.cx;
    const int32_t cy = extent.cy;
    pendingPair->Pos.Value() = ZcRect(edge(penX), edge(lineTop), edge(penX + cx - 1), edge(lineTop + cy - 1));
    penX += cx;
    lineWidth += cx;
    greatestBottom = std::max(greatestBottom, lineTop + cy);
    widestLine = std::max(widestLine, static_cast<double>(lineWidth));
    greatestHeight = std::max(greatestHeight, static_cast<double>(greatestBottom));
    pending.Clear();
    pendingPair = nullptr;
  };

  for (ZcCharFontPair& pair : m_Text) {
    const int32_t code = pair.Char.Value();
    ZcLogFont* font = pair.Font.Get();
    // One UTF-8 sequence is one character: its continuation bytes join the
    // character their lead byte started.
    if (pendingPair != nullptr && font == nullptr && IsContinuation(code) &&
        pending.Length() < SequenceLength(static_cast<unsigned char>(pending.At(0)))) {
      pending.AppendChar(static_cast<char>(code & 0xFF));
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
      pending.AppendChar(static_cast<char>(code & 0xFF));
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
  m_ScratchImage = CreateOffscreenImage(newWidth, newHeight, 24);
  ZcImage* made = m_ScratchImage.Get();
  m_ScratchDc = made != nullptr ? made->GetOffscreenDc() : nullptr;
  if (made != nullptr) made->Clear();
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

bool ZcRichText::DrawPlain(ZcImage& target, const ZcDPoint2d& origin, double opacity, const ZcRect* clip) {
  ZcString text;
  LOGFONTA record = ZcLogFont().ToLogFont();
  ZcRgbaFloats colour(0, 0, 0, 1);
  for (const ZcCharFontPair& character : m_Text) {
    text.AppendChar(static_cast<char>(character.Char.Value() & 0xFF));
    if (const ZcLogFont* font = character.Font.Get()) {
      record = font->ToLogFont();
      colour = font->Color.Value();
    }
  }
  const int32_t x = TruncToInt32(origin.x);
  const int32_t y = TruncToInt32(origin.y);

  HDC direct = target.GetOffscreenDc();
  if (direct != nullptr && target.GetBitsPerPixel() == 24 && opacity >= 0.9999999 && opacity <= 1.0000001 &&
      clip == nullptr) {
    HFONT font = CreateFontIndirectA(&record);
    HGDIOBJ displaced = SelectObject(direct, font);
    SetBkColor(direct, RGB(255, 255, 255));
    SetBkMode(direct, TRANSPARENT);
    const auto byte = [](float channel) {
      return static_cast<BYTE>(static_cast<double>(std::clamp(channel, 0.0f, 1.0f)) * 255.0);
    };
    SetTextColor(direct, RGB(byte(colour.red), byte(colour.green), byte(colour.blue)));
    TextOutA(direct, x, y, text.Text(), text.Length());
    SelectObject(direct, displaced);
    DeleteObject(font);
    return false;
  }

  EnsureScratchImage(320, 16);
  HFONT font = CreateFontIndirectA(&record);
  HGDIOBJ displaced = SelectObject(m_ScratchDc, font);
  const auto prepare = [](HDC dc) {
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(255, 255, 255));
  };
  prepare(m_ScratchDc);
  SIZE extent{};
  GetTextExtentPoint32A(m_ScratchDc, text.Text(), text.Length(), &extent);
  const int32_t margin = std::min(std::abs(record.lfHeight) + 6, kPlainMarginLimit);
  m_FontToRestore = displaced;
  if (EnsureScratchImage(extent.cx + 2 * margin, extent.cy + 2 * margin)) {
    displaced = SelectObject(m_ScratchDc, font);
    prepare(m_ScratchDc);
  }
  if (ZcImage* scratch = m_ScratchImage.Get()) scratch->Clear();
  // The cell is set at (margin, margin), inside the composed rectangle
  // whatever the font's size.
  TextOutA(m_ScratchDc, margin, margin, text.Text(), text.Length());
  SelectObject(m_ScratchDc, displaced);
  DeleteObject(font);
  ZcImage* held = m_ScratchImage.Get();
  if (held == nullptr) return false;
  ZcImage& scratch = *held;

  int32_t width = 0;
  int32_t height = 0;
  scratch.GetSize(width, height);
  const ZcRect source(0, 0, std::min(extent.cx + 2 * margin, width) - 1, std::min(extent.cy + 2 * margin, height) - 1);
  const ZcPoint destination(TruncToInt32(origin.x - margin), TruncToInt32(origin.y - margin));
  target.BlendRectOpacity(colour, &scratch, source, destination, static_cast<float>(opacity), clip);
  return false;
}

bool ZcRichText::DrawTransformed(ZcImage& target, ZcTransform& transform, bool supersample, const ZcRect* clip,
                                 ZcPolyPolygon* polygon, double opacity, int32_t first, int32_t last) {
  const int32_t f = supersample ? 4 : 1;
  const int32_t margin = kRunMargin * f;
  ZcDPoint2d pen = transform.GetCenter();
  const double lineStartX = pen.x;
  const double angle = transform.angle;
  const double sx = transform.size.x / transform.sourceExtent.x;
  const double sy = transform.size.y / transform.sourceExtent.y;
  const double g = sy > sx ? sy : sx;
  const double fontFactor = f * g;

  const ZcDPoint2d extent = Measure(f * g, 4.0 * f);
  EnsureScratchImage(TruncToInt32(f * extent.x + margin + 74), TruncToInt32(f * extent.y + margin + 32));
  SetBkColor(m_ScratchDc, RGB(0, 0, 0));
  m_TextColor = ZcRgbaFloats(1, 1, 1, 1);

  ZcDPoint2d layout(0.0, 0.0);
  int32_t lineHeight = 0;
  int32_t lineBreaks = 0;
  bool stopped = false;
  int32_t index = 0;
  ZcString run;
  HFONT created = nullptr;
  HGDIOBJ displaced = nullptr;
  bool fontSelected = false;

  const auto drawRun = [&](bool lastRun) {
    SIZE cell{};
    GetTextExtentPoint32A(m_ScratchDc, run.Text(), run.Length(), &cell);
    lineHeight = std::max(lineHeight, static_cast<int32_t>(cell.cy));
    ZcImage* scratch = m_ScratchImage.Get();
    if (scratch != nullptr) scratch->Clear();
    SetBkMode(m_ScratchDc, OPAQUE);
    SetTextColor(m_ScratchDc, RGB(255, 255, 255));
    TextOutA(m_ScratchDc, margin, margin, run.Text(), run.Length());

    const double tolerance = lastRun ? 0.001 : 0.01;
    const bool axisAligned = angle >= -1e-7 && angle <= 1e-7 && sy - tolerance <= sx && sx <= sy + tolerance &&
                             polygon == nullptr;
    const int32_t pad = axisAligned ? (f == 1 ? 19 : 39) : (f == 1 ? 9 : 39);
    int32_t width = 0;
    int32_t height = 0;
    if (scratch != nullptr) scratch->GetSize(width, height);
    const ZcRect source(0, 0, std::min(width - 1, static_cast<int32_t>(cell.cx) + 2 * margin + pad),
                        std::min(height - 1, static_cast<int32_t>(cell.cy) + 2 * margin - 1));
    const auto coverage = static_cast<float>(opacity);
    if (axisAligned) {
      const ZcPoint destination(TruncToInt32(static_cast<float>(pen.x - kRunMargin)),
                                TruncToInt32(static_cast<float>(pen.y - kRunMargin)));
      if (f == 4) {
        target.ComposeColorMask4xAlt(m_TextColor, scratch, source, destination, coverage, clip);
      } else {
        target.BlendRectOpacity(m_TextColor, scratch, source, destination, coverage, clip);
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
        target.ComposeColorMaskTransformedB(m_TextColor, scratch, source, &transform, coverage, clip, polygon, 1.0f);
      } else {
        target.ComposeColorMaskTransformed(m_TextColor, scratch, source, &transform, coverage, clip, polygon, 1.0f);
      }
      transform.SetSize(scale);
      transform.SetCenter(centre);
      transform.SetAnchor(anchor);
    }
    const int32_t advance = cell.cx / f;
    pen.x += advance;
    layout.x += advance;
    run.Clear();
  };

  for (const ZcCharFontPair& pair : m_Text) {
    const int32_t code = pair.Char.Value();
    const ZcLogFont* font = pair.Font.Get();
    if (font != nullptr || code == kLineFeed) {
      if (!run.IsEmpty()) drawRun(false);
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
      run.AppendChar(static_cast<char>(code & 0xFF));
    }
    ++index;
    if (stopped) break;
  }
  if (!run.IsEmpty() && !stopped) drawRun(true);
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

void ZcRichTextUnitStartup() { InstallDrawTextInImage(&DrawTextInImage); }
