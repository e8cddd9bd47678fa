#include "platform/kernel/PrivateName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/FolderProbe.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"

namespace {

// Opens `name` in the folder open at `folder`, unfollowed, for its
// clearing: for writing, or, where the user may not write it (a second name
// of a file with others, which needs no clearing), for reading, `writable`
// then false. -1 with errno set where neither can be had.
int OpenForClearing(int folder, const char* name, bool& writable) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  writable = true;
  const int opened = ::openat(folder, name, O_RDWR | kFlags);
  if (opened >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return opened;
  writable = false;
  return ::openat(folder, name, O_RDONLY | kFlags);
}

// What came of a sweep's try to take the file at a recorded name.
enum class Taken {
  kTaken,    // nothing of the program's stays there
  kStays,    // another process holds it locked, or another file came meanwhile: the next sweep judges it
  kRefused,  // it could not be cleared or removed: errno says why
};

// Whether `found` is the file read that `name` records unchanged (a save's
// exchange of names puts it there): ciphertext the save replaced.
bool IsTheFileRead(const zk_write::PrivateName& name, const ZkFileIdentity& found) {
  return std::any_of(name.files.begin(), name.files.end(), [&found](const zk_write::RecordedFile& file) {
    ZkFileIdentity recorded = file.identity;
    recorded.device = found.device;
    return file.unchanged && ZkSameContent(recorded, found);
  });
}

// Whether the file a save's write recorded as its own at the private name
// `name` (the file written, not the file read) is at the name it is for, in
// the folder open at `folder`, as its number tells.
bool OwnFileAtItsName(int folder, const zk_write::PrivateName& name) {
  const ZkFileIdentity at = ZkIdentityIn(folder, name.forName);
  return std::any_of(name.files.begin(), name.files.end(), [&at](const zk_write::RecordedFile& file) {
    ZkFileIdentity recorded = file.identity;
    recorded.device = at.device;
    return !file.unchanged && ZkSameFile(recorded, at);
  });
}

// Removes the name `name` of the file `info` describes from the folder open
// at `folder`, and flushes the folder: kRefused with errno where the name
// stays.
Taken RemovedName(int folder, const std::string& name, const struct stat& info) {
  if (zk_write::SameNumberAt(folder, name, info) && ::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
    return Taken::kRefused;
  }
  static_cast<void>(zk_write::FlushFolder(folder));
  return Taken::kTaken;
}

// Removes the placeholder the write of `name` made at the name its file is
// for, in the folder open at `folder`, where it is still there: an empty
// regular file, the one recorded (where `numbersNotKept`: FAT, FUSE, a
// network's, its size and last modification alone; one recorded before it was
// made, by the mark it got as it was made, PlaceholderMark). Any other file
// there, empty too, is not proved the program's (the user's own, made after a
// kill before the placeholder; one the user touched): it stays. False where
// it is there but could not be removed, or the folder does not answer: the
// sweep of the name waits.
bool RemovedPlaceholder(int folder, const zk_write::PrivateName& name, bool numbersNotKept) {
  struct stat info {};
  if (::fstatat(folder, name.forName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) || info.st_size != 0) return true;
  ZkFileIdentity made = name.placeholderFile.identity;
  if (made.known) {
    const ZkFileIdentity at = ZkIdentityIn(folder, name.forName);
    made.device = at.device;  // the folder's, as every recorded file's
    const bool same = numbersNotKept ? made.size == at.size && made.modifiedSeconds == at.modifiedSeconds &&
                                   made.modifiedNanoseconds == at.modifiedNanoseconds
                             : ZkSameContent(made, at);
    if (!same) return true;
  } else if (!ZkBearsPlaceholderMark(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, name.name)) {
    return true;
  }
  if (::unlinkat(folder, name.forName.c_str(), 0) != 0 && errno != ENOENT) return false;
  return zk_write::FlushFolder(folder);
}

// Whether a file this user makes in the folder open at `folder` (at
// `folderPath`) shows this user as its owner there (zk_write::ProbeFile,
// FolderProbe.h). A file system that shows every file as another's (sshfs without its
// mapping of users, a server that makes every file as itself) tells no
// owner apart. True where nothing could be made to tell: an owner is then
// taken for what it shows.
bool OwnersShown(int folder, const std::string& folderPath, const std::string& forName) {
  const zk_write::ProbeFile probe(folder, folderPath, forName);
  struct stat info {};
  return probe.Fd() < 0 || ::fstat(probe.Fd(), &info) != 0 || info.st_uid == ::geteuid();
}

// Whether the file `at` describes, found at a recorded private name of the
// folder open at `folder` (at `folderPath`), is provably another user's:
// its owner is not this user, on a file system that has owners (not FAT's,
// where every file shows the mount's) and shows this user's own files as
// this user's (OwnersShown). Nothing the program makes there has another
// owner: such a file is another user's renamed over the name (a member of
// a group that may write in the folder), never the program's to clear.
bool AnotherUsersFile(int folder, const std::string& folderPath, const std::string& forName, const struct stat& at) {
  if (at.st_uid == ::geteuid() || ZkFilesNumberedAfresh(folder)) return false;
  return OwnersShown(folder, folderPath, forName);
}

// Gives the file `found` (`info` describes it), found at the recorded
// private name `recorded` in the folder open at `folder` (at
// `folderPath`), a private name of this copy's own, `own`, recorded first
// (WriteFolderRecord.h), so that nothing but this sweep can name it any
// more: a copy whose end its lock did not show (another machine's, through
// a mount that passes no locks) then finds its file gone from its name and
// fails, rather than name a file this sweep clears. kTaken with `own` set
// once the file is there; kTaken with `own` empty where nothing is at the
// recorded name any more (its writer named its file meanwhile: the user's
// file, not to be touched); kStays where another file came there meanwhile
// or this copy's record cannot hold the name (a later sweep judges it);
// kRefused with errno set otherwise.
Taken TakeName(int folder, const std::string& folderPath, const zk_write::PrivateName& recorded,
               const ZkFileIdentity& found, const struct stat& info, bool numbersNotKept, std::string& own) {
  own.clear();
  for (int attempt = 0; attempt < 100; ++attempt) {
    zk_write::PrivateName mine = zk_write::PrivateNameFor(zk_write::TemporaryName(), recorded.forName, -1);
    zk_write::AddRecordedFile(mine, found, false);
    if (!zk_write::RecordWriteFolder(folder, folderPath, mine)) return Taken::kStays;
    if (!zk_write::RenameNoReplaceIn(folder, recorded.name, mine.name)) {
      const int cause = errno;
      zk_write::ForgetWriteFolder(folder, mine.name, true);
      if (cause == EEXIST) continue;
      errno = cause;
      return cause == ENOENT ? Taken::kTaken : Taken::kRefused;
    }
    // Another file renamed over the recorded name between the open and the
    // move goes back, for the next sweep to judge (MovedItsFile; the file
    // judged is held open meanwhile, TakeRecorded, so that no other takes
    // its number). Numbers that are not the truth (FAT's, FUSE's, a
    // network's) say nothing: what is at a name it chose at random is the
    // program's, but for another owner than the one judged (another user's
    // file renamed over it meanwhile).
    struct stat moved {};
    const bool otherOwner = numbersNotKept && ::fstatat(folder, mine.name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                            moved.st_uid != info.st_uid;
    if (otherOwner) static_cast<void>(zk_write::RenameNoReplaceIn(folder, mine.name, recorded.name));
    if (otherOwner ||
        (!numbersNotKept &&
         !zk_write::MovedItsFile(folder, recorded.name, mine.name, -1, info, zk_write::NamingStep::kMoved))) {
      zk_write::ForgetWriteFolder(folder, mine.name, zk_write::FlushFolder(folder));
      return Taken::kStays;
    }
    own = mine.name;
    return Taken::kTaken;
  }
  errno = EEXIST;
  return Taken::kRefused;
}

// Clears and removes the file recorded at `name` in the folder open at
// `folder` (at `folderPath`; DropWritten's rule), judged again as it is
// opened (where `numbersNotKept`, any regular file of the owner `owner`
// judged: on FAT every file shows the mount's), once its name is this sweep's
// own (TakeName). A file another process holds locked (its writer, an older
// program's sweep taking it now) stays; one that cannot be opened for its
// clearing (a read-only file system, permissions changed since), or whose
// name cannot be removed, is refused. A second name of a file with others,
// which the user may read but not write, loses that name alone, and so does
// the file read that a save replaced (ciphertext, another user's note the
// user may not write).
Taken TakeRecorded(int folder, const std::string& folderPath, const zk_write::PrivateName& recorded, bool numbersNotKept,
                   uid_t owner) {
  bool writable = true;
  zk_write::ScopedFd fd(OpenForClearing(folder, recorded.name.c_str(), writable));
  if (fd.Get() < 0) return errno == ENOENT ? Taken::kTaken : Taken::kRefused;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return Taken::kRefused;
  // Another file put at the name meanwhile is judged for itself, by the
  // next sweep.
  const ZkFileIdentity found = ZkIdentityOfOpenFile(fd.Get());
  if (!S_ISREG(info.st_mode) || (!numbersNotKept && !zk_write::IsRecordedAt(recorded, found)) ||
      (numbersNotKept && info.st_uid != owner)) {
    return Taken::kStays;
  }
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return Taken::kStays;
  if (!writable) {
    if (!zk_write::HasNoOtherName(fd.Get(), info, folder, recorded.name, recorded.forName) ||
        IsTheFileRead(recorded, found)) {
      return RemovedName(folder, recorded.name, info);
    }
    errno = EACCES;
    return Taken::kRefused;
  }
  // Let go across the move where numbers are not the truth
  // (LetGoBeforeANameGoes): the lock goes with it and is taken again at the
  // new name, which nothing but this sweep names; another sweep that took
  // the file meanwhile leaves nothing at the recorded name to move. On a
  // disk of this machine's own it stays open until the new name is seen to
  // hold it, so that the number judged is the file's own (ext4 hands a
  // freed one out again at once).
  int opened = fd.Release();
  static_cast<void>(zk_write::LetGoBeforeANameGoes(folder, {&opened}));
  zk_write::ScopedFd judged(opened);
  std::string own;
  const Taken named = TakeName(folder, folderPath, recorded, found, info, numbersNotKept, own);
  // Another program removed the file judged and put another at the name,
  // which stays for the next sweep: what the file held, at no name now, is
  // cleared before its blocks are freed.
  if (named == Taken::kStays && judged.Get() >= 0) {
    zk_write::DropWritten(judged.Release(), folder, std::string(), recorded.forName);
  }
  if (named != Taken::kTaken || own.empty()) return named;
  // Cleared through its new name: a write through a descriptor opened
  // before a rename is lost on some FUSE file systems (fusefat puts it in
  // a file of its own, "~3").
  bool stillWritable = true;
  zk_write::ScopedFd renamed(OpenForClearing(folder, own.c_str(), stillWritable));
  struct stat now {};
  if (renamed.Get() < 0 || !stillWritable || ::fstat(renamed.Get(), &now) != 0 || !S_ISREG(now.st_mode) ||
      (!numbersNotKept && (now.st_dev != info.st_dev || now.st_ino != info.st_ino))) {
    const int cause = renamed.Get() < 0 ? errno : EACCES;
    zk_write::ForgetWriteFolder(folder, own, true);
    errno = cause;
    return Taken::kRefused;
  }
  // Its lock is taken at the new name, which a lock held through the
  // description opened at the recorded one would refuse.
  if (judged.Get() >= 0) ::close(judged.Release());
  // Another process holds it now (none but a writer whose end was
  // misjudged could have opened it): it stays at this sweep's name, in
  // this copy's record, for the first sweep after this copy.
  if (::flock(renamed.Get(), LOCK_EX | LOCK_NB) != 0) return Taken::kTaken;
  zk_write::DropWritten(renamed.Release(), folder, own, recorded.forName);
  zk_write::ForgetWriteFolder(folder, own, zk_write::FlushFolder(folder));
  // The recorded name is gone whatever became of the file at this sweep's
  // own: that is this copy's record's now.
  return Taken::kTaken;
}

}  // namespace

namespace zk_write {

PrivateName PrivateNameFor(const std::string& name, const std::string& forName, int fd) {
  PrivateName recorded;
  recorded.name = name;
  recorded.forName = forName;
  if (fd >= 0) AddRecordedFile(recorded, ZkIdentityOfOpenFile(fd), false);
  return recorded;
}

void AddRecordedFile(PrivateName& name, const ZkFileIdentity& file, bool unchanged) {
  if (file.known) name.files.push_back(RecordedFile{unchanged, file});
}

bool IsRecordedAt(const PrivateName& name, const ZkFileIdentity& found) {
  if (!found.known) return false;
  const bool ownKnown =
      std::any_of(name.files.begin(), name.files.end(), [](const RecordedFile& file) { return !file.unchanged; });
  if (!ownKnown && found.size == 0) return true;
  return std::any_of(name.files.begin(), name.files.end(), [&found](const RecordedFile& file) {
    ZkFileIdentity recorded = file.identity;
    recorded.device = found.device;
    return file.unchanged ? ZkSameContent(recorded, found) : ZkSameFile(recorded, found);
  });
}

std::string BesideName(const std::string& name, int attempt, const char* ending) {
  return attempt == 1 ? name + ending : name + "." + std::to_string(attempt) + ending;
}

Aside SetAside(int folder, const std::string& at, int fd, const struct stat& judged, const std::string& forName,
               std::string& as, bool& confirmed) {
  const std::string beside = forName.empty() ? at.substr(1) : forName;
  for (int attempt = 1; attempt <= kBesideNames; ++attempt) {
    const std::string name = BesideName(beside, attempt, ".found");
    if (RenameNoReplaceIn(folder, at, name)) {
      if (!MovedItsFile(folder, at, name, fd, judged, NamingStep::kMoved)) return Aside::kTakenOver;
      as = name;
      confirmed = FlushFolder(folder);
      return Aside::kMoved;
    }
    if (errno != EEXIST) return Aside::kRefused;
  }
  errno = EEXIST;
  return Aside::kRefused;
}

SweptName SweepPrivateName(int folder, const std::string& folderPath, const PrivateName& name, bool setAside,
                           bool numbersNotKept) {
  SweptName swept;
  struct stat at {};
  struct stat own {};
  if (::fstatat(folder, name.name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(folder, &own) != 0) {
    swept.done = errno == ENOENT;
    return swept;
  }
  // A folder, a link or a device of the name is nothing the program made,
  // and a mount there nothing it can move: left as it is.
  if (!S_ISREG(at.st_mode) || at.st_dev != own.st_dev) {
    swept.done = true;
    return swept;
  }
  // Another user's file is never the program's, whatever name it is at:
  // where a file at a recorded name is taken by that name alone (numbers
  // that are not the truth), its owner tells.
  const bool others = numbersNotKept && AnotherUsersFile(folder, folderPath, name.forName, at);
  // The file read that a save's exchange of names put there is the save's
  // to take only once the name it is for is seen to hold the save's own
  // file: where another file is there (the save's undo of a name another
  // program took, cut short by a kill), it is the user's old file, which
  // nothing else holds, and it is set aside as any file not told for the
  // program's.
  const ZkFileIdentity found = ZkIdentityIn(folder, name.name);
  const bool replacedUnseen = IsTheFileRead(name, found) && !OwnFileAtItsName(folder, name);
  if (!others && !replacedUnseen && (numbersNotKept || IsRecordedAt(name, found))) {
    // The write's file is still at its private name: what is at the name
    // it is for is the placeholder made, or nothing of the write's.
    if (name.placeholder && !RemovedPlaceholder(folder, name, numbersNotKept)) return swept;
    const Taken taken = TakeRecorded(folder, folderPath, name, numbersNotKept, at.st_uid);
    if (taken != Taken::kRefused) {
      swept.done = taken == Taken::kTaken;
      return swept;
    }
    if (!setAside) return swept;
    // Said where it is and why; where the user may not remove it, no later
    // sweep could do better.
    swept.own = true;
    swept.leftAt = folderPath + "/" + name.name;
    swept.leftBecause = ZkWinErrorFromErrno(errno);
    swept.done = errno == EACCES || errno == EPERM;
    return swept;
  }
  if (!setAside) return swept;
  // Not told for the program's: kept, at a name the user sees.
  // Judged by its number where numbers are the truth (`numbersNotKept`
  // false); another user's file where they are not is held open for the
  // check of its move, which its content makes there (judged by its number
  // alone where it cannot be read).
  const zk_write::ScopedFd theirs(
      others ? ::openat(folder, name.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1);
  if (theirs.Get() >= 0 && (::fstat(theirs.Get(), &at) != 0 || !S_ISREG(at.st_mode))) return swept;
  std::string as;
  bool confirmed = true;
  const Aside aside = SetAside(folder, name.name, theirs.Get(), at, name.forName, as, confirmed);
  if (aside == Aside::kMoved) {
    swept.foundAs = folderPath + "/" + as;
    swept.done = confirmed;
    if (!confirmed) swept.notConfirmed = ERROR_MOVED_NOT_FLUSHED;
  } else if (aside == Aside::kTakenOver && GetLastError() == ERROR_NAME_NOT_READ_BACK) {
    // Back at the name, for what it was moved to could not be read back
    // (nor can its number tell it there, where the move back numbers it
    // afresh): no later sweep could move it better. Left, and said as what
    // kept it there.
    struct stat back {};
    if (::fstatat(folder, name.name.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0) {
      swept.leftAt = folderPath + "/" + name.name;
      swept.leftBecause = ERROR_ORIGINAL_NOT_READ_BACK;
    }
    swept.done = true;
  } else if (aside == Aside::kTakenOver) {
    // Another file than the one judged: the next sweep judges it, and the
    // name stays recorded for that.
    return swept;
  } else if (SameNumberAt(folder, name.name, at)) {
    swept.done = true;
    swept.leftAt = folderPath + "/" + name.name;
    swept.leftBecause = errno == EEXIST ? ERROR_FILE_EXISTS : ZkWinErrorFromErrno(errno);
  } else {
    swept.done = true;
  }
  return swept;
}

}  // namespace zk_write

namespace {

// Clears and removes an older program's file at the private name `name` in
// the folder open at `folder` when its writer is gone: the file is one of
// this user's, or one of `moved` (which that program's deletions moved
// there, whoever owns it), and its lock can be taken. Since it was opened,
// its writer may have removed it and another taken the name, or it may
// have become a finished file's second name: DropWritten's rule decides.
// True when a file of that program's making stays there, not taken: its
// writer lives, it is another user's, it could not be opened for its
// clearing (a read-only file system, permissions changed), or its name
// stayed; a regular file alone is of its making.
bool SweepOlderProgramsFile(int folder, const char* name, const std::vector<uint64_t>& moved) {
  struct stat named {};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return errno != ENOENT;
  if (!S_ISREG(named.st_mode)) return false;
  // A second name of a file with others needs no clearing: one the user
  // may read but not write loses that name alone.
  bool writable = true;
  zk_write::ScopedFd fd(OpenForClearing(folder, name, writable));
  if (fd.Get() < 0) return errno != ENOENT;
  // Judged as it is open: another file put at the name meanwhile is judged
  // for itself.
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return true;
  if (!S_ISREG(info.st_mode)) return false;
  const bool mine = info.st_uid == ::geteuid() ||
                    std::find(moved.begin(), moved.end(), static_cast<uint64_t>(info.st_ino)) != moved.end();
  if (!mine) return true;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return true;  // its writer lives
  // Such an entry names no file its names are for: the link count decides,
  // on a disk of this machine's own (SweepOlderProgramsFiles).
  if (!writable && zk_write::HasNoOtherName(fd.Get(), info, folder, name, std::string())) return true;
  zk_write::DropWritten(fd.Release(), folder, name, std::string());
  return zk_write::SameNumberAt(folder, name, info);
}

}  // namespace

namespace zk_write {

bool SweepOlderProgramsFiles(int folder, const std::vector<uint64_t>& moved, const std::set<std::string>& recorded) {
  // That program told a living writer by the lock on its file alone, which
  // a folder another machine may mount (a share) does not carry between
  // machines: nothing there proves its writer ended, and its files stay.
  if (ZkMayBeMountedElsewhere(folder)) return true;
  // A description of its own, so that the listing's position is its own too.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return true;
  DIR* listing = ::fdopendir(listed);
  if (listing == nullptr) {
    ::close(listed);
    return true;
  }
  bool left = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0) continue;
    if (recorded.count(entry->d_name) > 0) continue;
    left = SweepOlderProgramsFile(folder, entry->d_name, moved) || left;
  }
  ::closedir(listing);
  return left;
}

}  // namespace zk_write
