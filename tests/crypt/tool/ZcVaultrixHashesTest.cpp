#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "crypt/ZcxKey.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

namespace {

const char* const kAbcDigest = "0xba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

class HashesTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("Ms19")] = "Error: Could not get the edited text. Try pasting it to another program.";
    services.table[Code("Ms40")] = "Text is blank";
    services.table[Code("FInf")] = "Could not open file. It may have been moved.";
    box = std::make_unique<TextBoxStandIn>("UTha");  // the digest box
  }
  void TearDown() override {
    box.reset();
    FileNamesTest::TearDown();
  }
  // The file digest of `name`, chosen in the dialog.
  bool HashOf(const std::string& name) {
    Backend().QueueChoice(File(name));
    services.Forget();
    return Tool().HashFile();
  }

  // The digests the box was given, without its emptyings.
  std::vector<std::string> Digests() const {
    std::vector<std::string> digests;
    for (const std::string& shown : box->shown)
      if (!shown.empty()) digests.push_back(shown);
    return digests;
  }

  std::unique_ptr<TextBoxStandIn> box;
};

TEST_F(HashesTest, PasswordDigestCoversThePasswordAloneWhateverTheOptions) {
  TypePassword(kStrongPassword);
  EXPECT_FALSE(Tool().HashPassword());
  // The key options and the salt play no part.
  static_cast<void>(SetBoolPref(false, ZcString("HashPw"), true, Code("UThp")));
  static_cast<void>(SetBoolPref(false, ZcString("Added"), true, Code("UTas")));
  Send("UTso", ZcMake<ZcStringEventData>(ZcString("0x0123456789abcdef")));
  static_cast<void>(SetBoolPref(true, ZcString("UseSalt"), false, Code("UTus")));
  Send("UTsh");
  TypePassword("Tr0ub4dor&3-Horse! ");
  Send("UTsh");
  EXPECT_EQ(box->shown, (std::vector<std::string>{
                            "0x1f3f768f8617350ca07e403fe3e6b6fd51318c79167f2121d76d50d3799e219f",
                            "",  // the next hash began
                            "0x1f3f768f8617350ca07e403fe3e6b6fd51318c79167f2121d76d50d3799e219f",
                            "",  // the password changed
                            "0xf9fc97386bfc74e646cee6787283e6d35db860b248c77e810351818f22cc0a1d",
                        }));
  // The alerts line, cleared as the operation starts, says what was shown.
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Sha256 hash of password | "});
}

// With "Hash password" on and the added salt and the salt off, the
// password's digest is the file key: it leaves the box as soon as the
// password changes, however (typed on, deleted, emptied).
TEST_F(HashesTest, ThePasswordsDigestLeavesTheBoxWhenThePasswordChanges) {
  static_cast<void>(SetBoolPref(false, ZcString("Added"), true, Code("UTas")));
  const std::string strong = kStrongPassword;
  struct Case {
    const char* what;
    std::string next;
  };
  const Case cases[] = {
      {"typed on", strong + "x"},
      {"a character deleted", strong.substr(0, strong.size() - 1)},
      {"emptied", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->shown.clear();
    TypePassword(kStrongPassword);
    ASSERT_FALSE(Tool().HashPassword());
    ASSERT_EQ(box->shown.size(), 1u);
    ZcxKey key;
    ASSERT_TRUE(ZcxBuildKey(ZcString(kStrongPassword), ZcString(), ZcxFlags{false, false, true}, key));
    EXPECT_EQ(box->shown[0], "0x" + Hex(key.Bytes(), key.Length())) << "the digest is not the key here";
    TypePassword(c.next.c_str());
    EXPECT_EQ(box->shown, (std::vector<std::string>{box->shown[0], ""}));
  }
}

// A digest stands in the box only beside the alerts line that names what it
// is of. The line goes when an operation of the tool begins (it empties the
// line first) and when the password's rating takes it; a text's digest goes
// too once the text is another; each takes the digest with it.
TEST_F(HashesTest, ADigestLeavesWithTheLineThatNamesIt) {
  EditorStandIn editor(380);
  WriteFileBytes(File("abc.txt"), TextBytes("abc"));
  struct Case {
    const char* what;
    bool ofText;
    std::function<void()> then;
  };
  const Case cases[] = {
      {"a password typed after a file's", false, [this] { TypePassword("Another-Passw0rd!"); }},
      {"a password typed after a text's", true, [this] { TypePassword("Another-Passw0rd!"); }},
      {"an operation begun after a file's", false,
       [] {
         Backend().QueueChooserCancel();
         Send("SFiA");
       }},
      {"the text typed on after its digest", true, [&editor] { editor.KeyRelease("abcd"); }},
      {"another text put into the editor", true, [] { Send("UTh2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.KeyRelease("abc");
    Tool().SetTextChanged(false);
    box->shown.clear();
    services.Forget();
    ASSERT_FALSE(c.ofText ? Tool().HashText() : HashOf("abc.txt"));
    EXPECT_EQ(Messages().back(), c.ofText ? "4: Sha256 hash of text | " : "4: Sha256 hash of file | " + File("abc.txt"));
    c.then();
    EXPECT_EQ(box->shown, (std::vector<std::string>{kAbcDigest, ""}));
  }
  // A file's digest stays while the text changes, and a text's while a file
  // name is typed: the line still names what it is of.
  box->shown.clear();
  ASSERT_FALSE(HashOf("abc.txt"));
  editor.KeyRelease("something else");
  EXPECT_EQ(box->shown, std::vector<std::string>{kAbcDigest});
  ASSERT_FALSE(Tool().HashText());
  TypeIntoBox("FilA", File("other.txt"));
  EXPECT_EQ(box->shown, (std::vector<std::string>{kAbcDigest, "", "0x" + DigestHex(TextBytes("something else"))}));
}

TEST_F(HashesTest, TextAndFileDigestsOfTheSameBytesAgree) {
  EditorStandIn editor(380);
  editor.KeyRelease("abc");
  EXPECT_FALSE(Tool().HashText());
  WriteFileBytes(File("abc.txt"), TextBytes("abc"));
  EXPECT_FALSE(HashOf("abc.txt"));
  EXPECT_EQ(Digests(), (std::vector<std::string>{kAbcDigest, kAbcDigest}));
  EXPECT_EQ(Backend().Choosers().back().title, "Select file...");
  ZcString remembered;
  GetStringPref(remembered, ZcString("FileC"), ZcString(), kNilID, false);
  EXPECT_EQ(remembered.Std(), File("abc.txt"));

  // A file over several pieces of the stream.
  std::string large;
  while (large.size() < (size_t{3} << 20) + 7) large += "a line of text\n";
  editor.KeyRelease(large);
  EXPECT_FALSE(Tool().HashText());
  WriteFileBytes(File("large.txt"), TextBytes(large));
  EXPECT_FALSE(HashOf("large.txt"));
  const std::vector<std::string> digests = Digests();
  ASSERT_EQ(digests.size(), 4u);
  EXPECT_EQ(digests[2].size(), 66u);
  EXPECT_EQ(digests[3], digests[2]);
  EXPECT_EQ(digests[3], "0x" + DigestHex(TextBytes(large)));
  // The alerts line, cleared as the operation starts, names the file.
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Sha256 hash of file | " + File("large.txt")});
  services.Forget();
  EXPECT_FALSE(Tool().HashText());
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Sha256 hash of text | "});
  // The editor's text is not marked changed by being asked for.
  editor.text = "unchanged";
  Tool().SetTextChanged(false);
  EXPECT_FALSE(Tool().HashText());
  EXPECT_FALSE(Tool().TextChanged());
}

// Every way a hash can end without a digest (a refusal, a chooser
// cancelled, a file empty, not opened or not read whole, a cancel while it
// is read) says why, and leaves no digest of another in the box: it was
// emptied as the hash began, and stays so while it runs.
TEST_F(HashesTest, EveryHashThatEndsWithoutADigestLeavesTheBoxEmpty) {
  WriteFileBytes(File("empty"), {});
  WriteFileBytes(File("abc.txt"), TextBytes("abc"));
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  ::mkdir(File("folder").c_str(), 0700);
  WriteFileBytes(File("large"), Pattern((size_t{2} << 20) + 5));
  std::unique_ptr<EditorStandIn> editor;
  // What the box showed when the run read the file's bytes.
  std::vector<std::string> duringTheRun;
  struct Case {
    const char* what;
    std::function<bool()> run;
    std::string said;
    // The password, typed before the digest of another is shown: a
    // password's change empties the box of its own.
    const char* password = kStrongPassword;
  };
  const auto hashOf = [this](const char* name) { return [this, name] { return HashOf(name); }; };
  const Case cases[] = {
      {"a blank password", [this] { return Tool().HashPassword(); }, "1: Password is blank | ", ""},
      {"a weak password", [this] { return Tool().HashPassword(); }, "1: Password is too weak | ", "abc"},
      {"the chooser cancelled",
       [this] {
         Backend().QueueChooserCancel();
         return Tool().HashFile();
       },
       "1: File open cancelled | "},
      {"an empty file", hashOf("empty"), "1: File was empty | " + File("empty")},
      // One alert, titled by its reason, which names the file: the reason
      // once (the FIFO's detail would otherwise say "Not a regular file: ..."
      // again).
      {"a missing file", hashOf("missing"),
       "1: Could not open file. It may have been moved. | " + File("missing")},
      {"a FIFO", hashOf("fifo"), "1: Could not open file. Not a regular file. | " + File("fifo")},
      {"a folder", hashOf("folder"), "1: Could not open file. It is a folder. | " + File("folder")},
      // A read that fails in the middle gives no digest.
      {"a read failing", [this] {
         BrokenTransfers broken(2, 0);
         return HashOf("large");
       },
       "1: Could not read file. Disk error. | " + File("large")},
      // Nor does a cancel while the file is read, which says that it was
      // cancelled.
      {"a cancel while the file is read", [&] {
         BytesCancel cancel(50, [&] { duringTheRun = box->shown; });
         const bool refused = HashOf("large");
         EXPECT_TRUE(cancel.sent);
         return refused;
       },
       "1: Cancelled | "},
      {"no editor answering", [this] { return Tool().HashText(); },
       "1: Error: Could not get the edited text. Try pasting it to another program. | "},
      {"an empty text", [&] {
         editor = std::make_unique<EditorStandIn>(380);
         return Tool().HashText();
       },
       "1: Text is blank | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypePassword(c.password);
    ASSERT_FALSE(HashOf("abc.txt"));
    box->shown.clear();
    services.Forget();
    EXPECT_TRUE(c.run());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.said});
    EXPECT_EQ(box->shown, std::vector<std::string>{""});
  }
  EXPECT_EQ(duringTheRun, std::vector<std::string>{""}) << "the digest of another stayed while the file was read";
}

}  // namespace
