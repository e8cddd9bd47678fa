// The program end to end on a real display: started through the binary's own
// start-up function on the GTK display of a private Xvfb server, a file is
// encrypted, decrypted and digested through the window with real X input only (key
// presses and clicks through the X server's test extension), so focus, the
// input method, the file chooser and the pop-up help are the real ones; at
// the end a file is encrypted once more by the keyboard alone. The
// test reads state (where windows are, the texts of boxes, files) but acts
// on nothing except through the display.
// (How the program and the scenario run side by side: ProgramScenario.h.)
//
// Beside the test output it leaves e2e-start.png, e2e-encrypted.png,
// e2e-decrypted.png and e2e-keyboard.png ("Encrypt file" reached by Tab,
// with its focus mark) as captures of the frame's drawing area from the X
// server, and e2e-screen.png (the whole screen).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "tests/program/gtk/ProgramScenario.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

// The password: ASCII typed by key, then two characters through the input
// method's code-point entry; 14 characters, 16 bytes of UTF-8.
constexpr char kPasswordAscii[] = "Tr0ub4dor&3-";
constexpr char kPasswordUtf8[] = "Tr0ub4dor&3-\xC3\xA9\xE2\x82\xAC";
constexpr size_t kPasswordCharacters = 14;
constexpr char kCaption[] = "PellorySafe - Simple Encryption";
// The size of the window the layout is drawn for.
constexpr int kLayoutWidth = 800;
constexpr int kLayoutHeight = 600;
// The pictures of the layout the captures are held against.
constexpr char kStartReference[] = "product-at-start";
constexpr char kAfterScenarioReference[] = "product-after-encryption";
// The password box showing the typed characters.
constexpr char kShownPasswordReference[] = "product-password-shown-box";

// A few KB of known bytes: every byte value, then text, then a pattern.
std::string PlainBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (int line = 0; line < 60; ++line) bytes += "Line " + std::to_string(line) + " of the plain text.\n";
  for (int i = 0; i < 1500; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

class ProgramEndToEndTest : public ProgramScenarioTest {
 protected:
  ProgramEndToEndTest() : ProgramScenarioTest("e2e") {}

  // --- The scenario's steps ----------------------------------------------------

  void StartUpShowsTheFrame() {
    WaitForTheFrame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Ask<std::string>([&] { return ZxProbe::Title(m_Frame); }), kCaption);
    EXPECT_EQ(Ask<std::vector<std::string>>([&] { return ZxProbe::MenuBarLabels(m_Frame); }),
              (std::vector<std::string>{"_File", "_Settings", "_Help"}));
    // The frame opens at its default place and size; the user drags its
    // border until the drawing area has the layout's size held to the
    // frame's least size (the editor keeps its least columns), which the
    // pictures are of.
    const int menuBar = Ask<int>([&] {
      return static_cast<int>(ZxProbe::ClientOriginOnX(m_Frame).y - ZxProbe::GeometryOnX(m_Frame).top);
    });
    const SIZE least = Ask<SIZE>([&] { return ZxProbe::MinimumClientSize(m_Frame); });
    const int width = std::max<int>(kLayoutWidth, least.cx), height = std::max<int>(kLayoutHeight, least.cy);
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::ResizeFromDisplay(m_Frame, width, height + menuBar); }));
    ASSERT_TRUE(WaitUntil([&] {
      const SIZE shown = ZxProbe::ClientSizeShown(m_Frame);
      RECT client{};
      GetClientRect(m_Frame, &client);
      return shown.cx == width && shown.cy == height && client.right == width && client.bottom == height;
    })) << "the frame did not take the layout's size";
    ZcPtr<ZcImage> start = CaptureAndSave("e2e-start.png");
    ASSERT_TRUE(start);
    EXPECT_TRUE(MatchesReference(*start, kStartReference));
  }

  void TypeThePassword() {
    TypePassword(kPasswordAscii, {"\xC3\xA9", "\xE2\x82\xAC"});
    if (HasFatalFailure()) return;
    EXPECT_EQ(ToolValue("UTpw"), kPasswordUtf8);
    // Masked: one '*' per character, 14 of them.
    EXPECT_TRUE(Ask<bool>([&] {
      return (GetWindowLongA(m_Password.window->NativeWindow(), GWL_STYLE) & ES_PASSWORD) != 0;
    }));
    EXPECT_EQ(Utf8Characters(TextOf("UTpw")), kPasswordCharacters);
  }

  static size_t Utf8Characters(const std::string& text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  }

  void ChooseTheOriginal() {
    ASSERT_TRUE(Click(Find("SFiA")));
    ChooseInChooser(m_PlainPath, "Select original file...");
    if (HasFatalFailure()) return;
    // The frame active again, the keyboard is back where it was: the click on
    // "Select file" did not take it from the password box.
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }))
        << "the keyboard did not come back to the password box";
    EXPECT_TRUE(WaitUntil([&] { return ShownText(Find("FilA").window) == m_PlainPath; })) << TextOf("FilA");
    EXPECT_EQ(TextOf("FilB"), m_PlainPath + ".zcx");
  }

  void EncryptTheFile() {
    ASSERT_TRUE(Click(Find("UTec")));
    const std::string sealed = m_PlainPath + ".zcx";
    const size_t expected = m_Plain.size() + 40;
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(sealed).size() == expected; }))
        << ZcReadTestFile(sealed).size() << " bytes";
    const std::string bytes = ZcReadTestFile(sealed);
    ASSERT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "ZCXQ");
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe").rfind("Encryption complete - file saved\r\n", 0) == 0; }))
        << TextOf("MeTe");
    m_SealedSize = bytes.size();
    m_SealedTail = bytes.substr(bytes.size() - 4);
    m_AfterEncryption = CaptureAndSave("e2e-encrypted.png");

    // The format's own tool decrypts it with the same UTF-8 password.
    const std::string passwordFile = m_Files.File("password.txt");
    ZcWriteTestFile(passwordFile, kPasswordUtf8);
    const std::string opened = m_Files.File("opened-by-tool.txt");
    EXPECT_EQ(RunTool({ZC_ZCX_TOOL_PATH, "decrypt", "--password-file", passwordFile, sealed, opened}), 0);
    EXPECT_TRUE(ZcReadTestFile(opened) == m_Plain) << "the tool's decryption differs from the original";
  }

  void DecryptTheFile() {
    ASSERT_EQ(mkdir(m_Files.File("away").c_str(), 0700), 0);
    ASSERT_EQ(std::rename(m_PlainPath.c_str(), m_Files.File("away/plain.txt").c_str()), 0);
    ASSERT_TRUE(Click(Find("SFiB")));
    ChooseInChooser(m_PlainPath + ".zcx", nullptr);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitUntil([&] { return TextOf("FilB") == m_PlainPath + ".zcx"; })) << TextOf("FilB");
    ASSERT_TRUE(Click(Find("UTdc")));
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(m_PlainPath) == m_Plain; }))
        << "the decrypted file differs from the original";
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe").rfind("Decryption complete\r\n", 0) == 0; }))
        << TextOf("MeTe");
    m_Decrypted = ZcReadTestFile(m_PlainPath);
    CaptureAndSave("e2e-decrypted.png");
  }

  // "Sha256 hash of file" shows the digest, and the alerts line, cleared
  // as the operation starts, names the file digested, as does the status
  // line in one sentence.
  void DigestOfAFile() {
    ASSERT_TRUE(Click(Find("UThf")));
    ChooseInChooser(m_PlainPath, "Select file...");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitUntil([&] { return TextOf("UTha").size() == 66; })) << TextOf("UTha");
    const std::string name = m_PlainPath.substr(m_PlainPath.rfind('/'));
    const auto namesTheFile = [&name](const std::string& line, const std::string& start) {
      return line.rfind(start, 0) == 0 && line.size() > start.size() + name.size() &&
             line.compare(line.size() - name.size(), name.size(), name) == 0;
    };
    EXPECT_TRUE(WaitUntil([&] { return namesTheFile(TextOf("MeTe"), "Sha256 hash of file\r\n"); }))
        << TextOf("MeTe");
    EXPECT_TRUE(namesTheFile(TextOf("MeTE"), "Sha256 hash of file: ")) << TextOf("MeTE");
  }

  void ShowAndMaskThePassword() {
    const Found show = Find("UTep");
    ASSERT_NE(show.window, nullptr) << "no \"Show\"";
    const HWND masked = Ask<HWND>([&] { return m_Password.window->NativeWindow(); });
    ASSERT_TRUE(Click(show));
    const DWORD shownAt = Ask<DWORD>([] { return GetTickCount(); });
    // Shown, the box stays a password box that draws its characters.
    const auto mask = [&] { return SendMessageA(m_Password.window->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0); };
    EXPECT_TRUE(WaitUntil([&] {
      const HWND now = m_Password.window->NativeWindow();
      return now != nullptr && now != masked && mask() == 0;
    })) << "the password box is still masked";
    EXPECT_TRUE(Ask<bool>([&] {
      return (GetWindowLongA(m_Password.window->NativeWindow(), GWL_STYLE) & ES_PASSWORD) != 0;
    })) << "the shown box is no password box";
    EXPECT_EQ(TextOf("UTpw"), kPasswordUtf8);
    // The characters drawn, "é" and "€" with the others (not the boxes of
    // missing glyphs): the box as a picture checked by eye once.
    ZcPtr<ZcImage> shown = CaptureAndSave("e2e-password-shown.png");
    if (shown) {
      ZcPtr<ZcImage> box = Crop(*shown, Find("UTpw").rect);
      EXPECT_TRUE(box && MatchesReference(*box, kShownPasswordReference));
    }
    // In the shown box the input method is told of a password, and Ctrl+A,
    // Ctrl+C give another program nothing.
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::SetClipboardTextAsAnotherProgram("copied elsewhere"); }));
    ASSERT_TRUE(WaitUntil([] { return ZxProbe::ClipboardText() == "copied elsewhere"; }));
    ASSERT_TRUE(Click(Find("UTpw")));
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }));
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::InputMethodSeesAPassword(m_Frame) == 1; }))
        << "the input method is not told of a password";
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("c", true));
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(Ask<std::string>([] { return ZxProbe::ClipboardText(); }), "copied elsewhere");
    // A second click, not the second half of a double click: the layer's
    // clock (which times its presses) has passed the first click's by the
    // double-click time.
    ASSERT_TRUE(WaitUntil([shownAt] { return GetTickCount() - shownAt > GetDoubleClickTime(); }));
    ASSERT_TRUE(Click(Find("UTep")));
    EXPECT_TRUE(WaitUntil([&] { return mask() == '*'; })) << "the password box stayed unmasked";
    EXPECT_EQ(TextOf("UTpw"), kPasswordUtf8);
  }

  void PopUpHelpAppearsAndGoes() {
    const Found hash = Find("UThp");
    ASSERT_NE(hash.window, nullptr) << "no \"Hash password\"";
    // The focus back in the password box, as the user left it.
    ASSERT_TRUE(Click(Find("UTpw")));
    m_Password = Find("UTpw");
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }));
    const POINT centre{(hash.rect.left + hash.rect.right) / 2, (hash.rect.top + hash.rect.bottom) / 2};
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_Frame, centre.x - 2, centre.y); }));
    InputHandled();
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_Frame, centre.x, centre.y); }));
    HWND popup = nullptr;
    const auto shownPopup = [&] {
      ZcWin* root = Root();
      ZcWin* help = root ? FindWindowByClass(*root, "ZcPopupHelpWindow") : nullptr;
      popup = help ? help->NativeWindow() : nullptr;
      return popup != nullptr && ZxProbe::IsShown(popup);
    };
    ASSERT_TRUE(WaitUntil(shownPopup)) << "no pop-up help";
    EXPECT_NE(popup, m_Frame);
    EXPECT_EQ(Ask<LONG>([&] { return GetWindowLongA(popup, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME); }), 0)
        << "the pop-up has a border";
    const RECT placed = Ask<RECT>([&] { return ZxProbe::GeometryOnX(popup); });
    // On screen exactly as large as the window is: no rows left unpainted.
    const RECT asked = Ask<RECT>([&] {
      RECT rect{};
      GetWindowRect(popup, &rect);
      return rect;
    });
    EXPECT_EQ(placed.right - placed.left, asked.right - asked.left);
    EXPECT_EQ(placed.bottom - placed.top, asked.bottom - asked.top);
    const POINT client = Ask<POINT>([&] { return ZxProbe::ClientOriginOnX(m_Frame); });
    EXPECT_GE(placed.top, client.y + hash.rect.bottom) << "the pop-up is not below the check box";
    EXPECT_TRUE(HasFocus(m_Password.window)) << "the pop-up took the focus";
    EXPECT_EQ(Ask<HWND>([] { return ZxProbe::KeyboardFocusOnX(); }), m_Frame);
    ASSERT_TRUE(WaitUntil([this] { return ZxProbe::ShowsAllItDrew(m_Frame); }));
    ScenarioProgram().Run([] { ZxProbe::SaveScreenshot(ZcTestOutputPath("e2e-popup-help.png")); });
    // Onto another framework window, a plain panel: the help goes.
    const POINT plain = PlainPanelPoint();
    ASSERT_GE(plain.x, 0) << "no plain panel";
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_Frame, plain.x, plain.y); }));
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(popup); })) << "the pop-up help stayed";
  }

  void KeysAndTheClipboard() {
    // Masked text never reaches the clipboard.
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::SetClipboardTextAsAnotherProgram("copied elsewhere"); }));
    ASSERT_TRUE(WaitUntil([] { return ZxProbe::ClipboardText() == "copied elsewhere"; }));
    ASSERT_TRUE(HasFocus(m_Password.window));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("c", true));
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(Ask<std::string>([] { return ZxProbe::ClipboardText(); }), "copied elsewhere");

    // Tab: the next text box of the panel, the salt box.
    const Found salt = Find("UTso");
    ASSERT_NE(salt.window, nullptr) << "no salt box";
    ASSERT_TRUE(KeyToFrame("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(salt.window); })) << "Tab did not reach the salt box";
    if (Ask<bool>([&] { return (GetWindowLongA(salt.window->NativeWindow(), GWL_STYLE) & ES_PASSWORD) != 0; })) {
      ASSERT_TRUE(KeyToFrame("a", true));
      ASSERT_TRUE(KeyToFrame("c", true));
      ASSERT_TRUE(CaughtUp());
      EXPECT_EQ(Ask<std::string>([] { return ZxProbe::ClipboardText(); }), "copied elsewhere");
    }

    // Another program's text pastes into the encrypted file box, and the
    // original's box follows the ".zcx" name as it follows a chosen one;
    // copying there puts the box's text on the clipboard.
    const std::string pasted = m_Files.File("pasted.zcx");
    ZcWriteTestFile(m_Files.File("pasted"), m_Plain);
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::SetClipboardTextAsAnotherProgram(pasted); }));
    const Found sealedBox = Find("FilB");
    ASSERT_TRUE(Click(sealedBox));
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(sealedBox.window); }));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("v", true));
    EXPECT_TRUE(WaitUntil([&] { return ShownText(sealedBox.window) == pasted; })) << TextOf("FilB");
    EXPECT_TRUE(WaitUntil([&] { return ShownText(Find("FilA").window) == m_Files.File("pasted"); }))
        << TextOf("FilA");
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::SetClipboardTextAsAnotherProgram("copied elsewhere"); }));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("c", true));
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::ClipboardText() == pasted; }))
        << Ask<std::string>([] { return ZxProbe::ClipboardText(); });
  }

  // A keyboard alone encrypts: Tab walks from the encrypted file's box to
  // "Encrypt file" (Ctrl+Tab leaves the editor, where Tab types), which then
  // shows its focus mark, and Space encrypts the original that name gave
  // into the name pasted there.
  void EncryptWithTheKeyboardOnly() {
    const Found encrypt = Find("UTec");
    const Found editor = Find("UTte");
    ASSERT_TRUE(encrypt.window && editor.window);
    const std::string target = TextOf("FilB");
    ASSERT_EQ(target, m_Files.File("pasted.zcx"));
    for (int tabs = 0; tabs < 40 && !HasFocus(encrypt.window); ++tabs) {
      ASSERT_TRUE(KeyToFrame("Tab", HasFocus(editor.window)));
      InputHandled();
    }
    ASSERT_TRUE(HasFocus(encrypt.window)) << "Tab never reached \"Encrypt file\"";
    EXPECT_EQ(ShownText(Find("UTte").window).find('\t'), std::string::npos) << "a Tab was typed into the editor";
    CaptureAndSave("e2e-keyboard.png");
    ASSERT_TRUE(KeyToFrame("space"));
    const size_t expected = m_Plain.size() + 40;
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(target).size() == expected; }))
        << ZcReadTestFile(target).size() << " bytes";
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe").rfind("Encryption complete - file saved\r\n", 0) == 0; }))
        << TextOf("MeTe");
    EXPECT_TRUE(HasFocus(encrypt.window));
  }

  void TheEncryptedCaptureMatches() {
    ASSERT_TRUE(m_AfterEncryption) << "no capture after the encryption";
    // The run's temporary paths are left out: the file boxes and the
    // texts that may name a file (the outcome names the file written).
    ZcImageTolerance tolerance;
    for (const char* code : {"FilA", "FilB", "MeTe", "MeTE", "PGti", "PGts"}) {
      const Found found = Find(code);
      if (found.window == nullptr) continue;
      tolerance.leftOut.push_back(
          ZcRect(found.rect.left, found.rect.top, found.rect.right - 1, found.rect.bottom - 1));
    }
    EXPECT_TRUE(MatchesReference(*m_AfterEncryption, kAfterScenarioReference, tolerance));
    ASSERT_TRUE(WaitUntil([this] { return ZxProbe::ShowsAllItDrew(m_Frame); }));
    EXPECT_TRUE(Ask<bool>([] { return ZxProbe::SaveScreenshot(ZcTestOutputPath("e2e-screen.png")); }));
  }

  // Another program's window over the whole frame as the pointer is to
  // rest away from the controls (before a capture): the rest waits until
  // the screen shows a plain panel of the frame again. The other window goes
  // once the rest has looked at the covered frame, from a timer of the
  // program's loop; a rest that looked once found none.
  void ThePointerRestsOnceTheFrameShowsAgain() {
    const RECT frame = Ask<RECT>([&] { return ZxProbe::FrameOnX(m_Frame); });
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::ShowAnotherProgramAt(frame); }));
    ASSERT_TRUE(WaitUntil([&] { return PlainPanelPointNow().x < 0; })) << "the other window left the frame in sight";
    s_Covering = this;
    s_UncoverAfterLooks = Ask<int>([&] { return PanelLooks(); });
    const UINT_PTR timer = Ask<UINT_PTR>([] { return SetTimer(nullptr, 0, 20, &UncoverOnceLooked); });
    RestPointerAway();
    ScenarioProgram().Run([&] {
      KillTimer(nullptr, timer);
      ZxProbe::CloseAnotherProgram();
    });
    s_Covering = nullptr;
    EXPECT_GE(Ask<int>([&] { return PanelLooks(); }), s_UncoverAfterLooks + 2)
        << "the rest did not look at the covered frame first";
  }

  // On the program's thread: the other program's window goes once the
  // pointer's rest has looked at the frame it covers.
  static void UncoverOnceLooked(HWND, UINT, UINT_PTR, DWORD) {
    if (s_Covering && s_Covering->PanelLooks() > s_UncoverAfterLooks) ZxProbe::CloseAnotherProgram();
  }
  static const ProgramEndToEndTest* s_Covering;
  static int s_UncoverAfterLooks;

  std::vector<Step> Scenario() {
    const auto step = [this](void (ProgramEndToEndTest::*run)()) { return [this, run] { (this->*run)(); }; };
    return {
        {"the frame at start", step(&ProgramEndToEndTest::StartUpShowsTheFrame)},
        {"the password typed", step(&ProgramEndToEndTest::TypeThePassword)},
        {"the original chosen", step(&ProgramEndToEndTest::ChooseTheOriginal)},
        {"encryption", step(&ProgramEndToEndTest::EncryptTheFile)},
        {"decryption", step(&ProgramEndToEndTest::DecryptTheFile)},
        {"the digest of a file", step(&ProgramEndToEndTest::DigestOfAFile)},
        {"show and mask", step(&ProgramEndToEndTest::ShowAndMaskThePassword)},
        {"pop-up help", step(&ProgramEndToEndTest::PopUpHelpAppearsAndGoes)},
        {"keys and the clipboard", step(&ProgramEndToEndTest::KeysAndTheClipboard)},
        {"encryption by the keyboard alone", step(&ProgramEndToEndTest::EncryptWithTheKeyboardOnly)},
        {"the capture after encryption", step(&ProgramEndToEndTest::TheEncryptedCaptureMatches)},
        {"the pointer rested once the frame shows again", step(&ProgramEndToEndTest::ThePointerRestsOnceTheFrameShowsAgain)},
    };
  }

  std::string m_Plain;
  std::string m_PlainPath;
  ZcPtr<ZcImage> m_AfterEncryption;
  size_t m_SealedSize = 0;
  std::string m_SealedTail;
  std::string m_Decrypted;
};

const ProgramEndToEndTest* ProgramEndToEndTest::s_Covering = nullptr;
int ProgramEndToEndTest::s_UncoverAfterLooks = 0;

TEST_F(ProgramEndToEndTest, EncryptsAndDecryptsAFileThroughTheWindow) {
  static bool ranBefore = false;  // the program starts once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;

  m_Plain = PlainBytes();
  m_PlainPath = m_Files.File("plain.txt");
  ZcWriteTestFile(m_PlainPath, m_Plain);
  const std::string digestBefore = Sha256Hex(m_Plain);
  const int exitCode = RunProgramWith(Scenario());
  EXPECT_EQ(exitCode, 0);
  ZcString prefsPath;
  GetPrefsFilePath(prefsPath);
  const std::string prefs = ZcReadTestFile(prefsPath.StdCopy());
  EXPECT_EQ(prefs.substr(0, 4), "ZSTT");
  EXPECT_EQ(prefs.find(kPasswordUtf8), std::string::npos) << "the preferences hold the password";
  EXPECT_EQ(prefs.find(kPasswordAscii), std::string::npos) << "the preferences hold the password";
  // The files chosen in the program's choosers are not among the desktop's
  // recently used files.
  const std::string recent = ZcReadTestFile(ZxProbe::RecentlyUsedListPath());
  EXPECT_EQ(recent.find("plain.txt"), std::string::npos) << recent;

  std::printf("e2e: plain.txt sha256 %s; plain.txt.zcx %zu bytes, last four \"%s\"; decrypted plain.txt sha256 %s\n",
              digestBefore.c_str(), m_SealedSize, m_SealedTail.c_str(), Sha256Hex(m_Decrypted).c_str());
  EXPECT_EQ(Sha256Hex(m_Decrypted), digestBefore);
}

}  // namespace
