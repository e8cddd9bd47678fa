/*
 * Registers the window classes of the child windows and text boxes and reads them back from
 * Windows to check what was stored. Registered classes outlive a single test, so the fixture
 * clears the names before each one. The last test occupies the usual text box name first and
 * follows the replacement name through to a created box.
 */
#include "ui/ZcWindowClasses.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcUserMessages.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/ZcTextBox.h"

namespace {

class WindowClassesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The result is ignored, because a name that is not registered simply makes the call fail.
    UnregisterClassA(kChildWindowClassName, nullptr);
    UnregisterClassA(kTextBoxClassName, nullptr);
    UnregisterClassA("textClassOrvikA000", nullptr);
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

  // The history may already hold messages, so the failed second registration is measured as one
  // more than before.
  const size_t before = MessageHistory().size();
  EXPECT_FALSE(RegisterChildWindowClass(nullptr));
  ASSERT_EQ(MessageHistory().size(), before + 1);
  EXPECT_EQ(MessageHistory().back().title.Std(), "Could not register cw class");
  EXPECT_EQ(MessageHistory().back().kind, kMessageAlert);
}

TEST_F(WindowClassesTest, TheTextBoxClassIsTheEditControlUnderAFreeName) {
  ASSERT_TRUE(RegisterTextBoxClass(nullptr));
  EXPECT_STREQ(TextBoxClassName(), "textClassOrvik");
  WNDCLASSEXA edit = {};
  edit.cbSize = sizeof edit;
  ASSERT_TRUE(GetClassInfoExA(nullptr, "EDIT", &edit));
  WNDCLASSEXA text = {};
  text.cbSize = sizeof text;
  ASSERT_TRUE(GetClassInfoExA(nullptr, "textClassOrvik", &text));
  EXPECT_EQ(text.lpfnWndProc, &ZcTextBoxWindowProc);
  // The edit control keeps its state in these extra bytes, so a class built on it needs the same
  // number.
  EXPECT_EQ(text.cbWndExtra, edit.cbWndExtra);
  EXPECT_EQ(text.hCursor, edit.hCursor);
  HWND box = CreateWindowExA(0, TextBoxClassName(), "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, frame, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  SetWindowTextA(box, "typed text");
  char typed[32] = {};
  GetWindowTextA(box, typed, sizeof typed);
  EXPECT_STREQ(typed, "typed text");
}

TEST_F(WindowClassesTest, ANameTakenBySomeoneElseMakesTheBoxesUseTheNextLetteredOne) {
  WNDCLASSA other = {};
  other.lpfnWndProc = &DefWindowProcA;
  other.lpszClassName = kTextBoxClassName;
  // This class has nothing to do with text boxes; it only occupies the name.
  ASSERT_NE(RegisterClassA(&other), 0);
  ASSERT_TRUE(RegisterTextBoxClass(nullptr));
  EXPECT_STREQ(TextBoxClassName(), "textClassOrvikA000");

  ZcTextBox::RegisterClass(true);
  ZcPtr<ZcWin> host = ZcPtr<ZcWin>::Adopt(new ZcWin());
  host->NativeWindow() = frame;
  auto* box = new ZcTextBox();
  box->Size().Value() = ZcPoint(100, 22);
  box->Parent() = host.Get();
  host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(box));
  box->Create(false);
  ASSERT_NE(box->NativeWindow(), nullptr);
  char className[32] = {};
  GetClassNameA(box->NativeWindow(), className, sizeof className);
  EXPECT_STREQ(className, "textClassOrvikA000");
  // The frame was only lent to host. Left in place, it would be destroyed when host ends.
  host->NativeWindow() = nullptr;
}

}  // namespace
