#pragma once
// The Exif reader's entry: the metadata of one JPEG file, read from its
// marker sections up to the start of the scan (the compressed image data is
// never read): the frame size, the first comment and the Exif data.
//
// Nothing in it shows a message, logs, waits for the user or stops the
// program: failures are texts appended to the record's ErrorText, and
// problems inside the Exif data are warnings on standard error
// (ExifWarning).

#include <cstdint>

#include "foundation/ZcExifImageInfo.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

// Read-mode bit: read the comment and the Exif sections into the record.
constexpr uint32_t kExifReadMetadata = 1;

// At most this many sections are held in one read before the start of scan;
// APP0 sections, APP1 sections that are not Exif and comments after the
// first are dropped and do not count.
constexpr int kExifMaxSections = 30;

// Reads the JPEG file `fileName` into `info`. The plain part of `info` is set
// to zero first (all but ListTagNumbers); the texts are not cleared. Only a
// regular file is opened: when the path names none, or it cannot be opened,
// "Cannot open: " and the name are appended to ErrorText and the result is
// false. Otherwise the result is true when reading the sections failed (the
// reason appended to ErrorText) and false when they were read up to the
// start of scan. `listing` asks for a listing of the Exif directories and
// their entries in TagListing (with ListTagNumbers, each entry's tag number
// first).
bool ReadExifFromJpegFile(const ZcString& fileName, uint32_t readMode, ExifImageInfo& info, bool listing);

// The same read from a stream positioned at the file's first byte (the
// reader of the file above, and of JPEG bytes held in memory). The result is
// true when reading the sections failed.
bool ReadExifFromJpegStream(ZcStream& stream, uint32_t readMode, ExifImageInfo& info, bool listing);

// The searchable Exif text of a JPEG file: read into a new record and its
// text fields joined by single blanks (ExifAppendTextFields); empty when the
// file has none or cannot be read.
void ReadJpegExifText(const ZcString& path, ZcString& text);
