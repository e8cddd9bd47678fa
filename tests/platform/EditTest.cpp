// The system's edit control: typing and editing keys, the clipboard keys,
// what its parent hears of each change, UTF-8 put together from WM_CHAR
// bytes and pasted text, the mouse, the caret's blinking and the keys the
// input method took.

#include "tests/platform/EditTestSupport.h"

namespace {

using namespace edit_test;

// ---------------------------------------------------------------------------
// Editing.

TEST_F(EditTest, EditingKeysChangeTheTextAsTheUserExpects) {
  struct Case {
    const char* name;
    std::function<void(EditTest&)> keys;
    const char* expected;
  };
  const Case cases[] = {
      {"typing, Left, End, Backspace",
       [](EditTest& t) {
         t.Type("ab");
         t.Press(VK_LEFT);
         t.Type("X");
         t.Press(VK_END);
         t.Press(VK_BACK);
       },
       "aX"},
      {"Shift+Home, Ctrl+C, End, Ctrl+V duplicates",
       [](EditTest& t) {
         t.Type("abc");
         t.Press(VK_HOME, {VK_LSHIFT});
         t.Ctrl('C');
         t.Press(VK_END);
         t.Ctrl('V');
       },
       "abcabc"},
      {"Ctrl+Z takes back the typing since the last other edit",
       [](EditTest& t) {
         t.Type("one ");
         t.Press(VK_BACK);
         t.Type(" two");
         t.Ctrl('Z');
       },
       "one"},
      {"a second Ctrl+Z redoes",
       [](EditTest& t) {
         t.Type("abc");
         t.Ctrl('Z');
         t.Ctrl('Z');
       },
       "abc"},
      {"Ctrl+A and typing replace everything",
       [](EditTest& t) {
         t.Type("old text");
         t.Ctrl('A');
         t.Type("new");
       },
       "new"},
      {"Shift+Delete cuts, Shift+Insert pastes",
       [](EditTest& t) {
         t.Type("abcd");
         t.Press(VK_LEFT, {VK_LSHIFT});
         t.Press(VK_LEFT, {VK_LSHIFT});
         t.Press(VK_DELETE, {VK_LSHIFT});
         t.Press(VK_HOME);
         t.Press(VK_INSERT, {VK_LSHIFT});
       },
       "cdab"},
      {"Delete at the start, Ctrl+Right over a word",
       [](EditTest& t) {
         t.Type("xy word");
         t.Press(VK_HOME);
         t.Press(VK_DELETE);
         t.Press(VK_RIGHT, {VK_LCONTROL});
         t.Type("!");
       },
       "y !word"},
      {"the caret steps over a whole UTF-8 character",
       [](EditTest& t) {
         t.TypeText("a\xE2\x82\xAC");  // a€
         t.Press(VK_LEFT);
         t.Type("b");
         t.Press(VK_RIGHT);
         t.Press(VK_BACK);
       },
       "ab"},
      {"letters the layout has no key for come typed as the input method commits them",
       [](EditTest& t) { t.Type("caf\xC3\xA9 /tmp/\xC3\xA9 x"); },
       "caf\xC3\xA9 /tmp/\xC3\xA9 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL));
    c.keys(*this);
    EXPECT_EQ(TextOf(edit), c.expected);
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, AReadOnlyBoxIgnoresTypingButCopiesAndShowsTheDialogFace) {
  const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL | ES_READONLY, "fixed"));
  const HWND plain = CreateEdit(ES_AUTOHSCROLL, "");
  Type("zz");
  Press(VK_BACK);
  Press(VK_DELETE);
  Ctrl('V');
  Ctrl('X');
  EXPECT_EQ(TextOf(edit), "fixed");
  Ctrl('A');
  Ctrl('C');
  EXPECT_EQ(ClipboardText(), "fixed");
  driver->RunUntilIdle();
  RECT client{};
  GetClientRect(edit, &client);
  EXPECT_EQ(driver->PixelAt(edit, client.right - 1, client.bottom - 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(driver->PixelAt(plain, client.right - 1, client.bottom - 1), GetSysColor(COLOR_WINDOW));
  // Switched off by the program, the box takes typing again.
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  Press(VK_END);
  Type("!");
  EXPECT_EQ(TextOf(edit), "fixed!");
}

// EM_GETMODIFY says whether the user changed the text since it was set or
// the flag cleared: every edit sets it, a key that only moves the caret, a
// refused edit or the program's own text does not.
TEST_F(EditTest, TheModifiedFlagFollowsTheUsersEditsOnly) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(EditTest&, HWND)> act;
    bool modified;
  };
  const Case cases[] = {
      {"typed", ES_AUTOHSCROLL, [](EditTest& t, HWND) { t.Type("x"); }, true},
      {"Backspace", ES_AUTOHSCROLL, [](EditTest& t, HWND) { t.Press(VK_BACK); }, true},
      {"Delete at the end", ES_AUTOHSCROLL, [](EditTest& t, HWND) { t.Press(VK_DELETE); }, false},
      {"pasted", ES_AUTOHSCROLL, [](EditTest& t, HWND) { t.Ctrl('V'); }, true},
      {"cut", ES_AUTOHSCROLL, [](EditTest& t, HWND) {
         t.Ctrl('A');
         t.Ctrl('X');
       }, true},
      {"undone", ES_AUTOHSCROLL, [](EditTest& t, HWND box) {
         t.Type("x");
         SendMessageA(box, EM_SETMODIFY, FALSE, 0);
         t.Ctrl('Z');
       }, true},
      {"caret moves, a page, a copy", kMultiLine, [](EditTest& t, HWND) {
         t.Press(VK_HOME);
         t.Press(VK_NEXT);
         t.Press(VK_RIGHT, {VK_LSHIFT});
         t.Ctrl('C');
       }, false},
      {"typed into a read-only box", ES_AUTOHSCROLL | ES_READONLY, [](EditTest& t, HWND) { t.Type("x"); }, false},
      {"typed, then the program's text", ES_AUTOHSCROLL, [](EditTest& t, HWND box) {
         t.Type("x");
         SetWindowTextA(box, "new");
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard("pasted");
    const HWND box = Focused(CreateEdit(c.style, "text", 60));
    Press(VK_END);
    EXPECT_EQ(SendMessageA(box, EM_GETMODIFY, 0, 0), FALSE);
    c.act(*this, box);
    EXPECT_EQ(SendMessageA(box, EM_GETMODIFY, 0, 0) != 0, c.modified);
    SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    EXPECT_EQ(SendMessageA(box, EM_GETMODIFY, 0, 0), FALSE);
    DestroyWindow(box);
  }
}

// What the parent of an edit control heard of it: each EN_CHANGE, with the
// control's id and the text it then held, and each notice that came back
// to the control (ZU_WM_CONTROLNOTICE) once the parent left it alone.
struct Notices {
  std::vector<std::string> changes;
  int cameBack = 0;
};
Notices g_Notices;
WNDPROC g_ParentProc = nullptr;
WNDPROC g_EditProc = nullptr;

LRESULT CALLBACK HearingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
    g_Notices.changes.push_back(std::to_string(LOWORD(wParam)) + ":" + TextOf(reinterpret_cast<HWND>(lParam)));
  return CallWindowProcA(g_ParentProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK NoticedEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ZU_WM_CONTROLNOTICE && wParam == EN_CHANGE) ++g_Notices.cameBack;
  return CallWindowProcA(g_EditProc, hwnd, message, wParam, lParam);
}

// The parent hears EN_CHANGE once the control has made a change of its
// text, as Windows tells it: after every edit of the user's and of the
// messages that edit, after WM_SETTEXT in a single-line control but not in
// a multi-line one, and never for what changes nothing (a caret move, a
// copy, an edit refused, a paste of nothing). It hears it once a message,
// with the text as changed, and a parent that leaves the notice alone
// hands it back to the control.
TEST_F(EditTest, TheParentHearsEachChangeOfTheTextOnceTheControlHasMadeIt) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(EditTest&, HWND)> act;
    std::vector<std::string> heard;  // "id:text" of each notice
  };
  const Case cases[] = {
      {"typed", ES_AUTOHSCROLL, [](EditTest& t, HWND) { t.Type("xy"); }, {"7:textx", "7:textxy"}},
      {"Backspace, Delete at the end and at the start", ES_AUTOHSCROLL,
       [](EditTest& t, HWND) {
         t.Press(VK_BACK);
         t.Press(VK_DELETE);
         t.Press(VK_HOME);
         t.Press(VK_DELETE);
       },
       {"7:tex", "7:ex"}},
      {"Ctrl+V, Ctrl+A and Ctrl+X, Ctrl+Z", ES_AUTOHSCROLL,
       [](EditTest& t, HWND) {
         t.Ctrl('V');
         t.Ctrl('A');
         t.Ctrl('X');
         t.Ctrl('Z');
       },
       {"7:textpasted", "7:", "7:textpasted"}},
      {"WM_PASTE, WM_CUT, WM_CLEAR and WM_UNDO", ES_AUTOHSCROLL,
       [](EditTest&, HWND box) {
         SendMessageA(box, WM_PASTE, 0, 0);
         SendMessageA(box, EM_SETSEL, 0, 4);
         SendMessageA(box, WM_CUT, 0, 0);
         SendMessageA(box, EM_SETSEL, 0, 1);
         SendMessageA(box, WM_CLEAR, 0, 0);
         SendMessageA(box, WM_UNDO, 0, 0);
       },
       {"7:textpasted", "7:pasted", "7:asted", "7:pasted"}},
      {"WM_SETTEXT in a single-line control", ES_AUTOHSCROLL,
       [](EditTest&, HWND box) { SetWindowTextA(box, "new"); }, {"7:new"}},
      {"WM_SETTEXT in a multi-line control", kMultiLine, [](EditTest&, HWND box) { SetWindowTextA(box, "new"); }, {}},
      {"caret moves, a page, a copy, a cut and a clear of nothing", kMultiLine,
       [](EditTest& t, HWND box) {
         t.Press(VK_HOME);
         t.Press(VK_NEXT);
         t.Press(VK_RIGHT, {VK_LSHIFT});
         t.Ctrl('C');
         SendMessageA(box, EM_SETSEL, 2, 2);
         SendMessageA(box, WM_CUT, 0, 0);
         SendMessageA(box, WM_CLEAR, 0, 0);
       },
       {}},
      {"typed into a read-only box", ES_AUTOHSCROLL | ES_READONLY, [](EditTest& t, HWND) { t.Type("x"); }, {}},
  };
  g_ParentProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HearingParent)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard("pasted");
    const HWND box = Focused(CreateEdit(c.style, "text", 60));
    SetWindowLongPtrA(box, GWLP_ID, 7);
    g_EditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoticedEdit)));
    Press(VK_END);
    g_Notices = Notices{};
    c.act(*this, box);
    EXPECT_EQ(g_Notices.changes, c.heard);
    EXPECT_EQ(g_Notices.cameBack, static_cast<int>(c.heard.size())) << "notices handed back to the control";
    DestroyWindow(box);
  }
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ParentProc));
}

// ---------------------------------------------------------------------------
// UTF-8 from WM_CHAR bytes, and pasted text.

TEST_F(EditTest, CharacterBytesArePutTogetherAndInvalidBytesDropped) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"two, three and four bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x94, 0x91}, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x91"},
      {"bytes that start nothing", {'a', 0xFF, 0xC0, 0xF8, 'b'}, "ab"},
      {"a continuation without a lead", {0xA9, 'c'}, "c"},
      {"a sequence cut short by ASCII", {0xE2, 0x82, 'd', 0xAC}, "d"},
      {"an overlong form", {0xE0, 0x80, 0xAF, 'e'}, "e"},
      {"a surrogate", {0xED, 0xA0, 0x80, 'f'}, "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL));
    for (uint8_t byte : c.bytes) SendMessageA(edit, WM_CHAR, byte, 1);
    EXPECT_EQ(TextOf(edit), c.expected);
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, ASingleLineBoxPastesTheFirstLine) {
  struct Case {
    const char* clipboard;
    const char* expected;
  };
  const Case cases[] = {
      {"first line\r\nsecond", "first line"},
      {"lf only\nrest", "lf only"},
      {"cr only\rrest", "cr only"},
      {"\nnothing before", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    PutOnClipboard(c.clipboard);
    const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL, "", 100));
    Ctrl('V');
    EXPECT_EQ(TextOf(edit), c.expected);
    DestroyWindow(edit);
  }
}

// A note keeps its own line end: the first one it holds (LF where it holds
// none). Enter and every line end of a paste (LF, CR LF or CR) put that one
// in, an undo and its redo put back what was there, the lines the keys did
// not touch keep their bytes, and every key that moves over or deletes a
// line end, and the count of lines, takes LF, CR LF and CR lines alike.
TEST_F(EditTest, ANoteKeepsItsOwnLineEnd) {
  const auto start = [](EditTest& t) { t.Press(VK_HOME, {VK_LCONTROL}); };
  const auto end = [](EditTest& t) { t.Press(VK_END, {VK_LCONTROL}); };
  struct Case {
    const char* name;
    const char* note;
    std::function<void(EditTest&)> keys;
    const char* expected;
    int lines;
  };
  const Case cases[] = {
      {"Enter in an LF note", "one\ntwo\n",
       [&](EditTest& t) {
         start(t);
         t.Type("three");
         t.Press(VK_RETURN);
       },
       "three\none\ntwo\n", 4},
      {"Enter in a CR LF note", "one\r\ntwo\r\n",
       [&](EditTest& t) {
         start(t);
         t.Type("three");
         t.Press(VK_RETURN);
       },
       "three\r\none\r\ntwo\r\n", 4},
      {"Enter in a CR note", "one\rtwo",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
       },
       "one\rtwo\r", 3},
      {"Enter in a note of one line", "one",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
         t.Type("two");
       },
       "one\ntwo", 2},
      {"Enter in a mixed note takes its first line end, the others stay", "a\r\nb\nc",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
       },
       "a\r\nb\nc\r\n", 4},
      {"the same in a note whose first line end is LF", "a\nb\r\nc",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
       },
       "a\nb\r\nc\n", 4},
      {"a paste's LF, CR LF and CR into an LF note", "one\n",
       [&](EditTest& t) {
         PutOnClipboard("x\r\ny\rz\n");
         end(t);
         t.Ctrl('V');
       },
       "one\nx\ny\nz\n", 5},
      {"the same into a CR LF note", "one\r\n",
       [&](EditTest& t) {
         PutOnClipboard("x\r\ny\rz\n");
         end(t);
         t.Ctrl('V');
       },
       "one\r\nx\r\ny\r\nz\r\n", 5},
      {"an input method's commit of LF, CR LF and CR into an LF note", "one\n",
       [&](EditTest& t) {
         end(t);
         t.TypeText("x\r\ny\rz\n");
       },
       "one\nx\ny\nz\n", 5},
      {"the same into a CR LF note", "one\r\n",
       [&](EditTest& t) {
         end(t);
         t.TypeText("x\r\ny\rz\n");
       },
       "one\r\nx\r\ny\r\nz\r\n", 5},
      {"Ctrl+A, Ctrl+C, Ctrl+V changes nothing in an LF note", "one\ntwo\n",
       [](EditTest& t) {
         t.Ctrl('A');
         t.Ctrl('C');
         t.Ctrl('V');
       },
       "one\ntwo\n", 3},
      {"nor in a CR LF note", "one\r\ntwo\r\n",
       [](EditTest& t) {
         t.Ctrl('A');
         t.Ctrl('C');
         t.Ctrl('V');
       },
       "one\r\ntwo\r\n", 3},
      {"Enter undone", "one\ntwo",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
         t.Ctrl('Z');
       },
       "one\ntwo", 2},
      {"Enter undone and redone", "one\r\ntwo",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_RETURN);
         t.Ctrl('Z');
         t.Ctrl('Z');
       },
       "one\r\ntwo\r\n", 3},
      {"a paste undone and redone", "one\r\n",
       [&](EditTest& t) {
         PutOnClipboard("x\ny");
         end(t);
         t.Ctrl('V');
         t.Ctrl('Z');
         t.Ctrl('Z');
       },
       "one\r\nx\r\ny", 3},
      {"Backspace at a line's start takes its CR LF or its LF whole", "a\nb\r\nc",
       [&](EditTest& t) {
         end(t);
         t.Press(VK_HOME);
         t.Press(VK_BACK);
         t.Press(VK_HOME);
         t.Press(VK_BACK);
       },
       "abc", 1},
      {"Delete at a line's end the same", "a\r\nb\nc",
       [&](EditTest& t) {
         start(t);
         t.Press(VK_END);
         t.Press(VK_DELETE);
         t.Press(VK_END);
         t.Press(VK_DELETE);
       },
       "abc", 1},
      {"Right and Left step over a line end as one character", "ab\r\ncd\nef",
       [&](EditTest& t) {
         start(t);
         t.Press(VK_END);
         t.Press(VK_RIGHT);
         t.Type("X");
         t.Press(VK_END);
         t.Press(VK_RIGHT);
         t.Type("Y");
         t.Press(VK_HOME);
         t.Press(VK_LEFT);
         t.Type("Z");
       },
       "ab\r\nXcdZ\nYef", 3},
      {"Down and Up keep the column over LF, CR LF and CR lines", "ab\nab\r\nab\rab",
       [&](EditTest& t) {
         start(t);
         t.Press(VK_RIGHT);
         for (int i = 0; i < 3; ++i) t.Press(VK_DOWN);
         t.Type("Y");
         start(t);
         t.Press(VK_RIGHT);
         for (int i = 0; i < 3; ++i) t.Press(VK_DOWN);
         t.Press(VK_UP);
         t.Press(VK_UP);
         t.Type("X");
       },
       "ab\naXb\r\nab\raYb", 4},
      {"Shift+End selects up to the line end, which typing keeps", "one\r\ntwo\nthree",
       [&](EditTest& t) {
         start(t);
         t.Press(VK_DOWN);
         t.Press(VK_END, {VK_LSHIFT});
         t.Type("2");
         t.Press(VK_UP);
         t.Press(VK_HOME);
         t.Press(VK_END, {VK_LSHIFT});
         t.Type("1");
       },
       "1\r\n2\nthree", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZuResetClipboard();
    const HWND edit = Focused(CreateEdit(kMultiLine, "", 200));
    // Read in as the program puts a note into its editor.
    SetWindowTextA(edit, c.note);
    c.keys(*this);
    EXPECT_EQ(TextOf(edit), c.expected);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
    EXPECT_EQ(info.nMax + 1, c.lines) << "lines";
    DestroyWindow(edit);
  }
}

// ---------------------------------------------------------------------------
// Mouse, caret and keys the input method took.

TEST_F(EditTest, ClicksGiveTheFocusPlaceTheCaretAndSelectWords) {
  const HWND other = Focused(CreateEdit(ES_AUTOHSCROLL));
  const HWND edit = CreateEdit(ES_AUTOHSCROLL, "hello wide world");
  driver->Click(edit, 1, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_NE(GetFocus(), other);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
  // A double click in the middle word selects it.
  const int middle = [&] {
    const HDC dc = GetDC(edit);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, "hello wi", 8, &size);
    ReleaseDC(edit, dc);
    return 2 + size.cx;
  }();
  driver->Advance(1000);
  driver->DoubleClick(edit, middle, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{10}));
  // Dragging from the start to the far right selects everything.
  driver->Advance(1000);
  driver->MouseDown(edit, 1, 5);
  driver->RunUntilIdle();
  driver->MouseMove(edit, 380, 5);
  driver->RunUntilIdle();
  driver->MouseUp(edit, 380, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{16}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The middle button pastes the desktop's primary selection (what another
// program selected) where it points, in every box that takes typing, the
// password box too, as the desktop's own boxes do: the box takes the
// keyboard and the paste takes the box's form (a single line, the note's
// line end). A box that takes no typing, or a display with no primary
// selection, changes nothing; and nothing reaches the clipboard.
TEST_F(EditTest, TheMiddleButtonPastesThePrimarySelectionWhereItPoints) {
  struct Case {
    const char* name;
    DWORD style;
    const char* text;
    const char* primary;  // null: the display has none
    bool atTheEnd;        // the click past the text's end, else at its start
    const char* expected;
  };
  const Case cases[] = {
      {"a file box, at its start", ES_AUTOHSCROLL, "/notes.txt", "/home/ann", false, "/home/ann/notes.txt"},
      {"the salt box, past its end", ES_AUTOHSCROLL, "0x0011", "2233", true, "0x00112233"},
      {"a password box", ES_AUTOHSCROLL | ES_PASSWORD, "", "s3cret", false, "s3cret"},
      {"a single line of several", ES_AUTOHSCROLL, "", "first\nsecond", false, "first"},
      {"the editor, in a CR LF note", kMultiLine, "one\r\ntwo", "a\nb\rc\r\n", false,
       "a\r\nb\r\nc\r\none\r\ntwo"},
      {"the editor, in an LF note", kMultiLine, "one\ntwo", "a\r\nb", false, "a\nbone\ntwo"},
      {"a read-only box", ES_AUTOHSCROLL | ES_READONLY, "fixed", "more", false, "fixed"},
      {"no primary selection", ES_AUTOHSCROLL, "kept", nullptr, false, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver->Backend().Reset();
    if (c.primary) driver->Backend().SetPrimarySelection(c.primary);
    next = 0;
    const HWND other = Focused(CreateEdit(ES_AUTOHSCROLL));
    const HWND edit = CreateEdit(c.style, c.text, (c.style & ES_MULTILINE) ? 100 : 24);
    driver->Click(edit, c.atTheEnd ? 380 : 1, 5, ZuMouseButton::Middle);
    driver->RunUntilIdle();
    EXPECT_EQ(TextOf(edit), c.expected);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(driver->Backend().ClipboardChanges().empty());
    DestroyWindow(edit);
    DestroyWindow(other);
  }
}

// A box made wider (a maximised window) shows its lines from their start
// again once the caret fits: the scroll a narrower box needed is not kept.
TEST_F(EditTest, AWiderBoxScrollsBackToTheStartOfItsLines) {
  const HWND edit = Focused(CreateEdit(kMultiLine, "a first line long enough to scroll\r\nshort", 100, 120));
  Press(VK_END);
  driver->Click(edit, 3, 5);
  driver->RunUntilIdle();
  EXPECT_GT(Selection(edit).first, 0u) << "the narrow box did not scroll";
  Press(VK_END);
  MoveWindow(edit, 6, 6, 394, 100, TRUE);
  driver->RunUntilIdle();
  driver->Advance(1000);
  driver->Click(edit, 3, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(EditTest, TabsReachTheNextTabStopOfEightAverageCharacters) {
  const HWND edit = CreateEdit(kMultiLine, "a\tb", 100);
  driver->RunUntilIdle();
  const HDC dc = GetDC(edit);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SIZE a{};
  GetTextExtentPoint32A(dc, "a", 1, &a);
  ReleaseDC(edit, dc);
  const int stop = 2 + 8 * metrics.tmAveCharWidth;  // the text starts 2 pixels in
  // Nothing is drawn between the "a" and the tab stop, where the "b" begins.
  int firstInkAfterA = -1;
  for (int x = 2 + a.cx + 2; x < stop + 20 && firstInkAfterA < 0; ++x)  // past the "a"'s own edge
    for (int y = 0; y < metrics.tmHeight; ++y)
      if (driver->PixelAt(edit, x, y) != GetSysColor(COLOR_WINDOW)) {
        firstInkAfterA = x;
        break;
      }
  EXPECT_GE(firstInkAfterA, stop);
  EXPECT_LT(firstInkAfterA, stop + 4);
  // A click just after the stop puts the caret before the "b".
  driver->Click(edit, stop + 1, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{2}, DWORD{2}));
}

TEST_F(EditTest, TheCaretBlinksUntilBlinkingIsSwitchedOff) {
  const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL));
  // The caret stands at x = 2 (the margin) while the box is empty.
  const auto caretShown = [&] { return driver->PixelAt(edit, 2, 8) != GetSysColor(COLOR_WINDOW); };
  EXPECT_TRUE(caretShown());
  driver->Advance(GetCaretBlinkTime());
  EXPECT_FALSE(caretShown());
  driver->Advance(GetCaretBlinkTime());
  EXPECT_TRUE(caretShown());
  driver->Advance(GetCaretBlinkTime());
  EXPECT_FALSE(caretShown());
  ASSERT_TRUE(SetCaretBlinkTime(INFINITE));
  driver->RunUntilIdle();
  EXPECT_TRUE(caretShown());
  driver->Advance(5000);
  EXPECT_TRUE(caretShown());
  SetFocus(top);
  driver->RunUntilIdle();
  EXPECT_FALSE(caretShown());  // no caret without the focus
}

TEST_F(EditTest, AKeyTheInputMethodTookMakesNoCharacter) {
  const HWND edit = Focused(CreateEdit(ES_AUTOHSCROLL));
  MSG msg{};
  msg.hwnd = edit;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_PROCESSKEY;
  msg.lParam = 1;
  EXPECT_TRUE(TranslateMessage(&msg));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
  // The committed text arrives on its own, whole.
  driver->TypeText("\xC3\xA9t\xC3\xA9");
  driver->RunUntilIdle();
  EXPECT_EQ(TextOf(edit), "\xC3\xA9t\xC3\xA9");
}

// The framework's own text class copies "EDIT" and calls the saved procedure.
const WNDPROC* g_SavedEditProc = nullptr;
LRESULT CopiedClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(*g_SavedEditProc, hwnd, message, wParam, lParam);
}

TEST_F(EditTest, AClassCopiedFromEditBehavesAsAnEditControl) {
  WNDCLASSEXA edit{};
  edit.cbSize = sizeof edit;
  ASSERT_TRUE(GetClassInfoExA(nullptr, "EDIT", &edit));
  ASSERT_NE(edit.lpfnWndProc, nullptr);
  EXPECT_EQ(edit.hCursor, LoadCursorA(nullptr, IDC_IBEAM));
  static WNDPROC saved = nullptr;
  saved = edit.lpfnWndProc;
  g_SavedEditProc = &saved;
  edit.lpfnWndProc = &CopiedClassProc;
  edit.lpszClassName = "copiedEdit";
  ASSERT_NE(RegisterClassExA(&edit), 0);
  const HWND box = CreateWindowExA(0, "copiedEdit", "start", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 24,
                                   top, nullptr, nullptr, nullptr);
  Focused(box);
  Press(VK_END);
  Type(" ok");
  EXPECT_EQ(TextOf(box), "start ok");
}

}  // namespace
