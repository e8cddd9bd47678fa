#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "app/ZcPrefsFile.h"
#include "crypt/ZcxFormat.h"
#include "foundation/ZcEventQue.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/crypt/tool/TextTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockingChild.h"

namespace fs = std::filesystem;

namespace {

// The whole round: a text saved, edited back, changed and saved again over
// the same file, each file exactly the format's bytes for that text.
TEST_F(TextTest, SaveEditAndSaveAgainOverTheSameFile) {
  StepWatch watch;
  EXPECT_FALSE(TypeAndSave("first text\r\nline two"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx")});
  EXPECT_FALSE(Tool().TextChanged());
  EXPECT_EQ(watch.title, "Encryption");
  EXPECT_EQ(watch.nestedTitle, "Bytes encrypted");
  EXPECT_EQ(watch.stepCount, 6);
  EXPECT_EQ(watch.startValue, 100);
  EXPECT_EQ(watch.steps, (std::vector<int32_t>{0, 2, 3, 4, 5}));
  const Bytes first = ReadFileBytes(File("notes.zcx"));
  EXPECT_EQ(first, EncryptedText("first text\r\nline two", kStrongPassword, ZcxFlags::Defaults()));
  EXPECT_EQ(first[20 + kFlagsAt], 0x06);

  editor->text = "something else";
  services.Forget();
  EXPECT_FALSE(Tool().EditEncryptedText());
  EXPECT_EQ(editor->text, "first text\r\nline two");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Decryption complete | " + File("notes.zcx")});
  EXPECT_FALSE(Tool().TextChanged());
  EXPECT_TRUE(Tool().EditorHoldsProtectedText());
  EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());

  EXPECT_FALSE(TypeAndSave("first text\r\nline two, changed"));
  EXPECT_EQ(ReadFileBytes(File("notes.zcx")),
            EncryptedText("first text\r\nline two, changed", kStrongPassword, ZcxFlags::Defaults()));
  // Replaced in place: no dialog, no temporary file left.
  EXPECT_TRUE(Backend().Choosers().empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
}

// A text is saved as ciphertext alone, so a save killed in its middle
// leaves nothing decrypted: where the file system has no unnamed files
// (FAT), its named temporary file needs no record of its folder, and a
// settings folder that cannot hold the record (read-only, full) does not
// refuse the save, as it refuses a decryption there.
TEST_F(TextTest, ASaveNeedsNoRecordOfItsFolder) {
  const bool anonymous = ZkSetAnonymousWrites(false);
  ZcString settings;
  GetPrefsFilePath(settings);
  {
    // The disk of the settings fails every flush of a file there: no record
    // can be written.
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFiles, EIO, fs::path(settings.StdCopy()).parent_path().string());
    EXPECT_FALSE(TypeAndSave("a note on a stick"));
    EXPECT_GT(disk.RefusedCount(), 0);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx")});
  EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
  ZkSetAnonymousWrites(anonymous);
}

// An empty editor is no text to keep: it is refused, also by the Yes of the
// quit's question, and the file stays as it was. A file that holds an empty
// text (the trailer alone) still loads as an empty editor.
TEST_F(TextTest, AnEmptyTextIsNeverSaved) {
  ASSERT_FALSE(TypeAndSave("kept"));
  const Bytes kept = ReadFileBytes(File("notes.zcx"));
  EXPECT_TRUE(TypeAndSave(""));
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File was empty | "});
  EXPECT_TRUE(Tool().TextChanged());
  // Nor is it asked about at the end: the quit goes on without a word.
  services.Forget();
  GetSystemUiDouble().Forget();
  EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadFileBytes(File("notes.zcx")), kept);

  const Bytes empty = EncryptedText("", kStrongPassword, ZcxFlags::Defaults());
  ASSERT_EQ(empty.size(), 40u);
  WriteFileBytes(File("notes.zcx"), empty);
  editor->text = "old";
  EXPECT_FALSE(Tool().EditEncryptedText());
  EXPECT_EQ(editor->text, "");
}

// A save replaces without a word only the file the editor's text was loaded
// from or last saved to; any other existing file is replaced only on Yes, and
// No is the default. No, or the box closed, says that the text was not saved
// and is still in the editor, rather than say nothing.
TEST_F(TextTest, SavingOverAnotherExistingFileAsksFirst) {
  const Bytes other = EncryptedText("other notes", kStrongPassword, ZcxFlags::Defaults());
  WriteFileBytes(File("other.zcx"), other);
  SetPath("FilB", File("other.zcx"));
  const std::string question = "This encrypted file already exists.\n" + File("other.zcx") + "\nReplace it?";
  for (const int32_t answer : {IDNO, 0}) {
    SCOPED_TRACE(answer);
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(answer);
    EXPECT_TRUE(TypeAndSave("a new text"));
    ASSERT_EQ(GetSystemUiDouble().Boxes().size(), 1u);
    EXPECT_EQ(GetSystemUiDouble().Boxes()[0].text.Std(), question);
    EXPECT_EQ(GetSystemUiDouble().Boxes()[0].style, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"5: The text was not saved. It is still in the editor. | " + File("other.zcx")});
    EXPECT_EQ(ReadFileBytes(File("other.zcx")), other);
    EXPECT_TRUE(Tool().TextChanged());
  }
  GetSystemUiDouble().Forget();
  GetSystemUiDouble().ScriptAnswer(IDYES);
  EXPECT_FALSE(TypeAndSave("a new text"));
  EXPECT_EQ(ReadFileBytes(File("other.zcx")), EncryptedText("a new text", kStrongPassword, ZcxFlags::Defaults()));

  // The file last saved to, and then the file the text was loaded from, are
  // the text's own: no question.
  GetSystemUiDouble().Forget();
  EXPECT_FALSE(TypeAndSave("changed again"));
  WriteFileBytes(File("loaded.zcx"), other);
  SetPath("FilB", File("loaded.zcx"));
  ASSERT_FALSE(Tool().EditEncryptedText());
  EXPECT_FALSE(TypeAndSave("other notes, edited"));
  EXPECT_TRUE(GetSystemUiDouble().Boxes().empty());
  EXPECT_EQ(ReadFileBytes(File("loaded.zcx")),
            EncryptedText("other notes, edited", kStrongPassword, ZcxFlags::Defaults()));

  // A text of no file (a help text typed over) asks again.
  Send("UTh1");
  GetSystemUiDouble().Forget();
  EXPECT_TRUE(TypeAndSave("typed over the help text"));
  EXPECT_EQ(GetSystemUiDouble().Boxes().size(), 1u);
}

// The question before another file is replaced says what that file is, by
// its bytes: an encrypted file, or one that does not look like one (a plain
// text, whatever its name ends in), which the user may not mean to lose.
TEST_F(TextTest, TheReplaceQuestionSaysWhatTheFileIs) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* question;
  };
  const Case cases[] = {
      {"other.zcx", EncryptedText("other notes", kStrongPassword, ZcxFlags::Defaults()), "VxRp"},
      {"letter.txt", Bytes{'D', 'e', 'a', 'r', ' ', 'S', 'i', 'r', ','}, "VxRn"},
      {"plain.zcx", Bytes(100, 'p'), "VxRn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(File(c.name), c.bytes);
    SetPath("FilB", File(c.name));
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(IDNO);
    EXPECT_TRUE(TypeAndSave("a new text"));
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{services.table[Code(c.question)] + "\n" + File(c.name) + "\nReplace it?"});
    EXPECT_EQ(ReadFileBytes(File(c.name)), c.bytes);
  }
}

// The text's own file is saved over without a word only while its name
// names it as it was loaded or last saved: saved over by another program
// (in place, or renamed over it) since, it is replaced only on Yes. And a
// file is replaced only while it is the file the user said Yes to: one
// saved over during the question stays, and the alert says why.
TEST_F(TextTest, TheTextsOwnFileChangedSinceIsReplacedOnlyOnYes) {
  const std::string notes = File("notes.zcx");
  const Bytes elsewhere = EncryptedText("saved by another copy", kStrongPassword, ZcxFlags::Defaults());
  const std::string question =
      "This encrypted file changed since its text was opened or saved.\n" + notes + "\nReplace it?";
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"saved over in place", [&] { WriteFileBytes(notes, elsewhere); }},
      {"another file renamed over it",
       [&] {
         WriteFileBytes(File("new.zcx"), elsewhere);
         fs::rename(File("new.zcx"), notes);
       }},
  };
  for (const bool loaded : {false, true}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.name) + (loaded ? ", after the text was loaded" : ", after a save"));
      ASSERT_FALSE(TypeAndSave("my text"));
      if (loaded) {
        ASSERT_FALSE(Tool().EditEncryptedText());
      }
      change.make();
      for (const int32_t answer : {IDNO, IDYES}) {
        GetSystemUiDouble().Forget();
        GetSystemUiDouble().ScriptAnswer(answer);
        EXPECT_EQ(TypeAndSave("my text, edited"), answer == IDNO);
        EXPECT_EQ(Boxes(), std::vector<std::string>{question});
        const Bytes expected =
            answer == IDNO ? elsewhere : EncryptedText("my text, edited", kStrongPassword, ZcxFlags::Defaults());
        EXPECT_EQ(ReadFileBytes(notes), expected);
        EXPECT_EQ(Tool().TextChanged(), answer == IDNO);
        if (answer == IDNO) {
          EXPECT_EQ(Messages(),
                    std::vector<std::string>{"5: The text was not saved. It is still in the editor. | " + notes});
        }
      }
    }
  }

  // Saved over by another program while the question is shown.
  WriteFileBytes(File("other.zcx"), elsewhere);
  SetPath("FilB", File("other.zcx"));
  const Bytes newest = EncryptedText("newest", kStrongPassword, ZcxFlags::Defaults());
  ChangingWhileAsked ui([&] { WriteFileBytes(File("other.zcx"), newest); });
  ui.ScriptAnswer(IDYES);
  EXPECT_TRUE(TypeAndSave("my text"));
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"1: Could not save file. It changed since read. | " + File("other.zcx")});
  EXPECT_EQ(ReadFileBytes(File("other.zcx")), newest);
  EXPECT_TRUE(Tool().TextChanged());
  EXPECT_EQ(Names(), (std::vector<std::string>{"notes.zcx", "other.zcx"}));
}

// Two copies of the program saving one note at once: neither says "saved"
// with the other's edit in no file; the later is asked, as about a change
// seen before the save, and No keeps the other's save, Yes replaces it.
// Copies of one user take the same locks (the settings', the note's): the
// later save waits for the other's look at the note and its rename. A copy
// that keeps its settings elsewhere (as another user's copy of a shared
// note does) takes other locks, and renames its save over the note between
// this save's look and its rename: this save's rename, which exchanges the
// names, sees that it replaced another file, and puts it back. (A plain
// rename replaced the other's edit unseen.)
TEST_F(TextTest, TwoCopiesSavingOneNoteAtOnceAskBeforeOneEditIsLost) {
  const std::string notes = File("notes.zcx");
  const std::string question =
      "This encrypted file changed since its text was opened or saved.\n" + notes + "\nReplace it?";
  ASSERT_FALSE(TypeAndSave("as both copies opened it"));
  const ZcTempFolder otherSettings;
  for (const bool sameLocks : {true, false}) {
    for (const int32_t answer : {IDNO, IDYES}) {
      SCOPED_TRACE(testing::Message() << (sameLocks ? "a copy of this user's" : "a copy with settings elsewhere")
                                      << (answer == IDYES ? ", Yes" : ", No"));
      ASSERT_FALSE(Tool().EditEncryptedText());
      ZcLockingChild other([&](const ZcLockingChild::HeldUntilWaited& held) {
        if (!sameLocks) {
          ForgetPrefsFolder();
          ::setenv("XDG_CONFIG_HOME", otherSettings.Path().c_str(), 1);
        }
        const ZhHeldAtTheRename seam(held);
        return !TypeAndSave("the other copy's edit") && seam.Waited() == sameLocks;
      });
      // Without a lock in common, the other's rename comes as this save's
      // own is about to be made.
      bool otherGone = false;
      bool otherSaved = false;
      std::optional<ZhHeldAtTheRename> mine;
      if (!sameLocks) {
        mine.emplace([&] {
          if (!otherGone) otherSaved = other.Finish();
          otherGone = true;
          return false;
        });
      }
      GetSystemUiDouble().Forget();
      GetSystemUiDouble().ScriptAnswer(answer);
      EXPECT_EQ(TypeAndSave("this copy's edit"), answer == IDNO);
      mine.reset();
      if (sameLocks) {
        EXPECT_TRUE(other.Finish()) << "this save did not wait for the other's rename";
      } else {
        EXPECT_TRUE(otherGone && otherSaved) << "the other's save did not come between this one's look and rename";
      }
      EXPECT_EQ(Boxes(), std::vector<std::string>{question});
      const char* kept = answer == IDNO ? "the other copy's edit" : "this copy's edit";
      EXPECT_EQ(ReadFileBytes(notes), EncryptedText(kept, kStrongPassword, ZcxFlags::Defaults()));
      EXPECT_EQ(Tool().TextChanged(), answer == IDNO);
      EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
    }
  }
}

// A save while another copy keeps a lock it needs (stopped by Ctrl+Z in the
// middle of its own save, just after its rename): the note's, or the
// settings'. The save waits a few seconds at most, the window answering all
// along; then it says which lock was kept (another program is saving the
// file, or another copy is using the settings) and who, keeps the text in the
// editor and the note as it was. Cancel during the wait ends it at once.
// (Unbounded, the save would wait for good, the window frozen.) Once the copy
// is gone, the text saves: also as a new note (the note taken away
// meanwhile), whose save leaves the last error as the cancelled one left it,
// which tells nothing of it.
TEST_F(TextTest, ASaveWhileAnotherCopyKeepsItsLocksSaysSoAndKeepsTheText) {
  const std::string notes = File("notes.zcx");
  ASSERT_FALSE(TypeAndSave("the saved text"));
  const Bytes saved = ReadFileBytes(notes);
  struct Case {
    const char* name;
    bool settings;  // the copy keeps the settings' lock (alone), not the note's
    bool cancel;
  };
  for (const Case& c : {Case{"the note's lock", false, false}, Case{"the settings' lock", true, false},
                        Case{"Cancel while the save waits", false, true}}) {
    SCOPED_TRACE(c.name);
    const ZcStoppedLockHolder other([&](const ZcStoppedLockHolder::Stop& stop) {
      const int folder = ::open(m_Folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      std::optional<ZkNameLock> note;
      std::optional<ZcPrefsFileLock> settings;
      if (c.settings) {
        settings.emplace();
      } else {
        note.emplace(folder, "notes.zcx");
      }
      // A copy that did not get its lock ends instead: the save below is
      // judged only against a copy stopped holding it.
      if ((settings ? settings->Outcome() : note->Outcome()) == ZkLockOutcome::kHeld) stop();
    });
    ASSERT_TRUE(other.Stopped()) << "the other copy did not get its lock";
    // A cancel not heard would wait until the copy is killed, and save.
    const uint32_t waits = ZkSetLockWaitMs(c.cancel ? kZhGiveUpMs : 300);
    const LookWhileWaiting look(c.cancel);
    EXPECT_TRUE(TypeAndSave("an edit"));
    // Still stopped, it kept its lock throughout: a copy continued or
    // killed from outside (a signal sent to a process number used again)
    // lets it go during the wait, and the save rightly goes through.
    EXPECT_TRUE(ZcChildStopped(other.Pid())) << "the other copy was continued or killed during the save";
    ZkSetLockWaitMs(waits);
    EXPECT_TRUE(look.Answered()) << "the window did not answer while the save waited";
    const std::string held = "Held by process " + std::to_string(other.Pid()) + " (" + other.Name() + "). ";
    if (c.cancel) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
    } else if (c.settings) {
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "1: Another copy of the program is using the settings. | " + held +
                                "Nothing was saved: the text stays in the editor, to be saved once that copy is "
                                "done: " + notes});
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "1: Another program is saving this file. | " + held +
                                "Nothing was saved: the text stays in the editor, to be saved once that program "
                                "is done: " + notes});
    }
    EXPECT_TRUE(Tool().TextChanged());
    EXPECT_EQ(editor->text, "an edit");
    EXPECT_EQ(ReadFileBytes(notes), saved);
    EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
  }
  fs::remove(notes);
  EXPECT_FALSE(TypeAndSave("an edit"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + notes});
  EXPECT_EQ(ReadFileBytes(notes), EncryptedText("an edit", kStrongPassword, ZcxFlags::Defaults()));
}

// A save that fails leaves the encrypted file it was to replace whole, and
// the text still marked changed.
// A folder at the name is no file to replace: the save says so at once,
// asks nothing, and leaves the folder as it was.
TEST_F(TextTest, ASaveToAFoldersNameIsRefusedAtOnce) {
  const std::string folder = File("notes.zcx");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteFileBytes(folder + "/inside", Bytes{1, 2, 3});
  GetSystemUiDouble().Forget();
  EXPECT_TRUE(TypeAndSave("a text"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"1: Could not save file. It is a folder. | " + folder});
  EXPECT_EQ(ZcFolderNames(folder), std::vector<std::string>{"inside"});
  EXPECT_TRUE(Tool().TextChanged());
}

TEST_F(TextTest, AFailedSaveKeepsTheOldFile) {
  ASSERT_FALSE(TypeAndSave("the saved text"));
  const Bytes saved = ReadFileBytes(File("notes.zcx"));
  {
    BrokenTransfers broken(0, 1);
    EXPECT_TRUE(TypeAndSave("a newer text that is never saved"));
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not save file. The disk is full. | " + File("notes.zcx")});
  EXPECT_EQ(services.LogText().Std(), "Could not save file: No space left on device: " + File("notes.zcx") + "\r\n");
  EXPECT_EQ(ReadFileBytes(File("notes.zcx")), saved);
  EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
  EXPECT_TRUE(Tool().TextChanged());

  // A target whose folder is missing or read-only cannot be made at all:
  // one failure, one alert.
  for (const auto& [folder, reason] : UnwritableFolders()) {
    SCOPED_TRACE(folder);
    SetPath("FilB", folder + "/notes.zcx");
    EXPECT_TRUE(TypeAndSave("text"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not save file. " + reason + folder + "/notes.zcx"});
  }
}

// With XDG_CONFIG_HOME in a folder all may write (sticky, as /tmp is), a
// "Pellory" another user made there first (0777, hers), whose settings lock
// file she holds locked: the program keeps nothing there, and her lock holds
// no save back. The note saves at once, without a wait, and her folder stays
// as she left it. (Were her lock one the save waits for, every save would be
// refused after a wait: "Another program is saving this file.")
TEST_F(TextTest, AnotherUsersSettingsFolderHoldsNoSaveBack) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes folders of another user's";
  constexpr uid_t kNobody = 65534;
  ZcTempFolder shared;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
  const std::string hers = shared.File("Pellory");
  ASSERT_EQ(::mkdir(hers.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(hers.c_str(), 0777), 0);
  const std::string herLock = hers + "/PellorySafePrefs.lock";
  ZcWriteTestFile(herLock, "");
  for (const std::string& path : {hers, herLock}) ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  const int held = ::open(herLock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string before = config != nullptr ? config : "";
  setenv("XDG_CONFIG_HOME", shared.Path().c_str(), 1);
  ForgetPrefsFolder();
  ZcString settings("unchanged");
  GetPrefsFilePath(settings);  // the start, which says why the folder is not used
  EXPECT_TRUE(settings.IsEmpty());
  {
    const ZcLockWaitLimit waits(300);
    EXPECT_FALSE(TypeAndSave("a note"));
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx")});
  EXPECT_EQ(ZcFolderNames(hers), std::vector<std::string>{"PellorySafePrefs.lock"});
  ::close(held);
  setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  if (config == nullptr) unsetenv("XDG_CONFIG_HOME");
  ForgetPrefsFolder();
}

// A save is said only once the disk holds it: where the flush of the new
// note fails (a failing disk's EIO), the save fails with that reason,
// "file saved" is not said, the text stays changed and the old note stays.
// Where the flush of its folder fails, a new note the disk may not hold
// goes again, as not saved; one that replaced the old note is at its name,
// and the old note gone: one message says it was saved but the disk did
// not confirm it ("file saved" is not said before it), and the next save
// takes it for the text's own file, the program's own write (it asks
// nothing).
TEST_F(TextTest, ASaveWhoseFlushFailsSaysWhatTheDiskHolds) {
  using Refused = ZhFlushFaults::Refused;
  const std::string notes = File("notes.zcx");
  const std::vector<std::string> failed{"1: Could not save file. Disk error. | " + notes};
  for (const Refused refused : {Refused::kFiles, Refused::kFolders}) {
    const bool folder = refused == Refused::kFolders;
    SCOPED_TRACE(folder ? "the folder's flush fails" : "the file's flush fails");
    fs::remove(notes);
    {
      const ZhFlushFaults faults(refused, EIO, folder ? m_Folder.Path() : std::string());
      EXPECT_TRUE(TypeAndSave("a new note"));
    }
    EXPECT_EQ(Messages(), failed);
    EXPECT_TRUE(Tool().TextChanged());
    EXPECT_TRUE(Names().empty());

    ASSERT_FALSE(TypeAndSave("the saved text"));
    const Bytes saved = ReadFileBytes(notes);
    {
      const ZhFlushFaults faults(refused, EIO, folder ? m_Folder.Path() : std::string());
      EXPECT_EQ(TypeAndSave("an edit the disk may not hold"), !folder);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"notes.zcx"});
    if (!folder) {
      EXPECT_EQ(Messages(), failed);
      EXPECT_TRUE(Tool().TextChanged());
      EXPECT_EQ(ReadFileBytes(notes), saved);
      continue;
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "1: Saved, but the disk did not confirm it. | After a power cut the file may hold "
                              "its old text again: " + notes}));
    EXPECT_FALSE(Tool().TextChanged());
    EXPECT_EQ(ReadFileBytes(notes), EncryptedText("an edit the disk may not hold", kStrongPassword,
                                                  ZcxFlags::Defaults()));
    GetSystemUiDouble().Forget();
    EXPECT_FALSE(TypeAndSave("the next edit"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + notes});
  }
}

// "Save text file" refuses the banner as the program shows it, no key typed
// into it: the program's own text, not the user's. Whatever the user types
// is the user's text, saved as any other, also where it begins as the
// banner does (a key typed at its end) or with a key typed at its start.
TEST_F(TextTest, TheBannerAsShownIsRefusedAndATypedTextIsSaved) {
  const std::string banner = services.table[Code("BanT")];
  Send("UTbt");
  ASSERT_FALSE(Tool().TextChanged());
  services.Forget();
  EXPECT_TRUE(Tool().SaveEncryptedText());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: You are trying to save the banner text | "});
  EXPECT_TRUE(Names().empty());
  for (const std::string& typed : {banner + " And my own line.", "\t" + banner}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(TypeAndSave(typed));
    EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText(typed, kStrongPassword, ZcxFlags::Defaults()));
  }
}

TEST_F(TextTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    const char* password;
    bool editorAnswers;
    bool weakSalt;
    bool cancelDialog;
    std::string message;
  };
  const Case cases[] = {
      {"blank password", "", true, false, false, "1: Password is blank | "},
      {"weak password", "abc", true, false, false, "1: Password is too weak | "},
      {"no editor", kStrongPassword, false, false, false,
       "1: Error: Could not get the edited text. Try pasting it to another program. | "},
      {"weak salt", kStrongPassword, true, true, false, "1: Salt is too weak | "},
      {"dialog cancelled", kStrongPassword, true, false, true, "5: Save cancelled | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypePassword(c.password);
    editor = c.editorAnswers ? std::make_unique<EditorStandIn>(380) : nullptr;
    if (editor) editor->KeyRelease("a text to keep");
    Send("UTso", ZcMake<ZcStringEventData>(ZcString("0x12")));
    static_cast<void>(SetBoolPref(c.weakSalt, ZcString("UseSalt"), false, Code("UTus")));
    SetPath("FilB", c.cancelDialog ? "" : File("notes.zcx"));
    if (c.cancelDialog) Backend().QueueChooserCancel();
    services.Forget();
    StepWatch watch;
    EXPECT_TRUE(Tool().SaveEncryptedText());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(Tool().TextChanged());
  }
  EXPECT_EQ(Pref("FileB"), "");
}

// A cancel before the file is written leaves the old one; at step 5 the new
// file is complete, so the save completes.
TEST_F(TextTest, ACancelAtEachStep) {
  ASSERT_FALSE(TypeAndSave("old text"));
  const Bytes old = ReadFileBytes(File("notes.zcx"));
  for (int step = 2; step <= 5; ++step) {
    SCOPED_TRACE(step);
    StepWatch watch(step);
    const bool stopped = TypeAndSave("new text");
    if (step < 5) {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
      EXPECT_EQ(ReadFileBytes(File("notes.zcx")), old);
      EXPECT_TRUE(Tool().TextChanged());
    } else {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx")});
      EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText("new text", kStrongPassword, ZcxFlags::Defaults()));
      EXPECT_FALSE(Tool().TextChanged());
    }
  }
}

// A cancel while the text's file is read or deciphered into memory says
// that it was cancelled, never that the key is wrong, and the editor keeps
// what it showed.
TEST_F(TextTest, ACancelWhileTheFileIsReadOrDecipheredOpensNothing) {
  std::string note;
  while (note.size() < (size_t{3} << 20)) note += "A line of the note, as a note holds many of them.\n";
  WriteFileBytes(File("notes.zcx"), EncryptedText(note, kStrongPassword, ZcxFlags::Defaults()));
  for (const int32_t percent : {25, 75}) {
    SCOPED_TRACE(percent);
    editor->text = "shown before";
    services.Forget();
    BytesCancel cancel(percent);
    EXPECT_TRUE(Tool().EditEncryptedText());
    EXPECT_TRUE(cancel.sent);
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
    EXPECT_EQ(editor->text, "shown before");
    EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());
  }
}

TEST_F(TextTest, YesAtQuitSavesWithoutAReport) {
  editor->KeyRelease("unsaved at quit");
  Backend().QueueChoice(File("notes.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  services.Forget();
  StepWatch watch;
  EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit());
  EXPECT_TRUE(watch.steps.empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx")});
  EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText("unsaved at quit", kStrongPassword, ZcxFlags::Defaults()));
  EXPECT_FALSE(Tool().TextChanged());
}

// A text goes into the editor whole and, saved without an edit, comes back
// as the file it was, byte for byte: UTF-8 and every kind of line end as
// they are, a UTF-8 byte-order mark put back, UTF-16 with its mark shown as
// UTF-8 and written back as UTF-16, and a text that is not UTF-8 (Latin-1,
// Windows-1252, broken or overlong sequences) shown as Windows-1252 and
// written back as the bytes it was, its five unassigned bytes too. An edit
// keeps the form.
TEST_F(TextTest, ATextOpenedAndSavedComesBackByteForByte) {
  struct Case {
    const char* name;
    std::string plaintext;
    std::string shown;
    std::string savedAfterEdit;  // with "!" typed at the end
  };
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
  // A lead without its continuation, a surrogate, an overlong '/', a lead
  // of five bytes, a sequence cut by the end; and each byte of them as the
  // Windows-1252 character the editor shows.
  const std::string broken = "\xC3( \xED\xA0\x80 \xC0\xAF \xF8\x88\x80\x80\x80 \xE2\x82";
  const std::string brokenShown =
      "\xC3\x83( \xC3\xAD\xC2\xA0\xE2\x82\xAC \xC3\x80\xC2\xAF \xC3\xB8\xCB\x86\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC "
      "\xC3\xA2\xE2\x80\x9A";
  const std::string high = Windows1252HighBytes();
  const std::string highShown = kWindows1252HighShown;
  const Case cases[] = {
      {"ASCII", "plain\n", "plain\n", "plain\n!"},
      {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\xC3\xA9 \xE2\x82\xAC\n!"},
      {"Latin-1", "caf\xE9 cr\xE8me\r\n", "caf\xC3\xA9 cr\xC3\xA8me\r\n", "caf\xE9 cr\xE8me\r\n!"},
      {"Windows-1252, each of 0x80-0x9F", high + "\r\n", highShown + "\r\n", high + "\r\n!"},
      {"broken UTF-8", broken, brokenShown, broken + "!"},
      {"line ends", "one\r\ntwo\nthree\rfour\r\n", "one\r\ntwo\nthree\rfour\r\n", "one\r\ntwo\nthree\rfour\r\n!"},
      {"UTF-8 mark", "\xEF\xBB\xBFh\xC3\xA9llo", "h\xC3\xA9llo", "\xEF\xBB\xBFh\xC3\xA9llo!"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", "", "\xEF\xBB\xBF!"},
      {"UTF-8 mark inside", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF!"},
      // A mark before what is not UTF-8 is three Windows-1252 characters.
      {"UTF-8 mark before Latin-1", "\xEF\xBB\xBF\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9", "\xEF\xBB\xBF\xE9!"},
      {"UTF-16 little-endian", std::string("\xFF\xFEh\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE", 14), "h\xC3\xA9\r\n" + smile,
       std::string("\xFF\xFEh\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE!\0", 16)},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0h\x20\xAC\xD8\x3D\xDE\x00", 10), "h\xE2\x82\xAC" + smile,
       std::string("\xFE\xFF\0h\x20\xAC\xD8\x3D\xDE\x00\0!", 12)},
      // The marks of UTF-16 are Windows-1252 "\xFF\xFE" too: what is no
      // UTF-16 is read so.
      {"Latin-1 after a mark", "\xFF\xFEodd", "\xC3\xBF\xC3\xBEodd", "\xFF\xFEodd!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutNote(c.plaintext);
    EXPECT_FALSE(Tool().EditEncryptedText());
    EXPECT_EQ(editor->text, c.shown);
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Decryption complete | " + File("notes.zcx")});
    EXPECT_FALSE(Tool().TextChanged());
    EXPECT_TRUE(Boxes().empty());  // the method asks nothing: its command asks first
    if (!c.shown.empty()) {  // an empty editor is never saved
      EXPECT_FALSE(Tool().SaveEncryptedText());
      EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText(c.plaintext, kStrongPassword, ZcxFlags::Defaults()));
    }
    EXPECT_FALSE(TypeAndSave(c.shown + "!"));
    EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText(c.savedAfterEdit, kStrongPassword, ZcxFlags::Defaults()));
    EXPECT_TRUE(GetSystemUiDouble().Boxes().empty());
  }
}

// A text the editor cannot hold whole is not opened: a zero byte would cut
// it there, and a save would put the cut text over the file. The editor
// keeps what it held, and a save of that asks before it replaces the file.
TEST_F(TextTest, ATextTheEditorCannotHoldWholeIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::string plaintext;
  };
  const Case cases[] = {
      {"zero inside", std::string("before\0after", 12)},
      {"zero at the end", std::string("text\0", 5)},
      {"UTF-16 without its mark", std::string("h\0i\0", 4)},
      {"UTF-16 of an odd length", std::string("\xFF\xFEh\0i", 5)},
      {"UTF-16 with half a pair", std::string("\xFF\xFE\x3D\xD8h\0", 6)},
      {"UTF-16 with a zero", std::string("\xFF\xFEh\0\0\0", 6)},
      {"UTF-32", std::string("\xFF\xFE\0\0h\0\0\0", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = PutNote(c.plaintext);
    EXPECT_TRUE(Tool().EditEncryptedText());
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: This file holds bytes the editor cannot show | " +
                                                   File("notes.zcx")});
    EXPECT_EQ(editor->text, "unsaved changes");
    EXPECT_TRUE(Tool().TextChanged());
    EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());

    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(IDNO);
    EXPECT_TRUE(Tool().SaveEncryptedText());
    const std::string question = "This encrypted file already exists.\n" + File("notes.zcx") + "\nReplace it?";
    EXPECT_EQ(Boxes(), std::vector<std::string>{question});
    EXPECT_EQ(ReadFileBytes(File("notes.zcx")), file);
  }
}

// What the editor holds is saved in the form of its file: a character
// Windows-1252 lacks is refused in a Windows-1252 file, naming the form, the
// file kept as it was and the text in the editor; those it has go in as its
// bytes. A byte that starts no UTF-8 sequence (pasted from a box that holds
// a file's name) is the Windows-1252 character the editor shows for it, and
// is saved as that character in every form; a text of no file is UTF-8.
TEST_F(TextTest, EachCharacterIsSavedInTheFormOfItsFile) {
  struct Case {
    const char* name;
    std::string plaintext;
    std::string typed;   // the editor's text when saved
    std::string saved;   // the file's text after the save; empty: refused
  };
  const Case cases[] = {
      {"the euro sign and quotes in Windows-1252", "caf\xE9", "caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9Cok\xE2\x80\x9D",
       "caf\xE9 \x80\x93ok\x94"},
      {"an unassigned byte's character in Windows-1252", "caf\xE9", "caf\xC3\xA9\xC2\x81", "caf\xE9\x81"},
      {"Greek in Windows-1252", "caf\xE9", "caf\xC3\xA9 \xCE\xA9", ""},
      {"U+0080 in Windows-1252", "caf\xE9", "caf\xC3\xA9\xC2\x80", ""},
      {"a byte of no sequence in Windows-1252", "caf\xE9", "caf\xC3\xA9 \x80", "caf\xE9 \x80"},
      {"a byte of no sequence in UTF-8", "caf\xC3\xA9", "caf\xC3\xA9 \xE9", "caf\xC3\xA9 \xC3\xA9"},
      {"a byte of no sequence in UTF-16", std::string("\xFF\xFEh\0i\0", 6), "hi \xE9t\xE9",
       std::string("\xFF\xFEh\0i\0 \0\xE9\0t\0\xE9\0", 14)},
      {"Greek in UTF-8", "caf\xC3\xA9", "caf\xC3\xA9 \xCE\xA9", "caf\xC3\xA9 \xCE\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = PutNote(c.plaintext);
    ASSERT_FALSE(Tool().EditEncryptedText());
    if (c.saved.empty()) {
      EXPECT_TRUE(TypeAndSave(c.typed));
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "1: The text holds characters that cannot be saved as Windows-1252, the form of its "
                                "file | " + File("notes.zcx")});
      EXPECT_EQ(ReadFileBytes(File("notes.zcx")), file);
      EXPECT_TRUE(Tool().TextChanged());
      EXPECT_EQ(editor->text, c.typed);
      continue;
    }
    EXPECT_FALSE(TypeAndSave(c.typed));
    EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText(c.saved, kStrongPassword, ZcxFlags::Defaults()));
  }
  // A text of no file is saved as UTF-8 (once the note is given up for a
  // help text, and the file's replacing confirmed).
  ASSERT_FALSE(Tool().TextChanged());
  Send("UTh1");
  GetSystemUiDouble().ScriptAnswer(IDYES);
  EXPECT_FALSE(TypeAndSave("hi \xE9t\xE9"));
  EXPECT_EQ(ReadFileBytes(File("notes.zcx")),
            EncryptedText("hi \xC3\xA9t\xC3\xA9", kStrongPassword, ZcxFlags::Defaults()));
}

// "Edit text file" over unsaved edits asks first, as the end of the program
// does: Cancel keeps the edits, No drops them, Yes saves them and loads the
// file they were saved to.
TEST_F(TextTest, EditingAFileAsksAboutUnsavedEditsFirst) {
  ASSERT_FALSE(TypeAndSave("saved text"));
  struct Case {
    int32_t answer;
    std::string editor;
    std::string file;
  };
  const Case cases[] = {
      {IDCANCEL, "typed after the save", "saved text"},
      {IDNO, "saved text", "saved text"},
      {IDYES, "typed after the save", "typed after the save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_FALSE(TypeAndSave("saved text"));
    editor->KeyRelease("typed after the save");
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(c.answer);
    Send("UTee");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The text has changed.\nWould you like to save your changes?\n" +
                                                File("notes.zcx")});
    EXPECT_EQ(editor->text, c.editor);
    EXPECT_EQ(ReadFileBytes(File("notes.zcx")), EncryptedText(c.file, kStrongPassword, ZcxFlags::Defaults()));
  }
  // Without edits nothing is asked.
  GetSystemUiDouble().Forget();
  Send("UTee");
  EXPECT_TRUE(Boxes().empty());
}

// The Yes of the unsaved-text question saves a text into its own file, the
// one it was opened from, under the key it was opened with, and the question
// names that file: the box names another by then (the next file to open),
// and the boxes hold another password. Every command that asks it: "Edit
// text file", the help's "How to..." texts, the banner, and Exit (which the
// update's question runs too).
TEST_F(TextTest, YesToTheUnsavedTextQuestionSavesTheTextIntoItsOwnFile) {
  const std::string notes = File("notes.txt.zcx");
  const std::string letter = File("letter.txt.zcx");
  const std::string other = "An0ther-Str0ng-Passw0rd!";
  const Bytes theLetter = EncryptedText("Dear Sir,", other.c_str(), ZcxFlags::Defaults());
  for (const Asker& asker : Askers()) {
    SCOPED_TRACE(asker.name);
    WriteFileBytes(notes, EncryptedText("my notes", kStrongPassword, kSalted, kNoteSalt));
    WriteFileBytes(letter, theLetter);
    static_cast<void>(SetBoolPref(true, ZcString("UseSalt"), false, Code("UTus")));
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(kNoteSalt.c_str())));
    SetPath("FilB", notes);
    TypePassword(kStrongPassword);
    ASSERT_FALSE(Tool().EditEncryptedText());
    editor->KeyRelease("my notes, edited");
    TypeIntoBox("FilB", letter);
    TypePassword(other.c_str());
    static_cast<void>(SetBoolPref(false, ZcString("UseSalt"), false, Code("UTus")));
    GetSystemUiDouble().Forget();
    services.Forget();
    // Yes, and Yes again to any question that follows.
    GetSystemUiDouble().ScriptAnswer(IDYES);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    asker.ask();
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"The text has changed.\nWould you like to save your changes?\n" + notes});
    EXPECT_EQ(ReadFileBytes(letter), theLetter);
    EXPECT_EQ(ReadFileBytes(notes), EncryptedText("my notes, edited", kStrongPassword, kSalted, kNoteSalt));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], "4: Encryption complete - file saved | " + notes);
    Tool().SetQuitting(false);
  }
}

// A text of no file of its own (a help text or the banner typed into, at
// its start too; a new text) is never saved by the unsaved-text question
// into the file the box names, here a picture the user just viewed: the
// question says the text is in no file yet, and Yes asks for a new file's
// name in the save chooser, which opens in the box's folder with no name
// and changes no box. The text goes to the file named there, under the
// boxes' key; a cancel there saves nothing and stops what asked; the
// picture's own name chosen there is asked about first, naming it, and No
// keeps it.
TEST_F(TextTest, YesForATextOfNoFileSavesItOnlyToAFileTheUserNames) {
  const std::string picture = File("holiday.png.zcx");
  const Bytes thePicture = EncryptedText("\x89PNG\r\n the picture", kStrongPassword, ZcxFlags::Defaults());
  struct Put {
    const char* name;
    const char* command;  // what puts the program's text into the editor
    std::function<std::string(const std::string&)> type;  // what the user makes of it
  };
  const Put texts[] = {
      {"a help text typed into", "UTh1", [](const std::string& shown) { return shown + "x"; }},
      {"the banner typed into at its start", "UTbt", [](const std::string& shown) { return "\t" + shown; }},
      {"a new text", "ClTx", [](const std::string&) { return std::string("a new note"); }},
  };
  const std::string question = "The text has changed.\nWould you like to save your changes?\n" +
                               services.table[Code("VxNf")];
  int number = 0;
  for (const Put& text : texts) {
    for (const Asker& asker : Askers()) {
      SCOPED_TRACE(std::string(text.name) + ", " + asker.name);
      WriteFileBytes(picture, thePicture);
      Tool().SetTextChanged(false);
      Send(text.command);
      const std::string typed = text.type(editor->text);
      editor->KeyRelease(typed);
      TypeIntoBox("FilB", picture);
      const std::string chosen = File("note" + std::to_string(++number) + ".zcx");
      Backend().QueueChoice(chosen);
      GetSystemUiDouble().Forget();
      GetSystemUiDouble().ScriptAnswer(IDYES);
      services.Forget();
      asker.ask();
      EXPECT_EQ(Boxes(), std::vector<std::string>{question});
      ASSERT_FALSE(Backend().Choosers().empty());
      const ZhChooserRecord& asked = Backend().Choosers().back();
      EXPECT_EQ(asked.mode, ZbChooserMode::Save);
      EXPECT_EQ(asked.title, "Save encrypted file as...");
      EXPECT_EQ(asked.folder, m_Folder.Path());
      EXPECT_EQ(asked.name, "");
      EXPECT_EQ(ReadFileBytes(chosen), EncryptedText(typed, kStrongPassword, ZcxFlags::Defaults()));
      EXPECT_EQ(ReadFileBytes(picture), thePicture);
      EXPECT_EQ(Pref("FileB"), picture);
      ASSERT_FALSE(Messages().empty());
      EXPECT_EQ(Messages()[0], "4: Encryption complete - file saved | " + chosen);
      Tool().SetQuitting(false);
    }
  }

  // Cancel in the chooser, and the picture's own name chosen there with No
  // to the question that names it: nothing is saved, the help text is not
  // shown, the text stays unsaved, and each says only that.
  const std::string replace = "This encrypted file already exists.\n" + picture + "\nReplace it?";
  struct Answer {
    const char* name;
    std::function<void()> choose;
    std::vector<std::string> boxes;
    std::vector<std::string> said;
  };
  const Answer answers[] = {
      {"a cancel", [] { Backend().QueueChooserCancel(); }, {question}, {"5: Save cancelled | "}},
      {"the picture's name, then No", [&] { Backend().QueueChoice(picture); }, {question, replace},
       {"5: The text was not saved. It is still in the editor. | " + picture}},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    Send("ClTx");
    editor->KeyRelease("kept in the editor");
    answer.choose();
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(IDYES);
    GetSystemUiDouble().ScriptAnswer(IDNO);
    services.Forget();
    Send("UTh2");
    EXPECT_EQ(Boxes(), answer.boxes);
    EXPECT_EQ(Messages(), answer.said);
    EXPECT_EQ(editor->text, "kept in the editor");
    EXPECT_TRUE(Tool().TextChanged());
    EXPECT_EQ(ReadFileBytes(picture), thePicture);
  }
}

// A save over the text's own file keeps the key its text was read with (the
// password, the salt and the three key options, as the file's flags byte
// holds them), as it keeps the text's form, whatever the boxes hold by then:
// a word typed into the password box by mistake, a salt option changed for
// other work. The file opens as it did, and the save says what of the boxes
// it did not follow; a kept salt that another one typed replaces in the
// settings is shown, for the user to keep. A save to another file follows
// the boxes.
TEST_F(TextTest, ASaveOverItsOwnFileKeepsTheKeyTheTextWasReadWith) {
  const std::string salt = "0x00112233445566778899aabbccddeeff";
  const std::string other = "An0ther-Str0ng-Passw0rd!";
  // The boxes and options as the user leaves them before "Save text file".
  struct Boxes {
    std::string password;
    std::string salt;
    ZcxFlags flags;
  };
  struct Case {
    const char* name;
    ZcxFlags read;      // the flags of the file opened
    Boxes changedTo;    // the boxes after "Edit text file"
    std::string said;   // what differs, "" for no note
    bool saltShown;     // the kept salt, no longer the stored one
  };
  const ZcxFlags defaults = ZcxFlags::Defaults();  // 06
  const ZcxFlags salted{true, true, true};        // 07
  const Case cases[] = {
      {"nothing changed", salted, {kStrongPassword, salt, salted}, "", false},
      {"Use Salt turned off", salted, {kStrongPassword, salt, defaults}, "Use Salt", false},
      {"Use Salt turned on", defaults, {kStrongPassword, salt, salted}, "Use Salt", false},
      {"a word typed into the password box", defaults, {other, salt, defaults}, "the password", false},
      {"another salt typed", salted, {kStrongPassword, "0xfeedface0123456789", salted}, "the salt", true},
      // A file of no salt has no salt to keep.
      {"another salt typed, the file of no salt", defaults, {kStrongPassword, "0xfeedface0123456789", defaults}, "",
       false},
      {"the same salt in capitals", salted, {kStrongPassword, "0x00112233445566778899AABBCCDDEEFF", salted}, "",
       false},
      {"Hash password and the added salt off", defaults, {kStrongPassword, salt, ZcxFlags{false, false, false}},
       "Hash password, the added salt", false},
      {"everything", salted, {"", "", ZcxFlags{false, false, false}},
       "the password, Use Salt, Hash password, the added salt", true},
  };
  const auto setOptions = [](ZcxFlags flags) {
    for (const auto& [key, code, value] : {std::tuple{"UseSalt", "UTus", flags.useSalt},
                                           std::tuple{"HashPw", "UThp", flags.hashPw},
                                           std::tuple{"Added", "UTas", flags.added}}) {
      static_cast<void>(SetBoolPref(value, ZcString(key), false, Code(code)));
    }
  };
  // Whether `path` holds `text` under the key the note was read with.
  const auto opensAsRead = [&](const std::string& path, ZcxFlags flags, const std::string& text) {
    const Bytes bytes = ReadFileBytes(path);
    ZcByteBuffer plaintext;
    ZcxDecryptInfo info;
    const ZcxStatus status = ZcxDecryptBuffer(bytes.data(), bytes.size(), ZcString(kStrongPassword),
                                              ZcString(salt.c_str()), plaintext, &info);
    return status == ZcxStatus::kDone && info.flags == flags &&
           std::string(reinterpret_cast<const char*>(plaintext.Data()), plaintext.Size()) == text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcByteBuffer note;
    ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>("my note"), 7, ZcString(kStrongPassword),
                               ZcString(salt.c_str()), c.read, note),
              ZcxStatus::kDone);
    WriteFileBytes(File("notes.zcx"), Bytes(note.Data(), note.Data() + note.Size()));
    SetPath("FilB", File("notes.zcx"));
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(salt.c_str())));
    TypePassword(kStrongPassword);
    ASSERT_FALSE(Tool().EditEncryptedText());

    setOptions(c.changedTo.flags);
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(c.changedTo.salt.c_str())));
    TypePassword(c.changedTo.password.c_str());
    EXPECT_FALSE(TypeAndSave("my note, edited"));
    std::vector<std::string> said{"4: Encryption complete - file saved | " + File("notes.zcx")};
    if (!c.said.empty()) said.push_back("5: " + services.table[Code("VxKk")] + " | " + c.said);
    if (c.saltShown) said.push_back("1: " + services.table[Code("VxSe")] + " | " + salt);
    EXPECT_EQ(Messages(), said);
    EXPECT_TRUE(opensAsRead(File("notes.zcx"), c.read, "my note, edited"));
    // Saved again: still the key it was read with.
    EXPECT_FALSE(TypeAndSave("my note, edited twice"));
    EXPECT_TRUE(opensAsRead(File("notes.zcx"), c.read, "my note, edited twice"));
    setOptions(defaults);
  }

  // Saved to another file, the text takes the boxes' key, which that file
  // then keeps.
  TypePassword(other.c_str());
  SetPath("FilB", File("copy.zcx"));
  EXPECT_FALSE(TypeAndSave("my note, copied"));
  EXPECT_EQ(ReadFileBytes(File("copy.zcx")), EncryptedText("my note, copied", other.c_str(), defaults));
  TypePassword(kStrongPassword);
  EXPECT_FALSE(TypeAndSave("my note, copied and edited"));
  EXPECT_EQ(ReadFileBytes(File("copy.zcx")), EncryptedText("my note, copied and edited", other.c_str(), defaults));
}

// The text's own file is the file itself (its device and inode), however
// its name is spelt: opened as "data/n.zcx" and saved as "data//n.zcx",
// "data/./n.zcx", "h/../data/n.zcx" or through a linked folder, or the
// other way round, it keeps the key it was read with (here under the salt,
// flags 07) and asks nothing, whatever word is in the password box.
TEST_F(TextTest, TheTextsOwnFileIsKnownByItselfNotByTheSpellingOfItsName) {
  const std::string& salt = kNoteSalt;
  const std::string plain = "data/n.zcx";
  fs::create_directory(File("data"));
  fs::create_directory(File("h"));
  fs::create_directory_symlink(File("data"), File("linked"));
  // The options as the note holds them: only the password box differs.
  static_cast<void>(SetBoolPref(true, ZcString("UseSalt"), false, Code("UTus")));
  for (const char* spelling : {"data//n.zcx", "data/./n.zcx", "h/../data/n.zcx", "linked/n.zcx"}) {
    for (const bool openedPlain : {true, false}) {
      SCOPED_TRACE(std::string(spelling) + (openedPlain ? ", opened as " + plain : ", saved as " + plain));
      const std::string opened = File(openedPlain ? plain : spelling);
      const std::string saved = File(openedPlain ? spelling : plain);
      WriteFileBytes(File(plain), EncryptedText("my note", kStrongPassword, kSalted, salt));
      SetPath("FilB", opened);
      Send("UTso", ZcMake<ZcStringEventData>(ZcString(salt.c_str())));
      TypePassword(kStrongPassword);
      ASSERT_FALSE(Tool().EditEncryptedText());

      SetPath("FilB", saved);
      TypePassword("An0ther-Str0ng-Passw0rd!");
      GetSystemUiDouble().Forget();
      EXPECT_FALSE(TypeAndSave("my note, edited"));
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + saved,
                                                      "5: " + services.table[Code("VxKk")] + " | the password"}));
      const Bytes bytes = ReadFileBytes(File(plain));
      ZcByteBuffer plaintext;
      ZcxDecryptInfo info;
      ASSERT_EQ(ZcxDecryptBuffer(bytes.data(), bytes.size(), ZcString(kStrongPassword), ZcString(salt.c_str()),
                                 plaintext, &info),
                ZcxStatus::kDone);
      EXPECT_EQ(info.flags, kSalted);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(plaintext.Data()), plaintext.Size()), "my note, edited");
    }
  }
}

// The text's own file is the file itself under any of its names, not only
// the name in the folder it was opened from: another name (a hard link in
// another folder) that it had when opened is its own file, saved over
// without a question under the key it was read with (and said to keep the
// old file under its other name); a name it was renamed to since is its own
// file changed since (the rename changed its status), asked about as such.
TEST_F(TextTest, TheTextsOwnFileIsKnownUnderItsOtherNames) {
  services.table[Code("VxHl")] =
      "Saved as a new file: the other names (hard links) of the file it replaced still hold that file as it was.";
  fs::create_directory(File("data"));
  fs::create_directory(File("other"));
  const std::string opened = File("data/n.zcx");
  const std::string named = File("other/m.zcx");
  static_cast<void>(SetBoolPref(true, ZcString("UseSalt"), false, Code("UTus")));
  struct Case {
    const char* name;
    std::function<void()> beforeOpening;
    std::function<void()> afterOpening;
    std::vector<std::string> asked;
    std::string linksSaid;
  };
  const Case cases[] = {
      {"a hard link it had when opened", [&] { fs::create_hard_link(opened, named); }, [] {}, {},
       "1: " + services.table[Code("VxHl")] + " | " + named},
      {"renamed since", [] {}, [&] { fs::rename(opened, named); },
       {"This encrypted file changed since its text was opened or saved.\n" + named + "\nReplace it?"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(named);
    WriteFileBytes(opened, EncryptedText("my note", kStrongPassword, kSalted, kNoteSalt));
    c.beforeOpening();
    SetPath("FilB", opened);
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(kNoteSalt.c_str())));
    TypePassword(kStrongPassword);
    ASSERT_FALSE(Tool().EditEncryptedText());
    c.afterOpening();
    SetPath("FilB", named);
    TypePassword("An0ther-Str0ng-Passw0rd!");
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(IDYES);
    EXPECT_FALSE(TypeAndSave("my note, edited"));
    EXPECT_EQ(Boxes(), c.asked);
    std::vector<std::string> said{"4: Encryption complete - file saved | " + named};
    if (!c.linksSaid.empty()) said.push_back(c.linksSaid);
    said.push_back("5: " + services.table[Code("VxKk")] + " | the password");
    EXPECT_EQ(Messages(), said);
    EXPECT_EQ(ReadFileBytes(named), EncryptedText("my note, edited", kStrongPassword, kSalted, kNoteSalt));
  }
}

// A save over the text's own file under the key it was read with, whose
// salt is no longer the one stored (another salt typed meanwhile, which
// replaces it in the settings), shows that salt as "Encrypt file" does: the
// file opens with nothing else.
TEST_F(TextTest, ASaveUnderAKeptSaltNoLongerStoredShowsThatSalt) {
  static_cast<void>(SetBoolPref(true, ZcString("UseSalt"), false, Code("UTus")));
  WriteFileBytes(File("notes.zcx"), EncryptedText("my note", kStrongPassword, kSalted, kNoteSalt));
  Send("UTso", ZcMake<ZcStringEventData>(ZcString(kNoteSalt.c_str())));
  ASSERT_FALSE(Tool().EditEncryptedText());
  Send("UTso", ZcMake<ZcStringEventData>(ZcString("0xfeedface0123456789")));
  EXPECT_FALSE(TypeAndSave("my note, edited"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + File("notes.zcx"),
                                                  "5: " + services.table[Code("VxKk")] + " | the salt",
                                                  "1: " + services.table[Code("VxSe")] + " | " + kNoteSalt}));
}

TEST_F(TextTest, AWrongPasswordLeavesTheEditorAsItWas) {
  WriteFileBytes(File("notes.zcx"), EncryptedText("secret", kStrongPassword, ZcxFlags::Defaults()));
  editor->KeyRelease("my draft");
  TypePassword("An0ther-Str0ng-Passw0rd!");
  EXPECT_TRUE(Tool().EditEncryptedText());
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"1: Decryption failed - incorrect keys or damaged file | " + File("notes.zcx")});
  EXPECT_EQ(editor->text, "my draft");
  EXPECT_TRUE(Tool().TextChanged());
}

}  // namespace

namespace {

// The print module as the tool reaches it: records what it was asked to
// print and answers as told.
class PrintLinkStandIn : public ZcTextPrintLink {
 public:
  PrintLinkStandIn() : m_Previous(InstallTextPrintLink(this)) {}
  ~PrintLinkStandIn() override { InstallTextPrintLink(m_Previous); }
  bool PrintText(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers, int32_t tabWidth,
                 const ZcString& proposedFile, ZcString& printedTo) override {
    asked.push_back(text.StdCopy() + " | " + title.StdCopy() + " | " + (withDate ? "date" : "") + " " +
                    (withPageNumbers ? "pages" : "") + " " + std::to_string(tabWidth));
    proposed.push_back(proposedFile.StdCopy());
    printedTo = ZcString(writes.c_str());
    return notPrinted;
  }
  std::vector<std::string> asked;
  std::vector<std::string> proposed;  // the file a printer that writes one was to propose, each time
  std::string writes;                 // the file the print wrote, empty for a printer that writes none
  bool notPrinted = false;

 private:
  ZcTextPrintLink* m_Previous;
};

class PrintTextTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    services.table[Code("Ms40")] = "Text is blank";
    services.table[Code("Ms41")] = "Text printed";
  }
};

// A text print is titled (and its job named) by the text's own file: the
// file it was opened from or last saved to, whatever file the box names by
// then; a text of no file by none (the print module names it by the
// program). A printer that writes a file proposes one beside that file,
// named as its plaintext with ".pdf" appended, a folder the user chose,
// where the printer's own default is the folder the program was started
// in. A text of no file proposes none.
TEST_F(PrintTextTest, TheTitleIsTheNameOfTheTextsOwnFile) {
  PrintLinkStandIn printer;
  const std::string notes = File("notes.txt.zcx");
  WriteFileBytes(notes, EncryptedText("Dear diary,\n\tto-day", kStrongPassword, ZcxFlags::Defaults()));
  struct Step {
    const char* name;
    std::function<void()> make;
    std::string title;
    std::string proposed;
  };
  const Step steps[] = {
      {"a text of no file", [&] { editor->KeyRelease("Dear diary,\n\tto-day"); }, "", ""},
      {"opened, and another file in the box",
       [&] {
         SetPath("FilB", notes);
         ASSERT_FALSE(Tool().EditEncryptedText());
         SetPath("FilB", File("letter.txt.zcx"));
       },
       "notes.txt.zcx", File("notes.txt.pdf")},
      {"saved to another file, and the box emptied",
       [&] {
         SetPath("FilB", File("copy.txt.zcx"));
         ASSERT_FALSE(Tool().SaveEncryptedText());
         SetPath("FilB", "");
       },
       "copy.txt.zcx", File("copy.txt.pdf")},
      {"a help text", [] { Send("UTh1"); }, "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.make();
    printer.asked.clear();
    printer.proposed.clear();
    services.Forget();
    Send("PTtx");
    ASSERT_EQ(printer.asked.size(), 1u);
    EXPECT_NE(printer.asked[0].find(" | " + step.title + " | date pages 8"), std::string::npos) << printer.asked[0];
    EXPECT_EQ(printer.proposed, std::vector<std::string>{step.proposed});
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Text printed | "});
  }
}

// A print to a file says which file it wrote; one to a printer that writes
// none says only that the text was printed (above).
TEST_F(PrintTextTest, APrintToAFileSaysWhichFile) {
  PrintLinkStandIn printer;
  printer.writes = File("notes.txt.pdf");
  editor->KeyRelease("Dear diary");
  services.Forget();
  Send("PTtx");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Text printed | " + File("notes.txt.pdf")});
}

TEST_F(PrintTextTest, TextPrintedIsSaidOnlyAfterACleanPrint) {
  PrintLinkStandIn printer;
  printer.notPrinted = true;  // cancelled, refused or failed
  editor->KeyRelease("text");
  services.Forget();
  Send("PTtx");
  EXPECT_EQ(printer.asked.size(), 1u);
  EXPECT_TRUE(Messages().empty());
  // An empty editor, and no editor at all.
  editor->KeyRelease("");
  Send("PTtx");
  editor.reset();
  Send("PTtx");
  EXPECT_EQ(printer.asked.size(), 1u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "1: Text is blank | ",
                            "1: Error: Could not get the edited text. Try pasting it to another program. | "}));
}

}  // namespace
