// ZcFileSpider::FindFiles: the walk of a whole folder tree into a file list.
//
// Folders are visited breadth first from a queue, so the depth of a tree
// costs no stack: a folder's own files come first in the order the system
// lists them, then the files of its subfolders level by level. Nothing is
// sorted and nothing is compared with what the list already holds.
//
// Every entry but "." and "..", "Thumbs.db" (any case, of any kind) and
// folders becomes a record: hidden, read-only, links, devices alike. Then
// the optional text filter (on the whole path, case ignored) and the
// optional exclusions (a path ending in ".db", ".tmp" or "desktop.ini")
// drop records. At most kEntryLimit entries are examined; the walk then
// stops and returns its count.
//
// A start folder that cannot be read fails the walk (-1); a subfolder that
// cannot be read is passed over. The own progress ("Searching for Files")
// steps only while the count is a multiple of 10, so a cancel is seen at
// the next such count; it gives -1 and keeps what was added.

#include <deque>
#include <new>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "filetools/ZcFileInfoList.h"
#include "filetools/ZcFileSpider.h"

namespace {

constexpr int32_t kWalkRecordsPerStep = 10;
constexpr int32_t kWalkFirstStepCount = 100;

bool IsSkippedName(const ZcString& name) {
  return name.EqualsText(".") || name.EqualsText("..") || name.Compare("Thumbs.db", false) == 0;
}

bool IsExcludedPath(const ZcString& path) {
  return path.EndsWith(ZcString(".db"), false) || path.EndsWith(ZcString(".tmp"), false) ||
         path.EndsWith(ZcString("desktop.ini"), false);
}

}  // namespace

int32_t ZcFileSpider::FindFiles(const ZcString& startFolder, const ZcString& baseFolder, ZcFileInfoList& list,
                                bool doSubfolders, const ZcString* nameFilter, bool append, bool excludeSuffixes,
                                bool showProgress) {
  if (!append) list.ClearUnmarked(true);
  // The manager holds the report until End; a handler run by a step may end
  // it meanwhile, so the walk keeps a reference of its own.
  ZcPtr<ZcProgress> progress;
  if (showProgress) progress = ZcPtr<ZcProgress>(StartProgress(ZcString("Searching for Files"), kWalkFirstStepCount, 100));
  const bool filtering = nameFilter && !nameFilter->IsEmpty();

  bool isStartFolder = true;
  bool failed = false;
  bool cancelled = false;
  int32_t examined = 0;
  int32_t added = 0;
  int32_t stepCount = kWalkFirstStepCount;
  try {
    std::deque<ZcString> queue{startFolder};
    while (!queue.empty() && !cancelled && examined < kEntryLimit) {
      const ZcString folder = std::move(queue.front());
      queue.pop_front();
      if (OpenFolder(folder)) {
        if (isStartFolder) {
          failed = true;
          break;
        }
        continue;
      }
      isStartFolder = false;

      ZcString name;
      while (!cancelled && examined < kEntryLimit && !NextEntry(name)) {
        ++examined;
        if (!IsSkippedName(name)) {
          if (EntryIsFile()) {
            ZcPtr<ZcFileInfo> record = ZcPtr<ZcFileInfo>::Adopt(ZcFileInfo::Create());
            if (!record) throw std::bad_alloc();
            record->SetFullPath(m_EntryPath);
            FillFileInfo(*record, baseFolder);
            const bool dropped = (filtering && !record->GetFullPath().Find(*nameFilter, false)) ||
                                 (excludeSuffixes && IsExcludedPath(record->GetFullPath()));
            if (!dropped) {
              list.push_back(std::move(record));
              ++added;
            }
          } else if (doSubfolders && EntryIsSubfolder()) {
            queue.push_back(m_EntryPath);
          }
        }
        // After every examined entry while the count stands at a multiple
        // of 10; the count of steps doubles so a step never passes it.
        if (progress && added % kWalkRecordsPerStep == 0) {
          const int32_t step = added / kWalkRecordsPerStep;
          if (step > stepCount) {
            stepCount *= 2;
            progress->SetStepCount(stepCount, false);
          }
          if (progress->Step(step)) cancelled = true;
        }
      }
      CloseFolder();
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for a record or the list: what was added stays.
    CloseFolder();
    failed = true;
  }

  if (progress) progress->End(false);
  return failed || cancelled ? -1 : added;
}
