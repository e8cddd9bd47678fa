// The product as a user meets it: the real start-up in this process (the
// program's own hook lists, its layout and its encryption tool), a temporary
// home folder and temporary files, driven only by input at the windows the
// layout made: typing a password, choosing, encrypting and decrypting a
// file, showing the password, the key options, the focus order, the menu
// toggle, a resize, and restarts from the saved preferences. The window
// after an encryption is compared with its reference picture.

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

namespace {

// 14 characters: the masked box shows as many marks in the reference picture.
constexpr char kScenarioPassword[] = "Tr0ub4dor&3-\xC3\xA9\xE2\x82\xAC";
constexpr char kScenarioPlainBytes[] = "Pack the blue crates before noon.\nThe key is under the mat.\n";
constexpr UINT kAllowWeakCommand = 32042;

// The password's characters one by one, each a whole UTF-8 sequence.
std::vector<std::string> Characters(const std::string& text) {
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
std::string ControlText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

// The outer rectangle of a window in its top-level window's client
// coordinates, right and bottom inclusive.
ZcRect AreaIn(HWND topLevel, HWND window) {
  RECT outer = {};
  GetWindowRect(window, &outer);
  MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&outer), 2);
  return ZcRect(outer.left, outer.top, outer.right - 1, outer.bottom - 1);
}

// The tool's codes and the alerts line: what a key that only moves the
// focus must not send.
std::vector<ZcID> WatchedCodes() {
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

TEST_F(ProductScenarioTest, AFileIsEncryptedAChoiceCancelledAndTheFileDecryptedBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string encryptedPath = plainPath + ".zcx";

  // The password, key by key: the box sends its whole text on each release
  // and the alerts line rates it, never showing it.
  ZcTextBox* password = Box("UTpw");
  ASSERT_NE(password, nullptr);
  ClickOn(password);
  EXPECT_EQ(GetFocus(), password->NativeWindow());
  UiEventTap typed({ZcFourCC("UTpw")});
  const size_t historyBefore = MessageHistory().size();
  TypeCharacters(kScenarioPassword);
  std::vector<std::string> expected;
  std::string prefix;
  for (const std::string& character : Characters(kScenarioPassword)) expected.push_back("UTpw=" + (prefix += character));
  EXPECT_EQ(expected.size(), 14u);
  EXPECT_EQ(typed.Sends(), expected);
  EXPECT_EQ(VaultrixSingleton()->Password().Std(), kScenarioPassword);
  const std::string rated = AlertsLine();
  EXPECT_EQ(rated.rfind("Password strength: ", 0), 0u) << rated;
  EXPECT_EQ(rated.find("Tr0ub"), std::string::npos) << rated;
  // Each rating took the place of the one before: the history holds the
  // last, and "<" still reaches what came before the typing.
  ASSERT_EQ(MessageHistory().size(), historyBefore + 1);
  EXPECT_EQ(MessageHistory().back().title.Std(), rated);

  // The original chosen: both file boxes show their paths.
  ZcTextBox* original = Box("FilA");
  ZcTextBox* encrypted = Box("FilB");
  ASSERT_TRUE(original && encrypted);
  driver.AnswerNextChooser(plainPath);
  ClickOn(ByEvent("SFiA"));
  ASSERT_EQ(driver.Choosers().size(), 1u);
  EXPECT_EQ(ControlText(original->NativeWindow()), plainPath);
  EXPECT_EQ(ControlText(encrypted->NativeWindow()), encryptedPath);

  // "Encrypt file": the original's bytes, 40 more, the format's last mark.
  ClickOn(ByEvent("UTec"));
  const std::string sealed = ZcReadTestFile(encryptedPath);
  ASSERT_EQ(sealed.size(), sizeof kScenarioPlainBytes - 1 + 40);
  EXPECT_EQ(sealed.substr(sealed.size() - 4), "ZCXQ");
  EXPECT_EQ(sealed.find("blue crates"), std::string::npos);
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_EQ(LastDetail(), encryptedPath) << "the outcome names the file written";
  EXPECT_TRUE(driver.Boxes().empty());

  // The window as it stands now, the password masked; the two boxes and
  // the two message lines, which show this run's temporary paths, are not
  // compared.
  ASSERT_NO_FATAL_FAILURE(ParkPointer());
  ZcPtr<ZcImage> picture = ClientAreaImage(frame);
  ASSERT_TRUE(picture);
  ZcImageTolerance tolerance;
  tolerance.leftOut = {AreaIn(frame, original->NativeWindow()), AreaIn(frame, encrypted->NativeWindow())};
  for (const ZcID line : {ZcFourCC("MeTe"), ZcFourCC("MeTE")}) {
    ZcWin* shown = FindWindowBySetTextID(*root, line);
    ASSERT_NE(shown, nullptr);
    tolerance.leftOut.push_back(AreaIn(frame, shown->NativeWindow()));
  }
  EXPECT_TRUE(MatchesReference(*picture, "product-after-encryption", tolerance));

  // A cancelled choice changes no box.
  driver.CancelNextChooser();
  ClickOn(ByEvent("SFiA"));
  ASSERT_EQ(driver.Choosers().size(), 2u);
  EXPECT_EQ(AlertsLine(), "File cancelled");
  EXPECT_EQ(ControlText(original->NativeWindow()), plainPath);
  EXPECT_EQ(ControlText(encrypted->NativeWindow()), encryptedPath);

  // The original moved away and the encrypted file renamed; its new path
  // typed into its box is the one "Decrypt file" reads, the original's box
  // follows it as it follows a chosen name (not the name left from the
  // encryption), and the original's bytes come back there.
  ASSERT_EQ(std::rename(plainPath.c_str(), (home.Path() + "/moved.txt").c_str()), 0);
  const std::string keptPath = home.Path() + "/kept.zcx";
  ASSERT_EQ(std::rename(encryptedPath.c_str(), keptPath.c_str()), 0);
  RetypeBox(encrypted, keptPath);
  EXPECT_EQ(ControlText(encrypted->NativeWindow()), keptPath);
  EXPECT_EQ(ControlText(original->NativeWindow()), home.Path() + "/kept");
  ClickOn(ByEvent("UTdc"));
  EXPECT_EQ(ZcReadTestFile(home.Path() + "/kept"), kScenarioPlainBytes);
  EXPECT_FALSE(std::ifstream(plainPath).good());
  EXPECT_EQ(AlertsTitle(), "Decryption complete");
  EXPECT_EQ(LastDetail(), home.Path() + "/kept") << "the outcome names the file written";
  EXPECT_EQ(driver.Choosers().size(), 2u);
  EXPECT_TRUE(driver.Boxes().empty());
}

// With "Delete original after encryption" checked, Enter at the question
// (the box's default button) keeps the original; a Yes deletes it, its text
// with it (a descriptor opened before reads zeros where the text was), and
// the outcome says so.
TEST_F(ProductScenarioTest, EnterAtTheDeleteQuestionKeepsTheOriginal) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(CheckBox("UTdo"));
  ASSERT_NO_FATAL_FAILURE(EncryptThePlainFile());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Are you sure you want to delete the original file?\n" + plainPath +
                                        "\nIts text is overwritten with zeros before the file goes. Copies kept "
                                        "elsewhere stay: backups, snapshots, and old copies that some disks and "
                                        "flash drives keep.");
  EXPECT_EQ(ZcReadTestFile(plainPath), kScenarioPlainBytes);
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");

  ASSERT_EQ(std::remove((plainPath + ".zcx").c_str()), 0);
  const int witness = ::open(plainPath.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(witness, 0);
  driver.AnswerNextBox(IDYES);
  ClickOn(ByEvent("UTec"));
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_FALSE(std::ifstream(plainPath).good());
  std::string left(sizeof kScenarioPlainBytes - 1, 'u');
  EXPECT_EQ(::pread(witness, left.data(), left.size(), 0), static_cast<ssize_t>(left.size()));
  ::close(witness);
  EXPECT_EQ(left, std::string(left.size(), '\0'));
  EXPECT_EQ(ZcReadTestFile(plainPath + ".zcx").size(), sizeof kScenarioPlainBytes - 1 + 40);
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_EQ(LastDetail(), "The original file was deleted: " + plainPath);
}

TEST_F(ProductScenarioTest, ShowUnmasksThePasswordInANewControlAndMasksItAgain) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcTextBox* password = Box("UTpw");
  ASSERT_NE(password, nullptr);
  ClickOn(password);
  TypeCharacters(kScenarioPassword);
  const HWND masked = password->NativeWindow();
  EXPECT_NE(StyleOf(masked) & ES_PASSWORD, 0u);
  ASSERT_NO_FATAL_FAILURE(ParkPointer());
  const ZcPtr<ZcImage> before = ClientAreaImage(frame);
  ASSERT_TRUE(before);

  UiEventTap shown({ZcFourCC("UTep")});
  ClickOn(ByEvent("UTep"));
  EXPECT_EQ(shown.Sends(), (std::vector<std::string>{"UTep=true"}));
  const HWND clear = password->NativeWindow();
  ASSERT_NE(clear, nullptr);
  EXPECT_NE(clear, masked);
  EXPECT_FALSE(IsWindow(masked));
  // Still a password box, drawing its characters.
  EXPECT_NE(StyleOf(clear) & ES_PASSWORD, 0u);
  EXPECT_EQ(SendMessageA(clear, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(ControlText(clear), kScenarioPassword);

  ClickOn(ByEvent("UTep"));
  EXPECT_EQ(shown.Sends(), (std::vector<std::string>{"UTep=true", "UTep=false"}));
  EXPECT_NE(StyleOf(password->NativeWindow()) & ES_PASSWORD, 0u);
  EXPECT_EQ(SendMessageA(password->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(ControlText(password->NativeWindow()), kScenarioPassword);
  EXPECT_EQ(VaultrixSingleton()->Password().Std(), kScenarioPassword);

  // Masked again, the window looks as before, the remade boxes' neighbours
  // drawn too; only the password box (which had the caret) is not compared.
  ASSERT_NO_FATAL_FAILURE(ParkPointer());
  const ZcPtr<ZcImage> after = ClientAreaImage(frame);
  ASSERT_TRUE(after);
  const ZcRect box = AreaIn(frame, password->NativeWindow());
  int differing = 0;
  std::string first;
  for (int32_t y = 0; y < kLayoutHeight; ++y) {
    for (int32_t x = 0; x < kLayoutWidth; ++x) {
      if (box.Contains(ZcPoint(x, y))) continue;
      const ZcRgba32Pixel a = before->GetPixelRgba32(x, y);
      const ZcRgba32Pixel b = after->GetPixelRgba32(x, y);
      if (a.red == b.red && a.green == b.green && a.blue == b.blue) continue;
      if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(differing, 0) << "the first at " << first;
}

TEST_F(ProductScenarioTest, TheKeyOptionsStartFromTheToolAndTheSavedPreferences) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcCheckbox* hashed = CheckBox("UThp");
  ZcCheckbox* salted = CheckBox("UTus");
  ASSERT_TRUE(hashed && salted);
  EXPECT_TRUE(hashed->Value().Value());
  EXPECT_FALSE(salted->Value().Value());

  UiEventTap options({ZcFourCC("UThp"), ZcFourCC("UTus")});
  ClickOn(hashed);
  EXPECT_FALSE(hashed->Value().Value());
  ClickOn(salted);
  EXPECT_TRUE(salted->Value().Value());
  EXPECT_EQ(options.Sends(), (std::vector<std::string>{"UThp=false", "UTus=true"}));
  const ZcxFlags flags = ZcVaultrix::SyncKeyOptions();
  EXPECT_FALSE(flags.hashPw);
  EXPECT_TRUE(flags.useSalt);

  ASSERT_NO_FATAL_FAILURE(Quit());
  ASSERT_NO_FATAL_FAILURE(Start());
  hashed = CheckBox("UThp");
  salted = CheckBox("UTus");
  ASSERT_TRUE(hashed && salted);
  EXPECT_FALSE(hashed->Value().Value());
  EXPECT_TRUE(salted->Value().Value());
}

// A control as the focus order names it: its event code, else its text code.
std::string ControlName(const ZcWin* window) {
  if (window == nullptr) return "(none)";
  const ZcID event = const_cast<ZcWin*>(window)->Event().Value();
  return CodeChars(event != kNilID ? event : const_cast<ZcWin*>(window)->SetTextID().Value());
}

// The keyboard alone reaches every control: Tab from the frame walks the
// layout in its order, wraps, and Shift+Tab walks back. The editor types its
// Tab and moves on with Ctrl+Tab.
TEST_F(ProductScenarioTest, TabWalksEveryControlInLayoutOrder) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<std::string> order = {
      "MEup", "MEdn", "MeTe",                                  // alerts panel
      "UTep", "UTpw", "UTso", "UTcs", "UThp", "UTus", "UTas",  // keys
      "UTdo", "SFiA", "FilA",                                  // original data
      "UTec", "UTdc", "UTee", "UTes", "UTei", "SFiB", "FilB",  // encrypted data
      "UThf", "UTsh", "UTht", "UTha",                          // hashing
      "UTte",                                                  // editor
  };  // the status bar's panes and cancel button are the frame's: Tab passes them by
  auto focused = [this]() -> std::string {
    const HWND focus = GetFocus();
    for (ZcWin* window : root->FocusOrder()) {
      if (window->NativeWindow() == focus) return ControlName(window);
    }
    return focus == frame ? "frame" : "(other)";
  };
  SetFocus(frame);
  ASSERT_EQ(focused(), "frame");
  UiEventTap sent(WatchedCodes());
  std::vector<std::string> walked;
  for (size_t i = 0; i <= order.size(); ++i) {
    if (focused() == "UTte") {
      // The editor types its Tab, and Ctrl+Tab moves on.
      driver.Type("I");
      driver.Press(VK_TAB);
      driver.RunUntilIdle();
      EXPECT_EQ(focused(), "UTte");
      EXPECT_NE(ControlText(Box("UTte")->NativeWindow()).find("I\t"), std::string::npos);
      driver.Press(VK_TAB, {VK_CONTROL});
    } else {
      driver.Press(VK_TAB);
    }
    driver.RunUntilIdle();
    walked.push_back(focused());
  }
  std::vector<std::string> expected = order;
  expected.push_back(order.front());
  EXPECT_EQ(walked, expected);
  for (const std::string& entry : sent.Sends()) EXPECT_EQ(entry.rfind("UTte=", 0), 0u) << entry;

  // Shift+Tab walks back.
  ClickOn(Box("UTpw"));
  driver.Press(VK_TAB, {VK_SHIFT});
  driver.RunUntilIdle();
  EXPECT_EQ(focused(), "UTep");
  driver.Press(VK_TAB, {VK_SHIFT});
  driver.RunUntilIdle();
  EXPECT_EQ(focused(), "MeTe");
  // The editor's text was typed into: the close at the end is answered No.
  driver.AnswerNextBox(IDNO);
}

// With the keyboard on it, a check box flips on Space and a button runs its
// command on Space or Enter; each shows the focus mark, which is drawn in the
// text colour and changes nothing else.
TEST_F(ProductScenarioTest, SpaceAndEnterPressTheControlWithTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcCheckbox* salted = CheckBox("UTus");
  ZcWin* hashButton = ByEvent("UTsh");
  ASSERT_TRUE(salted && hashButton);
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);

  // Each control's area without and with the keyboard: only the mark differs.
  for (ZcWin* control : {static_cast<ZcWin*>(salted), hashButton}) {
    SCOPED_TRACE(ControlName(control));
    ClickOn(Box("UTpw"));
    ASSERT_NO_FATAL_FAILURE(ParkPointer());
    const ZcPtr<ZcImage> without = ClientAreaImage(frame);
    for (int tabs = 0; tabs < 40 && GetFocus() != control->NativeWindow(); ++tabs) {
      driver.Press(VK_TAB);
      driver.RunUntilIdle();
    }
    ASSERT_EQ(GetFocus(), control->NativeWindow());
    ASSERT_NO_FATAL_FAILURE(ParkPointer());
    const ZcPtr<ZcImage> with = ClientAreaImage(frame);
    ASSERT_TRUE(without && with);
    // The password box, which lost its caret, is not compared.
    const ZcRect area = AreaIn(frame, control->NativeWindow());
    const ZcRect password = AreaIn(frame, Box("UTpw")->NativeWindow());
    int marked = 0;
    int other = 0;
    for (int32_t y = 0; y < kLayoutHeight; ++y) {
      for (int32_t x = 0; x < kLayoutWidth; ++x) {
        const ZcRgba32Pixel a = without->GetPixelRgba32(x, y);
        const ZcRgba32Pixel b = with->GetPixelRgba32(x, y);
        if ((a.red == b.red && a.green == b.green && a.blue == b.blue) || password.Contains(ZcPoint(x, y))) continue;
        const bool textColour = b.red == 0 && b.green == 0 && b.blue == 0;
        ++(area.Contains(ZcPoint(x, y)) && textColour ? marked : other);
      }
    }
    EXPECT_GT(marked, 20);
    EXPECT_EQ(other, 0);
  }

  UiEventTap sent({ZcFourCC("UTus"), ZcFourCC("UTsh")});
  // The hash button has the keyboard: Enter runs it, as Space does.
  driver.Press(VK_RETURN);
  driver.RunUntilIdle();
  EXPECT_EQ(sent.Sends(), (std::vector<std::string>{"UTsh=true"}));
  ZcWin* digest = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  const std::string hash = ControlText(digest->NativeWindow());
  EXPECT_EQ(hash.size(), 2u + 64u) << hash;  // "0x" and the digest
  // The digest box has the keyboard now, to copy the digest from; back on
  // the button, Space runs it.
  EXPECT_EQ(GetFocus(), digest->NativeWindow());
  SetFocus(hashButton->NativeWindow());
  driver.Press(VK_SPACE);
  driver.RunUntilIdle();
  EXPECT_EQ(sent.Sends(), (std::vector<std::string>{"UTsh=true", "UTsh=true"}));

  // The check box: Space flips and commits it; Enter is not its key.
  sent.Clear();
  SetFocus(frame);
  for (int tabs = 0; tabs < 40 && GetFocus() != salted->NativeWindow(); ++tabs) {
    driver.Press(VK_TAB);
    driver.RunUntilIdle();
  }
  ASSERT_EQ(GetFocus(), salted->NativeWindow());
  EXPECT_FALSE(salted->Value().Value());
  driver.Press(VK_SPACE);
  driver.RunUntilIdle();
  EXPECT_TRUE(salted->Value().Value());
  driver.Press(VK_RETURN);
  driver.Press(VK_SPACE);
  driver.RunUntilIdle();
  EXPECT_FALSE(salted->Value().Value());
  EXPECT_EQ(sent.Sends(), (std::vector<std::string>{"UTus=true", "UTus=false"}));
  EXPECT_EQ(GetFocus(), salted->NativeWindow());

  // Keys overlap: Space on the check box, then Tab before it comes up. Its
  // release, in the next check box, flips neither.
  ZcCheckbox* added = CheckBox("UTas");
  ASSERT_NE(added, nullptr);
  const bool addedBefore = added->Value().Value();
  driver.KeyDown(VK_SPACE);
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  ASSERT_EQ(GetFocus(), added->NativeWindow());
  driver.KeyUp(VK_SPACE);
  driver.RunUntilIdle();
  EXPECT_FALSE(salted->Value().Value());
  EXPECT_EQ(added->Value().Value(), addedBefore) << "the release flipped the next box";
  EXPECT_EQ(sent.Sends(), (std::vector<std::string>{"UTus=true", "UTus=false"}));

  // A space typed last into "Original file", then Tab before it comes up:
  // its release, on "Encrypt file", encrypts nothing.
  UiEventTap encrypt({ZcFourCC("UTec")});
  ClickOn(Box("FilA"));
  TypeCharacters("notes");
  driver.KeyDown(VK_SPACE);
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  ASSERT_EQ(GetFocus(), ByEvent("UTec")->NativeWindow());
  driver.KeyUp(VK_SPACE);
  driver.RunUntilIdle();
  EXPECT_EQ(ControlText(Box("FilA")->NativeWindow()), "notes ");
  EXPECT_TRUE(encrypt.Sends().empty()) << encrypt.Sends().front();
}

// The texts the program puts into the editor are wrapped at what the
// editor's font measures: no line runs past the pane, at the layout's size,
// once the window has grown, and at its least size on a screen that shows
// only 786 pixels of it across (800 x 600, less the frame and a bar), which
// the window then fits across (its least was 844 pixels, the editor's 40
// columns running past the screen's edge with every line of the welcome
// text cut there); and the lines use the width. So for every text of the
// Help menu and the welcome text of the start. A screen that shows 500
// pixels across (1024 x 600 at a display scale of 2) cannot hold the left
// panel beside the fewest columns: there the editor keeps its 40, the
// window scrolled to it.
TEST_F(ProductScenarioTest, EditorTextsFitThePaneAtEverySize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcTextBox* editor = Box("UTte");
  ASSERT_NE(editor, nullptr);
  const HWND pane = editor->NativeWindow();
  // The widest line of the pane's text, in the pane's font.
  const auto widest = [pane] {
    const std::string text = ControlText(pane);
    HDC dc = GetDC(pane);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(pane, WM_GETFONT, 0, 0)));
    LONG most = 0;
    for (size_t start = 0; start < text.size();) {
      const size_t end = std::min(text.find("\r\n", start), text.size());
      SIZE line = {};
      GetTextExtentPoint32A(dc, text.c_str() + start, static_cast<int>(end - start), &line);
      most = std::max(most, line.cx);
      start = end + 2;
    }
    SelectObject(dc, previous);
    ReleaseDC(pane, dc);
    return most;
  };
  struct Size {
    int32_t width, height;
    LONG screenAcross;  // how much of the client the screen shows across, 0: all
  };
  for (const Size size : {Size{kLayoutWidth, kLayoutHeight, 0}, Size{kLayoutWidth + 224, kLayoutHeight + 224, 0},
                          Size{100, 100, 786}, Size{100, 100, 500}}) {
    if (size.screenAcross > 0) driver.Backend().SetClientPartShown(frame, RECT{0, 0, size.screenAcross, 535});
    ResizeClient(size.width, size.height);
    RECT client{};
    GetClientRect(frame, &client);
    if (size.screenAcross == 786) {
      EXPECT_LE(client.right, size.screenAcross);
      EXPECT_GE(editor->TextColumns(), ZcTextBox::kFewestColumns);
    } else if (size.screenAcross == 500) {
      EXPECT_GT(client.right, size.screenAcross);
      EXPECT_GE(editor->TextColumns(), ZcTextBox::kLeastColumns);
    }
    for (const UINT item : {32120u, 32121u, 32122u, 32123u}) {
      SCOPED_TRACE(std::to_string(size.width) + " wide, item " + std::to_string(item));
      ASSERT_TRUE(driver.MenuCommand(frame, item));
      driver.RunUntilIdle();
      RECT area = {};
      SendMessageA(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
      EXPECT_LE(widest(), area.right - area.left);
      EXPECT_GT(widest(), (area.right - area.left) * 3 / 4);
    }
  }
}

// Each text of the Help menu is named there as it names itself, its first
// line ("How to: introduction banner" and "How to: getting started" stood
// beside "How to encrypt a file"), the keyboard letters aside.
TEST_F(ProductScenarioTest, TheHelpMenusItemsAreNamedAsTheirTextsBegin) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcTextBox* editor = Box("UTte");
  ASSERT_NE(editor, nullptr);
  for (const UINT item : {32120u, 32121u, 32122u, 32123u}) {
    char label[128] = {};
    ASSERT_GT(GetMenuStringA(GetMenu(frame), item, label, sizeof label, MF_BYCOMMAND), 0) << item;
    std::string name(label);
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    ASSERT_TRUE(driver.MenuCommand(frame, item));
    driver.RunUntilIdle();
    std::string first = ControlText(editor->NativeWindow());
    first = first.substr(0, first.find("\r\n"));
    if (!first.empty() && first.back() == '.') first.pop_back();
    EXPECT_EQ(name, first) << item;
  }
}

// A decrypted text of 2000 lines ended by bare line feeds, one of them 549
// characters long, shows both scroll bars in the editor; the wheel over the
// editor scrolls it while the keyboard stays in the password box, and the
// thumbs reach the end of the long line and the last line.
TEST_F(ProductScenarioTest, ALongDecryptedTextShowsScrollBarsThatReachItsEnds) {
  std::string text = "line 0\n" + std::string(549, 'w') + "\n";
  for (int line = 2; line < 1999; ++line) text += "line " + std::to_string(line) + "\n";
  text += "the last line";
  ZcWriteTestFile(plainPath, text);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(EncryptThePlainFile());
  ASSERT_EQ(AlertsTitle(), "Encryption complete - file saved");
  ZcTextBox* password = Box("UTpw");
  ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
  driver.RunUntilIdle();
  const HWND editor = Box("UTte")->NativeWindow();
  ASSERT_EQ(ControlText(editor), text);
  EXPECT_NE(StyleOf(editor) & WS_VSCROLL, 0u);
  EXPECT_NE(StyleOf(editor) & WS_HSCROLL, 0u);
  const auto position = [editor](int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(editor, bar, &info));
    return info;
  };

  ClickOn(password);
  driver.Wheel(editor, 30, 30, -2 * WHEEL_DELTA);
  driver.RunUntilIdle();
  EXPECT_EQ(position(SB_VERT).nPos, 6);
  EXPECT_EQ(GetFocus(), password->NativeWindow());

  // Each thumb dragged to its far end, then a click on the line that shows.
  RECT client = {};
  GetClientRect(editor, &client);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  const std::pair<POINT, POINT> drags[] = {
      {{arrow + 2, client.bottom + barWidth / 2}, {client.right + 400, client.bottom + barWidth / 2}},
      {{client.right + barWidth / 2, arrow + 2}, {client.right + barWidth / 2, client.bottom + 400}},
  };
  for (const auto& [from, to] : drags) {
    driver.MouseDown(editor, from.x, from.y);
    driver.RunUntilIdle();
    driver.MouseMove(editor, to.x, to.y);
    driver.MouseUp(editor, to.x, to.y);
    driver.RunUntilIdle();
  }
  for (const int bar : {SB_HORZ, SB_VERT}) {
    EXPECT_EQ(position(bar).nPos, position(bar).nMax + 1 - static_cast<int>(position(bar).nPage)) << bar;
  }
  driver.Advance(GetDoubleClickTime() + 1);
  driver.Click(editor, 4, client.bottom - 8);
  driver.RunUntilIdle();
  DWORD start = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_GE(start, text.size() - std::string("the last line").size());
  EXPECT_EQ(GetFocus(), editor);
  // No answer at the end: the text was not changed.
}

// A text the program wraps for the editor holds its TABs where the editor
// draws them: every wrapped line fits, so no horizontal bar is needed.
TEST_F(ProductScenarioTest, AWrappedTextWithTabsFitsTheEditor) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::string text;
  for (int word = 0; word < 60; ++word) text += "w" + std::to_string(word) + "\t";
  VaultrixSingleton()->ShowEditorText(ZcString(text.c_str()));
  driver.RunUntilIdle();
  const HWND editor = Box("UTte")->NativeWindow();
  EXPECT_NE(ControlText(editor).find("\r\n"), std::string::npos);
  EXPECT_EQ(StyleOf(editor) & WS_HSCROLL, 0u);
}

// A name typed into the original file's box renames the encrypted file as
// a chosen one does, so "Encrypt file" writes beside the typed original.
TEST_F(ProductScenarioTest, ATypedOriginalNameRenamesTheEncryptedFile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  // An earlier choice left its names; the encrypted one already exists.
  driver.AnswerNextChooser(plainPath);
  ClickOn(ByEvent("SFiA"));
  ZcWriteTestFile(plainPath + ".zcx", "an earlier encryption");
  const std::string typed = home.Path() + "/typed.txt";
  ZcWriteTestFile(typed, kScenarioPlainBytes);
  RetypeBox(Box("FilA"), typed);
  EXPECT_EQ(ControlText(Box("FilB")->NativeWindow()), typed + ".zcx");
  ClickOn(ByEvent("UTec"));
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_EQ(ZcReadTestFile(typed + ".zcx").size(), sizeof kScenarioPlainBytes - 1 + 40);
  EXPECT_EQ(ZcReadTestFile(plainPath + ".zcx"), "an earlier encryption");
}

// Each command starts with empty message lines: a refusal of an earlier
// command is not left standing beside the next command's question or
// result, and commands that show no message of their own (the hashes,
// "Copy salt") leave none.
TEST_F(ProductScenarioTest, EveryCommandEmptiesTheMessageLinesFirst) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* note = FindWindowBySetTextID(*root, ZcFourCC("MeTE"));
  ASSERT_NE(note, nullptr);
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  for (const char* code : {"UTsh", "UTcs", "UTht"}) {
    SCOPED_TRACE(code);
    ASSERT_FALSE(ShowMessage(ZcString("Encrypted file already exists"), ZcString(), kMessageAlert));
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsLine(), "Encrypted file already exists");
    ClickOn(ByEvent(code));
    EXPECT_NE(AlertsLine(), "Encrypted file already exists");
    EXPECT_NE(note->Text().Value().Std(), "Encrypted file already exists");
  }

  // The refusal of an encryption is gone before the next one asks whether
  // to delete the original: the line is emptied first.
  driver.AnswerNextChooser(plainPath);
  ClickOn(ByEvent("SFiA"));
  ZcWriteTestFile(plainPath + ".zcx", "an earlier encryption");
  ClickOn(ByEvent("UTec"));
  ASSERT_EQ(AlertsTitle(), "Encrypted file already exists");
  ASSERT_EQ(LastDetail(), plainPath + ".zcx");
  ASSERT_EQ(std::remove((plainPath + ".zcx").c_str()), 0);
  ClickOn(CheckBox("UTdo"));
  UiEventTap lines({ZcFourCC("MeTe")});
  driver.AnswerNextBox(IDNO);
  ClickOn(ByEvent("UTec"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_NE(driver.Boxes()[0].text.find("delete the original"), std::string::npos) << driver.Boxes()[0].text;
  ASSERT_EQ(lines.Sends().size(), 2u);
  EXPECT_EQ(lines.Sends()[0], "MeTe=");
  EXPECT_EQ(lines.Sends()[1].rfind("MeTe=Encryption complete - file saved\r\n", 0), 0u) << lines.Sends()[1];
}

// The pop-up help of a check box ends when the pointer moves straight onto
// a text box, as it does onto a panel.
TEST_F(ProductScenarioTest, PopUpHelpEndsWhenThePointerMovesOntoATextBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* hashed = ByEvent("UThp");
  ZcTextBox* password = Box("UTpw");
  ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
  ASSERT_TRUE(hashed && password && popup);
  driver.MouseMove(hashed->NativeWindow(), 20, 5);
  driver.Advance(1000);
  ASSERT_TRUE(hashed->PopupHelpShown());
  ASSERT_TRUE(IsWindowVisible(popup->NativeWindow()));
  driver.MouseMove(password->NativeWindow(), 30, 8);
  driver.RunUntilIdle();
  EXPECT_FALSE(hashed->PopupHelpShown());
  EXPECT_FALSE(IsWindowVisible(popup->NativeWindow()));
}

TEST_F(ProductScenarioTest, TabMovesFromThePasswordToTheSaltAndSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcTextBox* password = Box("UTpw");
  ZcTextBox* salt = Box("UTso");
  ASSERT_TRUE(password && salt);
  ClickOn(password);
  ASSERT_EQ(GetFocus(), password->NativeWindow());
  UiEventTap sent(WatchedCodes());
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(GetFocus(), salt->NativeWindow());
  EXPECT_TRUE(sent.Sends().empty()) << testing::PrintToString(sent.Sends());
}

TEST_F(ProductScenarioTest, TheMenuToggleTheResizeAndTheStoredPlacementHold) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The menu's check mark and the tool follow each other.
  auto checked = [this] { return (GetMenuState(GetMenu(frame), kAllowWeakCommand, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  EXPECT_FALSE(checked());
  EXPECT_FALSE(VaultrixSingleton()->AllowWeak());
  ASSERT_TRUE(driver.MenuCommand(frame, kAllowWeakCommand));
  driver.RunUntilIdle();
  EXPECT_TRUE(checked());
  EXPECT_TRUE(VaultrixSingleton()->AllowWeak());
  // The warning is a little wider than the alerts line: the line shows its
  // start and its end, the history keeps it whole.
  EXPECT_EQ(MessageHistory().back().title.Std(), "Warning: Weak passwords can compromise security!");
  const std::string warned = AlertsLine();
  EXPECT_EQ(warned.rfind("Warning: Weak", 0), 0u) << warned;
  EXPECT_TRUE(ZcString(warned).EndsWith(ZcString("security!"), true)) << warned;
  ASSERT_TRUE(driver.MenuCommand(frame, kAllowWeakCommand));
  driver.RunUntilIdle();
  EXPECT_FALSE(checked());
  EXPECT_FALSE(VaultrixSingleton()->AllowWeak());

  // A resize: the layout fills the new client area, the editor pane takes
  // the growth and the status bar stays along the bottom.
  ZcWin* editor = ByEvent("UTte");
  ZcWin* status = FindWindowByClass(*root, "ZcStatusBar");
  ASSERT_TRUE(editor && status);
  RECT outer = {};
  GetWindowRect(frame, &outer);
  RECT started = {};
  GetClientRect(frame, &started);
  const ZcPoint editorBefore = editor->GetSize();
  EXPECT_EQ(AreaIn(frame, status->NativeWindow()).bottom, started.bottom - 1);
  driver.UserResize(frame, outer.right - outer.left + 224, outer.bottom - outer.top + 168);
  driver.RunUntilIdle();
  RECT grown = {};
  GetClientRect(frame, &grown);
  ASSERT_EQ(grown.right, started.right + 224);
  ASSERT_EQ(grown.bottom, started.bottom + 168);
  EXPECT_EQ(root->GetSize(), ZcPoint(grown.right, grown.bottom));
  EXPECT_EQ(editor->GetSize(), ZcPoint(editorBefore.x + 224, editorBefore.y + 168));
  EXPECT_EQ(AreaIn(frame, status->NativeWindow()).bottom, grown.bottom - 1);
  RECT placed = {};
  GetWindowRect(frame, &placed);

  // Quit and start again: "MWin" puts the frame back where it was, and the
  // layout fills it at once.
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_NE(ReadText(PrefsFilePath()).find("Obj(MWin)"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(Start(false));
  EXPECT_TRUE(ZcWindowRectIs(frame, placed));
  EXPECT_EQ(root->GetSize(), ZcPoint(grown.right, grown.bottom));
  editor = ByEvent("UTte");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetSize(), ZcPoint(editorBefore.x + 224, editorBefore.y + 168));
  EXPECT_FALSE(checked());
}

// The frame's shortcuts act while a box has the keyboard, and reach no box
// as typing: Ctrl+Q in the editor quits at once, its text being unchanged.
TEST_F(ProductScenarioTest, ShortcutsActFromEveryBoxAndChangeNoText) {
  ASSERT_NO_FATAL_FAILURE(Start());
  UiEventTap sent({ZcFourCC("PTtx"), ZcFourCC("UTpw"), ZcFourCC("UTso"), ZcFourCC("FilA"), ZcFourCC("FilB"),
                   ZcFourCC("UTte")});
  for (const char* code : {"UTpw", "UTso", "FilA", "FilB", "UTte"}) {
    ZcTextBox* box = Box(code);
    ASSERT_NE(box, nullptr);
    ClickOn(box);
    ASSERT_EQ(GetFocus(), box->NativeWindow()) << code;
    const std::string before = ControlText(box->NativeWindow());
    sent.Clear();
    driver.Press('P', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_EQ(sent.Sends(), (std::vector<std::string>{"PTtx=1"})) << code;
    EXPECT_EQ(ControlText(box->NativeWindow()), before) << code;
  }
  ZcTextBox* editor = Box("UTte");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetFocus(), editor->NativeWindow());
  driver.Press('Q', {VK_CONTROL});
  driver.RunUntilIdle();
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes()[0].text;
  EXPECT_TRUE(driver.QuitPending());
  EndRun();
}

// Keys overlap: the password's last letter still down as Tab moves on (its
// release reaching the salt box), the file is encrypted under the password
// the box shows; a letter still down in the editor as Ctrl+Q comes, the
// quit asks about the edit.
TEST_F(ProductScenarioTest, WhatTheProgramUsesIsWhatTheBoxShowsWhileTheLastKeyIsDown) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(Box("UTpw"));
  driver.Type("Kp9!mzQ#rt");
  driver.KeyDown('A');
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  ASSERT_EQ(GetFocus(), Box("UTso")->NativeWindow());
  driver.KeyUp('A');
  driver.RunUntilIdle();
  ASSERT_EQ(ControlText(Box("UTpw")->NativeWindow()), "Kp9!mzQ#rta");
  driver.AnswerNextChooser(plainPath);
  ClickOn(ByEvent("SFiA"));
  ClickOn(ByEvent("UTec"));
  ASSERT_EQ(AlertsTitle(), "Encryption complete - file saved");
  const std::string decrypted = home.Path() + "/decrypted.txt";
  EXPECT_EQ(ZcxDecryptFile(ZcString((plainPath + ".zcx").c_str()), ZcString(decrypted.c_str()), ZcString("Kp9!mzQ#rta"),
                           ZcString()),
            ZcxStatus::kDone)
      << "the file is not under the password the box shows";

  ClickOn(ByEvent("UTte"));
  driver.KeyDown('Y');
  driver.AnswerNextBox(IDCANCEL);
  driver.Press('Q', {VK_CONTROL});
  driver.RunUntilIdle();
  driver.KeyUp('Y');
  driver.RunUntilIdle();
  ASSERT_EQ(driver.Boxes().size(), 1u) << "Ctrl+Q did not ask about the edit";
  EXPECT_EQ(driver.Boxes()[0].text.rfind("The text has changed.", 0), 0u) << driver.Boxes()[0].text;
  EXPECT_FALSE(driver.QuitPending());
  // The text is still unsaved: the close at the end is answered No.
  driver.AnswerNextBox(IDNO);
}

// The unsaved-text question of a quit answered with Cancel: the program runs
// on, and the next encryption runs to its end rather than reporting a cancel
// the user never gave.
TEST_F(ProductScenarioTest, AQuitTakenBackLeavesTheNextEncryptionToRun) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(ByEvent("UTte"));
  driver.Type("notes");
  driver.RunUntilIdle();
  driver.AnswerNextBox(IDCANCEL);
  ASSERT_TRUE(driver.MenuCommand(frame, 0xE141));  // File > Exit
  driver.RunUntilIdle();
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text.rfind("The text has changed.", 0), 0u) << driver.Boxes()[0].text;
  EXPECT_FALSE(driver.QuitPending());

  ASSERT_NO_FATAL_FAILURE(EncryptThePlainFile());
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_EQ(ZcReadTestFile(plainPath + ".zcx").size(), sizeof kScenarioPlainBytes - 1 + 40);
  // The text is still unsaved: the close at the end is answered No.
  driver.AnswerNextBox(IDNO);
}

}  // namespace

namespace {

// The lines of a text, carriage returns and form feeds dropped, without
// the empty lines at its end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r' || c == '\f') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back() += c;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// An encrypted text decrypted into the editor and printed from the menu:
// the printed page holds the editor's lines under its header.
TEST_F(ProductScenarioTest, TheDecryptedTextPrintsFromTheMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(EncryptThePlainFile());
  ASSERT_EQ(AlertsTitle(), "Encryption complete - file saved");

  // "Edit encrypted text file" puts the text into the editor.
  ASSERT_TRUE(driver.MenuCommand(frame, 32118));
  driver.RunUntilIdle();
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTte"), nullptr, nullptr, true);
  auto* shown = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(shown, nullptr);
  const std::vector<std::string> editorLines = LinesOf(shown->text.StdCopy());
  ASSERT_EQ(editorLines.size(), 2u);

  // "Print text..." with the print dialog answered.
  const std::string printed = home.Path() + "/printed.pdf";
  driver.ConfirmNextPrintDialog(printed);
  ASSERT_TRUE(driver.MenuCommand(frame, 32126));
  driver.RunUntilIdle();
  ASSERT_EQ(driver.PrintDialogs().size(), 1u);
  // Printed to a file: the message names it.
  EXPECT_EQ(AlertsTitle(), "Text printed");
  EXPECT_EQ(LastDetail(), printed);
  std::vector<std::string> pageLines = LinesOf(ZcPdfText(printed, true));
  ASSERT_FALSE(pageLines.empty());
  const std::string header = pageLines.front();
  EXPECT_NE(header.find("plain.txt.zcx"), std::string::npos) << header;
  EXPECT_NE(header.find("Page 1"), std::string::npos) << header;
  pageLines.erase(pageLines.begin());
  EXPECT_EQ(pageLines, editorLines);
}

// "Save text file" of a note in a folder other users may read (a home
// folder is 0755), through the window: another user's lock of the folder
// itself (flock needs no more than reading it) holds the save back no
// more; a copy of the program stopped just after its rename (Ctrl+Z),
// which keeps the note's lock, holds it back for a bounded wait, the
// window answering all along, and then the alerts say so and who, and the
// editor keeps the text, which saves once that copy is gone.
TEST_F(ProductScenarioTest, NoOtherUserHoldsASaveBackAndAStoppedCopyOnlyForABoundedWait) {
  ZcTempFolder shared;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  const std::string note = shared.File("note.txt.zcx");
  ASSERT_TRUE(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(note.c_str()), ZcString(kScenarioPassword),
                             ZcString(), ZcxFlags::Defaults()) == ZcxStatus::kDone);
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  RetypeBox(Box("FilB"), note);
  ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
  driver.RunUntilIdle();
  ASSERT_EQ(AlertsTitle(), "Decryption complete");
  const HWND editor = Box("UTte")->NativeWindow();
  const auto edit = [&](const std::string& text) {
    ClickOn(Box("UTte"));
    driver.Press(VK_END, {VK_CONTROL});
    driver.Type(text);
    driver.RunUntilIdle();
  };

  edit("Saved while another user locks the folder.\n");
  ZcLockingChild otherUser([&](const ZcLockingChild::HeldUntilWaited& held) {
    const int fd = ::open(shared.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0 || ::flock(fd, LOCK_EX) != 0) {
      return false;
    }
    // True: the program waited for the folder's lock.
    return !held();
  });
  ClickOn(ByEvent("UTes"));
  EXPECT_TRUE(otherUser.Finish()) << "another user's lock of the note's folder held the save back";
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  const std::string saved = ZcReadTestFile(note);

  edit("Saved while a stopped copy keeps the note's lock.\n");
  const std::string text = ControlText(editor);
  {
    const ZcStoppedLockHolder copy([&](const ZcStoppedLockHolder::Stop& stop) {
      const int folder = ::open(shared.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const ZkNameLock lock(folder, "note.txt.zcx");
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    const uint32_t waits = ZkSetLockWaitMs(500);
    // Looks at each pump of the window messages whether the program waits,
    // its save's report up.
    auto answered = std::make_shared<bool>(false);
    auto over = std::make_shared<bool>(false);
    std::function<void()> look = [&, answered, over] {
      if (*over) return;
      if (GetProgressMgr()->ReportCount() > 0 && ZcWaitsForALock(::getpid())) {
        *answered = true;
        return;
      }
      driver.Backend().Post(look);
    };
    driver.Backend().Post(look);
    ClickOn(ByEvent("UTes"));
    *over = true;
    ZkSetLockWaitMs(waits);
    EXPECT_TRUE(*answered) << "the window did not answer while the save waited";
    EXPECT_EQ(AlertsTitle(), "Another program is saving this file.");
    EXPECT_EQ(LastDetail(), "Held by process " + std::to_string(copy.Pid()) + " (" + copy.Name() +
                                "). Nothing was saved: the text stays in the editor, to be saved once that program "
                                "is done: " + note);
    EXPECT_EQ(ControlText(editor), text);
    EXPECT_EQ(ZcReadTestFile(note), saved);
  }
  ClickOn(ByEvent("UTes"));
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_NE(ZcReadTestFile(note), saved);
  EXPECT_EQ(ZcFolderNames(shared.Path()), std::vector<std::string>{"note.txt.zcx"});
}

// The password a note was opened with is gone from memory as soon as
// "Password:" is emptied (Ctrl+A, Delete), as the box's own deleted text
// is: the note keeps the key made of it, not the password. "Save text
// file" saves the edited note under that key, in the file's own options
// (the salt and the hash as the file has them, whatever the boxes hold),
// so that the password opens it as it did, and leaves no copy of the
// password either. Without "Hash password" the key is the password's own
// bytes, as the file format makes it: the note keeps those (the password's
// first 48 bytes at most). (One copy of the password stayed in the note's
// kept key, through the save, until the note was closed.)
TEST_F(ProductScenarioTest, ThePasswordANoteWasOpenedWithGoesWithItsBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTso"), nullptr, nullptr, true);
  const auto* saltReply = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(saltReply, nullptr);
  const ZcString salt = saltReply->text;
  ASSERT_FALSE(salt.IsEmpty());
  const struct {
    const char* what;
    ZcxFlags flags;
  } cases[] = {
      {"the options' defaults", ZcxFlags::Defaults()},
      {"with the salt", ZcxFlags{true, true, true}},
      {"without hashing", ZcxFlags{false, true, false}},
  };
  uint32_t seed = 0x7E571000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const std::string note = home.Path() + "/note-" + std::to_string(seed) + ".txt.zcx";
    // The password: a marker the test keeps no copy of once typed, and
    // digits for its strength.
    {
      std::string password = ZhMarkerText(seed, 24) + "-58";
      ASSERT_EQ(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(note.c_str()), ZcString(password.c_str()), salt,
                               c.flags),
                ZcxStatus::kDone);
      RetypeBox(Box("UTpw"), std::string());
      TypeCharacters(password);
      ZkSecureZero(&password[0], password.size());
    }
    RetypeBox(Box("FilB"), note);
    ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsTitle(), "Decryption complete");
    ClickOn(Box("UTpw"));
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    ASSERT_EQ(ControlText(Box("UTpw")->NativeWindow()), "");
    const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 0, 24);
    const bool keyIsDigest = c.flags.hashPw;
    if (keyIsDigest) {
      EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the emptied password is in memory";
    }
    ClickOn(Box("UTte"));
    driver.Press(VK_END, {VK_CONTROL});
    driver.Type("edited");
    driver.RunUntilIdle();
    const size_t before = MessageHistory().size();
    ClickOn(ByEvent("UTes"));  // Save text file
    const std::vector<std::string> titles = Titles(before);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Encryption complete - file saved"), titles.end());
    if (keyIsDigest) {
      EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the save brought the password back";
    }
    ZcByteBuffer text;
    ZcxDecryptInfo info;
    ASSERT_EQ(ZcxDecryptFileToMemory(ZcString(note.c_str()), ZcString((ZhMarkerText(seed, 24) + "-58").c_str()), salt,
                                      text, &info),
              ZcxStatus::kDone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Data()), text.Size()),
              std::string(kScenarioPlainBytes) + "edited");
    EXPECT_EQ(info.flags, c.flags);
  }
}

// A note deleted in the editor (Ctrl+A, Delete) is held by its one undo
// step, which Ctrl+Z brings back, as a text editor does, in memory that
// clears itself; once the note is closed it is gone, undo step and all,
// and Ctrl+Z brings nothing back: "Clear text", a help text, the banner
// or another note put in its place, the program's end.
TEST_F(ProductScenarioTest, ANoteDeletedInTheEditorIsHeldByItsUndoStepUntilItIsClosed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string note = home.Path() + "/undone.txt.zcx";
  const uint32_t seed = 0x7E572000;
  {
    // The note: a marker the test keeps no copy of.
    std::string text = ZhMarkerText(seed, 64);
    ZcByteBuffer file;
    ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ZcString(kScenarioPassword),
                               ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    ZkSecureZero(&text[0], text.size());
    std::ofstream(note, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Data()), static_cast<std::streamsize>(file.Size()));
  }
  const std::string other = home.Path() + "/other.txt.zcx";
  ASSERT_EQ(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(other.c_str()), ZcString(kScenarioPassword),
                           ZcString(), ZcxFlags::Defaults()),
            ZcxStatus::kDone);
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  RetypeBox(Box("FilB"), note);
  const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 8, 40);
  const auto send = [](const char* code) {
    ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), false);
  };
  const struct {
    const char* what;
    std::function<void()> close;
  } cases[] = {
      {"Clear text", [&] { send("ClTx"); }},
      {"a help text", [&] { send("UTh1"); }},
      {"the banner", [&] { send("UTbt"); }},
      {"another note opened",
       [&] {
         RetypeBox(Box("FilB"), other);
         ASSERT_TRUE(driver.MenuCommand(frame, 32118));
         driver.RunUntilIdle();
         RetypeBox(Box("FilB"), note);
       }},
      {"the program's end", [&] { Quit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsTitle(), "Decryption complete");
    const HWND editor = Box("UTte")->NativeWindow();
    const size_t length = ControlText(editor).size();
    ASSERT_EQ(length, 64u);
    ClickOn(Box("UTte"));
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    ASSERT_EQ(ControlText(editor), "");
    EXPECT_FALSE(ZhFindInOwnMemory(looked).found.empty()) << "the undo step holds the deleted note";
    driver.Press('Z', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_EQ(ControlText(editor).size(), length) << "Ctrl+Z brings the deleted note back";
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    c.close();
    driver.RunUntilIdle();
    EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the closed note is still in memory";
    if (frame == nullptr) break;
    ClickOn(Box("UTte"));
    driver.Press('Z', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_NE(ControlText(Box("UTte")->NativeWindow()).size(), length) << "Ctrl+Z brought the closed note back";
  }
}

// A first start (no salt yet) while another copy of the program keeps the
// settings lock: the window is laid out and shown before anything waits
// for that lock (the salt box asks for the salt twice as the layout loads);
// the salt's wait comes once the window shows, in it, under its report
// "Waiting for the settings", the window answering. Where that copy lets
// go, the salt is made then and shows in its box, and the user is reminded
// to keep it; where it keeps the lock (stopped by Ctrl+Z) for as long as a
// wait lasts, or Cancel ends the wait, none is made, said once, the box
// empty. A salt stored by an earlier run shows at once, and nothing waits.
TEST_F(ProductScenarioTest, AStartWhileAnotherCopyKeepsTheSettingsShowsTheWindowFirst) {
  struct Case {
    const char* name;
    bool keeps;   // the other copy keeps the lock
    bool cancel;  // Cancel is pressed as the wait answers
    std::vector<std::string> said;
    std::string detail;
    bool stored = false;  // an earlier run stored a salt
  };
  const Case cases[] = {
      {"the other copy lets go", false, false, {"Make sure to save Salt value"}, ""},
      {"the other copy keeps the lock", true, false, {"Another copy of the program is using the settings."},
       "No salt was made: type one, or start the program again once that copy is done."},
      {"Cancel", true, true, {"Cancelled"}, "No salt was made: type one, or start the program again."},
      {"a salt stored, the other copy keeps the lock", true, false, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(PrefsFilePath().c_str());
    std::string stored;
    if (c.stored) {
      ASSERT_NO_FATAL_FAILURE(Start());
      stored = VaultrixSingleton()->SaltText().StdCopy();
      Quit();
    }
    ZcVaultrix::SaltGeneratedThisRun() = false;  // a run of its own
    std::optional<ZcLockingChild> letsGo;
    std::optional<ZcStoppedLockHolder> keeps;
    if (c.keeps) {
      keeps.emplace([](const ZcStoppedLockHolder::Stop& stop) {
        const ZcPrefsFileLock lock;
        stop();
      });
      ASSERT_TRUE(keeps->Stopped());
    } else {
      letsGo.emplace([](const ZcLockingChild::HeldUntilWaited& held) {
        const ZcPrefsFileLock lock;
        return held();
      });
    }
    const size_t from = MessageHistory().size();
    // A wait as the layout loads would end in this limit, said, with the
    // window not shown yet.
    {
      const ZcLockWaitLimit waits(300);
      ASSERT_NO_FATAL_FAILURE(Initialise());
    }
    EXPECT_TRUE(Titles(from).empty());
    EXPECT_EQ(ControlText(Box("UTso")->NativeWindow()), stored);
    // Looks at each pump of the window messages whether the program waits,
    // with the window shown and laid out and the report up.
    auto state = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    std::function<void()> look = [&, state] {
      ZcProgressMgr* reports = GetProgressMgr();
      if (reports->ReportCount() == 0 || !ZcWaitsForALock(::getpid())) {
        driver.Backend().Post(look);
        return;
      }
      state->first = IsWindowVisible(frame) && Box("UTso")->NativeWindow() != nullptr;
      state->second = reports->ReportAt(0)->Text().StdCopy();
      if (c.cancel) ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, nullptr, false);
    };
    if (!c.stored) {
      driver.Backend().Post(look);
    }
    {
      const ZcLockWaitLimit waits(c.keeps && !c.cancel ? 300 : kZhGiveUpMs);
      driver.Advance(USER_TIMER_MINIMUM);
      driver.RunUntilIdle();
    }
    EXPECT_EQ(state->first, !c.stored) << "the salt's wait came before the window was shown, or came at all";
    EXPECT_EQ(state->second, c.stored ? "" : "Waiting for the settings");
    if (letsGo) {
      EXPECT_TRUE(letsGo->Finish()) << "the other copy never saw this one wait";
    }
    EXPECT_EQ(Titles(from), c.said);
    const std::string salt = ControlText(Box("UTso")->NativeWindow());
    EXPECT_EQ(salt.size(), c.keeps && !c.stored ? 0u : 66u) << salt;
    EXPECT_EQ(salt, VaultrixSingleton()->SaltText().StdCopy());
    if (c.keeps && !c.stored) {
      const std::string held =
          c.cancel ? std::string() : "Held by process " + std::to_string(keeps->Pid()) + " (" + keeps->Name() + "). ";
      EXPECT_EQ(LastDetail(), held + c.detail);
    }
    keeps.reset();
    Quit();
  }
}

}  // namespace
