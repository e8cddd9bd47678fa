#pragma once
// The product's scenarios' fixture: the real start-up in this process, a
// temporary home with a plain file in it, and the user's clicks and keys
// at the windows the layout made; shared by the scenarios of the window,
// its keys and its files (ProductScenarioTest.cpp) and of the note a user
// edits in it (ProductNoteScenarioTest.cpp).

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "app/ZcUserMessages.h"
#include "app/ZcProgressMgr.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxFiles.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/SecureZero.h"
#include "platform/testing/OwnMemory.h"
#include "platform/testing/Waits.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/support/LockingChild.h"
#include "tests/support/PdfTools.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/controls/ZcTextBox.h"

namespace product_scenario {

// 14 characters: the masked box shows as many marks in the reference picture.
inline constexpr char kScenarioPassword[] = "Tr0ub4dor&3-\xC3\xA9\xE2\x82\xAC";
inline constexpr char kScenarioPlainBytes[] = "Pack the blue crates before noon.\nThe key is under the mat.\n";
inline constexpr UINT kAllowWeakCommand = 32042;

// The password's characters one by one, each a whole UTF-8 sequence.
inline std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

// The text a native control shows.
inline std::string ControlText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

inline DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

// The outer rectangle of a window in its top-level window's client
// coordinates, right and bottom inclusive.
inline ZcRect AreaIn(HWND topLevel, HWND window) {
  RECT outer = {};
  GetWindowRect(window, &outer);
  MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&outer), 2);
  return ZcRect(outer.left, outer.top, outer.right - 1, outer.bottom - 1);
}

// The tool's codes and the alerts line: what a key that only moves the
// focus must not send.
inline std::vector<ZcID> WatchedCodes() {
  std::vector<ZcID> codes(std::begin(ZcVaultrix::kCodes), std::end(ZcVaultrix::kCodes));
  for (const char* code : {"UTep", "UThp", "UTus", "UTas", "UTdo", "MeTe"}) codes.push_back(Code(code));
  return codes;
}

class ProductScenarioTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    plainPath = home.Path() + "/plain.txt";
    ZcWriteTestFile(plainPath, kScenarioPlainBytes);
  }

  ZcWin* ByEvent(const char* code) {
    ZcWin* window = FindWindowByEvent(*root, Code(code));
    EXPECT_NE(window, nullptr) << "no window raises " << code;
    return window;
  }
  ZcTextBox* Box(const char* code) {
    auto* box = dynamic_cast<ZcTextBox*>(ByEvent(code));
    EXPECT_NE(box, nullptr) << "no text box on " << code;
    return box;
  }
  ZcCheckbox* CheckBox(const char* code) {
    auto* box = dynamic_cast<ZcCheckbox*>(ByEvent(code));
    EXPECT_NE(box, nullptr) << "no check box on " << code;
    return box;
  }
  // The read-only line of the alerts panel.
  std::string AlertsLine() {
    ZcWin* line = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
    EXPECT_NE(line, nullptr);
    return line ? ControlText(line->NativeWindow()) : std::string();
  }
  // The alerts line's first line: the message's title (its second, the
  // detail, is fitted to the line).
  std::string AlertsTitle() {
    const std::string line = AlertsLine();
    return line.substr(0, line.find("\r\n"));
  }
  // The last message's detail, whole.
  static std::string LastDetail() {
    return MessageHistory().empty() ? std::string() : MessageHistory().back().text.StdCopy();
  }

  // A click at the middle of the window, as the user gives it: never so soon
  // after the last one that the two would make a double click.
  void ClickOn(ZcWin* window) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->NativeWindow(), nullptr);
    driver.Advance(GetDoubleClickTime() + 1);
    const ZcPoint size = window->GetClientSize();
    driver.Click(window->NativeWindow(), size.x / 2, size.y / 2);
    driver.RunUntilIdle();
  }
  // Each character is a key the input method commits: one release each.
  void TypeCharacters(const std::string& text) {
    for (const std::string& character : Characters(text)) driver.TypeText(character);
    driver.RunUntilIdle();
  }
  // The box's whole text replaced by typing.
  void RetypeBox(ZcWin* box, const std::string& text) {
    ClickOn(box);
    driver.Press(VK_HOME, {VK_CONTROL});
    driver.Press(VK_END, {VK_CONTROL, VK_SHIFT});
    driver.Type(text);
    driver.RunUntilIdle();
  }

  // The password typed, the plain file chosen and "Encrypt file" pressed.
  void EncryptThePlainFile() {
    ClickOn(Box("UTpw"));
    TypeCharacters(kScenarioPassword);
    driver.AnswerNextChooser(plainPath);
    ClickOn(ByEvent("SFiA"));
    ClickOn(ByEvent("UTec"));
  }

  std::string plainPath;
};

}  // namespace product_scenario
