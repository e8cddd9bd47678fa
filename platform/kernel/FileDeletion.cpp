#include "platform/kernel/FileDeletion.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderProbe.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

// The flags (statx) of what `name` names in the folder open at `folder`, or
// of the folder itself for "", that keep names or bytes: append-only,
// immutable (chattr +a, +i), the root of a mount. None where the file
// system reports none.
uint64_t KeepingFlags(int folder, const char* name) {
  struct statx info {};
  const int how = *name == '\0' ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
  if (::statx(folder, name, how, 0, &info) != 0) return 0;
  return info.stx_attributes & info.stx_attributes_mask &
         (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE | STATX_ATTR_MOUNT_ROOT);
}

// Why this process could not delete whole now the regular file `file`
// describes, as its name `name` in the folder open at `folder` shows it:
// ERROR_SUCCESS when it can (ZkFileDeletion).
uint32_t DeletionRefusedAt(int folder, const std::string& name, const struct stat& file) {
  // A read-only file stays, as DeleteFileA leaves it.
  if ((file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return ERROR_ACCESS_DENIED;
  // The name goes from the folder: a folder this process may not write to,
  // or one on a read-only file system, keeps it. One it may not list keeps
  // what a killed deletion leaves there from every sweep.
  if (::faccessat(folder, ".", R_OK | W_OK | X_OK, AT_EACCESS) != 0) return ZkWinErrorFromErrno(errno);
  // The inode's own flags, which bind root too: an append-only or immutable
  // file keeps its names (and an append-only one's bytes take no zeros), an
  // append-only folder its names (an immutable one refuses the write
  // above). A file mounted at the name stays while it is mounted.
  const uint64_t flags = KeepingFlags(folder, name.c_str());
  if ((flags & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0) return ZkWinErrorFromErrno(EPERM);
  if ((flags & STATX_ATTR_MOUNT_ROOT) != 0) return ZkWinErrorFromErrno(EBUSY);
  if ((KeepingFlags(folder, "") & STATX_ATTR_APPEND) != 0) return ZkWinErrorFromErrno(EPERM);
  // In a sticky folder (/tmp) only the file's owner, the folder's or root
  // removes a name.
  struct stat info {};
  if (::fstat(folder, &info) != 0) return ZkWinErrorFromErrno(errno);
  const uid_t user = ::geteuid();
  if ((info.st_mode & S_ISVTX) != 0 && user != 0 && user != file.st_uid && user != info.st_uid) {
    return ERROR_ACCESS_DENIED;
  }
  // The file of an only name is overwritten before the name goes.
  if (file.st_nlink <= 1 && ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) {
    return ZkWinErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

// A piece of a file being deleted, as read before its zeros or after: it
// holds the user's text, so its memory is cleared when it goes.
using TextPiece = ZkCleared<std::vector<uint8_t>>;

// Gives the piece its room; false where no memory could be had.
bool Room(TextPiece& piece) {
  try {
    piece.Get().resize(ZkFileDeletion::kPiece);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The length of the piece at `at` of a file of `size` bytes.
size_t PieceAt(uint64_t at, uint64_t size) {
  return static_cast<size_t>(std::min<uint64_t>(ZkFileDeletion::kPiece, size - at));
}

bool AllZeros(const uint8_t* bytes, size_t size) {
  return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

// Why a piece of a file being deleted could not be read: one that ended
// early is a file made shorter meanwhile, changed; a read its folder
// answered with an error is said as that, never as a change.
uint32_t UnreadPiece() {
  return GetLastError() == ERROR_FILE_INVALID ? ERROR_FILE_CHANGED : ERROR_ORIGINAL_NOT_READ_BACK;
}

// Why a move of another program's file from the private name was refused
// (its errno): every name beside taken, or the system's reason.
uint32_t MoveRefused(int cause) { return cause == EEXIST ? ERROR_FILE_EXISTS : ZkWinErrorFromErrno(cause); }

// Why the folder open at `folder` gives no answer to a fresh look at it
// (a stick pulled, a connection lost: ENOTCONN; a disk gone: EIO), as a
// Win32 code: ERROR_SUCCESS where it answers.
uint32_t FolderUnanswered(int folder) {
  struct statx info {};
  if (::statx(folder, ".", AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE, &info) == 0) return ERROR_SUCCESS;
  return ZkWinErrorFromErrno(errno);
}

// The names a file that must get its name back takes where another file
// has taken it since: "<name>.kept", "<name>.2.kept" and on (another
// program's file found at the private name goes to "<name>.found" and on,
// zk_write::SetAside).
std::string KeptName(const std::string& name, int attempt) { return zk_write::BesideName(name, attempt, ".kept"); }

}  // namespace

ZkFileDeletion::~ZkFileDeletion() { Close(); }

bool ZkFileDeletion::Possible(const std::string& path, const ZkFileIdentity& read) {
  ZkFileDeletion probe;
  struct stat file {};
  return probe.Look(path, read, file) == ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::Look(const std::string& path, const ZkFileIdentity& read, struct stat& file) {
  Close();
  m_KeptAs.clear();
  m_FoundAs.clear();
  m_FoundUnconfirmed = false;
  m_NotKept = ERROR_SUCCESS;
  m_KeptUnflushed = ERROR_SUCCESS;
  m_KeptUnread = ERROR_SUCCESS;
  m_FolderLost = ERROR_SUCCESS;
  m_LeftAt.clear();
  m_LeftBecause = ERROR_SUCCESS;
  m_Folder = zk_write::OpenWriteFolder(zk_write::FolderOf(path));
  if (m_Folder < 0) return Refuse(ZkPathError(errno, path));
  m_Path = path;
  m_Name = zk_write::NameOf(path);
  m_Read = read;
  if (!ZkNamesUnchangedIn(m_Folder, m_Name, read)) return Refuse(GetLastError());
  if (::fstatat(m_Folder, m_Name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return Refuse(ZkPathError(errno, path));
  const uint32_t refused = DeletionRefusedAt(m_Folder, m_Name, file);
  if (refused != ERROR_SUCCESS) return Refuse(refused);
  // A record of write folders full to its bound stays so for as long as
  // its folders stay away: the next start's sweep could not be told of it.
  zk_write::PrivateName name = zk_write::PrivateNameFor(zk_write::TemporaryName(), m_Name, -1);
  zk_write::AddRecordedFile(name, read, false);
  if (!zk_write::RecordHasRoom(m_Folder, zk_write::FolderOf(path), name)) return Refuse(GetLastError());
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::Open(const std::string& path, const ZkFileIdentity& read) {
  struct stat file {};
  const ZkFileResult looked = Look(path, read, file);
  if (looked != ZkFileResult::kOk) return looked;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = ::openat(m_Folder, m_Name.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return Refuse(ZkPathError(errno, path));
  m_Reader.m_Fd = fd;
  m_Reader.m_Identity = ZkIdentityOfOpenFile(fd);
  // Another file put at the name between the look and the open.
  if (m_Reader.m_Identity != read) return Refuse(ERROR_FILE_CHANGED);
  // Locked as a write's temporary file is for its writer: under its private
  // name, no sweep takes it while this deletion lives. Where the file
  // system has no locks, no sweep can take it either.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Refuse(ERROR_SHARING_VIOLATION);
  static_cast<void>(::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL));
  if (file.st_nlink > 1) return ZkFileResult::kOk;
  // The overwrite has a descriptor of its own: a write through the one
  // that was read is lost on some FUSE file systems (fusefat drops it,
  // answering that it was made). This one shows that the file may be
  // written; the overwrite's own is opened once the file has its private
  // name (Claim).
  m_Writer = ::openat(m_Folder, m_Name.c_str(), O_WRONLY | kFlags);
  if (m_Writer < 0) return Refuse(ZkPathError(errno, path));
  if (!ZkSameFile(ZkIdentityOfOpenFile(m_Writer), m_Reader.m_Identity)) return Refuse(ERROR_FILE_CHANGED);
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::StillHolds(const ZkCheckedText& holdsCheckedText) {
  struct stat open {};
  if (m_Reader.m_Fd < 0) return Refuse(ERROR_INVALID_HANDLE);
  if (::fstat(m_Reader.m_Fd, &open) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  TextPiece piece;
  if (!Room(piece)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
  const uint64_t size = static_cast<uint64_t>(open.st_size);
  if (size != m_Read.size) return Refuse(ERROR_FILE_CHANGED);
  for (uint64_t at = 0; at < size; at += kPiece) {
    const size_t length = PieceAt(at, size);
    if (m_Reader.ReadAt(at, piece.Get().data(), length) != ZkFileResult::kOk) return Refuse(UnreadPiece());
    if (!holdsCheckedText(at, piece.Get().data(), length)) return Refuse(ERROR_FILE_CHANGED);
  }
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::Claim() {
  if (m_Claimed) return ZkFileResult::kOk;
  if (m_Reader.m_Fd < 0) return Refuse(ERROR_INVALID_HANDLE);
  // Looked at again once the caller's checks are done: nothing is moved
  // unless the name can go too.
  struct stat file {};
  if (!ZkNamesUnchangedIn(m_Folder, m_Name, m_Read)) return Refuse(GetLastError());
  if (::fstatat(m_Folder, m_Name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  const uint32_t refused = DeletionRefusedAt(m_Folder, m_Name, file);
  if (refused != ERROR_SUCCESS) return Refuse(refused);
  // The start's sweep must know the private name, and the file by its
  // identity, before the name is there: a run killed from the move on
  // leaves the file under it alone, which the sweep takes whoever owns it,
  // and nothing else it finds there.
  struct stat held {};
  if (::fstat(m_Reader.m_Fd, &held) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  const ZkFileIdentity identity = ZkIdentityOfOpenFile(m_Reader.m_Fd);
  // Let go across its move where a removed open file keeps a hidden name,
  // and opened again at its private name.
  const bool overwrites = m_Writer >= 0;
  const bool letGo = zk_write::LetGoBeforeANameGoes(m_Folder, {&m_Writer, &m_Locked, &m_Reader.m_Fd});
  std::string moved;
  struct stat took {};
  int cause = EEXIST;
  for (int attempt = 0; attempt < 100 && cause == EEXIST; ++attempt) {
    zk_write::PrivateName name = zk_write::PrivateNameFor(zk_write::TemporaryName(), m_Name, -1);
    zk_write::AddRecordedFile(name, identity, false);
    if (!zk_write::RecordWriteFolder(m_Folder, zk_write::FolderOf(m_Path), name)) return Refuse(GetLastError());
    m_Recorded = moved = name.name;
    cause = zk_write::RenameNoReplaceIn(m_Folder, m_Name, moved, &took) ? 0 : errno;
    if (cause == EEXIST) {
      zk_write::ForgetWriteFolder(m_Folder, moved, true);
      m_Recorded.clear();
    }
  }
  // A move that failed otherwise may still have been made (a folder that
  // stopped answering): the name stays recorded unless it is seen gone.
  if (cause != 0) return Refuse(ZkNamingError(cause, m_Path));
  m_Claimed = true;
  m_Private = moved;
  // Every read and write from here on goes through descriptors opened at
  // the private name: on a FAT stick through FUSE (fusefat) a write
  // through one opened before the move goes to a second entry of its own
  // ("~1"), over clusters the stick calls free, and the file keeps its
  // text; on FUSE folders whose move is a link and a removal, the name is
  // a node of its own, whose cache a read through the first descriptor
  // does not see.
  const int first = m_Reader.m_Fd;
  if (!OpenAtPrivateName(m_Reader.m_Fd, O_RDONLY)) {
    // The file the deletion holds stays at hand for its way back (and is
    // closed with it): another program that took it from the private name
    // just after the move leaves nothing there to open.
    const uint32_t why = ZkWinErrorFromErrno(errno);
    m_Reader.m_Fd = first;
    return Refuse(why);
  }
  m_Locked = first;
  if (overwrites && !OpenAtPrivateName(m_Writer, O_WRONLY)) return Refuse(ZkWinErrorFromErrno(errno));
  // Let go, it is locked again as it was: no sweep takes it meanwhile, for
  // it is in this copy's record.
  if (letGo && ::flock(m_Reader.m_Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return Refuse(ERROR_SHARING_VIOLATION);
  }
  struct stat open {};
  struct stat writer {};
  if (::fstat(m_Reader.m_Fd, &open) != 0 || (overwrites && ::fstat(m_Writer, &writer) != 0)) {
    return Refuse(ZkWinErrorFromErrno(errno));
  }
  // Both opened at one name, one just after the other: one file.
  if (overwrites && (writer.st_dev != open.st_dev || writer.st_ino != open.st_ino)) return Refuse(ERROR_FILE_CHANGED);
  // Another file put at the name between the look and the move, which the
  // move took (it was there just before it, or the file kept every name it
  // had), goes back to the name; one another program renamed onto the
  // private name since is set aside when it is seen there (Delete, Keep).
  // Where numbers are not the truth (a FUSE library may number the node of
  // each name), the name's number just before the move tells, and the
  // content of the file as the deletion reads it piece by piece; what the
  // private name holds is judged where the deletion looks at it
  // (LookAtPrivateName).
  if (letGo) {
    m_PrivateFromName = took.st_dev != held.st_dev || took.st_ino != held.st_ino;
  } else {
    struct stat locked {};
    if (::fstat(m_Locked, &locked) != 0) return Refuse(ZkWinErrorFromErrno(errno));
    m_PrivateFromName = !zk_write::SameNumberAt(m_Folder, m_Private, locked) &&
                        (took.st_ino != locked.st_ino || locked.st_nlink == held.st_nlink);
    if (!m_PrivateFromName && (open.st_dev != locked.st_dev || open.st_ino != locked.st_ino)) {
      return Refuse(ERROR_FILE_CHANGED);
    }
  }
  if (m_PrivateFromName) return Refuse(ERROR_FILE_CHANGED);
  if (!zk_write::FlushFolder(m_Folder)) return Refuse(ZkWinErrorFromErrno(errno));
  return ZkFileResult::kOk;
}

bool ZkFileDeletion::OpenAtPrivateName(int& fd, int how) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (fd >= 0 && fd != m_Reader.m_Fd) ::close(fd);
  fd = ::openat(m_Folder, m_Private.c_str(), how | kFlags);
  if (fd >= 0 && how == O_RDONLY) static_cast<void>(::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL));
  return fd >= 0;
}

ZkFileResult ZkFileDeletion::Keep(uint32_t why) { return Refuse(why); }

void ZkFileDeletion::LookAtPrivateName(const struct stat& open) {
  // What the overwrite's read back saw at the private name, where it
  // looked there, stands for a look now.
  const std::optional<bool> seen = std::exchange(m_PrivateHeld, std::nullopt);
  if (m_Private.empty() || (seen && *seen)) return;
  if (!seen) {
    const zk_write::Told told = zk_write::HoldingAt(m_Folder, m_Private, m_Reader.m_Fd, open);
    if (told == zk_write::Told::kSame) return;
    // A name that could not be read back is no other program's: what the
    // deletion moved there is taken to be there still, and kept.
    if (told == zk_write::Told::kUnknown) {
      m_PrivateUnread = true;
      return;
    }
  }
  // A folder that stopped answering (a stick pulled) tells nothing of what
  // is there: what the deletion moved there is taken to be there still,
  // and nothing there is said to be another program's.
  if (FolderUnanswered(m_Folder) != ERROR_SUCCESS) return;
  const std::string at = m_Private;
  m_Private.clear();
  // Another program's file, which is not the deletion's: it goes beside
  // the original's name, under a name that says so, held open for the
  // check of that move (judged by its number alone where it cannot be
  // read).
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const zk_write::ScopedFd found(::openat(m_Folder, at.c_str(), O_RDONLY | kFlags));
  struct stat there {};
  const int looked =
      found.Get() >= 0 ? ::fstat(found.Get(), &there) : ::fstatat(m_Folder, at.c_str(), &there, AT_SYMLINK_NOFOLLOW);
  if (looked != 0) return;
  std::string beside;
  bool confirmed = true;
  const zk_write::Aside aside = zk_write::SetAside(m_Folder, at, found.Get(), there, m_Name, beside, confirmed);
  // Why a move undone was: the name it went to held another file, or could
  // not be read back (which is no change of anyone's).
  const uint32_t undone =
      GetLastError() == ERROR_NAME_NOT_READ_BACK ? ERROR_ORIGINAL_NOT_READ_BACK : ERROR_FILE_CHANGED;
  if (aside == zk_write::Aside::kMoved) {
    m_FoundAs = zk_write::FolderOf(m_Path) + "/" + beside;
    // Where the disk did not confirm the move, a power cut may bring that
    // file back at the private name: the record keeps it for the next
    // start's sweep, which sets it aside again.
    m_FoundUnconfirmed = m_FoundUnconfirmed || !confirmed;
  } else if (aside == zk_write::Aside::kRefused) {
    LeftAt(at, there, MoveRefused(errno));
  } else if (zk_write::HoldingAt(m_Folder, at, m_Reader.m_Fd, open) == zk_write::Told::kSame) {
    // The program that took the deletion's file away from its private name
    // put it back there as the other file was moved: it is the deletion's
    // again.
    m_Private = at;
  } else if (::fstatat(m_Folder, at.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    // Yet another file there, which changed as it was moved, or one whose
    // new name could not be read back: left, and said.
    LeftAt(at, there, undone);
  }
}

void ZkFileDeletion::LeftAt(const std::string& name, const struct stat& file, uint32_t why) {
  if (!zk_write::SameNumberAt(m_Folder, name, file)) return;
  m_LeftAt = zk_write::FolderOf(m_Path) + "/" + name;
  m_LeftBecause = why;
}

ZkFileResult ZkFileDeletion::Delete(const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite) {
  overwrite = ZkOverwrite();
  // Where the folder keeps no count of a file's names, none tells the
  // private name for the file's only one: nothing is overwritten, and the
  // name alone goes.
  const bool counted = m_Folder >= 0 && ZkLinkCountsKept(m_Folder);
  const ZkFileResult claimed = Claim();
  if (claimed != ZkFileResult::kOk) return claimed;
  // The file as it is now, its private name looked at first: the names it
  // has but that one, as the file system counts them asked afresh (a FUSE
  // node keeps the count it cached: two, for a name made by a link).
  struct stat open {};
  const auto look = [this, &open, counted] {
    if (::fstat(m_Reader.m_Fd, &open) != 0) return false;
    LookAtPrivateName(open);
    if (::fstat(m_Reader.m_Fd, &open) != 0) return false;
    if (!counted) return true;
    uint64_t links = 0;
    if (!zk_write::FreshLinkCount(m_Reader.m_Fd, m_Folder, links)) return false;
    open.st_nlink = static_cast<nlink_t>(links);
    return true;
  };
  const auto otherNames = [this, &open] {
    const uint64_t names = static_cast<uint64_t>(open.st_nlink);
    const uint64_t own = m_Private.empty() ? 0 : 1;
    return names > own ? names - own : 0;
  };
  // Where numbers are not the truth, the private name is read once against
  // the text the caller checked, and the look takes what that proved
  // (m_PrivateHeld) for what it would read the file a second time for.
  if (::fstat(m_Reader.m_Fd, &open) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  if (!ZkLinksAndNumbersKept(m_Folder)) {
    TextPiece piece;
    if (!Room(piece)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    const uint64_t size = static_cast<uint64_t>(open.st_size);
    if (PrivateNameSeenHolding(size, holdsCheckedText, piece.Get().data())) m_PrivateHeld = true;
  }
  if (!look()) return Refuse(ZkWinErrorFromErrno(errno));
  if (m_PrivateUnread) return Refuse(ERROR_ORIGINAL_NOT_READ_BACK);
  if (counted && otherNames() == 0) {
    // Opened when it had other names, which went meanwhile.
    if (m_Writer < 0) return Refuse(ERROR_FILE_CHANGED);
    const uint32_t kept = Overwrite(static_cast<uint64_t>(open.st_size), holdsCheckedText, overwrite);
    if (kept != ERROR_SUCCESS) return Refuse(kept);
    // A name another program gave the file meanwhile holds what the
    // overwrite left.
    if (!look()) return Refuse(ZkWinErrorFromErrno(errno));
    if (m_PrivateUnread) return Refuse(ERROR_ORIGINAL_NOT_READ_BACK);
  }
  overwrite.otherNames = counted && otherNames() > 0;
  overwrite.namesUncounted = !counted;
  // Nothing after the removal reads the file; a removal refused leaves the
  // file at its name, recorded, for the sweep, which looks at what it holds
  // (no descriptor is left to check a way back by).
  static_cast<void>(zk_write::LetGoBeforeANameGoes(m_Folder, {&m_Writer, &m_Locked, &m_Reader.m_Fd}));
  // A private name another program took (renamed another file onto it, or
  // this one away) is no longer the deletion's to remove.
  const bool removed = m_Private.empty() || ZkGetFileCalls().Unlink(m_Folder, m_Private) == 0;
  const int cause = errno;
  CloseFile();
  if (!removed) {
    m_Claimed = false;
    return Refuse(ZkWinErrorFromErrno(cause));
  }
  m_Private.clear();
  m_Claimed = false;
  // The file's own name went to the disk with the move, its zeros with
  // their flush: a folder whose flush fails now may show the private name
  // again after a power cut, which the record keeps for the sweep of the
  // first start after this run.
  m_EntryMayGo = zk_write::FlushFolder(m_Folder);
  Close();
  return ZkFileResult::kOk;
}

uint32_t ZkFileDeletion::Overwrite(uint64_t size, const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite) {
  TextPiece before;
  TextPiece after;
  if (!Room(before) || !Room(after)) return ERROR_NOT_ENOUGH_MEMORY;
  // Each piece holds the text the caller checked just before its zeros go:
  // a write that landed ahead of them stays.
  uint64_t stop = size;  // the first byte not overwritten
  int failed = 0;        // why not: the errno of the write, or of the flush
  for (uint64_t at = 0; at < size; at += kPiece) {
    const size_t length = PieceAt(at, size);
    if (m_Reader.ReadAt(at, before.Get().data(), length) != ZkFileResult::kOk) return UnreadPiece();
    if (!holdsCheckedText(at, before.Get().data(), length)) return ERROR_FILE_CHANGED;
    overwrite.passed = ZkZeroFileBytes(m_Writer, at, at + length);
    if (overwrite.passed < at + length) {
      failed = errno;
      stop = overwrite.passed;
      break;
    }
  }
  // A disk that refused the first zero: nothing was begun.
  if (failed != 0 && ZkFileDataBytes(m_Writer, 0, stop) == 0) {
    overwrite.passed = 0;
    return ZkWinErrorFromErrno(failed);
  }
  const bool flushed = ZkGetFileCalls().FlushData(m_Writer) == 0;
  if (!flushed && failed == 0) failed = errno;
  // Read back once the zeros are flushed: zeros up to where they stopped,
  // from there the text as it was (the piece where the zeros stopped holds
  // the rest of what was read before them; every later one the text), and
  // nothing after its end.
  const ZkCheckedText readBack = [&](uint64_t at, const uint8_t* bytes, size_t length) {
    const size_t zeros = stop <= at ? 0 : static_cast<size_t>(std::min<uint64_t>(stop - at, length));
    if (!AllZeros(bytes, zeros)) return false;
    return zeros == length || (zeros == 0 ? holdsCheckedText(at, bytes, length)
                                          : std::memcmp(bytes + zeros, before.Get().data() + zeros, length - zeros) == 0);
  };
  // Where numbers are not the truth, the private name itself is what is
  // read back: seen to hold that, it holds the file, for the look after the
  // overwrite (Delete), and nothing more is read. Where it is not seen to,
  // the file is read back through its own descriptor, the name compared
  // beside, to tell another program's file at the name from a change of
  // the file itself.
  const bool judged = !ZkLinksAndNumbersKept(m_Folder);
  if (judged && PrivateNameSeenHolding(size, readBack, after.Get().data())) {
    m_PrivateHeld = true;
  } else {
    std::optional<zk_write::NameContent> atPrivateName;
    if (judged && !m_Private.empty()) atPrivateName.emplace(m_Folder, m_Private, size);
    for (uint64_t at = 0; at < size; at += kPiece) {
      const size_t length = PieceAt(at, size);
      if (m_Reader.ReadAt(at, after.Get().data(), length) != ZkFileResult::kOk) return UnreadPiece();
      if (atPrivateName) atPrivateName->Compare(at, after.Get().data(), length);
      if (!readBack(at, after.Get().data(), length)) return ERROR_FILE_CHANGED;
    }
    uint8_t extra = 0;
    const ssize_t past = ::pread(m_Reader.m_Fd, &extra, 1, static_cast<off_t>(size));
    if (past < 0) return ERROR_ORIGINAL_NOT_READ_BACK;
    if (past != 0) return ERROR_FILE_CHANGED;
    // What could not be read there is looked at again (LookAtPrivateName).
    const zk_write::Told told = atPrivateName ? atPrivateName->Verdict() : zk_write::Told::kUnknown;
    if (told != zk_write::Told::kUnknown) m_PrivateHeld = told == zk_write::Told::kSame;
  }
  if (failed != 0) {
    overwrite.left = ZkFileDataBytes(m_Writer, flushed ? stop : 0, size);
    overwrite.cause = ZkWinErrorFromErrno(failed);
  }
  return ERROR_SUCCESS;
}

bool ZkFileDeletion::PrivateNameSeenHolding(uint64_t size, const ZkCheckedText& held, uint8_t* piece) {
  if (m_Private.empty()) return false;
  zk_write::NameContent at(m_Folder, m_Private, size);
  return at.JudgeWhole(kPiece, piece, held) == zk_write::Told::kSame;
}

void ZkFileDeletion::GiveBack() {
  if (!m_Claimed) return;
  m_Claimed = false;
  struct stat open {};
  const bool known = ::fstat(m_Reader.m_Fd, &open) == 0;
  // The file at its private name goes back to its name, and so does what
  // the move took from the name in its place (another file put there just
  // before it); another program's file renamed onto the private name since
  // does not.
  if (known && !m_PrivateFromName) LookAtPrivateName(open);
  bool named = false;
  // The file lost its way back to another program's file (taken over, as
  // the step ended): it is written back.
  bool lost = false;
  std::string stuck;  // the private name the file could not leave
  int backCause = 0;  // why the rename back failed
  if (!m_Private.empty()) {
    const std::string moved = m_Private;
    m_Private.clear();
    struct stat there {};
    const bool found = ::fstatat(m_Folder, moved.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    // Where the way back makes an empty placeholder at the name first
    // (FAT), the record says so before it is made, so that a run killed
    // there leaves nothing at the name: the sweep removes it with the file.
    // A record that cannot say it does not keep the file from its name.
    zk_write::PrivateName recorded = zk_write::PrivateNameFor(moved, m_Name, m_Reader.m_Fd);
    const auto record = [this](const zk_write::PrivateName& name) {
      static_cast<void>(zk_write::RecordWriteFolder(m_Folder, zk_write::FolderOf(m_Path), name));
      return true;
    };
    const zk_write::PlaceholderRecord placeholder =
        moved == m_Recorded ? zk_write::PlaceholderRecorded(m_Folder, recorded, record) : nullptr;
    std::string to = m_Name;
    named = zk_write::RenameNoReplaceIn(m_Folder, moved, m_Name, nullptr, placeholder);
    for (int attempt = 1; !named && errno == EEXIST && attempt <= zk_write::kBesideNames; ++attempt) {
      to = KeptName(m_Name, attempt);
      named = zk_write::RenameNoReplaceIn(m_Folder, moved, to);
    }
    const int cause = errno;
    if (!named) backCause = cause;
    // The name holds the file given back as the step ends (the one the
    // deletion opened at the private name): another program that moved it
    // away from there and renamed a file of its own over that name just
    // before would otherwise have the original's name, or one beside it,
    // for that file. Undone, that one is set aside as any found there.
    // A name that could not be read back keeps what the move put there: it
    // is the name the user looks for the original at, where no sweep
    // clears it, and that nothing could be seen there is said (KeptUnread).
    struct stat given {};
    const bool looked = named && known && ::fstat(m_Reader.m_Fd, &given) == 0;
    // Read once: a FUSE folder's verdict is the whole file's content.
    const zk_write::Told told =
        looked ? zk_write::HoldingAt(m_Folder, to, m_Reader.m_Fd, given) : zk_write::Told::kSame;
    const bool unread = looked && !m_PrivateFromName && told == zk_write::Told::kUnknown;
    if (unread) m_KeptUnread = ERROR_ORIGINAL_NOT_READ_BACK;
    if (looked && !unread &&
        !zk_write::MovedItsFileAsTold(told, m_Folder, moved, to, zk_write::NamingStep::kMoved)) {
      named = false;
      lost = !m_PrivateFromName;
      m_Private = moved;
      LookAtPrivateName(given);
      m_Private.clear();
    }
    if (named && to != m_Name) m_KeptAs = zk_write::FolderOf(m_Path) + "/" + to;
    // The file the move took from the name in the original's place is
    // another program's, left where the sweep would clear it.
    if (!named && !lost && found && m_PrivateFromName) LeftAt(moved, there, MoveRefused(cause));
    if (!named && !lost && known && !m_PrivateFromName &&
        zk_write::HoldingAt(m_Folder, moved, m_Reader.m_Fd, open) == zk_write::Told::kSame) {
      stuck = moved;
    }
  }
  // A file not seen back at its name (or beside it) is not kept. One left
  // with no name of its own is written back: another program took its
  // private name (renamed a file onto it, or removed it, or took the file
  // from it, as it was given back or before), or the disk refused it the
  // way back. Where the folder stopped answering (a stick pulled, a
  // connection lost) nothing can be written there, nor seen: the file is
  // where the step left it, at its private name as far as the deletion
  // knows, which the record keeps for the sweep of the next start that
  // finds the folder, and that is said (FolderLost). One the deletion
  // holds no descriptor of (let go across its move, where a FUSE library
  // would hide a removed name), which another program took from its
  // private name, cannot be written back either (NotKept).
  if (!named && !m_PrivateFromName) {
    const uint32_t unanswered = FolderUnanswered(m_Folder);
    if (known && (unanswered == ERROR_SUCCESS || !stuck.empty())) {
      WriteBack(static_cast<uint64_t>(open.st_size), stuck);
    } else if (unanswered != ERROR_SUCCESS) {
      m_FolderLost = unanswered;
      m_EntryMayGo = false;
    } else {
      m_NotKept = backCause != 0 ? ZkWinErrorFromErrno(backCause) : ERROR_FILE_NOT_FOUND;
    }
  }
  // A write back flushed its own name (NameWritten); a rename back is on
  // the disk once the folder is.
  if (!zk_write::FlushFolder(m_Folder) && named) m_KeptUnflushed = ZkWinErrorFromErrno(errno);
}

void ZkFileDeletion::WriteBack(uint64_t size, const std::string& stuck) {
  m_NotKept = CopyToItsName(size);
  // Written back or not, what the file held stays nowhere else on the
  // disk: its old blocks are cleared where no other name holds them, and
  // the private name it was stuck at goes, but where they could not be
  // cleared (the sweep of the next start tries again).
  struct stat now {};
  if (::fstat(m_Reader.m_Fd, &now) != 0) return;
  const bool alone = zk_write::HasNoOtherName(m_Reader.m_Fd, now, m_Folder, stuck, std::string());
  const bool cleared = alone && m_Writer >= 0 && zk_write::ClearToTheDisk(m_Writer, size);
  if (stuck.empty() || zk_write::HoldingAt(m_Folder, stuck, m_Reader.m_Fd, now) != zk_write::Told::kSame) return;
  if ((cleared || !alone) && ZkGetFileCalls().Unlink(m_Folder, stuck) == 0) return;
  m_EntryMayGo = false;
}

uint32_t ZkFileDeletion::CopyToItsName(uint64_t size) {
  TextPiece piece;
  if (!Room(piece)) return ERROR_NOT_ENOUGH_MEMORY;
  // The folder through its handle, never through its path again.
  const std::string folder = "/proc/self/fd/" + std::to_string(m_Folder) + "/";
  for (int attempt = 0; attempt <= zk_write::kBesideNames; ++attempt) {
    const std::string name = attempt == 0 ? m_Name : KeptName(m_Name, attempt);
    // A copy that fails is dropped, cleared, with its name where it had
    // one (ZkNewFile).
    ZkNewFile copy;
    ZkFileResult result = copy.Open(folder + name);
    for (uint64_t at = 0; result == ZkFileResult::kOk && at < size; at += kPiece) {
      const size_t length = PieceAt(at, size);
      if (m_Reader.ReadAt(at, piece.Get().data(), length) != ZkFileResult::kOk) return UnreadPiece();
      result = copy.Write(piece.Get().data(), length);
    }
    if (result == ZkFileResult::kOk) result = copy.Commit();
    // A name taken, before or meanwhile: the next one beside it.
    if (result == ZkFileResult::kExists) continue;
    if (result != ZkFileResult::kOk) {
      const uint32_t why = GetLastError();
      return why != ERROR_SUCCESS ? why : ERROR_WRITE_FAULT;
    }
    if (attempt > 0) m_KeptAs = zk_write::FolderOf(m_Path) + "/" + name;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_EXISTS;
}

ZkFileResult ZkFileDeletion::Refuse(uint32_t error) {
  Close();
  SetLastError(error);
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ZkFileResult::kNotFound
                                                                         : ZkFileResult::kWriteError;
}

void ZkFileDeletion::CloseFile() {
  for (int* fd : {&m_Writer, &m_Locked, &m_Reader.m_Fd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ZkFileDeletion::Close() {
  GiveBack();
  // Deleted, or given its name back: the record's entry goes, but where the
  // folder's flush after the removal failed, or a private name is left,
  // when it stays for the start after this run (ForgetWriteFolder).
  if (!m_Recorded.empty()) zk_write::ForgetWriteFolder(m_Folder, m_Recorded, m_EntryMayGo && !m_FoundUnconfirmed);
  m_Recorded.clear();
  m_EntryMayGo = true;
  m_PrivateFromName = false;
  m_PrivateHeld.reset();
  m_PrivateUnread = false;
  CloseFile();
  if (m_Folder >= 0) ::close(m_Folder);
  m_Folder = -1;
}
