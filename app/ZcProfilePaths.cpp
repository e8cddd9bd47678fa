/*
 * Turns stored paths into absolute ones, editing the caller's string in place. Joining to the
 * program folder and expanding the profile placeholder exclude each other; creating the folder
 * comes last, because it needs the finished path.
 */
#include "app/ZcProfilePaths.h"

#include "app/ZcApp.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Folders.h"

bool ExpandUserProfile(ZcString& path) {
  if (!path.Find(UserProfilePlaceholder(), false)) return false;
  const std::string profile = ZkUserProfileFolder();
  if (profile.empty()) {
    path.Clear();
    return true;
  }
  path.Replace(UserProfilePlaceholder(), ZcString(profile), false, false);
  return true;
}

void ResolvePath(ZcString& path, bool createFolder) {
  if (PathIsRelative(path)) {
    PathJoin(path, GetProgramFolder());
  } else {
    ExpandUserProfile(path);
  }
  if (!createFolder) return;
  ZcString folder;
  PathFolder(folder, path, false);
  // A NUL byte would end the path early in a system call, which would then name another folder.
  if (folder.IsEmpty() || PathHasNulByte(folder)) return;
  const std::string native = ZkNativePath(folder.Text());
  // A folder that cannot be made shows when the file in it is opened.
  if (!ZkIsFolder(native)) static_cast<void>(ZkCreateFolders(native, kPrivateFolderMode));
}
