// What a user of a French or Russian keyboard types is what the program
// uses, the last letter too, through the X server's keyboard with the
// layout switched: the password a file is encrypted under (its digest
// dropped as it changes), the original's name and the encrypted name
// filled in from it (the file encrypted is the one named), and a note's
// edit, which the program then holds changed and whose digest it drops. Each is looked at once the program has caught up
// with the keys, with no further wait: the box has heard them at once.

#include <gtest/gtest.h>

#include <string>

#include "crypt/ZcxFileEngine.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"

namespace {

class TypedTextOnScreenTest : public ProgramWindowsTest {
 protected:
  // The text the box of that event code shows.
  std::string Shown(const char* code) {
    ZcWin* box = FindWindowByEvent(*root, Code(code));
    if (box == nullptr || box->NativeWindow() == nullptr) return "(no box)";
    std::string text(static_cast<size_t>(GetWindowTextLengthA(box->NativeWindow())) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(box->NativeWindow(), text.data(), static_cast<int>(text.size()))));
    return text;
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
  void Key(const char* name) { ASSERT_TRUE(PumpUntil([&] { return ZxProbe::PressKey(frame, name); })) << name; }

  HWND frame = nullptr;
  ZcWin* root = nullptr;
};

TEST_F(TypedTextOnScreenTest, TheLastLetterOfAFrenchOrRussianKeyboardIsWhatTheProgramUses) {
  CMainApp app(hooks);
  frame = Start(app);
  ASSERT_NE(frame, nullptr);
  root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::HoldsTheKeyboard(frame); }));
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
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
