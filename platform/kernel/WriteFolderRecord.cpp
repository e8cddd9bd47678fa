#include "platform/kernel/WriteFolderRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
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
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/kernel/CopyRecordFile.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/OlderWriteFolderRecord.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/VolumeIdentity.h"
#include "platform/kernel/WriteFolderRecordForm.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

using zk_write::WriteFolderEntry;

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

// Whether the settings folder that holds `record` may be mounted by
// another machine (FileSystemKind.h).
bool SettingsShared(const std::string& record) {
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(zk_write::FolderOf(record)));
  return folder.Get() < 0 || ZkMayBeMountedElsewhere(folder.Get());
}

// The marks of volumes (VolumeIdentity.h) that the records beside `record`
// name, every copy's (living or ended, of any machine: a share's records
// are read too), their new copies' and an older program's: the names of
// the marks a sweep must leave. None where a record or the folder that
// holds them could not be read: then no mark is known to be free.
std::optional<std::set<std::string>> MarksNamed(const std::string& record) {
  std::set<std::string> named;
  const auto add = [&named](const std::string& path) {
    const zk_write::ScopedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    std::string bytes;
    if (fd.Get() < 0) return errno == ENOENT;
    if (!zk_write::ReadRecordBytes(fd.Get(), bytes)) return false;
    for (const WriteFolderEntry& entry : zk_write::ReadRecord(bytes).entries) {
      const std::string mark = ZkVolumeMarkName(entry.fileSystem);
      if (!mark.empty()) named.insert(mark);
    }
    return true;
  };
  // A listing that fails lists nothing: the folder is looked at first.
  const std::unique_ptr<DIR, int (*)(DIR*)> listable(::opendir(zk_write::FolderOf(record).c_str()), &::closedir);
  if (!listable || !add(record)) return std::nullopt;
  for (const zk_write::CopyRecordFiles& files : zk_write::ListCopyRecords(record)) {
    const std::string path = zk_write::CopyRecordPath(record, files.machine, files.copy);
    if (!add(path) || !add(zk_write::NewCopyOf(path))) return std::nullopt;
  }
  return named;
}

// Removes the marks no record beside `record` names from the folder open
// at `folder` (ZkRemoveUnnamedMarks); none where the records could not all
// be read. Those of `recorded` were named by this user's own records, whose
// entries went: they are the program's, whatever owner the folder shows.
void RemoveUnnamedMarks(int folder, const std::string& record, const std::set<std::string>& recorded = {}) {
  static_cast<void>(ZkRemoveUnnamedMarks(folder, [&record] { return MarksNamed(record); }, recorded));
}

// Removes the mark the volume identity `volume` names from the folder open
// at `folder` once no record beside `record` is seen to name it (a record
// renamed into place whose flush failed may still: the mark then stays with
// it, for the sweep that takes that entry).
void RemoveMarkNoRecordNames(int folder, const std::string& record, const std::string& volume) {
  const std::string mark = ZkVolumeMarkName(volume);
  if (mark.empty()) return;
  const std::optional<std::set<std::string>> named = MarksNamed(record);
  if (named && named->count(mark) == 0) static_cast<void>(ZkRemoveVolumeMark(folder, volume));
}

// The last write of a folder into the record that it refused
// (RecordWriteFolder), for that refusal's words
// (ZkWriteFolderNotRecordedReason): why the record could not be written (a
// Win32 code: a full disk; or a file system without locks), 0 where it was
// not tried; or why no record is kept at all (ZkKeepNoWriteFolderRecord).
struct RecordRefusal {
  uint32_t writeError = 0;
  bool noLocks = false;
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

// This copy's record: one entry a folder with every private name its
// writes and deletions made there (RecordWriteFolder, ForgetWriteFolder),
// and the record's file, open and locked, where it holds any.
struct OwnEntry {
  WriteFolderEntry entry;
  // Its names whose folder's flush failed after their write: a power cut
  // may bring them back, and they stay for the first sweep after this copy.
  std::set<std::string> kept;
};
struct OwnState {
  uint64_t forks = 0;
  uint64_t kept = 0;
  std::string record;  // the record it is kept beside
  std::string copy;    // its id, drawn as its record is first made
  std::string path;    // its record's file
  int fd = -1;         // open and locked, while it has one
  bool leased = false;  // on a share, where it renews its lease (CopyLease.h)
  std::map<std::pair<dev_t, ino_t>, OwnEntry> entries;
};
std::mutex g_ownMutex;
std::atomic<uint64_t> g_forks{0};
// Counts ZkKeepWriteFolderRecord and ZkKeepNoWriteFolderRecord: this
// copy's record is the one kept under the name they last gave.
std::atomic<uint64_t> g_kept{0};

void CountFork() { g_forks.fetch_add(1); }

// This copy's, with g_ownMutex held. A forked child is another copy: it
// starts with none of its parent's (and closes its copy of the parent's
// record, whose lock stays the parent's); so does a copy whose record is
// now kept elsewhere (ZkKeepWriteFolderRecord).
OwnState& Own(const std::string& record) {
  static OwnState state;
  static const bool counted = ::pthread_atfork(nullptr, nullptr, &CountFork) == 0;
  static_cast<void>(counted);
  if (state.forks != g_forks.load() || state.kept != g_kept.load() || state.record != record) {
    if (state.fd >= 0) ::close(state.fd);
    state = OwnState();
    state.forks = g_forks.load();
    state.kept = g_kept.load();
    state.record = record;
  }
  return state;
}

// This copy's entries all together, as its record holds them.
std::vector<WriteFolderEntry> EntriesOf(const std::map<std::pair<dev_t, ino_t>, OwnEntry>& entries) {
  std::vector<WriteFolderEntry> all;
  for (const auto& [key, own] : entries) {
    if (!own.entry.names.empty()) all.push_back(own.entry);
  }
  return all;
}

// The bytes the other records of this machine hold beside `record` (those
// of copies that have ended, and an older program's), which the bound
// counts too; and, where `folders`, their folders.
size_t OthersBytes(const OwnState& own, std::vector<std::string>* folders) {
  size_t bytes = 0;
  std::set<std::string> seen;
  // Their sizes alone, but where their folders are asked for.
  const auto count = [&](const std::string& path) {
    struct stat info {};
    if (folders == nullptr) {
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        bytes += std::min(static_cast<size_t>(info.st_size), kZkWriteFolderRecordLimit);
      }
      return;
    }
    const std::string held = zk_write::RecordBytesAt(path);
    bytes += held.size();
    for (const WriteFolderEntry& entry : zk_write::ReadRecord(held).entries) {
      if (seen.insert(entry.path).second) folders->push_back(entry.path);
    }
  };
  count(own.record);
  for (const zk_write::CopyRecordFiles& files : zk_write::ListCopyRecords(own.record)) {
    if (!zk_write::IsThisMachine(files.machine) || files.copy == own.copy || !files.record) continue;
    count(zk_write::CopyRecordPath(own.record, files.machine, files.copy));
  }
  return bytes;
}

// Writes this copy's record to hold `entries`: made where it has none yet
// (under a new copy id), replaced otherwise, removed where `entries` is
// empty. False with errno set where the disk may not hold it.
bool WriteOwn(OwnState& own, const std::vector<WriteFolderEntry>& entries) {
  if (entries.empty()) {
    if (own.fd < 0) return true;
    const bool flushed = zk_write::RemoveRecord(own.path, own.fd);
    own.fd = -1;
    if (own.leased) zk_write::FollowRecord(-1);
    return flushed;
  }
  // A record whose lease lapsed may be another copy's sweep's now, which
  // may write it back: this copy's names go into a record of a new id, and
  // the old file goes where it is still this copy's.
  struct Lapsed {
    std::string copy, path;
    int fd = -1;
  } lapsed;
  if (own.fd >= 0 && own.leased && !zk_write::LeaseKept()) {
    lapsed = {own.copy, own.path, own.fd};
    own.fd = -1;
  } else if (own.fd < 0) {
    own.leased = SettingsShared(own.record);
  }
  const std::string bytes = zk_write::RecordBytes(zk_write::CopyProcessLine(own.leased), entries);
  if (own.fd >= 0) {
    bool flushed = false;
    const int replaced = zk_write::ReplaceRecord(own.path, own.fd, bytes, flushed);
    if (replaced < 0) return false;
    own.fd = replaced;
    if (own.leased) zk_write::FollowRecord(own.fd);
    if (!flushed) errno = EIO;
    return flushed;
  }
  // A name another copy's sweep took from under the record as it was made
  // (it found it free) is left to that sweep: another id, another name.
  int cause = EAGAIN;
  for (int attempt = 0; attempt < 100 && (cause == EAGAIN || cause == EEXIST); ++attempt) {
    own.copy = zk_write::NewCopyId();
    own.path = zk_write::CopyRecordPath(own.record, zk_write::ThisMachine(), own.copy);
    own.fd = zk_write::MakeRecord(own.path, bytes, true);
    if (own.fd >= 0) {
      if (own.leased) zk_write::FollowRecord(own.fd);
      if (lapsed.fd >= 0) static_cast<void>(zk_write::RemoveRecord(lapsed.path, lapsed.fd));
      return true;
    }
    cause = errno;
  }
  // The lapsed record stays this copy's, for want of another.
  if (lapsed.fd >= 0) {
    own.copy = lapsed.copy;
    own.path = lapsed.path;
    own.fd = lapsed.fd;
  }
  errno = cause;
  return false;
}

// What the sweep of a folder found of the entries of it: of each, whether
// the folder is on the volume it was recorded on (ZkOnRecordedVolume), and
// the names nothing of the program's stays at any more; whether an older
// program's file was left there (or the folder could not be listed); and
// what it did not take, and where it went.
struct FolderSwept {
  std::vector<ZkOnVolume> on;
  std::vector<std::set<std::string>> done;
  bool olderLeft = false;
  std::vector<ZkSetAside> setAside;
};

// Whether the folder open at `folder` is on the volume each of `entries`
// was recorded on (ZkOnRecordedVolume).
std::vector<ZkOnVolume> VolumesOf(int folder, const std::vector<WriteFolderEntry>& entries) {
  std::vector<ZkOnVolume> on;
  for (const WriteFolderEntry& entry : entries) on.push_back(ZkOnRecordedVolume(folder, entry.fileSystem));
  return on;
}

// Sweeps the folder open at `folder` (at `folderPath`) of what `entries`,
// of copies that have ended, hold there (`on`: whether the folder is on
// each one's volume): each private name
// (SweepPrivateName, what is not the program's set aside where
// `setAside`), and an older program's files as it swept them, but for the
// names `recorded` (those every record holds there). An entry of another
// volume is not this folder's (a stick not plugged in leaves another disk
// at its path, another stick of its label mounted there); one of a volume
// gone for good (held in memory, in an earlier boot) has nothing left;
// where the volume is not proven the recorded one, what is found at a
// name is taken, and proves it (`on` becomes kRecorded for that entry); a
// name that holds nothing stays while it is not proven, but where it never
// held a byte.
FolderSwept SweepEntries(int folder, const std::string& folderPath, const std::vector<WriteFolderEntry>& entries,
                         const std::vector<ZkOnVolume>& on, const std::set<std::string>& recorded, bool setAside) {
  FolderSwept swept;
  swept.on = on;
  swept.done.resize(entries.size());
  std::vector<uint64_t> moved;
  bool older = false;
  // Where numbers are not the truth (FAT, FUSE, a network's), a file at a
  // recorded private name is the program's by that name alone.
  const bool numbersNotKept = !ZkLinksAndNumbersKept(folder);
  for (size_t at = 0; at < entries.size(); ++at) {
    const WriteFolderEntry& entry = entries[at];
    if (on[at] == ZkOnVolume::kOther) continue;
    for (const zk_write::PrivateName& name : entry.names) {
      if (on[at] == ZkOnVolume::kGone) swept.done[at].insert(name.name);
    }
    if (on[at] == ZkOnVolume::kGone) continue;
    if (entry.Older()) {
      older = true;
      if (!entry.fileSystem.empty()) moved.insert(moved.end(), entry.moved.begin(), entry.moved.end());
      continue;
    }
    std::vector<std::string> nothingThere;  // of a volume not proven the recorded one
    const bool marked = !ZkVolumeMarkName(entry.fileSystem).empty();
    for (const zk_write::PrivateName& name : entry.names) {
      if (on[at] == ZkOnVolume::kUnproven && zk_write::SeenGone(folder, name.name)) {
        // A name recorded before its file was made, and never with a file,
        // held no byte on any volume: where a mark tells the volume (a
        // record of this form, which has each file's identity before its
        // first byte), nothing of it waits for the mark's volume.
        if (marked && name.files.empty() && !name.placeholder) {
          swept.done[at].insert(name.name);
        } else {
          nothingThere.push_back(name.name);
        }
        continue;
      }
      const zk_write::SweptName result = zk_write::SweepPrivateName(folder, folderPath, name, setAside, numbersNotKept);
      if (result.done) swept.done[at].insert(name.name);
      // A name the record alone knew, found in the folder and taken, proves
      // the volume as its mark would (a mark another removed, an older
      // program's entry that names none).
      if (result.done && on[at] == ZkOnVolume::kUnproven) swept.on[at] = ZkOnVolume::kRecorded;
      if (!result.foundAs.empty() || !result.leftAt.empty()) {
        swept.setAside.push_back(
            ZkSetAside{result.foundAs, result.notConfirmed, result.leftAt, result.leftBecause, result.own});
      }
    }
    if (swept.on[at] == ZkOnVolume::kRecorded) swept.done[at].insert(nothingThere.begin(), nothingThere.end());
  }
  if (older) swept.olderLeft = zk_write::SweepOlderProgramsFiles(folder, moved, recorded);
  return swept;
}

// A record of a copy that has ended, which a sweep holds (its lock) while
// it acts on it: its file, and the entries it and its new copy hold.
struct HeldRecord {
  std::string path;
  int fd = -1;
  std::vector<WriteFolderEntry> entries;  // each folder, file system and kind once
  std::vector<WriteFolderEntry> read;     // as they were read
  bool process = false;                   // it begins with a process line (CopyRecordFile.h)
};

// Another copy's names left in a folder: the folder, and the copy's record
// ("<machine>.<copy>").
using OthersLeft = std::set<std::pair<std::string, std::string>>;

// What a sweep found of the copies whose end it could not prove: where
// their names are (`left`), which of those copies renew no lease (an older
// program's, "<machine>.<copy>"), and this machine's copies whose lease
// still runs, where the start waits on them (`waited`), with the time
// until the soonest of those would run out.
struct Unseen {
  OthersLeft left;
  std::set<std::string> unleased;
  OthersLeft waited;
  uint64_t waitMs = 0;
};

// The records of copies that have ended beside `record`, each held; and,
// in `recorded`, the private names every record there holds of each
// folder (a living copy's too), which an older program's sweep leaves;
// in `unseen`, where given, the names of copies whose end is not proven
// (this machine's whose lease runs waited on, where `wait`).
std::vector<HeldRecord> EndedCopies(const std::string& record, const std::string& ownCopy,
                                    std::map<std::string, std::set<std::string>>& recorded,
                                    Unseen* unseen = nullptr, bool wait = false) {
  std::vector<HeldRecord> held;
  const bool shared = SettingsShared(record);
  zk_write::ShareClock clock(record);
  for (const zk_write::CopyRecordFiles& files : zk_write::ListCopyRecords(record)) {
    const std::string path = zk_write::CopyRecordPath(record, files.machine, files.copy);
    if (files.copy == ownCopy) {
      for (const WriteFolderEntry& entry : zk_write::ReadRecord(zk_write::RecordBytesAt(path)).entries) {
        for (const zk_write::PrivateName& name : entry.names) recorded[entry.path].insert(name.name);
      }
      continue;
    }
    HeldRecord ended;
    uint64_t leaseLeftMs = 0;
    const zk_write::CopyJudged judged =
        zk_write::JudgeCopy(record, files, shared, clock, ended.path, ended.fd, leaseLeftMs);
    std::string bytes;
    if (judged == zk_write::CopyJudged::kEnded) {
      if (!zk_write::ReadRecordBytes(ended.fd, bytes)) bytes.clear();
      // A change killed before its rename: its new copy holds names the
      // record may not.
      bytes += zk_write::RecordBytesAt(zk_write::NewCopyOf(ended.path));
    } else {
      bytes = zk_write::RecordBytesAt(path) + zk_write::RecordBytesAt(zk_write::NewCopyOf(path));
    }
    const zk_write::RecordRead read = zk_write::ReadRecord(bytes);
    // Another copy's names, whose end cannot be proven here: left, and
    // said; this machine's whose lease runs are waited on, where asked.
    const std::string copy = files.machine + "." + files.copy;
    const bool unproven = judged == zk_write::CopyJudged::kUnseen && unseen != nullptr;
    const bool waited = unproven && wait && leaseLeftMs > 0;
    if (unproven && zk_write::LeaseIn(read.processLine) == 0) unseen->unleased.insert(copy);
    if (waited && (unseen->waitMs == 0 || leaseLeftMs < unseen->waitMs)) unseen->waitMs = leaseLeftMs;
    for (const WriteFolderEntry& entry : read.entries) {
      for (const zk_write::PrivateName& name : entry.names) recorded[entry.path].insert(name.name);
      if (unproven && !entry.names.empty()) (waited ? unseen->waited : unseen->left).emplace(entry.path, copy);
    }
    if (judged != zk_write::CopyJudged::kEnded) continue;
    ended.process = !read.processLine.empty();
    ended.read = read.entries;
    // Each folder, file system and kind once.
    std::map<std::string, size_t> at;
    for (const WriteFolderEntry& entry : ended.read) {
      const std::string key =
          entry.path + '\0' + entry.fileSystem + '\0' + entry.process + '\0' + (entry.Older() ? "older" : "");
      const auto same = at.emplace(key, ended.entries.size());
      if (same.second) {
        ended.entries.push_back(entry);
      } else {
        ended.entries[same.first->second].AddNames(entry.names);
        ended.entries[same.first->second].AddMoved(entry.moved);
        ended.entries[same.first->second].unreachedSaid |= entry.unreachedSaid;
      }
    }
    held.push_back(ended);
  }
  return held;
}

// Lets a held record go: rewritten to hold `entries`, or removed where
// they are none. False where the disk may not hold what it became.
bool LetGo(HeldRecord& held, const std::vector<WriteFolderEntry>& entries) {
  bool written = true;
  if (entries.empty()) {
    written = zk_write::RemoveRecord(held.path, held.fd);
  } else if (!(entries == held.read)) {
    bool flushed = false;
    // Of a copy that has ended, as any sweep may take it now: the copy's
    // own process line would keep its lease, which this write renews.
    const std::string process = held.process ? std::string(zk_write::kEndedCopyLine) : std::string();
    const int replaced =
        zk_write::ReplaceRecord(held.path, held.fd, zk_write::RecordBytes(process, entries), flushed);
    written = replaced >= 0 && flushed;
    ::close(replaced >= 0 ? replaced : held.fd);
  } else {
    ::close(held.fd);
  }
  held.fd = -1;
  return written;
}

// Which of the folders of `unseen` (each with the record of the copy whose
// names are there) a start says, and whether each copy renews a lease:
// those not said before, as this machine's starts remember beside `record`
// ("-said." and this machine's id; a record's listing passes over it),
// each once while that copy's names stay there. The remembered set becomes
// what is left, and what is waited on of what was said before: a leftover
// that goes and comes again, or another copy's, is said again. One that
// could not be remembered is said again at the next start.
std::vector<ZkOthersLeft> OthersLeftToSay(const std::string& record, const Unseen& unseen) {
  const std::string said = record + "-said." + zk_write::ThisMachine();
  OthersLeft before;
  const std::string bytes = zk_write::RecordBytesAt(said);
  for (size_t at = 0; at < bytes.size();) {
    const size_t folderEnd = bytes.find('\0', at);
    const size_t copyEnd = folderEnd == std::string::npos ? std::string::npos : bytes.find('\0', folderEnd + 1);
    if (copyEnd == std::string::npos) break;
    before.emplace(bytes.substr(at, folderEnd - at), bytes.substr(folderEnd + 1, copyEnd - folderEnd - 1));
    at = copyEnd + 1;
  }
  // A folder of a copy without a lease among them is said as such.
  std::map<std::string, bool> toSay;
  for (const auto& one : unseen.left) {
    if (before.count(one) != 0) continue;
    const bool leased = unseen.unleased.count(one.second) == 0;
    const auto folder = toSay.emplace(one.first, leased);
    if (!folder.second) folder.first->second = folder.first->second && leased;
  }
  OthersLeft left = unseen.left;
  for (const auto& one : unseen.waited) {
    if (before.count(one) != 0) left.insert(one);
  }
  if (left != before) {
    if (left.empty()) {
      ::unlink(said.c_str());
    } else {
      std::string now;
      for (const auto& [folder, copy] : left) now += folder + '\0' + copy + '\0';
      const std::string next = said + ".new";
      ::unlink(next.c_str());
      const int fd = zk_write::MakeRecord(next, now, false);
      if (fd >= 0) ::close(fd);
      if (fd < 0 || ::rename(next.c_str(), said.c_str()) != 0) ::unlink(next.c_str());
    }
    static_cast<void>(zk_write::FlushFolderAt(zk_write::FolderOf(said)));
  }
  std::vector<ZkOthersLeft> folders;
  for (const auto& [folder, leased] : toSay) folders.push_back(ZkOthersLeft{folder, leased});
  return folders;
}

// What a sweep's look at one folder found, on its thread.
struct FolderLook {
  std::string path;
  // The entries of the folder's path that the held records hold, on each
  // volume, and the names every record holds there.
  std::vector<WriteFolderEntry> entries;
  std::set<std::string> recorded;
  bool answered = false;  // its open returned, and its volume was told where it opened
  bool done = false;
  bool opened = false;    // the folder was there to be looked at
  FolderSwept swept;
  // Its thread waits, the folder open, until the records are let go
  // (Looks::letGo), and then removes the marks of volumes
  // (VolumeIdentity.h) no record names any more: those whose entries went
  // (`marksOfGone`, named by the records let go) and any other.
  bool waits = false;
  std::set<std::string> marksOfGone;
};

struct Looks {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<FolderLook> folders;
  bool letGo = false;
  size_t released = 0;  // the looks that let their folders go since
  std::string record;   // the record beside which the records swept are kept
};

// The look at folder `at`, on a thread of its own where `mayWait`.
void Look(const std::shared_ptr<Looks>& looks, size_t at, bool mayWait) {
  FolderLook found;
  {
    const std::lock_guard<std::mutex> hold(looks->mutex);
    found = looks->folders[at];
  }
  zk_write::ScopedFd folder(ZkGetFileCalls().OpenFolder(found.path));
  found.opened = folder.Get() >= 0;
  std::vector<ZkOnVolume> on;
  if (found.opened) on = VolumesOf(folder.Get(), found.entries);
  found.answered = true;
  {
    const std::lock_guard<std::mutex> hold(looks->mutex);
    looks->folders[at].answered = true;
    looks->ended.notify_all();
  }
  if (found.opened) found.swept = SweepEntries(folder.Get(), found.path, found.entries, on, found.recorded, true);
  found.done = true;
  found.waits = mayWait && found.opened;
  std::unique_lock<std::mutex> hold(looks->mutex);
  looks->folders[at] = found;
  looks->ended.notify_all();
  // A mark goes only once no record holds it: one that went first would
  // leave an entry whose volume no start could tell again.
  if (!found.waits) return;
  looks->ended.wait(hold, [&] { return looks->letGo; });
  const std::string record = looks->record;
  const std::set<std::string> marksOfGone = looks->folders[at].marksOfGone;
  hold.unlock();
  // The marks no record names now: those of the entries that went, and of
  // a run refused or killed between a mark and its record, or between its
  // record's removal and its mark's.
  RemoveUnnamedMarks(folder.Get(), record, marksOfGone);
  ::close(folder.Release());
  hold.lock();
  ++looks->released;
  looks->ended.notify_all();
}

// This copy's id, where it keeps a record beside `record` now (none where
// it keeps none).
std::string OwnCopy(const std::string& record) {
  const std::lock_guard<std::mutex> hold(g_ownMutex);
  const OwnState& own = Own(record);
  return own.fd >= 0 ? own.copy : std::string();
}

// ZkSweepRecordedWriteFolders of the records beside `record`.
std::vector<std::string> SweepRecord(const std::string& record, uint32_t answerMs, uint32_t* recordError,
                                     std::vector<ZkSetAside>* setAside, std::vector<std::string>* unreached,
                                     std::vector<ZkOthersLeft>* othersLeft = nullptr, uint32_t* leaseWaitMs = nullptr,
                                     std::vector<std::string>* untold = nullptr) {
  if (recordError != nullptr) *recordError = 0;
  if (setAside != nullptr) setAside->clear();
  if (unreached != nullptr) unreached->clear();
  if (untold != nullptr) untold->clear();
  if (othersLeft != nullptr) othersLeft->clear();
  if (leaseWaitMs != nullptr) *leaseWaitMs = 0;
  if (record.empty()) return {};
  const uint32_t notTaken = zk_write::TakeOverOlderRecord(record, ZkLockWait::kBounded);
  if (recordError != nullptr) *recordError = notTaken;
  std::map<std::string, std::set<std::string>> recorded;
  Unseen unseen;
  std::vector<HeldRecord> held = EndedCopies(record, OwnCopy(record), recorded, &unseen, leaseWaitMs != nullptr);
  const std::vector<ZkOthersLeft> othersToSay = OthersLeftToSay(record, unseen);
  if (othersLeft != nullptr) *othersLeft = othersToSay;
  if (leaseWaitMs != nullptr) *leaseWaitMs = static_cast<uint32_t>(std::min<uint64_t>(unseen.waitMs, UINT32_MAX));
  if (held.empty()) return {};
  // Each folder once, looked at on a thread of its own.
  auto looks = std::make_shared<Looks>();
  looks->record = record;
  std::map<std::string, size_t> at;  // the look of each folder
  for (const HeldRecord& ended : held) {
    for (const WriteFolderEntry& entry : ended.entries) {
      const auto found = at.emplace(entry.path, looks->folders.size());
      if (found.second) {
        looks->folders.emplace_back();
        looks->folders.back().path = entry.path;
        looks->folders.back().recorded = recorded[entry.path];
      }
      looks->folders[found.first->second].entries.push_back(entry);
    }
  }
  for (size_t look = 0; look < looks->folders.size(); ++look) {
    try {
      std::thread([looks, look] { Look(looks, look, true); }).detach();
    } catch (const std::system_error&) {
      Look(looks, look, false);  // no thread to spare: looked at here, without a limit
    }
  }
  // The folders' answers are timed, not their work: one that has not
  // answered by then (a share whose server stopped) is left to its thread;
  // one that has is waited for until its sweep ends, however long its
  // clearing takes (a large leftover, a slow stick), for it is under way.
  std::vector<FolderLook> found;
  {
    std::unique_lock<std::mutex> hold(looks->mutex);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerMs);
    looks->ended.wait_until(hold, limit, [&] {
      return std::all_of(looks->folders.begin(), looks->folders.end(),
                         [](const FolderLook& look) { return look.answered; });
    });
    std::vector<bool> waited;
    for (const FolderLook& look : looks->folders) waited.push_back(look.answered);
    looks->ended.wait(hold, [&] {
      for (size_t look = 0; look < waited.size(); ++look) {
        if (waited[look] && !looks->folders[look].done) return false;
      }
      return true;
    });
    found = looks->folders;
    // One that answered only since is left as those that did not.
    for (size_t look = 0; look < waited.size(); ++look) {
      if (!waited[look]) found[look].done = false;
    }
  }
  std::vector<std::string> unanswered;
  for (const FolderLook& look : found) {
    if (!look.done) unanswered.push_back(look.path);
    if (look.done && setAside != nullptr) {
      setAside->insert(setAside->end(), look.swept.setAside.begin(), look.swept.setAside.end());
    }
  }
  // Each record keeps what its folders' looks did not take. A folder out
  // of reach keeps its entries, and is said once: by the first start that
  // finds it so since one last reached it; so does one on another volume
  // (a stick's mount point, the stick away, or another stick there), or on
  // one not proven the recorded one.
  std::set<std::string> toSay, toTell;  // folders out of reach; folders there, their volume not told
  std::map<size_t, std::set<std::string>> marksOfGone;  // by folder, of the records let go
  for (HeldRecord& ended : held) {
    std::vector<WriteFolderEntry> kept;
    std::vector<std::pair<size_t, std::string>> gone;
    for (WriteFolderEntry entry : ended.entries) {
      const size_t which = at[entry.path];
      const std::string mark = ZkVolumeMarkName(entry.fileSystem);
      if (!mark.empty()) gone.emplace_back(which, mark);
      const FolderLook& look = found[which];
      const auto index = static_cast<size_t>(
          std::find(look.entries.begin(), look.entries.end(), entry) - look.entries.begin());
      const bool swept = look.done && look.opened && index < look.entries.size();
      const ZkOnVolume on = swept ? look.swept.on[index] : ZkOnVolume::kOther;
      const bool onIt = on == ZkOnVolume::kRecorded || on == ZkOnVolume::kGone;
      // An older program's goes once its folder was swept clean by that
      // program's rule; another once every name it lists was swept.
      if (swept && entry.Older() && onIt && !look.swept.olderLeft) continue;
      if (swept && !entry.Older()) {
        for (const std::string& name : look.swept.done[index]) entry.TakeOutName(name);
        if (entry.names.empty()) continue;
      }
      const bool there = swept && on == ZkOnVolume::kUnproven;
      if (look.done && !onIt && !entry.unreachedSaid) (there ? toTell : toSay).insert(entry.path);
      if (look.done) entry.unreachedSaid = !onIt;
      kept.push_back(entry);
    }
    // A record the disk did not take keeps what it held there, or less: its
    // entries' folders are swept again by a later start, and it is said.
    if (LetGo(ended, kept)) {
      for (const auto& [which, mark] : gone) marksOfGone[which].insert(mark);
    } else if (recordError != nullptr) {
      *recordError = ZkWinErrorFromErrno(errno);
    }
  }
  for (const std::string& folder : toTell) toSay.erase(folder);
  if (unreached != nullptr) unreached->assign(toSay.begin(), toSay.end());
  if (untold != nullptr) untold->assign(toTell.begin(), toTell.end());
  // The sweep ends once each folder it swept is let go (a mount of it may
  // be taken away next), each given the time to answer again.
  const size_t waiting = static_cast<size_t>(
      std::count_if(found.begin(), found.end(), [](const FolderLook& look) { return look.done && look.waits; }));
  std::unique_lock<std::mutex> hold(looks->mutex);
  for (auto& [which, marks] : marksOfGone) looks->folders[which].marksOfGone = std::move(marks);
  looks->letGo = true;
  looks->ended.notify_all();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerMs);
  looks->ended.wait_until(hold, limit, [&] { return looks->released >= waiting; });
  return unanswered;
}

}  // namespace

std::string ZkWriteFolderRecordFullReason() {
  std::vector<std::string> folders;
  const std::string record = RecordFile();
  if (!record.empty()) {
    const std::lock_guard<std::mutex> hold(g_ownMutex);
    static_cast<void>(OthersBytes(Own(record), &folders));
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
  if (last.noLocks) {
    reason += ": the file system of the settings folder keeps no locks, by which the program tells a running copy";
  } else if (last.writeError == ERROR_DISK_FULL) {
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
  g_kept.fetch_add(1);
  // The record kept until now is this copy's no longer: its lease is not
  // renewed, so that a sweep may take it once it has run out.
  zk_write::FollowRecord(-1);
}

void ZkKeepNoWriteFolderRecord(const std::string& why) {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  g_recordFile.clear();
  g_noRecordWhy = why;
  g_kept.fetch_add(1);
  zk_write::FollowRecord(-1);
}

std::vector<std::string> ZkSweepRecordedWriteFolders(uint32_t answerMs, uint32_t* recordError,
                                                     std::vector<ZkSetAside>* setAside,
                                                     std::vector<std::string>* unreached,
                                                     std::vector<ZkOthersLeft>* othersLeft, uint32_t* leaseWaitMs,
                                                     std::vector<std::string>* untold) {
  return SweepRecord(RecordFile(), answerMs, recordError, setAside, unreached, othersLeft, leaseWaitMs, untold);
}

struct ZkStartSweep::State {
  mutable std::mutex mutex;
  bool finished = false;
  std::vector<std::string> unanswered;
  uint32_t recordError = 0;
  std::vector<ZkSetAside> setAside;
  std::vector<std::string> unreached;
  std::vector<std::string> untold;
  std::vector<ZkOthersLeft> othersLeft;
  uint32_t leaseWaitMs = 0;
};

ZkStartSweep::ZkStartSweep(uint32_t answerMs, bool waitOnLeases) : m_State(std::make_shared<State>()) {
  const std::shared_ptr<State> state = m_State;
  // The record named now: the thread may start after it names another (a
  // test's own), which is not this start's to sweep.
  const auto sweep = [state, record = RecordFile(), answerMs, waitOnLeases] {
    uint32_t recordError = 0, leaseWaitMs = 0;
    std::vector<ZkSetAside> setAside;
    std::vector<std::string> unreached, untold;
    std::vector<ZkOthersLeft> othersLeft;
    std::vector<std::string> unanswered = SweepRecord(record, answerMs, &recordError, &setAside, &unreached,
                                                      &othersLeft, waitOnLeases ? &leaseWaitMs : nullptr, &untold);
    const std::lock_guard<std::mutex> hold(state->mutex);
    state->othersLeft = std::move(othersLeft);
    state->leaseWaitMs = leaseWaitMs;
    state->unanswered = std::move(unanswered);
    state->recordError = recordError;
    state->setAside = std::move(setAside);
    state->unreached = std::move(unreached);
    state->untold = std::move(untold);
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

template <typename Field>
Field ZkStartSweep::Read(Field State::*field) const {
  const std::lock_guard<std::mutex> hold(m_State->mutex);
  return (*m_State).*field;
}

uint32_t ZkStartSweep::RecordError() const { return Read(&State::recordError); }
std::vector<ZkSetAside> ZkStartSweep::SetAside() const { return Read(&State::setAside); }
std::vector<std::string> ZkStartSweep::Unreached() const { return Read(&State::unreached); }
std::vector<std::string> ZkStartSweep::Untold() const { return Read(&State::untold); }
std::vector<ZkOthersLeft> ZkStartSweep::OthersLeft() const { return Read(&State::othersLeft); }

uint32_t ZkStartSweep::LeaseWaitMs() const { return Read(&State::leaseWaitMs); }

namespace zk_write {

namespace {

// The entry this copy's names in the folder open at `folder` (whose path
// was `path`) make with `name` among them (in place of the one of its
// name), from `mine` where it holds one already; a new one's volume by
// what it keeps, else by a mark made there now (`mark`; otherwise by one
// of its size; the mark held in the making, `markHeld`, until the caller
// closes it). Empty path where the folder cannot be named.
WriteFolderEntry EntryWith(const OwnEntry* mine, int folder, const std::string& path, const PrivateName& name,
                           bool mark, int* markHeld = nullptr) {
  WriteFolderEntry entry;
  if (mine != nullptr) {
    entry = mine->entry;
  } else {
    entry.path = FolderPath(folder, path);
    entry.fileSystem = ZkVolumeIdentity(folder, mark, markHeld);
  }
  entry.PutName(name);
  return entry;
}

// Whether this copy's entries with `entry` in for `key` fit within the
// bound beside the other records of this machine; ERROR_WRITE_FOLDER_RECORD_FULL
// as the last error where they do not.
bool Fits(const OwnState& own, std::map<std::pair<dev_t, ino_t>, OwnEntry> entries,
          const std::pair<dev_t, ino_t>& key, const WriteFolderEntry& entry) {
  entries[key].entry = entry;
  if (RecordBytes(std::string(), EntriesOf(entries)).size() + OthersBytes(own, nullptr) <= kZkWriteFolderRecordLimit) {
    return true;
  }
  SetLastError(ERROR_WRITE_FOLDER_RECORD_FULL);
  return false;
}

}  // namespace

bool RecordHasRoom(int folder, const std::string& path, const PrivateName& name) {
  const std::string record = RecordFile();
  if (RefusedWithoutRecord(record)) return false;
  struct stat info {};
  if (record.empty() || ::fstat(folder, &info) != 0) return true;
  const std::lock_guard<std::mutex> hold(g_ownMutex);
  const OwnState& own = Own(record);
  const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
  const auto mine = own.entries.find(key);
  const OwnEntry* held = mine == own.entries.end() ? nullptr : &mine->second;
  const WriteFolderEntry entry = EntryWith(held, folder, path, name, false);
  if (held != nullptr && entry == held->entry) return true;
  return Fits(own, own.entries, key, entry);
}

bool RecordWriteFolder(int folder, const std::string& path, const PrivateName& name) {
  const std::string record = RecordFile();
  if (RefusedWithoutRecord(record)) return false;
  if (record.empty()) return true;
  struct stat info {};
  if (::fstat(folder, &info) != 0) {
    NoteRefusal(RecordRefusal{ZkWinErrorFromErrno(errno), false, std::string()});
    SetLastError(ERROR_FOLDER_NOT_RECORDED);
    return false;
  }
  const std::lock_guard<std::mutex> hold(g_ownMutex);
  OwnState& own = Own(record);
  const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
  const auto mine = own.entries.find(key);
  const OwnEntry* held = mine == own.entries.end() ? nullptr : &mine->second;
  int made = -1;
  const WriteFolderEntry entry = EntryWith(held, folder, path, name, true, &made);
  // The mark, made for this entry, is in the making until its record is
  // written or refused: closed then, before it may go.
  zk_write::ScopedFd markHeld(made);
  if (held != nullptr && entry == held->entry) return true;
  // A mark made for an entry the record cannot take goes again.
  const auto refused = [&] {
    if (markHeld.Get() >= 0) ::close(markHeld.Release());
    if (held == nullptr) static_cast<void>(ZkRemoveVolumeMark(folder, entry.fileSystem));
    return false;
  };
  if (entry.path.empty()) {
    NoteRefusal(RecordRefusal{ZkWinErrorFromErrno(errno), false, std::string()});
    SetLastError(ERROR_FOLDER_NOT_RECORDED);
    return refused();
  }
  if (!Fits(own, own.entries, key, entry)) return refused();
  std::map<std::pair<dev_t, ino_t>, OwnEntry> entries = own.entries;
  entries[key].entry = entry;
  // The record's name and bytes on the disk, its folder flushed, before the
  // private name is made.
  if (WriteOwn(own, EntriesOf(entries))) {
    own.entries = entries;
    return true;
  }
  // What may not be on the disk records nothing: the write makes no name.
  // The record is written back to what this copy holds, and a mark made
  // for the entry goes once no record is seen to name it.
  const int cause = errno;
  NoteRefusal(RecordRefusal{cause == ENOLCK ? 0u : ZkWinErrorFromErrno(cause), cause == ENOLCK, std::string()});
  if (held == nullptr && !ZkVolumeMarkName(entry.fileSystem).empty()) {
    static_cast<void>(WriteOwn(own, EntriesOf(own.entries)));
    if (markHeld.Get() >= 0) ::close(markHeld.Release());
    RemoveMarkNoRecordNames(folder, record, entry.fileSystem);
  }
  SetLastError(ERROR_FOLDER_NOT_RECORDED);
  return false;
}

void ForgetWriteFolder(int folder, const std::string& name, bool durable) {
  // errno stays as it was: a drop that failed tells its caller why.
  struct KeptErrno {
    const int cause = errno;
    ~KeptErrno() { errno = cause; }
  } errnoKept;
  const std::string record = RecordFile();
  struct stat info {};
  if (record.empty() || ::fstat(folder, &info) != 0) return;
  // Looked at before the lock: a folder may be slow to answer.
  const bool mayGo = durable && SeenGone(folder, name);
  const std::lock_guard<std::mutex> hold(g_ownMutex);
  OwnState& own = Own(record);
  const auto found = own.entries.find({info.st_dev, info.st_ino});
  if (found == own.entries.end()) return;
  OwnEntry& mine = found->second;
  // A name a power cut or a folder that answers again may bring back stays
  // for the first sweep after this copy has ended: its record stays, and
  // its lock, while it runs.
  if (!mayGo) mine.kept.insert(name);
  const bool othersRun = std::any_of(mine.entry.names.begin(), mine.entry.names.end(), [&](const PrivateName& held) {
    return held.name != name && mine.kept.count(held.name) == 0;
  });
  if (mine.kept.count(name) == 0) mine.entry.TakeOutName(name);
  // The record is written again once no name of this copy there is in use:
  // the names that went meanwhile are nothing to a sweep.
  if (othersRun) return;
  const std::string volume = mine.entry.fileSystem;
  const bool goes = mine.entry.names.empty();
  if (goes) own.entries.erase(found);
  // A failure leaves the entry for the first sweep after this copy, and
  // its volume's mark with it, where a record is still seen to hold it; a
  // record seen gone (its folder's flush failed after) needs it no more.
  static_cast<void>(WriteOwn(own, EntriesOf(own.entries)));
  if (goes) RemoveMarkNoRecordNames(folder, record, volume);
}

bool SweepWriteFolder(int folder, const std::string& path) {
  const std::string record = RecordFile();
  if (record.empty()) return false;
  static_cast<void>(TakeOverOlderRecord(record, ZkLockWait::kNone));
  // The marks of volumes no record names, left by a run refused or killed
  // between a mark and its record, go as the records' names do.
  RemoveUnnamedMarks(folder, record);
  std::map<std::string, std::set<std::string>> recorded;
  std::vector<HeldRecord> held = EndedCopies(record, OwnCopy(record), recorded);
  if (held.empty()) return false;
  const std::string folderPath = FolderPath(folder, path);
  std::vector<WriteFolderEntry> entries;
  for (HeldRecord& ended : held) {
    for (const WriteFolderEntry& entry : ended.entries) {
      if (!folderPath.empty() && entry.path == folderPath) entries.push_back(entry);
    }
  }
  bool left = false;
  if (!entries.empty()) {
    const FolderSwept swept =
        SweepEntries(folder, folderPath, entries, VolumesOf(folder, entries), recorded[folderPath], false);
    left = swept.olderLeft;
    for (size_t at = 0; at < entries.size(); ++at) {
      left = left || (!entries[at].Older() && swept.done[at].size() < entries[at].names.size());
    }
  }
  // The records are the start's to rewrite.
  for (HeldRecord& ended : held) ::close(ended.fd);
  return left;
}

}  // namespace zk_write

bool ZkSweepAbandonedWrites(const std::string& folder) {
  const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(folder));
  return handle.Get() < 0 || zk_write::SweepWriteFolder(handle.Get(), folder);
}
