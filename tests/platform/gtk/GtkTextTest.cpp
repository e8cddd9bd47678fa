// The GTK display's conversions that need no display: menu labels and
// shortcut texts, and GDK keys to the layer's virtual keys, on any layout.

#include <gtest/gtest.h>

#include "platform/backend/gtk/GtkText.h"
#include "platform/backend/gtk/testing/GtkKeyNames.h"
#include "platform/win32/User32.h"

namespace {

TEST(GtkTextTest, MenuTextsBecomeMnemonicLabels) {
  struct Case {
    const char* text;
    const char* label;
    const char* shortcut;
  };
  const Case cases[] = {
      {"&File", "_File", ""},
      {"E&xit\tCtrl+Q", "E_xit", "Ctrl+Q"},
      {"Print text...\tCtrl+P", "Print text...", "Ctrl+P"},
      {"Save && close", "Save & close", ""},
      {"snake_case", "snake__case", ""},
      {"&About PellorySafe...", "_About PellorySafe...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZxMnemonicLabel(c.text), c.label);
    EXPECT_EQ(ZxShortcutText(c.text), c.shortcut);
  }
}

TEST(GtkTextTest, ShortcutTextsSplitIntoModifiersAndKey) {
  ZxShortcut s;
  ASSERT_TRUE(ZxParseShortcut("Ctrl+Q", s));
  EXPECT_TRUE(s.control);
  EXPECT_FALSE(s.shift || s.alt);
  EXPECT_EQ(s.key, "Q");
  ASSERT_TRUE(ZxParseShortcut("Ctrl+Shift+F1", s));
  EXPECT_TRUE(s.control && s.shift);
  EXPECT_EQ(s.key, "F1");
  ASSERT_TRUE(ZxParseShortcut("Alt+F4", s));
  EXPECT_TRUE(s.alt);
  ASSERT_TRUE(ZxParseShortcut("Ctrl++", s));
  EXPECT_EQ(s.key, "+");
  ASSERT_TRUE(ZxParseShortcut("Del", s));
  EXPECT_EQ(s.key, "Del");
  EXPECT_FALSE(ZxParseShortcut("Hyper+Q", s));
  EXPECT_FALSE(ZxParseShortcut("", s));
}

TEST(GtkTextTest, GdkKeysMapToVirtualKeysWithTheirSide) {
  struct Case {
    const char* name;
    UINT vk;
    bool extended;
  };
  const Case cases[] = {
      {"a", 'A', false},          {"Q", 'Q', false},           {"7", '7', false},
      {"F10", VK_F10, false},     {"Return", VK_RETURN, false}, {"KP_Enter", VK_RETURN, true},
      {"Shift_L", VK_LSHIFT, false}, {"Shift_R", VK_RSHIFT, false}, {"Control_R", VK_RCONTROL, false},
      {"Alt_L", VK_LMENU, false}, {"Page_Up", VK_PRIOR, false}, {"KP_5", VK_NUMPAD5, false},
      {"KP_Divide", VK_DIVIDE, false}, {"semicolon", VK_OEM_1, false}, {"Escape", VK_ESCAPE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UINT vk = 0;
    bool extended = true;
    ASSERT_TRUE(ZxVirtualKeyOfName(c.name, vk, extended));
    EXPECT_EQ(vk, c.vk);
    EXPECT_EQ(extended, c.extended);
  }
  UINT vk = 0;
  bool extended = false;
  EXPECT_FALSE(ZxVirtualKeyOfName("XF86AudioPlay", vk, extended));
  EXPECT_FALSE(ZxVirtualKeyOfName("NoSuchKey", vk, extended));
}

// Every key that types has a virtual key, whatever the layout: its
// symbol's, else that of the US keyboard's key at its place (X keycodes are
// the PC keyboard's scan codes plus 8), so its release reaches the layer.
// A key with no such place, or one that types nothing there, has none.
TEST(GtkTextTest, KeysOfOtherLayoutsMapToTheVirtualKeyOfTheirPlace) {
  struct Case {
    const char* name;
    uint16_t keycode;
    UINT vk;  // 0: none
  };
  const Case cases[] = {
      {"a", 24, 'A'},                 // a French keyboard's A, where a US one has Q: by its letter
      {"z", 29, 'Z'},                 // a German keyboard's Z, where a US one has Y
      {"eacute", 11, '2'},            // French é
      {"ugrave", 48, VK_OEM_7},       // French ù
      {"EuroSign", 26, 'E'},          // AltGr+E
      {"udiaeresis", 34, VK_OEM_4},   // German ü
      {"ssharp", 20, VK_OEM_MINUS},   // German ß
      {"Cyrillic_ya", 52, 'Z'},       // Russian я
      {"Cyrillic_em", 55, 'V'},       // the key of Ctrl+V
      {"Greek_alpha", 38, 'A'},       // Greek α
      {"dead_acute", 47, VK_OEM_1},   // a Greek dead key
      {"exclam", 10, '1'},            // Shift+1 on a US keyboard
      {"at", 24, 'Q'},                // AltGr+Q on a German keyboard
      {"ecircumflex", 255, 0},        // a keysym put on a spare key
      {"Multi_key", 108, 0},          // a right Alt made the compose key: no place of its own
      {"ISO_Next_Group", 66, 0},      // Caps Lock made the group switch: a place that types nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UINT vk = 0;
    bool extended = true;
    EXPECT_EQ(ZxVirtualKeyOfName(c.name, c.keycode, vk, extended), c.vk != 0);
    if (c.vk == 0) continue;
    EXPECT_EQ(vk, c.vk);
    EXPECT_FALSE(extended);
  }
  // The keypad's keys keep their own whatever their place.
  UINT vk = 0;
  bool extended = false;
  ASSERT_TRUE(ZxVirtualKeyOfName("KP_Enter", 104, vk, extended));
  EXPECT_EQ(vk, static_cast<UINT>(VK_RETURN));
  EXPECT_TRUE(extended);
}

}  // namespace
