#include "platform/kernel/WriteFolderRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

std::mutex g_recordMutex;
std::string g_recordFile;
std::string g_noRecordWhy;  // why no record can be kept (ZkKeepNoWriteFolderRecord)
std::atomic<uint32_t> g_folderAnswerMs{kZkFolderAnswerMs};

std::string RecordFile() {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  return g_recordFile;
}

std::string NoRecordWhy() {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  return g_noRecordWhy;
}

// The path of the folder open at `folder`, as the kernel names it; without
// /proc, `path` resolved. Empty, errno set, when neither can be had.
std::string FolderPath(int folder, const std::string& path) {
  char named[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = ::readlink(link.c_str(), named, sizeof named);
  if (length > 0 && static_cast<size_t>(length) < sizeof named && named[0] == '/') {
    return std::string(named, static_cast<size_t>(length));
  }
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The identity of the file system the folder open at `folder` is on: its
// type and the identity it gives itself (from its volume's UUID on ext4,
// XFS or btrfs), or its type alone where it gives none (FUSE, tmpfs),
// whose device number changes at every mount. Empty where it cannot be
// read.
std::string FileSystemOf(int folder) {
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return std::string();
  int fsid[2];
  static_assert(sizeof fsid == sizeof info.f_fsid, "the identity a file system gives itself");
  std::memcpy(fsid, &info.f_fsid, sizeof fsid);
  char text[64];
  if (fsid[0] == 0 && fsid[1] == 0) {
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(info.f_type));
  } else {
    std::snprintf(text, sizeof text, "%lx.%x.%x", static_cast<unsigned long>(info.f_type),
                  static_cast<unsigned>(fsid[0]), static_cast<unsigned>(fsid[1]));
  }
  return text;
}

// This process as an entry names it: its id and start time (read each
// time: a forked child is another process).
std::string ThisProcess() { return std::to_string(::getpid()) + ":" + ZkOwnStartTime(); }

// Whether the process an entry names (id:start time) still runs.
bool Lives(const std::string& process) {
  const size_t colon = process.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const int pid = std::atoi(process.substr(0, colon).c_str());
  const std::string start = process.substr(colon + 1);
  return pid > 0 && !start.empty() && ZkStartTimeOf(pid) == start;
}

// One entry of the record: the folder's path, and the file system it was
// recorded on and the process that did (both empty for an older program's
// entry; the process "-" once it has ended), and the private names the
// process's writes and deletions made there, with what each holds
// (PrivateName.h). An older program's entry lists no names, but the files
// its deletions moved to a private name there (their inodes on that file
// system), which its sweep takes whoever owns them.
struct Entry {
  std::string path;
  std::string fileSystem;
  std::string process;
  std::vector<zk_write::PrivateName> names;
  std::vector<uint64_t> moved;

  // An older program's: one that names no private name.
  bool Older() const { return names.empty(); }
  std::string Bytes() const {
    std::string bytes;
    // First: an older program, which knows no such line, reads the rest of
    // the entry as ever.
    for (const zk_write::PrivateName& name : names) bytes += zk_write::PrivateNameLine(name) + '\0';
    for (size_t at = 0; at < moved.size(); ++at) bytes += (at == 0 ? "=" : ",") + std::to_string(moved[at]);
    if (!moved.empty()) bytes += '\0';
    if (!fileSystem.empty() || !process.empty()) bytes += "@" + fileSystem + " " + process + '\0';
    return bytes + path + '\0';
  }
  bool operator==(const Entry& other) const {
    return Names(other) && names == other.names && moved == other.moved;
  }
  // Whether it stands for the same folder, file system and process as
  // `other`, whatever the names and files it lists.
  bool Names(const Entry& other) const {
    return path == other.path && fileSystem == other.fileSystem && process == other.process;
  }
  void AddMoved(const std::vector<uint64_t>& files) {
    for (const uint64_t file : files) {
      if (std::find(moved.begin(), moved.end(), file) == moved.end()) moved.push_back(file);
    }
  }
  // Puts `name` in, in place of the name of its own where it lists one.
  void PutName(const zk_write::PrivateName& name) {
    const auto at = std::find_if(names.begin(), names.end(),
                                 [&name](const zk_write::PrivateName& held) { return held.name == name.name; });
    if (at == names.end()) {
      names.push_back(name);
    } else {
      *at = name;
    }
  }
  void AddNames(const std::vector<zk_write::PrivateName>& more) {
    for (const zk_write::PrivateName& name : more) PutName(name);
  }
  void TakeOutName(const std::string& name) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&name](const zk_write::PrivateName& held) { return held.name == name; }),
                names.end());
  }
};

// The inodes a "=" line lists, comma-separated; none of what is no number.
std::vector<uint64_t> MovedIn(const std::string& list) {
  std::vector<uint64_t> moved;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    char* stop = nullptr;
    const std::string number = list.substr(start, end - start);
    const unsigned long long inode = std::strtoull(number.c_str(), &stop, 10);
    if (!number.empty() && *stop == '\0' && inode != 0) moved.push_back(inode);
    start = end + 1;
  }
  return moved;
}

// The entries a record's bytes hold, in order: each a path from the root
// ended by a zero byte, after the lines that say which private names were
// made there (or, of an older program's, which files a deletion moved
// there) and what it was recorded on, where there are such. What
// follows the last zero byte (an entry cut short by a kill), or a piece of
// a path that a cut left, is none.
std::vector<Entry> EntriesIn(const std::string& all) {
  std::vector<Entry> entries;
  Entry next;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    const std::string piece = all.substr(start, end - start);
    zk_write::PrivateName name;
    if (!piece.empty() && piece[0] == '~') {
      // One that cannot be read is no name the sweep could take.
      if (zk_write::ReadPrivateNameLine(piece, name)) next.PutName(name);
      continue;
    }
    if (!piece.empty() && piece[0] == '=') {
      next.moved = MovedIn(piece.substr(1));
      continue;
    }
    if (!piece.empty() && piece[0] == '@') {
      const size_t space = piece.find(' ');
      next.fileSystem = piece.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      next.process = space == std::string::npos ? std::string() : piece.substr(space + 1);
      continue;
    }
    if (!piece.empty() && piece[0] == '/') {
      next.path = piece;
      entries.push_back(next);
    }
    next = Entry();
  }
  return entries;
}

std::string BytesOf(const std::vector<Entry>& entries) {
  std::string bytes;
  for (const Entry& entry : entries) bytes += entry.Bytes();
  return bytes;
}

// The first bytes of the record open at `fd` (opened for this read, at its
// start), up to its bound, through the installed file calls as its flush
// is; false with errno set when it could not be read.
bool ReadRecord(int fd, std::string& all) {
  all.assign(kZkWriteFolderRecordLimit, '\0');
  size_t got = 0;
  while (got < all.size()) {
    const int64_t read = ZkGetFileCalls().ReadSome(fd, all.data() + got, all.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  all.resize(got);
  return true;
}

// The record at `record` made to hold `entries` alone, as the settings are
// written: a new file, flushed, renamed over the old one, and the folder
// flushed (ZkWriteFileReplacing). A power cut at any step leaves the record
// as it was or as it is made, never the new size over the old bytes (what
// a record rewritten in place can be left as, its entries lost or cut
// short). A link at its name is replaced, never followed. False with the
// last error set.
//
// The private name the record's own write takes on its way is the one name
// the record does not hold (it cannot hold the name of its own write): it
// holds the record's bytes alone, in the user's settings folder.
thread_local bool t_rewriting = false;
bool Rewrite(const std::string& record, const std::vector<Entry>& entries) {
  const std::string bytes = BytesOf(entries);
  t_rewriting = true;
  const bool written =
      ZkWriteFileReplacing(record, bytes.data(), bytes.size(), true, ZkLinkAtName::kReplace) == ZkFileResult::kOk;
  t_rewriting = false;
  return written;
}

// The entries the record at `record` holds as it is now, read without the
// lock (each change replaces the record whole, so a read finds it before
// or after a change, never in its middle): none where there is no record,
// nor where it cannot be read.
std::vector<Entry> EntriesNow(const std::string& record) {
  const zk_write::ScopedFd fd(record.empty() ? -1 : ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::string all;
  if (fd.Get() < 0 || !ReadRecord(fd.Get(), all)) return {};
  return EntriesIn(all);
}

// The last write of a folder into the record that it refused
// (RecordWriteFolder), for that refusal's words
// (ZkWriteFolderNotRecordedReason): whether it was for the record's lock,
// which another copy kept, and who that was (empty where not known); or
// why the record could not be written (a Win32 code: a full disk), 0 where
// it was not tried.
struct RecordRefusal {
  bool lockKept = false;
  std::string holder;
  uint32_t writeError = 0;
  // Why no record is kept at all (ZkKeepNoWriteFolderRecord).
  std::string noRecord;
};
std::mutex g_refusalMutex;
RecordRefusal& LastRefusal() {
  static RecordRefusal refusal;
  return refusal;
}

void NoteRefusal(const RecordRefusal& refusal) {
  const std::lock_guard<std::mutex> hold(g_refusalMutex);
  LastRefusal() = refusal;
}

// Whether a private name is refused for want of a record: none can be kept
// (ZkKeepNoWriteFolderRecord), where `record` is empty. The refusal is then
// noted and the last error set.
bool RefusedWithoutRecord(const std::string& record) {
  if (!record.empty()) return false;
  RecordRefusal refusal;
  refusal.noRecord = NoRecordWhy();
  if (refusal.noRecord.empty()) return false;
  NoteRefusal(refusal);
  SetLastError(ERROR_FOLDER_NOT_RECORDED);
  return true;
}

// The record at `record`, locked against the other copies for one look and
// one change: `entries` what it holds (none where there is no record yet).
// The lock is a file of its own beside the record ("<record>.lock"), for
// the record's own file is replaced at each change. A lock another copy
// keeps for as long as a wait lasts (a copy stopped while it held it), or
// a wait cancelled or ended by a stop signal (LockWait.h), leaves the
// record unread, and so unwritten: Refusal says why.
class OpenRecord {
 public:
  explicit OpenRecord(const std::string& record)
      : m_Record(record), m_Lock(zk_write::FolderOf(record), zk_write::NameOf(record) + ".lock") {
    if (ZkLockRefusal(m_Lock.Outcome()) != 0) return;
    const zk_write::ScopedFd fd(::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    std::string all;
    m_Read = fd.Get() >= 0 ? ReadRecord(fd.Get(), all) : errno == ENOENT;
    if (m_Read) entries = EntriesIn(all);
  }
  bool Read() const { return m_Read; }
  // Why the lock was not had (ZkLockRefusal), 0 where it was or there is
  // none; and who kept it.
  uint32_t Refusal() const { return ZkLockRefusal(m_Lock.Outcome()); }
  const std::string& Holder() const { return m_Lock.Holder(); }
  // Makes the record hold `entries` (Rewrite); false with the last error set.
  bool Write(const std::vector<Entry>& written) const { return Rewrite(m_Record, written); }

  std::vector<Entry> entries;

 private:
  const std::string m_Record;
  const ZkFolderLock m_Lock;
  bool m_Read = false;
};

// Takes `entry` out of the record at `record` (the entry of its folder,
// file system and process, whatever names and files it lists), where it
// holds it; false where the record could not be read or written.
bool TakeOut(const std::string& record, const Entry& entry) {
  OpenRecord open(record);
  if (!open.Read()) return false;
  const auto at = std::find_if(open.entries.begin(), open.entries.end(),
                               [&entry](const Entry& held) { return held.Names(entry); });
  if (at == open.entries.end()) return true;
  open.entries.erase(at);
  return open.Write(open.entries);
}

// The lock a copy of the program holds for as long as the record holds
// entries of its: an flock on "<record>.<id>-<start>.lock" beside the
// record (the copy's process, ProcessIdentity.h), a file of the user's own
// (mode 0600) in the settings folder, which no one else may write. No one
// else can take it, so no one else can make a sweep take a living copy's
// names for a dead one's. It goes with its holder's descriptor: a copy
// killed lets it go. It is taken before the copy's first entry goes into
// the record, and let go (its file removed) once the record holds none of
// its; a sweep looks at it as it comes to that copy's entries (CopyRuns),
// and removes the file of one it finds let go. Where it cannot be had (a
// file system without locks), whether the copy runs is told by its
// process, as for an older program's entries (Lives).
std::string CopyLockPath(const std::string& record, const std::string& process) {
  const size_t colon = process.find(':');
  const auto digits = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (colon == std::string::npos || !digits(process.substr(0, colon)) || !digits(process.substr(colon + 1))) {
    return std::string();
  }
  return record + "." + process.substr(0, colon) + "-" + process.substr(colon + 1) + ".lock";
}

// Whether `path` names the file open at `fd`.
bool PathNames(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Whether the copy of the program `process` names (an entry's: id and start
// time; "-" or empty, one that has ended) still runs, as its lock says
// (above).
bool CopyRuns(const std::string& record, const std::string& process) {
  if (process.empty() || process == "-") return false;
  const std::string path = CopyLockPath(record, process);
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Lives(process);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Let go: the copy has ended, or has no entry left.
    if (PathNames(path, fd)) ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held || Lives(process);
}

// The entries of this process's writes and deletions, one a folder with
// every private name they made there (RecordWriteFolder,
// ForgetWriteFolder), and the locks it holds for them (one a record).
struct OwnEntry {
  Entry entry;
  // Its names whose folder's flush failed after their write: a power cut
  // may bring them back, and they stay the next start's to sweep.
  std::set<std::string> kept;
};
struct CopyLock {
  std::string path;
  int fd = -1;
};
struct OwnState {
  pid_t process = 0;
  std::map<std::pair<dev_t, ino_t>, OwnEntry> entries;
  std::vector<CopyLock> locks;
};
std::mutex g_ownMutex;
// This process's, with g_ownMutex held: a forked child starts with none of
// its parent's (whose locks stay its parent's).
OwnState& Own() {
  static OwnState state;
  if (state.process != ::getpid()) {
    for (const CopyLock& lock : state.locks) ::close(lock.fd);
    state = OwnState();
    state.process = ::getpid();
  }
  return state;
}

// Takes this process's lock beside the record at `record`, where it does
// not hold it yet; where it cannot be had, its process tells that it runs.
void TakeCopyLock(OwnState& own, const std::string& record) {
  const std::string path = CopyLockPath(record, ThisProcess());
  if (path.empty()) return;
  for (const CopyLock& lock : own.locks) {
    if (lock.path == path) return;
  }
  // A sweep that looks at the file of a name this process had before holds
  // it a moment, and removes it: the lock is the file at the name then.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && PathNames(path, fd)) {
      own.locks.push_back(CopyLock{path, fd});
      return;
    }
    const bool looked = errno == EWOULDBLOCK || errno == 0;
    ::close(fd);
    if (!looked) return;
    std::this_thread::yield();
  }
}

// Lets this process's locks go once the record holds no entry of its.
void LetCopyLocksGo(OwnState& own) {
  if (!own.entries.empty()) return;
  for (const CopyLock& lock : own.locks) {
    if (PathNames(lock.path, lock.fd)) ::unlink(lock.path.c_str());
    ::close(lock.fd);
  }
  own.locks.clear();
}

// What the sweep of a folder found of the entries of it (the record's, on
// the file system it is on): of each, the names nothing of the program's
// stays at any more; whether an older program's file was left there (or
// the folder could not be listed); and what another program had put at a
// private name, and where it went.
struct FolderSwept {
  std::vector<std::set<std::string>> done;
  bool olderLeft = false;
  std::vector<ZkSetAside> setAside;
};

// Sweeps the folder open at `folder` (at `folderPath`, on `fileSystem`) of
// what the entries `entries` of the record at `record` hold there: each
// private name of a copy that has ended (SweepPrivateName, another
// program's file set aside where `setAside`), and an older program's files
// as it swept them, but for this program's names. An entry of another file
// system is not this folder's (a stick not plugged in leaves another disk
// at its path).
FolderSwept SweepEntries(const std::string& record, int folder, const std::string& folderPath,
                         const std::string& fileSystem, const std::vector<Entry>& entries, bool setAside) {
  FolderSwept swept;
  swept.done.resize(entries.size());
  std::vector<uint64_t> moved;
  std::set<std::string> recorded;
  bool older = false;
  for (size_t at = 0; at < entries.size(); ++at) {
    const Entry& entry = entries[at];
    // An older program's first entries name no file system.
    if (!entry.fileSystem.empty() && entry.fileSystem != fileSystem) continue;
    if (entry.Older()) {
      older = true;
      if (!entry.fileSystem.empty()) moved.insert(moved.end(), entry.moved.begin(), entry.moved.end());
      continue;
    }
    for (const zk_write::PrivateName& name : entry.names) recorded.insert(name.name);
    if (CopyRuns(record, entry.process)) continue;
    for (const zk_write::PrivateName& name : entry.names) {
      const zk_write::SweptName result = zk_write::SweepPrivateName(folder, folderPath, name, setAside);
      if (result.done) swept.done[at].insert(name.name);
      if (!result.foundAs.empty() || !result.leftAt.empty()) {
        swept.setAside.push_back(ZkSetAside{result.foundAs, result.leftAt, result.leftBecause});
      }
    }
  }
  if (older) swept.olderLeft = zk_write::SweepOlderProgramsFiles(folder, moved, recorded);
  return swept;
}

// What a sweep's look at one folder found, on its thread.
struct FolderLook {
  std::string path;
  // The record's entries of the folder's path, on each file system.
  std::vector<Entry> entries;
  bool done = false;
  bool opened = false;     // the folder was there to be looked at
  std::string fileSystem;  // the one it is on
  FolderSwept swept;
};

struct Looks {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<FolderLook> folders;
  size_t done = 0;
};

void Look(const std::shared_ptr<Looks>& looks, size_t at, const std::string& record) {
  FolderLook found;
  {
    const std::lock_guard<std::mutex> hold(looks->mutex);
    found = looks->folders[at];
  }
  const zk_write::ScopedFd folder(ZkGetFileCalls().OpenFolder(found.path));
  found.opened = folder.Get() >= 0;
  if (found.opened) {
    found.fileSystem = FileSystemOf(folder.Get());
    found.swept = SweepEntries(record, folder.Get(), found.path, found.fileSystem, found.entries, true);
  }
  found.done = true;
  const std::lock_guard<std::mutex> hold(looks->mutex);
  looks->folders[at] = found;
  ++looks->done;
  looks->ended.notify_all();
}

}  // namespace

std::string ZkWriteFolderRecordFullReason() {
  std::vector<std::string> folders;
  std::set<std::string> seen;
  for (const Entry& entry : EntriesNow(RecordFile())) {
    if (seen.insert(entry.path).second) folders.push_back(entry.path);
  }
  const std::string reason = "The list of folders the program clears at its start is full";
  const std::string away = "(a disk not plugged in, a share away)";
  if (folders.empty()) return reason;
  if (folders.size() == 1) {
    return reason + ": the folder " + folders[0] + ", which it could not look at or clear since it was recorded " +
           away + ", keeps it so";
  }
  return reason + ": " + std::to_string(folders.size()) +
         " folders it could not look at or clear since they were recorded " + away + " keep it so, among them " +
         folders[0] + " and " + folders[1];
}

std::string ZkWriteFolderNotRecordedReason() {
  std::string reason =
      "The folder could not be recorded in the settings, for the next start to clear what an interrupted write "
      "leaves there";
  const std::lock_guard<std::mutex> hold(g_refusalMutex);
  const RecordRefusal& last = LastRefusal();
  if (last.lockKept) reason += ": another copy of the program is using that record";
  if (last.lockKept && !last.holder.empty()) reason += " (held by " + last.holder + ")";
  if (last.writeError == ERROR_DISK_FULL) {
    reason += ": the disk that holds the settings is full";
  } else if (last.writeError == ERROR_DISK_QUOTA_EXCEEDED) {
    reason += ": the disk quota of the settings is reached";
  } else if (last.writeError != 0) {
    reason += ": the record could not be written (" + ZkErrorText(last.writeError) + ")";
  }
  if (!last.noRecord.empty()) reason += ": " + last.noRecord;
  return reason;
}

uint32_t ZkFolderAnswerMs() { return g_folderAnswerMs; }

uint32_t ZkSetFolderAnswerMs(uint32_t answerMs) { return g_folderAnswerMs.exchange(answerMs); }

void ZkKeepWriteFolderRecord(const std::string& recordFile) {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  g_recordFile = recordFile;
  g_noRecordWhy.clear();
}

void ZkKeepNoWriteFolderRecord(const std::string& why) {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  g_recordFile.clear();
  g_noRecordWhy = why;
}

namespace {

// ZkSweepRecordedWriteFolders of the record at `record`.
std::vector<std::string> SweepRecord(const std::string& record, uint32_t answerMs, uint32_t* recordError,
                                     std::vector<ZkSetAside>* setAside) {
  if (recordError != nullptr) *recordError = 0;
  if (setAside != nullptr) setAside->clear();
  // The folders to look at, as the record holds them now: what another copy
  // changes meanwhile is looked at again under the lock, below, and a copy
  // that keeps the lock (stopped while it held it) holds no folder back.
  const std::vector<Entry> swept = EntriesNow(record);
  if (swept.empty()) return {};
  // Each folder once, looked at on a thread of its own.
  auto looks = std::make_shared<Looks>();
  std::map<std::string, size_t> at;  // the look of each folder
  for (const Entry& entry : swept) {
    if (entry.path.empty()) continue;
    const auto found = at.emplace(entry.path, looks->folders.size());
    if (found.second) {
      looks->folders.emplace_back();
      looks->folders.back().path = entry.path;
    }
    looks->folders[found.first->second].entries.push_back(entry);
  }
  for (size_t look = 0; look < looks->folders.size(); ++look) {
    try {
      std::thread([looks, look, record] { Look(looks, look, record); }).detach();
    } catch (const std::system_error&) {
      Look(looks, look, record);  // no thread to spare: looked at here, without a limit
    }
  }
  std::vector<FolderLook> found;
  {
    std::unique_lock<std::mutex> hold(looks->mutex);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerMs);
    looks->ended.wait_until(hold, limit, [&] { return looks->done == looks->folders.size(); });
    found = looks->folders;
  }
  std::vector<std::string> unanswered;
  for (const FolderLook& look : found) {
    if (!look.done) unanswered.push_back(look.path);
    if (look.done && setAside != nullptr) {
      setAside->insert(setAside->end(), look.swept.setAside.begin(), look.swept.setAside.end());
    }
  }

  OpenRecord open(record);
  if (!open.Read()) return unanswered;
  std::vector<Entry> kept;
  std::map<std::string, size_t> keptAt;  // by the bytes that name an entry's folder, file system, process and kind
  for (Entry entry : open.entries) {
    const bool lives = CopyRuns(record, entry.process);
    // The entry as it was when its folder was looked at, on the file system
    // it was recorded on (an older program's first entries name none).
    const FolderLook* seen = nullptr;
    size_t index = 0;
    const auto look = at.find(entry.path);
    if (look != at.end()) {
      const FolderLook& folder = found[look->second];
      index = static_cast<size_t>(std::find(folder.entries.begin(), folder.entries.end(), entry) - folder.entries.begin());
      const bool onIt = entry.fileSystem.empty() || entry.fileSystem == folder.fileSystem;
      if (index < folder.entries.size() && folder.done && folder.opened && onIt) seen = &folder;
    }
    // An entry goes once its process has ended and its folder was swept of
    // every name it lists; an older program's once its folder was swept
    // clean by that program's rule.
    if (!lives && seen != nullptr) {
      if (entry.Older()) {
        if (!seen->swept.olderLeft) continue;
      } else {
        for (const std::string& name : seen->swept.done[index]) entry.TakeOutName(name);
        if (entry.names.empty()) continue;
      }
    }
    // One entry a folder, file system and kind, once the processes that
    // recorded it have ended, with every name and file they list.
    if (!lives && !entry.process.empty()) entry.process = "-";
    const std::string key =
        entry.path + '\0' + entry.fileSystem + '\0' + entry.process + '\0' + (entry.Older() ? "older" : "");
    const auto same = keptAt.emplace(key, kept.size());
    if (same.second) {
      kept.push_back(entry);
    } else {
      kept[same.first->second].AddMoved(entry.moved);
      kept[same.first->second].AddNames(entry.names);
    }
  }
  // A record the disk did not take keeps what it held there, or less: its
  // entries' folders are swept again by a later start, and it is said.
  if (!(kept == open.entries) && !open.Write(kept) && recordError != nullptr) *recordError = GetLastError();
  return unanswered;
}

}  // namespace

std::vector<std::string> ZkSweepRecordedWriteFolders(uint32_t answerMs, uint32_t* recordError,
                                                     std::vector<ZkSetAside>* setAside) {
  return SweepRecord(RecordFile(), answerMs, recordError, setAside);
}

struct ZkStartSweep::State {
  mutable std::mutex mutex;
  bool finished = false;
  std::vector<std::string> unanswered;
  uint32_t recordError = 0;
  std::vector<ZkSetAside> setAside;
};

ZkStartSweep::ZkStartSweep(uint32_t answerMs) : m_State(std::make_shared<State>()) {
  const std::shared_ptr<State> state = m_State;
  // The record named now: the thread may start after it names another (a
  // test's own), which is not this start's to sweep.
  const auto sweep = [state, record = RecordFile(), answerMs] {
    uint32_t recordError = 0;
    std::vector<ZkSetAside> setAside;
    std::vector<std::string> unanswered = SweepRecord(record, answerMs, &recordError, &setAside);
    const std::lock_guard<std::mutex> hold(state->mutex);
    state->unanswered = std::move(unanswered);
    state->recordError = recordError;
    state->setAside = std::move(setAside);
    state->finished = true;
  };
  try {
    std::thread(sweep).detach();
  } catch (const std::system_error&) {
    sweep();
  }
}

ZkStartSweep::~ZkStartSweep() = default;

bool ZkStartSweep::Finished(std::vector<std::string>& unanswered) const {
  const std::lock_guard<std::mutex> hold(m_State->mutex);
  if (m_State->finished) unanswered = m_State->unanswered;
  return m_State->finished;
}

uint32_t ZkStartSweep::RecordError() const {
  const std::lock_guard<std::mutex> hold(m_State->mutex);
  return m_State->recordError;
}

std::vector<ZkSetAside> ZkStartSweep::SetAside() const {
  const std::lock_guard<std::mutex> hold(m_State->mutex);
  return m_State->setAside;
}

namespace zk_write {

namespace {

// The entry this process's names in the folder open at `folder` (whose
// path was `path`) make with `name` among them (in place of the one of its
// name), from `mine` where the record holds one already. Its folder is
// looked at before the record is locked: the folder's own file system may
// be slow to answer. Empty path where the folder cannot be named.
Entry EntryWith(const OwnEntry* mine, int folder, const std::string& path, const PrivateName& name) {
  Entry entry = mine != nullptr ? mine->entry : Entry{FolderPath(folder, path), FileSystemOf(folder), ThisProcess(), {}, {}};
  entry.PutName(name);
  return entry;
}

// The record's entries with `entry` in, in place of the one of its folder,
// file system and process where it holds one.
void PutIn(std::vector<Entry>& entries, const Entry& entry) {
  const auto at = std::find_if(entries.begin(), entries.end(), [&entry](const Entry& held) { return held.Names(entry); });
  if (at == entries.end()) {
    entries.push_back(entry);
  } else {
    *at = entry;
  }
}

}  // namespace

bool RecordHasRoom(int folder, const std::string& path, const PrivateName& name) {
  const std::string record = RecordFile();
  if (RefusedWithoutRecord(record)) return false;
  struct stat info {};
  if (record.empty() || ::fstat(folder, &info) != 0) return true;
  const std::lock_guard<std::mutex> own(g_ownMutex);
  const auto mine = Own().entries.find({info.st_dev, info.st_ino});
  const OwnEntry* held = mine == Own().entries.end() ? nullptr : &mine->second;
  const Entry entry = EntryWith(held, folder, path, name);
  if (held != nullptr && entry == held->entry) return true;
  // No record yet, or one that cannot be read: the write says why.
  std::vector<Entry> entries = EntriesNow(record);
  PutIn(entries, entry);
  if (BytesOf(entries).size() <= kZkWriteFolderRecordLimit) return true;
  SetLastError(ERROR_WRITE_FOLDER_RECORD_FULL);
  return false;
}

bool RecordWriteFolder(int folder, const std::string& path, const PrivateName& name) {
  // The record's own write (Rewrite) records nothing.
  if (t_rewriting) return true;
  const std::string record = RecordFile();
  if (RefusedWithoutRecord(record)) return false;
  if (record.empty()) return true;
  struct stat info {};
  if (::fstat(folder, &info) != 0) {
    NoteRefusal(RecordRefusal());
    SetLastError(ERROR_FOLDER_NOT_RECORDED);
    return false;
  }
  const std::lock_guard<std::mutex> ownHold(g_ownMutex);
  OwnState& own = Own();
  const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
  const auto mine = own.entries.find(key);
  const OwnEntry* held = mine == own.entries.end() ? nullptr : &mine->second;
  Entry entry = EntryWith(held, folder, path, name);
  if (held != nullptr && entry == held->entry) return true;
  std::set<std::string> kept = held != nullptr ? held->kept : std::set<std::string>();
  bool tried = false;  // the entry went to the record's bytes, or part of it
  bool written = false;
  bool full = false;   // the record holds as much as its bound
  uint32_t refusal = 0;  // why the record's lock was not had
  std::string holder;    // who kept it
  uint32_t writeError = 0;  // why the record was not written
  if (!entry.path.empty()) {
    // Held before the entry is in the record: a sweep that finds the entry
    // finds the copy running.
    TakeCopyLock(own, record);
    OpenRecord open(record);
    refusal = open.Refusal();
    holder = open.Holder();
    if (open.Read()) {
      // The names an earlier write of this process left there for the next
      // start (ForgetWriteFolder) stay with the entry.
      const auto earlier = std::find_if(open.entries.begin(), open.entries.end(),
                                        [&entry](const Entry& other) { return other.Names(entry); });
      if (held == nullptr && earlier != open.entries.end()) {
        for (const PrivateName& left : earlier->names) {
          if (left.name != name.name) kept.insert(left.name);
        }
        Entry with = *earlier;
        with.PutName(name);
        entry = with;
      }
      PutIn(open.entries, entry);
      full = BytesOf(open.entries).size() > kZkWriteFolderRecordLimit;
      tried = !full;
      // The record's name and bytes on the disk, its folder flushed.
      written = tried && open.Write(open.entries);
      if (tried && !written) writeError = GetLastError();
    }
  }
  if (written) {
    own.entries[key] = OwnEntry{entry, kept};
    return true;
  }
  // An entry that may not be on the disk records nothing: the write makes
  // no name, and its entry goes again where it reached the record (but for
  // the names of this process there that still need it).
  if (held == nullptr) {
    if (tried) static_cast<void>(TakeOut(record, entry));
    LetCopyLocksGo(own);
  }
  // A wait for the lock that was cancelled, or ended by a stop signal,
  // ends the step as cancelled; one another copy kept is named.
  NoteRefusal(RecordRefusal{refusal == ERROR_LOCK_VIOLATION, holder, writeError, std::string()});
  if (refusal == ERROR_CANCELLED) {
    SetLastError(ERROR_CANCELLED);
  } else {
    SetLastError(full ? ERROR_WRITE_FOLDER_RECORD_FULL : ERROR_FOLDER_NOT_RECORDED);
  }
  return false;
}

void ForgetWriteFolder(int folder, const std::string& name, bool flushed) {
  if (t_rewriting) return;
  const std::string record = RecordFile();
  struct stat info {};
  if (::fstat(folder, &info) != 0) return;
  const std::lock_guard<std::mutex> ownHold(g_ownMutex);
  OwnState& own = Own();
  const auto found = own.entries.find({info.st_dev, info.st_ino});
  if (found == own.entries.end()) return;
  OwnEntry& mine = found->second;
  // A name a power cut may bring back stays the next start's to sweep: the
  // entry is this process's, which no sweep takes while it runs (and,
  // where it has no lock left, its process tells that it runs).
  if (!flushed) mine.kept.insert(name);
  if (mine.kept.count(name) == 0) mine.entry.TakeOutName(name);
  const bool othersRun = std::any_of(mine.entry.names.begin(), mine.entry.names.end(),
                                     [&mine](const PrivateName& held) { return mine.kept.count(held.name) == 0; });
  // The record is written again once no name of this process there is in
  // use: the names that went meanwhile are nothing to a sweep.
  if (othersRun) return;
  const Entry entry = mine.entry;
  own.entries.erase(found);
  // A failure leaves the entry for the next start's sweep.
  if (!record.empty()) {
    if (entry.names.empty()) {
      static_cast<void>(TakeOut(record, entry));
    } else {
      OpenRecord open(record);
      if (open.Read()) {
        PutIn(open.entries, entry);
        static_cast<void>(open.Write(open.entries));
      }
    }
  }
  LetCopyLocksGo(own);
}

bool SweepWriteFolder(int folder, const std::string& path) {
  const std::string record = RecordFile();
  if (record.empty()) return false;
  const std::vector<Entry> all = EntriesNow(record);
  if (all.empty()) return false;
  const std::string folderPath = FolderPath(folder, path);
  std::vector<Entry> entries;
  for (const Entry& entry : all) {
    if (!folderPath.empty() && entry.path == folderPath) entries.push_back(entry);
  }
  if (entries.empty()) return false;
  const FolderSwept swept = SweepEntries(record, folder, folderPath, FileSystemOf(folder), entries, false);
  bool left = swept.olderLeft;
  for (size_t at = 0; at < entries.size(); ++at) {
    left = left || (!entries[at].Older() && swept.done[at].size() < entries[at].names.size());
  }
  return left;
}

}  // namespace zk_write

bool ZkSweepAbandonedWrites(const std::string& folder) {
  const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(folder));
  return handle.Get() < 0 || zk_write::SweepWriteFolder(handle.Get(), folder);
}
