/*
 * Fills a print item's image and names from its path, and picks the name a print job runs under.
 */
#include "print/ZcPrintItem.h"

#include "app/ZcApp.h"
#include "foundation/ZcPaths.h"
#include "ui/skin/ZcUiImageCache.h"

bool ZcPrintItem::LoadImage() {
  // Without a path, an image the item was given stays, though the answer is still true.
  if (Path.IsEmpty()) return true;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcImage> read;
  const bool failed = GetUiImage(Path.Std().c_str(), read, info);
  Image = read;
  return failed || !Image;
}

const ZcString& ZcPrintItem::GetFileName(bool withExtension) {
  if (FileName.IsEmpty()) PathFileName(FileName, Path, !withExtension);
  return FileName;
}

const ZcString& ZcPrintItem::GetFolder() {
  if (Folder.IsEmpty()) PathFolder(Folder, Path, false);
  return Folder;
}

ZcString PrintDocumentName(std::vector<ZcPrintItem>& items) {
  ZcString shown;
  for (const ZcPrintItem& item : items) {
    // Not through GetFileName, whose first answer would fix the captions'.
    ZcString name;
    if (!item.Path.IsEmpty()) {
      PathFileName(name, item.Path, false);
    } else if (item.Image) {
      name = item.Image->GetTitle();
    }
    // One nameless item or a second, different name settles it: a.jpg twice gives a.jpg, a.jpg and
    // b.jpg give the program's name.
    if (name.IsEmpty() || (!shown.IsEmpty() && name != shown)) return GetAppFileName();
    shown = name;
  }
  return shown.IsEmpty() ? GetAppFileName() : shown;
}
