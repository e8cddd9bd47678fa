#pragma once
// Shared fixture of the tests of "Delete original after encryption": the
// option on, the texts of its alerts, the original prepared and chosen, what
// a run showed, and a watch of the original's file that stands for the disk
// under it (its flushes, its names as a power cut would leave them) and for
// another program acting on it while it is deleted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "crypt/ZcxFiles.h"
#include "platform/kernel/Files.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

inline const std::string kOverwritten =
    "Its text is overwritten with zeros before the file goes. Copies kept elsewhere stay: backups, snapshots, and "
    "old copies that some disks and flash drives keep.";

inline const std::string kNotWrittenBack =
    "The original file was to be kept, but it lost its name while it was being deleted and could not be written back "
    "under it, so its text is only in the encrypted file";
inline const std::string kFolderLost =
    "The original file could not be kept: its folder stopped answering (a disk pulled, a connection lost) before it "
    "got its name back. It is at a hidden name there, which the program clears at its next start that finds the "
    "folder; the encrypted file holds its text.";
inline const std::string kKeptNotFlushed =
    "The original file was kept, but its folder could not be written to the disk, which may lose it in a power cut.";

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
    services.table[Code("VxNk")] = kNotWrittenBack;
    services.table[Code("VxKf")] = kKeptNotFlushed;
    services.table[Code("VxKl")] = kFolderLost;
    SetOption("DelOrig", "UTdo", true);
    TypePassword(kStrongPassword);
  }
  std::string Folder() const { return std::filesystem::path(File("a")).parent_path().string(); }
  // The test's set-up made again in a home of its own where `who` passes
  // through (its settings folder and record of write folders in it), for
  // the runs of that user; its path.
  std::string SetUpInAHomeReachableBy(const ZcReachableBy& who) {
    TearDown();
    m_ReachableHome.emplace(who);
    SetUp();
    return m_ReachableHome->Path();
  }
  std::optional<ZcTestHome> m_ReachableHome;
  // The record of write folders the next start sweeps, in the settings
  // folder.
  static std::string RecordFile() {
    ZcString settings;
    GetPrefsFilePath(settings);
    return (std::filesystem::path(settings.StdCopy()).parent_path() / WriteFolderRecordName().StdCopy()).string();
  }
  // The original at `original` holding `text`, to be encrypted into
  // `encrypted`, which does not exist yet.
  void Prepare(const std::string& original, const Bytes& text, const std::string& encrypted) {
    WriteFileBytes(original, text);
    Choose(original, encrypted);
  }
  // The original at `original`, as it is, to be encrypted into `encrypted`.
  void Choose(const std::string& original, const std::string& encrypted) {
    std::filesystem::remove(encrypted);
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
    EXPECT_EQ(::stat(std::filesystem::path(m_Path).parent_path().c_str(), &m_Folder), 0);
    m_OnTheDisk = {std::filesystem::path(m_Path).filename().string()};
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
    struct stat info {};
    if (!IsOriginal(fd) && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) Once(atRecord);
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
  // The witness's descriptor: "/proc/self/fd/" and it opens the file
  // wherever it is, without a name too.
  int Witness() const { return m_Witness; }
  // Where the file is now, as a program that holds it open reaches it.
  std::string Where() const { return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(m_Witness)).string(); }

  std::vector<std::string> flushes;
  bool zerosUnderItsName = false;  // a zero went to the file while its name was on the disk
  uint64_t room = UINT64_MAX;
  int flushError = 0;
  int actAtWrite = 0;
  std::function<void()> atWrite;
  std::function<void()> atFlush;
  std::function<void()> atUnlink;
  std::function<void()> atMove;  // before a name in its folder is moved
  // Before another file than the original is flushed: from the question on,
  // the record of write folders as the original's folder goes into it.
  std::function<void()> atRecord;
  // Before its folder is flushed once it has left its name (the move's
  // flush, the removal's), which then fails with `syncError`.
  std::function<void()> atSync;
  int syncError = 0;

 protected:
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
    return std::find(names.begin(), names.end(), std::filesystem::path(m_Path).filename().string()) != names.end();
  }
  bool UnderItsName() const {
    return std::find(m_OnTheDisk.begin(), m_OnTheDisk.end(), std::filesystem::path(m_Path).filename().string()) !=
           m_OnTheDisk.end();
  }
  // The names the file has in its folder now.
  std::vector<std::string> NamesNow() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(m_Path).parent_path())) {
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
  // The original's name in its folder.
  std::string Name() const { return std::filesystem::path(m_Path).filename().string(); }
  // Whether `name` in the folder open at `folder` names the original.
  bool NamesOriginal(int folder, const std::string& name) const {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == m_File.st_dev &&
           info.st_ino == m_File.st_ino;
  }
  // The folder the file open at `fd` was made in (its name there, or the
  // "#inode (deleted)" of an unnamed one), as /proc shows it.
  static std::string FolderOfOpenFile(int fd) {
    std::error_code failed;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), failed).parent_path().string();
  }
  std::string FolderPath() const { return std::filesystem::path(m_Path).parent_path().string(); }

 private:
  std::string m_Path;
  int m_Witness;
  struct stat m_File {};
  struct stat m_Folder {};
  std::vector<std::string> m_OnTheDisk;
  ZkFileCalls* m_Previous = nullptr;
  int m_Writes = 0;
};

// The disk under a deletion that gives the original back (an OriginalWatch
// too), refusing each step of that once `armed`: the rename of the
// original from its private name to its own (`renameBackError`), the
// removal of a name of the original (`unlinkError`), and the move of
// another file to "<name>.found" (`foundError`, after `atFound`); the
// write of its
// bytes to a new file in its folder (at the new file's second write,
// `copyWriteError`; at its flush, `copyFlushError`; as it is named at the
// original's name, `namingError`, after `atNaming`; at the folder's flush
// once it is, `namedFlushError`); and the folder's flush once the original
// itself is back under a name (`backFlushError`). A folder's flush refused
// stays refused, as a failing disk's does. The new file stays open here,
// to show what the disk keeps of it.
class RefusingDisk : public OriginalWatch {
 public:
  using OriginalWatch::OriginalWatch;
  ~RefusingDisk() override {
    if (m_Copy >= 0) ::close(m_Copy);
  }

  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (armed && IsCopy(fd) && ++m_CopyWrites == 2 && copyWriteError != 0) return errno = copyWriteError, -1;
    return OriginalWatch::WriteSome(fd, buffer, count);
  }
  int Sync(int fd) override {
    if (armed && m_Copy >= 0 && SameFile(fd, m_Copy) && copyFlushError != 0) return errno = copyFlushError, -1;
    if (armed && IsFolder(fd) && m_FolderError != 0) return errno = m_FolderError, -1;
    if (IsFolder(fd) && m_FoundFlushError != 0) return errno = std::exchange(m_FoundFlushError, 0), -1;
    return OriginalWatch::Sync(fd);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    const bool original = NamesOriginal(folder, from);
    const bool found = to.size() > 6 && to.compare(to.size() - 6, 6, ".found") == 0;
    if (armed && found) Once(atFound);
    if (armed && found && foundError != 0) return errno = foundError, -1;
    if (armed && to == Name() && !original) Once(atNaming);
    if (armed && to == Name() && (original ? renameBackError : namingError) != 0) {
      if (original && clearError != 0) flushError = clearError;
      return errno = original ? renameBackError : namingError, -1;
    }
    const int renamed = OriginalWatch::RenameExclusive(folder, from, to);
    if (renamed == 0 && armed && found) m_FoundFlushError = foundFlushError;
    if (renamed == 0 && armed) Named(original ? backFlushError : to == Name() ? namedFlushError : 0);
    return renamed;
  }
  int LinkUnnamed(int fd, int folder, const std::string& to) override {
    if (armed && to == Name()) Once(atNaming);
    if (armed && to == Name() && namingError != 0) return errno = namingError, -1;
    const int linked = OriginalWatch::LinkUnnamed(fd, folder, to);
    if (linked == 0 && armed && to == Name()) Named(namedFlushError);
    return linked;
  }
  int Unlink(int folder, const std::string& name) override {
    if (armed && unlinkError != 0 && NamesOriginal(folder, name)) return errno = unlinkError, -1;
    return OriginalWatch::Unlink(folder, name);
  }
  // Whether a new file was written in the folder once armed, and the disk
  // keeps none of its bytes under any name: it holds zeros alone, or
  // nothing, and has no name.
  bool CopyDropped() const {
    struct stat info {};
    if (m_Copy < 0 || ::fstat(m_Copy, &info) != 0 || info.st_nlink != 0) return false;
    std::string bytes(static_cast<size_t>(info.st_size), 'u');
    return ::pread(m_Copy, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           std::count(bytes.begin(), bytes.end(), '\0') == static_cast<long>(bytes.size());
  }

  bool armed = false;
  int renameBackError = 0;
  int clearError = 0;  // the flushes of the original's bytes once its rename back was refused
  int unlinkError = 0;
  int foundError = 0;  // the move of another program's file found at the private name
  int foundFlushError = 0;  // the folder's next flush after that move, that one alone
  std::function<void()> atFound;  // before that move
  int copyWriteError = 0;
  int copyFlushError = 0;
  int namingError = 0;
  int namedFlushError = 0;
  int backFlushError = 0;
  std::function<void()> atNaming;

 private:
  // A regular file other than the original, made in its folder: the new
  // file (the first one seen once armed).
  bool IsCopy(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || IsOriginal(fd)) return false;
    if (m_Copy >= 0) return SameFile(fd, m_Copy);
    if (FolderOfOpenFile(fd) != FolderPath()) return false;
    // Opened again for reading: the writer's descriptor is for writing only.
    m_Copy = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    return true;
  }
  static bool SameFile(int a, int b) {
    struct stat one {};
    struct stat two {};
    return ::fstat(a, &one) == 0 && ::fstat(b, &two) == 0 && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
  }
  void Named(int folderError) {
    if (folderError != 0) m_FolderError = folderError;
  }

  int m_Copy = -1;
  int m_CopyWrites = 0;
  int m_FolderError = 0;
  int m_FoundFlushError = 0;
};

// A mount namespace of the calling process's own (a child's: RunInChild),
// in which it may mount: root's alone. False with errno set where it cannot
// be had: the test then fails, for CI runs as root.
inline bool OwnMounts() {
  if (::geteuid() != 0) {
    errno = EPERM;
    return false;
  }
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What a child that could not make its conditions reports instead of a run.
inline std::vector<std::string> CannotMake(const char* what) {
  return {std::string("no ") + what + " could be made here: " + std::strerror(errno)};
}

// Another user than root, for the runs of a user whom permissions bind
// (the tests run as root): its id, its own group, and a group it shares
// with root's files.
inline constexpr uid_t kUser = 65534;
inline constexpr gid_t kUserGroup = 65534;
inline constexpr gid_t kSharedGroup = 4242;

// Makes the calling process (a child of the test's, root's) that user, in
// its own group and the shared one. False where it cannot.
inline bool BecomeUser() { return ZcBecomeUser(kUser, kUserGroup, kSharedGroup); }
