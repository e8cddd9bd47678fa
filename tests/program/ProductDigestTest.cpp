// The digest the user asked for ("Sha256 hash of file", "... of password",
// "... of text") shows whole in the digest box, which takes the keyboard:
// the digest is there to select and copy, and a window the screen shows only
// part of scrolls to it as to any control with the keyboard.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "platform/win32/Gdi32.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

class ProductDigestTest : public ProductTest {};

// The text a native control shows.
std::string BoxText(HWND box) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(box)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(box, &text[0], static_cast<int>(text.size()))));
  return text;
}

TEST_F(ProductDigestTest, EachDigestShowsWholeInTheBoxThatTakesTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* box = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  ASSERT_TRUE(box && box->NativeWindow());
  const HWND digestBox = box->NativeWindow();

  // Its text area (the client less the two pixels a box keeps at each side)
  // holds the widest digest there is: 64 digits of the widest glyph.
  RECT client{};
  GetClientRect(digestBox, &client);
  HDC dc = GetDC(digestBox);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(digestBox, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const char digit : std::string("0123456789abcdef")) {
    const std::string digest = "0x" + std::string(64, digit);
    SIZE extent{};
    GetTextExtentPoint32A(dc, digest.c_str(), static_cast<int>(digest.size()), &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  ReleaseDC(digestBox, dc);
  EXPECT_LE(widest, client.right - 4) << "the widest digest is cut at the box's edge";

  const std::string file = home.Path() + "/hashed.txt";
  ZcWriteTestFile(file, "Some bytes to hash.\n");
  SendText("UTpw", "Tr0ub4dor&3-Horse!");
  struct Case {
    const char* what;
    ZcID command;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"Sha256 hash of file", ZcFourCC("UThf"), [&] { driver.AnswerNextChooser(file); }},
      {"Sha256 hash of password", ZcFourCC("UTsh"), [] {}},
      {"Sha256 hash of text", ZcFourCC("UTht"), [] { SendText("UTte", "A note to hash."); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    SetFocus(FindWindowByEvent(*root, c.command)->NativeWindow());
    SetWindowTextA(digestBox, "");
    ZcEventQue::Get()->Send(c.command, nullptr, ZcPtr<ZcEventData>(), false);
    driver.RunUntilIdle();
    EXPECT_EQ(BoxText(digestBox).size(), 66u) << BoxText(digestBox);
    EXPECT_EQ(GetFocus(), digestBox);
  }
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
}

}  // namespace
