// The edit control holding secrets: a password box is masked, never
// copied and wiped when freed, whatever draws it; a text it let go, a
// password or a decrypted note, leaves no copy and no undo behind.

#include "tests/platform/EditTestSupport.h"

namespace {

using namespace edit_test;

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

}  // namespace
