#pragma once
// The PNG library's structs made with allocation functions that clear every
// block as the library gives it back. The library takes them at creation and
// hands them on to zlib, so the compressed data, zlib's window and every row
// of a picture being read or written (which may be decrypted) go cleared.

#include <png.h>

// As png_create_read_struct and png_create_write_struct with the library's
// own error handling; null when the library refuses.
png_structp PngCreateClearingReadStruct();
png_structp PngCreateClearingWriteStruct();
