/*
 * Runs libjpeg from memory to memory, one scanline per call, with rows packed without padding in
 * both directions. The encoder works in a malloc'd block and returns a copy of the used part; the
 * decoder sizes its buffer from what the file's header yields. Both use the standard error
 * handler, which ends the process on a fatal error, so neither reports failure to its caller.
 */
#include "benchmarks/codecs/common/LibjpegBaseline.h"

#include <cstdio>
#include <cstdlib>

#include "benchmarks/codecs/common/BenchmarkPicture.h"

#include <jpeglib.h>

std::string LibjpegEncode(const uint8_t* samples, int32_t components, int32_t quality, size_t room) {
  return LibjpegEncodeSized(samples, BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, components, quality, room);
}

std::string LibjpegEncodeSized(const uint8_t* samples, int32_t width, int32_t height, int32_t components,
                               int32_t quality, size_t room) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned long size = room;
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(room));
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set first; the quality then
  // replaces the default tables.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // jpeg_finish_compress has set `size` to the bytes written, so the copy has to come after it.
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}

std::vector<uint8_t> LibjpegDecode(const uint8_t* file, size_t size) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file, size);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components);
  // The output dimensions are final only after jpeg_start_decompress.
  std::vector<uint8_t> pixels(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}
