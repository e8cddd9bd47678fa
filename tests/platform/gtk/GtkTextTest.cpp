// The GTK display's conversions that need no display: menu labels and
// shortcut texts, and GDK keys to the layer's virtual keys.

#include <gtest/gtest.h>

#include "platform/backend/gtk/GtkText.h"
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

}  // namespace
