// The edit control's long multi-line texts: its lines as edits make and
// break their line breaks, a megabyte typed and pasted, the scroll bars
// and the scrolling, the widest line and the top margin.

#include "tests/platform/EditTestSupport.h"

namespace {

using namespace edit_test;

// The bytes and the line index follow edits and their undo without a pass
// over the whole text: after each of many edits that make and break CR LF
// pairs (some larger than the room the text keeps for edits) the text is
// what the edits made and its index matches a fresh one.
TEST(EditTextLines, FollowEditsThatMakeAndBreakLineBreaks) {
  std::string block;  // more than the room an edited text keeps at the least
  for (int line = 0; line < 60; ++line) block += std::string(98, 'z') + "\r\n";
  const std::string pieces[] = {"\r", "\n", "\r\n", "ab", "\xC3\xA9", "", "x\ry", "\n\n", block};
  ZuEditText text(true);
  std::string model = "start\r\nmiddle\rend\n";
  text.Assign(model.data(), model.size());
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const size_t size = text.Size();
    const size_t a = next(static_cast<uint32_t>(size + 1)), b = next(static_cast<uint32_t>(size + 1));
    text.Select(a, std::min(size, a + (b % 3)));
    const std::string& piece = pieces[next(step % 50 == 0 ? 9 : 8)];
    const std::string before = model;
    model.replace(text.SelectionStart(), text.SelectionEnd() - text.SelectionStart(), piece);
    text.ReplaceSelection(piece.data(), piece.size(), false);
    if (next(4) == 0) {  // the edit taken back
      ASSERT_TRUE(text.Undo());
      model = before;
    }
    // The bytes, read around the gap and then in one piece.
    std::string read(text.Size(), '\0');
    text.CopyOut(0, read.size(), read.data());
    ASSERT_EQ(read, model);
    ZuEditText fresh(true);
    fresh.Assign(text.Range(0, text.Size()), text.Size());
    ASSERT_EQ(text.LineCount(), fresh.LineCount());
    for (size_t line = 0; line < fresh.LineCount(); ++line) {
      ASSERT_EQ(text.LineStart(line), fresh.LineStart(line)) << "line " << line;
      ASSERT_EQ(text.LineEnd(line), fresh.LineEnd(line)) << "line " << line;
    }
  }
}

// ---------------------------------------------------------------------------
// Long multi-line texts, scrolling and the scroll bar.

TEST_F(EditTest, AMultiLineBoxTakesEnterAndAMegabyteOfText) {
  const HWND edit = Focused(CreateEdit(kMultiLine, "", 560, 380));
  Type("ab");
  Press(VK_RETURN);
  Type("c");
  EXPECT_EQ(TextOf(edit), "ab\nc");  // a box of no text yet takes LF
  Press(VK_UP);
  Type("!");
  EXPECT_EQ(TextOf(edit), "a!b\nc");  // Up keeps the column

  std::string big;
  for (int line = 0; big.size() < (1u << 20); ++line) big += "line " + std::to_string(line) + " of a long text\r\n";
  big += "last";
  ASSERT_TRUE(SetWindowTextA(edit, big.c_str()));
  EXPECT_EQ(GetWindowTextLengthA(edit), static_cast<int>(big.size()));
  EXPECT_EQ(TextOf(edit), big);
  // Ctrl+End goes to the end and scrolls the last line into view.
  Press(VK_END, {VK_LCONTROL});
  Type("!");
  EXPECT_EQ(TextOf(edit), big + "!");
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  const int lines = static_cast<int>(std::count(big.begin(), big.end(), '\n')) + 1;
  EXPECT_EQ(info.nMax, lines - 1);
  EXPECT_GT(info.nPage, 10u);
  EXPECT_EQ(info.nPos, lines - static_cast<int>(info.nPage));
}

TEST_F(EditTest, TheScrollBarScrollsWithoutMovingTheCaret) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "row " + std::to_string(i) + "\r\n";
  const HWND edit = Focused(CreateEdit(kMultiLine, text.c_str(), 200, 300));
  // The text is taller than the box: the bar is there unasked and takes
  // its width from the client area (inside the two-pixel edge).
  EXPECT_NE(static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE)) & WS_VSCROLL, 0u);
  RECT client{};
  GetClientRect(edit, &client);
  EXPECT_EQ(client.right, 300 - 4 - GetSystemMetrics(SM_CXVSCROLL));

  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS | SIF_PAGE;
  SendMessageA(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  GetScrollInfo(edit, SB_VERT, &info);
  EXPECT_EQ(info.nPos, static_cast<int>(info.nPage));
  SendMessageA(edit, WM_VSCROLL, SB_LINEUP, 0);
  GetScrollInfo(edit, SB_VERT, &info);
  EXPECT_EQ(info.nPos, static_cast<int>(info.nPage) - 1);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
  driver->Wheel(edit, 10, 10, -WHEEL_DELTA);
  driver->RunUntilIdle();
  GetScrollInfo(edit, SB_VERT, &info);
  EXPECT_EQ(info.nPos, static_cast<int>(info.nPage) + 2);
  // Typing brings the caret back into view.
  Type("x");
  GetScrollInfo(edit, SB_VERT, &info);
  EXPECT_EQ(info.nPos, 0);
}

// A resize keeps the line the user scrolled to at the top: a caret out of
// view (in the line the box started with, or one scrolled past) does not
// pull the view to it; a caret in view that the new size would hide stays
// in view.
TEST_F(EditTest, AResizeKeepsTheTopLineAndACaretInViewInView) {
  std::string text;
  std::vector<DWORD> starts;
  for (int i = 0; i < 2000; ++i) {
    starts.push_back(static_cast<DWORD>(text.size()));
    text += "row " + std::to_string(i) + "\r\n";
  }
  const HWND edit = Focused(CreateEdit(kMultiLine, text.c_str(), 400, 300));
  const auto view = [edit] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_PAGE;
    EXPECT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
    return info;
  };
  const auto resize = [this, edit](int height) {
    MoveWindow(edit, 6, 6, 300, height, TRUE);
    driver->RunUntilIdle();
  };
  const auto scroll = [this, edit](int lines) {  // three lines a notch
    driver->Wheel(edit, 20, 20, -lines / 3 * WHEEL_DELTA);
    driver->RunUntilIdle();
  };

  // The caret on the first line, the view on line 120: smaller and larger.
  scroll(120);
  ASSERT_EQ(view().nPos, 120);
  for (int height : {250, 500}) {
    resize(height);
    EXPECT_EQ(view().nPos, 120) << "at height " << height;
  }
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));

  // The caret clicked on line 135, in view: a box too short to show it
  // from line 120 scrolls only as far as it needs.
  const int lineHeight = SystemFontLineHeight(edit);
  driver->Click(edit, 3, 1 + 15 * lineHeight + lineHeight / 2);
  driver->RunUntilIdle();
  ASSERT_EQ(Selection(edit), std::make_pair(starts[135], starts[135]));
  resize(150);
  const SCROLLINFO shown = view();
  EXPECT_LE(shown.nPos, 135);
  EXPECT_GT(shown.nPos + static_cast<int>(shown.nPage), 135);
  EXPECT_EQ(shown.nPos + static_cast<int>(shown.nPage), 136) << "scrolled further than the caret needs";

  // Scrolled on past the caret: the view stays there.
  scroll(45);
  const int past = view().nPos;
  ASSERT_GT(past, 135);
  resize(300);
  EXPECT_EQ(view().nPos, past);
  EXPECT_EQ(Selection(edit), std::make_pair(starts[135], starts[135]));
}

// A text taller than the box shows a vertical bar and a line wider than it
// a horizontal one, without the box asking for them; dragging the thumbs
// and the wheel over the box (the keyboard elsewhere) move the view, so the
// end of the long line and the last line can be reached and clicked. Both
// bars follow a resize, and a text that fits shows none.
TEST_F(EditTest, ALongTextShowsAndDrivesBothScrollBars) {
  const HWND other = Focused(CreateEdit(ES_AUTOHSCROLL));
  const HWND edit = CreateEdit(kMultiLine, "", 300, 380);
  std::string text = "line 0\r\n" + std::string(549, 'w') + "\r\n";
  for (int line = 2; line < 1999; ++line) text += "line " + std::to_string(line) + "\r\n";
  text += "the last line";
  ASSERT_TRUE(SetWindowTextA(edit, text.c_str()));
  driver->RunUntilIdle();
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE));
  EXPECT_NE(style & WS_VSCROLL, 0u);
  EXPECT_NE(style & WS_HSCROLL, 0u);

  const HDC dc = GetDC(edit);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SIZE wide{};
  GetTextExtentPoint32A(dc, text.c_str() + 8, 549, &wide);
  ReleaseDC(edit, dc);
  const int lineHeight = metrics.tmHeight;
  RECT client{};
  GetClientRect(edit, &client);
  const auto bar = [edit](int which) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(edit, which, &info));
    return info;
  };
  // The text area keeps a margin of two pixels at the sides and one at the top.
  const int rows = (client.bottom - 1) / lineHeight;
  EXPECT_EQ(bar(SB_VERT).nMax, 1999);
  EXPECT_EQ(bar(SB_VERT).nPage, static_cast<UINT>(rows));
  EXPECT_EQ(bar(SB_HORZ).nMax, wide.cx);
  EXPECT_EQ(bar(SB_HORZ).nPage, static_cast<UINT>(client.right - 4));

  // The wheel scrolls the box under the pointer, not the one with the keyboard.
  driver->Wheel(edit, 20, 20, -WHEEL_DELTA);
  driver->RunUntilIdle();
  EXPECT_EQ(bar(SB_VERT).nPos, 3);
  EXPECT_EQ(GetFocus(), other);
  driver->Wheel(edit, 20, 20, 2 * WHEEL_DELTA);
  driver->RunUntilIdle();
  EXPECT_EQ(bar(SB_VERT).nPos, 0);

  // The horizontal thumb dragged to the right end: the long line's end shows.
  const int across = GetSystemMetrics(SM_CXHSCROLL), high = GetSystemMetrics(SM_CYHSCROLL);
  driver->MouseDown(edit, across + 2, client.bottom + high / 2);
  driver->RunUntilIdle();
  driver->MouseMove(edit, client.right + 200, client.bottom + high / 2);
  driver->MouseUp(edit, client.right + 200, client.bottom + high / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(bar(SB_HORZ).nPos, bar(SB_HORZ).nMax + 1 - static_cast<int>(bar(SB_HORZ).nPage));
  driver->Advance(1000);
  driver->Click(edit, client.right - 2, 1 + lineHeight + lineHeight / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{8 + 549}, DWORD{8 + 549}));
  // The bar follows the caret back to the line's start, and out again.
  Press(VK_HOME);
  EXPECT_EQ(bar(SB_HORZ).nPos, 0);
  Press(VK_END);
  EXPECT_EQ(bar(SB_HORZ).nPos, bar(SB_HORZ).nMax + 1 - static_cast<int>(bar(SB_HORZ).nPage));

  // The vertical thumb dragged to the bottom: the last line shows.
  const int down = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  driver->MouseDown(edit, client.right + down / 2, arrow + 2);
  driver->RunUntilIdle();
  driver->MouseMove(edit, client.right + down / 2, client.bottom + 200);
  driver->MouseUp(edit, client.right + down / 2, client.bottom + 200);
  driver->RunUntilIdle();
  EXPECT_EQ(bar(SB_VERT).nPos, 2000 - rows);
  driver->Advance(1000);
  driver->Click(edit, 3, 1 + (rows - 1) * lineHeight + lineHeight / 2);
  driver->RunUntilIdle();
  const DWORD lastLine = static_cast<DWORD>(text.size() - std::string("the last line").size());
  EXPECT_GE(Selection(edit).first, lastLine);

  // A smaller box: both bars take its new size.
  MoveWindow(edit, 6, 36, 200, 150, TRUE);
  driver->RunUntilIdle();
  GetClientRect(edit, &client);
  EXPECT_EQ(bar(SB_VERT).nPage, static_cast<UINT>((client.bottom - 1) / lineHeight));
  EXPECT_EQ(bar(SB_HORZ).nPage, static_cast<UINT>(client.right - 4));
  EXPECT_LE(bar(SB_VERT).nPos, 2000 - static_cast<int>(bar(SB_VERT).nPage));

  // A text that fits needs neither bar.
  ASSERT_TRUE(SetWindowTextA(edit, "short"));
  driver->RunUntilIdle();
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL), 0u);
}

// The row of margin above the first line is kept only where the client area
// has it to spare after the whole lines it holds: two lines in a box exactly
// two lines high show whole and need no bar, and a box shorter than its one
// line shows the line from its top. A read-only box (a message line) takes
// no horizontal bar for a line wider than it, which would hide that line.
// The horizontal bar's range is the widest line's width, kept from edit to
// edit without measuring every line again: after each step (a line made
// wider or narrower than the widest, the widest shortened, split and joined
// again, taken back by Ctrl+Z) it is what a box given the same text finds.
TEST_F(EditTest, TheWidestLineFollowsEditsAndUndo) {
  const HWND edit = Focused(CreateEdit(kMultiLine, "short\r\nthe longest line of them all\r\nmiddle line", 120, 200));
  const auto range = [](HWND box) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    GetScrollInfo(box, SB_HORZ, &info);
    return info.nMax;
  };
  struct Step {
    const char* name;
    std::function<void(EditTest&)> keys;
  };
  const Step steps[] = {
      {"typed on a short line", [](EditTest& t) { t.Type("er"); }},
      {"the widest shortened",
       [](EditTest& t) {
         t.Press(VK_DOWN);
         t.Press(VK_END);
         for (int i = 0; i < 8; ++i) t.Press(VK_BACK);
       }},
      {"the first line made the widest", [](EditTest& t) {
         t.Press(VK_HOME, {VK_LCONTROL});
         t.Type("a line now wider than every other one ");
       }},
      {"taken back", [](EditTest& t) { t.Ctrl('Z'); }},
      {"put back", [](EditTest& t) { t.Ctrl('Z'); }},
      {"split", [](EditTest& t) { t.Press(VK_RETURN); }},
      {"split taken back", [](EditTest& t) { t.Ctrl('Z'); }},
      {"two lines selected and deleted",
       [](EditTest& t) {
         t.Press(VK_HOME, {VK_LCONTROL});
         t.Press(VK_DOWN, {VK_LSHIFT});
         t.Press(VK_DOWN, {VK_LSHIFT});
         t.Press(VK_DELETE);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.keys(*this);
    const HWND fresh = CreateEdit(kMultiLine, TextOf(edit).c_str(), 120, 200);
    driver->RunUntilIdle();
    EXPECT_EQ(range(edit), range(fresh)) << TextOf(edit);
    DestroyWindow(fresh);
  }
}

TEST_F(EditTest, TheTopMarginGivesWayToWholeLines) {
  const int line = SystemFontLineHeight(top);
  ASSERT_GT(line, 2);
  const std::string wide = "Could not save file\r\n/home/someone/Documents/" + std::string(40, 'w') + ".zcx";
  struct Case {
    DWORD style;
    int client;  // the client area's height
    const char* text;
    LONG top;  // the text area's
    DWORD bars;
  };
  const Case cases[] = {
      {kMultiLine, 2 * line, "Could not save file\r\n/tmp/a.zcx", 0, 0},
      {kMultiLine, 2 * line + 1, "Could not save file\r\n/tmp/a.zcx", 1, 0},
      {kMultiLine, 2 * line - 1, "Could not save file\r\n/tmp/a.zcx", 1, WS_VSCROLL},
      {kMultiLine | ES_READONLY, 2 * line, wide.c_str(), 0, 0},
      {ES_AUTOHSCROLL, line - 1, "gjp", 0, 0},
      {ES_AUTOHSCROLL, line, "gjp", 0, 0},
      {ES_AUTOHSCROLL, line + 1, "gjp", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.client));
    const HWND edit = CreateEdit(c.style, c.text, c.client + 4, 300);
    driver->RunUntilIdle();
    RECT client{};
    GetClientRect(edit, &client);
    ASSERT_EQ(client.bottom, c.client);
    RECT area{};
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.top, c.top);
    EXPECT_EQ(area.bottom, c.client);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL), c.bars);
    DestroyWindow(edit);
  }
}

}  // namespace
