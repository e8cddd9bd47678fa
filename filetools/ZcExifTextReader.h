#pragma once
// How the search reads the Exif text of a JPEG file. The Exif reader belongs
// to the image codecs, above this library, so the program installs it at
// start-up; until then the reader reads nothing, and a JPEG file gets an
// empty text, as one without Exif data does.
//
// A reader replaces `text` with the file's searchable Exif text (its text
// fields joined by single blanks), empty when the file has none or cannot be
// read. It opens only a regular file, shows nothing and never writes.

#include "foundation/ZcString.h"

using ZcExifTextReader = void (*)(const ZcString& path, ZcString& text);

// Reads through the installed reader.
void ReadExifSearchText(const ZcString& path, ZcString& text);

// Installs `reader` (null restores the one that reads nothing); returns the
// previous one, null when that was the default.
ZcExifTextReader InstallExifTextReader(ZcExifTextReader reader);
