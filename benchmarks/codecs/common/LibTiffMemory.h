#pragma once
// libtiff over a TIFF file in memory, for the TIFF benchmarks' baselines and
// their files: a file read from its bytes where they lie (mapped where
// asked, as libtiff maps a file it opens by name, so that each strip is
// decoded in place), or written into bytes of its own.

#include <tiffio.h>

#include <cstdint>
#include <string>

struct LibTiffMemoryFile {
  std::string written;                  // what a file opened for writing receives
  const std::string* bytes = &written;  // what a file opened for reading holds
  bool mapped = false;
  toff_t position = 0;
};

// Opens `file` through libtiff's client interface (`mode` as TIFFOpen's); null
// when libtiff refuses it.
TIFF* LibTiffOpenMemory(LibTiffMemoryFile& file, const char* mode);

// The fields of a picture of `samples` samples of `bits` bits (RGB for three
// and more, grey otherwise), in contiguous strips of `rowsPerStrip` rows
// coded with `compression` and, for LZW, `predictor`.
void LibTiffSetPicture(TIFF* tiff, uint32_t width, uint32_t height, int bits, int samples, uint16_t compression,
                       uint16_t predictor, uint32_t rowsPerStrip);
