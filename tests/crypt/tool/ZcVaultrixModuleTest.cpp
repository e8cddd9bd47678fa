#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcStreamable.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/Folders.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/User32.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"
#include "tests/support/LockingChild.h"

namespace {

// The settings folder, made as the program's first start makes it; its
// path.
std::string MadeSettingsFolder() {
  ZcString settingsFile;
  GetPrefsFilePath(settingsFile);
  ZcString settings;
  PathFolder(settings, settingsFile, false);
  EXPECT_TRUE(ZkCreateFolders(settings.StdCopy(), 0700));
  return settings.StdCopy();
}

// The record of write folders, in the settings folder, holding `folder` (as
// an earlier run left it); its path.
std::string RecordHolding(const std::string& folder) {
  const std::string record = MadeSettingsFolder() + "/" + WriteFolderRecordName().StdCopy();
  ZcWriteTestFile(record, folder + '\0');
  return record;
}

TEST_F(VaultrixTest, InstallMakesTheComponentTheFirstSubscriberOfItsCodes) {
  // The order the tool subscribes in, as its users rely on it.
  const char* const expected[ZcVaultrix::kCodeCount] = {
      "UTec", "UTdc", "UTee", "UTes", "UTte", "UTpw", "UTso", "UTcs", "PTtx", "UTei", "UTbt", "UTh1", "UTh2",
      "UTh3", "UTst", "UTsh", "UThf", "UTht", "ClTx", "UTba", "UTaw", "FilA", "SFiA", "FilB", "SFiB",
      "UTsz"};
  ZcVaultrix* first = VaultrixSingleton().Get();
  ASSERT_NE(first, nullptr);
  // A second install replaces the component: only the new one is subscribed.
  VaultrixInstall(true);
  ZcVaultrix* second = VaultrixSingleton().Get();
  for (int i = 0; i < ZcVaultrix::kCodeCount; ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(ZcVaultrix::kCodes[i], Code(expected[i]));
    const auto subscriptions = ZcEventQue::Get()->SubscriptionsOf(Code(expected[i]));
    ASSERT_FALSE(subscriptions.empty());
    EXPECT_EQ(subscriptions.front().recipient, static_cast<ZcEventRecipient*>(second));
    EXPECT_EQ(subscriptions.front().priority, 5);
    int count = 0;
    for (const auto& entry : subscriptions) count += entry.recipient == static_cast<ZcEventRecipient*>(second);
    EXPECT_EQ(count, 1);
  }
  // Asked with false it releases the component, which leaves the table, and
  // the shell's defaults stand again.
  VaultrixInstall(false);
  EXPECT_FALSE(VaultrixSingleton());
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(Code("UTec")).empty() ||
              ZcEventQue::Get()->SubscriptionsOf(Code("UTec")).front().recipient !=
                  static_cast<ZcEventRecipient*>(second));
  EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
}

TEST_F(VaultrixTest, ClassRegistrationMakesTheComponentByName) {
  RegisterVaultrixClass(true);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcVaultrix")));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetClassName().Std(), "ZcVaultrix");
  // Made by name it is a fresh component, subscribed to nothing.
  auto* tool = dynamic_cast<ZcVaultrix*>(made.Get());
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->Password().IsEmpty());
}

TEST_F(VaultrixTest, RegisterPrefsCreatesTheSixSettingsOnTheirCodes) {
  ZcVaultrix::RegisterPrefs(true);
  struct Setting {
    const char* key;
    const char* code;
    bool value;
  };
  const Setting settings[] = {{"ShowPass", "UTep", false}, {"DelOrig", "UTdo", false}, {"UseSalt", "UTus", false},
                              {"HashPw", "UThp", true},    {"Added", "UTas", true}};
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.key);
    bool value = !setting.value;
    EXPECT_TRUE(ReadBoolPref(value, ZcString(setting.key)));
    EXPECT_EQ(value, setting.value);
    // The check box learns the value by asking the code.
    EXPECT_EQ(BoolOf(Query(setting.code)), static_cast<int>(setting.value));
  }
  // The stored salt answers on its own code.
  EXPECT_TRUE(ZcEventCast<ZcStringEventData>(ZcPtr<ZcEventData>(Query("UTsa"))) != nullptr);
  // Stored values win over the defaults at the next registration.
  EXPECT_TRUE(SetBoolPref(false, ZcString("HashPw"), true, Code("UThp")));
  ZcVaultrix::RegisterPrefs(true);
  EXPECT_FALSE(GetBoolPref(ZcString("HashPw"), true));
}

TEST_F(VaultrixTest, LateStartupShowsTheBannerAndTheSaltReminder) {
  EditorStandIn editor(380);
  ZcVaultrix::SaltGeneratedThisRun() = true;
  VaultrixStartStopHook(true);
  ASSERT_EQ(editor.taken.size(), 1u);
  EXPECT_EQ(editor.taken[0], "Welcome. This banner explains the program\r\nand its terms of use in a few lines.");
  EXPECT_FALSE(Tool().TextChanged());
  EXPECT_EQ(Messages(), std::vector<std::string>{"5: Make sure to save Salt value | "});
}

TEST_F(VaultrixTest, LateStartupWithTheBannerOffShowsNothing) {
  EditorStandIn editor(380);
  EXPECT_TRUE(SetBoolPref(false, ZcString("Banner"), true, Code("UTba")));
  Tool().SetTextChanged(true);
  VaultrixStartStopHook(true);
  EXPECT_TRUE(editor.taken.empty());
  EXPECT_FALSE(Tool().TextChanged());
  EXPECT_TRUE(Messages().empty());
}

// As the program starts, each folder the record of write folders holds loses
// what killed writes and deletions left there: what the record holds at each
// private name of a copy that has ended is cleared and removed, and what an
// older program's entry leaves to its sweep (that user's files at such names,
// but one whose writer holds it locked) goes as that program took it; the
// other files there stay. Another program's file found at a recorded name
// (renamed there once the copy was killed) is kept beside the file the name
// was for, "<name>.found", and said. A private name the record does not hold
// is no leftover of the program's, and stays: were the start to sweep the
// folders of the stored original and encrypted files and the settings' of
// every such file of the user's, it would take another copy's, stopped
// between its two names, from under it.
TEST_F(VaultrixTest, LateStartupSweepsTheRecordedFoldersOfWhatKilledRunsLeftThere) {
  ZcTempFolder originals, sealed, older;
  const std::string settings = MadeSettingsFolder();
  const std::string record = settings + "/" + WriteFolderRecordName().StdCopy();
  SetStringPrefValue(ZcString(originals.File("notes.txt").c_str()), ZcString("FileA"));
  SetStringPrefValue(ZcString(sealed.File("notes.txt.zcx").c_str()), ZcString("FileB"));
  services.table[Code("VxFa")] = "another program's file was found";
  ZcWriteTestFile(originals.File(".zk-write-dead01"), "decrypted words");
  ZcWriteTestFile(originals.File(".zk-write-dead02"), "a killed copy's words");
  ASSERT_TRUE(ZhRecordedByAKilledCopy(originals.Path(), {".zk-write-dead01", ".zk-write-dead02"}, "notes.txt"));
  ZcWriteTestFile(originals.File("theirs"), "another program's file");
  ASSERT_EQ(::rename(originals.File("theirs").c_str(), originals.File(".zk-write-dead02").c_str()), 0);
  ZcWriteTestFile(record, ZcReadTestFile(record) + older.Path() + '\0');
  for (const std::string& folder : {settings, originals.Path(), sealed.Path(), older.Path()}) {
    ZcWriteTestFile(folder + "/kept.txt", "kept");
  }
  for (const std::string& folder : {settings, sealed.Path(), older.Path()}) {
    ZcWriteTestFile(folder + "/.zk-write-other", "not the record's");
  }
  ZcWriteTestFile(older.File(".zk-write-alive"), "being written");
  const int alive = ::open(older.File(".zk-write-alive").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(alive, 0);
  ASSERT_EQ(::flock(alive, LOCK_EX), 0);

  EditorStandIn editor(380);
  VaultrixStartStopHook(true);
  ASSERT_TRUE(StartSweepEnded());
  ::close(alive);
  EXPECT_EQ(ZcFolderNames(originals.Path()), (std::vector<std::string>{"kept.txt", "notes.txt.found"}));
  EXPECT_EQ(ZcReadTestFile(originals.File("notes.txt.found")), "another program's file");
  for (const std::string& folder : {settings, sealed.Path()}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(ZcReadTestFile(folder + "/.zk-write-other"), "not the record's");
  }
  EXPECT_EQ(ZcFolderNames(older.Path()), (std::vector<std::string>{".zk-write-alive", "kept.txt"}));
  for (const std::string& folder : {settings, originals.Path(), sealed.Path(), older.Path()}) {
    EXPECT_EQ(ZcReadTestFile(folder + "/kept.txt"), "kept");
  }
  const std::vector<std::string> shown = Messages();
  const std::string said = "1: another program's file was found | " + originals.File("notes.txt.found");
  EXPECT_NE(std::find(shown.begin(), shown.end(), said), shown.end()) << testing::PrintToString(shown);
}

// A folder of the record of write folders that does not answer as the
// program starts (a share whose server stopped: its open never returns,
// held so by the test's file calls) holds neither the start nor its
// window, and once the sweep's time is out it is said, left for a later
// start. The time is lowered to none at all, where waiting out its 5 s
// would only make the test slow: any folder may then be said, the one that
// does not answer always.
TEST_F(VaultrixTest, AFolderThatDoesNotAnswerAsTheProgramStartsIsSaid) {
  ZcTempFolder hung;
  RecordHolding(hung.Path());
  const ZhHangingFolder share(hung.Path());
  services.table[Code("VxFn")] = "the folder did not answer";
  const struct NoTimeToAnswer {
    uint32_t previous = ZkSetFolderAnswerMs(0);
    ~NoTimeToAnswer() { ZkSetFolderAnswerMs(previous); }
  } noTime;
  EditorStandIn editor(380);
  VaultrixStartStopHook(true);
  ASSERT_TRUE(StartSweepEnded());
  const std::vector<std::string> shown = Messages();
  const std::string said = "1: the folder did not answer | " + hung.Path();
  EXPECT_NE(std::find(shown.begin(), shown.end(), said), shown.end()) << testing::PrintToString(shown);
}

// What the start's sweep found at a killed run's private names and did not
// take is said in words that tell the user what it may hold: the program's
// own file it could not remove (here one made immutable, which root may not
// remove either) is its decrypted leftover, not another program's; another
// program's file moved beside the file the name was for, "notes.txt.found",
// is said so, and where the disk did not confirm the move, that a power cut
// may bring it back. (The tool's own tests pass with either word dropped:
// this test is the one that holds them.)
TEST_F(VaultrixTest, WhatTheStartsSweepLeftOrMovedIsSaidForWhatItMayHold) {
  struct Case {
    const char* what;
    bool immutable;        // the killed run's own file, which cannot be removed
    bool flushRefused;     // another program's file, its move not confirmed by the disk
    std::string message;   // the alert's words
    std::string detail;    // what the detail begins with
  };
  const std::string own = "the run's own leftover could not be removed";
  const std::string found = "another program's file was found";
  const Case cases[] = {
      {"the run's own file, immutable", true, false, own, ZkErrorText(ERROR_ACCESS_DENIED)},
      {"another program's file, moved", false, false, found, ""},
      {"another program's file, its move not confirmed", false, true, found, ZkErrorText(ERROR_MOVED_NOT_FLUSHED)},
  };
  services.table[Code("VxFk")] = own;
  services.table[Code("VxFl")] = "another program's file was left";
  services.table[Code("VxFa")] = found;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const size_t before = Messages().size();
    ZcTempFolder folder;
    MadeSettingsFolder();
    const std::string hidden = folder.File(".zk-write-dead01");
    ZcWriteTestFile(hidden, "decrypted words");
    ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {".zk-write-dead01"}, "notes.txt"));
    if (!test.immutable) {
      ZcWriteTestFile(folder.File("theirs"), "another program's file");
      ASSERT_EQ(::rename(folder.File("theirs").c_str(), hidden.c_str()), 0);
    } else {
      ASSERT_TRUE(ZcSetInodeFlags(hidden, FS_IMMUTABLE_FL, true)) << "no immutable files here";
    }
    EditorStandIn editor(380);
    {
      const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, test.flushRefused ? folder.Path() : "/none");
      VaultrixStartStopHook(true);
      ASSERT_TRUE(StartSweepEnded());
    }
    if (test.immutable) {
      ASSERT_TRUE(ZcSetInodeFlags(hidden, FS_IMMUTABLE_FL, false));
    }
    const std::string at = test.immutable ? hidden : folder.File("notes.txt.found");
    const std::string said = "1: " + test.message + " | " + (test.detail.empty() ? at : test.detail);
    const std::vector<std::string> all = Messages();
    const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [&](const std::string& line) {
                             return line.rfind(said, 0) == 0 && line.find(at) != std::string::npos;
                           }),
              shown.end())
        << said << "\n" << testing::PrintToString(shown);
  }
}

// A recorded folder that cannot be reached as the program starts (a stick not
// plugged in, a share away), or one there whose disk the start cannot tell
// for the one recorded (the mark the program made there to tell it gone:
// another disk there, or that mark removed), keeps its entry, and is said by
// that start for what it is: the next start, the folder still so, says
// nothing more. (Kept without a word, the entry would leave the user unaware
// that the folder may still hold decrypted text; said as out of reach, the
// folder there would be said as what it is not.)
TEST_F(VaultrixTest, AFolderOutOfReachAsTheProgramStartsIsSaidOnce) {
  services.table[Code("VxFu")] = "the folder could not be reached";
  services.table[Code("VxFt")] = "the folder's disk could not be told";
  struct Case {
    const char* what;
    bool there;
    const char* said;
  };
  const Case cases[] = {
      {"a folder out of reach", false, "the folder could not be reached"},
      {"a folder there, its mark gone", true, "the folder's disk could not be told"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder place;
    const std::string folder = place.File("stick");
    if (test.there) {
      std::filesystem::create_directory(folder);
      // A decryption's name, recorded with its file, on a volume told by a
      // mark the folder no longer holds.
      struct statfs volume {};
      ASSERT_EQ(::statfs(folder.c_str(), &volume), 0);
      char type[24];
      std::snprintf(type, sizeof type, "%lx", static_cast<unsigned long>(volume.f_type));
      const std::string record = MadeSettingsFolder() + "/" + WriteFolderRecordName().StdCopy();
      ZhRecordOfAnEndedCopy(record, "~.zk-write-gone f123,- >notes.txt" + std::string(1, '\0') + "@" + type +
                                        ":m0123456789abcdef0123456789abcdef" + '\0' +
                                        std::filesystem::canonical(folder).string() + '\0');
    } else {
      RecordHolding(folder);
    }
    EditorStandIn editor(380);
    for (const bool first : {true, false}) {
      SCOPED_TRACE(first ? "the first start" : "the next start");
      const size_t before = Messages().size();
      VaultrixStartStopHook(true);
      ASSERT_TRUE(StartSweepEnded());
      const std::vector<std::string> all = Messages();
      const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      const std::string folderSaid = test.there ? std::filesystem::canonical(folder).string() : folder;
      const auto saidOf = [&](const char* what) { return std::string("1: ") + what + " | " + folderSaid; };
      EXPECT_EQ(std::count(shown.begin(), shown.end(), saidOf(test.said)), first ? 1 : 0)
          << testing::PrintToString(shown);
      const char* other = test.there ? "the folder could not be reached" : "the folder's disk could not be told";
      EXPECT_EQ(std::count(shown.begin(), shown.end(), saidOf(other)), 0) << testing::PrintToString(shown);
    }
  }
}

// An older program's copy stopped (Ctrl+Z) while it held that program's
// record's lock as this one starts: the start waits a few seconds at most to
// read that record, and then leaves it as it is for a later start, saying
// nothing (nothing is lost), and sweeps what the records of this program's
// ended copies hold. (Unbounded, the sweep would wait for as long as the copy
// stood still.)
TEST_F(VaultrixTest, TheStartsSweepLeavesTheRecordThatAStoppedCopyKeepsLocked) {
  ZcTempFolder older, swept;
  const std::string record = RecordHolding(older.Path());
  ZcWriteTestFile(older.File(".zk-write-dead01"), "an older copy's words");
  ZcWriteTestFile(swept.File(".zk-write-dead02"), "decrypted words");
  ASSERT_TRUE(ZhRecordedByAKilledCopy(swept.Path(), {".zk-write-dead02"}, "notes.txt"));
  const ZcStoppedLockHolder copy([&record](const ZcStoppedLockHolder::Stop& stop) {
    const ZkFolderLock lock(std::filesystem::path(record).parent_path().string(),
                            WriteFolderRecordName().StdCopy() + ".lock");
    stop();
  });
  ASSERT_TRUE(copy.Stopped());
  const ZcLockWaitLimit waits(300);
  EditorStandIn editor(380);
  VaultrixStartStopHook(true);
  ASSERT_TRUE(StartSweepEnded());
  EXPECT_FALSE(ZkPathExists(swept.File(".zk-write-dead02")));
  EXPECT_TRUE(ZkPathExists(older.File(".zk-write-dead01")));
  EXPECT_EQ(ZcReadTestFile(record), older.Path() + '\0');
  const std::vector<std::string> shown = Messages();
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const std::string& line) { return line[0] == '1'; }))
      << testing::PrintToString(shown);
}

// The start's sweep takes out of the record the entries of folders it swept
// clean; a record whose flush then fails (EIO) may still hold them on the
// disk, or hold less than the sweep wrote: said, for the next start sweeps
// those folders again.
TEST_F(VaultrixTest, ARecordTheStartsSweepCannotWriteIsSaid) {
  ZcTempFolder swept;
  const std::string record = RecordHolding(swept.Path());
  services.table[Code("VxFr")] = "the record was not written";
  EditorStandIn editor(380);
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFiles, EIO, std::filesystem::path(record).parent_path().string());
    VaultrixStartStopHook(true);
    ASSERT_TRUE(StartSweepEnded());
    EXPECT_EQ(disk.RefusedCount(), 1);
  }
  const std::vector<std::string> shown = Messages();
  const std::string said = "1: the record was not written | Input/output error";
  EXPECT_NE(std::find(shown.begin(), shown.end(), said), shown.end()) << testing::PrintToString(shown);
}

// The quit step through the shell's link, for each answer to the question.
struct QuitCase {
  int answer;
  bool refused;
  bool changedAfter;
  std::vector<std::string> messages;
};

class VaultrixQuitTest : public VaultrixTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(VaultrixQuitTest, UnsavedTextQuestionDecidesTheQuit) {
  EditorStandIn editor(380);
  editor.KeyRelease("my notes");
  GetSystemUiDouble().ScriptAnswer(GetParam().answer);
  EXPECT_EQ(GetEncryptionToolLink().RefusesQuit(), GetParam().refused);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The text has changed.\nWould you like to save your changes?"});
  EXPECT_TRUE(Tool().Quitting());
  EXPECT_EQ(Tool().TextChanged(), GetParam().changedAfter);
  EXPECT_EQ(Messages(), GetParam().messages);
  EXPECT_EQ(editor.text, "my notes");
  // The shell asks the hook a second time: after No nothing is asked again.
  if (!GetParam().refused) {
    EXPECT_FALSE(VaultrixStartStopHook(false));
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VaultrixQuitTest,
    ::testing::Values(
        // The save is refused (no password), so the quit is refused and the
        // text stays.
        QuitCase{IDYES, true, true, {"1: Password is blank | "}},
        QuitCase{IDNO, false, false, {}}, QuitCase{IDCANCEL, true, true, {}}));

TEST_F(VaultrixTest, QuitWithUnchangedTextAsksNothing) {
  EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Tool().Quitting());
}

// The program ends without asking (the session ends): unsaved text is
// given up, standard error says so once, and the quit asks nothing; the
// text itself stays in the editor until the editor goes. Unchanged text is
// dropped without a word.
TEST_F(VaultrixTest, TheSessionsEndDropsUnsavedTextWithALineAndTheQuitAsksNothing) {
  EditorStandIn editor(380);
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed);
    if (changed) editor.KeyRelease("my notes");
    testing::internal::CaptureStderr();
    GetEncryptionToolLink().DropUnsavedText();
    GetEncryptionToolLink().DropUnsavedText();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, changed ? "pellorysafe: the editor's unsaved text was dropped: the program was asked to end\n" : "");
    EXPECT_FALSE(Tool().TextChanged());
    EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
    EXPECT_FALSE(VaultrixStartStopHook(false));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(editor.text, "my notes");
  }
}

TEST_F(VaultrixTest, EditorHoldsProtectedTextFollowsChangesAndDecryptedText) {
  EditorStandIn editor(380);
  ZcEncryptionToolLink& link = GetEncryptionToolLink();
  EXPECT_FALSE(link.EditorHoldsProtectedText());
  editor.KeyRelease("typed");
  EXPECT_TRUE(link.EditorHoldsProtectedText());
  GetSystemUiDouble().ScriptAnswer(IDNO);
  Send("UTh1");
  EXPECT_EQ(editor.text, "Getting started");
  EXPECT_FALSE(link.EditorHoldsProtectedText());
  // Decrypted text is protected although the user changed nothing, until the
  // tool puts one of its own texts there.
  Tool().SetShowsDecryptedText(true);
  EXPECT_TRUE(link.EditorHoldsProtectedText());
  Send("UTbt");
  EXPECT_FALSE(link.EditorHoldsProtectedText());
  // Without the component the shell's answer is false.
  VaultrixInstall(false);
  EXPECT_FALSE(GetEncryptionToolLink().EditorHoldsProtectedText());
}

// Answers the question box by running what the test gives it first, as the
// user could while the box pumps messages.
class BusyUi : public ZcSystemUiDouble {
 public:
  int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) override {
    if (whileShown) {
      auto run = whileShown;
      whileShown = nullptr;
      run();
    }
    return ZcSystemUiDouble::ShowBox(owner, text, caption, style);
  }
  std::function<void()> whileShown;
};

TEST_F(VaultrixTest, OperationsAreRefusedWhileOneRuns) {
  BusyUi ui;
  ui.SetEcho(false);
  ZcSystemUi* previous = InstallSystemUi(&ui);
  EditorStandIn editor(380);
  editor.KeyRelease("draft");
  ZcPtr<ZcEventData> passwordReply;
  ui.whileShown = [&] {
    Send("UTh2");
    Send("UTec");
    Send("SFiB");
    // Values are still answered and taken.
    Send("UTpw", ZcMake<ZcStringEventData>(ZcString("secret")));
    passwordReply = Query("UTpw");
    // A quit now: its question's Yes may not start a save inside the running
    // operation, so the quit is refused and nothing is lost.
    ui.ScriptAnswer(IDYES);
    EXPECT_TRUE(GetEncryptionToolLink().RefusesQuit());
    ui.ScriptAnswer(IDCANCEL);
  };
  Send("UTh1");
  InstallSystemUi(previous);
  // A refusal has no second line: the refused command's code means nothing
  // to the user.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"1: Wait until the running operation has ended | ",
                                                  "1: Wait until the running operation has ended | ",
                                                  "1: Wait until the running operation has ended | ",
                                                  "1: Password strength: Very Weak | ",
                                                  "1: Wait until the running operation has ended | "}));
  auto* password = ZcEventCast<ZcStringEventData>(passwordReply);
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->text.Std(), "secret");
  // The first question was cancelled: the draft stays, and afterwards the
  // commands run again.
  EXPECT_EQ(editor.text, "draft");
  EXPECT_EQ(Tool().RunningOperation(), kNilID);
  GetSystemUiDouble().ScriptAnswer(IDNO);
  Send("UTh3");
  EXPECT_EQ(editor.text, "How to edit text and decrypt files");
}

TEST_F(VaultrixTest, QuitFromWithinAnOperationKeepsTheComponentAliveUntilItEnds) {
  BusyUi ui;
  ui.SetEcho(false);
  ZcSystemUi* previous = InstallSystemUi(&ui);
  EditorStandIn editor(380);
  editor.KeyRelease("draft");
  // The quit is carried out from the box's pump: hook list 2 releases the
  // component while its question is still open.
  ui.whileShown = [] { VaultrixInstall(false); };
  ui.ScriptAnswer(IDNO);
  Send("UTh1");
  InstallSystemUi(previous);
  EXPECT_FALSE(VaultrixSingleton());
  EXPECT_EQ(editor.text, "Getting started");
  // The released component has left the table.
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(Code("UTh1")).empty());
}

}  // namespace
