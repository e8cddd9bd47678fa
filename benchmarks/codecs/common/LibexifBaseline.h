#pragma once
// libexif loading Exif bytes, the baseline of the Exif benchmark. Kept in
// its own file: libexif's C names (ExifEntry, ExifData, ...) would clash
// with the reader's.

#include <cstddef>
#include <cstdint>

// Loads `size` bytes that begin with "Exif" and two zero bytes into a new
// libexif record and lets it go; with `checks` libexif's default options,
// which check the data against the standard (adding and fixing entries),
// otherwise none. Returns the number of thumbnail bytes libexif kept.
size_t LibexifLoad(const uint8_t* bytes, size_t size, bool checks);
