/*
 * Forwards each read to one function pointer shared by the whole program, and clears the text
 * while that pointer is null.
 */
#include "filetools/ZcExifTextReader.h"

namespace {

ZcExifTextReader InstalledReader = nullptr;

}  // namespace

void ReadExifSearchText(const ZcString& path, ZcString& text) {
  if (InstalledReader == nullptr) {
    text.Clear();
    return;
  }
  InstalledReader(path, text);
}

ZcExifTextReader InstallExifTextReader(ZcExifTextReader reader) {
  const ZcExifTextReader previous = InstalledReader;
  InstalledReader = reader;
  return previous;
}
