#pragma once
// What the file system says about entries by path: an entry's status (kind,
// attribute bits, times, size, link flag), the entries of a folder, and the
// no-replace rename that moving files is built on. One replaceable object, as
// ZkFileCalls is for open files: a test double derives from ZkEntryCalls and
// breaks or feeds what it wants (a rename across file systems, a refusal the
// test could not provoke for real), calling the base for the rest.
//
// Paths reach these calls native: '/' only, no NUL byte.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

enum class ZkEntryKind : uint8_t {
  kFile,    // a regular file
  kFolder,
  kLink,    // a symbolic link, when links are not followed
  kDevice,  // a character or block device
  kOther,   // a FIFO or a socket
};

constexpr int64_t kZkUnknownTime = -1;

struct ZkEntryStatus {
  ZkEntryKind kind = ZkEntryKind::kOther;
  // FILE_ATTRIBUTE_* bits as GetFileAttributesA gives them
  // (FILE_ATTRIBUTE_NORMAL alone for a plain file).
  DWORD attributes = 0;
  // Seconds since 1970-01-01 00:00 UTC; kZkUnknownTime where the file system
  // keeps no such time (many keep no creation time).
  int64_t creationTime = kZkUnknownTime;
  int64_t accessTime = kZkUnknownTime;
  int64_t writeTime = kZkUnknownTime;
  uint64_t size = 0;    // bytes of a regular file; 0 for anything else
  bool isLink = false;  // the path itself names a symbolic link
};

struct ZkFolderEntry {
  std::string name;      // without its folder
  ZkEntryStatus status;  // of the entry itself: a link is not followed
};

class ZkEntryCalls {
 public:
  virtual ~ZkEntryCalls() = default;

  // The status of the entry at `path`, of a link's target when `followLinks`
  // is set (isLink still tells that the path is a link). False with the last
  // error set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ...) when there is
  // no entry or it cannot be asked about.
  virtual bool Status(const std::string& path, bool followLinks, ZkEntryStatus& status);

  // The entries of the folder `folder` in the order the file system gives
  // them, without "." and "..". An entry that disappears while the folder is
  // read is left out. False with the last error set when the folder cannot
  // be read; `entries` then holds what was read before the failure.
  virtual bool ListFolder(const std::string& folder, std::vector<ZkFolderEntry>& entries);

  // Renames `from` to `to` without ever replacing an existing `to`. False
  // with errno set on failure (EEXIST when `to` exists, EXDEV across file
  // systems).
  virtual bool RenameNoReplace(const std::string& from, const std::string& to);
};

// The installed calls (the real ones until a test installs a double).
ZkEntryCalls& ZkGetEntryCalls();
// Installs `calls` (null restores the real ones); returns the previous ones.
ZkEntryCalls* ZkInstallEntryCalls(ZkEntryCalls* calls);

// The FILE_ATTRIBUTE_* bits of the entry at `path` whose type and permission
// bits (st_mode) are `mode`: folder, device, read-only (a file without any
// write bit), hidden (a name beginning with '.'), or FILE_ATTRIBUTE_NORMAL
// alone when none applies.
DWORD ZkAttributesOf(uint32_t mode, const std::string& path);
