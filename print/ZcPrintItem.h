#pragma once
// One entry of the print module's print list: an image to print, or the file
// it comes from, and where the photo layout placed it. Copies share the image
// (a reference each) and copy every other field.

#include <cstdint>
#include <vector>

#include "foundation/ZcRect.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

struct ZcPrintItem {
  ZcPtr<ZcImage> Image;  // null until given or loaded from Path
  ZcString Path;         // the image file's path; empty for an item made from an image
  ZcString FileName;     // the file name of Path, filled when first asked for
  ZcString Folder;       // the folder of Path, filled the same way
  ZcRect PlacedRect;     // where the image goes on its page, in printer dots
  ZcRect PageImageRect;  // PlacedRect scaled to the module's page image
  int32_t Page = 0;      // the layout page that holds the item
  bool Turned = false;   // drawn with width and height exchanged

  // Reads Image from Path through the program's small image cache. Image
  // stays null when nothing could be read (a file that cannot be opened has
  // shown its alert) or when there is no path. True when no image came.
  bool LoadImage();
  // The file name of Path (split at '/' and '\'), with or without its
  // extension; the first request fixes the text, later ones get it as it is.
  const ZcString& GetFileName(bool withExtension);
  // The folder of Path, without its last separator; fixed the same way.
  const ZcString& GetFolder();
};

// The name a print job of `items` is listed and its file titled under: the
// file name of the one picture they show (its path's, else the title its
// image was given: a decrypted picture's is its encrypted file's name), else
// the program's name.
ZcString PrintDocumentName(std::vector<ZcPrintItem>& items);
