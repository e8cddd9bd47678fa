/*
 * Carries out Win32 file calls with Linux system calls. An entry point such as ReadFile checks its
 * arguments and passes on to the ZkFileCalls object that ZkGetFileCalls picks, whose method finds
 * the FileObject behind the handle and works on its descriptor. Create registers that object as a
 * handle, and later opens and deletes walk the handles to judge sharing, as Linux keeps no share
 * modes. The methods on handles and paths report through the last error, while those that take a
 * descriptor or a folder return the bare result and leave the reason in errno.
 */
#include "platform/kernel/Files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Handles.h"
#include "platform/win32/Kernel32.h"

namespace {

// A file counts as read-only when none of the three bits is set: 0444 is, 0464 is not, whoever
// runs the program.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// An open file: the descriptor with the access and sharing it was opened
// with, and the file's identity for the sharing checks.
class FileObject : public ZkKernelObject {
 public:
  // Takes over the descriptor: from here on this object closes it.
  FileObject(int fd, DWORD access, DWORD share, dev_t device, ino_t inode)
      : m_Fd(fd), m_Access(access), m_Share(share), m_Device(device), m_Inode(inode) {}
  ~FileObject() override {
    if (m_Fd >= 0) close(m_Fd);
  }

  // The descriptor is given up even when close fails, since Linux has released the number by then.
  // A second close, here or in the destructor, could hit another file that was given the same
  // number meanwhile.
  bool Close(DWORD& error) override {
    const int result = close(m_Fd);
    m_Fd = -1;
    if (result == 0) return true;
    error = ZkWinErrorFromErrno(errno);
    return false;
  }

  int Fd() const { return m_Fd; }
  DWORD Access() const { return m_Access; }
  DWORD Share() const { return m_Share; }
  bool IsFile(dev_t device, ino_t inode) const { return m_Device == device && m_Inode == inode; }

 private:
  int m_Fd;
  DWORD m_Access;
  DWORD m_Share;
  // Both are needed to tell files apart: an inode number is unique only within its device.
  dev_t m_Device;
  ino_t m_Inode;
};

// Null while nothing is installed; ZkGetFileCalls then falls back to the real calls.
ZkFileCalls* g_installedFileCalls = nullptr;

HANDLE FailCreate(DWORD code) {
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Callers turn a null result into ERROR_INVALID_HANDLE.
FileObject* FindFile(HANDLE file) { return ZkFindHandleOf<FileObject>(file); }

bool IsReadOnly(const struct stat& info) { return (info.st_mode & kWriteBits) == 0; }

// Whether two opens of one file exclude each other by their share modes.
bool SharingConflicts(DWORD accessA, DWORD shareA, DWORD accessB, DWORD shareB) {
  // Each open's access is held against the other's share mode, both ways round. Say A has read and
  // write access and shares reading, and B asks to read and shares reading: A allows B, but B does
  // not allow A's writing, so they conflict. An open with neither generic right excludes nobody by
  // its access.
  auto excludes = [](DWORD access, DWORD otherShare) {
    return ((access & GENERIC_READ) && !(otherShare & FILE_SHARE_READ)) ||
           ((access & GENERIC_WRITE) && !(otherShare & FILE_SHARE_WRITE));
  };
  return excludes(accessA, shareB) || excludes(accessB, shareA);
}

// Compares by device and inode rather than by path, so a second name or a link to the same file is
// caught too. The new open is not yet among the handles, so it cannot conflict with itself.
bool OpenHereConflicts(const struct stat& info, DWORD access, DWORD share) {
  bool conflict = false;
  ZkVisitHandles([&](ZkKernelObject& object) {
    auto* file = dynamic_cast<FileObject*>(&object);
    if (file && file->IsFile(info.st_dev, info.st_ino) &&
        SharingConflicts(access, share, file->Access(), file->Share())) {
      conflict = true;
    }
  });
  return conflict;
}

// One open that lacks FILE_SHARE_DELETE is enough to hold the file, whatever the others share.
bool OpenHereWithoutDeleteSharing(const struct stat& info) {
  bool held = false;
  ZkVisitHandles([&](ZkKernelObject& object) {
    auto* file = dynamic_cast<FileObject*>(&object);
    if (file && file->IsFile(info.st_dev, info.st_ino) && !(file->Share() & FILE_SHARE_DELETE)) held = true;
  });
  return held;
}

// Only files with data open: folders are refused as on Windows, and pipes
// and sockets are refused because a read from them could block the program.
bool IsOpenableKind(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISCHR(info.st_mode); }

int OpenFlags(DWORD access, DWORD disposition) {
  // O_NONBLOCK keeps the open itself from waiting, for instance on a pipe put at the path after
  // Create looked; Create takes the flag off again. O_NOCTTY keeps a terminal opened here from
  // becoming the controlling one.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    // O_EXCL makes the kernel refuse a file that appeared after Create's own test.
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    default: return flags;
  }
}

// These two dispositions empty the file whatever access was asked for, so they count as writing in
// the read-only test.
bool WritesTheFile(DWORD access, DWORD disposition) {
  return (access & GENERIC_WRITE) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

}  // namespace

HANDLE ZkFileCalls::Create(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                           DWORD /*flagsAndAttributes*/) {
  if (path.empty()) return FailCreate(ERROR_PATH_NOT_FOUND);
  // The five dispositions are consecutive numbers, so the two ends are enough to test.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return FailCreate(ERROR_INVALID_PARAMETER);
  if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return FailCreate(ERROR_INVALID_PARAMETER);

  // Everything Windows would refuse is refused before the file is touched
  // (CREATE_ALWAYS truncates at once).
  struct stat before {};
  // Follows links, so a link whose target is gone counts as not existing.
  const bool existed = stat(path.c_str(), &before) == 0;
  if (!existed) {
    if (errno != ENOENT) return FailCreate(ZkPathError(errno, path));
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
      return FailCreate(ZkPathError(ENOENT, path));
    }
  } else {
    // A folder is said to be one ("It is a folder."), where Windows says
    // only that access is denied.
    if (S_ISDIR(before.st_mode)) return FailCreate(ERROR_DIRECTORY);
    if (!IsOpenableKind(before)) return FailCreate(ERROR_ACCESS_DENIED);
    if (disposition == CREATE_NEW) return FailCreate(ERROR_FILE_EXISTS);
    if (WritesTheFile(access, disposition) && IsReadOnly(before)) return FailCreate(ERROR_ACCESS_DENIED);
    // Must come before the open: O_TRUNC would already have emptied a file that another handle
    // holds.
    if (OpenHereConflicts(before, access, share)) return FailCreate(ERROR_SHARING_VIOLATION);
  }

  int fd;
  do {
    // The process's umask takes bits off 0666 for a new file.
    fd = open(path.c_str(), OpenFlags(access, disposition), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FailCreate(ZkPathError(errno, path));

  // The path may have changed between the test above and the open.
  struct stat opened {};
  // Asks the descriptor, which cannot change its file any more. When fstat fails, the zeroed mode
  // is no folder's and the answer is ERROR_ACCESS_DENIED.
  if (fstat(fd, &opened) != 0 || !IsOpenableKind(opened)) {
    close(fd);
    return FailCreate(S_ISDIR(opened.st_mode) ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
  }
  // The flag was wanted for the open alone. Left on, a read from a character device with nothing
  // ready would fail instead of waiting.
  const int statusFlags = fcntl(fd, F_GETFL);
  if (statusFlags >= 0) fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);

  // The identity is that of the file really opened, not the one tested before, so that later
  // sharing checks compare the right file.
  const HANDLE handle =
      ZkAddHandle(std::make_unique<FileObject>(fd, access, share, opened.st_dev, opened.st_ino));
  const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  // The last error is set on success too: it is how a caller learns whether CREATE_ALWAYS or
  // OPEN_ALWAYS met an existing file.
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ZkFileCalls::Read(HANDLE file, void* buffer, DWORD count, DWORD& read) {
  read = 0;
  FileObject* object = FindFile(file);
  if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->Access() & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED);
  auto* bytes = static_cast<unsigned char*>(buffer);
  // One read may bring less than asked: for 10000 bytes it may give 4096, and the next turn asks
  // for the other 5904. Reaching the end is a success with a smaller count, 0 when already there.
  // After an error, `read` still tells how many bytes arrived before it.
  while (read < count) {
    const ssize_t got = ::read(object->Fd(), bytes + read, count - read);
    if (got == 0) break;  // the end of the file
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(ZkWinErrorFromErrno(errno));
    }
    read += static_cast<DWORD>(got);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// A single attempt, as are the calls after it: short counts and EINTR are left to the caller.
int64_t ZkFileCalls::ReadSome(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, count);
}

int64_t ZkFileCalls::WriteSome(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}

// Leaves the descriptor's own position where it was.
int64_t ZkFileCalls::WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) {
  return ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
}

// Brings the data and what is needed to read it back, such as a new size, to the disk, but not
// necessarily the times; Sync covers those as well.
int ZkFileCalls::FlushData(int fd) {
  return ::fdatasync(fd);
}

int ZkFileCalls::Sync(int fd) {
  return ::fsync(fd);
}

// Reads the flags first because the second call sets them all at once: writing FS_NODUMP_FL alone
// would clear the others.
int ZkFileCalls::SetNoDump(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return -1;
  flags |= FS_NODUMP_FL;
  return ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
}

// Fails with EEXIST when `to` is taken, in one step with the rename, so no test beforehand is
// needed.
int ZkFileCalls::RenameExclusive(int folder, const std::string& from, const std::string& to) {
  return ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
}

int ZkFileCalls::Link(int folder, const std::string& from, const std::string& to) {
  return ::linkat(folder, from.c_str(), folder, to.c_str(), 0);
}

// Gives a name to an open file that may have none, by way of its entry in /proc. AT_SYMLINK_FOLLOW
// is essential: without it the call would try to link the entry itself, not the file it stands
// for.
int ZkFileCalls::LinkUnnamed(int fd, int folder, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, to.c_str(), AT_SYMLINK_FOLLOW);
}

// Replaces an existing `to` in one step, unlike RenameExclusive.
int ZkFileCalls::Rename(int folder, const std::string& from, const std::string& to) {
  return ::renameat(folder, from.c_str(), folder, to.c_str());
}

// Both names must exist; there is no moment at which either is missing.
int ZkFileCalls::Exchange(int folder, const std::string& one, const std::string& other) {
  return ::renameat2(folder, one.c_str(), folder, other.c_str(), RENAME_EXCHANGE);
}

int ZkFileCalls::CreatePlaceholder(int folder, const std::string& name, int64_t modified) {
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  // Its last access too: FUSE file systems (fusefat) drop a change that
  // leaves one of the two as it is.
  const struct timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
  // The times are a best effort: a failure is ignored and the descriptor returned all the same,
  // for the caller to close.
  if (fd >= 0) static_cast<void>(::futimens(fd, times));
  return fd;
}

int ZkFileCalls::Unlink(int folder, const std::string& name) {
  return ::unlinkat(folder, name.c_str(), 0);
}

// O_NONBLOCK lets the open return at once even on a pipe without a writer. It stays set on the
// descriptor, unlike in Create.
int ZkFileCalls::OpenToRead(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

int ZkFileCalls::OpenFolder(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int ZkFileCalls::Lock(int fd, int operation) { return ::flock(fd, operation); }

// Asks the file system for the count anew instead of taking a cached one. `links` is written only
// on success.
int ZkFileCalls::FreshLinks(int fd, uint64_t& links) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &info) != 0) return -1;
  // statx can succeed without filling in the count, and the mask tells. errno is set by hand so
  // that this reads like any other failure.
  if ((info.stx_mask & STATX_NLINK) == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  links = info.stx_nlink;
  return 0;
}

BOOL ZkFileCalls::Write(HANDLE file, const void* buffer, DWORD count, DWORD& written) {
  written = 0;
  FileObject* object = FindFile(file);
  if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->Access() & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (written < count) {
    const ssize_t put = ::write(object->Fd(), bytes + written, count - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return Fail(ZkWinErrorFromErrno(errno));
    }
    // A write that takes nothing would otherwise repeat forever.
    if (put == 0) return Fail(ERROR_DISK_FULL);
    written += static_cast<DWORD>(put);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL ZkFileCalls::Seek(HANDLE file, int64_t distance, DWORD moveMethod, uint64_t& position) {
  FileObject* object = FindFile(file);
  if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
  const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR
                   : moveMethod == FILE_END   ? SEEK_END : -1;
  if (whence < 0) return Fail(ERROR_INVALID_PARAMETER);
  if (whence == SEEK_SET && distance < 0) return Fail(ERROR_NEGATIVE_SEEK);
  const off_t result = lseek(object->Fd(), static_cast<off_t>(distance), whence);
  // Moving by -10 from position 4 ends here: lseek fails with EINVAL, which becomes
  // ERROR_NEGATIVE_SEEK. The pointer has not moved and `position` is untouched.
  if (result < 0) return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ZkWinErrorFromErrno(errno));
  position = static_cast<uint64_t>(result);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL ZkFileCalls::Size(HANDLE file, uint64_t& size) {
  FileObject* object = FindFile(file);
  if (object == nullptr) return Fail(ERROR_INVALID_HANDLE);
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) return Fail(ZkWinErrorFromErrno(errno));
  // A character device has no length to report, so it gives 0.
  size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL ZkFileCalls::Delete(const std::string& path) {
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return Fail(ZkPathError(errno, path));
  if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // A link is deleted itself; its target's attributes and opens do not matter.
  if (!S_ISLNK(info.st_mode)) {
    // Tested by hand because unlink looks at the folder's permissions, not the file's.
    if (IsReadOnly(info)) return Fail(ERROR_ACCESS_DENIED);
    if (OpenHereWithoutDeleteSharing(info)) return Fail(ERROR_SHARING_VIOLATION);
  }
  if (unlink(path.c_str()) != 0) return Fail(ZkPathError(errno, path));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD ZkFileCalls::Attributes(const std::string& path) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    SetLastError(ZkPathError(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  SetLastError(ERROR_SUCCESS);
  return ZkAttributesOf(info.st_mode, path);
}

BOOL ZkFileCalls::SetAttributes(const std::string& path, DWORD attributes) {
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(ERROR_INVALID_PARAMETER);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Fail(ZkPathError(errno, path));
  // Keeps the permission bits and drops the file type, which chmod does not take.
  mode_t mode = info.st_mode & 07777;
  if (!S_ISDIR(info.st_mode)) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      mode &= ~kWriteBits;
    } else if (IsReadOnly(info)) {
      mode |= S_IWUSR;
    }
  }
  // An unchanged mode skips chmod, which would fail on a file of another owner even with nothing
  // to change.
  if (mode != (info.st_mode & 07777) && chmod(path.c_str(), mode) != 0) return Fail(ZkPathError(errno, path));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

ZkFileCalls& ZkGetFileCalls() {
  static ZkFileCalls real;
  return g_installedFileCalls ? *g_installedFileCalls : real;
}

// Null brings the real calls back. The object is not owned, so it must live until another is
// installed; the returned one lets a caller restore what was there.
ZkFileCalls* ZkInstallFileCalls(ZkFileCalls* calls) {
  ZkFileCalls* previous = g_installedFileCalls;
  g_installedFileCalls = calls;
  return previous;
}

std::string ZkNativePath(const char* path) {
  std::string native = path ? path : "";
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// The Win32 entry points: argument checks and the 32-bit forms, then the
// installed calls.

HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  if (path == nullptr) return FailCreate(ERROR_INVALID_PARAMETER);
  return ZkGetFileCalls().Create(ZkNativePath(path), desiredAccess, shareMode, creationDisposition,
                                 flagsAndAttributes);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
  DWORD got = 0;
  // Zeroed before the checks, so that a refused call leaves no old count behind.
  if (read) *read = 0;
  if (overlapped != nullptr) return Fail(ERROR_NOT_SUPPORTED);
  if (buffer == nullptr && count > 0) return Fail(ERROR_INVALID_PARAMETER);
  const BOOL ok = ZkGetFileCalls().Read(file, buffer, count, got);
  if (read) *read = got;
  return ok;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  DWORD put = 0;
  if (written) *written = 0;
  if (overlapped != nullptr) return Fail(ERROR_NOT_SUPPORTED);
  if (buffer == nullptr && count > 0) return Fail(ERROR_INVALID_PARAMETER);
  const BOOL ok = ZkGetFileCalls().Write(file, buffer, count, put);
  if (written) *written = put;
  return ok;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  ZkFileCalls& calls = ZkGetFileCalls();
  int64_t move = distance;
  if (distanceHigh) {
    // The low half goes through uint32_t first, or its sign would overwrite the high half: high 1
    // and low -1 make 0x1FFFFFFFF, and high -1 with low -10 makes -10.
    move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                static_cast<uint32_t>(distance));
  }
  // Without a high part the new position must fit in 32 bits; the pointer
  // goes back where it was when it does not. A way back the file refuses
  // fails the call with its own error: the pointer stays where the move
  // put it, and the caller is not told it stayed.
  uint64_t before = 0;
  // From the beginning, a 32-bit distance cannot pass the limit, and a move by 0 from the current
  // position changes nothing, so neither needs the old position.
  const bool needsWayBack = !distanceHigh && moveMethod != FILE_BEGIN && !(moveMethod == FILE_CURRENT && move == 0);
  if (needsWayBack && !calls.Seek(file, 0, FILE_CURRENT, before)) {
    return INVALID_SET_FILE_POINTER;
  }
  uint64_t position = 0;
  if (!calls.Seek(file, move, moveMethod, position)) return INVALID_SET_FILE_POINTER;
  if (!distanceHigh && position > 0xFFFFFFFFu) {
    if (needsWayBack && !calls.Seek(file, static_cast<int64_t>(before), FILE_BEGIN, position)) {
      return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(position >> 32);
  // A low half of 0xFFFFFFFF is a valid position that looks like INVALID_SET_FILE_POINTER; the
  // cleared last error tells them apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod) {
  uint64_t position = 0;
  if (!ZkGetFileCalls().Seek(file, distance.QuadPart, moveMethod, position)) return FALSE;
  if (newPosition) newPosition->QuadPart = static_cast<int64_t>(position);
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  uint64_t size = 0;
  if (!ZkGetFileCalls().Size(file, size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // Cleared for the same reason as in SetFilePointer: a low half may equal INVALID_FILE_SIZE. A
  // file of 5 GiB gives high 1 and low 0x40000000.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  uint64_t bytes = 0;
  if (!ZkGetFileCalls().Size(file, bytes)) return FALSE;
  size->QuadPart = static_cast<int64_t>(bytes);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return ZkGetFileCalls().Delete(ZkNativePath(path));
}

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  return ZkGetFileCalls().Attributes(ZkNativePath(path));
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (path == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return ZkGetFileCalls().SetAttributes(ZkNativePath(path), attributes);
}

// Folders count as existing, and a link whose target is gone does not.
BOOL PathFileExistsA(LPCSTR path) {
  if (path == nullptr || *path == '\0') return FALSE;
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}
