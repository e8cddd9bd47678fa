#include "filetools/ZcFileChoosers.h"

#include <vector>

#include "app/ZcFileDialogFilter.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcShellLinks.h"
#include "filetools/ZcFileOperations.h"
#include "foundation/ZcFileHelpers.h"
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

// What the pick is for: a file to open (an existing one or a new name), one
// that must exist, or one to write.
enum class Pick { kOpen, kExisting, kSave };

// Where a chooser of a file that must exist starts: at the file, where it
// is one; else in the folder the name names, or the name's folder, with no
// name, so that the chooser selects nothing: the name is of no file to
// pick, and a file the chooser selected in its place would be taken for it.
ZcString ExistingFileStart(const ZcString& start) {
  if (start.IsEmpty() || IsRegularFile(start)) return start;
  ZcString folder(start);
  if (!IsFolder(start)) PathFolder(folder, start, true);
  if (!folder.IsEmpty() && !IsPathSeparator(folder.LastChar())) folder.AppendChar(kPathSeparator);
  return folder;
}

bool SelectThrough(Pick pick, const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                   bool includeAllFiles, bool allFilesFirst) {
  ReadPick(key, path);
  ZcString start = StartPath(path);
  if (pick == Pick::kExisting) start = ExistingFileStart(start);
  std::vector<ZcID> fileCodes;
  const ZcString filter = BuildFileDialogFilter(className, false, includeAllFiles, allFilesFirst, fileCodes);
  ZcFileDialogLink& dialog = GetFileDialogLink();
  const bool chosen = pick == Pick::kSave       ? dialog.AskSaveName(title, start, filter, fileCodes)
                      : pick == Pick::kExisting ? dialog.AskExistingFileName(title, start, filter, fileCodes)
                                                : dialog.AskFileName(title, start, filter, fileCodes);
  if (!chosen) return true;
  StorePick(key, path, start);
  return false;
}

}  // namespace

bool SelectFile(const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                bool includeAllFiles, bool allFilesFirst) {
  return SelectThrough(Pick::kOpen, key, path, title, className, includeAllFiles, allFilesFirst);
}

bool SelectExistingFile(const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                        bool includeAllFiles, bool allFilesFirst) {
  return SelectThrough(Pick::kExisting, key, path, title, className, includeAllFiles, allFilesFirst);
}

bool SelectFileToSave(const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                      bool includeAllFiles, bool allFilesFirst) {
  return SelectThrough(Pick::kSave, key, path, title, className, includeAllFiles, allFilesFirst);
}

bool SelectFolder(const ZcString& key, ZcString& path, const ZcString& title) {
  ReadPick(key, path);
  ZcString start = StartPath(path);
  if (!GetFileDialogLink().BrowseForFolder(title, start)) return true;
  StorePick(key, path, start);
  return false;
}
