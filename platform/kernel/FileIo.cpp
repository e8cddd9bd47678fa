#include "platform/kernel/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KeptAccess.h"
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

// Opens `path` for reading without waiting: a FIFO would otherwise hold the
// open until a writer came. Only a regular file is kept; anything else is
// refused before a byte is taken from it. `identity` receives the file's as
// opened. -1 with the last error set.
int OpenRegularForReading(const std::string& path, uint64_t& size, ZkFileIdentity& identity, ZkFileResult& result) {
  size = 0;
  zk_write::ScopedFd fd(ZkGetFileCalls().OpenToRead(path));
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

namespace zk_write {

bool WriteAndSync(int fd, const void* data, uint64_t size) {
  return WriteFully(fd, static_cast<const uint8_t*>(data), size) && ZkGetFileCalls().Sync(fd) == 0;
}

}  // namespace zk_write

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
  zk_write::WritePlace place;
  const ZkFileResult opened = zk_write::OpenPlace(path, replace, replace, nullptr, place);
  if (opened != ZkFileResult::kOk) return opened;
  m_Folder = place.folder;
  m_Name = place.name;
  m_Path = place.path;
  m_Fd = zk_write::OpenWriteFile(Place(), m_Temporary);
  if (m_Fd >= 0 && !ZkLinksAndNumbersKept(m_Folder)) m_Written = std::make_unique<zk_write::WrittenDigest>();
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
    if (m_Written) m_Written->Take(bytes + done, static_cast<size_t>(put));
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
  if (behind != 0 || ZkGetFileCalls().Sync(m_Fd) != 0) {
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
  // Named, or dropped.
  const ZkFileResult result = zk_write::NameWritten(m_Fd, m_Temporary, Place(), m_Replace, nullptr, written);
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
  if (m_Fd >= 0) zk_write::DropWriteFile(m_Fd, m_Temporary, Place());
  m_Temporary.clear();
  m_Fd = -1;
  m_Size = 0;
  m_FlushAsked = 0;
  m_Flushed = false;
  m_Written.reset();
  CloseFolder();
}

zk_write::WritePlace ZkNewFile::Place() const {
  return zk_write::WritePlace{m_Folder, m_Name, m_Path, m_Holds == ZkWriteHolds::kPlaintext,
                              ZkFileIdentity(), m_Written.get()};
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
  if (!zk_write::WriteAndSync(fd, data, size)) {
    zk_write::DropWriteFile(fd, temporary, place);
    return zk_write::Fail(ZkFileResult::kWriteError, errno);
  }
  if (keep) zk_write::KeepAccessOf(fd, old);
  // Where numbers are not the truth, the naming's check reads the name
  // against what was written, not the file a second time beside it.
  zk_write::WrittenDigest digest;
  if (!ZkLinksAndNumbersKept(place.folder)) {
    digest.Take(data, static_cast<size_t>(size));
    place.written = &digest;
  }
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
