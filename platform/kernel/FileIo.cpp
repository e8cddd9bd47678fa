#include "platform/kernel/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Random.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Kernel32.h"

namespace {

// Large transfers go in pieces: a single read or write call is limited to
// about 2 GiB on Linux.
constexpr uint64_t kChunk = uint64_t{1} << 30;

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : m_Fd(fd) {}
  ~ScopedFd() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return m_Fd; }
  // Hands the descriptor over to the caller.
  int Release() {
    const int fd = m_Fd;
    m_Fd = -1;
    return fd;
  }

 private:
  int m_Fd;
};

ZkFileResult Fail(ZkFileResult result, int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return result;
}

// A new file for `path` that could not be made: a missing folder is named
// as such (ERROR_PATH_NOT_FOUND), not as a missing file.
ZkFileResult CreateFailure(int errnoValue, const std::string& path) {
  SetLastError(ZkPathError(errnoValue, path));
  return ZkFileResult::kWriteError;
}

ZkFileResult ReadFailure(int errnoValue) {
  const bool missing = errnoValue == ENOENT || errnoValue == ENOTDIR;
  return Fail(missing ? ZkFileResult::kNotFound : ZkFileResult::kReadError, errnoValue);
}

// A file that ended before its size, or went on past it, changed while it
// was read: what was read is not the file.
ZkFileResult ChangedWhileRead() {
  SetLastError(ERROR_FILE_INVALID);
  return ZkFileResult::kReadError;
}

// What a read of `got` bytes (0: the end, -1: errno) that came short says.
ZkFileResult ShortRead(int64_t got) {
  return got == 0 ? ChangedWhileRead() : Fail(ZkFileResult::kReadError, errno);
}

// The read after the last byte of the file's size: the end, or a file that
// grew (or a failure).
ZkFileResult ExpectNothingMore(int fd) {
  uint8_t extra;
  int64_t more;
  do {
    more = ZkGetFileCalls().ReadSome(fd, &extra, 1);
  } while (more < 0 && errno == EINTR);
  if (more == 0) return ZkFileResult::kOk;
  return more > 0 ? ChangedWhileRead() : Fail(ZkFileResult::kReadError, errno);
}

ZkFileResult ReadFully(int fd, uint8_t* buffer, uint64_t size) {
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = size - done < kChunk ? size - done : kChunk;
    const ssize_t got = ::read(fd, buffer + done, static_cast<size_t>(want));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ShortRead(got);
    done += static_cast<uint64_t>(got);
  }
  return ExpectNothingMore(fd);
}

bool WriteFully(int fd, const uint8_t* data, uint64_t size) {
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = size - done < kChunk ? size - done : kChunk;
    // Through the installed file calls, so that a test can break the write.
    const int64_t put = ZkGetFileCalls().WriteSome(fd, data + done, static_cast<size_t>(want));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<uint64_t>(put);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The last element of `path`: the name a write gives its file in FolderOf.
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::atomic<bool> g_anonymousWrites{true};

// Where a chain of symbolic links starting at `path` ends: the first name
// that is not a link (it need not exist). False with errno ELOOP when the
// chain is too long or a loop.
bool FollowLinks(const std::string& path, std::string& end) {
  end = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(end.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(end.c_str(), target.data(), target.size());
    if (length < 0) return true;  // gone meanwhile: the write reports what it finds
    if (static_cast<size_t>(length) >= target.size()) continue;  // grew meanwhile: read it again
    const std::string next(target.data(), static_cast<size_t>(length));
    end = !next.empty() && next[0] == '/' ? next : FolderOf(end) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// The folder a write names its file in, opened once as the write begins.
// Every later step of the write (its temporary file, the looks at what is
// at the name, the naming, the sweep, the clearing) is taken relative to
// this handle, never through the folder's path again: a folder of the path
// renamed away and replaced meanwhile (by a symbolic link to another
// folder, above all) cannot send the file elsewhere. The file lands in the
// folder the path led to when the write began, or nowhere. Opened for
// reading where it may be, for the listing of the sweep and the flush of
// the names; a folder the user may write to but not list, as a bare handle.
// -1 with errno set.
int OpenWriteFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Makes the names the folder open at `folder` was given durable, as the
// data was before them. Where the folder is a bare handle, or its file
// system flushes no folders, the names reach the disk as the file system
// takes them there; the named file is complete either way.
void FlushFolder(int folder) { static_cast<void>(::fsync(folder)); }

// True when `name` in the folder open at `folder` is taken, by anything.
bool TakenIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Writes every byte and makes it durable; false with errno set.
bool WriteAndSync(int fd, const void* data, uint64_t size) {
  return WriteFully(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
}

// How the names begin that writes give their temporary files in the
// target's folder.
constexpr char kTemporaryPrefix[] = ".zk-write-";

// A name for a temporary file in a write's folder. Each call gives another,
// not to be guessed beforehand; the caller handles a name that is taken.
std::string TemporaryName() {
  static std::atomic<uint64_t> counter{0};
  uint32_t noise = 0;
  // A source that fails leaves zeros: the count still makes the name new.
  static_cast<void>(ZkRandomBytes(&noise, sizeof noise));
  char text[80];
  std::snprintf(text, sizeof text, "%s%ld-%llu-%08x", kTemporaryPrefix, static_cast<long>(::getpid()),
                static_cast<unsigned long long>(++counter), noise);
  return text;
}

// Locks the temporary file open at `fd` for its writer, as long as the file
// is open: a sweep takes only the files it can lock, those whose writer
// died. False when a sweep holds the lock (it took the new file for a dead
// writer's and removes it). Where the file system has no locks, the sweep
// can lock nothing either, so that is no failure of the write.
bool LockForWriter(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// A new named temporary file in the folder open at `folder` (mode 0600),
// locked for its writer; `name` receives its name there. -1 with errno set
// on failure.
int OpenNamedTemporary(int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string chosen = TemporaryName();
    ScopedFd fd(::openat(folder, chosen.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A sweep that opened the new file before the lock takes it for a dead
    // writer's: another name then.
    if (!LockForWriter(fd.Get())) continue;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return -1;
    if (info.st_nlink == 0) continue;  // it has been swept already
    name = chosen;
    return fd.Release();
  }
  errno = EEXIST;
  return -1;
}

// True when `name` in the folder open at `folder`, unfollowed, names the
// file `file` describes.
bool NamesFile(int folder, const std::string& name, const struct stat& file) {
  struct stat named {};
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

// A call that gives a file its name can take effect and still answer a
// failure: over a network file system a reply that was lost makes the client
// send the call again, and the second answers EEXIST (or the client EIO) for
// what the first did. Such a call is done when `to` names the file `file`
// describes (as it was before the call); a name `from` that still names it
// goes then, as the move would have taken it. Both names are in the folder
// open at `folder`. False with errno kept otherwise.
bool TookEffect(const struct stat& file, int folder, const std::string& from, const std::string& to) {
  const int cause = errno;
  if (!NamesFile(folder, to, file)) {
    errno = cause;
    return false;
  }
  if (!from.empty() && NamesFile(folder, from, file)) ::unlinkat(folder, from.c_str(), 0);
  return true;
}

// True when the file `file` describes can be reached by no name but
// `temporary` in the folder open at `folder` (by none at all for an unnamed
// file, `temporary` empty, or for a named one whose temporary name another
// removed): what it holds may be cleared. A file with another name is a
// finished one whose naming took effect, by a move cut short after its link
// or by a naming call that answered a failure all the same: that is the
// user's file.
bool HasNoOtherName(const struct stat& file, int folder, const std::string& temporary) {
  if (file.st_nlink == 0) return true;
  return !temporary.empty() && file.st_nlink == 1 && NamesFile(folder, temporary, file);
}

// Drops a write that will not be named, and a dead writer's file that a
// sweep found, by one rule: the file open at `fd` is cleared to the disk
// where it has no other name (HasNoOtherName), loses its temporary name in
// the folder open at `folder` where that still names it, while still open
// and locked, and is closed. errno stays as it was.
//
// The clearing writes zeros over every byte and flushes them before the file
// goes: otherwise the file system drops them unwritten and the freed blocks
// keep what they held.
void DropWritten(int fd, int folder, const std::string& temporary) {
  const int cause = errno;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (HasNoOtherName(info, folder, temporary) && info.st_size > 0) {
      ZkZeroFileBytes(fd, static_cast<uint64_t>(info.st_size));
      static_cast<void>(ZkGetFileCalls().FlushData(fd));
    }
    if (!temporary.empty() && NamesFile(folder, temporary, info)) ::unlinkat(folder, temporary.c_str(), 0);
  }
  ::close(fd);
  errno = cause;
}

// kOk unless something is at `name` in the folder open at `folder` that a
// replacing write must not turn into a regular file: a FIFO, a socket or a
// device is refused (kWriteError, ERROR_BAD_FILE_TYPE, "Not a regular
// file"). A regular file, a link (which is there only where the write
// replaces links) and a folder (which the rename refuses by itself) pass.
// With `expected` (the save over a file the caller read, ZkWriteFileOver)
// only that file, unchanged, or nothing, may be there (kWriteError,
// ERROR_FILE_CHANGED otherwise).
ZkFileResult ReplaceableAt(int folder, const std::string& name, const ZkFileIdentity* expected) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return ZkFileResult::kOk;
  if (expected != nullptr) {
    if (ZkNamesUnchangedIn(folder, name, *expected)) return ZkFileResult::kOk;
    return ZkFileResult::kWriteError;
  }
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) return ZkFileResult::kOk;
  SetLastError(ERROR_BAD_FILE_TYPE);
  return ZkFileResult::kWriteError;
}

// Where a write puts its file: the name `name` in the folder open at
// `folder` (OpenWriteFolder), which the path `path` named as the write
// began; the path only names the file in errors.
struct WritePlace {
  int folder;
  std::string name;
  std::string path;
};

// True when the place's name is taken, by anything; an empty name (a path
// that ends in '/') names the folder itself.
bool PlaceTaken(const WritePlace& place) { return place.name.empty() || TakenIn(place.folder, place.name); }

// Renames the finished file `temp` (`file` describes it) over the place for
// a replacing write: kOk, or kWriteError with the last error set. What is at
// the name is looked at just before (ReplaceableAt, with the file `expected`
// there when given); a rename that answered a failure but took effect named
// the file (TookEffect).
ZkFileResult RenameOver(const struct stat& file, const std::string& temp, const WritePlace& place,
                        const ZkFileIdentity* expected) {
  const ZkFileResult replaceable = ReplaceableAt(place.folder, place.name, expected);
  if (replaceable != ZkFileResult::kOk) return replaceable;
  if (ZkGetFileCalls().Rename(place.folder, temp, place.name) == 0 ||
      TookEffect(file, place.folder, temp, place.name)) {
    return ZkFileResult::kOk;
  }
  SetLastError(ZkPathError(errno, place.path));
  return ZkFileResult::kWriteError;
}

bool RenameNoReplaceIn(int folder, const std::string& from, const std::string& to);

// Moves the finished named temporary file open at `fd` (and closes it) to
// its place, replacing only the file `expected` describes when given. The
// descriptor is closed first, where a deferred write error shows, while a
// second one keeps the lock until the file has its name; `written`, when
// given, receives the identity of the file as named. A failure drops the
// file (DropWritten).
ZkFileResult MoveNamedTemporary(int fd, const std::string& temp, const WritePlace& place, bool replace,
                                const ZkFileIdentity* expected, ZkFileIdentity* written) {
  ScopedFd held(::dup(fd));
  if (held.Get() < 0) {
    const int cause = errno;
    DropWritten(fd, place.folder, temp);
    return Fail(ZkFileResult::kWriteError, cause);
  }
  struct stat file {};
  if (::close(fd) != 0 || ::fstat(held.Get(), &file) != 0) {
    const int cause = errno;
    DropWritten(held.Release(), place.folder, temp);
    return Fail(ZkFileResult::kWriteError, cause);
  }
  if (replace) {
    const ZkFileResult replaced = RenameOver(file, temp, place, expected);
    if (replaced != ZkFileResult::kOk) DropWritten(held.Release(), place.folder, temp);
    if (replaced == ZkFileResult::kOk && written != nullptr) *written = ZkIdentityOfOpenFile(held.Get());
    return replaced;
  }
  if (RenameNoReplaceIn(place.folder, temp, place.name)) {
    if (written != nullptr) *written = ZkIdentityOfOpenFile(held.Get());
    return ZkFileResult::kOk;
  }
  const int cause = errno;
  DropWritten(held.Release(), place.folder, temp);
  SetLastError(ZkNamingError(cause, place.path));
  return cause == EEXIST ? ZkFileResult::kExists : ZkFileResult::kWriteError;
}

// Clears and removes the temporary file `name` in the folder open at
// `folder` when its writer is gone: the file is one of this user's and its
// lock can be taken. Since it was opened, its writer may have removed it and
// another taken the name, or it may have become a finished file's second
// name: DropWritten's rule decides.
void SweepTemporary(int folder, const char* name) {
  ScopedFd fd(::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return;  // its writer lives
  DropWritten(fd.Release(), folder, name);
}

// Sweeps the folder open at `folder` of dead writers' files
// (ZkSweepAbandonedWrites). A folder that cannot be listed is not swept.
void SweepFolder(int folder) {
  // A description of its own, so that the listing's position is its own too.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* listing = ::fdopendir(listed);
  if (listing == nullptr) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) == 0) {
      SweepTemporary(folder, entry->d_name);
    }
  }
  ::closedir(listing);
}

// Gives the anonymous file open at `fd` (`file` describes it) the name
// `name` in the folder open at `folder`; fails with EEXIST when the name is
// taken, whatever is there, but by this file (TookEffect).
bool LinkAnonymous(int fd, const struct stat& file, int folder, const std::string& name) {
  return ZkGetFileCalls().LinkUnnamed(fd, folder, name) == 0 || TookEffect(file, folder, std::string(), name);
}

// Names the finished anonymous file: a new file links straight to its name,
// which refuses an existing one; a replacing write links to a temporary name
// and renames that over the old file (RenameOver, replacing only the file
// `expected` describes when given).
ZkFileResult NameAnonymous(int fd, const WritePlace& place, bool replace, const ZkFileIdentity* expected) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return Fail(ZkFileResult::kWriteError, errno);
  if (!replace) {
    if (LinkAnonymous(fd, file, place.folder, place.name)) return ZkFileResult::kOk;
    return Fail(errno == EEXIST ? ZkFileResult::kExists : ZkFileResult::kWriteError, errno);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName();
    if (!LinkAnonymous(fd, file, place.folder, temp)) {
      if (errno == EEXIST) continue;
      return Fail(ZkFileResult::kWriteError, errno);
    }
    const ZkFileResult replaced = RenameOver(file, temp, place, expected);
    if (replaced != ZkFileResult::kOk && NamesFile(place.folder, temp, file)) {
      ::unlinkat(place.folder, temp.c_str(), 0);
    }
    return replaced;
  }
  return Fail(ZkFileResult::kWriteError, EEXIST);
}

// An unnamed file in the folder open at `folder` (mode 0600) that vanishes
// if the process dies before it is named; -1 where the file system or the
// kernel has none, or where /proc, through which it is named, is missing.
int OpenAnonymous(int folder) {
  if (!g_anonymousWrites || ::access("/proc/self/fd", X_OK) != 0) return -1;
  const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // Locked before it can have a name (a replacing write links it to a
  // temporary one on its way); nothing else can hold it yet.
  if (fd >= 0) static_cast<void>(LockForWriter(fd));
  return fd;
}

// What the save over a file the caller read (ZkWriteFileOver) gives the new
// file, once written, of the file `old` it replaces: its permission bits,
// its owner where this process may give it (root), and its group where the
// process is in it. A group that cannot be kept takes its permission bits
// along: a file shared with one group is never opened to another (the
// writer's). A failure leaves the new file its own (0600), which opens it
// to no one more.
void KeepAccessOf(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 0777;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(S_IRWXG);
  }
  static_cast<void>(::fchmod(fd, mode));
}

// Without anonymous files: a named temporary file, moved into place once
// complete (MoveNamedTemporary), with the access of `keep` when given
// (KeepAccessOf). A process killed meanwhile leaves it behind, for a later
// write into the folder to sweep.
ZkFileResult WriteThroughNamedFile(const WritePlace& place, const void* data, uint64_t size, bool replace,
                                   const ZkFileIdentity* expected, ZkFileIdentity* written, const struct stat* keep) {
  std::string temp;
  const int fd = OpenNamedTemporary(place.folder, temp);
  if (fd < 0) return CreateFailure(errno, place.path);
  if (!WriteAndSync(fd, data, size)) {
    DropWritten(fd, place.folder, temp);
    return Fail(ZkFileResult::kWriteError, errno);
  }
  if (keep != nullptr) KeepAccessOf(fd, *keep);
  return MoveNamedTemporary(fd, temp, place, replace, expected, written);
}

// True when `name` in the folder open at `folder` names, unfollowed, the
// empty file `placeholder` was.
bool StillPlaceholder(int folder, const std::string& name, const struct stat& placeholder) {
  struct stat now {};
  return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == placeholder.st_dev &&
         now.st_ino == placeholder.st_ino && S_ISREG(now.st_mode) && now.st_size == 0;
}

// The last way to name the regular file `from` (`source` describes it) as
// `to`, both in the folder open at `folder`, without replacing, where the
// file system has neither RENAME_NOREPLACE nor hard links: an empty file
// created at `to` with O_EXCL holds the name, and a plain rename moves
// `from` over it once it is found unchanged. Something else at `to`, or a
// placeholder changed meanwhile, is refused (EEXIST) and left alone. A file
// system that refuses the rename too, or a `from` that is no regular file,
// fails with EOPNOTSUPP: no way is left.
bool RenameOverPlaceholder(const struct stat& source, int folder, const std::string& from, const std::string& to) {
  if (!S_ISREG(source.st_mode)) {
    errno = EOPNOTSUPP;
    return false;
  }
  ZkFileCalls& calls = ZkGetFileCalls();
  struct stat placeholder {};
  {
    ScopedFd fd(calls.CreatePlaceholder(folder, to));
    if (fd.Get() < 0) return false;
    if (::fstat(fd.Get(), &placeholder) != 0) {
      const int cause = errno;
      ::unlinkat(folder, to.c_str(), 0);
      errno = cause;
      return false;
    }
  }
  // Just before the move: another file at the name now is not replaced.
  if (!StillPlaceholder(folder, to, placeholder)) {
    errno = EEXIST;
    return false;
  }
  if (calls.Rename(folder, from, to) == 0 || TookEffect(source, folder, from, to)) return true;
  const int cause = errno;
  if (StillPlaceholder(folder, to, placeholder)) ::unlinkat(folder, to.c_str(), 0);
  const bool refused = cause == EINVAL || cause == EPERM || cause == ENOSYS || cause == EOPNOTSUPP;
  errno = refused ? EOPNOTSUPP : cause;
  return false;
}

// ZkRenameNoReplace for two names in the folder open at `folder` (AT_FDCWD:
// two paths).
bool RenameNoReplaceIn(int folder, const std::string& from, const std::string& to) {
  // What `from` is, for a call that answers a failure but takes effect
  // (TookEffect). A `to` that names it already, as a second name, is taken,
  // as RENAME_NOREPLACE says.
  struct stat moved {};
  if (::fstatat(folder, from.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (NamesFile(folder, to, moved)) {
    errno = EEXIST;
    return false;
  }
  ZkFileCalls& calls = ZkGetFileCalls();
  if (calls.RenameExclusive(folder, from, to) == 0 || TookEffect(moved, folder, from, to)) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (calls.Link(folder, from, to) == 0) {
    ::unlinkat(folder, from.c_str(), 0);
    return true;
  }
  if (TookEffect(moved, folder, from, to)) return true;
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  return RenameOverPlaceholder(moved, folder, from, to);
}

// Opens `path` for reading without waiting: a FIFO would otherwise hold the
// open until a writer came. Only a regular file is kept; anything else is
// refused before a byte is taken from it. `identity` receives the file's as
// opened. -1 with the last error set.
int OpenRegularForReading(const std::string& path, uint64_t& size, ZkFileIdentity& identity, ZkFileResult& result) {
  size = 0;
  ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Get() < 0) {
    result = ReadFailure(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result = ReadFailure(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    SetLastError(S_ISDIR(info.st_mode) ? ERROR_DIRECTORY : ERROR_BAD_FILE_TYPE);
    result = ZkFileResult::kReadError;
    return -1;
  }
  const int statusFlags = ::fcntl(fd.Get(), F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd.Get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    result = ReadFailure(errno);
    return -1;
  }
  size = static_cast<uint64_t>(info.st_size);
  identity = ZkIdentityOfOpenFile(fd.Get());
  result = ZkFileResult::kOk;
  const int kept = fd.Get();
  static_cast<void>(fd.Release());
  return kept;
}

}  // namespace

ZkFileResult ZkReadWholeFile(const std::string& path, const ZkBufferRequest& request, uint64_t& size) {
  ZkFileResult opened = ZkFileResult::kOk;
  ZkFileIdentity identity;
  ScopedFd fd(OpenRegularForReading(path, size, identity, opened));
  if (fd.Get() < 0) return opened;
  uint8_t* buffer = request(size);
  if (buffer == nullptr) return Fail(ZkFileResult::kRefused, ENOMEM);
  const ZkFileResult read = ReadFully(fd.Get(), buffer, size);
  if (read != ZkFileResult::kOk) return read;
  return ZkIdentityOfOpenFile(fd.Get()) == identity ? ZkFileResult::kOk : ChangedWhileRead();
}

ZkFileReader::~ZkFileReader() {
  if (m_Fd >= 0) ::close(m_Fd);
}

ZkFileResult ZkFileReader::Open(const std::string& path, uint64_t& size) {
  if (m_Fd >= 0) ::close(m_Fd);
  ZkFileResult opened = ZkFileResult::kOk;
  m_Identity = ZkFileIdentity();
  m_Fd = OpenRegularForReading(path, size, m_Identity, opened);
  // Read from start to end: a larger read-ahead keeps the disk ahead of the
  // caller. Only a hint.
  if (m_Fd >= 0) static_cast<void>(::posix_fadvise(m_Fd, 0, 0, POSIX_FADV_SEQUENTIAL));
  return opened;
}

ZkFileResult ZkFileReader::Read(void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const size_t want = size - done < kChunk ? size - done : static_cast<size_t>(kChunk);
    const int64_t got = ZkGetFileCalls().ReadSome(m_Fd, bytes + done, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ShortRead(got);
    done += static_cast<size_t>(got);
  }
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(m_Fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ShortRead(got);
    done += static_cast<size_t>(got);
  }
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileReader::ExpectEnd() {
  const ZkFileResult end = ExpectNothingMore(m_Fd);
  if (end != ZkFileResult::kOk) return end;
  return ZkIdentityOfOpenFile(m_Fd) == m_Identity ? ZkFileResult::kOk : ChangedWhileRead();
}

// Written bytes between two flushes behind the writer: rarely enough that
// the flushes (each a journal commit and a disk cache flush) stay few, often
// enough that Commit finds little left.
constexpr uint64_t kFlushBehind = uint64_t{16} << 20;

// A thread that flushes the file whenever asked, until stopped. Asks that
// come while a flush runs make one more flush, not one each.
//
// What a flush made durable then leaves the page cache: the file's pages stay
// few and are used again for the next bytes, instead of a whole file's worth
// of memory that has not been used for a while (on a virtual machine that
// hands its free memory back to the host, each page of it costs a fault in
// the host) and that other programs' files are pushed out for.
class ZkNewFile::FlushBehind {
 public:
  explicit FlushBehind(int fd) : m_Fd(fd), m_Thread([this] { Run(); }) {}
  ~FlushBehind() { static_cast<void>(Stop()); }
  FlushBehind(const FlushBehind&) = delete;
  FlushBehind& operator=(const FlushBehind&) = delete;

  // `written`: the bytes written so far, which the flush makes durable.
  void Ask(uint64_t written) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Asked = true;
      m_Written = written;
    }
    m_Wake.notify_one();
  }
  // Waits for a flush under way and ends the thread; the errno of the first
  // flush that failed, 0 when none did.
  int Stop() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Stopped = true;
    }
    m_Wake.notify_one();
    if (m_Thread.joinable()) m_Thread.join();
    return m_Failure;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
      m_Wake.wait(lock, [&] { return m_Stopped || m_Asked; });
      if (m_Stopped) return;
      m_Asked = false;
      const uint64_t written = m_Written;
      lock.unlock();
      const int flushed = ZkGetFileCalls().FlushData(m_Fd);
      const int cause = errno;
      // Only a hint; pages not yet clean stay.
      if (flushed == 0 && written > m_Dropped) {
        static_cast<void>(::posix_fadvise(m_Fd, static_cast<off_t>(m_Dropped),
                                          static_cast<off_t>(written - m_Dropped), POSIX_FADV_DONTNEED));
        m_Dropped = written;
      }
      lock.lock();
      // After a failure the final flush may find nothing wrong (the kernel
      // reports a write-back error once): the first cause is kept for Commit.
      if (flushed != 0 && m_Failure == 0) m_Failure = cause != 0 ? cause : EIO;
    }
  }

  const int m_Fd;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_Asked = false;
  uint64_t m_Written = 0;  // as the last ask said
  uint64_t m_Dropped = 0;  // the bytes before it have left the page cache (the thread's own)
  bool m_Stopped = false;
  int m_Failure = 0;
  std::thread m_Thread;  // last: it starts once the rest is ready
};

ZkNewFile::ZkNewFile() = default;

ZkNewFile::~ZkNewFile() {
  Abandon();
}

void ZkNewFile::FlushBehindWhenDue() {
  if (m_Size - m_FlushAsked < kFlushBehind) return;
  m_FlushAsked = m_Size;
  if (!m_Flusher) {
    // Only a head start: without a thread Commit flushes everything itself.
    try {
      m_Flusher = std::make_unique<FlushBehind>(m_Fd);
    } catch (const std::system_error&) {
      return;
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  m_Flusher->Ask(m_Size);
}

int ZkNewFile::StopFlushing() {
  if (!m_Flusher) return 0;
  const int failure = m_Flusher->Stop();
  m_Flusher.reset();
  return failure;
}

ZkFileResult ZkNewFile::Open(const std::string& path, bool replace) {
  Abandon();
  m_Replace = replace;
  m_Path = path;
  if (replace && !FollowLinks(path, m_Path)) return Fail(ZkFileResult::kWriteError, errno);
  m_Folder = OpenWriteFolder(FolderOf(m_Path));
  if (m_Folder < 0) return CreateFailure(errno, m_Path);
  m_Name = NameOf(m_Path);
  const WritePlace place{m_Folder, m_Name, m_Path};
  // Whatever becomes of this write, a dead writer's file beside it goes.
  SweepFolder(m_Folder);
  ZkFileResult refused = ZkFileResult::kOk;
  if (!replace && PlaceTaken(place)) {
    refused = Fail(ZkFileResult::kExists, EEXIST);
  } else if (replace) {
    refused = ReplaceableAt(m_Folder, m_Name, nullptr);
  }
  if (refused == ZkFileResult::kOk) {
    m_Fd = OpenAnonymous(m_Folder);
    if (m_Fd >= 0) return ZkFileResult::kOk;
    m_Fd = OpenNamedTemporary(m_Folder, m_Temporary);
    if (m_Fd >= 0) return ZkFileResult::kOk;
    refused = CreateFailure(errno, m_Path);
  }
  CloseFolder();
  return refused;
}

ZkFileResult ZkNewFile::Write(const void* data, uint64_t size) {
  if (m_Fd < 0) return Fail(ZkFileResult::kWriteError, EBADF);
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = size - done < kChunk ? size - done : kChunk;
    const int64_t put = ZkGetFileCalls().WriteSome(m_Fd, bytes + done, static_cast<size_t>(want));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int cause = put == 0 ? EIO : errno;
      Abandon();
      return Fail(ZkFileResult::kWriteError, cause);
    }
    done += static_cast<uint64_t>(put);
  }
  // Starts the disk writing of these bytes now, so that it runs while the
  // caller makes the next ones and the flush of Commit has less to wait for.
  // Only a hint: a failure shows at the flush.
  static_cast<void>(::sync_file_range(m_Fd, static_cast<off_t>(m_Size), static_cast<off_t>(size),
                                      SYNC_FILE_RANGE_WRITE));
  m_Size += size;
  FlushBehindWhenDue();
  return ZkFileResult::kOk;
}

ZkFileResult ZkNewFile::Commit(ZkFileIdentity* written) {
  if (written != nullptr) *written = ZkFileIdentity();
  if (m_Fd < 0) return Fail(ZkFileResult::kWriteError, EBADF);
  const int behind = StopFlushing();
  if (behind != 0 || ::fsync(m_Fd) != 0) {
    const int cause = behind != 0 ? behind : errno;
    Abandon();
    return Fail(ZkFileResult::kWriteError, cause);
  }
  const WritePlace place{m_Folder, m_Name, m_Path};
  ZkFileResult result = ZkFileResult::kOk;
  if (m_Temporary.empty()) {
    // The file stays open until it has its name: closed unnamed, it is gone.
    result = NameAnonymous(m_Fd, place, m_Replace, nullptr);
    if (result == ZkFileResult::kOk) {
      if (written != nullptr) *written = ZkIdentityOfOpenFile(m_Fd);
      ::close(m_Fd);
      m_Fd = -1;
    }
  } else {
    // Moved, or its temporary name removed.
    result = MoveNamedTemporary(m_Fd, m_Temporary, place, m_Replace, nullptr, written);
    m_Fd = -1;
    m_Temporary.clear();
  }
  if (result == ZkFileResult::kOk) FlushFolder(m_Folder);
  Abandon();  // drops a file that did not get its name; the last error stays
  return result;
}

void ZkNewFile::Abandon() {
  // The flusher uses the descriptor until it stops.
  static_cast<void>(StopFlushing());
  // What was written is cleared before the file goes, whatever ended the
  // write: a failure, a wrong digest, a refused name, Cancel.
  if (m_Fd >= 0) DropWritten(m_Fd, m_Folder, m_Temporary);
  m_Temporary.clear();
  m_Fd = -1;
  m_Size = 0;
  m_FlushAsked = 0;
  CloseFolder();
}

void ZkNewFile::CloseFolder() {
  if (m_Folder < 0) return;
  const int cause = errno;
  ::close(m_Folder);
  m_Folder = -1;
  errno = cause;
}

namespace {

// A replacing write (ZkWriteFileReplacing), or with `expected` the save over
// a file the caller read (ZkWriteFileOver).
ZkFileResult WriteFile(const std::string& path, const void* data, uint64_t size, bool replace, ZkLinkAtName links,
                       const ZkFileIdentity* expected, ZkFileIdentity* written) {
  if (written != nullptr) *written = ZkFileIdentity();
  std::string target = path;
  if (replace && links == ZkLinkAtName::kFollow && !FollowLinks(path, target)) {
    return Fail(ZkFileResult::kWriteError, errno);
  }
  const ScopedFd folder(OpenWriteFolder(FolderOf(target)));
  if (folder.Get() < 0) return CreateFailure(errno, target);
  const WritePlace place{folder.Get(), NameOf(target), target};
  // Whatever becomes of this write, a dead writer's file beside it goes.
  SweepFolder(place.folder);
  if (!replace && PlaceTaken(place)) return Fail(ZkFileResult::kExists, EEXIST);
  if (replace && ReplaceableAt(place.folder, place.name, expected) != ZkFileResult::kOk) {
    return ZkFileResult::kWriteError;
  }
  // The save over a file the caller read keeps that file's access; any
  // other write makes a file of the writer's own.
  struct stat old {};
  const bool keep = expected != nullptr && ::fstatat(place.folder, place.name.c_str(), &old, 0) == 0 &&
                    S_ISREG(old.st_mode);
  ScopedFd fd(OpenAnonymous(place.folder));
  ZkFileResult named = ZkFileResult::kOk;
  if (fd.Get() < 0) {
    named = WriteThroughNamedFile(place, data, size, replace, expected, written, keep ? &old : nullptr);
  } else if (!WriteAndSync(fd.Get(), data, size)) {
    DropWritten(fd.Release(), place.folder, std::string());
    return Fail(ZkFileResult::kWriteError, errno);
  } else {
    if (keep) KeepAccessOf(fd.Get(), old);
    // The file stays open until it has its name: closed unnamed, it is gone.
    named = NameAnonymous(fd.Get(), place, replace, expected);
    if (named != ZkFileResult::kOk) {
      DropWritten(fd.Release(), place.folder, std::string());
    } else if (written != nullptr) {
      *written = ZkIdentityOfOpenFile(fd.Get());
    }
  }
  if (named == ZkFileResult::kOk) FlushFolder(place.folder);
  return named;
}

}  // namespace

ZkFileResult ZkWriteFileReplacing(const std::string& path, const void* data, uint64_t size, bool replace,
                                  ZkLinkAtName links) {
  return WriteFile(path, data, size, replace, links, nullptr, nullptr);
}

ZkFileResult ZkWriteFileOver(const std::string& path, const void* data, uint64_t size,
                             const ZkFileIdentity& expected, ZkFileIdentity* written) {
  return WriteFile(path, data, size, expected.known, ZkLinkAtName::kFollow, expected.known ? &expected : nullptr,
                   written);
}

void ZkSweepAbandonedWrites(const std::string& folder) {
  const ScopedFd handle(OpenWriteFolder(folder));
  if (handle.Get() >= 0) SweepFolder(handle.Get());
}

bool ZkSetAnonymousWrites(bool on) {
  return g_anonymousWrites.exchange(on);
}

bool ZkNameTaken(const std::string& path) {
  ZkSweepAbandonedWrites(FolderOf(path));
  return ZkPathExists(path);
}

bool ZkPathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool ZkRenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplaceIn(AT_FDCWD, from, to);
}

uint32_t ZkNamingError(int errnoValue, const std::string& path) {
  return errnoValue == EOPNOTSUPP ? ERROR_CANNOT_MAKE : ZkPathError(errnoValue, path);
}
