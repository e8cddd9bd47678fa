#include "platform/kernel/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KeptAccess.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

// Large transfers go in pieces: a single read or write call is limited to
// about 2 GiB on Linux.
constexpr uint64_t kChunk = uint64_t{1} << 30;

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

// Writes every byte and makes it durable; false with errno set.
bool WriteAndSync(int fd, const void* data, uint64_t size) {
  return WriteFully(fd, static_cast<const uint8_t*>(data), size) && ZkGetFileCalls().Sync(fd) == 0;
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
  // or one on a read-only file system, keeps it.
  if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return ZkWinErrorFromErrno(errno);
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
class TextPiece {
 public:
  TextPiece() : m_Bytes(new (std::nothrow) uint8_t[ZkFileDeletion::kPiece]) {}
  ~TextPiece() {
    if (m_Bytes) ZkSecureZero(m_Bytes.get(), ZkFileDeletion::kPiece);
  }
  TextPiece(const TextPiece&) = delete;
  TextPiece& operator=(const TextPiece&) = delete;
  uint8_t* Get() const { return m_Bytes.get(); }

 private:
  std::unique_ptr<uint8_t[]> m_Bytes;
};

// The length of the piece at `at` of a file of `size` bytes.
size_t PieceAt(uint64_t at, uint64_t size) {
  return static_cast<size_t>(std::min<uint64_t>(ZkFileDeletion::kPiece, size - at));
}

bool AllZeros(const uint8_t* bytes, size_t size) {
  return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

// Why a piece of a file being deleted could not be read: one that ended
// early is a file made shorter meanwhile, changed.
uint32_t UnreadPiece() {
  const uint32_t error = GetLastError();
  return error == ERROR_FILE_INVALID ? ERROR_FILE_CHANGED : error;
}

}  // namespace

bool ZkFileDeletion::Possible(const std::string& path, const ZkFileIdentity& read) {
  ZkFileDeletion probe;
  struct stat file {};
  return probe.Look(path, read, file) == ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::Look(const std::string& path, const ZkFileIdentity& read, struct stat& file) {
  Close();
  m_Folder = zk_write::OpenWriteFolder(zk_write::FolderOf(path));
  if (m_Folder < 0) return Refuse(ZkPathError(errno, path));
  m_Name = zk_write::NameOf(path);
  m_Read = read;
  if (!ZkNamesUnchangedIn(m_Folder, m_Name, read)) return Refuse(GetLastError());
  if (::fstatat(m_Folder, m_Name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return Refuse(ZkPathError(errno, path));
  const uint32_t refused = DeletionRefusedAt(m_Folder, m_Name, file);
  return refused == ERROR_SUCCESS ? ZkFileResult::kOk : Refuse(refused);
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
  static_cast<void>(::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL));
  if (file.st_nlink > 1) return ZkFileResult::kOk;
  // The overwrite has a descriptor of its own: a write through the one
  // that was read is lost on some FUSE file systems (fusefat drops it,
  // answering that it was made).
  m_Writer = ::openat(m_Folder, m_Name.c_str(), O_WRONLY | kFlags);
  if (m_Writer < 0) return Refuse(ZkPathError(errno, path));
  if (!ZkSameFile(ZkIdentityOfOpenFile(m_Writer), m_Reader.m_Identity)) return Refuse(ERROR_FILE_CHANGED);
  return ZkFileResult::kOk;
}

ZkFileResult ZkFileDeletion::Delete(const ZkCheckedText& text, ZkOverwrite& overwrite) {
  overwrite = ZkOverwrite();
  const int fd = m_Reader.m_Fd;
  if (fd < 0) return Refuse(ERROR_INVALID_HANDLE);
  // Looked at again once the caller's checks are done: nothing is
  // overwritten unless the name can go too.
  struct stat file {};
  if (!ZkNamesUnchangedIn(m_Folder, m_Name, m_Read)) return Refuse(GetLastError());
  if (::fstatat(m_Folder, m_Name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  const uint32_t refused = DeletionRefusedAt(m_Folder, m_Name, file);
  if (refused != ERROR_SUCCESS) return Refuse(refused);
  struct stat open {};
  if (::fstat(fd, &open) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  if (zk_write::HasNoOtherName(open, m_Folder, m_Name)) {
    // Opened when it had other names, which went meanwhile.
    if (m_Writer < 0) return Refuse(ERROR_FILE_CHANGED);
    const uint32_t kept = Overwrite(static_cast<uint64_t>(open.st_size), text, overwrite);
    if (kept != ERROR_SUCCESS) return Refuse(kept);
    // Another file renamed onto the name meanwhile is not this one's to
    // delete.
    if (!zk_write::NamesFile(m_Folder, m_Name, open)) return Refuse(ERROR_FILE_CHANGED);
  }
  if (::unlinkat(m_Folder, m_Name.c_str(), 0) != 0) return Refuse(ZkWinErrorFromErrno(errno));
  Close();
  return ZkFileResult::kOk;
}

uint32_t ZkFileDeletion::Overwrite(uint64_t size, const ZkCheckedText& text, ZkOverwrite& overwrite) {
  TextPiece before;
  TextPiece after;
  if (before.Get() == nullptr || after.Get() == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  // Each piece holds the text the caller checked just before its zeros go:
  // a write that landed ahead of them stays.
  uint64_t stop = size;  // the first byte not overwritten
  int failed = 0;        // why not: the errno of the write, or of the flush
  for (uint64_t at = 0; at < size; at += kPiece) {
    const size_t length = PieceAt(at, size);
    if (m_Reader.ReadAt(at, before.Get(), length) != ZkFileResult::kOk) return UnreadPiece();
    if (!text(at, before.Get(), length)) return ERROR_FILE_CHANGED;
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
  // from there the text as it was, and nothing after its end.
  for (uint64_t at = 0; at < size; at += kPiece) {
    const size_t length = PieceAt(at, size);
    if (m_Reader.ReadAt(at, after.Get(), length) != ZkFileResult::kOk) return UnreadPiece();
    const size_t zeros = stop <= at ? 0 : static_cast<size_t>(std::min<uint64_t>(stop - at, length));
    if (!AllZeros(after.Get(), zeros)) return ERROR_FILE_CHANGED;
    // The piece where the zeros stopped holds the rest of what was read
    // before them; every later one the text.
    const bool held = zeros == 0 ? text(at, after.Get(), length)
                                 : std::memcmp(after.Get() + zeros, before.Get() + zeros, length - zeros) == 0;
    if (zeros < length && !held) return ERROR_FILE_CHANGED;
  }
  uint8_t extra = 0;
  if (::pread(m_Reader.m_Fd, &extra, 1, static_cast<off_t>(size)) != 0) return ERROR_FILE_CHANGED;
  if (failed != 0) {
    overwrite.left = ZkFileDataBytes(m_Writer, flushed ? stop : 0, size);
    overwrite.cause = ZkWinErrorFromErrno(failed);
  }
  return ERROR_SUCCESS;
}

ZkFileResult ZkFileDeletion::Refuse(uint32_t error) {
  Close();
  SetLastError(error);
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ZkFileResult::kNotFound
                                                                         : ZkFileResult::kWriteError;
}

void ZkFileDeletion::Close() {
  if (m_Writer >= 0) ::close(m_Writer);
  m_Writer = -1;
  if (m_Reader.m_Fd >= 0) ::close(m_Reader.m_Fd);
  m_Reader.m_Fd = -1;
  if (m_Folder >= 0) ::close(m_Folder);
  m_Folder = -1;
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
  zk_write::WritePlace place;
  const ZkFileResult opened = zk_write::OpenPlace(path, replace, replace, nullptr, place);
  if (opened != ZkFileResult::kOk) return opened;
  m_Folder = place.folder;
  m_Name = place.name;
  m_Path = place.path;
  m_Fd = zk_write::OpenWriteFile(place, m_Temporary);
  if (m_Fd >= 0) return ZkFileResult::kOk;
  CloseFolder();
  return ZkFileResult::kWriteError;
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
  FlushBehindWhenDue();
  return ZkFileResult::kOk;
}

ZkFileResult ZkNewFile::Commit(ZkFileIdentity* written) {
  if (written != nullptr) *written = ZkFileIdentity();
  if (m_Fd < 0) return zk_write::Fail(ZkFileResult::kWriteError, EBADF);
  const int behind = StopFlushing();
  if (behind != 0 || ZkGetFileCalls().Sync(m_Fd) != 0) {
    const int cause = behind != 0 ? behind : errno;
    Abandon();
    return zk_write::Fail(ZkFileResult::kWriteError, cause);
  }
  const zk_write::WritePlace place{m_Folder, m_Name, m_Path};
  // Named, or dropped.
  const ZkFileResult result = zk_write::NameWritten(m_Fd, m_Temporary, place, m_Replace, nullptr, written);
  m_Fd = -1;
  m_Temporary.clear();
  Abandon();  // closes the folder; the last error stays
  return result;
}

void ZkNewFile::Abandon() {
  // The flusher uses the descriptor until it stops.
  static_cast<void>(StopFlushing());
  // What was written is cleared before the file goes, whatever ended the
  // write: a failure, a wrong digest, a refused name, Cancel.
  if (m_Fd >= 0) zk_write::DropWritten(m_Fd, m_Folder, m_Temporary);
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
  zk_write::WritePlace place;
  const ZkFileResult opened =
      zk_write::OpenPlace(path, replace, replace && links == ZkLinkAtName::kFollow, expected, place);
  if (opened != ZkFileResult::kOk) return opened;
  // The program's own data or an encrypted file (FileIo.h).
  place.swept = false;
  const zk_write::ScopedFd folder(place.folder);
  // The save over a file the caller read keeps that file's access; any
  // other write makes a file of the writer's own.
  zk_write::KeptAccess old;
  const bool keep = expected != nullptr && zk_write::LookAtAccess(place.folder, place.name, old);
  std::string temporary;
  const int fd = zk_write::OpenWriteFile(place, temporary);
  if (fd < 0) return ZkFileResult::kWriteError;
  if (!WriteAndSync(fd, data, size)) {
    zk_write::DropWritten(fd, place.folder, temporary);
    return zk_write::Fail(ZkFileResult::kWriteError, errno);
  }
  if (keep) zk_write::KeepAccessOf(fd, old);
  return zk_write::NameWritten(fd, temporary, place, replace, expected, written);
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
