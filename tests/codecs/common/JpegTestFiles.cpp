/*
 * Splits a JPEG file into its marker segments and joins it again, so that a test can change the
 * list in between. The split skips the first two bytes unread, and the join writes them back as FF
 * D8. The other functions supply material: a comment segment, a file written through libjpeg and a
 * file from the corpus.
 */
#include "tests/codecs/common/JpegTestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/LibjpegWriting.h"
#include "tests/support/TestSupport.h"

// Last: the library defines TRUE and FALSE as macros, which the platform
// layer's headers declare as constants.
#include <jpeglib.h>

std::vector<JpegSegment> JpegSegmentsBeforeScan(const std::string& file, std::string& rest) {
  std::vector<JpegSegment> segments;
  size_t at = 2;  // after the start-of-image marker
  // Four bytes are the marker and its length, both big-endian.
  while (at + 4 <= file.size()) {
    const uint16_t marker =
        static_cast<uint16_t>((static_cast<uint8_t>(file[at]) << 8) | static_cast<uint8_t>(file[at + 1]));
    if (marker == 0xFFDA) break;
    const size_t length = (static_cast<uint8_t>(file[at + 2]) << 8) | static_cast<uint8_t>(file[at + 3]);
    // The length counts its own two bytes but not the marker, hence the added 2.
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
  // The text "abc" gives 5, stored as 00 05.
  const size_t length = text.size() + 2;
  std::string bytes("\xFF\xFE", 2);
  bytes += static_cast<char>(length >> 8);
  bytes += static_cast<char>(length & 0xFF);
  return JpegSegment{0xFFFE, bytes + text};
}

std::string JpegWithComponents(int32_t components, int32_t width, int32_t height, bool arithmetic) {
  return LibjpegWritten(
      width, height, components, JCS_UNKNOWN,
      [arithmetic](jpeg_compress_struct& cinfo) {
        cinfo.write_JFIF_header = TRUE;  // so that the signature search finds it
        cinfo.arith_code = arithmetic ? TRUE : FALSE;
      },
      [](int32_t, int32_t, int32_t c) { return static_cast<uint8_t>(40 * c + 10); });
}

std::string JpegCorpusFile(const std::string& name) { return ZcReadTestFile(CorpusFolder() + "/" + name); }
