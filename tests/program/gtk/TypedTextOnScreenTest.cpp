// What a user types is what the program uses, through the X server's
// keyboard:
// - on a French or Russian keyboard, the last letter too, with the layout
//   switched: the password a file is encrypted under (its digest dropped as
//   it changes), the original's name and the encrypted name filled in from
//   it (the file encrypted is the one named), and a note's edit, which the
//   program then holds changed and whose digest it drops;
// - as fast typists type, the next key (Tab, Enter, a shortcut, a menu's
//   letter), a click or another window taking the keyboard coming before
//   the last letter is let go, or that letter held until it repeats: what
//   the program then does (the file the password opens, the file
//   encrypted, the question asked, the text saved) is done with the text
//   the box shows, whatever control hears the letter's release;
// - as programs type for the user, through a key code mapped afresh for a
//   letter the keyboard lacks: the password goes where the click put the
//   keyboard, and nowhere else;
// - on the US international keyboard, a dead key left last in a box ends
//   with it, however the keyboard leaves it.
// Each is looked at once the program has caught up with the keys, with no
// further wait: the box has heard them at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/ZcUserMessages.h"
#include "crypt/Sha256.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"

namespace {

ZcString Z(const std::string& text) { return ZcString(text.c_str()); }

// The digest of a text as the program shows it.
std::string DigestShownOf(const std::string& text) {
  Sha256Context context;
  Sha256Init(&context);
  Sha256Update(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  uint8_t digest[kSha256DigestSize];
  Sha256Final(&context, digest);
  ZcString shown;
  shown.SetHexBytes(digest, static_cast<uint32_t>(kSha256DigestSize), true);
  return shown.StdCopy();
}

// The question the program asks (whether to save the editor's text), from
// a timer while the program waits in it: seen, and taken back (Cancel).
bool s_questionAsked = false;
void CALLBACK CancelTheQuestion(HWND, UINT, UINT_PTR, DWORD) {
  if (s_questionAsked || ZxProbe::OpenBoxCount() == 0 || !ZxProbe::FocusOpenDialog()) return;
  s_questionAsked = ZxProbe::PressBoxButton(IDCANCEL);
}

class TypedTextOnScreenTest : public ProgramWindowsTest {
 protected:
  // The program started, its frame holding the keyboard; and ended, the
  // editor's text cleared first so that the close asks nothing.
  void StartHoldingTheKeyboard(CMainApp& app) {
    frame = Start(app);
    ASSERT_NE(frame, nullptr);
    root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::HoldsTheKeyboard(frame); }));
  }
  void EndWithTheTextCleared(CMainApp& app) {
    ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
  }
  // The text a control shows, and the box of that event code.
  static std::string TextOf(HWND control) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  std::string Shown(const char* code) {
    ZcWin* box = FindWindowByEvent(*root, Code(code));
    if (box == nullptr || box->NativeWindow() == nullptr) return "(no box)";
    return TextOf(box->NativeWindow());
  }
  // What the encryption tool holds under a code (the password, a file's name).
  static std::string ToolHolds(const char* code) {
    ZcPtr<ZcEventData> answer = ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true);
    auto* text = ZcEventCast<ZcStringEventData>(answer);
    return text ? text->text.StdCopy() : "(no answer)";
  }
  // A click on the box of that code gives it the keyboard, and the input
  // method hears of it (as a password box or not).
  void Into(const char* code, int password) {
    ASSERT_TRUE(ClickControl(*root, Code(code))) << code;
    ZcWin* box = FindWindowByEvent(*root, Code(code));
    ASSERT_TRUE(PumpUntil([box] { return GetFocus() == box->NativeWindow(); })) << code;
    ASSERT_TRUE(PumpUntil([this, password] { return ZxProbe::InputMethodSeesAPassword(frame) == password; }));
  }
  void Type(const std::string& ascii) { ASSERT_TRUE(TypedHoldingTheKeyboard(frame, ascii)) << ascii; }
  void Key(const char* name, bool withControl = false) {
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::PressKey(frame, name, withControl); })) << name;
  }
  // Only the press, or only the release, of a key: a letter held while
  // other keys and clicks come, not repeating unless `repeats` asks (a
  // typist's key comes up before its repeat would begin, however long a
  // busy machine makes the steps it is held across).
  void Hold(const char* name, bool down, bool repeats = false) {
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyAtFocus(frame, name, down, repeats); })) << name;
  }
  // A menu's item chosen by its letters: Alt and the menu's letter, then,
  // once the menu is open, the item's, let go only once the program has
  // done what the item asks (as a person's key comes up a moment later).
  void ChooseByLetters(const char* menu, const char* item) {
    ASSERT_NO_FATAL_FAILURE(Hold("Alt_L", true));
    ASSERT_NO_FATAL_FAILURE(Key(menu));
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::SelectedMenuItem(frame) != 0; })) << "the menu did not open";
    ASSERT_NO_FATAL_FAILURE(Hold("Alt_L", false));
    ASSERT_NO_FATAL_FAILURE(Hold(item, true));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    ASSERT_NO_FATAL_FAILURE(Hold(item, false));
  }
  // A box's whole text replaced by a text typed into it.
  void Retype(const char* code, int password, const std::string& ascii) {
    ASSERT_NO_FATAL_FAILURE(Into(code, password));
    ASSERT_NO_FATAL_FAILURE(Key("a", true));
    ASSERT_NO_FATAL_FAILURE(Type(ascii));
  }
  // A text sent to the boxes and the tool under a code, as the program's
  // own parts send it.
  static void Send(ZcID code, const std::string& text) {
    ZcEventQue::Get()->Send(code, nullptr, ZcMake<ZcStringEventData>(Z(text)), false);
  }
  // The text of the encrypted file `sealed` decrypted with `password`;
  // "(not decrypted)" where it did not decrypt so.
  static std::string Decrypted(ZcTempFolder& files, const std::string& sealed, const std::string& password) {
    const std::string out = files.File("decrypted");
    DeleteFileA(out.c_str());
    if (ZcxDecryptFile(Z(sealed), Z(out), Z(password), ZcString()) != ZcxStatus::kDone) return "(not decrypted)";
    return ZcReadTestFile(out);
  }
  // `text` written to `plain` and encrypted into `sealed` under `password`.
  static bool Sealed(const std::string& plain, const std::string& sealed, const std::string& text,
                     const std::string& password) {
    ZcWriteTestFile(plain, text);
    return ZcxEncryptFile(Z(plain), Z(sealed), Z(password), ZcString(), ZcxFlags::Defaults()) == ZcxStatus::kDone;
  }
  // What the editor shows, its line breaks as a file has them.
  std::string EditorShows() {
    std::string text = Shown("UTte");
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }
  static bool Exists(const std::string& path) { return FileExists(Z(path)); }

  HWND frame = nullptr;
  ZcWin* root = nullptr;
};

TEST_F(TypedTextOnScreenTest, TheLastLetterOfAFrenchOrRussianKeyboardIsWhatTheProgramUses) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  const std::string caf = files.File("caf"), cafe = files.File("caf\xC3\xA9");
  ZcWriteTestFile(caf, "Another file, whose name is the note's without its last letter.\n");
  const std::string note = "A note whose name ends in a letter of a French keyboard.\n";
  ZcWriteTestFile(cafe, note);
  KeyboardLayout keyboard;
  ASSERT_TRUE(keyboard.Set("fr", "eacute"));

  // The password, its last letter by the French keyboard's own key, then
  // one more by the Russian keyboard's.
  ASSERT_NO_FATAL_FAILURE(Into("UTpw", 1));
  ASSERT_NO_FATAL_FAILURE(Type("Correct-Horse-Battery-42"));
  ASSERT_NO_FATAL_FAILURE(Key("eacute"));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(Shown("UTpw"), "Correct-Horse-Battery-42\xC3\xA9");
  EXPECT_EQ(ToolHolds("UTpw"), Shown("UTpw"));
  // Its digest shown, then the last letter typed at its end: the digest,
  // of the password before, goes. (End, a key of every keyboard, has the
  // box take in all it shows before the digest is asked for.)
  ZcWin* digest = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  ASSERT_NE(digest, nullptr);
  const auto digestShown = [digest] { return GetWindowTextLengthA(digest->NativeWindow()); };
  ASSERT_NO_FATAL_FAILURE(Key("End"));
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTsh")));
  ASSERT_TRUE(PumpUntil([&] { return digestShown() == 66; }));
  ASSERT_NO_FATAL_FAILURE(Into("UTpw", 1));
  ASSERT_NO_FATAL_FAILURE(Key("End"));
  ASSERT_TRUE(keyboard.Set("ru", "Cyrillic_ya"));
  ASSERT_NO_FATAL_FAILURE(Key("Cyrillic_ya"));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const std::string password = "Correct-Horse-Battery-42\xC3\xA9\xD1\x8F";
  EXPECT_EQ(Shown("UTpw"), password);
  EXPECT_EQ(ToolHolds("UTpw"), Shown("UTpw"));
  EXPECT_EQ(digestShown(), 0) << "the digest of the password before stays";

  // The original's name, its last letter by the French key: the name the
  // program takes, and the encrypted name it fills in from it.
  ASSERT_TRUE(keyboard.Set("fr", "eacute"));
  ASSERT_NO_FATAL_FAILURE(Into("FilA", 0));
  ASSERT_NO_FATAL_FAILURE(Type(caf));
  ASSERT_NO_FATAL_FAILURE(Key("eacute"));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(Shown("FilA"), cafe);
  EXPECT_EQ(ToolHolds("FilA"), cafe);
  EXPECT_EQ(Shown("FilB"), cafe + ".zcx");

  // "Encrypt file" encrypts the file named, under the password typed.
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTec")));
  const auto exists = [](const std::string& path) { return FileExists(ZcString(path.c_str())); };
  ASSERT_TRUE(PumpUntil([&] { return exists(cafe + ".zcx") || exists(caf + ".zcx"); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_FALSE(exists(caf + ".zcx")) << "the other file was encrypted";
  const std::string decrypted = files.File("decrypted");
  EXPECT_EQ(ZcxDecryptFile(ZcString((cafe + ".zcx").c_str()), ZcString(decrypted.c_str()), ZcString(password.c_str()),
                           ZcString()),
            ZcxStatus::kDone);
  EXPECT_EQ(ZcReadTestFile(decrypted), note);

  // The note opened in the editor, its digest shown, then one letter typed
  // by the French key: the program holds the note changed (a close asks
  // about it) and the digest, of the note before, is gone.
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTee")));
  ZcWin* editor = FindWindowByEvent(*root, ZcFourCC("UTte"));
  ASSERT_TRUE(editor != nullptr && PumpUntil([&] { return GetFocus() == editor->NativeWindow(); }));
  ASSERT_FALSE(VaultrixSingleton()->TextChanged());
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTht")));
  ASSERT_TRUE(PumpUntil([&] { return digestShown() == 66; }));
  ASSERT_NO_FATAL_FAILURE(Into("UTte", 0));
  const size_t opened = Shown("UTte").size();
  ASSERT_NO_FATAL_FAILURE(Key("eacute"));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(Shown("UTte").size(), opened + 2) << Shown("UTte");
  EXPECT_TRUE(VaultrixSingleton()->TextChanged()) << "the edit is not held as a change";
  EXPECT_EQ(digestShown(), 0) << "the digest of the note before stays";

  // The note goes unsaved: closed, the window would ask about it.
  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
}

// The password typed as fast typists type it, its last letter still down
// as the program acts: the file is encrypted under the password the box
// shows (none of its letters left out, nor repeats of the last), and
// "Edit text file", chosen by the menu's letters, opens the note that
// password opens. A digest shown goes as soon as the password it was of
// changes, and one asked for while the letter is down is of the password
// the box shows.
TEST_F(TypedTextOnScreenTest, ThePasswordUsedIsTheOneShownWhileItsLastKeyIsStillDown) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  const std::string typed = "Kp9!mzQ#rt";
  const std::string note = "The note the whole password opens.", sealedNote = files.File("note.zcx");
  ASSERT_TRUE(Sealed(files.File("note"), sealedNote, note, typed + "a"));
  const auto encrypt = [this] { ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTec"))); };
  struct Case {
    const char* what;
    std::function<void()> act;  // with "a" down; may let it go
    bool encrypts;              // else opens the note into the editor
    bool repeats = false;       // "a" held as the keyboard repeats it
  };
  bool released = false;
  const Case cases[] = {
      {"Tab, \"a\" let go in the next box, then a click on \"Encrypt file\"",
       [&] {
         ASSERT_NO_FATAL_FAILURE(Key("Tab"));
         const HWND salt = FindWindowByEvent(*root, ZcFourCC("UTso"))->NativeWindow();
         ASSERT_TRUE(PumpUntil([salt] { return GetFocus() == salt; })) << "Tab did not reach the salt";
         ASSERT_NO_FATAL_FAILURE(Hold("a", false));
         released = true;
         encrypt();
       },
       true},
      {"a click on \"Encrypt file\"", encrypt, true},
      {"\"a\" held until it repeats, then a click on \"Encrypt file\"",
       [&] {
         ASSERT_TRUE(PumpUntil([&] { return Shown("UTpw").size() >= typed.size() + 4; })) << "\"a\" did not repeat";
         encrypt();
       },
       true, true},
      {"the keyboard gone to no window of the program, then a click on \"Encrypt file\"",
       [&] {
         // The pointer beside the window, on the desktop, which then has
         // the keyboard.
         const RECT placed = ZxProbe::GeometryOnX(frame);
         const POINT off{placed.right + 4, placed.bottom + 4};
         ASSERT_TRUE(off.x < GetSystemMetrics(SM_CXSCREEN) && off.y < GetSystemMetrics(SM_CYSCREEN))
             << "the window leaves no screen beside it";
         ZxProbe::FocusFollowsPointer();
         ASSERT_TRUE(ZxProbe::MovePointerOnScreen(off.x, off.y));
         const HWND box = FindWindowByEvent(*root, ZcFourCC("UTpw"))->NativeWindow();
         ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::HoldsTheKeyboard(frame) && GetFocus() != box; }));
         encrypt();
         ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
       },
       true},
      {"Alt+F, then D: \"Edit encrypted text file\"",
       [&] {
         Send(ZcFourCC("FilB"), sealedNote);
         ASSERT_NO_FATAL_FAILURE(ChooseByLetters("f", "d"));
       },
       false},
  };
  // What the box shows as each command comes, looked at before the tool
  // takes it: "a" may go on repeating into the box after the click.
  std::string shownAtCommand;
  HeardEvent command;
  command.heard = [&] { shownAtCommand = Shown("UTpw"); };
  for (const char* code : {"UTec", "UTee"}) ZcEventQue::Get()->AddRecipient(Code(code), &command, 0);
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = files.File("plain-" + std::to_string(++made)), sealed = plain + ".zcx";
    ZcWriteTestFile(plain, "The file encrypted with the password's last letter still down.\n");
    Send(ZcFourCC("FilA"), plain);
    Send(ZcFourCC("FilB"), sealed);
    ASSERT_NO_FATAL_FAILURE(Retype("UTpw", 1, typed));
    ASSERT_NO_FATAL_FAILURE(Hold("a", true, c.repeats));
    released = false;
    shownAtCommand = "(no command came)";
    ASSERT_NO_FATAL_FAILURE(c.act());
    if (c.encrypts) {
      ASSERT_TRUE(PumpUntil([&] { return Exists(sealed); }));
    }
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const std::string shown = shownAtCommand;
    EXPECT_EQ(shown.compare(0, typed.size() + 1, typed + "a"), 0) << shown;
    if (c.encrypts) {
      EXPECT_NE(Decrypted(files, sealed, shown), "(not decrypted)") << "the file is not under the password shown";
    } else {
      EXPECT_EQ(EditorShows(), note) << "the note did not open with the password shown";
    }
    if (!released) {
      ASSERT_NO_FATAL_FAILURE(Hold("a", false));
    }
    if (testing::Test::HasFailure()) break;
  }

  // A digest of the password shown; then, "b" down at its end, the digest
  // goes, and the one asked for then is of the password shown.
  ZcWin* digest = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  ASSERT_NE(digest, nullptr);
  const auto digestShown = [digest] { return TextOf(digest->NativeWindow()); };
  ASSERT_NO_FATAL_FAILURE(Into("UTpw", 1));
  ASSERT_NO_FATAL_FAILURE(Key("End"));
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTsh")));
  ASSERT_TRUE(PumpUntil([&] { return digestShown().size() == 66; }));
  ASSERT_EQ(digestShown(), DigestShownOf(Shown("UTpw")));
  ASSERT_NO_FATAL_FAILURE(Into("UTpw", 1));
  ASSERT_NO_FATAL_FAILURE(Key("End"));
  ASSERT_NO_FATAL_FAILURE(Hold("b", true));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(digestShown(), "") << "the digest of the password before stays";
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTsh")));
  ASSERT_TRUE(PumpUntil([&] { return digestShown().size() == 66; }));
  EXPECT_EQ(digestShown(), DigestShownOf(Shown("UTpw"))) << "the digest is of another password than the one shown";
  ASSERT_NO_FATAL_FAILURE(Hold("b", false));

  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
}

// Both names typed so, their last letter still down: the encrypted name
// filled in from the original's, and the original's from the encrypted
// name, are of the names shown, and the file encrypted (by Tab to "Encrypt
// file" and Enter) or opened (by a click on "Edit text file") is the one
// named, where a file of the name without its last letter lies beside it.
TEST_F(TypedTextOnScreenTest, TheNamesUsedAreTheOnesShownWhileTheirLastKeyIsStillDown) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  const std::string password = "Correct-Horse-Battery-42";
  Send(ZcFourCC("UTpw"), password);
  const std::string caf = files.File("caf"), cafe = files.File("caf\xC3\xA9");
  ZcWriteTestFile(caf, "Another file, whose name is the note's without its last letter.\n");
  const std::string cafeText = "A note whose name ends in a letter of a French keyboard.\n";
  ZcWriteTestFile(cafe, cafeText);
  {
    KeyboardLayout keyboard;
    ASSERT_TRUE(keyboard.Set("fr", "eacute"));
    ASSERT_NO_FATAL_FAILURE(Retype("FilA", 0, caf));
    ASSERT_NO_FATAL_FAILURE(Hold("eacute", true));
    ASSERT_NO_FATAL_FAILURE(Key("Tab"));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    EXPECT_EQ(Shown("FilA"), cafe);
    EXPECT_EQ(Shown("FilB"), cafe + ".zcx") << "the encrypted name was not filled in from the name shown";
    ZcWin* button = FindWindowByEvent(*root, ZcFourCC("UTec"));
    ASSERT_TRUE(button != nullptr && GetFocus() == button->NativeWindow()) << "Tab did not reach \"Encrypt file\"";
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_TRUE(PumpUntil([&] { return Exists(cafe + ".zcx") || Exists(caf + ".zcx"); }));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    EXPECT_FALSE(Exists(caf + ".zcx")) << "the file named without its last letter was encrypted";
    EXPECT_EQ(Decrypted(files, cafe + ".zcx", password), cafeText);
    ASSERT_NO_FATAL_FAILURE(Hold("eacute", false));
  }

  const std::string named = files.File("note.zcx"), cut = files.File("note.zc");
  const std::string namedText = "The note of the name shown.", cutText = "The note of the name without its last letter.";
  ASSERT_TRUE(Sealed(files.File("note"), named, namedText, password));
  ASSERT_TRUE(Sealed(files.File("cut"), cut, cutText, password));
  ASSERT_NO_FATAL_FAILURE(Retype("FilB", 0, cut));
  // "x" held across the click and the program's catching up with it, what
  // the look is of, and let go before the look.
  ASSERT_NO_FATAL_FAILURE(Hold("x", true));
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTee")));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_NO_FATAL_FAILURE(Hold("x", false));
  EXPECT_EQ(Shown("FilB"), named);
  EXPECT_EQ(Shown("FilA"), files.File("note")) << "the original's name was not filled in from the name shown";
  EXPECT_EQ(EditorShows(), namedText) << "the file opened is not the one named";

  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
}

// A note's edit typed so, its last letter still down: Ctrl+Q and the window
// manager's close ask about the edit (taken back here), "Save encrypted text
// file", chosen by the menu's letters, saves the text the editor shows, and
// the digest of the note goes at the letter's press.
TEST_F(TypedTextOnScreenTest, TheNotesEditIsHeldAndSavedWhileItsLastKeyIsStillDown) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  const std::string password = "Correct-Horse-Battery-42", note = "A note", sealed = files.File("note.zcx");
  ASSERT_TRUE(Sealed(files.File("note"), sealed, note, password));
  Send(ZcFourCC("UTpw"), password);
  Send(ZcFourCC("FilB"), sealed);
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTee")));
  ASSERT_TRUE(PumpUntil([&] { return EditorShows() == note; }));
  ASSERT_NO_FATAL_FAILURE(Into("UTte", 0));
  ASSERT_NO_FATAL_FAILURE(Key("End", true));
  ASSERT_FALSE(VaultrixSingleton()->TextChanged());

  // Each close asked for with a letter typed and still down.
  const struct {
    const char* what;
    const char* letter;
    std::function<void()> close;
  } closes[] = {
      {"Ctrl+Q", "y", [this] { ASSERT_NO_FATAL_FAILURE(Key("q", true)); }},
      {"the window manager's close", "z", [this] { ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame)); }},
  };
  std::string edited = note;
  for (const auto& c : closes) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Hold(c.letter, true));
    s_questionAsked = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &CancelTheQuestion);
    ASSERT_NO_FATAL_FAILURE(c.close());
    const bool ended = !PumpUntil([this] { return s_questionAsked || !IsWindow(frame); }) || !IsWindow(frame);
    KillTimer(nullptr, timer);
    if (ended) {
      ADD_FAILURE() << "the program ended without asking about the edit";
      EXPECT_EQ(app.Run(), 0);
      return;
    }
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    ASSERT_NO_FATAL_FAILURE(Hold(c.letter, false));
    edited += c.letter;
    // Saved, so that the next close has only its own letter to ask about.
    ZcEventQue::Get()->Send(ZcFourCC("UTes"), nullptr, ZcPtr<ZcEventData>(), false);
    ASSERT_FALSE(VaultrixSingleton()->TextChanged());
  }

  ASSERT_NO_FATAL_FAILURE(Hold("w", true));
  ASSERT_NO_FATAL_FAILURE(ChooseByLetters("f", "s"));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  edited += "w";
  EXPECT_EQ(EditorShows(), edited);
  EXPECT_EQ(Decrypted(files, sealed, password), edited) << "the text saved is not the one shown";
  ASSERT_NO_FATAL_FAILURE(Hold("w", false));

  ZcWin* digest = FindWindowBySetTextID(*root, ZcFourCC("UTha"));
  ASSERT_NE(digest, nullptr);
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTht")));
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(digest->NativeWindow()) == 66; }));
  ASSERT_NO_FATAL_FAILURE(Into("UTte", 0));
  ASSERT_NO_FATAL_FAILURE(Hold("v", true));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(GetWindowTextLengthA(digest->NativeWindow()), 0) << "the digest of the note before stays";
  ASSERT_NO_FATAL_FAILURE(Hold("v", false));

  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
}

// Letters the keyboard lacks, typed at the end of "Original file" through a
// spare key code mapped for each and mapped back after it (as xdotool
// types them, mapping back before the program has read the keys), then a
// click on "Password:" and the password typed: the password is in
// "Password:" alone, "Encrypt file" encrypts the file named under it, and
// the settings saved at the program's end hold no trace of it.
TEST_F(TypedTextOnScreenTest, LettersTypedThroughAKeyMappedAfreshLeaveThePasswordToItsBox) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  const std::string stem = files.File("note-"), password = "Secret-Pass-99";
  std::string letters;
  for (int i = 0; i < 12; ++i) letters += "\xD0\xB6";
  const std::string plain = stem + letters;
  ZcWriteTestFile(plain, "The note whose name ends in letters the keyboard lacks.\n");
  ASSERT_NO_FATAL_FAILURE(Retype("FilA", 0, stem));
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(ZxProbe::PutOnASpareKey("Cyrillic_zhe"));
    ASSERT_TRUE(PumpUntil([] { return ZxProbe::KeyboardTakenIn() && ZxProbe::KeyboardHas("Cyrillic_zhe"); }));
    const int code = ZxProbe::SpareKeyCode();
    ASSERT_TRUE(PumpUntil([&] {
      return ZxProbe::KeyCodeAtFocus(frame, code, true) && ZxProbe::KeyCodeAtFocus(frame, code, false);
    }));
    ZxProbe::TakeOffTheSpareKey();
    ASSERT_TRUE(PumpUntil(&ZxProbe::KeyboardTakenIn));
  }
  ASSERT_NO_FATAL_FAILURE(Into("UTpw", 1));
  ASSERT_NO_FATAL_FAILURE(Key("a", true));
  ASSERT_NO_FATAL_FAILURE(Type(password));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(Shown("UTpw"), password);
  EXPECT_EQ(Shown("FilA"), plain);
  EXPECT_EQ(Shown("FilB"), plain + ".zcx");
  ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTec")));
  ASSERT_TRUE(PumpUntil([&] { return Exists(plain + ".zcx"); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_NE(Decrypted(files, plain + ".zcx", password), "(not decrypted)") << "not encrypted under the password typed";

  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
  const std::string settings = ZcReadTestFile(home.Path() + "/.config/Pellory/PellorySafePrefs.zst");
  EXPECT_NE(settings.find(stem), std::string::npos) << "the settings were not saved at the end";
  EXPECT_EQ(settings.find(password), std::string::npos) << "the settings hold the password";
}

// On the US international keyboard a dead key typed last in "Password:"
// ends with that box, unfinished, as a GTK entry's does, when the keyboard
// goes on: by a click on "Original file", where the name typed next is
// taken as typed, or by Tab, which moves the keyboard on to "Salt:" and
// types nothing. The password shown is the one typed, and "Encrypt file"
// encrypts the file named under it.
TEST_F(TypedTextOnScreenTest, ADeadKeyLastInThePasswordEndsWithItsBox) {
  CMainApp app(hooks);
  ASSERT_NO_FATAL_FAILURE(StartHoldingTheKeyboard(app));
  ZcTempFolder files;
  KeyboardLayout keyboard;
  ASSERT_TRUE(keyboard.Set("us(intl)", "dead_acute"));
  const std::string typed = "Kp9-mzQ-rt";
  const auto toTheName = [this] { ASSERT_NO_FATAL_FAILURE(Into("FilA", 0)); };
  const struct {
    const char* what;
    std::function<void()> away;
  } cases[] = {
      {"a click on \"Original file\"", toTheName},
      {"Tab to \"Salt:\", then a click on \"Original file\"",
       [&] {
         ASSERT_NO_FATAL_FAILURE(Key("Tab"));
         const HWND salt = FindWindowByEvent(*root, ZcFourCC("UTso"))->NativeWindow();
         ASSERT_TRUE(PumpUntil([salt] { return GetFocus() == salt; })) << "Tab did not reach the salt";
         toTheName();
       }},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = files.File("plain-" + std::to_string(++made));
    ZcWriteTestFile(plain, "The file encrypted after a dead key.\n");
    Send(ZcFourCC("FilA"), "");
    ASSERT_NO_FATAL_FAILURE(Retype("UTpw", 1, typed));
    ASSERT_NO_FATAL_FAILURE(Key("dead_acute"));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    ASSERT_NO_FATAL_FAILURE(c.away());
    ASSERT_NO_FATAL_FAILURE(Key("a", true));
    ASSERT_NO_FATAL_FAILURE(Type(plain));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    EXPECT_EQ(Shown("UTpw"), typed);
    EXPECT_EQ(Shown("FilA"), plain);
    ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTec")));
    ASSERT_TRUE(PumpUntil([&] { return Exists(plain + ".zcx"); }));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    EXPECT_NE(Decrypted(files, plain + ".zcx", Shown("UTpw")), "(not decrypted)")
        << "not encrypted under the password shown";
    if (HasFailure()) break;
  }
  ASSERT_NO_FATAL_FAILURE(EndWithTheTextCleared(app));
}

}  // namespace
