// The product as a user meets it: the real start-up in this process (the
// program's own hook lists, its layout and its encryption tool), a temporary
// home folder and temporary files, driven only by input at the windows the
// layout made: typing a password, choosing, encrypting and decrypting a
// file, showing the password, the key options, the focus order, the menu
// toggle, a resize, and restarts from the saved preferences. The window
// after an encryption is compared with its reference picture.

#include "tests/program/ProductScenarioTestSupport.h"

namespace {

using namespace product_scenario;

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

// The texts the program puts into the editor are wrapped at what the editor's
// font measures: no line runs past the pane, at the layout's size, once the
// window has grown, and at its least size on a screen that shows only 786
// pixels of it across (800 x 600, less the frame and a bar), which the window
// then fits across (with the editor's 40 columns its least would be 844
// pixels, past the screen's edge, every line of the welcome text cut there);
// and the lines use the width. So for every text of the Help menu and the
// welcome text of the start. A screen that shows 500 pixels across
// (1024 x 600 at a display scale of 2) cannot hold the left panel beside the
// fewest columns: there the editor keeps its 40, the window scrolled to it.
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
