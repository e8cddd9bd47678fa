/*
 * Gives libtiff a file that lives in memory, by way of callbacks that share one LibTiffMemoryFile
 * and its position. Reads come from `bytes` and writes go to `written`; by default `bytes` points
 * at `written`, so size and end-relative seeks follow what has been written. The caller owns the
 * file object and has to keep it alive until the TIFF is closed.
 */
#include "benchmarks/codecs/common/LibTiffMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Named after the file: the benchmarks compile as a unity build.
namespace libtiff_memory {

LibTiffMemoryFile& FileOf(thandle_t handle) { return *static_cast<LibTiffMemoryFile*>(handle); }

tsize_t MemoryRead(thandle_t handle, tdata_t data, tsize_t size) {
  LibTiffMemoryFile& file = FileOf(handle);
  const toff_t end = file.bytes->size();
  // The inner min keeps the subtraction from wrapping when the position lies past the end: at 990
  // of 1000 bytes a request for 50 yields 10, at 1200 it yields 0.
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), end - std::min(file.position, end));
  std::memcpy(data, file.bytes->data() + file.position, count);
  file.position += count;
  return static_cast<tsize_t>(count);
}

tsize_t MemoryWrite(thandle_t handle, tdata_t data, tsize_t size) {
  LibTiffMemoryFile& file = FileOf(handle);
  const size_t end = static_cast<size_t>(file.position) + static_cast<size_t>(size);
  // Grows only when the write passes the end, since libtiff also goes back to patch earlier bytes;
  // a gap left by a seek is filled with zeros.
  if (file.written.size() < end) file.written.resize(end);
  std::memcpy(&file.written[file.position], data, static_cast<size_t>(size));
  file.position = end;
  return size;
}

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence) {
  LibTiffMemoryFile& file = FileOf(handle);
  const toff_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes->size() : 0;
  file.position = base + offset;
  return file.position;
}

int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return FileOf(handle).bytes->size(); }

int MemoryMap(thandle_t handle, tdata_t* base, toff_t* size) {
  LibTiffMemoryFile& file = FileOf(handle);
  // Returning 0 makes libtiff fall back to the read and seek callbacks.
  if (!file.mapped) return 0;
  *base = const_cast<char*>(file.bytes->data());
  *size = file.bytes->size();
  return 1;
}
void MemoryUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace libtiff_memory

TIFF* LibTiffOpenMemory(LibTiffMemoryFile& file, const char* mode) {
  file.position = 0;
  using namespace libtiff_memory;
  return TIFFClientOpen("memory.tif", mode, &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                        MemoryMap, MemoryUnmap);
}

void LibTiffSetPicture(TIFF* tiff, uint32_t width, uint32_t height, int bits, int samples, uint16_t compression,
                       uint16_t predictor, uint32_t rowsPerStrip) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  // The predictor tag belongs to the codec, so libtiff knows it only once the compression has been
  // set above.
  if (compression == COMPRESSION_LZW && predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, predictor);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
}
