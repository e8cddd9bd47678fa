// "Delete original after encryption" at its end: what goes with the name
// (the text, overwritten on the disk first), what is looked at just before
// (the content of both files, not only their times) and a deletion that
// cannot happen (not asked about). The tool's commands as the window sends
// them; the question answered by the system box double.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "crypt/ZcxFiles.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/support/LockingChild.h"

namespace fs = std::filesystem;

namespace {

const std::string kOverwritten =
    "Its text is overwritten with zeros before the file goes. Copies kept elsewhere stay: backups, snapshots, and "
    "old copies that some disks and flash drives keep.";

class DeleteOriginalTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("VxOw")] = kOverwritten;
    services.table[Code("VxNo")] = "The original file was deleted, but part of its text may still be on the disk";
    services.table[Code("VxNl")] = "bytes of its text stay in the disk's free space, where a disk tool could read them";
    services.table[Code("VxKc")] =
        "The original file was kept, because another program changed it while it was being deleted.";
    services.table[Code("VxKz")] = "bytes at its start are zeros now; the encrypted file holds their text";
    services.table[Code("VxNm")] = "The original file was deleted, but another program gave it a second name "
                                   "meanwhile. That name is left, holding zeros.";
    services.table[Code("VxKn")] = "The original file was kept under a new name, because another file took its name "
                                   "meanwhile.";
    SetOption("DelOrig", "UTdo", true);
    TypePassword(kStrongPassword);
  }
  std::string Folder() const { return fs::path(File("a")).parent_path().string(); }
  // The original at `original` holding `text`, to be encrypted into
  // `encrypted`, which does not exist yet.
  void Prepare(const std::string& original, const Bytes& text, const std::string& encrypted) {
    WriteFileBytes(original, text);
    Choose(original, encrypted);
  }
  // The original at `original`, as it is, to be encrypted into `encrypted`.
  void Choose(const std::string& original, const std::string& encrypted) {
    fs::remove(encrypted);
    ZcAgeFile(original);
    SetPath("FilA", original);
    SetPath("FilB", encrypted);
    services.Forget();
    GetSystemUiDouble().Forget();
  }
  // What a run showed, as lines: the question's boxes, "-", the messages.
  std::vector<std::string> Shown(const ZcSystemUiDouble& ui) const {
    std::vector<std::string> lines;
    for (const ZcShownBox& box : ui.Boxes()) lines.push_back(box.text.StdCopy());
    lines.push_back("-");
    for (const std::string& line : Messages()) lines.push_back(line);
    return lines;
  }
  // The text the encrypted file at `path` decrypts to under the test's key.
  static Bytes Decrypted(const std::string& path) {
    ZcByteBuffer plaintext;
    EXPECT_EQ(ZcxDecryptFileToMemory(ZcString(path), ZcString(kStrongPassword), ZcString(), plaintext),
              ZcxStatus::kDone);
    return Bytes(plaintext.Data(), plaintext.Data() + plaintext.Size());
  }
};

// Watches the original file through a witness opened on it before the run,
// which still reads its blocks once its name has gone, and stands for the
// disk a power cut would leave: the names the file has there are those its
// folder held when it was last flushed (the rest a cut drops), and its
// zeros are on it only once flushed. Each flush of its data notes whether
// every byte read as zero then, and whether its own name was still on the
// disk. It can also stand for the disk under the overwrite (a copy-on-write
// one, where every overwrite takes new blocks, filling after `room` bytes;
// one that fails the flush with `flushError`) and for another program
// writing to the file while it is overwritten: `atWrite` is done before the
// overwrite's write numbered `actAtWrite`, `atFlush` before its flush,
// `atUnlink` before the removal of a name in its folder, each once (and
// the hooks below).
class OriginalWatch : public ZkFileCalls {
 public:
  explicit OriginalWatch(std::string path)
      : m_Path(std::move(path)), m_Witness(::open(m_Path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(m_Witness, 0) << m_Path;
    EXPECT_EQ(::fstat(m_Witness, &m_File), 0);
    EXPECT_EQ(::stat(fs::path(m_Path).parent_path().c_str(), &m_Folder), 0);
    m_OnTheDisk = {fs::path(m_Path).filename().string()};
    m_Previous = ZkInstallFileCalls(this);
  }
  ~OriginalWatch() override {
    ZkInstallFileCalls(m_Previous);
    ::close(m_Witness);
  }
  OriginalWatch(const OriginalWatch&) = delete;
  OriginalWatch& operator=(const OriginalWatch&) = delete;

  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
    if (!IsOriginal(fd)) return ZkFileCalls::WriteAt(fd, buffer, count, offset);
    if (++m_Writes == actAtWrite) Once(atWrite);
    if (UnderItsName()) zerosUnderItsName = true;
    if (room == 0) return errno = ENOSPC, -1;
    const int64_t put = ZkFileCalls::WriteAt(fd, buffer, std::min<uint64_t>(count, room), offset);
    if (put > 0) room -= static_cast<uint64_t>(put);
    return put;
  }
  int FlushData(int fd) override {
    if (IsOriginal(fd)) {
      Once(atFlush);
      flushes.push_back(std::string(Cleared() ? "zeros" : "text") +
                        (UnderItsName() ? " under its name" : " without a name"));
      if (flushError != 0) return errno = flushError, -1;
    }
    return ZkFileCalls::FlushData(fd);
  }
  int Unlink(int folder, const std::string& name) override {
    if (IsFolder(folder)) Once(atUnlink);
    return ZkFileCalls::Unlink(folder, name);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (IsFolder(folder)) Once(atMove);
    return ZkFileCalls::RenameExclusive(folder, from, to);
  }
  int Sync(int fd) override {
    // Only a flush of its folder with the file off its name: the encrypted
    // file's folder, the same, is flushed before the deletion too.
    if (IsFolder(fd) && !UnderItsNameNow()) {
      Once(atSync);
      if (syncError != 0) return errno = syncError, -1;
    }
    const int synced = ZkFileCalls::Sync(fd);
    if (synced == 0 && IsFolder(fd)) m_OnTheDisk = NamesNow();
    return synced;
  }
  // Whether every byte the original held reads as zero through the witness.
  bool Cleared() const {
    std::string bytes(static_cast<size_t>(m_File.st_size), 'u');
    return ::pread(m_Witness, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           std::count(bytes.begin(), bytes.end(), '\0') == static_cast<long>(bytes.size());
  }
  // Whether the file holds no more blocks on the disk than it did: its holes
  // are holes still.
  bool BlocksKept() const {
    struct stat now {};
    return ::fstat(m_Witness, &now) == 0 && now.st_blocks <= m_File.st_blocks;
  }
  // The names a power cut now would leave the file in its folder.
  const std::vector<std::string>& NamesOnTheDisk() const { return m_OnTheDisk; }
  // Where the file is now, as a program that holds it open reaches it.
  std::string Where() const { return fs::read_symlink("/proc/self/fd/" + std::to_string(m_Witness)).string(); }

  std::vector<std::string> flushes;
  bool zerosUnderItsName = false;  // a zero went to the file while its name was on the disk
  uint64_t room = UINT64_MAX;
  int flushError = 0;
  int actAtWrite = 0;
  std::function<void()> atWrite;
  std::function<void()> atFlush;
  std::function<void()> atUnlink;
  std::function<void()> atMove;  // before a name in its folder is moved
  // Before its folder is flushed once it has left its name (the move's
  // flush, the removal's), which then fails with `syncError`.
  std::function<void()> atSync;
  int syncError = 0;

 private:
  bool IsOriginal(int fd) const {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == m_File.st_dev && info.st_ino == m_File.st_ino;
  }
  bool IsFolder(int fd) const {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == m_Folder.st_dev && info.st_ino == m_Folder.st_ino;
  }
  bool UnderItsNameNow() const {
    const std::vector<std::string> names = NamesNow();
    return std::find(names.begin(), names.end(), fs::path(m_Path).filename().string()) != names.end();
  }
  bool UnderItsName() const {
    return std::find(m_OnTheDisk.begin(), m_OnTheDisk.end(), fs::path(m_Path).filename().string()) !=
           m_OnTheDisk.end();
  }
  // The names the file has in its folder now.
  std::vector<std::string> NamesNow() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(m_Path).parent_path())) {
      struct stat info {};
      if (::lstat(entry.path().c_str(), &info) == 0 && info.st_dev == m_File.st_dev && info.st_ino == m_File.st_ino)
        names.push_back(entry.path().filename().string());
    }
    return names;
  }
  static void Once(std::function<void()>& action) {
    const std::function<void()> now = std::move(action);
    action = nullptr;
    if (now) now();
  }

  std::string m_Path;
  int m_Witness;
  struct stat m_File {};
  struct stat m_Folder {};
  std::vector<std::string> m_OnTheDisk;
  ZkFileCalls* m_Previous = nullptr;
  int m_Writes = 0;
};

// Deleting the original is the point of the option: its text goes from the
// disk, not only its name. The file leaves its name for a private one
// first, on the disk (the folder flushed), so that a power cut while it is
// overwritten never leaves it partly zeros at its name; its bytes are then
// overwritten with zeros and flushed, and its private name goes, on the
// disk too, before the deletion is said done. A file with other names keeps
// its text under them, and nothing is overwritten.
TEST_F(DeleteOriginalTest, TheOriginalsTextIsOverwrittenOnTheDiskBeforeItsNameGoes) {
  const std::string original = File("a.txt");
  // More than one piece of the zeros written, and not a whole number of them.
  const Bytes text = Pattern(300001);
  struct Case {
    const char* name;
    int32_t answer;
    bool otherName;
    std::vector<std::string> flushes;
    bool cleared;
    std::vector<std::string> onTheDisk;  // the file's names a power cut would leave, once it was said done
  };
  const Case cases[] = {
      {"its only name, Yes", IDYES, false, {"zeros without a name"}, true, {}},
      {"its only name, No", IDNO, false, {}, false, {"a.txt"}},
      {"one of two names, Yes", IDYES, true, {}, false, {"backup.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("backup.txt"));
    Prepare(original, text, File("a.zcx"));
    if (c.otherName) fs::create_hard_link(original, File("backup.txt"));
    GetSystemUiDouble().ScriptAnswer(c.answer);
    {
      OriginalWatch watch(original);
      EXPECT_FALSE(Tool().EncryptFile());
      ASSERT_EQ(Boxes().size(), 1u);
      // The question says what goes with the name, and what the overwrite
      // cannot reach.
      EXPECT_EQ(Boxes()[0].substr(Boxes()[0].rfind('\n') + 1),
                c.otherName ? "It has other names (hard links), which keep its text. Only this name is deleted."
                            : kOverwritten);
      EXPECT_EQ(watch.flushes, c.flushes);
      EXPECT_FALSE(watch.zerosUnderItsName);
      EXPECT_EQ(watch.Cleared(), c.cleared);
      EXPECT_EQ(watch.NamesOnTheDisk(), c.onTheDisk);
    }
    EXPECT_EQ(fs::exists(original), c.answer != IDYES);
    if (c.otherName) {
      EXPECT_EQ(ReadFileBytes(File("backup.txt")), text);
    }
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// Where the file system keeps no times that a write in place changes (FAT
// through FUSE), an in-place change at the same size looks like no change
// to the file's identity. The deletion therefore reads both files again,
// as step 6 of the report: the encrypted file must decrypt under its key
// with its digest whole, and that digest must be the digest of the
// original's bytes as they are then. Otherwise the original stays, as it
// is, and the alert says why.
TEST_F(DeleteOriginalTest, TheContentOfBothFilesIsCheckedNotTheirTimes) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  // Three of the engine's chunks: a change after the first is read is not
  // in the encrypted file.
  const Bytes text = Pattern(600 * 1024);
  Bytes saved = text;
  std::copy_n("SAVED", 5, saved.begin());
  const std::string originalChanged =
      "1: Error deleting file. It changed since read. | The file changed after it was read: " + original;
  const std::string encryptedChanged =
      "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
      "again. | The file changed after it was read: " + encrypted;
  struct Case {
    const char* name;
    std::function<void()> whileRead;   // at the encryption's second read
    std::function<void()> whileAsked;  // while the question is shown
    std::string kept;                  // the alert; "" when deleted
    Bytes originalAfter;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, nullptr, "", {}},
      {"the encrypted file written in place at its size", nullptr,
       [&] { ZcWriteInPlaceUnseen(encrypted, "not what was written"); }, encryptedChanged, text},
      {"the original written in place at its size", nullptr, [&] { ZcWriteInPlaceUnseen(original, "SAVED"); },
       originalChanged, saved},
      {"the original written in place while it was encrypted", [&] { ZcWriteInPlaceUnseen(original, "SAVED"); },
       nullptr, originalChanged, saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, encrypted);
    ChangingWhileAsked ui(c.whileAsked);
    ui.ScriptAnswer(IDYES);
    StepWatch watch;
    {
      std::unique_ptr<ZcChangeAtFileCall> reading;
      if (c.whileRead) reading = std::make_unique<ZcChangeAtFileCall>(ZcChangeAtFileCall::At::kRead, 2, c.whileRead);
      EXPECT_FALSE(Tool().EncryptFile());
    }
    EXPECT_EQ(ui.Boxes().size(), 1u);
    ASSERT_FALSE(watch.steps.empty());
    EXPECT_EQ(watch.steps.back(), 6);
    if (c.kept.empty()) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                     "deleted: " + original});
      EXPECT_FALSE(fs::exists(original));
      EXPECT_EQ(Decrypted(encrypted), text);
    } else {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted, c.kept}));
      EXPECT_EQ(ReadFileBytes(original), c.originalAfter);
    }
  }
}

// A cancel while both files are read again keeps the original: the
// encryption is complete, the deletion is not made.
TEST_F(DeleteOriginalTest, ACancelWhileTheFilesAreReadAgainKeepsTheOriginal) {
  const Bytes text = Pattern(600 * 1024);
  Prepare(File("a.txt"), text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  StepWatch cancel(6);
  EXPECT_FALSE(Tool().EncryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx")});
  EXPECT_EQ(ReadFileBytes(File("a.txt")), text);
  EXPECT_EQ(Decrypted(File("a.zcx")), text);
}

// A mount namespace of the calling process's own (a child's: RunInChild),
// in which it may mount: root's alone. False with errno set where it cannot
// be had: the test then fails, for CI runs as root.
bool OwnMounts() {
  if (::geteuid() != 0) {
    errno = EPERM;
    return false;
  }
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What a child that could not make its conditions reports instead of a run.
std::vector<std::string> CannotMake(const char* what) {
  return {std::string("no ") + what + " could be made here: " + std::strerror(errno)};
}

// Where no name can be removed from the original's folder, the process
// itself, in a child of its own: for root, whom folder permissions do not
// bind, the folder is a read-only mount in a mount namespace of the child's
// own; for another user, a folder without write permission. The child
// reports its boxes and messages as lines, "-" between them (RunInChild).
class UnremovableFolder {
 public:
  explicit UnremovableFolder(std::string folder) : m_Folder(std::move(folder)) {}
  // In the child, before anything: false when no way is open here.
  bool Ready() const { return ::geteuid() != 0 || OwnMounts(); }
  bool Make() const {
    if (::geteuid() != 0) return ::chmod(m_Folder.c_str(), 0555) == 0;
    return ::mount(m_Folder.c_str(), m_Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, m_Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  // In the parent, after the child.
  void Undo() const {
    if (::geteuid() != 0) static_cast<void>(::chmod(m_Folder.c_str(), 0755));
  }
  // The alert's reason and the start of its detail.
  static std::string Reason() {
    return ::geteuid() == 0 ? "The disk is read-only. | Read-only file system: "
                            : "Permission denied. | Permission denied: ";
  }

 private:
  std::string m_Folder;
};

// A deletion that cannot happen (the original in a folder without write
// permission, or on a read-only file system) is not asked about: the alert
// says why at once. The same found once the user has said Yes (the folder
// made so while the question waits) keeps the original whole: nothing is
// overwritten before the name can go.
TEST_F(DeleteOriginalTest, ADeletionThatCannotHappenIsNotAskedAboutAndOverwritesNothing) {
  fs::create_directory(File("sub"));
  const std::string original = File("sub/a.txt");
  const Bytes text = Pattern(5000);
  const UnremovableFolder folder(File("sub"));
  for (const bool whileAsked : {false, true}) {
    SCOPED_TRACE(whileAsked ? "made so while the question waits" : "so before the run");
    Prepare(original, text, File("a.zcx"));
    const std::vector<std::string> shown = RunInChild([&] {
      if (!folder.Ready()) return std::vector<std::string>{"no way to make such a folder here"};
      ChangingWhileAsked ui(whileAsked ? std::function<void()>([&] { static_cast<void>(folder.Make()); }) : nullptr);
      ui.ScriptAnswer(IDYES);
      if (!whileAsked && !folder.Make()) return std::vector<std::string>{"no way to make such a folder here"};
      static_cast<void>(Tool().EncryptFile());
      return Shown(ui);
    });
    folder.Undo();
    std::vector<std::string> expected;
    if (whileAsked) {
      expected.push_back("Are you sure you want to delete the original file?\\n" + original + "\\n" + kOverwritten);
    }
    expected.push_back("-");
    expected.push_back("4: Encryption complete - file saved | " + File("a.zcx"));
    expected.push_back("1: Error deleting file. " + UnremovableFolder::Reason() + original);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFileBytes(original), text);
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// The inode flags of `path` (chattr): `flags` set, or cleared with `on`
// false. False with errno set where they cannot be (only root may set them).
bool SetInodeFlags(const std::string& path, int flags, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int now = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
  now = on ? now | flags : now & ~flags;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
  const int cause = errno;
  ::close(fd);
  errno = cause;
  return done;
}

// Beside its folder's permissions, what keeps a file's name, or its bytes
// from being overwritten: its own read-only bits (a read-only file stays,
// as DeleteFileA leaves it, though root could write it), the inode's own
// flags (chattr +a: its names stay and its bytes can only be added to; +i:
// neither changes), its folder's (+a: no name goes from it), and a file
// mounted at the name (which stays while mounted). None is asked about;
// found once the user has said Yes (made so while the question waits), the
// original stays whole: a file's own bits and flags are then seen first as
// a change of its status since it was read. Each in a child with mounts of
// its own; the flags are set as root.
TEST_F(DeleteOriginalTest, ADeletionTheFilesFlagsOrAMountRefuseIsNotAskedAbout) {
  fs::create_directory(File("sub"));
  const std::string original = File("sub/a.txt");
  const std::string otherName = File("sub/b.txt");
  const Bytes text = Pattern(5000);
  const std::string denied = "Permission denied. | Permission denied: ";
  const std::string changed = "It changed since read. | The file changed after it was read: ";
  struct Case {
    const char* name;
    bool otherName;
    std::function<bool()> make;
    std::string reason;
    std::string reasonWhileAsked;
  };
  const Case cases[] = {
      {"an append-only original", false, [&] { return SetInodeFlags(original, FS_APPEND_FL, true); }, denied,
       changed},
      {"an immutable original", false, [&] { return SetInodeFlags(original, FS_IMMUTABLE_FL, true); }, denied,
       changed},
      {"an append-only original with another name", true,
       [&] { return SetInodeFlags(original, FS_APPEND_FL, true); }, denied, changed},
      {"an immutable original with another name", true,
       [&] { return SetInodeFlags(original, FS_IMMUTABLE_FL, true); }, denied, changed},
      {"an append-only folder", false, [&] { return SetInodeFlags(File("sub"), FS_APPEND_FL, true); }, denied,
       denied},
      {"a read-only original", false, [&] { return ::chmod(original.c_str(), 0444) == 0; }, denied, changed},
      {"a read-only original with another name", true, [&] { return ::chmod(original.c_str(), 0444) == 0; }, denied,
       changed},
      {"a file mounted at its name", false,
       [&] { return ::mount(original.c_str(), original.c_str(), nullptr, MS_BIND, nullptr) == 0; },
       "It is in use. | Device or resource busy: ", "It is in use. | Device or resource busy: "},
  };
  for (const Case& c : cases) {
    for (const bool whileAsked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (whileAsked ? ", made so while the question waits" : ", before the run"));
      fs::remove(otherName);
      Prepare(original, text, File("a.zcx"));
      if (c.otherName) fs::create_hard_link(original, otherName);
      const std::vector<std::string> shown = RunInChild([&] {
        if (!OwnMounts()) return CannotMake("mounts of its own");
        bool made = !whileAsked && c.make();
        if (!whileAsked && !made) return CannotMake(c.name);
        ChangingWhileAsked ui(whileAsked ? std::function<void()>([&] { made = c.make(); }) : nullptr);
        ui.ScriptAnswer(IDYES);
        static_cast<void>(Tool().EncryptFile());
        if (!made) return CannotMake(c.name);
        return Shown(ui);
      });
      for (const std::string& path : {original, otherName, File("sub")}) {
        static_cast<void>(SetInodeFlags(path, FS_APPEND_FL | FS_IMMUTABLE_FL, false));
      }
      static_cast<void>(::chmod(original.c_str(), 0644));
      std::vector<std::string> expected;
      if (whileAsked) {
        expected.push_back("Are you sure you want to delete the original file?\\n" + original + "\\n" +
                           (c.otherName ? "It has other names (hard links), which keep its text. Only this name "
                                          "is deleted."
                                        : kOverwritten));
      }
      expected.push_back("-");
      expected.push_back("4: Encryption complete - file saved | " + File("a.zcx"));
      expected.push_back("1: Error deleting file. " + (whileAsked ? c.reasonWhileAsked : c.reason) + original);
      EXPECT_EQ(shown, expected);
      EXPECT_EQ(ReadFileBytes(original), text);
      EXPECT_EQ(Decrypted(File("a.zcx")), text);
    }
  }
}

// A sparse file at `path`: `data` bytes of text, a hole of `hole` bytes
// and `data` bytes more; what it reads as.
Bytes WriteSparse(const std::string& path, uint64_t data, uint64_t hole) {
  Bytes text(static_cast<size_t>(2 * data + hole), 0);
  const Bytes piece = Pattern(static_cast<size_t>(data));
  std::copy(piece.begin(), piece.end(), text.begin());
  std::copy(piece.begin(), piece.end(), text.end() - static_cast<std::ptrdiff_t>(data));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(::pwrite(fd, piece.data(), piece.size(), 0), static_cast<ssize_t>(data));
  EXPECT_EQ(::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(data + hole)), static_cast<ssize_t>(data));
  ::close(fd);
  return text;
}

// Fills the disk of `path` with the file `path`: written until the disk
// refuses more.
void FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::vector<char> piece(64 * 1024, 'f');
  while (fd >= 0 && ::write(fd, piece.data(), piece.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

// A sparse original (text, a hole, text) on a disk with less room left
// than its hole, or filled while the question waits: only what holds data
// is overwritten (a hole holds nothing of the text, and zeros written over
// it would take blocks the disk does not have), so the deletion is whole
// and the hole stays one. The disk is a small one of its own (a tmpfs
// mounted in a child's own mounts).
TEST_F(DeleteOriginalTest, ASparseOriginalOnAFullDiskIsOverwrittenOnlyWhereItHoldsData) {
  constexpr uint64_t kData = uint64_t{256} << 10;
  constexpr uint64_t kHole = uint64_t{4} << 20;
  const std::string disk = File("disk");
  fs::create_directory(disk);
  const std::string original = disk + "/a.txt";
  const std::string encrypted = disk + "/a.zcx";
  for (const bool fillWhileAsked : {false, true}) {
    SCOPED_TRACE(fillWhileAsked ? "the disk filled while the question waits" : "less room left than the hole");
    // Room for the encrypted file, the original's text and 2 MiB more (less
    // than the hole), or for far more, filled while the question waits.
    const uint64_t room = fillWhileAsked ? uint64_t{48} << 20 : (2 * kData + kHole) + 2 * kData + (uint64_t{2} << 20);
    const std::vector<std::string> shown = RunInChild([&] {
      const std::string options = "size=" + std::to_string(room);
      if (!OwnMounts() || ::mount("zc-small-disk", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return CannotMake("small disk");
      }
      const Bytes text = WriteSparse(original, kData, kHole);
      Choose(original, encrypted);
      ChangingWhileAsked ui(fillWhileAsked ? std::function<void()>([&] { FillDisk(disk + "/filler"); }) : nullptr);
      ui.ScriptAnswer(IDYES);
      OriginalWatch watch(original);
      static_cast<void>(Tool().EncryptFile());
      std::vector<std::string> lines = Messages();
      lines.push_back(watch.Cleared() ? "its text overwritten" : "its text left");
      lines.push_back(watch.BlocksKept() ? "its hole kept" : "its hole filled");
      lines.push_back(fs::exists(original) ? "its name kept" : "its name gone");
      lines.push_back(Decrypted(encrypted) == text ? "its text encrypted" : "its text not encrypted");
      return lines;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"4: Encryption complete - file saved | The original file was deleted: " +
                                                   original,
                                               "its text overwritten", "its hole kept", "its name gone",
                                               "its text encrypted"}));
  }
}

// Once the overwrite has begun (the content of both files checked, its
// first bytes zeros), the deletion is finished: where the overwrite cannot
// be (a disk that fills part-way, as a copy-on-write one does where every
// overwrite takes new blocks; a disk that fails the flush), the name goes
// all the same, the text being in the encrypted file, and the alert says
// how much of it stays in the disk's free blocks, and why. An original
// partly overwritten is never left at its name as kept. A disk full before
// the first byte begins nothing: the original stays whole.
TEST_F(DeleteOriginalTest, AnOverwriteThatCannotFinishEndsTheDeletionAndSaysWhatIsLeft) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(600 * 1024);
  const std::string notAll = "1: The original file was deleted, but part of its text may still be on the disk. ";
  const std::string left = " bytes of its text stay in the disk's free space, where a disk tool could read them. ";
  struct Case {
    const char* name;
    uint64_t room;
    int flushError;
    std::string alert;
  };
  const Case cases[] = {
      {"the disk fills after 300 KiB", 300 * 1024, 0,
       notAll + "The disk is full. | 307200" + left + "No space left on device: " + original},
      {"the disk fails the flush", UINT64_MAX, EIO,
       notAll + "Disk error. | 614400" + left + "Input/output error: " + original},
      {"the disk full before the first byte", 0, 0,
       "1: Error deleting file. The disk is full. | No space left on device: " + original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    const bool begun = c.room > 0;
    {
      OriginalWatch disk(original);
      disk.room = c.room;
      disk.flushError = c.flushError;
      EXPECT_FALSE(Tool().EncryptFile());
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " +
                                                        (begun ? "The original file was deleted: " + original
                                                               : File("a.zcx")),
                                                    c.alert}));
    EXPECT_EQ(fs::exists(original), !begun);
    if (!begun) {
      EXPECT_EQ(ReadFileBytes(original), text);
    }
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// Another program that holds the original open and writes to it while it
// is overwritten: what it wrote is not in the encrypted file, so the file
// gets its name back, with what it wrote, and the alert says so and how
// much of the file's start is zeros now (its text being in the encrypted
// file). The file itself is looked at, not its times: each piece just
// before its zeros (a write ahead of them), and once they are flushed its
// size and every byte read back (a write behind them, an append, a cut, a
// write into what a full disk left). So where the file system keeps no
// times (FAT through FUSE) too. The writes reach the file where it is then
// (its private name), as a program's open descriptor does.
TEST_F(DeleteOriginalTest, WhatAnotherProgramWritesDuringTheOverwriteIsNotDeleted) {
  const ZcNoStatusChangeTime timesNotKept;
  constexpr size_t kMiB = size_t{1} << 20;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 * kMiB);
  const std::string appended(1100 * 1000, 'a');
  const std::string front(96 * 1024, 'f');
  // What the file holds afterwards: `zeros` bytes of zeros, then its text,
  // with `written` over it at `at` (and past its end).
  const auto holding = [&text](size_t zeros, const std::string& written, size_t at) {
    Bytes held = text;
    std::fill_n(held.begin(), zeros, 0);
    held.resize(std::max(held.size(), at + written.size()));
    std::copy(written.begin(), written.end(), held.begin() + static_cast<std::ptrdiff_t>(at));
    return held;
  };
  struct Case {
    const char* name;
    uint64_t room;
    int atWrite;  // 0: at the flush
    std::function<void(const std::string& where)> write;
    Bytes after;
    size_t zeros;
  };
  const Case cases[] = {
      {"1.1 MB appended (O_APPEND)", UINT64_MAX, 0,
       [&](const std::string& where) {
         const int fd = ::open(where.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         EXPECT_EQ(::write(fd, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
         ::close(fd);
       },
       holding(3 * kMiB, appended, 3 * kMiB), 3 * kMiB},
      {"96 KB written at its start after the zeros passed", UINT64_MAX, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, front); }, holding(3 * kMiB, front, 0), 3 * kMiB},
      {"written ahead of the zeros", UINT64_MAX, 1,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 5 * kMiB / 2); },
       holding(2 * kMiB, "NEW", 5 * kMiB / 2), 2 * kMiB},
      {"written where a full disk stopped the zeros", 3 * kMiB / 2, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 7 * kMiB / 4); },
       holding(3 * kMiB / 2, "NEW", 7 * kMiB / 4), 3 * kMiB / 2},
      {"written into what a full disk left after that", 3 * kMiB / 2, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 5 * kMiB / 2); },
       holding(3 * kMiB / 2, "NEW", 5 * kMiB / 2), 3 * kMiB / 2},
      {"cut short", UINT64_MAX, 0, [&](const std::string& where) { fs::resize_file(where, kMiB); }, Bytes(kMiB, 0),
       3 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch other(original);
      other.room = c.room;
      const auto write = [&] { c.write(other.Where()); };
      if (c.atWrite > 0) {
        other.actAtWrite = c.atWrite;
        other.atWrite = write;
      } else {
        other.atFlush = write;
      }
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_EQ(other.NamesOnTheDisk(), std::vector<std::string>{"a.txt"});
    }
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "4: Encryption complete - file saved | " + File("a.zcx"),
                  "1: The original file was kept, because another program changed it while it was being deleted. | " +
                      std::to_string(c.zeros) +
                      " bytes at its start are zeros now; the encrypted file holds their text. The file changed after "
                      "it was read: " + original}));
    EXPECT_TRUE(ReadFileBytes(original) == c.after);
    EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.zcx"}));
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// The file leaves its name before its first zero: a program that opens the
// name from then on, to write there or to put another file there, makes a
// new file, which is not deleted, and stays as that program left it; only
// the original goes. Also in the last instant, between the last look at the
// original and the removal of its private name. Where such a program has
// put a new file at the name, an original that must be kept (another
// program changed it meanwhile too) goes beside it, and the alert says
// where.
TEST_F(DeleteOriginalTest, WhatIsPutAtItsNameDuringTheDeletionStays) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  const auto append = [&original](const char* bytes) {
    const int fd = ::open(original.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
  };
  struct Case {
    const char* name;
    std::function<void(OriginalWatch&)> arrange;
  };
  const Case cases[] = {
      {"text appended by name as it is overwritten", [&](OriginalWatch& w) { w.atFlush = [&] { append("new"); }; }},
      {"text appended by name just before the private name goes",
       [&](OriginalWatch& w) { w.atUnlink = [&] { append("new"); }; }},
      {"another file renamed onto its name", [&](OriginalWatch& w) {
         w.atFlush = [&] {
           WriteFileBytes(File("other.txt"), TextBytes("new"));
           fs::rename(File("other.txt"), original);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch watch(original);
      c.arrange(watch);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_TRUE(watch.Cleared());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                   "deleted: " + original});
    EXPECT_EQ(ReadFileBytes(original), TextBytes("new"));
    EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.zcx"}));
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }

  // The private name the original left its own for is the deletion's to
  // remove only while it names the original: a file another program moves
  // there meanwhile stays, given the original's name back.
  {
    SCOPED_TRACE("another file renamed onto its private name");
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    OriginalWatch watch(original);
    watch.atFlush = [&] {
      WriteFileBytes(File("other.txt"), TextBytes("new"));
      fs::rename(File("other.txt"), watch.Where());
    };
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_TRUE(watch.Cleared());
    EXPECT_EQ(ReadFileBytes(original), TextBytes("new"));
    EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.zcx"}));
  }

  SCOPED_TRACE("kept beside the new file at its name");
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  {
    OriginalWatch watch(original);
    watch.actAtWrite = 2;
    watch.atWrite = [&] {
      ZcWriteInPlace(watch.Where(), "NEW", 5 << 19);
      append("new");
    };
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "4: Encryption complete - file saved | " + File("a.zcx"),
                "1: The original file was kept, because another program changed it while it was being deleted. | "
                "2097152 bytes at its start are zeros now; the encrypted file holds their text. The file changed "
                "after it was read: " + original + ".kept",
                "1: " + services.table[Code("VxKn")] + " | " + original + ".kept"}));
  EXPECT_EQ(ReadFileBytes(original), TextBytes("new"));
  EXPECT_EQ(ReadFileBytes(original + ".kept").size(), text.size());
  EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.txt.kept", "a.zcx"}));
}

// Another name (a hard link) another program gives the original after it
// was encrypted is seen before its own name goes: made while the question
// waits, it keeps the text, nothing is overwritten and the outcome says
// that only this name went (where the file system keeps no status change
// time to show the new name; elsewhere the file is kept as changed since
// read); made while the file is overwritten, it holds the zeros, and the
// alert says that a name is left.
TEST_F(DeleteOriginalTest, ANameAnotherProgramGivesTheOriginalIsSeenBeforeItsOwnGoes) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  const std::string link = File("linked.txt");

  Prepare(original, text, File("a.zcx"));
  {
    ChangingWhileAsked ui([&] { fs::create_hard_link(original, link); });
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " +
                                                 services.table[Code("VxLk")] + ": " + original});
  EXPECT_EQ(ReadFileBytes(link), text);
  EXPECT_FALSE(fs::exists(original));

  fs::remove(link);
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  {
    OriginalWatch watch(original);
    watch.atFlush = [&] { fs::create_hard_link(watch.Where(), link); };
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "4: Encryption complete - file saved | The original file was deleted: " + original,
                            "1: " + services.table[Code("VxNm")] + " | " + original}));
  EXPECT_EQ(ReadFileBytes(link), Bytes(text.size(), 0));
  EXPECT_FALSE(fs::exists(original));
}

// What the deletion relies on is looked at as it takes its first step, the
// move of the original off its name, and a fact that no longer holds then
// keeps the original whole at its name, and says why: another program
// holds it locked (flock); the folder cannot be put in the record of write
// folders (which the next start's sweep would need); another file is put at
// the name just before the move; the encrypted file changes as the
// original is moved; the folder's flush after the move fails.
TEST_F(DeleteOriginalTest, WhatTheFirstStepReliesOnIsLookedAtAsItIsTaken) {
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(600 * 1024);
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string record = (fs::path(settings.StdCopy()).parent_path() / "PellorySafeWriteFolders").string();
  int locker = -1;
  struct Case {
    const char* name;
    std::function<void(OriginalWatch&)> arrange;
    std::string alert;
    Bytes at;  // what the original's name holds afterwards
  };
  const Bytes other = TextBytes("another file");
  const Case cases[] = {
      {"locked by another program",
       [&](OriginalWatch&) {
         locker = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(::flock(locker, LOCK_EX), 0);
       },
       "1: Error deleting file. It is in use. | Device or resource busy: " + original, text},
      {"the record cannot be written",
       [&](OriginalWatch&) {
         fs::remove(record);
         fs::create_directory(record);
       },
       "1: Error deleting file. The folder could not be recorded in the settings, for the next start to clear what "
       "an interrupted write leaves there. | The folder could not be recorded in the settings, for the next start "
       "to clear what an interrupted write leaves there: " + original,
       text},
      {"another file put at the name just before the move",
       [&](OriginalWatch& w) {
         w.atMove = [&] {
           fs::rename(original, File("moved.txt"));
           WriteFileBytes(original, other);
         };
       },
       "1: Error deleting file. It changed since read. | The file changed after it was read: " + original, other},
      {"the encrypted file changed as the original is moved",
       [&](OriginalWatch& w) { w.atSync = [&] { ZcWriteInPlace(encrypted, "not what was written"); }; },
       "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
       "again. | The file changed after it was read: " + encrypted,
       text},
      {"the folder's flush fails", [&](OriginalWatch& w) { w.syncError = EIO; },
       "1: Error deleting file. Disk error. | Input/output error: " + original, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("moved.txt"));
    Prepare(original, text, encrypted);
    {
      OriginalWatch watch(original);
      ChangingWhileAsked ui([&] { c.arrange(watch); });
      ui.ScriptAnswer(IDYES);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_FALSE(watch.zerosUnderItsName);
      EXPECT_TRUE(watch.flushes.empty());
    }
    if (locker >= 0) ::close(locker);
    locker = -1;
    if (fs::is_directory(record)) fs::remove(record);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted, c.alert}));
    EXPECT_EQ(ReadFileBytes(original), c.at);
  }
}

// The deletion is done once the original's name went with the move's flush
// and its text with the zeros': a folder whose flush fails after the
// private name went leaves that name for a power cut to bring back, with
// zeros, and the folder stays in the record of write folders for the next
// start to sweep, where a deletion whose flush held takes it out.
TEST_F(DeleteOriginalTest, AFolderFlushThatFailsAfterTheRemovalKeepsTheFolderRecorded) {
  const std::string original = File("a.txt");
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string record = (fs::path(settings.StdCopy()).parent_path() / "PellorySafeWriteFolders").string();
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the last flush fails" : "the last flush holds");
    Prepare(original, Pattern(4096), File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch watch(original);
      if (fails) watch.atUnlink = [&watch] { watch.syncError = EIO; };
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_TRUE(watch.Cleared());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                   "deleted: " + original});
    EXPECT_EQ(ZcReadTestFile(record).find(Folder() + '\0') != std::string::npos, fails);
    fs::remove(record);
  }
}

// A run killed while it overwrites the original (SIGKILL; a power cut
// leaves the disk as the folder's last flush did, which the order above
// holds) leaves no file at the original's name, partly zeros or not: the
// original is under its private name alone, its folder in the record of
// write folders, and the next start's sweep of the record clears it and
// removes it. The killed run is a child held at its second piece of zeros.
TEST_F(DeleteOriginalTest, AKilledDeletionIsFinishedByTheNextStartsSweep) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  OriginalWatch watch(original);
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(held[0]);
    watch.actAtWrite = 2;
    watch.atWrite = [&] {
      static_cast<void>(::write(held[1], "w", 1));
      for (;;) ::pause();
    };
    static_cast<void>(Tool().EncryptFile());
    ::_exit(1);
  }
  ::close(held[1]);
  char reached = 0;
  const bool atTheZeros = ::read(held[0], &reached, 1) == 1;
  ::close(held[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(atTheZeros) << "the deletion never reached its zeros";

  EXPECT_FALSE(fs::exists(original));
  const std::vector<std::string> left = ZcFolderNames(Folder());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind(".zk-write-", 0), 0u) << left[0];
  EXPECT_FALSE(watch.Cleared());
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string record = (fs::path(settings.StdCopy()).parent_path() / "PellorySafeWriteFolders").string();
  EXPECT_NE(ZcReadTestFile(record).find(Folder() + '\0'), std::string::npos);

  ZkSweepRecordedWriteFolders();
  EXPECT_EQ(ZcFolderNames(Folder()), std::vector<std::string>{"a.zcx"});
  EXPECT_TRUE(watch.Cleared());
  EXPECT_EQ(Decrypted(File("a.zcx")), text);
}

// What another copy of the program that saves its settings now sees, as a
// child that takes the settings lock as a save does: "saved", or "held
// back" where it waited for this process's lock (as the kernel lists it).
std::string AnotherCopySaves() {
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string folder = fs::path(settings.StdCopy()).parent_path().string();
  const pid_t child = ::fork();
  if (child == 0) {
    const ZkFolderLock lock(folder, PrefsLockFileName().StdCopy());
    ::_exit(lock.Outcome() == ZkLockOutcome::kHeld ? 0 : 1);
  }
  // Given up on after a plain limit, however busy the machine.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "saved" : "failed";
    }
    if (ZcWaitsForALock(child) || std::chrono::steady_clock::now() > limit) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return "held back";
    }
    sched_yield();
  }
}

// The settings lock is held for the salt's look and the original's move
// alone: another copy's settings save goes on while both files are read
// again before the deletion, its longest part.
TEST_F(DeleteOriginalTest, AnotherCopysSettingsSaveIsNotHeldBackByADeletion) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  std::string save;
  {
    StepWatch reading(6, [&] { save = AnotherCopySaves(); });
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(save, "saved");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                 "deleted: " + original});
}

// Another copy of the program that holds the settings lock as the deletion
// asks for it (its disk slow), after both files were read again: the
// original is then looked at whole once more before it leaves its name, so
// that what is changed meanwhile is seen, where the file system keeps no
// times too, and the original is kept whole.
TEST_F(DeleteOriginalTest, AChangeWhileAnotherCopyHoldsTheSettingsLockKeepsTheOriginalWhole) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(size_t{3} << 20);
  // Past the first of the pieces the overwrite looks at one by one.
  constexpr size_t kAt = size_t{3} << 19;
  Bytes saved = text;
  std::copy_n("SAVED", 5, saved.begin() + kAt);
  Prepare(original, text, File("a.zcx"));
  std::unique_ptr<ZcLockingChild> other;
  ChangingWhileAsked ui([&] {
    other = std::make_unique<ZcLockingChild>([&](const ZcLockingChild::HeldUntilWaited& heldUntilWaited) {
      const ZcPrefsFileLock lock;
      if (!heldUntilWaited()) return false;
      ZcWriteInPlaceUnseen(original, "SAVED", kAt);
      return true;
    });
  });
  ui.ScriptAnswer(IDYES);
  EXPECT_FALSE(Tool().EncryptFile());
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->Finish()) << "the other copy never saw this one wait for its lock";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx"),
                                                  "1: Error deleting file. It changed since read. | The file changed "
                                                  "after it was read: " + original}));
  EXPECT_TRUE(ReadFileBytes(original) == saved);
  EXPECT_EQ(Decrypted(File("a.zcx")), text);
}

}  // namespace
