#include "filetools/ZcFileChoosers.h"

#include <vector>

#include "app/ZcFileDialogFilter.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"

namespace {

// The stored pick replaces the caller's path (an empty one too).
void ReadPick(const ZcString& key, ZcString& path) {
  if (!key.IsEmpty()) GetStringPref(path, key, ZcString(), kNilID, false);
}

ZcString StartPath(const ZcString& path) {
  ZcString start = path;
  if (PathIsRelative(start)) PathJoin(start, GetProgramFolder());
  return start;
}

void StorePick(const ZcString& key, ZcString& path, const ZcString& chosen) {
  path = chosen;
  if (!key.IsEmpty()) SetStringPref(path, key, ZcString(), kNilID);
}

}  // namespace

bool SelectFile(const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                bool includeAllFiles, bool allFilesFirst) {
  ReadPick(key, path);
  ZcString start = StartPath(path);
  std::vector<ZcID> fileCodes;
  const ZcString filter = BuildFileDialogFilter(className, false, includeAllFiles, allFilesFirst, fileCodes);
  if (!GetFileDialogLink().AskFileName(title, start, filter, fileCodes)) return true;
  StorePick(key, path, start);
  return false;
}

bool SelectFolder(const ZcString& key, ZcString& path, const ZcString& title) {
  ReadPick(key, path);
  ZcString start = StartPath(path);
  if (!GetFileDialogLink().BrowseForFolder(title, start)) return true;
  StorePick(key, path, start);
  return false;
}
