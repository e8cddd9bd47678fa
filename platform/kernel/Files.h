#pragma once
// The file calls behind the Win32 file API (platform/win32/FileApi.h), as one
// replaceable object: the Win32 entry points check and convert their
// arguments and forward to the installed ZkFileCalls. The base class is the
// real implementation over the operating system; a test double derives from
// it and overrides what it wants to break (a read that fails in the middle
// of a file, a full disk), calling the base for the rest.
//
// Paths reach these calls native: '/' only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/FileApi.h"

class ZkFileCalls {
 public:
  virtual ~ZkFileCalls() = default;

  // Each call sets the last error as its Win32 entry point documents.
  [[nodiscard]] virtual HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flagsAndAttributes);
  [[nodiscard]] virtual BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD& read);
  [[nodiscard]] virtual BOOL Write(HANDLE file, const void* buffer, DWORD count, DWORD& written);
  // Moves the file pointer by a 64-bit distance; `position` receives the new one.
  [[nodiscard]] virtual BOOL Seek(HANDLE file, int64_t distance, DWORD moveMethod, uint64_t& position);
  [[nodiscard]] virtual BOOL Size(HANDLE file, uint64_t& size);
  [[nodiscard]] virtual BOOL Delete(const std::string& path);
  [[nodiscard]] virtual DWORD Attributes(const std::string& path);
  [[nodiscard]] virtual BOOL SetAttributes(const std::string& path, DWORD attributes);
  // The raw transfers of the streaming reader and writer (FileIo.h) on an
  // open descriptor, as read(2) and write(2): bytes moved, or -1 with errno.
  [[nodiscard]] virtual int64_t ReadSome(int fd, void* buffer, size_t count);
  [[nodiscard]] virtual int64_t WriteSome(int fd, const void* buffer, size_t count);
  // The overwrite of a file's bytes where they are (ZkZeroFileBytes), as
  // pwrite(2): bytes written, or -1 with errno.
  [[nodiscard]] virtual int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset);
  // The streaming writer's flush of what it wrote so far, as fdatasync(2):
  // 0, or -1 with errno.
  [[nodiscard]] virtual int FlushData(int fd);
  // Every other flush to the disk, as fsync(2): a finished file's bytes
  // before it gets its name, a folder's names once it has one (the folder
  // open at `fd`, WritePlace.h's FlushFolder: a deletion's names too), and
  // the record of write folders (WriteFolderRecord.h): 0, or -1 with errno.
  [[nodiscard]] virtual int Sync(int fd);
  // Marks the file open at `fd` as one that backups skip (the no-dump
  // flag, chattr +d, through FS_IOC_SETFLAGS): 0, or -1 with errno.
  [[nodiscard]] virtual int SetNoDump(int fd);
  // The calls that give a finished file its name (ZkRenameNoReplace in
  // FileIo.h), each with its names in the folder open at `folder` (a write's
  // folder, opened once; AT_FDCWD for paths): as renameat2(2) with
  // RENAME_NOREPLACE, linkat(2) and renameat(2), and for the unnamed file's
  // (O_TMPFILE) open at `fd`, as linkat(2) of /proc/self/fd/`fd` with
  // AT_SYMLINK_FOLLOW: 0, or -1 with errno; and the empty placeholder at a
  // name that only a plain rename can give, as openat(2) with O_CREAT |
  // O_EXCL, its last modification then set to `modified` (seconds): the
  // descriptor, or -1 with errno.
  [[nodiscard]] virtual int RenameExclusive(int folder, const std::string& from, const std::string& to);
  [[nodiscard]] virtual int Link(int folder, const std::string& from, const std::string& to);
  [[nodiscard]] virtual int LinkUnnamed(int fd, int folder, const std::string& to);
  [[nodiscard]] virtual int Rename(int folder, const std::string& from, const std::string& to);
  [[nodiscard]] virtual int CreatePlaceholder(int folder, const std::string& name, int64_t modified);
  // The save over a file read, which swaps its new file's name and the
  // old file's (FileIo.h, ZkWriteFileOver), in the folder open at `folder`,
  // as renameat2(2) with RENAME_EXCHANGE: 0, or -1 with errno.
  [[nodiscard]] virtual int Exchange(int folder, const std::string& one, const std::string& other);
  // The deletion's removal of a name in the folder open at `folder`, as
  // unlinkat(2): 0, or -1 with errno (FileDeletion.h).
  [[nodiscard]] virtual int Unlink(int folder, const std::string& name);
  // The streaming reader's open of a file to read (ZkFileReader::Open,
  // ZkReadWholeFile), as open(2) with O_RDONLY | O_NONBLOCK | O_NOCTTY |
  // O_CLOEXEC: the descriptor, or -1 with errno. A file on a share whose
  // server is slow blocks here.
  [[nodiscard]] virtual int OpenToRead(const std::string& path);
  // The start's sweep's open of a folder it was told of, as open(2) with
  // O_RDONLY | O_DIRECTORY: the descriptor, or -1 with errno
  // (WriteFolderRecord.h). A share whose server stopped never answers it.
  [[nodiscard]] virtual int OpenFolder(const std::string& path);
  // The lock of a copy's record of write folders (WriteFolderRecord.h),
  // taken by its copy as it makes the record and by a sweep that judges it,
  // as flock(2) with `operation`: 0, or -1 with errno.
  [[nodiscard]] virtual int Lock(int fd, int operation);
  // The number of names of the file open at `fd` as its file system says
  // it now, as statx(2) with AT_STATX_FORCE_SYNC (a FUSE node, a network
  // file system's client ask it afresh): 0 with `links` set, or -1 with
  // errno (WritePlace.h, FreshLinkCount).
  [[nodiscard]] virtual int FreshLinks(int fd, uint64_t& links);
};

// The installed calls (the real ones until a test installs a double).
ZkFileCalls& ZkGetFileCalls();
// Installs `calls` (null restores the real ones); returns the previous ones.
ZkFileCalls* ZkInstallFileCalls(ZkFileCalls* calls);

// A path as the operating system takes it: every '\' becomes '/'.
std::string ZkNativePath(const char* path);
