#pragma once
// Folders and moving files, for code above the platform layer.
//
// Paths are native ('/' only). Failures set the last error (GetLastError) to
// the Win32 code of the cause.

#include <cstdint>
#include <string>

#include "platform/kernel/FileIo.h"

// True when `path` names an existing folder (a link to one counts).
[[nodiscard]] bool ZkIsFolder(const std::string& path);

// Creates the folder `path` and every missing folder above it, each with
// `mode` (before the process's umask); folders that exist are left as they
// are. Each folder made is flushed in its parent, so that it is there after
// a power cut; a failed flush fails the call. True when the folder exists
// afterwards, durably.
[[nodiscard]] bool ZkCreateFolders(const std::string& path, uint32_t mode);

// Makes the entries of the folder that holds `path` durable, so that a name
// given there survives a power cut; a step that depends on that name (the
// deletion of the file it replaces) comes after. The one flush of a
// folder's names (zk_write::FlushFolderAt, WritePlace.h), by its rule: a
// folder the process may not list, and a file system that flushes no
// folders, leave the names to the file system and fail nothing. False with
// the last error set.
[[nodiscard]] bool ZkSyncFolderOf(const std::string& path);

// Moves the file `from` to the new name `to`. An existing `to` is never
// replaced (kExists). Across file systems the file is copied in pieces into
// an unnamed file, which is flushed and named, and the original deleted once
// the copy is in place. The move is done once the folders of both names are
// flushed: where a flush fails, the file has moved all the same, but the
// disk may not hold the move (kWriteError, ERROR_MOVED_NOT_FLUSHED, which
// says so to the user).
ZkFileResult ZkMoveFileNoReplace(const std::string& from, const std::string& to);
