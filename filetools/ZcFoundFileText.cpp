/*
 * Fills a record's search text by the kind of file its path names, trying the text test before the
 * JPEG one.
 */
#include "filetools/ZcFoundFileText.h"

#include "filetools/ZcExifTextReader.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcSearchFileText.h"
#include "filetools/ZcSearchText.h"

namespace {

bool IsJpegPath(const ZcString& path) {
  return path.EndsWith(ZcString(".jpg"), false) || path.EndsWith(ZcString(".jpeg"), false);
}

}  // namespace

void LoadSearchText(ZcFileInfo& record) {
  const ZcString path = record.GetFullPath();
  if (IsSearchableTextFile(path, true)) {
    // LoadSearchFileText returns true on failure, hence the negation.
    record.SetSearchTextLoaded(!LoadSearchFileText(path, record.SearchText(), true));
    return;
  }
  if (IsJpegPath(path)) {
    ReadExifSearchText(path, record.SearchText());
    record.SetSearchTextLoaded(true);
  }
}
