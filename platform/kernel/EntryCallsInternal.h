#pragma once
// Shared by the entry calls' sources (EntryCalls.cpp, FolderListing.cpp).

#include <string>

#include "platform/kernel/EntryCalls.h"

// The status of `name` relative to the open folder `folderFd` (AT_FDCWD: the
// current folder); `path` is the entry's whole path, for the hidden flag and
// the error code. False with the last error set.
bool ZkStatusAt(int folderFd, const std::string& name, const std::string& path, bool followLinks,
                ZkEntryStatus& status);
