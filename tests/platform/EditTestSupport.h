#pragma once
// The edit tests' box: the system's edit control made in a window of its
// own, the keys and text typed at it, what it holds and selects, and the
// clipboard; shared by the tests of editing (EditTest.cpp), of password
// boxes and what a box leaves in memory (EditSecretsTest.cpp) and of long
// multi-line texts and their scrolling (EditLongTextTest.cpp).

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

namespace edit_test {

inline constexpr DWORD kMultiLine = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;

inline std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
  return text;
}

inline void PutOnClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

inline std::string ClipboardText() {
  std::string text;
  ZuClipboardText(text);
  return text;
}

inline std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The height of a line of the box's font (the system font, as a box
// without one of its own draws with).
inline int SystemFontLineHeight(HWND window) {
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

}  // namespace edit_test
