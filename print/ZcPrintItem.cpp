#include "print/ZcPrintItem.h"

#include "foundation/ZcPaths.h"
#include "ui/skin/ZcUiImageCache.h"

bool ZcPrintItem::LoadImage() {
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
