#include <gtest/gtest.h>
#include <sys/stat.h>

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
                            "0x1f3f768f8617350ca07e403fe3e6b6fd51318c79167f2121d76d50d3799e219f",
                            "",  // the password changed
                            "0xf9fc97386bfc74e646cee6787283e6d35db860b248c77e810351818f22cc0a1d",
                        }));
  // The alerts line, cleared as the operation starts, says what was shown.
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Sha256 hash of password | "});
}

// With "Hash password" on and the added salt and the salt off, the
// password's digest is the file key: it leaves the box as soon as the
// password changes, however (typed on, deleted, emptied). A digest of the
// editor's text or of a file is no key and stays.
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

  EditorStandIn editor(380);
  editor.KeyRelease("abc");
  WriteFileBytes(File("abc.txt"), TextBytes("abc"));
  for (const bool ofText : {true, false}) {
    box->shown.clear();
    EXPECT_FALSE(ofText ? Tool().HashText() : HashOf("abc.txt"));
    TypePassword("Another-Passw0rd!");
    EXPECT_EQ(box->shown, std::vector<std::string>{kAbcDigest}) << (ofText ? "text" : "file");
  }
}

TEST_F(HashesTest, TextAndFileDigestsOfTheSameBytesAgree) {
  EditorStandIn editor(380);
  editor.KeyRelease("abc");
  EXPECT_FALSE(Tool().HashText());
  WriteFileBytes(File("abc.txt"), TextBytes("abc"));
  EXPECT_FALSE(HashOf("abc.txt"));
  EXPECT_EQ(box->shown, (std::vector<std::string>{kAbcDigest, kAbcDigest}));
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
  ASSERT_EQ(box->shown.size(), 4u);
  EXPECT_EQ(box->shown[2].size(), 66u);
  EXPECT_EQ(box->shown[3], box->shown[2]);
  EXPECT_EQ(box->shown[3], "0x" + DigestHex(TextBytes(large)));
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

// Every refusal shows its message and sends nothing: the box keeps its text.
TEST_F(HashesTest, RefusalsLeaveTheDigestBoxAsItWas) {
  WriteFileBytes(File("empty"), {});
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  ::mkdir(File("folder").c_str(), 0700);
  TypePassword("");
  EXPECT_TRUE(Tool().HashPassword());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Password is blank | "});
  TypePassword("abc");
  EXPECT_TRUE(Tool().HashPassword());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Password is too weak | "});

  Backend().QueueChooserCancel();
  services.Forget();
  EXPECT_TRUE(Tool().HashFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File open cancelled | "});
  EXPECT_TRUE(HashOf("empty"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File was empty | " + File("empty")});
  // One alert, titled by its reason, with the system's reason and the file.
  const std::pair<const char*, const char*> unopened[] = {
      {"missing", "It may have been moved. | No such file or directory"},
      {"fifo", "Not a regular file. | Not a regular file"},
      {"folder", "It is a folder. | Is a directory"},
  };
  for (const auto& [name, reason] : unopened) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(HashOf(name));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"1: Could not open file. " + std::string(reason) + ": " + File(name)});
  }
  // A read that fails in the middle gives no digest.
  WriteFileBytes(File("large"), Pattern((size_t{2} << 20) + 5));
  {
    BrokenTransfers broken(2, 0);
    EXPECT_TRUE(HashOf("large"));
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not read file. Disk error. | Input/output error: " +
                                                 File("large")});
  // Nor does a cancel while the file is read, which says that it was
  // cancelled.
  {
    BytesCancel cancel(50);
    EXPECT_TRUE(HashOf("large"));
    EXPECT_TRUE(cancel.sent);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});

  services.Forget();
  EXPECT_TRUE(Tool().HashText());  // no editor answers
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "1: Error: Could not get the edited text. Try pasting it to another program. | "});
  EditorStandIn editor(380);
  services.Forget();
  EXPECT_TRUE(Tool().HashText());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Text is blank | "});
  EXPECT_TRUE(box->shown.empty());
}

}  // namespace
