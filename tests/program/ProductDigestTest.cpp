// The digest the user asked for ("Sha256 hash of file", "... of password",
// "... of text") shows whole in the digest box, which takes the keyboard:
// the digest is there to select and copy, and a window the screen shows only
// part of scrolls to it as to any control with the keyboard.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// Cancels the running report once it has stepped, as the status bar's
// Cancel does, and keeps what the digest box showed then.
class CancelWhileRunning : public ZcEventRecipient {
 public:
  explicit CancelWhileRunning(HWND digestBox) : m_Box(digestBox) {
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), this, 5);
  }
  ~CancelWhileRunning() override { ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (query || sent) return nullptr;
    sent = true;
    boxMeanwhile = BoxText(m_Box);
    ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, nullptr, false);
    return nullptr;
  }
  bool sent = false;
  std::string boxMeanwhile;

 private:
  HWND m_Box;
};

// A digest shows only beside what names it: hashed, a file's digest stands
// with the alerts line naming the file; a hash that ends without a digest
// (the chooser cancelled, an empty file, a cancel while the file is read, a
// blank text) says why and leaves the box empty, and so it is while the
// next hash runs; the password's rating, which takes the line, takes the
// digest too.
TEST_F(ProductDigestTest, ADigestIsShownOnlyBesideWhatItIsOf) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* box = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  ZcWin* alerts = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
  ASSERT_TRUE(box && box->NativeWindow() && alerts && alerts->NativeWindow());
  const HWND digestBox = box->NativeWindow();
  const std::string small = home.Path() + "/small.png";
  const std::string empty = home.Path() + "/empty.txt";
  const std::string large = home.Path() + "/large.bin";
  ZcWriteTestFile(small, "not much of a picture");
  ZcWriteTestFile(empty, "");
  ZcWriteTestFile(large, std::string(size_t{8} << 20, 'x'));
  const auto send = [this](const char (&code)[5]) {
    ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcPtr<ZcEventData>(), false);
    driver.RunUntilIdle();
  };
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string said;
  };
  std::unique_ptr<CancelWhileRunning> cancel;
  const Case cases[] = {
      {"the chooser cancelled",
       [&] {
         driver.CancelNextChooser();
         send("UThf");
       },
       "File open cancelled"},
      {"an empty file",
       [&] {
         driver.AnswerNextChooser(empty);
         send("UThf");
       },
       "File was empty"},
      {"a cancel while the file is read",
       [&] {
         cancel = std::make_unique<CancelWhileRunning>(digestBox);
         driver.AnswerNextChooser(large);
         send("UThf");
         EXPECT_TRUE(cancel->sent);
         EXPECT_EQ(cancel->boxMeanwhile, "") << "the digest of small.png stayed while the next hash ran";
         cancel.reset();
       },
       "Cancelled"},
      {"a blank text",
       [&] {
         send("ClTx");
         send("UTht");
       },
       "Text is blank"},
      {"a password typed", [&] { SendText("UTpw", "Tr0ub4dor&3-Horse!"); }, "Password strength"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver.AnswerNextChooser(small);
    send("UThf");
    ASSERT_EQ(BoxText(digestBox).size(), 66u) << BoxText(digestBox);
    EXPECT_NE(BoxText(alerts->NativeWindow()).find("small.png"), std::string::npos) << "the line names the file";
    c.run();
    EXPECT_EQ(BoxText(alerts->NativeWindow()).rfind(c.said, 0), 0u) << BoxText(alerts->NativeWindow());
    EXPECT_EQ(BoxText(digestBox), "");
  }
}

}  // namespace
