/*
 * Compresses samples from a callback, row by row, into a JPEG in memory with libjpeg. The
 * library's standard error handler is in place, so an error in it ends the test program instead of
 * returning.
 */
#include "tests/codecs/common/support/LibjpegWriting.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Last: the library defines TRUE and FALSE as macros, which the platform
// layer's headers declare as constants.
#include <jpeglib.h>

std::string LibjpegWritten(int32_t width, int32_t height, int32_t components, int space,
                           const std::function<void(jpeg_compress_struct&)>& configure,
                           const std::function<uint8_t(int32_t x, int32_t y, int32_t component)>& sample) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates and grows its own by malloc; pointer and size are
  // final after jpeg_finish_compress, and the buffer is left to the caller to free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = static_cast<J_COLOR_SPACE>(space);
  // Reads in_color_space to choose the file's colour space, so that is set first; `configure`
  // comes after, or the defaults would overwrite its choices.
  jpeg_set_defaults(&cinfo);
  configure(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * static_cast<size_t>(components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto y = static_cast<int32_t>(cinfo.next_scanline);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < components; ++c) row[static_cast<size_t>(x * components + c)] = sample(x, y, c);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}
