// The window's own text: the text step of the standard rendering, the
// background a transparent window with text is filled with first, and a
// text fitted to the window's width.

#include <cmath>
#include <cstdint>

#include "foundation/ZcLineFitting.h"
#include "foundation/ZcNumeric.h"
#include "text/ZcRichText.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/ZcWin.h"

// The flag alone is not enough: a frame style that is never transparent overrides it.
bool ZcWin::IsTransparent() const {
  if (!m_Transparent.Value()) return false;
  return !IsNeverTransparentStyle(m_FrameStyle.Value());
}

void ZcWin::FillTextBackground(ZcImage& target) {
  if (m_Text.Value().IsEmpty() || !IsTransparent()) return;
  // The global background colour is transparent black: all bytes 0.
  target.ClearRect(m_DirtyRect);
}

// Text wider than the client area gives a negative offset unless it is left-justified. With a
// client width of 200, text 80 wide starts at 60 centred and at 120 right-justified; text 240 wide
// starts at -20 centred.
int32_t ZcWin::JustifiedOffset(int32_t clientWidth, int32_t textWidth) const {
  switch (m_Justify.Value()) {
    case ZcJustification::kCenter:
      return (clientWidth - textWidth) / 2;
    case ZcJustification::kRight:
      return clientWidth - textWidth;
    default:
      return 0;
  }
}

// Measuring and drawing both set up their layout here, so a fitted width, the text box and the
// drawn text agree on font and styles.
void ZcWin::LayOutText(ZcRichText& layout, const ZcString& text) const {
  layout.SetText(text, m_Font.Value(), m_FontSize.Value(), m_TextColor.Value());
  if (m_Bold.Value()) layout.SetBold(true);
  if (m_Italic.Value()) layout.SetItalic(true);
  if (m_Underline.Value()) layout.SetUnderline(true);
}

ZcString ZcWin::FittedText(const ZcString& whole) const {
  ZcRichText layout;
  // The inset is kept free on both sides: a client width of 200 with an inset of 4 leaves 192.
  const int32_t width = GetClientSize().x - 2 * m_TextInset.Value().x;
  return FitLinesToWidth(whole, width, [this, &layout](const ZcString& text) {
    LayOutText(layout, text);
    // Rounded up, so that text measuring 192.3 counts as 193 and is not taken to fit into 192.
    return static_cast<int32_t>(std::ceil(layout.Measure(1.0, 1.0).x));
  });
}

bool ZcWin::ShowsTextWhole() const { return m_WholeText.IsEmpty() || KeepsEveryWord(m_Text.Value(), m_WholeText); }

void ZcWin::RefitText() {
  // Fitted from the whole text, not from the shown one, so words dropped at a narrow width can
  // return when the window widens.
  const ZcString fitted = FittedText(m_WholeText);
  if (fitted.Equals(m_Text.Value())) return;
  m_Text.SetValue(fitted);
  MarkTextChanged();
}

void ZcWin::MarkTextChanged() {
  m_DirtyRect.UnionWith(GetClientRect());
  // The old text stays in the content layer unless a centre picture is
  // drawn over it anyway.
  if (ZcImage* layer = m_TransparentCanvas.Get()) {
    if (m_Tiles.empty() || !m_Tiles.MemberAt(0).ElementImage) layer->Clear();
  }
}

ZcRect ZcWin::TextBox() const {
  if (m_Text.Value().IsEmpty()) return kEmptyRect;
  ZcRichText layout;
  LayOutText(layout, m_Text.Value());
  const ZcDPoint2d measured = layout.Measure(1.0, 1.0);
  // Truncated as in RenderText, so that both arrive at the same x.
  const int32_t textWidth = TruncToInt32(measured.x);
  const ZcPoint& inset = m_TextInset.Value();
  const int32_t x = inset.x + JustifiedOffset(GetClientSize().x, textWidth);
  // The edges are inclusive, hence the -1: a height of 17.2 at inset 3 gives rows 3 to 20.
  return ZcRect(x, inset.y, x + textWidth - 1, inset.y + TruncToInt32(std::ceil(measured.y)) - 1);
}

void ZcWin::RenderText(ZcImage& target) {
  if (m_Text.Value().IsEmpty() || m_DirtyRect.IsEmpty()) return;
  if (!m_TextLayout) m_TextLayout = std::make_unique<ZcRichText>();
  ZcRichText& layout = *m_TextLayout;
  LayOutText(layout, m_Text.Value());
  const int32_t textWidth = TruncToInt32(layout.Measure(1.0, 1.0).x);
  const ZcPoint& inset = m_TextInset.Value();
  const int32_t x = inset.x + JustifiedOffset(GetClientSize().x, textWidth);
  const ZcRect clip = m_DirtyRect;
  layout.Draw(target, ZcDPoint2d(x, inset.y), ZcDPoint2d(1.0, 1.0), m_Alias.Value(), &clip, 0.0, nullptr, 1.0, 0,
              INT32_MAX);
}
