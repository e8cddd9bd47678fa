/*
 * Reads the names in a folder with the status of each, looked up through the open folder, and
 * reports failure through the last error.
 */
#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/EntryCallsInternal.h"
#include "platform/kernel/Errors.h"
#include "platform/win32/Kernel32.h"

bool ZkEntryCalls::ListFolder(const std::string& folder, std::vector<ZkFolderEntry>& entries) {
  entries.clear();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // Closed on every way out, also when an entry's name cannot be stored.
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(opendir(folder.c_str()), &closedir);
  DIR* listing = closer.get();
  if (listing == nullptr) {
    SetLastError(ZkPathError(errno, folder));
    return false;
  }
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  bool ok = true;
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end: the
    // zero set here tells the two apart.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) {
        // The entries read before the failure stay in `entries`.
        ZkSetLastErrorFromErrno(errno);
        ok = false;
      }
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    ZkFolderEntry found;
    found.name = entry->d_name;
    // An entry whose status cannot be had is left out, and the listing still succeeds.
    if (!ZkStatusAt(dirfd(listing), found.name, prefix + found.name, false, found.status)) continue;
    entries.push_back(std::move(found));
  }
  if (ok) SetLastError(ERROR_SUCCESS);
  return ok;
}
