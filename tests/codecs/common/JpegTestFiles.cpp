#include "tests/codecs/common/JpegTestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

// Last: the library defines TRUE and FALSE as macros, which the platform
// layer's headers declare as constants.
#include <jpeglib.h>

std::vector<JpegSegment> JpegSegmentsBeforeScan(const std::string& file, std::string& rest) {
  std::vector<JpegSegment> segments;
  size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= file.size()) {
    const uint16_t marker =
        static_cast<uint16_t>((static_cast<uint8_t>(file[at]) << 8) | static_cast<uint8_t>(file[at + 1]));
    if (marker == 0xFFDA) break;
    const size_t length = (static_cast<uint8_t>(file[at + 2]) << 8) | static_cast<uint8_t>(file[at + 3]);
    segments.push_back(JpegSegment{marker, file.substr(at, 2 + length)});
    at += 2 + length;
  }
  rest = file.substr(at);
  return segments;
}

std::string JoinJpeg(const std::vector<JpegSegment>& segments, const std::string& rest) {
  std::string file("\xFF\xD8", 2);
  for (const JpegSegment& segment : segments) file += segment.bytes;
  return file + rest;
}

JpegSegment JpegComment(const std::string& text) {
  const size_t length = text.size() + 2;
  std::string bytes("\xFF\xFE", 2);
  bytes += static_cast<char>(length >> 8);
  bytes += static_cast<char>(length & 0xFF);
  return JpegSegment{0xFFFE, bytes + text};
}

std::string JpegWithComponents(int32_t components, int32_t width, int32_t height, bool arithmetic) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = JCS_UNKNOWN;
  jpeg_set_defaults(&cinfo);
  cinfo.write_JFIF_header = TRUE;  // so that the signature search finds it
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<JSAMPLE>(40 * (i % components) + 10);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}

std::string JpegCorpusFile(const std::string& name) { return ZcReadTestFile(CorpusFolder() + "/" + name); }
