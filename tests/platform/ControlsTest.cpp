// The STATIC and BUTTON controls dialogs are built from: where a static
// control puts its text, and what reaches a button's parent.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/WindowTestSupport.h"

namespace {

using ControlsTest = WindowTest;

// The columns and rows of a window's client area that hold ink (any colour
// but the button face).
struct Ink {
  int left = -1, right = -1;  // first and last inked column
  std::vector<int> rows;      // inked rows, in order
};

Ink InkOf(ZhDriver& driver, HWND hwnd) {
  Ink ink;
  RECT client{};
  GetClientRect(hwnd, &client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < client.bottom; ++y) {
    bool rowInked = false;
    for (int x = 0; x < client.right; ++x) {
      if (driver.PixelAt(hwnd, x, y) == face) continue;
      rowInked = true;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
    if (rowInked) ink.rows.push_back(y);
  }
  return ink;
}

// Separate lines of text: runs of inked rows with a gap between them.
int LinesOf(const Ink& ink) {
  int lines = 0;
  for (size_t i = 0; i < ink.rows.size(); ++i) lines += i == 0 || ink.rows[i] > ink.rows[i - 1] + 1;
  return lines;
}

TEST_F(ControlsTest, StaticTextIsAlignedAsItsStyleSaysAndWrapsBetweenWords) {
  const HWND parent = CreateTopLevel(400, 200);
  struct Case {
    const char* name;
    DWORD style;
    const char* text;
    int lines;
  };
  const Case cases[] = {
      {"left", SS_LEFT, "Pellory Safe", 1},
      {"centred", SS_CENTER, "Pellory Safe", 1},
      {"right", SS_RIGHT, "Pellory Safe", 1},
      {"wrapped between words", SS_LEFT, "one two three four five six seven eight nine ten", 2},
      {"a line end", SS_CENTER, "Pellory Safe\nVersion 2.02", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND text = CreateWindowExA(0, "STATIC", c.text, WS_CHILD | WS_VISIBLE | c.style, 10, 10, 150, 60, parent,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(text, nullptr);
    driver->RunUntilIdle();
    const Ink ink = InkOf(*driver, text);
    ASSERT_GE(ink.left, 0);
    EXPECT_EQ(LinesOf(ink), c.lines);
    if (c.style == SS_LEFT) {
      EXPECT_LT(ink.left, 3);
    } else if (c.style == SS_RIGHT) {
      EXPECT_GT(ink.right, 146);
    } else if (c.style == SS_CENTER) {
      EXPECT_LE(std::abs(ink.left - (149 - ink.right)), 2);
    }
    EXPECT_LT(ink.right, 150);  // nothing drawn past the control
    DestroyWindow(text);
  }
}

TEST_F(ControlsTest, AButtonReportsAClickToItsParentUnlessItIsDisabled) {
  const HWND parent = CreateTopLevel(300, 200);
  const HWND button = CreateWindowExA(0, "BUTTON", "&Proceed", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 24,
                                      parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  driver->RunUntilIdle();
  auto clicks = [&] {
    int count = 0;
    for (const RecordedMessage& m : Recorded())
      if (m.hwnd == parent && m.message == WM_COMMAND && m.wParam == MAKEWPARAM(77, BN_CLICKED) &&
          m.lParam == reinterpret_cast<LPARAM>(button))
        ++count;
    return count;
  };
  driver->Click(button, 10, 10);
  driver->RunUntilIdle();
  EXPECT_EQ(clicks(), 1);
  SendMessageA(button, BM_CLICK, 0, 0);  // as Enter on a dialog presses its default button
  EXPECT_EQ(clicks(), 2);
  EnableWindow(button, FALSE);
  SendMessageA(button, BM_CLICK, 0, 0);
  driver->Click(button, 10, 10);
  driver->RunUntilIdle();
  EXPECT_EQ(clicks(), 2);
}

}  // namespace
