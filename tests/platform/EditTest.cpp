// The system's edit control: typing and editing keys, the clipboard keys,
// UTF-8 put together from WM_CHAR bytes, password boxes (masked, never
// copied, wiped when freed), long multi-line texts, the mouse, scrolling and
// the caret's blinking.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/SecureZero.h"
#include "platform/testing/OwnMemory.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ControlNotice.h"
#include "platform/user/EditText.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

constexpr DWORD kMultiLine = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;

std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
  return text;
}

void PutOnClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

std::string ClipboardText() {
  std::string text;
  ZuClipboardText(text);
  return text;
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The height of a line of the box's font (the system font, as a box
// without one of its own draws with).
int SystemFontLineHeight(HWND window) {
  const HDC dc = GetDC(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

class EditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ZuResetClipboard();
    top = CreateTopLevel(420, 640);
  }
  void TearDown() override {
    ZuResetClipboard();
    WindowTest::TearDown();
  }

 public:
  HWND CreateEdit(DWORD style, const char* text = "", int height = 24, int width = 394) {
    const HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 6,
                                      6 + next, width, height, top, nullptr, nullptr, nullptr);
    next += height + 6;
    return edit;
  }
  // Gives the control the focus and runs what that started.
  HWND Focused(HWND edit) {
    SetFocus(edit);
    driver->RunUntilIdle();
    return edit;
  }
  void Ctrl(UINT key) {
    driver->Press(key, {VK_LCONTROL});
    driver->RunUntilIdle();
  }
  void Press(UINT key, const std::vector<UINT>& modifiers = {}) {
    driver->Press(key, modifiers);
    driver->RunUntilIdle();
  }
  void Type(const std::string& text) {
    driver->Type(text);
    driver->RunUntilIdle();
  }
  void TypeText(const std::string& utf8) {
    driver->TypeText(utf8);
    driver->RunUntilIdle();
  }
  // The left button held from one point of the box to another.
  void Drag(HWND box, POINT from, POINT to) {
    driver->MouseDown(box, from.x, from.y);
    driver->MouseMove(box, (from.x + to.x) / 2, (from.y + to.y) / 2);
    driver->MouseMove(box, to.x, to.y);
    driver->MouseUp(box, to.x, to.y);
    driver->RunUntilIdle();
  }

  HWND top = nullptr;
  int next = 0;
};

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

TEST_F(EditTest, PastedLineBreaksFollowTheKindOfBox) {
  struct Case {
    DWORD style;
    const char* clipboard;
    const char* expected;
  };
  const Case cases[] = {
      {kMultiLine, "one\ntwo\r\nthree\n", "one\r\ntwo\r\nthree\r\n"},
      {ES_AUTOHSCROLL, "first line\r\nsecond", "first line"},
      {ES_AUTOHSCROLL, "lf only\nrest", "lf only"},
      {ES_AUTOHSCROLL, "\nnothing before", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    PutOnClipboard(c.clipboard);
    const HWND edit = Focused(CreateEdit(c.style, "", 100));
    Ctrl('V');
    EXPECT_EQ(TextOf(edit), c.expected);
    DestroyWindow(edit);
  }
}

// ---------------------------------------------------------------------------
// Passwords.

// Every block the edit control's buffers free, as the hook sees it: wiped
// ones hold only zeros.
struct FreedBlocks {
  static size_t count;
  static size_t largest;
  static bool dirty;
  static void Hook(const void* bytes, size_t size) {
    ++count;
    largest = std::max(largest, size);
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (std::any_of(p, p + size, [](unsigned char b) { return b != 0; })) dirty = true;
  }
};
size_t FreedBlocks::count = 0;
size_t FreedBlocks::largest = 0;
bool FreedBlocks::dirty = false;

TEST_F(EditTest, APasswordIsMaskedNeverCopiedAndWipedWhenFreed) {
  const std::string typed = "p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC";  // pässwörd€: 9 characters
  FreedBlocks::count = FreedBlocks::largest = 0;
  FreedBlocks::dirty = false;
  const ZuWipedBlockHook previous = ZuSetWipedBlockHook(&FreedBlocks::Hook);

  const HWND box = Focused(CreateEdit(ES_AUTOHSCROLL | ES_PASSWORD));
  const HWND stars = CreateEdit(ES_AUTOHSCROLL, "*********");
  driver->TypeText(typed);
  driver->RunUntilIdle();
  EXPECT_EQ(TextOf(box), typed);

  // Without the focus neither shows a caret: the masked box looks exactly
  // like a plain box holding nine asterisks.
  SetFocus(top);
  driver->RunUntilIdle();
  RECT client{};
  GetClientRect(box, &client);
  int differences = 0, ink = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF masked = driver->PixelAt(box, x, y);
      if (masked != driver->PixelAt(stars, x, y)) ++differences;
      if (masked != GetSysColor(COLOR_WINDOW)) ++ink;
    }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(ink, 0);

  Focused(box);
  Press(VK_END);
  Press(VK_BACK);
  EXPECT_EQ(TextOf(box), "p\xC3\xA4ssw\xC3\xB6rd");

  PutOnClipboard("kept");
  Ctrl('A');
  Ctrl('C');
  Ctrl('X');
  Press(VK_INSERT, {VK_LCONTROL});
  SendMessageA(box, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "kept");
  EXPECT_EQ(TextOf(box), "p\xC3\xA4ssw\xC3\xB6rd");  // a refused cut deletes nothing

  const size_t freedBefore = FreedBlocks::count;
  DestroyWindow(box);
  EXPECT_GT(FreedBlocks::count, freedBefore);
  EXPECT_GE(FreedBlocks::largest, typed.size());
  EXPECT_FALSE(FreedBlocks::dirty);
  ZuSetWipedBlockHook(previous);
}

// A password box told to draw its characters as they are is drawn as a plain
// box holding them, and is still a password box: it copies and cuts
// nothing, by keys or by message, and tells the input method it holds a
// password; masked again, it draws its mask.
TEST_F(EditTest, APasswordBoxDrawnAsItIsStaysAPasswordBox) {
  const std::string typed = "p\xC3\xA4ssw\xC3\xB6rd";
  const HWND box = Focused(CreateEdit(ES_AUTOHSCROLL | ES_PASSWORD));
  const HWND plain = CreateEdit(ES_AUTOHSCROLL, typed.c_str());
  const HWND stars = CreateEdit(ES_AUTOHSCROLL, "********");
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(SendMessageA(plain, EM_GETPASSWORDCHAR, 0, 0), 0);
  SendMessageA(box, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), 0);
  TypeText(typed);
  ASSERT_EQ(TextOf(box), typed);

  const auto drawnAs = [&](HWND other) {
    RECT client{};
    GetClientRect(box, &client);
    int differences = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x)
        if (driver->PixelAt(box, x, y) != driver->PixelAt(other, x, y)) ++differences;
    return differences == 0;
  };
  SetFocus(top);
  driver->RunUntilIdle();
  EXPECT_TRUE(drawnAs(plain));

  Focused(box);
  ZuTextInputTarget target;
  ASSERT_TRUE(ZuTextInputCaret(target));
  EXPECT_TRUE(target.password);
  PutOnClipboard("kept");
  Ctrl('A');
  Ctrl('C');
  Ctrl('X');
  Press(VK_INSERT, {VK_LCONTROL});
  Press(VK_DELETE, {VK_LSHIFT});
  SendMessageA(box, WM_COPY, 0, 0);
  SendMessageA(box, WM_CUT, 0, 0);
  EXPECT_EQ(ClipboardText(), "kept");
  EXPECT_EQ(TextOf(box), typed);

  SendMessageA(box, EM_SETPASSWORDCHAR, '*', 0);
  SetFocus(top);
  driver->RunUntilIdle();
  EXPECT_TRUE(drawnAs(stars));
}

// A password box keeps no undo, its characters masked or drawn as they are:
// a password deleted, typed or pasted over, however it was selected (all,
// by keys, by dragging the mouse), is gone from memory at once, and Ctrl+Z
// cannot bring it back.
TEST_F(EditTest, APasswordLetGoLeavesNoCopyAndNoUndo) {
  const struct {
    const char* what;
    std::function<void(EditTest&, HWND)> letGo;
  } cases[] = {
      {"all selected, deleted",
       [](EditTest& t, HWND) {
         t.Ctrl('A');
         t.Press(VK_DELETE);
       }},
      {"all selected, typed over",
       [](EditTest& t, HWND) {
         t.Ctrl('A');
         t.Type("x");
       }},
      {"all selected, pasted over",
       [](EditTest& t, HWND) {
         t.Ctrl('A');
         t.Ctrl('V');
       }},
      {"selected by Shift+Home, cut off by Backspace",
       [](EditTest& t, HWND) {
         t.Press(VK_END);
         t.Press(VK_HOME, {VK_LSHIFT});
         t.Press(VK_BACK);
       }},
      {"selected by dragging the mouse, deleted",
       [](EditTest& t, HWND box) {
         RECT client{};
         GetClientRect(box, &client);
         t.Drag(box, POINT{client.right - 2, client.bottom / 2}, POINT{1, client.bottom / 2});
         t.Press(VK_DELETE);
       }},
  };
  uint32_t seed = 7101;
  for (const char mask : {'*', '\0'}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mask ? ", masked" : ", drawn as it is"));
      ++seed;
      PutOnClipboard("pasted");
      const HWND box = Focused(CreateEdit(ES_AUTOHSCROLL | ES_PASSWORD));
      SendMessageA(box, EM_SETPASSWORDCHAR, static_cast<WPARAM>(mask), 0);
      std::string password = ZhMarkerText(seed, 32);
      SetWindowTextA(box, password.c_str());
      ZkSecureZero(&password[0], password.size());
      const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 4, 24);
      ASSERT_EQ(ZhFindInOwnMemory(looked).found.size(), 1u) << "the box holds it once";
      c.letGo(*this, box);
      const std::string left = TextOf(box);
      EXPECT_LE(left.size(), 6u);
      EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty());
      Ctrl('Z');
      EXPECT_EQ(TextOf(box), left);
      DestroyWindow(box);
    }
  }
}

// A box may hold a decrypted note: a text replaced by a shorter one, cleared
// after an edit or ended with its control leaves none of its bytes in the
// buffers' spare room or in freed memory.
TEST_F(EditTest, ATextReplacedClearedOrEndedLeavesNoBytesBehind) {
  const struct {
    const char* what;
    std::function<void(HWND)> letGo;
  } cases[] = {
      {"replaced by a shorter text", [](HWND box) { SetWindowTextA(box, "short"); }},
      {"cleared after an edit",
       [this](HWND box) {
         Focused(box);
         Press(VK_END);
         Type("!!");
         Press(VK_BACK);
         SetWindowTextA(box, "");
       }},
      {"ended with its control", [](HWND box) { DestroyWindow(box); }},
  };
  uint32_t seed = 7001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const HWND box = CreateEdit(kMultiLine, "", 200);
    std::string note = ZhMarkerText(seed, 64);
    SetWindowTextA(box, note.c_str());
    ZkSecureZero(&note[0], note.size());
    const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 40, 24);
    ASSERT_EQ(ZhFindInOwnMemory(looked).found.size(), 1u) << "the box holds it once";
    c.letGo(box);
    EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty());
    if (IsWindow(box)) DestroyWindow(box);
  }
}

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
  EXPECT_EQ(TextOf(edit), "ab\r\nc");
  Press(VK_UP);
  Type("!");
  EXPECT_EQ(TextOf(edit), "a!b\r\nc");  // Up keeps the column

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
