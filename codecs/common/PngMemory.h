#pragma once
// The PNG library's structs made with allocation functions that clear every
// block as the library gives it back. The library takes them at creation and
// hands them on to zlib, so the compressed data, zlib's window and every row
// of a picture being read or written (which may be decrypted) go cleared.

#include <png.h>

// As png_create_read_struct and png_create_write_struct; null when the
// library refuses. The library prints nothing: an error jumps back to the
// caller's setjmp, whose outcome the program says once, in its own words (a
// picture partial or refused over the file's name, a write that failed),
// and a warning (an ancillary chunk's CRC) changes nothing read or written.
png_structp PngCreateClearingReadStruct();
png_structp PngCreateClearingWriteStruct();
