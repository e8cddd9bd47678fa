#include "platform/kernel/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

// Large transfers go in pieces: a single read or write call is limited to
// about 2 GiB on Linux.
constexpr uint64_t kChunk = uint64_t{1} << 30;

// A new file for `path` that could not be made: a missing folder is named
// as such (ERROR_PATH_NOT_FOUND), not as a missing file.
ZkFileResult CreateFailure(int errnoValue, const std::string& path) {
  SetLastError(ZkPathError(errnoValue, path));
  return ZkFileResult::kWriteError;
}

ZkFileResult ReadFailure(int errnoValue) {
  const bool missing = errnoValue == ENOENT || errnoValue == ENOTDIR;
  return zk_write::Fail(missing ? ZkFileResult::kNotFound : ZkFileResult::kReadError, errnoValue);
}

// A file that ended before its size, or went on past it, changed while it
// was read: what was read is not the file.
ZkFileResult ChangedWhileRead() {
  SetLastError(ERROR_FILE_INVALID);
  return ZkFileResult::kReadError;
}

// What a read of `got` bytes (0: the end, -1: errno) that came short says.
ZkFileResult ShortRead(int64_t got) {
  return got == 0 ? ChangedWhileRead() : zk_write::Fail(ZkFileResult::kReadError, errno);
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
  return more > 0 ? ChangedWhileRead() : zk_write::Fail(ZkFileResult::kReadError, errno);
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

std::atomic<bool> g_anonymousWrites{true};

// Writes every byte and makes it durable; false with errno set.
bool WriteAndSync(int fd, const void* data, uint64_t size) {
  return WriteFully(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
}

// Locks the temporary file open at `fd` for its writer, as long as the file
// is open: a sweep takes only the files it can lock, those whose writer
// died. False when a sweep holds the lock (it took the new file for a dead
// writer's and removes it). Where the file system has no locks, the sweep
// can lock nothing either, so that is no failure of the write.
bool LockForWriter(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// A new named temporary file in the folder open at `folder` (mode 0600),
// for the write of `path`, locked for its writer; `name` receives its name
// there. A killed writer leaves it: the folder of one that holds plaintext
// is put in the record of such folders (WriteFolderRecord.h) before a byte
// is written, or the file goes (ForgetNamedTemporary takes it out again).
// -1 with the last error set on failure.
int OpenNamedTemporary(int folder, const std::string& path, std::string& name, ZkWriteHolds holds) {
  int cause = EEXIST;  // every name tried was taken
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string chosen = zk_write::TemporaryName();
    zk_write::ScopedFd fd(
        ::openat(folder, chosen.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
      if (errno == EEXIST) continue;
      cause = errno;
      break;
    }
    // A sweep that opened the new file before the lock takes it for a dead
    // writer's: another name then.
    if (!LockForWriter(fd.Get())) continue;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
      cause = errno;
      break;
    }
    if (info.st_nlink == 0) continue;  // it has been swept already
    if (holds == ZkWriteHolds::kPlaintext && !zk_write::RecordWriteFolder(folder, zk_write::FolderOf(path))) {
      zk_write::DropWritten(fd.Release(), folder, chosen);
      SetLastError(ERROR_FOLDER_NOT_RECORDED);
      return -1;
    }
    name = chosen;
    return fd.Release();
  }
  SetLastError(ZkPathError(cause, path));
  return -1;
}

// The end of a write that OpenNamedTemporary made a file for with `holds`
// in the folder open at `folder`: committed, or its file dropped.
void ForgetNamedTemporary(int folder, ZkWriteHolds holds) {
  if (holds == ZkWriteHolds::kPlaintext) zk_write::ForgetWriteFolder(folder);
}

// Clears and removes the temporary file `name` in the folder open at
// `folder` when its writer is gone: the file is one of this user's and its
// lock can be taken. Since it was opened, its writer may have removed it and
// another taken the name, or it may have become a finished file's second
// name: DropWritten's rule decides. True when it stays, its writer alive.
bool SweepTemporary(int folder, const char* name) {
  zk_write::ScopedFd fd(::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return true;  // its writer lives
  zk_write::DropWritten(fd.Release(), folder, name);
  return false;
}

// Sweeps the folder open at `folder` of dead writers' files
// (ZkSweepAbandonedWrites). A folder that cannot be listed is not swept.
// True when a living writer's file is left, or it could not be listed.
bool SweepFolder(int folder) {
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
    if (std::strncmp(entry->d_name, zk_write::kTemporaryPrefix, sizeof zk_write::kTemporaryPrefix - 1) == 0) {
      left = SweepTemporary(folder, entry->d_name) || left;
    }
  }
  ::closedir(listing);
  return left;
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

// A file's access list as its attribute holds it (kAccessListAttribute,
// WritePlace.h): a version, then entries of a tag, permissions and an id,
// each field little-endian.
constexpr size_t kAccessListHeader = 4;
constexpr size_t kAccessListEntry = 8;
constexpr uint8_t kOwningGroupTag = 0x04;

// What a save over a file the caller read keeps of the file it replaces:
// its status, and its access list as the attribute holds it (empty: none,
// or one that could not be read).
struct KeptAccess {
  struct stat status {};
  std::string accessList;
};

// The regular file `name` in the folder open at `folder`, links followed,
// as a save over it keeps it: looked at through one descriptor, so that the
// list is the one of the file whose status it is. A file the process may
// not read gives its status alone. False where no regular file is there.
bool LookAtAccess(int folder, const std::string& name, KeptAccess& access) {
  const zk_write::ScopedFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return ::fstatat(folder, name.c_str(), &access.status, 0) == 0 && S_ISREG(access.status.st_mode);
  if (::fstat(fd.Get(), &access.status) != 0 || !S_ISREG(access.status.st_mode)) return false;
  // Asked again where the list grew between its size and its bytes.
  std::string& list = access.accessList;
  for (ssize_t size; (size = ::fgetxattr(fd.Get(), zk_write::kAccessListAttribute, nullptr, 0)) > 0;) {
    list.resize(static_cast<size_t>(size));
    const ssize_t got = ::fgetxattr(fd.Get(), zk_write::kAccessListAttribute, list.data(), list.size());
    list.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (got >= 0 || errno != ERANGE) break;
  }
  return true;
}

// What the save over a file the caller read (ZkWriteFileOver) gives the new
// file, once written, of the file `old` it replaces: its permission bits
// and its access list, its owner where this process may give it (root),
// and its group where the process is in it. A group that cannot be kept
// takes its rights along, its permission bits and its entry of the list: a
// file shared with one group is never opened to another (the writer's). A
// failure leaves the new file its own (0600), which opens it to no one more;
// a list that could not be read or set leaves it the permission bits alone,
// which the caller tells from the file's identity (ZkFileIdentity).
void KeepAccessOf(int fd, const KeptAccess& old) {
  mode_t mode = old.status.st_mode & 0777;
  std::string list = old.accessList;
  if (::fchown(fd, old.status.st_uid, old.status.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.status.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(S_IRWXG);
    for (size_t at = kAccessListHeader; at + kAccessListEntry <= list.size(); at += kAccessListEntry) {
      if (static_cast<uint8_t>(list[at]) == kOwningGroupTag && list[at + 1] == 0) list[at + 2] = list[at + 3] = 0;
    }
  }
  static_cast<void>(::fchmod(fd, mode));
  if (!list.empty()) {
    static_cast<void>(::fsetxattr(fd, zk_write::kAccessListAttribute, list.data(), list.size(), 0));
  }
}

// Without anonymous files: a named temporary file, moved into place once
// complete (MoveNamedTemporary), with the access of `keep` when given
// (KeepAccessOf). A process killed meanwhile leaves it behind, for a later
// write into the folder to sweep.
ZkFileResult WriteThroughNamedFile(const zk_write::WritePlace& place, const void* data, uint64_t size, bool replace,
                                   const ZkFileIdentity* expected, ZkFileIdentity* written, const KeptAccess* keep,
                                   ZkWriteHolds holds) {
  std::string temp;
  const int fd = OpenNamedTemporary(place.folder, place.path, temp, holds);
  if (fd < 0) return ZkFileResult::kWriteError;
  if (!WriteAndSync(fd, data, size)) {
    zk_write::DropWritten(fd, place.folder, temp);
    ForgetNamedTemporary(place.folder, holds);
    return zk_write::Fail(ZkFileResult::kWriteError, errno);
  }
  if (keep != nullptr) KeepAccessOf(fd, *keep);
  const ZkFileResult moved = zk_write::MoveNamedTemporary(fd, temp, place, replace, expected, written);
  ForgetNamedTemporary(place.folder, holds);
  return moved;
}

// Opens `path` for reading without waiting: a FIFO would otherwise hold the
// open until a writer came. Only a regular file is kept; anything else is
// refused before a byte is taken from it. `identity` receives the file's as
// opened. -1 with the last error set.
int OpenRegularForReading(const std::string& path, uint64_t& size, ZkFileIdentity& identity, ZkFileResult& result) {
  size = 0;
  zk_write::ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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
  zk_write::ScopedFd fd(OpenRegularForReading(path, size, identity, opened));
  if (fd.Get() < 0) return opened;
  uint8_t* buffer = request(size);
  if (buffer == nullptr) return zk_write::Fail(ZkFileResult::kRefused, ENOMEM);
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

ZkFileResult ZkNewFile::Open(const std::string& path, bool replace, ZkWriteHolds holds) {
  Abandon();
  m_Replace = replace;
  m_Holds = holds;
  m_Path = path;
  if (replace && !zk_write::FollowLinks(path, m_Path)) return zk_write::Fail(ZkFileResult::kWriteError, errno);
  m_Folder = zk_write::OpenWriteFolder(zk_write::FolderOf(m_Path));
  if (m_Folder < 0) return CreateFailure(errno, m_Path);
  m_Name = zk_write::NameOf(m_Path);
  const zk_write::WritePlace place{m_Folder, m_Name, m_Path};
  // Whatever becomes of this write, a dead writer's file beside it goes.
  SweepFolder(m_Folder);
  ZkFileResult refused = ZkFileResult::kOk;
  if (!replace && zk_write::PlaceTaken(place)) {
    refused = zk_write::Fail(ZkFileResult::kExists, EEXIST);
  } else if (replace) {
    refused = zk_write::ReplaceableAt(m_Folder, m_Name, nullptr);
  }
  if (refused == ZkFileResult::kOk) {
    m_Fd = OpenAnonymous(m_Folder);
    if (m_Fd >= 0) return ZkFileResult::kOk;
    m_Fd = OpenNamedTemporary(m_Folder, m_Path, m_Temporary, m_Holds);
    if (m_Fd >= 0) return ZkFileResult::kOk;
    refused = ZkFileResult::kWriteError;
  }
  CloseFolder();
  return refused;
}

ZkFileResult ZkNewFile::Write(const void* data, uint64_t size) {
  if (m_Fd < 0) return zk_write::Fail(ZkFileResult::kWriteError, EBADF);
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = size - done < kChunk ? size - done : kChunk;
    const int64_t put = ZkGetFileCalls().WriteSome(m_Fd, bytes + done, static_cast<size_t>(want));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int cause = put == 0 ? EIO : errno;
      Abandon();
      return zk_write::Fail(ZkFileResult::kWriteError, cause);
    }
    done += static_cast<uint64_t>(put);
  }
  // Starts the disk writing of these bytes now, so that it runs while the
  // caller makes the next ones and the flush of Commit has less to wait for.
  // Only a hint: a failure shows at the flush.
  static_cast<void>(::sync_file_range(m_Fd, static_cast<off_t>(m_Size), static_cast<off_t>(size),
                                      SYNC_FILE_RANGE_WRITE));
  m_Size += size;
  m_Flushed = false;
  FlushBehindWhenDue();
  return ZkFileResult::kOk;
}

ZkFileResult ZkNewFile::Flush() {
  if (m_Fd < 0) return zk_write::Fail(ZkFileResult::kWriteError, EBADF);
  if (m_Flushed) return ZkFileResult::kOk;
  const int behind = StopFlushing();
  if (behind != 0 || ::fsync(m_Fd) != 0) {
    const int cause = behind != 0 ? behind : errno;
    Abandon();
    return zk_write::Fail(ZkFileResult::kWriteError, cause);
  }
  m_Flushed = true;
  return ZkFileResult::kOk;
}

ZkFileResult ZkNewFile::Commit(ZkFileIdentity* written) {
  if (written != nullptr) *written = ZkFileIdentity();
  const ZkFileResult flushed = Flush();
  if (flushed != ZkFileResult::kOk) return flushed;
  const zk_write::WritePlace place{m_Folder, m_Name, m_Path};
  ZkFileResult result = ZkFileResult::kOk;
  if (m_Temporary.empty()) {
    // The file stays open until it has its name: closed unnamed, it is gone.
    result = zk_write::NameAnonymous(m_Fd, place, m_Replace, nullptr);
    if (result == ZkFileResult::kOk) {
      if (written != nullptr) *written = ZkIdentityOfOpenFile(m_Fd);
      ::close(m_Fd);
      m_Fd = -1;
    }
  } else {
    // Moved, or its temporary name removed.
    result = zk_write::MoveNamedTemporary(m_Fd, m_Temporary, place, m_Replace, nullptr, written);
    ForgetNamedTemporary(m_Folder, m_Holds);
    m_Fd = -1;
    m_Temporary.clear();
  }
  if (result == ZkFileResult::kOk) zk_write::FlushFolder(m_Folder);
  Abandon();  // drops a file that did not get its name; the last error stays
  return result;
}

void ZkNewFile::Abandon() {
  // The flusher uses the descriptor until it stops.
  static_cast<void>(StopFlushing());
  // What was written is cleared before the file goes, whatever ended the
  // write: a failure, a wrong digest, a refused name, Cancel.
  if (m_Fd >= 0) zk_write::DropWritten(m_Fd, m_Folder, m_Temporary);
  if (m_Fd >= 0 && !m_Temporary.empty()) ForgetNamedTemporary(m_Folder, m_Holds);
  m_Temporary.clear();
  m_Fd = -1;
  m_Size = 0;
  m_FlushAsked = 0;
  m_Flushed = false;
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
                       const ZkFileIdentity* expected, ZkFileIdentity* written, ZkWriteHolds holds) {
  if (written != nullptr) *written = ZkFileIdentity();
  std::string target = path;
  if (replace && links == ZkLinkAtName::kFollow && !zk_write::FollowLinks(path, target)) {
    return zk_write::Fail(ZkFileResult::kWriteError, errno);
  }
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(zk_write::FolderOf(target)));
  if (folder.Get() < 0) return CreateFailure(errno, target);
  const zk_write::WritePlace place{folder.Get(), zk_write::NameOf(target), target};
  // Whatever becomes of this write, a dead writer's file beside it goes.
  SweepFolder(place.folder);
  if (!replace && zk_write::PlaceTaken(place)) return zk_write::Fail(ZkFileResult::kExists, EEXIST);
  if (replace && zk_write::ReplaceableAt(place.folder, place.name, expected) != ZkFileResult::kOk) {
    return ZkFileResult::kWriteError;
  }
  // The save over a file the caller read keeps that file's access; any
  // other write makes a file of the writer's own.
  KeptAccess old;
  const bool keep = expected != nullptr && LookAtAccess(place.folder, place.name, old);
  zk_write::ScopedFd fd(OpenAnonymous(place.folder));
  ZkFileResult named = ZkFileResult::kOk;
  if (fd.Get() < 0) {
    named = WriteThroughNamedFile(place, data, size, replace, expected, written, keep ? &old : nullptr, holds);
  } else if (!WriteAndSync(fd.Get(), data, size)) {
    zk_write::DropWritten(fd.Release(), place.folder, std::string());
    return zk_write::Fail(ZkFileResult::kWriteError, errno);
  } else {
    if (keep) KeepAccessOf(fd.Get(), old);
    // The file stays open until it has its name: closed unnamed, it is gone.
    named = zk_write::NameAnonymous(fd.Get(), place, replace, expected);
    if (named != ZkFileResult::kOk) {
      zk_write::DropWritten(fd.Release(), place.folder, std::string());
    } else if (written != nullptr) {
      *written = ZkIdentityOfOpenFile(fd.Get());
    }
  }
  if (named == ZkFileResult::kOk) zk_write::FlushFolder(place.folder);
  return named;
}

}  // namespace

ZkFileResult ZkWriteFileReplacing(const std::string& path, const void* data, uint64_t size, bool replace,
                                  ZkLinkAtName links) {
  return WriteFile(path, data, size, replace, links, nullptr, nullptr, ZkWriteHolds::kPlaintext);
}

ZkFileResult ZkWriteFileOver(const std::string& path, const void* data, uint64_t size,
                             const ZkFileIdentity& expected, ZkFileIdentity* written, ZkWriteHolds holds) {
  return WriteFile(path, data, size, expected.known, ZkLinkAtName::kFollow, expected.known ? &expected : nullptr,
                   written, holds);
}

bool ZkSweepAbandonedWrites(const std::string& folder) {
  const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(folder));
  return handle.Get() < 0 || SweepFolder(handle.Get());
}

bool ZkSweepAbandonedWritesIn(int folder) { return SweepFolder(folder); }

bool ZkSetAnonymousWrites(bool on) {
  return g_anonymousWrites.exchange(on);
}

bool ZkNameTaken(const std::string& path) {
  ZkSweepAbandonedWrites(zk_write::FolderOf(path));
  return ZkPathExists(path);
}

bool ZkPathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}
