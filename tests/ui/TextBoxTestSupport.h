#pragma once
// Fixture of the text-box tests: the text class registered afresh, and boxes
// read from their layout blocks (so read and connected as the layout reader
// does it), then made as children of the host window.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ZcFloatBox.h"
#include "ui/controls/ZcTextBox.h"

class TextBoxTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    ZcTextBox::RegisterClass(true);
    ZcFloatBox::RegisterClass(true);
    UnregisterClassA(kTextBoxClassName, nullptr);
    ASSERT_TRUE(RegisterTextBoxClass(nullptr));
    ASSERT_STREQ(TextBoxClassName(), kTextBoxClassName);
  }

  // The object of "<className> { <keywords> }", read and connected, not yet
  // anyone's child.
  template <typename B = ZcTextBox>
  static ZcPtr<B> ReadBox(const std::string& className, const std::string& keywords) {
    std::string text = "ZSTT Contents(Test) Version(1.0)\r\n" + className + " { " + keywords + " }\r\nEND\r\n";
    ZcMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), false);
    ZcCodecZst codec;
    ZcPtr<ZcStreamable> result;
    EXPECT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr)) << keywords;
    return ZcPtr<B>(dynamic_cast<B*>(result.Get()));
  }

  // The box linked into the host's list and made, as the main window's
  // creation walk makes it.
  template <typename B = ZcTextBox>
  B* AddBox(const std::string& keywords, const std::string& className = "ZcTextBox") {
    ZcPtr<B> box = ReadBox<B>(className, keywords);
    if (!box) return nullptr;
    box->Parent() = host.Get();
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>(box.Get()));
    box->Create(true);
    return box.Get();
  }

  static std::string ControlText(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
  }
  static DWORD StyleOf(HWND window) {
    // Visibility is the show state, not a creation style.
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & ~WS_VISIBLE;
  }
};
