// The edit control's partial paints: a caret's blink, a typed character or a
// rectangle uncovered leave exactly the pixels a repaint of the whole control
// gives, and a blink draws only the lines around the caret.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/TextDrawnCounter.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

constexpr DWORD kBarredMultiLine = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL;

// Twenty lines, some with tabs, some wider than the box.
std::string LinesOfText() {
  std::string text;
  for (int line = 0; line < 20; ++line) {
    text += "Row " + std::to_string(line) + "\tafter a tab, then words";
    if (line % 3 == 0) text += " and more words that run on past the right-hand edge of the box";
    text += "\r\n";
  }
  return text;
}

// Box-drawing characters, which the box's font lacks: the font that stands
// in for them draws them from above its line's top to below its bottom.
std::string LinesOfBoxDrawing() {
  std::string text;
  for (int line = 0; line < 8; ++line) text += "\xe2\x94\x82\xe2\x94\x82 bars \xe2\x94\x82\xe2\x94\x82\r\n";
  return text;
}

enum class Paint {
  Blink,       // the caret goes off
  BlinkTwice,  // off and on again
  Typed,       // one character typed
  Uncovered,   // the rectangle painted over, then asked for
};

struct PartialPaintCase {
  const char* name;
  DWORD style;
  std::string text;
  DWORD selectFrom, selectTo;  // EM_SETSEL's: the caret ends at selectTo
  int linesDown, stepsAcross;  // scrolled by the bars' arrows first
  bool parentColours;
  Paint paint;
  RECT uncovered;  // for Paint::Uncovered
};

class EditPaintTest : public WindowTest {
 protected:
  std::vector<COLORREF> Pixels(HWND box) {
    RECT client{};
    GetClientRect(box, &client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) pixels.push_back(driver->PixelAt(box, x, y));
    return pixels;
  }
  // Where two captures of a box first differ, or "" where they are alike.
  std::string FirstDifference(HWND box, const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    RECT client{};
    GetClientRect(box, &client);
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i])
        return "at (" + std::to_string(i % static_cast<size_t>(client.right)) + ", " +
               std::to_string(i / static_cast<size_t>(client.right)) + "): " + std::to_string(a[i]) + " against " +
               std::to_string(b[i]);
    return "";
  }
};

TEST_F(EditPaintTest, APartialPaintLeavesWhatAWholeRepaintGives) {
  const std::string lines = LinesOfText();
  const RECT band{30, 20, 240, 44};  // cuts rows in half
  // The lines of the box's font (the system font, as a box without one of
  // its own draws with) start below a margin of one row.
  int lineHeight = 0;
  {
    const HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    lineHeight = metrics.tmHeight;
    ReleaseDC(nullptr, dc);
  }
  const std::vector<PartialPaintCase> cases = {
      {"a blink inside a selection across lines", kBarredMultiLine, lines, 40, 12, 0, 0, false, Paint::Blink, {}},
      {"a blink off and on again", kBarredMultiLine, lines, 40, 12, 0, 0, false, Paint::BlinkTwice, {}},
      {"a blink in a scrolled view", kBarredMultiLine, lines, 200, 150, 3, 6, false, Paint::Blink, {}},
      {"a typed character", kBarredMultiLine, lines, 12, 12, 0, 0, false, Paint::Typed, {}},
      {"a band across tabs and a selection", kBarredMultiLine, lines, 10, 70, 0, 0, false, Paint::Uncovered, band},
      {"a band in a scrolled view", kBarredMultiLine, lines, 200, 150, 3, 6, false, Paint::Uncovered, band},
      {"the top margin", kBarredMultiLine, lines, 0, 0, 0, 0, false, Paint::Uncovered, {0, 0, 300, 2}},
      {"the cut line at the bottom", kBarredMultiLine, lines, 0, 0, 0, 0, false, Paint::Uncovered, {0, 95, 300, 140}},
      {"centred lines", kBarredMultiLine | ES_CENTER, lines, 10, 40, 0, 0, false, Paint::Uncovered, band},
      {"right-aligned lines", kBarredMultiLine | ES_RIGHT, lines, 10, 40, 0, 0, false, Paint::Uncovered, band},
      {"a masked password", ES_AUTOHSCROLL | ES_PASSWORD, "secret words", 2, 9, 0, 0, false, Paint::Uncovered,
       {20, 4, 60, 12}},
      {"a blink in a masked password", ES_AUTOHSCROLL | ES_PASSWORD, "secret words", 9, 2, 0, 0, false,
       Paint::Blink, {}},
      {"the read-only face", kBarredMultiLine | ES_READONLY, lines, 10, 40, 0, 0, false, Paint::Uncovered, band},
      {"the disabled face", kBarredMultiLine | WS_DISABLED, lines, 10, 40, 0, 0, false, Paint::Uncovered, band},
      {"the parent's colours", kBarredMultiLine, lines, 60, 20, 0, 0, true, Paint::Uncovered, band},
      {"a blink in the parent's colours", kBarredMultiLine, lines, 60, 20, 0, 0, true, Paint::Blink, {}},
      // The rows below the first line's, then the first line's alone: the
      // bars of the line beside reach in.
      {"ink from the line above", kBarredMultiLine, LinesOfBoxDrawing(), 0, 0, 0, 0, false, Paint::Uncovered,
       {0, 1 + lineHeight, 300, 140}},
      {"ink from the line below", kBarredMultiLine, LinesOfBoxDrawing(), 0, 0, 0, 0, false, Paint::Uncovered,
       {0, 0, 300, 1 + lineHeight}},
  };
  const HBRUSH parentBrush = CreateSolidBrush(RGB(250, 240, 200));
  for (const PartialPaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND top = CreateTopLevel(420, 300);
    SetHandler([&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      if (!c.parentColours || message != WM_CTLCOLOREDIT) return false;
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(160, 0, 40));
      result = reinterpret_cast<LRESULT>(parentBrush);
      return true;
    });
    const bool multiLine = (c.style & ES_MULTILINE) != 0;
    const HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", c.text.c_str(), WS_CHILD | WS_VISIBLE | c.style, 10, 10,
                                     300, multiLine ? 140 : 24, top, nullptr, nullptr, nullptr);
    SetFocus(box);
    for (int i = 0; i < c.linesDown; ++i) SendMessageA(box, WM_VSCROLL, SB_LINEDOWN, 0);
    for (int i = 0; i < c.stepsAcross; ++i) SendMessageA(box, WM_HSCROLL, SB_LINERIGHT, 0);
    SendMessageA(box, EM_SETSEL, c.selectFrom, static_cast<LPARAM>(c.selectTo));
    driver->RunUntilIdle();

    const RECT uncovered = c.uncovered;
    switch (c.paint) {
      case Paint::Blink: driver->Advance(GetCaretBlinkTime()); break;
      case Paint::BlinkTwice:
        driver->Advance(GetCaretBlinkTime());
        driver->Advance(GetCaretBlinkTime());
        break;
      case Paint::Typed:
        driver->Type("x");
        driver->RunUntilIdle();
        break;
      case Paint::Uncovered: {
        const HDC dc = GetDC(box);
        const HBRUSH marker = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &uncovered, marker);
        DeleteObject(marker);
        ReleaseDC(box, dc);
        InvalidateRect(box, &uncovered, FALSE);
        driver->RunUntilIdle();
        break;
      }
    }
    const std::vector<COLORREF> partial = Pixels(box);
    InvalidateRect(box, nullptr, FALSE);
    driver->RunUntilIdle();
    EXPECT_EQ(FirstDifference(box, partial, Pixels(box)), "");
    DestroyWindow(top);
    driver->RunUntilIdle();
  }
  SetHandler(nullptr);
  DeleteObject(parentBrush);
}

// A blink in a long text draws the caret's line and its neighbours, not every
// line in view: were every line drawn, one paint of a long text could take
// longer than a blink's period on a loaded machine, and the control would
// never stop painting.
TEST_F(EditPaintTest, ABlinkDrawsOnlyTheLinesAroundTheCaret) {
  const HWND top = CreateTopLevel(420, 640);
  std::string text;
  for (int line = 100; line < 200; ++line) text += "Line " + std::to_string(line) + " of a long text\r\n";
  const HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | kBarredMultiLine, 10, 10,
                                   380, 560, top, nullptr, nullptr, nullptr);
  SetFocus(box);
  const size_t lineSize = std::string("Line 110 of a long text").size();
  const size_t lineStart = 10 * (lineSize + 2);
  SendMessageA(box, EM_SETSEL, lineStart + 4, static_cast<LPARAM>(lineStart + 4));
  driver->RunUntilIdle();

  ZtResetTextDrawn();
  InvalidateRect(box, nullptr, FALSE);
  driver->RunUntilIdle();
  const size_t whole = ZtTextDrawn();
  ASSERT_GT(whole, 20 * lineSize);  // every line in view

  ZtResetTextDrawn();
  driver->Advance(GetCaretBlinkTime());
  const size_t blink = ZtTextDrawn();
  EXPECT_GT(blink, 0u);
  EXPECT_LE(blink, 3 * lineSize) << "of " << whole << " for the whole control";
}

}  // namespace
