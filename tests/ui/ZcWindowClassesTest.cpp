#include "ui/ZcWindowClasses.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcUserMessages.h"
#include "tests/ui/UiTestSupport.h"

namespace {

class WindowClassesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UnregisterClassA(kChildWindowClassName, nullptr);
    UnregisterClassA(kTextBoxClassName, nullptr);
    UnregisterClassA("textClassOrvik1", nullptr);
  }
};

TEST_F(WindowClassesTest, TheChildWindowClassRegistersOnce) {
  EXPECT_TRUE(RegisterChildWindowClass(nullptr));
  WNDCLASSEXA child = {};
  child.cbSize = sizeof child;
  ASSERT_TRUE(GetClassInfoExA(nullptr, kChildWindowClassName, &child));
  EXPECT_EQ(child.style, 0x80Bu);
  EXPECT_EQ(child.lpfnWndProc, &ZcWinWindowProc);
  EXPECT_EQ(child.hbrBackground, nullptr);
  EXPECT_EQ(child.hCursor, nullptr);

  const size_t before = MessageHistory().size();
  EXPECT_FALSE(RegisterChildWindowClass(nullptr));
  ASSERT_EQ(MessageHistory().size(), before + 1);
  EXPECT_EQ(MessageHistory().back().title.Std(), "Could not register cw class");
  EXPECT_EQ(MessageHistory().back().kind, kMessageAlert);
}

TEST_F(WindowClassesTest, TheTextBoxClassIsTheEditControlUnderAFreeName) {
  ASSERT_TRUE(RegisterTextBoxClass(nullptr));
  EXPECT_STREQ(TextBoxClassName(), "textClassOrvik");
  HWND box = CreateWindowExA(0, TextBoxClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, frame, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  SetWindowTextA(box, "typed text");
  char text[32] = {};
  GetWindowTextA(box, text, sizeof text);
  EXPECT_STREQ(text, "typed text");

  // The name taken, the next free one is used.
  ASSERT_TRUE(RegisterTextBoxClass(nullptr));
  EXPECT_STREQ(TextBoxClassName(), "textClassOrvik1");
}

}  // namespace
