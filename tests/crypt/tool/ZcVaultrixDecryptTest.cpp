#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "crypt/ZcxFormat.h"
#include "foundation/ZcSizeGuard.h"
#include "app/ZcPrefsFile.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kSalt = "0x9f3c2a7718e4b6d05c";
const std::string kWrongKeysOrDamage = "1: Decryption failed - incorrect keys or damaged file | ";

Bytes Encrypted(const Bytes& plaintext, const char* password, const char* salt, ZcxFlags flags) {
  ZcByteBuffer file;
  EXPECT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(password), ZcString(salt), flags, file),
            ZcxStatus::kDone);
  return Bytes(file.Data(), file.Data() + file.Size());
}

class DecryptTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    Send("UTaw");  // weak passwords allowed: the golden files' are not all strong
  }
  // The encrypted file "in.zcx" with `bytes`, the target "out.txt", and the
  // keys typed.
  void Prepare(const Bytes& bytes, const char* password, const char* salt = "") {
    WriteFileBytes(File("in.zcx"), bytes);
    SetPath("FilB", File("in.zcx"));
    SetPath("FilA", File("out.txt"));
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(salt)));
    TypePassword(password);
  }
};

TEST_F(DecryptTest, DecryptsEveryFlagCombinationAndTheGoldenFiles) {
  const Bytes plaintext = Pattern(2 * 1024 * 1024 + 5);  // several of the engine's chunks
  for (int bits = 0; bits < 8; ++bits) {
    SCOPED_TRACE(bits);
    fs::remove(File("out.txt"));
    const ZcxFlags flags = ZcxFlags::FromByte(static_cast<uint8_t>(bits));
    Prepare(Encrypted(plaintext, kStrongPassword, kSalt, flags), kStrongPassword, kSalt);
    EXPECT_FALSE(Tool().DecryptFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Decryption complete | " + File("out.txt")});
    EXPECT_EQ(ReadFileBytes(File("out.txt")), plaintext);
  }
  const Bytes plain = ReadFixture("plain.txt");
  for (const GoldenFile& golden : kGoldenFiles) {
    SCOPED_TRACE(golden.file);
    fs::remove(File("out.txt"));
    Prepare(ReadFixture(golden.file), golden.password, golden.salt);
    GetSystemUiDouble().Forget();
    if (!golden.trailer) GetSystemUiDouble().ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().DecryptFile());
    // The older form has no digest: asked about first, the result is written
    // but not verified.
    EXPECT_EQ(Boxes().size(), golden.trailer ? 0u : 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              (golden.trailer ? "4: Decryption complete | "
                                              : "1: Decryption complete, but the file holds no digest: the result "
                                                "could not be verified | ") +
                              File("out.txt")});
    EXPECT_EQ(ReadFileBytes(File("out.txt")), plain);
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.zcx", "out.txt"}));
  }
}

// A file that does not end in the trailer has no digest, so a damaged one
// (cut short, a bit of its tag flipped) reads as one of the older form: it is
// decrypted, to a file or into memory, only when the user says Yes, and No is
// the default. A No says the file was not decrypted (rather than say nothing,
// the alerts line keeping whatever it showed before).
TEST_F(DecryptTest, AFileWithoutADigestIsDecryptedOnlyOnYes) {
  const Bytes good = Encrypted(Pattern(5000), kStrongPassword, "", ZcxFlags::Defaults());
  Bytes flipped = good;
  flipped[good.size() - 2] ^= 0x01;  // the 'X' of the tag
  const std::pair<const char*, Bytes> cases[] = {
      {"cut by 1", Bytes(good.begin(), good.end() - 1)},
      {"cut by 41", Bytes(good.begin(), good.end() - 41)},
      {"tag bit flipped", flipped},
  };
  const std::string question =
      "This file holds no digest: it may be damaged, or made by an older version.\n" + File("in.zcx") +
      "\nDecrypt it anyway?";
  ZcByteBuffer& buffer = Tool().ByteBuffer();
  ZcVaultrix::FileKey key;
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    fs::remove(File("out.txt"));
    Prepare(bytes, kStrongPassword);
    ASSERT_TRUE(buffer.Allocate(3));
    GetSystemUiDouble().Forget();
    EXPECT_TRUE(Tool().DecryptFile());
    EXPECT_TRUE(Tool().DecryptToMemory(key));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{question, question}));
    for (const ZcShownBox& box : GetSystemUiDouble().Boxes())
      EXPECT_EQ(box.style, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    const std::string notDecrypted = "5: The file was not decrypted. | " + File("in.zcx");
    EXPECT_EQ(Messages(), (std::vector<std::string>{notDecrypted, notDecrypted}));
    EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
    EXPECT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    services.Forget();

    GetSystemUiDouble().ScriptAnswer(IDYES);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().DecryptFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Decryption complete, but the file holds no digest: the result "
                                                   "could not be verified | " + File("out.txt")});
    EXPECT_EQ(ReadFileBytes(File("out.txt")).size(), bytes.size());
    EXPECT_FALSE(Tool().DecryptToMemory(key));
    EXPECT_EQ(buffer.Size(), bytes.size());
  }
}

TEST_F(DecryptTest, TheReportShowsSevenOfItsEightSteps) {
  Prepare(Encrypted(Pattern(300000), kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  StepWatch watch;
  EXPECT_FALSE(Tool().DecryptFile());
  EXPECT_EQ(watch.title, "Decryption");
  EXPECT_EQ(watch.nestedTitle, "Bytes decrypted");
  EXPECT_EQ(watch.stepCount, 8);
  EXPECT_EQ(watch.startValue, 100);
  EXPECT_EQ(watch.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(watch.nestedSteps.empty());
  EXPECT_TRUE(std::is_sorted(watch.nestedSteps.begin(), watch.nestedSteps.end()));
}

// A wrong key or a damaged file is found only by the digest, which cannot
// tell them apart: the message says both, and names the file. The plaintext
// written so far never gets the target's name.
TEST_F(DecryptTest, WrongKeysAndDamageLeaveNoOutput) {
  const Bytes good = Encrypted(Pattern(150000), kStrongPassword, kSalt, ZcxFlags{true, true, true});
  Bytes damaged = good;
  damaged[70000] ^= 0x20;
  Bytes cut(good.end() - 30, good.end());  // the format's tag, too short for a trailer
  struct Case {
    const char* name;
    Bytes file;
    const char* password;
    const char* salt;
    std::string message;
  };
  const Case cases[] = {
      {"wrong password", good, "Tr0ub4dor&3-Horse?", kSalt, kWrongKeysOrDamage},
      {"wrong salt", good, kStrongPassword, "0x9f3c2a7718e4b6d05d", kWrongKeysOrDamage},
      {"damaged data", damaged, kStrongPassword, kSalt, kWrongKeysOrDamage},
      {"truncated trailer", cut, kStrongPassword, kSalt, kWrongKeysOrDamage},
      {"salt needed", good, kStrongPassword, "", "1: File requires your Salt value but it is blank | "},
      {"empty file", {}, kStrongPassword, kSalt, "1: File was empty | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.file, c.password, c.salt);
    StepWatch watch;
    EXPECT_TRUE(Tool().DecryptFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message + File("in.zcx")});
    EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
    EXPECT_LT(watch.steps.back(), 7);
  }
}

TEST_F(DecryptTest, RefusalsBeforeTheReportTouchNoFile) {
  WriteFileBytes(File("in.zcx"), Encrypted(Pattern(100), kStrongPassword, "", ZcxFlags::Defaults()));
  WriteFileBytes(File("taken.txt"), Pattern(3));
  struct Case {
    const char* name;
    const char* password;
    std::string fileA;
    std::string message;
  };
  const Case cases[] = {
      {"blank password", "", File("out.txt"), "1: Password is blank | "},
      {"blank target", kStrongPassword, "", "1: Target file name is blank | "},
      {"existing target", kStrongPassword, File("taken.txt"),
       "1: Unencrypted file already exists | " + File("taken.txt")},
      {"target is the input", kStrongPassword, File("in.zcx"),
       "1: Unencrypted file already exists | " + File("in.zcx")},
      {"folder as target", kStrongPassword, m_Folder.Path(),
       "1: Unencrypted file already exists | " + m_Folder.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPath("FilB", File("in.zcx"));
    SetPath("FilA", c.fileA);
    TypePassword(c.password);
    PathEvents events;
    StepWatch watch;
    EXPECT_TRUE(Tool().DecryptFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(Backend().Choosers().empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.zcx", "taken.txt"}));
  }
  // A weak password while weak ones are not allowed.
  Send("UTaw");
  SetPath("FilA", File("out.txt"));
  TypePassword("abc");
  EXPECT_TRUE(Tool().DecryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Password is too weak | "});
}

// The dialog opens only when the stored encrypted file does not exist; a
// chosen ".zcx" name in any case gives the target, any other keeps it.
TEST_F(DecryptTest, TheEncryptedFileIsChosenOnlyWhenNeeded) {
  const Bytes plaintext = Pattern(999);
  const Bytes file = Encrypted(plaintext, kStrongPassword, "", ZcxFlags::Defaults());
  WriteFileBytes(File("REPORT.ZCX"), file);
  WriteFileBytes(File("report.bin"), file);
  TypePassword(kStrongPassword);
  struct Case {
    const char* name;
    std::string storedB;
    const char* chosen;  // null: no dialog
    std::string storedA;
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::string written;
  };
  const Case cases[] = {
      {"zcx ending", "", "REPORT.ZCX", File("kept.txt"), {"FilB " + File("REPORT.ZCX"), "FilA " + File("REPORT")},
       {"4: Decryption complete | " + File("REPORT")}, "REPORT"},
      // A stored name of nothing there is said before the dialog opens.
      {"other ending", File("gone.zcx"), "report.bin", File("kept.txt"), {"FilB " + File("report.bin")},
       {"1: No file has this name | " + File("gone.zcx"), "4: Decryption complete | " + File("kept.txt")},
       "kept.txt"},
      {"other ending, no target", "", "report.bin", "", {"FilB " + File("report.bin")},
       {"1: Target file name is blank | "}, ""},
      {"derived target exists", "", "REPORT.ZCX", File("kept.txt"),
       {"FilB " + File("REPORT.ZCX"), "FilA " + File("REPORT")},
       {"1: Unencrypted file already exists | " + File("REPORT")}, ""},
      {"stored file exists", File("report.bin"), nullptr, File("kept.txt"), {},
       {"4: Decryption complete | " + File("kept.txt")}, "kept.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("kept.txt"));
    fs::remove(File("REPORT"));
    if (std::string(c.name) == "derived target exists") WriteFileBytes(File("REPORT"), Pattern(1));
    SetPath("FilB", c.storedB);
    SetPath("FilA", c.storedA);
    const size_t dialogs = Backend().Choosers().size();
    if (c.chosen) Backend().QueueChoice(File(c.chosen));
    services.Forget();
    PathEvents events;
    Tool().DecryptFile();
    EXPECT_EQ(Backend().Choosers().size(), dialogs + (c.chosen ? 1 : 0));
    if (c.chosen) {
      EXPECT_EQ(Backend().Choosers().back().title, "Select encrypted file...");
      EXPECT_EQ(Pref("FileB"), File(c.chosen));
    }
    EXPECT_EQ(events.seen, c.events);
    EXPECT_EQ(Messages(), c.messages);
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFileBytes(File(c.written)), plaintext);
    }
  }
  // A cancelled dialog: an Alert, nothing announced or changed.
  SetPath("FilB", "");
  SetPath("FilA", File("kept.txt"));
  Backend().QueueChooserCancel();
  services.Forget();
  PathEvents events;
  EXPECT_TRUE(Tool().DecryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File open cancelled | "});
  EXPECT_TRUE(events.seen.empty());
  EXPECT_EQ(Pref("FileA"), File("kept.txt"));
  // A file chosen to edit or view makes no file: the original's box, of
  // other work, keeps its name.
  Backend().QueueChoice(File("REPORT.ZCX"));
  services.Forget();
  PathEvents chosenToRead;
  ZcVaultrix::FileKey key;
  EXPECT_FALSE(Tool().DecryptToMemory(key));
  EXPECT_EQ(chosenToRead.seen, std::vector<std::string>{"FilB " + File("REPORT.ZCX")});
  EXPECT_EQ(Pref("FileA"), File("kept.txt"));
  Tool().ByteBuffer().Free();
}

// Before the result is in place a cancel leaves nothing; at step 7 it is
// complete and stays.
TEST_F(DecryptTest, ACancelAtEachStep) {
  const Bytes plaintext = Pattern(5000);
  Prepare(Encrypted(plaintext, kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    fs::remove(File("out.txt"));
    services.Forget();
    StepWatch watch(step);
    const bool stopped = Tool().DecryptFile();
    if (step < 7) {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
      EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
    } else {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Decryption complete | " + File("out.txt")});
      EXPECT_EQ(ReadFileBytes(File("out.txt")), plaintext);
    }
  }
}

// Where the file system has no unnamed files (FAT, several FUSE file
// systems), a decryption writes into a named temporary file. Killed in its
// middle (SIGKILL), the run leaves that file with the plaintext written so
// far, and the names of its files never reach the settings: the next start
// clears and removes it all the same, for its folder was recorded on the
// disk before the file was made.
TEST_F(DecryptTest, ADecryptionKilledWithoutUnnamedFilesIsClearedAtTheNextStart) {
  const Bytes plaintext = Pattern(1024 * 1024);  // several of the engine's chunks
  WriteFileBytes(File("in.zcx"), Encrypted(plaintext, kStrongPassword, "", ZcxFlags::Defaults()));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        ::close(ready[0]);
        ZkSetAnonymousWrites(false);
        // Stands still once it has written plaintext into the decryption's folder.
        class Stalling : public ZkFileCalls {
         public:
          Stalling(int signal, std::string folder) : m_Signal(signal), m_Folder(std::move(folder)) {}
          int64_t WriteSome(int fd, const void* buffer, size_t count) override {
            const int64_t put = ZkFileCalls::WriteSome(fd, buffer, count);
            const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
            if (target.string().rfind(m_Folder, 0) != 0) return put;
            static_cast<void>(::write(m_Signal, "w", 1));
            for (;;) ::pause();
          }

         private:
          int m_Signal;
          std::string m_Folder;
        };
        static Stalling stalling(ready[1], m_Folder.Path() + "/");
        ZkInstallFileCalls(&stalling);
        Prepare(ReadFileBytes(File("in.zcx")), kStrongPassword);
        static_cast<void>(Tool().DecryptFile());
        ::_exit(1);
      },
      childRefused);
  ASSERT_GT(child, 0) << childRefused;
  ::close(ready[1]);
  char written = 0;
  ASSERT_TRUE(ZhReadWithin(ready[0], &written, 1, "a decryption killed at its write")) << "the decryption wrote nothing";
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::vector<std::string> left = Names();
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(left[0].rfind(".zk-write-", 0), 0u) << left[0];
  // Kept open, the file shows what the sweep leaves in it.
  const int witness = ::open(File(left[0]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(witness, 0);
  const Bytes before = ReadFileBytes(File(left[0]));
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before, Bytes(plaintext.begin(), plaintext.begin() + static_cast<long>(before.size())));

  // The next start, which has never heard of this folder but from the record.
  EXPECT_EQ(Pref("FileA"), "");
  VaultrixStartStopHook(true);
  ASSERT_TRUE(StartSweepEnded());
  EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
  Bytes after(before.size(), 0xEE);
  EXPECT_EQ(::pread(witness, after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
  ::close(witness);
  EXPECT_EQ(after, Bytes(before.size(), 0)) << "not cleared";
}

// Where the file system has no unnamed files, a decryption records its folder
// in its copy's own record before it makes its named temporary file: another
// copy of the program stopped by Ctrl+Z in the middle of its own write (its
// record locked, an older program's record's lock held too) holds it back not
// at all, and its file is left to it. (Were its folder recorded in a record
// the other copy keeps locked, the decryption would wait a few seconds for
// that lock, then make no file and say that another copy is using the
// record.)
TEST_F(DecryptTest, AnotherCopyStoppedInItsWriteHoldsNoDecryptionBack) {
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string folder = fs::path(settings.StdCopy()).parent_path().string();
  ZcTempFolder elsewhere;
  const bool anonymous = ZkSetAnonymousWrites(false);
  const ZcStoppedLockHolder other([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkFolderLock lock(folder, WriteFolderRecordName().StdCopy() + ".lock");
    ZkNewFile standing;
    if (standing.Open(elsewhere.File("standing.txt")) == ZkFileResult::kOk &&
        standing.Write("its plaintext", 13) == ZkFileResult::kOk) {
      stop();
    }
  });
  ASSERT_TRUE(other.Stopped());
  Prepare(Encrypted(Pattern(5000), kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  services.Forget();
  EXPECT_FALSE(Tool().DecryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Decryption complete | " + File("out.txt")});
  EXPECT_EQ(Names(), (std::vector<std::string>{"in.zcx", "out.txt"}));
  const std::vector<std::string> left = ZcFolderNames(elsewhere.Path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ZcReadTestFile(elsewhere.File(left[0])), "its plaintext");
  ZkSetAnonymousWrites(anonymous);
}

// The disk of the settings full: every write there fails (ENOSPC), the
// output's own disk writes as it does.
class SettingsDiskFull : public ZkFileCalls {
 public:
  explicit SettingsDiskFull(std::string folder) : m_Folder(std::move(folder) + "/") {
    m_Previous = ZkInstallFileCalls(this);
  }
  ~SettingsDiskFull() override { ZkInstallFileCalls(m_Previous); }
  SettingsDiskFull(const SettingsDiskFull&) = delete;
  SettingsDiskFull& operator=(const SettingsDiskFull&) = delete;
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    std::error_code error;
    const std::string written = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
    if (!error && written.rfind(m_Folder, 0) == 0) return errno = ENOSPC, -1;
    return m_Previous->WriteSome(fd, buffer, count);
  }

 private:
  const std::string m_Folder;
  ZkFileCalls* m_Previous;
};

// A decryption refused because the record of write folders could not take
// its folder, the disk that holds the settings being full, says so: a
// full disk is named as the reason, not left out.
TEST_F(DecryptTest, ARecordRefusedForAFullDiskSaysTheDiskIsFull) {
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string folder = fs::path(settings.StdCopy()).parent_path().string();
  const bool anonymous = ZkSetAnonymousWrites(false);
  Prepare(Encrypted(Pattern(5000), kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  services.Forget();
  {
    const SettingsDiskFull full(folder);
    EXPECT_TRUE(Tool().DecryptFile());
  }
  // The salt typed into its box, saved first, is not saved either, and
  // says so.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "1: Could not create file. The disk is full. | " + settings.StdCopy(),
                            "1: Could not save file. Its folder could not be recorded. | The folder could not be "
                            "recorded in the settings, for the next start to clear what an interrupted write leaves "
                            "there: the disk that holds the settings is full: " + File("out.txt")}));
  EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
  ZkSetAnonymousWrites(anonymous);
}

TEST_F(DecryptTest, ReadAndWriteErrorsLeaveNoOutput) {
  Prepare(Encrypted(Pattern(3 * 1024 * 1024), kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  struct Case {
    const char* name;
    int failingRead;
    int failingWrite;
    std::vector<std::string> messages;
  };
  // A failed read or write (EIO, ENOSPC) is titled by its reason and gives
  // the system's reason and then the file, as the log does.
  const std::string full = "1: Could not save file. The disk is full. | " + File("out.txt");
  const std::string unread = "1: Could not read file. Disk error. | " + File("in.zcx");
  const Case cases[] = {
      {"first read", 1, 0, {unread}},
      {"read in the middle", 2, 0, {unread}},
      {"first write", 0, 1, {full}},
      {"write in the middle", 0, 2, {full}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Forget();
    {
      BrokenTransfers broken(c.failingRead, c.failingWrite);
      EXPECT_TRUE(Tool().DecryptFile());
    }
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(services.LogText().Std(), c.failingWrite == 0 ? std::string()
                                                            : "Could not save file: No space left on device: " +
                                                                  File("out.txt") + "\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
  }
  // A target whose folder is missing or read-only cannot be made: one
  // failure, one alert.
  for (const auto& [folder, reason] : UnwritableFolders()) {
    SCOPED_TRACE(folder);
    SetPath("FilA", folder + "/out.txt");
    services.Forget();
    EXPECT_TRUE(Tool().DecryptFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not save file. " + reason + folder + "/out.txt"});
  }
}

// An encrypted file saved over while it is decrypted, to a file or into
// memory, is said to have changed, not to have been opened with wrong
// keys; nothing is written and the byte buffer stays as it was.
TEST_F(DecryptTest, AnEncryptedFileSavedWhileItIsReadHasChanged) {
  Prepare(Encrypted(Pattern(700000), kStrongPassword, "", ZcxFlags::Defaults()), kStrongPassword);
  const std::string changed = "1: Could not read file. It changed while read. | " +
                              File("in.zcx");
  ZcByteBuffer& buffer = Tool().ByteBuffer();
  ASSERT_TRUE(buffer.Allocate(2));
  ZcVaultrix::FileKey key;
  for (const bool intoMemory : {false, true}) {
    SCOPED_TRACE(intoMemory ? "into memory" : "to a file");
    ZcAgeFile(File("in.zcx"));
    services.Forget();
    {
      // Saved over as the reader looks for the file's end.
      const ZcChangeAtFileCall saving(ZcChangeAtFileCall::At::kReadAtEnd, 1,
                                      [&] { ZcWriteInPlace(File("in.zcx"), "SAVED"); });
      EXPECT_TRUE(intoMemory ? Tool().DecryptToMemory(key) : Tool().DecryptFile());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{changed});
    EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});
    EXPECT_EQ(buffer.Size(), 2u);
  }
}

TEST_F(DecryptTest, DecryptsIntoTheByteBufferWithSpareZeros) {
  const Bytes plaintext = Pattern(70000);
  Prepare(Encrypted(plaintext, kStrongPassword, kSalt, ZcxFlags{true, true, true}), kStrongPassword, kSalt);
  StepWatch watch;
  ZcVaultrix::FileKey key;
  EXPECT_FALSE(Tool().DecryptToMemory(key));
  EXPECT_TRUE(Messages().empty());
  // The key it was decrypted with is handed out, for a save back over it.
  EXPECT_TRUE(key.known);
  EXPECT_EQ(key.password.Std(), kStrongPassword);
  EXPECT_EQ(key.salt.Std(), kSalt);
  EXPECT_TRUE(key.flags.useSalt && key.flags.added && key.flags.hashPw);
  EXPECT_EQ(watch.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(watch.stepCount, 8);
  ZcByteBuffer& buffer = Tool().ByteBuffer();
  ASSERT_EQ(buffer.Size(), plaintext.size());
  EXPECT_TRUE(std::equal(plaintext.begin(), plaintext.end(), buffer.Data()));
  EXPECT_EQ(Bytes(buffer.Data() + buffer.Size(), buffer.Data() + buffer.Size() + 64), Bytes(64, 0));
  EXPECT_EQ(Names(), std::vector<std::string>{"in.zcx"});  // nothing on disk
}

// The byte buffer takes the plaintext only on success: a wrong key, a cancel
// or a refusal leaves it as it was.
TEST_F(DecryptTest, TheByteBufferIsKeptOnEveryFailure) {
  const Bytes file = Encrypted(Pattern(4000), kStrongPassword, kSalt, ZcxFlags{true, true, true});
  ZcByteBuffer& buffer = Tool().ByteBuffer();
  ASSERT_TRUE(buffer.Allocate(5));
  std::fill(buffer.Data(), buffer.Data() + 5, 0xAB);
  struct Case {
    const char* name;
    const char* password;
    const char* salt;
    int cancelAt;
    std::string message;
  };
  const Case cases[] = {
      {"wrong password", "Tr0ub4dor&3-Horse?", kSalt, -1, kWrongKeysOrDamage + File("in.zcx")},
      {"salt blank", kStrongPassword, "", -1, "1: File requires your Salt value but it is blank | " + File("in.zcx")},
      {"cancel at 1", kStrongPassword, kSalt, 1, "1: Cancelled | "},
      {"cancel at 4", kStrongPassword, kSalt, 4, "1: Cancelled | "},
      {"cancel at 6", kStrongPassword, kSalt, 6, "1: Cancelled | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(file, c.password, c.salt);
    StepWatch watch(c.cancelAt);
    ZcVaultrix::FileKey key;
    EXPECT_TRUE(Tool().DecryptToMemory(key));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    ASSERT_EQ(buffer.Size(), 5u);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 5), Bytes(5, 0xAB));
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
  }
}

// A file beyond what the program may hold in memory is refused before
// anything is read or allocated.
TEST_F(DecryptTest, AFileTooLargeForMemoryIsRefused) {
  {
    std::ofstream out(File("in.zcx"), std::ios::binary);
  }
  ASSERT_EQ(truncate(File("in.zcx").c_str(), static_cast<off_t>(kZcAllocationCap)), 0);  // sparse
  SetPath("FilB", File("in.zcx"));
  TypePassword(kStrongPassword);
  ZcByteBuffer& buffer = Tool().ByteBuffer();
  ASSERT_TRUE(buffer.Allocate(1));
  ZcVaultrix::FileKey key;
  EXPECT_TRUE(Tool().DecryptToMemory(key));
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Insufficient memory | "});
  EXPECT_EQ(buffer.Size(), 1u);
}

}  // namespace

namespace {

// The save of the editor text settles only the encrypted file: a name that
// does not exist yet serves, the original file's name is never touched.
TEST_F(FileNamesTest, ChoosingTheEncryptedFileForASave) {
  struct Case {
    const char* name;
    const char* storedB;
    int dialog;  // 0 none, 1 a choice, 2 cancelled
    bool stops;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"stored name, no file yet", "/data/new.zcx", 0, false, {}},
      {"no name, chosen", "", 1, false, {}},
      {"no name, cancelled", "", 2, true, {"5: Save cancelled | "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPath("FilA", "/data/original.txt");
    SetPath("FilB", c.storedB);
    const size_t dialogs = Backend().Choosers().size();
    if (c.dialog == 1) Backend().QueueChoice("/data/chosen.zcx");
    if (c.dialog == 2) Backend().QueueChooserCancel();
    services.Forget();
    PathEvents events;
    const std::string fileA = Tool().OriginalPath().StdCopy();
    EXPECT_EQ(Tool().ChooseEncryptedFile(ZcVaultrix::FileUse::kSaving), c.stops);
    EXPECT_EQ(Backend().Choosers().size(), dialogs + (c.dialog != 0 ? 1 : 0));
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(events.seen, c.dialog == 1 ? std::vector<std::string>{"FilB /data/chosen.zcx"}
                                         : std::vector<std::string>{});
    EXPECT_EQ(Pref("FileA"), "/data/original.txt");
    EXPECT_EQ(Tool().OriginalPath().Std(), fileA);
  }
}

}  // namespace

namespace {

// One rule for a file a box names for a command to read ("Encrypt file"'s
// original; "Decrypt file", "Edit text file" and "View image file"'s
// encrypted file): a name of nothing there is said, naming it, and the
// chooser opens in its folder with no file named, so that it selects none
// to be taken for the one meant; a cancel there says so. A name of a folder
// is refused with its reason before the name of the file to be made is
// looked at, and opens no chooser. The chooser of "Sha256 hash of file",
// which opens every time, starts in the folder of a file hashed last that
// is gone the same way, and says nothing.
TEST_F(FileNamesTest, ANamedFileToReadThatIsNotThereIsSaidAndChosenInItsFolder) {
  TypePassword(kStrongPassword);
  ASSERT_TRUE(fs::create_directory(File("docs")));
  WriteFileBytes(File("taken.txt"), Pattern(3));
  WriteFileBytes(File("taken.txt.zcx"), Pattern(3));
  struct Command {
    const char* what;
    const char* box;
    int32_t cancelKind;
    std::function<bool()> run;
  };
  ZcVaultrix::FileKey key;
  const Command commands[] = {
      {"Encrypt file", "FilA", kMessageInfo, [this] { return Tool().EncryptFile(); }},
      {"Decrypt file", "FilB", kMessageAlert, [this] { return Tool().DecryptFile(); }},
      {"Edit text file, View image file", "FilB", kMessageAlert, [&] { return Tool().DecryptToMemory(key); }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.what);
    const bool original = std::string(command.box) == "FilA";
    // The other box names a file that is there, which a folder named in
    // this one must not be judged by.
    SetPath(original ? "FilB" : "FilA", File(original ? "taken.txt.zcx" : "taken.txt"));
    const std::string missing = File(original ? "nosuch.txt" : "nosuch.txt.zcx");
    SetPath(command.box, missing);
    SetPath(original ? "FilB" : "FilA", File(original ? "taken.txt.zcx" : "taken.txt"));
    services.Forget();
    const size_t choosers = Backend().Choosers().size();
    Backend().QueueChooserCancel();
    EXPECT_TRUE(command.run());
    ASSERT_EQ(Backend().Choosers().size(), choosers + 1);
    EXPECT_EQ(Backend().Choosers().back().folder, m_Folder.Path());
    EXPECT_EQ(Backend().Choosers().back().name, "") << "the chooser is handed a name of no file";
    EXPECT_EQ(Messages(), (std::vector<std::string>{"1: No file has this name | " + missing,
                                                    std::to_string(command.cancelKind) + ": File open cancelled | "}));

    SetPath(command.box, File("docs"));
    SetPath(original ? "FilB" : "FilA", File(original ? "taken.txt.zcx" : "taken.txt"));
    services.Forget();
    EXPECT_TRUE(command.run());
    EXPECT_EQ(Backend().Choosers().size(), choosers + 1) << "a folder is there: no chooser";
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not open file. It is a folder. | " +
                                                   File("docs")});
  }
  // The file hashed last, gone since.
  ASSERT_TRUE(SetStringPrefValue(ZcString(File("hashed.txt").c_str()), ZcString("FileC")));
  services.Forget();
  Backend().QueueChooserCancel();
  EXPECT_TRUE(Tool().HashFile());
  EXPECT_EQ(Backend().Choosers().back().folder, m_Folder.Path());
  EXPECT_EQ(Backend().Choosers().back().name, "");
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File open cancelled | "});
  EXPECT_EQ(Names(), (std::vector<std::string>{"docs", "taken.txt", "taken.txt.zcx"}));
}

}  // namespace
