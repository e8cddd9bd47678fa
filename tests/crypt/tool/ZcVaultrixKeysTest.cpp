// The "Keys" panel of the tool: the password's rating and the guards, the
// salt box, the salt kept encrypted in the preferences, and Copy salt.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcHostPreferences.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxFiles.h"
#include "crypt/ZcxKey.h"
#include "platform/testing/HeadlessDriver.h"
#include "foundation/ZcPaths.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"
#include "tests/support/LockingChild.h"

namespace {

std::string TextOf(const ZcPtr<ZcEventData>& reply) {
  auto* text = ZcEventCast<ZcStringEventData>(reply);
  return text ? text->text.StdCopy() : "<none>";
}

ZcPtr<ZcEventData> Text(const std::string& text) { return ZcMake<ZcStringEventData>(ZcString(text)); }

// The plain-text clipboard, "<none>" when it holds no text.
std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<none>";
  std::string text = "<none>";
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* chars = static_cast<const char*>(GlobalLock(block))) text = chars;
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

void PutOnClipboard(const std::string& text) { ASSERT_TRUE(ZcString(text).CopyToClipboard()); }

std::string PrefsFileContent() {
  ZcString path;
  GetPrefsFilePath(path);
  std::ifstream file(path.StdCopy(), std::ios::binary);
  if (!file) return "<no file>";
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

ZcString StoredSaltPref() {
  ZcString stored;
  GetStringPref(stored, ZcString("Salt"), ZcString(), Code("UTsa"), false);
  return stored;
}

bool IsCanonicalSalt(const std::string& text, size_t bytes) {
  if (text.size() != 2 + 2 * bytes || text.compare(0, 2, "0x") != 0) return false;
  return text.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

struct Rating {
  std::string password;
  int score;
  const char* label;
};

// Each commonly used text whole, in part and in capitals, and what one
// character more does to it.
const Rating kRatings[] = {
    {"", 0, "Blank"},
    {" ", 0, "Very Weak"},
    {"|", 0, "Very Weak"},
    {"\xe9", 0, "Very Weak"},
    {"  ", -1, "Commonly used"},
    {"zz", -1, "Commonly used"},
    {"z", 1, "Very Weak"},
    {"x7#Ab", 1, "Very Weak"},
    // 8 to 11 characters reach 3; 12 to 15 reach 6; only 16 reach 7.
    {"tr1cky#go", 3, "Moderate"},
    {"Tr1cky#gone", 3, "Moderate"},
    {"tr1cky#horse", 5, "Strong"},
    {"Tr1cky#Horse", 6, "Stronger"},
    {"tr1cky#horsebatt", 6, "Stronger"},
    {"Tr1cky#HorseBatt", 7, "Very Strong"},
    // A digit and a punctuation character are both needed past "Weak".
    {"Tr!ckyHorseBattery", 2, "Weak"},
    {"Tr1ckyHorseBattery", 2, "Weak"},
    {"Tr1ckyHorse|Battery", 2, "Weak"},
    {"Tr1ckyHorse Battery", 2, "Weak"},
    // Length alone lifts a run of one character.
    {std::string(31, 'a'), -1, "Commonly used"},
    {std::string(32, 'a'), 0, "Very Weak"},
    {std::string(63, 'a'), 0, "Very Weak"},
    {std::string(64, 'a'), 1, "Very Weak"},
    // Whole words: in full and in any case, not in part or with more.
    {"password", -1, "Commonly used"},
    {"PassWord", -1, "Commonly used"},
    {"admin", -1, "Commonly used"},
    {"ADMIN", -1, "Commonly used"},
    {"admi", 1, "Very Weak"},
    {"admins", 1, "Very Weak"},
    {"hello", -1, "Commonly used"},
    {"Hello", -1, "Commonly used"},
    {"hell", 1, "Very Weak"},
    {"iloveyou", -1, "Commonly used"},
    {"ILOVEYOU", -1, "Commonly used"},
    {"iloveyo", 1, "Very Weak"},
    {"iloveyou#2", 3, "Moderate"},
    // Prefix rows: in full, every leading part, in any case; not with more.
    {"1234567890", -1, "Commonly used"},
    {"1", -1, "Commonly used"},
    {"12345", -1, "Commonly used"},
    {"qwertyuiop", -1, "Commonly used"},
    {"QWERTY", -1, "Commonly used"},
    {"qwertyuiop#7", 5, "Strong"},
    {"987654321", -1, "Commonly used"},
    {"9876", -1, "Commonly used"},
    {"9876543210", 2, "Weak"},
    {"123abc", -1, "Commonly used"},
    {"123AB", -1, "Commonly used"},
    {"123abcd", 1, "Very Weak"},
    {"654321", -1, "Commonly used"},
    {"65", -1, "Commonly used"},
    {"6543210", 1, "Very Weak"},
    {"1q2w3e4r5t", -1, "Commonly used"},
    {"1Q2W3E", -1, "Commonly used"},
    {"1q2w3e4r5t6", 2, "Weak"},
    {"letmein", -1, "Commonly used"},
    {"LetMe", -1, "Commonly used"},
    {"letmein!", 2, "Weak"},
    // Texts that begin like "password" or "123456789" rate at most 1 below
    // 32 characters; length still counts beyond.
    {"Password#2024xyz", 1, "Very Weak"},
    {"123456789#Abcdefg", 1, "Very Weak"},
    {"Passw0rd#2024xyz", 7, "Very Strong"},
    {"password#1" + std::string(26, 'x'), 2, "Weak"},
    {"password#1" + std::string(54, 'x'), 3, "Moderate"},
};

TEST_F(VaultrixTest, PasswordsAreRatedByLengthClassesAndCommonUse) {
  for (const Rating& entry : kRatings) {
    SCOPED_TRACE("\"" + entry.password + "\"");
    ZcString label("stale");
    EXPECT_EQ(ZcVaultrix::PasswordStrength(ZcString(entry.password), label), entry.score);
    EXPECT_EQ(label.Std(), entry.label);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VaultrixTest, TypingShowsTheRatingWithTheKindOfItsScore) {
  struct Case {
    const char* typed;
    const char* message;
    const char* label;  // what a strength query answers afterwards
  };
  const Case cases[] = {
      {"", "1: Password is blank | ", "Blank"},
      {"letmein", "3: Password strength: Commonly used | ", "Commonly used"},
      {"z", "1: Password strength: Very Weak | ", "Very Weak"},
      {"Tr!ckyHorseBattery", "1: Password strength: Weak | ", "Weak"},
      {"tr1cky#go", "0: Password strength: Moderate | ", "Moderate"},
      {"tr1cky#horse", "0: Password strength: Strong | ", "Strong"},
      {"Tr1cky#Horse", "4: Password strength: Stronger | ", "Stronger"},
      {"Tr1cky#HorseBatt", "4: Password strength: Very Strong | ", "Very Strong"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.typed);
    services.Forget();
    Send("UTpw", Text(entry.typed));
    EXPECT_EQ(Messages(), std::vector<std::string>{entry.message});
    EXPECT_EQ(Tool().Password().Std(), entry.typed);
    EXPECT_EQ(Tool().StrengthLabel().Std(), entry.label);
  }
  // The same text again is rated and shown again.
  services.Forget();
  Send("UTpw", Text("Tr1cky#HorseBatt"));
  EXPECT_EQ(Messages().size(), 1u);
  // A query gives the password back and shows nothing; a strength query
  // rates again; neither replaces the password.
  services.Forget();
  EXPECT_EQ(TextOf(Query("UTpw")), "Tr1cky#HorseBatt");
  EXPECT_EQ(TextOf(Query("UTst")), "Very Strong");
  EXPECT_FALSE(Send("UTst"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VaultrixTest, TheBlankMessageFollowsTheLabelNotTheScore) {
  struct Case {
    const char* blankLabel;
    const char* message;
  };
  for (const Case& entry : {Case{"BLANK", "1: Password is blank | "}, Case{"blank", "1: Password is blank | "},
                            Case{"Empty", "1: Password strength: Empty | "}}) {
    SCOPED_TRACE(entry.blankLabel);
    services.table[Code("Ms35")] = entry.blankLabel;
    services.Forget();
    Send("UTpw", Text(""));
    EXPECT_EQ(Messages(), std::vector<std::string>{entry.message});
  }
  // Without a strength prefix in the table an empty label is never "blank".
  services.table.erase(Code("Ms35"));
  services.table.erase(Code("Ms34"));
  services.Forget();
  Send("UTpw", Text(""));
  EXPECT_EQ(Messages(), std::vector<std::string>{"1:  | "});
}

TEST_F(VaultrixTest, WeakPasswordsPassOnlyWhileAllowedAndNeverWhenRatedZero) {
  struct Case {
    const char* password;
    bool refused;
    bool allowedWhenWeakAllowed;
  };
  const Case cases[] = {
      {"", false, false},                     // 0, blank
      {" ", false, false},                    // 0
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},  // 0: a long run
      {"password", false, true},              // -1
      {"z", false, true},                     // 1
      {"Tr!ckyHorseBattery", false, true},    // 2
      {"tr1cky#go", true, true},              // 3
      {"Tr1cky#HorseBatt", true, true},       // 7
  };
  for (bool allowWeak : {false, true}) {
    if (allowWeak != Tool().AllowWeak()) Send("UTaw");
    for (const Case& entry : cases) {
      SCOPED_TRACE(std::string(entry.password) + (allowWeak ? " (weak allowed)" : ""));
      Send("UTpw", Text(entry.password));
      const std::string label = Tool().StrengthLabel().StdCopy();
      EXPECT_EQ(Tool().IsPasswordAcceptable(), allowWeak ? entry.allowedWhenWeakAllowed : entry.refused);
      // The guard rates for itself; the shown label stays.
      EXPECT_EQ(Tool().StrengthLabel().Std(), label);
    }
  }
}

TEST_F(VaultrixTest, ASaltNeedsTwelveCharactersAndADigit) {
  struct Case {
    const char* salt;
    bool acceptable;
  };
  for (const Case& entry : {Case{"abcdefghij1", false}, Case{"abcdefghijk1", true}, Case{"1bcdefghijkl", true},
                            Case{"abcdefghijklmnopqrstuvwxyz", false}, Case{"0x0102030405", true},
                            Case{"0x01020304", false}, Case{"", false}}) {
    SCOPED_TRACE(entry.salt);
    Send("UTso", Text(entry.salt));
    EXPECT_EQ(Tool().IsSaltAcceptable(), entry.acceptable);
  }
}

TEST_F(VaultrixTest, TheFirstQueryMakesASaltKeepsItEncryptedAndSavesItAtOnce) {
  ASSERT_EQ(PrefsFileContent(), "<no file>");
  const std::string salt = TextOf(Query("UTso"));
  EXPECT_TRUE(IsCanonicalSalt(salt, 32)) << salt;
  EXPECT_TRUE(Tool().IsSaltAcceptable());
  EXPECT_TRUE(ZcVaultrix::SaltGeneratedThisRun());
  // The preference holds the salt enciphered, never the salt itself.
  const ZcString stored = StoredSaltPref();
  EXPECT_TRUE(IsCanonicalSalt(stored.StdCopy(), 32)) << stored.StdCopy();
  EXPECT_NE(stored.Std(), salt);
  EXPECT_EQ(stored, Tool().StoredSalt());
  EXPECT_EQ(ZcxRecoverStoredSalt(stored).Std(), salt);
  // Before the program ends, the file on disk already has it.
  const std::string file = PrefsFileContent();
  EXPECT_NE(file.find(stored.Std()), std::string::npos) << file;
  EXPECT_EQ(file.find(salt.substr(2)), std::string::npos);
  EXPECT_TRUE(Messages().empty());
  // Later queries answer the same salt; nothing is made again.
  EXPECT_EQ(TextOf(Query("UTso")), salt);
  EXPECT_EQ(StoredSaltPref(), stored);
  // Another first run makes another salt.
  VaultrixInstall(false);
  ForgetPrefs();
  VaultrixInstall(true);
  EXPECT_NE(TextOf(Query("UTso")), salt);
}

TEST_F(VaultrixTest, ANewSaltThatCannotBeSavedAtOnceIsSavedAtExit) {
  // A folder where the settings file belongs: the write fails, and the alert
  // gives the system's reason (the rename over a folder meets a folder) and
  // then the file.
  ZcString path;
  GetPrefsFilePath(path);
  ASSERT_EQ(mkdir(path.Text(), 0700), 0);
  const std::string salt = TextOf(Query("UTso"));
  EXPECT_TRUE(IsCanonicalSalt(salt, 32)) << salt;
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not create file. It is a folder. | " +
                                                 path.StdCopy()});
  // The save at exit still has the salt to write.
  ASSERT_EQ(rmdir(path.Text()), 0);
  EXPECT_TRUE(SaveHostPreferences());
  EXPECT_NE(PrefsFileContent().find(Tool().StoredSalt().Std()), std::string::npos);
}

// A salt typed into the box is the salt from its first key on, and the
// store holds it (the save at exit writes it whatever comes first), but it
// reaches the file only once the typing pauses, in one write, not in one a
// key (each waits for the settings lock and the disk); a use of the salt
// before the pause writes it first.
TEST_F(VaultrixTest, ATypedSaltReachesTheFileOnceTheTypingPauses) {
  ZhDriver driver;
  static_cast<void>(Query("UTso"));  // made and written
  const std::string before = PrefsFileContent();
  ASSERT_NE(before, "<no file>");
  const std::string typed = "0x0123456789abcdef01";
  for (size_t length = 1; length <= typed.size(); ++length) {
    Send("UTso", Text(typed.substr(0, length)));
    driver.Advance(ZcVaultrix::kSaltTypingPauseMs / 3);  // the next key
    ASSERT_EQ(PrefsFileContent(), before) << "written after key " << length;
  }
  const ZcString stored = ZcxProtectStoredSalt(ZcString(typed.c_str()));
  EXPECT_EQ(Tool().SaltText().Std(), typed);
  EXPECT_EQ(StoredSaltPref(), stored);
  driver.Advance(ZcVaultrix::kSaltTypingPauseMs);
  EXPECT_NE(PrefsFileContent().find(stored.Std()), std::string::npos) << PrefsFileContent();

  const std::string again = "0xfedcba98765432100123";
  Send("UTso", Text(again));
  Send("UTcs");
  EXPECT_EQ(ClipboardText(), again);
  EXPECT_NE(PrefsFileContent().find(ZcxProtectStoredSalt(ZcString(again.c_str())).Std()), std::string::npos);
  EXPECT_TRUE(Messages().empty());
}

// Another copy of the program, started at the same time as this one, writes
// the settings file with the salt `stored` (its stored form): false when it
// could not.
bool WriteSaltAsAnotherCopy(const ZcString& stored) {
  ZcString path;
  GetPrefsFilePath(path);
  ZcPtr<ZcPrefs> other = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  if (!SetStringPref(*other, stored, ZcString("Salt"), ZcString(), kNilID)) return false;
  other->SetFileName(path);
  return other->SavePrefs();
}

// The same, and that copy ends.
void SaveAsAnotherCopy(const ZcString& stored) { ASSERT_TRUE(WriteSaltAsAnotherCopy(stored)); }

// A first start: no settings file yet, the tool installed again over it.
void AFirstStart() {
  VaultrixInstall(false);
  ZcString path;
  GetPrefsFilePath(path);
  std::remove(path.Text());
  LoadPrefs();
  ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
  VaultrixInstall(true);
}

// Two copies started at once on a first start both read a file without a
// salt. The one that asks first makes the salt; the other, asking later,
// finds it in the file and uses it, and at its exit the salt a copy wrote
// meanwhile (made, or typed there) is kept, never written over with the
// one this copy read at its start.
TEST_F(VaultrixTest, ASaltAnotherCopyWroteMeanwhileIsUsedAndKept) {
  ASSERT_EQ(PrefsFileContent(), "<no file>");
  LoadPrefs();
  ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
  const ZcString made = ZcxProtectStoredSalt(ZcString("0x00112233445566778899aabbccddeeff"));
  SaveAsAnotherCopy(made);
  EXPECT_EQ(TextOf(Query("UTso")), "0x00112233445566778899aabbccddeeff");
  EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
  EXPECT_EQ(StoredSaltPref().Std(), made.Std());
  EXPECT_EQ(Tool().StoredSalt().Std(), made.Std());

  // The other copy, started again, takes a typed salt; this one chooses a
  // file, and ends.
  const ZcString typed = ZcxProtectStoredSalt(ZcString("0xfeedfacefeedface"));
  SaveAsAnotherCopy(typed);
  ASSERT_TRUE(SetStringPrefValue(ZcString("/home/a/notes.txt"), ZcString("FileA")));
  EXPECT_TRUE(SaveHostPreferences());
  std::string file = PrefsFileContent();
  EXPECT_NE(file.find(typed.Std()), std::string::npos) << file;
  EXPECT_EQ(file.find(made.Std()), std::string::npos) << file;
  EXPECT_NE(file.find("/home/a/notes.txt"), std::string::npos) << file;

  // A salt typed in this copy is its own: the file, unchanged since, takes it.
  Send("UTso", Text("0x0123456789abcdef"));
  EXPECT_TRUE(SaveHostPreferences());
  file = PrefsFileContent();
  EXPECT_NE(file.find(ZcxProtectStoredSalt(ZcString("0x0123456789abcdef")).Std()), std::string::npos) << file;
  EXPECT_EQ(file.find(typed.Std()), std::string::npos) << file;
  EXPECT_TRUE(Messages().empty());
}

// Another machine's first start on a home shared over a share whose locks
// that machine does not see: its save of the first salt it made lands just
// after this copy's (its rename over this one's file). This copy takes the
// salt the file holds, shows it, reminds of none (the other copy does, of its
// own), and keeps it at its exit. (Reminding of its own salt, it would have
// the user save one the file no longer holds and no encryption uses.)
TEST_F(VaultrixTest, AFirstSaltAnotherMachineSavedJustAfterThisOnesIsTheOne) {
  ASSERT_NO_FATAL_FAILURE(AFirstStart());
  const ZcString theirs = ZcxProtectStoredSalt(ZcString("0x00112233445566778899aabbccddeeff"));
  struct TheirsJustAfter : ZhForwardingCalls {
    explicit TheirsJustAfter(const ZcString& salt) : stored(salt) {}
    // The file given its name: a first one's, in one step; another's, by
    // a rename over the old one.
    int LinkUnnamed(int fd, int folder, const std::string& to) override {
      return After(ZhForwardingCalls::LinkUnnamed(fd, folder, to), to);
    }
    int Rename(int folder, const std::string& from, const std::string& to) override {
      return After(ZhForwardingCalls::Rename(folder, from, to), to);
    }
    int After(int named, const std::string& to) {
      if (named == 0 && !saved && to == PrefsFileName().StdCopy()) {
        saved = true;
        saved = WriteSaltAsAnotherCopy(stored);
      }
      return named;
    }
    const ZcString stored;
    bool saved = false;
  };
  {
    TheirsJustAfter otherMachine(theirs);
    EXPECT_EQ(TextOf(Query("UTso")), "0x00112233445566778899aabbccddeeff");
    EXPECT_TRUE(otherMachine.saved);
  }
  EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
  EXPECT_EQ(StoredSaltPref().Std(), theirs.Std());
  EXPECT_TRUE(SaveHostPreferences());
  EXPECT_NE(PrefsFileContent().find(theirs.Std()), std::string::npos) << PrefsFileContent();
  EXPECT_TRUE(Messages().empty());
}

// Two copies on one settings folder, the other a process of its own: it
// holds the settings lock while its disk takes as long as it takes to write
// the salt it made (a busy stick, a network home). This copy's first salt
// question, and a salt typed into it, wait for as long as the other holds
// the lock (the question once the window shows, for it comes as the layout
// loads): the question then takes the other's salt and makes none, and
// the typed salt reaches the file once the typing pauses, after the
// other's, so the salt typed last is the one kept.
TEST_F(VaultrixTest, ASaltMadeOrTypedWaitsForTheOneAnotherCopyIsWriting) {
  ZhDriver driver;
  enum class Ask { kQuestion, kTyped };
  const ZcString made = ZcxProtectStoredSalt(ZcString("0x00112233445566778899aabbccddeeff"));
  const ZcString typed = ZcxProtectStoredSalt(ZcString("0x0123456789abcdef"));
  for (const Ask ask : {Ask::kQuestion, Ask::kTyped}) {
    SCOPED_TRACE(ask == Ask::kQuestion ? "salt question" : "typed salt");
    ASSERT_NO_FATAL_FAILURE(AFirstStart());

    ZcLockingChild other([&made](const ZcLockingChild::HeldUntilWaited& heldUntilWaited) {
      const ZcPrefsFileLock lock;
      return heldUntilWaited() && WriteSaltAsAnotherCopy(made);
    });
    if (ask == Ask::kQuestion) {
      // Asked before the window shows, it waits once the window shows.
      EXPECT_EQ(TextOf(Query("UTso")), "");
      driver.Advance(USER_TIMER_MINIMUM);
      EXPECT_EQ(TextOf(Query("UTso")), "0x00112233445566778899aabbccddeeff");
      EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
    } else {
      Send("UTso", Text("0x0123456789abcdef"));
      driver.Advance(ZcVaultrix::kSaltTypingPauseMs);
    }
    EXPECT_TRUE(other.Finish()) << "the other copy never saw this one wait for its lock";
    const std::string file = PrefsFileContent();
    const ZcString& kept = ask == Ask::kQuestion ? made : typed;
    EXPECT_EQ(StoredSaltPref().Std(), kept.Std());
    EXPECT_NE(file.find(kept.Std()), std::string::npos) << file;
    if (ask == Ask::kTyped) {
      EXPECT_EQ(file.find(made.Std()), std::string::npos) << file;
    }
  }
  EXPECT_TRUE(Messages().empty());
}

class SaltInUseTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("VxSt")] = "The salt was changed in another copy of the program and is used here too";
  }
  // This copy starts again on a settings file that holds `salt`, and its
  // salt box shows it.
  void StartOnStoredSalt(const std::string& salt) {
    VaultrixInstall(false);
    SaveAsAnotherCopy(ZcxProtectStoredSalt(ZcString(salt.c_str())));
    LoadPrefs();
    ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
    VaultrixInstall(true);
    Query("FilA");
    Query("FilB");
    ASSERT_EQ(TextOf(Query("UTso")), salt);
  }
  // A case of a run under the stored `salt`: the files as they were, this
  // copy started on it (StartOnStoredSalt), Use Salt on, "Delete original"
  // as `deleting` says, the password typed.
  void BeginSaltedCase(const std::string& salt, bool deleting) {
    for (const char* made : {"a.zcx", "note.zcx"}) std::filesystem::remove(File(made));
    ZcWriteTestFile(File("a.txt"), "the only copy");
    ASSERT_NO_FATAL_FAILURE(StartOnStoredSalt(salt));
    SetOption("UseSalt", "UTus", true);
    SetOption("DelOrig", "UTdo", deleting);
    TypePassword(kStrongPassword);
    services.Forget();
  }
  // The run itself: "Save text file" of a note into note.zcx, which the
  // case keeps from being made, or "Encrypt file" of a.txt into a.zcx,
  // which is made.
  void RunSaltedCase(bool saving, EditorStandIn& editor) {
    if (saving) {
      editor.KeyRelease("a note");
      SetPath("FilB", File("note.zcx"));
      EXPECT_TRUE(Tool().SaveEncryptedText());
      EXPECT_FALSE(std::filesystem::exists(File("note.zcx")));
    } else {
      SetPath("FilA", File("a.txt"));
      SetPath("FilB", File("a.zcx"));
      EXPECT_FALSE(Tool().EncryptFile());
    }
  }
};

// Two copies open on one settings folder: the other stores a salt typed
// into it while this one runs with the salt it read at its start. Every
// use of the salt in this one (a file or a text encrypted, a file
// decrypted to disk or into memory, Copy salt) first reads the stored salt
// under the lock and takes the other's: it says so on the status line and
// shows it in the salt box, so a file it encrypts decrypts with the stored
// salt, and one made with the stored salt decrypts.
TEST_F(SaltInUseTest, EveryUseOfTheSaltTakesTheOneAnotherCopyStoredMeanwhile) {
  const std::string ours = "0x00112233445566778899aabbccddeeff";
  const std::string theirs = "0xfeedface0123456789abcdef";
  WriteFileBytes(File("a.txt"), Pattern(100));
  ZcxFlags withSalt = ZcxFlags::Defaults();
  withSalt.useSalt = true;
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("a.txt").c_str()), ZcString(File("theirs.zcx").c_str()),
                           ZcString(kStrongPassword), ZcString(theirs.c_str()), withSalt),
            ZcxStatus::kDone);
  // Whether `path` decrypts with their salt.
  const auto decryptsWithTheirs = [&theirs](const std::string& path) {
    ZcByteBuffer plaintext;
    return ZcxDecryptFileToMemory(ZcString(path.c_str()), ZcString(kStrongPassword), ZcString(theirs.c_str()),
                                  plaintext) == ZcxStatus::kDone;
  };
  EditorStandIn editor(380);
  struct Use {
    const char* name;
    std::function<bool()> run;   // false when it did its work
    std::function<bool()> used;  // what it made holds their salt
  };
  const Use uses[] = {
      {"Encrypt file",
       [this] {
         SetPath("FilA", File("a.txt"));
         SetPath("FilB", File("mine.zcx"));
         return Tool().EncryptFile();
       },
       [&] { return decryptsWithTheirs(File("mine.zcx")); }},
      {"Save encrypted text",
       [this, &editor] {
         editor.KeyRelease("a note");
         SetPath("FilB", File("note.zcx"));
         return Tool().SaveEncryptedText();
       },
       [&] { return decryptsWithTheirs(File("note.zcx")); }},
      {"Decrypt file",
       [this] {
         SetPath("FilB", File("theirs.zcx"));
         SetPath("FilA", File("out.txt"));
         return Tool().DecryptFile();
       },
       [this] { return ReadFileBytes(File("out.txt")) == Pattern(100); }},
      {"decryption into memory (Edit text file, View image file)",
       [this] {
         SetPath("FilB", File("theirs.zcx"));
         ZcVaultrix::FileKey key;
         return Tool().DecryptToMemory(key);
       },
       [this] { return Tool().ByteBuffer().Size() >= 100; }},
      {"Copy salt",
       [] {
         Send("UTcs");
         return false;
       },
       [&theirs] { return ClipboardText() == theirs; }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    for (const char* made : {"mine.zcx", "note.zcx", "out.txt"}) std::filesystem::remove(File(made));
    // This copy starts on a file that holds our salt, and uses it.
    ASSERT_NO_FATAL_FAILURE(StartOnStoredSalt(ours));
    SetOption("UseSalt", "UTus", true);
    TypePassword(kStrongPassword);
    // The other copy stores theirs.
    SaveAsAnotherCopy(ZcxProtectStoredSalt(ZcString(theirs.c_str())));

    TextBoxStandIn box("UTso");
    services.Forget();
    EXPECT_FALSE(use.run()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Tool().SaltText().Std(), theirs);
    EXPECT_EQ(box.shown, std::vector<std::string>{theirs});
    const std::vector<std::string> said = Messages();
    EXPECT_EQ(std::count(said.begin(), said.end(), "5: " + services.table[Code("VxSt")] + " | "), 1);
    EXPECT_TRUE(use.used());
    // Said once: the next use finds the salt it took.
    services.Forget();
    static_cast<void>(use.run());
    const std::vector<std::string> later = Messages();
    EXPECT_EQ(std::count(later.begin(), later.end(), "5: " + services.table[Code("VxSt")] + " | "), 0);
  }
}

// A salt that the settings file does not hold is in no place the user can
// get it back from after this run: a file encrypted with it is lost. "Encrypt
// file" and "Save text file" with the salt use it only once the file on the
// disk holds it, read back; otherwise they write nothing, delete nothing and
// show the salt for the user to keep. A salt the file lost since it was
// stored (the file removed meanwhile) is written again first. A file the
// disk may not keep (the flush of its folder failed) holds no salt either;
// a file system that flushes no folders fails no flush.
TEST_F(SaltInUseTest, ASaltTheSettingsFileDoesNotHoldEncryptsNothing) {
  services.table[Code("VxSn")] = "Nothing was encrypted: the salt could not be stored. Keep a copy of it";
  const std::string config = home.Path() + "/.config";
  const std::string folder = config + "/Pellory";
  struct Place {
    const char* name;
    std::function<void()> make;  // the settings folder as it is this time
    bool stores;                 // whether a save there reaches the disk
    int flushError = 0;          // what the flushes of its names answer
    bool folder = true;          // whether there is a settings folder at all
  };
  const Place places[] = {
      {"the settings folder a regular file", [&] { ZcWriteTestFile(folder, "not a folder"); }, false, 0, false},
      {"the settings folder read-only",
       [&] {
         // Root writes into any folder of a writable file system.
         if (geteuid() == 0) {
           ASSERT_EQ(symlink("/sys", folder.c_str()), 0);
         } else {
           ASSERT_EQ(mkdir(folder.c_str(), 0500), 0);
         }
       },
       false},
      // As "/.config" for a user whose HOME is unset.
      {"the settings folder impossible to make", [] { setenv("XDG_CONFIG_HOME", "/proc/no-such-config", 1); }, false,
       0, false},
      {"the settings file removed after the salt was stored", [] {}, true},
      {"the settings folder's flush failing", [] {}, false, EIO},
      // Nothing failed there: the names reach the disk as it takes them.
      {"the settings folder on a file system that flushes no folders", [] {}, true, EINVAL},
  };
  EditorStandIn editor(380);
  struct Use {
    const char* name;
    std::function<bool()> run;  // false when it did its work
    std::string made;           // the file it writes
  };
  const Use uses[] = {
      {"Encrypt file, deleting the original",
       [this] {
         SetPath("FilA", File("a.txt"));
         SetPath("FilB", File("a.zcx"));
         return Tool().EncryptFile();
       },
       File("a.zcx")},
      {"Save text file",
       [this, &editor] {
         editor.KeyRelease("a note");
         SetPath("FilB", File("note.zcx"));
         return Tool().SaveEncryptedText();
       },
       File("note.zcx")},
  };
  for (const Place& place : places) {
    for (const Use& use : uses) {
      SCOPED_TRACE(std::string(place.name) + ", " + use.name);
      std::filesystem::remove_all(config);
      ASSERT_TRUE(std::filesystem::create_directory(config));
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      place.make();
      ForgetPrefsFolder();
      std::filesystem::remove(use.made);
      ZcWriteTestFile(File("a.txt"), "the only copy");
      std::unique_ptr<ZhFlushFaults> disk;
      if (place.flushError != 0) {
        disk = std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFolders, place.flushError, folder);
      }
      // A first start there: the salt box makes the salt, and its save
      // fails. Without a settings folder it makes none, and one is typed.
      VaultrixInstall(false);
      LoadPrefs();
      ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
      VaultrixInstall(true);
      Query("FilA");
      Query("FilB");
      std::string salt = TextOf(Query("UTso"));
      if (!place.folder) {
        EXPECT_EQ(salt, "");
        salt = "0x0123456789abcdef0123";
        Send("UTso", Text(salt));
      }
      ASSERT_TRUE(IsCanonicalSalt(salt, place.folder ? 32 : 10)) << salt;
      if (place.stores) {
        ZcString path;
        GetPrefsFilePath(path);
        ASSERT_NE(PrefsFileContent().find(Tool().StoredSalt().Std()), std::string::npos);
        ASSERT_EQ(std::remove(path.Text()), 0);
      }
      SetOption("UseSalt", "UTus", true);
      SetOption("DelOrig", "UTdo", true);
      TypePassword(kStrongPassword);
      GetSystemUiDouble().Forget();
      GetSystemUiDouble().ScriptAnswer(IDYES);
      services.Forget();
      const bool refused = use.run();
      EXPECT_EQ(refused, !place.stores) << ::testing::PrintToString(Messages());
      if (!place.stores) {
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), "1: " + services.table[Code("VxSn")] + " | " + salt);
        // The save failed again, and said why, before the refusal.
        EXPECT_EQ(Messages().size(), 2u) << ::testing::PrintToString(Messages());
        EXPECT_TRUE(Boxes().empty());  // no question about deleting
        EXPECT_FALSE(std::filesystem::exists(use.made));
        EXPECT_EQ(ZcReadTestFile(File("a.txt")), "the only copy");
        continue;
      }
      // Written again before it was used: the file holds the salt the
      // encrypted file needs.
      EXPECT_NE(PrefsFileContent().find(Tool().StoredSalt().Std()), std::string::npos);
      ZcByteBuffer plaintext;
      EXPECT_EQ(ZcxDecryptFileToMemory(ZcString(use.made.c_str()), ZcString(kStrongPassword), ZcString(salt.c_str()),
                                       plaintext),
                ZcxStatus::kDone);
    }
  }
  std::filesystem::remove_all(config);
  ForgetPrefsFolder();
}

// The salt a file was encrypted with, stored when the run began, may be
// replaced in the settings file before the step that relies on it (another
// copy stores a salt typed into it). Then "Delete original" keeps the
// original, asked or not, and "Save text file" replaces nothing: each says
// so and shows the salt the new file needs; an encryption that deletes
// nothing shows it too.
TEST_F(SaltInUseTest, ASaltReplacedMeanwhileKeepsWhatItWouldDeleteOrReplace) {
  services.table[Code("VxSs")] =
      "Nothing was saved: the salt changed meanwhile, and this one is no longer stored. Keep a copy of it";
  services.table[Code("VxSk")] = "The original file was kept, because the salt was changed meanwhile. Keep a copy "
                                 "of this salt: the encrypted file needs it.";
  services.table[Code("VxSe")] =
      "The salt changed meanwhile, and the one of the file just encrypted is no longer stored. Keep a copy of it";
  const std::string ours = "0x00112233445566778899aabbccddeeff";
  const ZcString theirs = ZcxProtectStoredSalt(ZcString("0xfeedface0123456789abcdef"));
  EditorStandIn editor(380);
  enum class When { kDuringTheRun, kDuringTheQuestion };
  struct Case {
    const char* name;
    When when;
    bool saving;  // "Save text file", else "Encrypt file"
    bool deleting;  // "Delete original after encryption"
    std::vector<std::string> said;
  };
  const std::string kept = "1: " + services.table[Code("VxSk")] + " | " + ours;
  const Case cases[] = {
      {"Encrypt file, during the encryption", When::kDuringTheRun, false, true,
       {"4: Encryption complete - file saved | " + File("a.zcx"), kept}},
      {"Encrypt file, during the question", When::kDuringTheQuestion, false, true,
       {"4: Encryption complete - file saved | " + File("a.zcx"), kept}},
      {"Encrypt file deleting nothing, during the encryption", When::kDuringTheRun, false, false,
       {"4: Encryption complete - file saved | " + File("a.zcx"), "1: " + services.table[Code("VxSe")] + " | " + ours}},
      {"Save text file, during the save", When::kDuringTheRun, true, true,
       {"1: " + services.table[Code("VxSs")] + " | " + ours}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(BeginSaltedCase(ours, c.deleting));
    const auto replace = [&theirs] { SaveAsAnotherCopy(theirs); };
    StepWatch watch(c.when == When::kDuringTheRun ? 3 : -1, replace);
    ChangingWhileAsked ui(c.when == When::kDuringTheQuestion ? std::function<void()>(replace) : nullptr);
    ui.ScriptAnswer(IDYES);
    RunSaltedCase(c.saving, editor);
    // A deletion that would be refused is not asked about.
    if (!c.saving) {
      EXPECT_EQ(ui.Boxes().size(), c.when == When::kDuringTheQuestion ? 1u : 0u);
    }
    EXPECT_EQ(Messages(), c.said);
    EXPECT_EQ(ZcReadTestFile(File("a.txt")), "the only copy");
  }
}

// The settings folder's flush failing after the run began (a failing disk)
// changes no salt: the settings file still holds it, but the disk may not
// keep it. "Delete original" keeps the original, "Save text file" replaces
// nothing, and an encryption that deletes nothing is kept: each says that
// the folder could not be written to the disk, where they said the salt
// had changed, and shows the salt to keep.
TEST_F(SaltInUseTest, AFailedFlushOfTheSettingsFolderIsSaidAsSuch) {
  services.table[Code("VxSf")] = "The file was encrypted, but the settings folder could not be written to the disk";
  services.table[Code("VxSg")] = "The original file was kept: the settings folder could not be written to the disk";
  services.table[Code("VxSh")] = "Nothing was saved: the settings folder could not be written to the disk";
  const std::string ours = "0x00112233445566778899aabbccddeeff";
  EditorStandIn editor(380);
  struct Case {
    const char* name;
    bool saving;    // "Save text file", else "Encrypt file"
    bool deleting;  // "Delete original after encryption"
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"Encrypt file, deleting", false, true,
       {"4: Encryption complete - file saved | " + File("a.zcx"), "1: " + services.table[Code("VxSg")] + " | " + ours}},
      {"Encrypt file deleting nothing", false, false,
       {"4: Encryption complete - file saved | " + File("a.zcx"), "1: " + services.table[Code("VxSf")] + " | " + ours}},
      {"Save text file", true, true, {"1: " + services.table[Code("VxSh")] + " | " + ours}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(BeginSaltedCase(ours, c.deleting));
    ZcString settings;
    GetPrefsFilePath(settings);
    ZcString folder;
    PathFolder(folder, settings, false);
    std::unique_ptr<ZhFlushFaults> disk;
    StepWatch watch(3, [&] {
      disk = std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFolders, EIO, folder.StdCopy());
    });
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(IDYES);
    RunSaltedCase(c.saving, editor);
    EXPECT_TRUE(Boxes().empty()) << "a deletion that would be refused is not asked about";
    disk.reset();
    EXPECT_EQ(Messages(), c.said);
    EXPECT_EQ(ZcReadTestFile(File("a.txt")), "the only copy");
  }
}

// Every step with the salt while another copy of the program keeps the
// settings lock (stopped by Ctrl+Z while it held it) changes no salt and
// writes nothing without the lock: it waits a few seconds at most, the window
// answering under a report of its own where the step has none, then says so
// and names the holder. The first salt question waits for nothing as the
// layout loads, before the window shows; once it shows the salt's wait
// answers under a report, and makes no salt (the box stays empty), said once,
// or "Cancelled" where Cancel ended it; a typed salt is not saved (the box
// keeps it, the file the salt it held); "Encrypt file" with Use Salt encrypts
// nothing, and Cancel during its wait does the same; Copy salt copies
// nothing; "Decrypt file" goes on with the salt box's salt, and says so.
// Cancel during the wait of Copy salt or "Decrypt file" is the user's answer:
// it copies or decrypts nothing, and says only that it was cancelled. A copy
// that takes the lock while a file is encrypted leaves the file encrypted,
// with its salt shown to keep, and the original it would delete whole; so
// does one that takes it once a note saved under its own key is written.
// (Unbounded, each would wait for as long as the copy stood still, the window
// frozen.)
TEST_F(SaltInUseTest, ASettingsLockAnotherCopyKeepsChangesNoSaltAndSaysWho) {
  services.table[Code("VxSu")] = "Another copy of the program is using the settings.";
  services.table[Code("VxWs")] = "Waiting for the settings";
  const std::string ours = "0x00112233445566778899aabbccddeeff";
  const std::string typed = "0x0123456789abcdef0123";
  const std::string inUse = "Another copy of the program is using the settings. | Held by ";
  ZcString prefsPath;
  GetPrefsFilePath(prefsPath);
  const std::string prefs = prefsPath.StdCopy();
  ZhDriver driver;
  EditorStandIn editor(380);
  struct Case {
    const char* name;
    std::function<void()> begin;  // this copy as the case begins
    int takenAt;      // the report's step at which the other copy takes the lock; 0: before the step
    bool cancel;      // Cancel is pressed while the step waits
    std::function<bool()> run;    // the step: true where it stopped
    bool stops;
    bool answers;     // the window answers while the step waits, under a report
    // What is said, after "<kind>: " + inUse + <the holder> where a line
    // begins with "@", and what stays as it was.
    std::vector<std::string> said;
    std::function<void()> kept;
  };
  const auto started = [&] { ASSERT_NO_FATAL_FAILURE(BeginSaltedCase(ours, false)); };
  const auto encrypt = [this] {
    SetPath("FilA", File("a.txt"));
    SetPath("FilB", File("a.zcx"));
    return Tool().EncryptFile();
  };
  const auto nothingEncrypted = [this] {
    EXPECT_FALSE(std::filesystem::exists(File("a.zcx")));
    EXPECT_EQ(ZcReadTestFile(File("a.txt")), "the only copy");
  };
  const auto decryptable = [&] {
    started();
    ZcxFlags withSalt = ZcxFlags::Defaults();
    withSalt.useSalt = true;
    ASSERT_EQ(ZcxEncryptFile(ZcString(File("a.txt").c_str()), ZcString(File("a.zcx").c_str()),
                             ZcString(kStrongPassword), ZcString(ours.c_str()), withSalt),
              ZcxStatus::kDone);
    std::filesystem::remove(File("out.txt"));
    SetPath("FilB", File("a.zcx"));
    SetPath("FilA", File("out.txt"));
  };
  const auto firstStart = [&] {
    VaultrixInstall(false);
    std::remove(prefs.c_str());
    LoadPrefs();
    ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
    VaultrixInstall(true);
  };
  // Asked as the layout loads, before the window shows: it waits for
  // nothing there, and the salt is made once the window shows, its wait
  // answering under a report of its own.
  const auto firstQuestion = [this, &driver] {
    EXPECT_EQ(TextOf(Query("UTso")), "");
    EXPECT_TRUE(Messages().empty());
    driver.Advance(USER_TIMER_MINIMUM);
    return !TextOf(Query("UTso")).empty();
  };
  const Case cases[] = {
      {"the first salt question", firstStart,
       0, false, firstQuestion, false, true,
       {"@1. No salt was made: type one, or start the program again once that copy is done."},
       [&] {
         EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
         EXPECT_EQ(PrefsFileContent(), "<no file>");
       }},
      {"Cancel while the first salt question waits", firstStart, 0, true, firstQuestion, false, true,
       {"1: Cancelled | No salt was made: type one, or start the program again."},
       [&] {
         EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
         EXPECT_EQ(PrefsFileContent(), "<no file>");
       }},
      {"a salt typed", started, 0, false,
       [&] {
         Send("UTso", Text(typed));
         driver.Advance(ZcVaultrix::kSaltTypingPauseMs);
         return true;
       },
       true, true,
       {"1: Could not save the settings. Another copy of the program is using them. | Held by @. Nothing was "
        "written: " + prefs},
       [&] {
         EXPECT_EQ(Tool().SaltText().Std(), typed);
         EXPECT_NE(PrefsFileContent().find(ZcxProtectStoredSalt(ZcString(ours.c_str())).Std()), std::string::npos);
       }},
      {"Encrypt file with Use Salt", started, 0, false, encrypt, true, true,
       {"@1. Nothing was encrypted: the salt could not be read again from the settings."}, nothingEncrypted},
      {"Cancel while Encrypt file waits", started, 0, true, encrypt, true, true, {"1: Cancelled | "},
       nothingEncrypted},
      {"Copy salt",
       [&] {
         started();
         PutOnClipboard("copied before");
       },
       0, false,
       [] {
         Send("UTcs");
         return true;
       },
       true, true, {"@1. The salt was not copied: it could not be read again from the settings."},
       [] { EXPECT_EQ(ClipboardText(), "copied before"); }},
      {"Cancel while Copy salt waits",
       [&] {
         started();
         PutOnClipboard("copied before");
       },
       0, true,
       [] {
         Send("UTcs");
         return true;
       },
       true, true, {"1: Cancelled | "}, [] { EXPECT_EQ(ClipboardText(), "copied before"); }},
      {"Decrypt file", decryptable, 0, false, [this] { return Tool().DecryptFile(); }, false, true,
       {"@5. The salt box's salt is used: the salt stored there could not be read again.",
        "4: Decryption complete | " + File("out.txt")},
       [this] { EXPECT_EQ(ZcReadTestFile(File("out.txt")), "the only copy"); }},
      // Cancel is the user's answer: nothing is decrypted with the salt box's salt.
      {"Cancel while Decrypt file waits", decryptable, 0, true, [this] { return Tool().DecryptFile(); }, true, true,
       {"1: Cancelled | "}, [this] { EXPECT_FALSE(std::filesystem::exists(File("out.txt"))); }},
      {"Encrypt file deleting nothing, the lock taken during the encryption", started, 3, false, encrypt, false, true,
       {"4: Encryption complete - file saved | " + File("a.zcx"),
        "@1. The file was encrypted, but whether the settings still hold its salt could not be looked at. Keep a "
        "copy of it: " + ours},
       [this] { EXPECT_TRUE(std::filesystem::exists(File("a.zcx"))); }},
      {"Encrypt file deleting the original, the lock taken during the encryption",
       [&] {
         started();
         SetOption("DelOrig", "UTdo", true);
         GetSystemUiDouble().ScriptAnswer(IDYES);
       },
       3, false, encrypt, false, true,
       {"4: Encryption complete - file saved | " + File("a.zcx"), "@1. The original file was kept: " + File("a.txt")},
       [this] { EXPECT_EQ(ZcReadTestFile(File("a.txt")), "the only copy"); }},
      {"Save text file under the key it was saved with, the lock taken once the note is written",
       [&] {
         started();
         editor.KeyRelease("a note");
         SetPath("FilB", File("note.zcx"));
         ASSERT_FALSE(Tool().SaveEncryptedText());
         editor.KeyRelease("an edit");
       },
       5, false, [this] { return Tool().SaveEncryptedText(); }, false, true,
       {"4: Encryption complete - file saved | " + File("note.zcx"),
        "@1. The file was encrypted, but whether the settings still hold its salt could not be looked at. Keep a "
        "copy of it: " + ours},
       [this] { EXPECT_FALSE(Tool().TextChanged()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.begin());
    services.Forget();
    std::optional<ZcStoppedLockHolder> copy;
    const auto keepTheLock = [&copy] {
      copy.emplace([](const ZcStoppedLockHolder::Stop& stop) {
        const ZcPrefsFileLock lock;
        stop();
      });
    };
    if (c.takenAt == 0) keepTheLock();
    StepWatch watch(c.takenAt == 0 ? -1 : c.takenAt, keepTheLock);
    bool stopped = false;
    bool answered = false;
    {
      // A cancel not heard would wait until the copy is killed.
      const ZcLockWaitLimit waits(c.cancel ? kZhGiveUpMs : 300);
      const LookWhileWaiting look(c.cancel);
      stopped = c.run();
      answered = look.Answered();
    }
    ASSERT_TRUE(copy && copy->Stopped());
    EXPECT_EQ(stopped, c.stops);
    EXPECT_EQ(answered, c.answers);
    const std::string held = "process " + std::to_string(copy->Pid()) + " (" + copy->Name() + ")";
    std::vector<std::string> said;
    for (std::string line : c.said) {
      const size_t at = line.find('@');
      if (at == 0) {
        // "@<kind>. <detail>"
        line = line.substr(1, 1) + ": " + inUse + held + line.substr(2);
      } else if (at != std::string::npos) {
        line.replace(at, 1, held);
      }
      said.push_back(line);
    }
    EXPECT_EQ(Messages(), said);
    c.kept();
  }
}

// The first salt that the layout's question left for the window to show
// (another copy held the settings lock) is not made inside a command that
// runs: its timer, come while "Encrypt file" pumps, waits for a round
// after it, and the salt is then the other copy's.
TEST_F(SaltInUseTest, TheFirstSaltIsNotMadeInsideACommandThatRuns) {
  const std::string theirs = "0x00112233445566778899aabbccddeeff";
  ZcString prefs;
  GetPrefsFilePath(prefs);
  ZhDriver driver;
  ZcWriteTestFile(File("a.txt"), "the only copy");
  VaultrixInstall(false);
  std::remove(prefs.Text());
  LoadPrefs();
  ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
  VaultrixInstall(true);
  Query("FilA");
  Query("FilB");
  ZcLockingChild other([&theirs](const ZcLockingChild::HeldUntilWaited& heldUntilWaited) {
    const ZcPrefsFileLock lock;
    return heldUntilWaited() && WriteSaltAsAnotherCopy(ZcxProtectStoredSalt(ZcString(theirs.c_str())));
  });
  EXPECT_EQ(TextOf(Query("UTso")), "");
  TypePassword(kStrongPassword);
  SetPath("FilA", File("a.txt"));
  SetPath("FilB", File("a.zcx"));
  services.Forget();
  bool timerCame = false;
  std::string saltDuring = "not looked at";
  StepWatch watch(1, [&] {
    timerCame = true;
    driver.Advance(USER_TIMER_MINIMUM);
    saltDuring = Tool().SaltText().StdCopy();
  });
  Send("UTec");
  EXPECT_TRUE(timerCame);
  EXPECT_EQ(saltDuring, "");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx")});
  driver.Advance(USER_TIMER_MINIMUM);
  EXPECT_EQ(TextOf(Query("UTso")), theirs);
  EXPECT_TRUE(other.Finish()) << "the other copy never saw this one wait for its lock";
  EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
}

// A copy whose salt box never asked ends after another copy made the salt:
// its save keeps that salt.
TEST_F(VaultrixTest, ACopyThatNeverAskedForTheSaltKeepsTheOneAnotherMade) {
  LoadPrefs();
  ASSERT_FALSE(ZcVaultrix::RegisterPrefs(true));
  const ZcString made = ZcxProtectStoredSalt(ZcString("0x00112233445566778899aabbccddeeff"));
  SaveAsAnotherCopy(made);
  ASSERT_TRUE(SetStringPrefValue(ZcString("/home/a/notes.txt"), ZcString("FileA")));
  EXPECT_TRUE(SaveHostPreferences());
  const std::string file = PrefsFileContent();
  EXPECT_NE(file.find(made.Std()), std::string::npos) << file;
  EXPECT_NE(file.find("/home/a/notes.txt"), std::string::npos) << file;
}

TEST_F(VaultrixTest, AStoredSaltIsLoadedWithoutWritingAnything) {
  const ZcString stored = ZcxProtectStoredSalt(ZcString("0xA1B2C3D4E5F60718"));
  ASSERT_TRUE(SetStringPrefValue(stored, ZcString("Salt")));
  EXPECT_EQ(TextOf(Query("UTso")), "0xa1b2c3d4e5f60718");
  EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
  EXPECT_EQ(StoredSaltPref(), stored);
  EXPECT_EQ(PrefsFileContent(), "<no file>");
  // With a salt in hand, a query does not look at the preference.
  ASSERT_TRUE(SetStringPrefValue(ZcxProtectStoredSalt(ZcString("0x99")), ZcString("Salt")));
  EXPECT_EQ(TextOf(Query("UTso")), "0xa1b2c3d4e5f60718");
}

TEST_F(VaultrixTest, ATypedSaltStaysAsTypedAndComesBackCanonicalAfterARestart) {
  struct Case {
    std::string typed;
    std::string restored;
  };
  const Case cases[] = {
      {"0xABCDEF0123456789", "0xabcdef0123456789"},
      {"abcdef0123456789", "0xabcdef0123456789"},
      {"0x0123456789abcdef", "0x0123456789abcdef"},
      // An upper-case X is no prefix: "0X" is one byte (0 * 16 + 33).
      {"0XAB", "0x21ab"},
      {"0x123", "0x12"},
      // Other characters count on from 10, or as 0.
      {"salt!!", "0xca6d00"},
      {"0x" + std::string(2100, 'f'), "0x" + std::string(2048, 'f')},
      // An emptied box keeps no bytes; the next start shows "0x" and makes
      // no new salt.
      {"", "0x"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.typed.substr(0, 20));
    Send("UTso", Text(entry.typed));
    EXPECT_EQ(Tool().SaltText().Std(), entry.typed);
    // (An empty salt text is filled again by a query: see the restart below.)
    if (!entry.typed.empty()) {
      EXPECT_EQ(TextOf(Query("UTso")), entry.typed);
    }
    const ZcString stored = StoredSaltPref();
    EXPECT_EQ(stored, Tool().StoredSalt());
    EXPECT_EQ(stored.Size(), entry.restored.size());
    if (entry.restored.size() > 2) {
      EXPECT_NE(stored.Std(), entry.restored);
    }
    VaultrixInstall(false);
    VaultrixInstall(true);
    EXPECT_EQ(TextOf(Query("UTso")), entry.restored);
    EXPECT_FALSE(ZcVaultrix::SaltGeneratedThisRun());
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VaultrixTest, CopySaltPutsOnlyAnAcceptableSaltOnTheClipboard) {
  PutOnClipboard("before");
  struct Case {
    const char* salt;
    const char* clipboard;
  };
  for (const Case& entry : {Case{"abcdefghij1", "before"}, Case{"abcdefghijklmnop", "before"}, Case{"", "before"},
                            Case{"my salt is 42", "my salt is 42"}}) {
    SCOPED_TRACE(entry.salt);
    services.Forget();
    Send("UTso", Text(entry.salt));
    Send("UTcs");
    EXPECT_EQ(ClipboardText(), entry.clipboard);
    const bool weak = std::strcmp(entry.clipboard, "before") == 0;
    EXPECT_EQ(Messages(), weak ? std::vector<std::string>{"1: Salt is too weak | "} : std::vector<std::string>{});
  }
}

}  // namespace
