#include "platform/kernel/WriteFolderRecord.h"

#include <fcntl.h>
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
#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

std::mutex g_recordMutex;
std::string g_recordFile;
std::atomic<uint32_t> g_folderAnswerMs{kZkFolderAnswerMs};

std::string RecordFile() {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  return g_recordFile;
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
// entry; the process "-" once it has ended), and the files the program's
// own deletions moved to a private name there (their inodes on that file
// system), which a sweep takes whoever owns them.
struct Entry {
  std::string path;
  std::string fileSystem;
  std::string process;
  std::vector<uint64_t> moved;

  std::string Bytes() const {
    std::string bytes;
    // First: an older program, which knows no such line, reads the rest of
    // the entry as ever.
    for (size_t at = 0; at < moved.size(); ++at) bytes += (at == 0 ? "=" : ",") + std::to_string(moved[at]);
    if (!moved.empty()) bytes += '\0';
    if (!fileSystem.empty() || !process.empty()) bytes += "@" + fileSystem + " " + process + '\0';
    return bytes + path + '\0';
  }
  bool operator==(const Entry& other) const {
    return path == other.path && fileSystem == other.fileSystem && process == other.process && moved == other.moved;
  }
  // Whether it stands for the same folder, file system and process as
  // `other`, whatever the files moved there.
  bool Names(const Entry& other) const {
    return path == other.path && fileSystem == other.fileSystem && process == other.process;
  }
  void AddMoved(const std::vector<uint64_t>& files) {
    for (const uint64_t file : files) {
      if (std::find(moved.begin(), moved.end(), file) == moved.end()) moved.push_back(file);
    }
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
// ended by a zero byte, after the lines that say which files a deletion
// moved there and what it was recorded on, where there are such. What
// follows the last zero byte (an entry cut short by a kill), or a piece of
// a path that a cut left, is none.
std::vector<Entry> EntriesIn(const std::string& all) {
  std::vector<Entry> entries;
  Entry next;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    const std::string piece = all.substr(start, end - start);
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
bool Rewrite(const std::string& record, const std::vector<Entry>& entries) {
  const std::string bytes = BytesOf(entries);
  return ZkWriteFileReplacing(record, bytes.data(), bytes.size(), true, ZkLinkAtName::kReplace) == ZkFileResult::kOk;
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
// file system and process, whatever files it lists), where it holds it;
// false where the record could not be read or written.
bool TakeOut(const std::string& record, const Entry& entry) {
  OpenRecord open(record);
  if (!open.Read()) return false;
  const auto at = std::find_if(open.entries.begin(), open.entries.end(),
                               [&entry](const Entry& held) { return held.Names(entry); });
  if (at == open.entries.end()) return true;
  open.entries.erase(at);
  return open.Write(open.entries);
}

// The entries of this process's writes: one a folder, for as many writes
// into it as run (RecordWriteFolder, ForgetWriteFolder).
struct OwnEntry {
  Entry entry;
  int writes = 0;
  bool keep = false;  // a write there ended with a folder flush that failed
};
std::mutex g_ownMutex;
std::map<std::pair<dev_t, ino_t>, OwnEntry>& OwnEntries() {
  static std::map<std::pair<dev_t, ino_t>, OwnEntry> entries;
  return entries;
}

// What a sweep's look at one folder found, on its thread.
struct FolderLook {
  std::string path;
  // The entries of the folder's path: the files the program's deletions
  // moved there, on each file system.
  std::vector<Entry> entries;
  bool done = false;
  bool opened = false;     // the folder was there to be looked at
  std::string fileSystem;  // the one it is on
  bool left = true;        // a writer's file is left there, or it could not be listed
};

struct Looks {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<FolderLook> folders;
  size_t done = 0;
};

void Look(const std::shared_ptr<Looks>& looks, size_t at) {
  FolderLook found;
  {
    const std::lock_guard<std::mutex> hold(looks->mutex);
    found = looks->folders[at];
  }
  const zk_write::ScopedFd folder(ZkGetFileCalls().OpenFolder(found.path));
  found.opened = folder.Get() >= 0;
  if (found.opened) {
    found.fileSystem = FileSystemOf(folder.Get());
    // The files moved there on the file system it is on now.
    std::vector<uint64_t> moved;
    for (const Entry& entry : found.entries) {
      if (!found.fileSystem.empty() && entry.fileSystem == found.fileSystem) {
        moved.insert(moved.end(), entry.moved.begin(), entry.moved.end());
      }
    }
    found.left = ZkSweepAbandonedWritesIn(folder.Get(), moved);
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
  return reason;
}

uint32_t ZkFolderAnswerMs() { return g_folderAnswerMs; }

uint32_t ZkSetFolderAnswerMs(uint32_t answerMs) { return g_folderAnswerMs.exchange(answerMs); }

void ZkKeepWriteFolderRecord(const std::string& recordFile) {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  g_recordFile = recordFile;
}

namespace {

// ZkSweepRecordedWriteFolders of the record at `record`.
std::vector<std::string> SweepRecord(const std::string& record, const std::vector<std::string>& known,
                                     uint32_t answerMs, uint32_t* recordError) {
  if (recordError != nullptr) *recordError = 0;
  // The folders to look at, as the record holds them now: what another copy
  // changes meanwhile is looked at again under the lock, below, and a copy
  // that keeps the lock (stopped while it held it) holds no folder back.
  const std::vector<Entry> swept = EntriesNow(record);
  // Each folder once, looked at on a thread of its own.
  auto looks = std::make_shared<Looks>();
  std::map<std::string, size_t> at;  // the look of each folder
  const auto lookAt = [&looks, &at](const std::string& path) -> FolderLook* {
    if (path.empty()) return nullptr;
    const auto found = at.emplace(path, looks->folders.size());
    if (found.second) {
      looks->folders.emplace_back();
      looks->folders.back().path = path;
    }
    return &looks->folders[found.first->second];
  };
  for (const std::string& path : known) lookAt(path);
  for (const Entry& entry : swept) {
    if (FolderLook* look = lookAt(entry.path)) look->entries.push_back(entry);
  }
  for (size_t at = 0; at < looks->folders.size(); ++at) {
    try {
      std::thread([looks, at] { Look(looks, at); }).detach();
    } catch (const std::system_error&) {
      Look(looks, at);  // no thread to spare: looked at here, without a limit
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
  }
  if (swept.empty()) return unanswered;

  // An entry goes once its folder was swept clean on the file system it was
  // recorded on, and its process has ended; an older program's entry names
  // no file system.
  const auto sweptClean = [&found, &at](const Entry& entry) {
    const auto look = at.find(entry.path);
    if (look == at.end()) return false;
    const FolderLook& seen = found[look->second];
    return seen.done && seen.opened && !seen.left && (entry.fileSystem.empty() || entry.fileSystem == seen.fileSystem);
  };
  OpenRecord open(record);
  if (!open.Read()) return unanswered;
  // The entries as they were when their folders were looked at.
  std::set<std::string> sweptEntries;
  for (const Entry& entry : swept) sweptEntries.insert(entry.Bytes());
  std::vector<Entry> kept;
  std::map<std::string, size_t> keptAt;  // by the bytes that name an entry's folder, file system and process
  for (Entry entry : open.entries) {
    const bool lives = !entry.process.empty() && entry.process != "-" && Lives(entry.process);
    const bool wasSwept = sweptEntries.count(entry.Bytes()) > 0;
    if (!lives && wasSwept && sweptClean(entry)) continue;
    // One entry a folder and file system, once the processes that recorded
    // it have ended, with every file their deletions moved there.
    if (!lives && !entry.process.empty()) entry.process = "-";
    const std::string key = entry.path + '\0' + entry.fileSystem + '\0' + entry.process;
    const auto same = keptAt.emplace(key, kept.size());
    if (same.second) {
      kept.push_back(entry);
    } else {
      kept[same.first->second].AddMoved(entry.moved);
    }
  }
  // A record the disk did not take keeps what it held there, or less: its
  // entries' folders are swept again by a later start, and it is said.
  if (!(kept == open.entries) && !open.Write(kept) && recordError != nullptr) *recordError = GetLastError();
  return unanswered;
}

}  // namespace

std::vector<std::string> ZkSweepRecordedWriteFolders(const std::vector<std::string>& known, uint32_t answerMs,
                                                     uint32_t* recordError) {
  return SweepRecord(RecordFile(), known, answerMs, recordError);
}

struct ZkStartSweep::State {
  mutable std::mutex mutex;
  bool finished = false;
  std::vector<std::string> unanswered;
  uint32_t recordError = 0;
};

ZkStartSweep::ZkStartSweep(std::vector<std::string> known, uint32_t answerMs) : m_State(std::make_shared<State>()) {
  const std::shared_ptr<State> state = m_State;
  // The record named now: the thread may start after it names another (a
  // test's own), which is not this start's to sweep.
  const auto sweep = [state, record = RecordFile(), known = std::move(known), answerMs] {
    uint32_t recordError = 0;
    std::vector<std::string> unanswered = SweepRecord(record, known, answerMs, &recordError);
    const std::lock_guard<std::mutex> hold(state->mutex);
    state->unanswered = std::move(unanswered);
    state->recordError = recordError;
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

namespace zk_write {

namespace {

// The entry this process's writes into the folder open at `folder` (whose
// path was `path`) put in the record, with `moving` beside the files its
// deletions moved there (0: none); `known` says whether the record holds it
// already as it is. Empty path where the folder cannot be named.
Entry EntryFor(const OwnEntry& mine, int folder, const std::string& path, uint64_t moving, bool& known) {
  known = mine.writes > 0 &&
          (moving == 0 || std::find(mine.entry.moved.begin(), mine.entry.moved.end(), moving) != mine.entry.moved.end());
  // Looked at before the record is locked: the folder's own file system
  // may be slow to answer.
  Entry entry = mine.writes > 0 ? mine.entry : Entry{FolderPath(folder, path), FileSystemOf(folder), ThisProcess(), {}};
  if (!known && moving != 0) entry.moved.push_back(moving);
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

bool RecordHasRoom(int folder, const std::string& path, uint64_t moving) {
  const std::string record = RecordFile();
  struct stat info {};
  if (record.empty() || ::fstat(folder, &info) != 0) return true;
  const std::lock_guard<std::mutex> own(g_ownMutex);
  const auto mine = OwnEntries().find({info.st_dev, info.st_ino});
  bool known = false;
  const Entry entry = EntryFor(mine == OwnEntries().end() ? OwnEntry() : mine->second, folder, path, moving, known);
  if (known) return true;
  // No record yet, or one that cannot be read: the write says why.
  std::vector<Entry> entries = EntriesNow(record);
  PutIn(entries, entry);
  if (BytesOf(entries).size() <= kZkWriteFolderRecordLimit) return true;
  SetLastError(ERROR_WRITE_FOLDER_RECORD_FULL);
  return false;
}

bool RecordWriteFolder(int folder, const std::string& path, uint64_t moving) {
  const std::string record = RecordFile();
  if (record.empty()) return true;
  struct stat info {};
  if (::fstat(folder, &info) != 0) {
    NoteRefusal(RecordRefusal());
    SetLastError(ERROR_FOLDER_NOT_RECORDED);
    return false;
  }
  const std::lock_guard<std::mutex> own(g_ownMutex);
  OwnEntry& mine = OwnEntries()[{info.st_dev, info.st_ino}];
  // The folder's entry, new, or this process's own with one more file a
  // deletion moves there.
  bool known = false;
  const Entry entry = EntryFor(mine, folder, path, moving, known);
  if (known) {
    ++mine.writes;
    return true;
  }
  bool tried = false;  // the entry went to the record's bytes, or part of it
  bool written = false;
  bool full = false;   // the record holds as much as its bound
  uint32_t refusal = 0;  // why the record's lock was not had
  std::string holder;    // who kept it
  uint32_t writeError = 0;  // why the record was not written
  if (!entry.path.empty()) {
    OpenRecord open(record);
    refusal = open.Refusal();
    holder = open.Holder();
    if (open.Read()) {
      PutIn(open.entries, entry);
      full = BytesOf(open.entries).size() > kZkWriteFolderRecordLimit;
      tried = !full;
      // The record's name and bytes on the disk, its folder flushed.
      written = tried && open.Write(open.entries);
      if (tried && !written) writeError = GetLastError();
    }
  }
  if (written) {
    mine.entry = entry;
    ++mine.writes;
    return true;
  }
  // An entry that may not be on the disk records nothing: the write makes
  // no file, and its entry goes again where it reached the record (but
  // for the writes of this process there that still need it).
  if (mine.writes == 0) {
    OwnEntries().erase({info.st_dev, info.st_ino});
    if (tried) static_cast<void>(TakeOut(record, entry));
  }
  // A wait for the lock that was cancelled, or ended by a stop signal,
  // ends the step as cancelled; one another copy kept is named.
  NoteRefusal(RecordRefusal{refusal == ERROR_LOCK_VIOLATION, holder, writeError});
  if (refusal == ERROR_CANCELLED) {
    SetLastError(ERROR_CANCELLED);
  } else {
    SetLastError(full ? ERROR_WRITE_FOLDER_RECORD_FULL : ERROR_FOLDER_NOT_RECORDED);
  }
  return false;
}

void ForgetWriteFolder(int folder, bool flushed) {
  const std::string record = RecordFile();
  struct stat info {};
  if (::fstat(folder, &info) != 0) return;
  const std::lock_guard<std::mutex> own(g_ownMutex);
  const auto found = OwnEntries().find({info.st_dev, info.st_ino});
  if (found == OwnEntries().end()) return;
  found->second.keep = found->second.keep || !flushed;
  if (--found->second.writes > 0) return;
  const Entry entry = found->second.entry;
  const bool keep = found->second.keep;
  OwnEntries().erase(found);
  // A name a power cut may bring back stays the next start's to sweep: the
  // entry is this process's, which no sweep takes while it runs.
  if (keep) return;
  // A failure leaves the entry for the next start's sweep.
  if (!record.empty()) static_cast<void>(TakeOut(record, entry));
}

}  // namespace zk_write
