#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/User32.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"

namespace {

std::string EventTextOf(const ZcPtr<ZcEventData>& reply) {
  auto* text = ZcEventCast<ZcStringEventData>(reply);
  return text ? text->text.StdCopy() : "<none>";
}

TEST_F(VaultrixTest, ValueQueriesAnswerTheCurrentValues) {
  EXPECT_TRUE(SetStringPrefValue(ZcString("/home/me/notes.txt"), ZcString("FileA")));
  Send("UTpw", ZcMake<ZcStringEventData>(ZcString("correct horse")));
  Send("UTso", ZcMake<ZcStringEventData>(ZcString("0x00112233445566778899")));
  struct Case {
    const char* code;
    std::string text;  // for text values
    int flag;          // for bool values: 0 or 1; -1 for a text
  };
  const Case cases[] = {
      {"UTpw", "correct horse", -1}, {"UTso", "0x00112233445566778899", -1},
      {"UTst", "Weak", -1},          {"FilA", "/home/me/notes.txt", -1},
      {"FilB", "", -1},              {"UTba", "", 1},
      {"UTaw", "", 0},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.code);
    ZcPtr<ZcEventData> first = Query(entry.code);
    ZcPtr<ZcEventData> second = Query(entry.code);
    ASSERT_TRUE(first);
    // Every reply is a payload of its own.
    EXPECT_NE(first.Get(), second.Get());
    if (entry.flag < 0) {
      EXPECT_EQ(EventTextOf(first), entry.text);
    } else {
      EXPECT_EQ(BoolOf(first), entry.flag);
    }
  }
  // The path queries register the path settings on their codes, so a path
  // typed into the box reaches the setting; the banner query creates its
  // setting.
  Send("FilB", ZcMake<ZcStringEventData>(ZcString("/home/me/notes.txt.zcx")));
  EXPECT_EQ(EventTextOf(Query("FilB")), "/home/me/notes.txt.zcx");
  EXPECT_TRUE(GetBoolPref(ZcString("Banner"), false));
  EXPECT_EQ(Tool().OriginalPath().Std(), "/home/me/notes.txt");
  // Only the rating of the typed password was shown.
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Password strength: Weak | "});
}

TEST_F(VaultrixTest, TextValuesIgnoreOtherPayloads) {
  Send("UTpw", ZcMake<ZcStringEventData>(ZcString("first")));
  Send("UTpw", ZcMake<ZcBoolEventData>(true));
  Send("UTpw");
  Send("UTso", ZcMake<ZcInt32EventData>(3));
  EXPECT_EQ(Tool().Password().Std(), "first");
  EXPECT_TRUE(Tool().SaltText().IsEmpty());
}

TEST_F(VaultrixTest, CommandsAskedAsQueriesDoNothing) {
  EditorStandIn editor(380);
  for (const char* code : {"UTec", "UTdc", "UTee", "UTes", "UTcs", "PTtx", "UTei", "UTbt", "UTh1", "UTh2", "UTh3",
                           "UTsh", "UThf", "UTht", "ClTx", "SFiA", "SFiB"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(Query(code));
  }
  EXPECT_TRUE(editor.taken.empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(Tool().TextChanged());
}

// Every command starts by emptying the message lines, so the message of an
// earlier command never stands beside this one's question or result.
TEST_F(VaultrixTest, EveryCommandEmptiesTheMessageLinesFirst) {
  EditorStandIn editor(380);
  Send("UTpw", ZcMake<ZcStringEventData>(ZcString("correct horse battery staple 42!")));
  for (const char* code : {"UTsh", "UTht", "UThf", "UTcs", "UTec", "UTdc", "SFiA", "SFiB", "PTtx", "UTh1"}) {
    SCOPED_TRACE(code);
    ShowMessage(ZcString("Encrypted file already exists"), ZcString(), kMessageAlert);
    const size_t before = services.ShownMessages().size();
    Send(code);
    ASSERT_GT(services.ShownMessages().size(), before);
    const ZcShownMessage& first = services.ShownMessages()[before];
    EXPECT_TRUE(first.title.IsEmpty() && first.text.IsEmpty()) << first.title.Std();
  }
}

// A name typed into the original file's box renames the encrypted file as a
// chosen one does, and a ".zcx" name typed or pasted into the encrypted
// file's box gives the original's name as a chosen one does (never one left
// from earlier work); the names this component announces itself derive
// nothing.
TEST_F(VaultrixTest, ATypedNameGivesTheOtherAsAChosenOneDoes) {
  struct Box : ZcEventRecipient {} box;
  auto type = [&box](const char* code, const char* text) {
    ZcEventQue::Get()->Send(Code(code), &box, ZcMake<ZcStringEventData>(ZcString(text)), false);
  };
  // The boxes ask for their names as they connect.
  Query("FilA");
  Query("FilB");
  type("FilB", "/home/me/old.zcx");
  type("FilA", "/home/me/report.pdf");
  EXPECT_EQ(EventTextOf(Query("FilB")), "/home/me/report.pdf.zcx");
  EXPECT_EQ(Tool().EncryptedPath().Std(), "/home/me/report.pdf.zcx");
  type("FilA", "");
  EXPECT_EQ(EventTextOf(Query("FilB")), "");

  struct Case {
    const char* typed;
    const char* original;  // after "/home/me/holiday-photo.jpg" was left in the box
  };
  const Case cases[] = {
      {"/home/me/letter-to-bank.txt.zcx", "/home/me/letter-to-bank.txt"},
      {"/home/me/KEPT.ZCX", "/home/me/KEPT"},
      {"/home/me/report.bin", "/home/me/holiday-photo.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type("FilA", "/home/me/holiday-photo.jpg");
    type("FilB", c.typed);
    EXPECT_EQ(EventTextOf(Query("FilA")), c.original);
    EXPECT_EQ(Tool().OriginalPath().Std(), c.original);
    EXPECT_EQ(Tool().EncryptedPath().Std(), c.typed);
  }
  // An original the component sets (as decrypting a ".ZCX" name does)
  // keeps the encrypted name.
  Send("FilA", ZcMake<ZcStringEventData>(ZcString("/home/me/kept")));
  EXPECT_EQ(EventTextOf(Query("FilB")), "/home/me/report.bin");
}

TEST_F(VaultrixTest, CommandsNotBuiltYetSaySo) {
  for (const char* code : {"UTei"}) {  // while no image shower is installed
    SCOPED_TRACE(code);
    services.Forget();
    Send(code);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("1: This command is not built yet | ") + code});
    EXPECT_EQ(Tool().RunningOperation(), kNilID);
  }
}

TEST_F(VaultrixTest, EditorColumnsComeFromThePaneWidth) {
  struct Case {
    int width;     // 0: no pane answers
    int measured;  // the columns the pane measured; 0: it gives its size alone
    int columns;
  };
  for (const Case& entry : {Case{380, 0, 47}, Case{383, 0, 47}, Case{300, 0, 37}, Case{344, 0, 43}, Case{0, 0, 100},
                            Case{380, 35, 35}, Case{1000, 97, 97}}) {
    SCOPED_TRACE(entry.width);
    EditorStandIn editor(entry.width, entry.measured);
    EXPECT_EQ(Tool().GetEditorColumns(), entry.columns);
  }
}

TEST_F(VaultrixTest, TextsAreWrappedToWhatThePaneMeasuresOrToAnEstimate) {
  // 70 characters with a blank every ten.
  const std::string text = "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg";
  struct Case {
    int width;
    int measured;
    int wrap;
  };
  // A pane that measures its columns gets lines of at most that many, below
  // forty too; an estimate from the width keeps its floor.
  for (const Case& entry : {Case{380, 0, 45}, Case{300, 0, 40}, Case{344, 0, 41}, Case{0, 0, 98}, Case{380, 35, 36},
                            Case{200, 19, 20}}) {
    SCOPED_TRACE(entry.width);
    EditorStandIn editor(entry.width, entry.measured);
    Tool().ShowEditorText(ZcString(text.c_str()));
    ZcString expected(text.c_str());
    expected.WordWrap(entry.wrap);
    ASSERT_EQ(editor.taken.size(), 1u);
    EXPECT_EQ(editor.taken[0], expected.Std());
    EXPECT_FALSE(Tool().TextChanged());
  }
}

TEST_F(VaultrixTest, HowToTextsAndBannerReplaceAnUnchangedText) {
  EditorStandIn editor(380);
  struct Case {
    const char* code;
    const char* shown;
  };
  for (const Case& entry : {Case{"UTh1", "Getting started"}, Case{"UTh2", "How to encrypt a file"},
                            Case{"UTh3", "How to edit text and decrypt files"},
                            Case{"UTbt", "Welcome. This banner explains the program\r\nand its terms of use in a few lines."}}) {
    SCOPED_TRACE(entry.code);
    Send(entry.code);
    EXPECT_EQ(editor.text, entry.shown);
    EXPECT_FALSE(Tool().TextChanged());
  }
  EXPECT_TRUE(Boxes().empty());
  // The banner command shows the banner also with the setting off.
  EXPECT_TRUE(SetBoolPref(false, ZcString("Banner"), true, Code("UTba")));
  editor.text.clear();
  Send("UTbt");
  EXPECT_NE(editor.text, "");
}

// A text the component put into the editor is wrapped again when the pane's
// width changes; once anything else reached the editor, it is left alone.
TEST_F(VaultrixTest, ItsOwnTextIsWrappedAgainWhenThePaneIsResized) {
  EditorStandIn editor(380, 20);
  Send("UTbt");
  ASSERT_EQ(editor.taken.size(), 1u);
  const std::string banner = "Welcome. This banner explains the program and its terms of use in a few lines.";
  ZcString narrow(banner.c_str());
  narrow.WordWrap(21);
  EXPECT_EQ(editor.taken[0], narrow.Std());

  editor.Resize(600, 60);
  ASSERT_EQ(editor.taken.size(), 2u);
  ZcString wide(banner.c_str());
  wide.WordWrap(61);
  EXPECT_EQ(editor.taken[1], wide.Std());
  EXPECT_FALSE(Tool().TextChanged());
  // As many columns as before: nothing to do.
  editor.Resize(604, 60);
  EXPECT_EQ(editor.taken.size(), 2u);

  editor.KeyRelease("my own notes");
  editor.Resize(380, 20);
  EXPECT_EQ(editor.taken.size(), 2u);
  EXPECT_EQ(editor.text, "my own notes");
}

TEST_F(VaultrixTest, HowToTextAfterAnEditAsksFirst) {
  EditorStandIn editor(380);
  // An arrow key changes nothing but counts as a change all the same.
  editor.KeyRelease("my draft");
  GetSystemUiDouble().ScriptAnswer(IDCANCEL);
  Send("UTh2");
  EXPECT_EQ(editor.text, "my draft");
  EXPECT_TRUE(Tool().TextChanged());
  // Yes asks for the save, which the blank password refuses: the draft stays.
  GetSystemUiDouble().ScriptAnswer(IDYES);
  Send("UTh2");
  EXPECT_EQ(editor.text, "my draft");
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Password is blank | "});
  // No outside a quit: the text is replaced, and the flag ends false.
  GetSystemUiDouble().ScriptAnswer(IDNO);
  Send("UTh2");
  EXPECT_EQ(editor.text, "How to encrypt a file");
  EXPECT_FALSE(Tool().TextChanged());
  EXPECT_FALSE(Tool().Quitting());
  EXPECT_EQ(Boxes().size(), 3u);
}

// Clear text counts as a change, but an empty editor has nothing to save:
// neither a quit nor the next how-to text asks about it. A text typed
// after it is asked about again.
TEST_F(VaultrixTest, ClearTextEmptiesTheEditorWhichThenHasNothingToSave) {
  EditorStandIn editor(380);
  editor.KeyRelease("something");
  Send("ClTx");
  EXPECT_EQ(editor.text, "");
  EXPECT_TRUE(Tool().TextChanged());
  EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
  Send("UTh1");
  EXPECT_EQ(editor.text, "Getting started");
  EXPECT_TRUE(Boxes().empty());

  editor.KeyRelease("new notes");
  GetSystemUiDouble().ScriptAnswer(IDCANCEL);
  EXPECT_TRUE(GetEncryptionToolLink().RefusesQuit());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The text has changed.\nWould you like to save your changes?"});
}

TEST_F(VaultrixTest, BannerSettingFlipsAndFollowsTheMenuState) {
  // No payload: the component flips the setting.
  Send("UTba");
  EXPECT_FALSE(GetBoolPref(ZcString("Banner"), true));
  Send("UTba");
  EXPECT_TRUE(GetBoolPref(ZcString("Banner"), false));
  // The menu item sends its new state: the preference, after the component,
  // takes it, so the two agree.
  Send("UTba", ZcMake<ZcBoolEventData>(false));
  EXPECT_FALSE(GetBoolPref(ZcString("Banner"), true));
  EXPECT_EQ(BoolOf(Query("UTba")), 0);
}

TEST_F(VaultrixTest, AllowWeakWarnsOnlyWhenTurnedOn) {
  Send("UTaw");
  EXPECT_TRUE(Tool().AllowWeak());
  Send("UTaw");
  EXPECT_FALSE(Tool().AllowWeak());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Warning: Weak passwords can compromise security! | "});
}

TEST_F(VaultrixTest, DuplicateCopiesStateIntoBlocksOfItsOwn) {
  Send("UTpw", ZcMake<ZcStringEventData>(ZcString("pw")));
  Tool().SetTextChanged(true);
  ASSERT_TRUE(Tool().ByteBuffer().Allocate(5));
  std::memcpy(Tool().ByteBuffer().Data(), "plain", 5);
  ZcPtr<ZcVaultrix> copy = ZcPtr<ZcVaultrix>::Adopt(Tool().Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Password().Std(), "pw");
  EXPECT_TRUE(copy->TextChanged());
  ASSERT_EQ(copy->ByteBuffer().Size(), 5u);
  EXPECT_NE(copy->ByteBuffer().Data(), Tool().ByteBuffer().Data());
  EXPECT_EQ(std::memcmp(copy->ByteBuffer().Data(), "plain", 5), 0);
  // The copy receives no events.
  Send("UTpw", ZcMake<ZcStringEventData>(ZcString("other")));
  EXPECT_EQ(copy->Password().Std(), "pw");
}

TEST(VaultrixSecrets, ClearedTextIsZeroedBeforeItIsEmptied) {
  ZcString password("a long password that is kept on the heap");
  const char* bytes = password.Std().data();
  const size_t size = password.Std().size();
  ZcClearSecretText(password);
  EXPECT_TRUE(password.IsEmpty());
  // The string keeps its block after clear(): its old bytes are zeros.
  EXPECT_EQ(password.Std().data(), bytes);
  for (size_t i = 0; i < size; ++i) EXPECT_EQ(bytes[i], '\0') << i;
}

}  // namespace
