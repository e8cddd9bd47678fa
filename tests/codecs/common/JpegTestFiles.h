#pragma once
// JPEG test files taken apart and put together again: the marker segments
// before the scan, and files that no tool writes (an unusual component
// count).

#include <cstdint>
#include <string>
#include <vector>

// One marker segment: the marker (FFxx) and its bytes from the marker on.
struct JpegSegment {
  uint16_t marker = 0;
  std::string bytes;
};

// The segments of `file` after its start-of-image marker, up to and without
// the start of scan; `rest` receives everything from the start of scan on.
std::vector<JpegSegment> JpegSegmentsBeforeScan(const std::string& file, std::string& rest);

// A start-of-image marker, the segments and the rest, joined.
std::string JoinJpeg(const std::vector<JpegSegment>& segments, const std::string& rest);

// A comment segment holding `text`.
JpegSegment JpegComment(const std::string& text);

// A baseline JFIF file of `components` components (no colour transform), every
// sample of component c equal to 40 * c + 10, written by libjpeg itself;
// arithmetic-coded when `arithmetic` asks for it.
std::string JpegWithComponents(int32_t components, int32_t width, int32_t height, bool arithmetic = false);

// The bytes of the corpus file `name`.
std::string JpegCorpusFile(const std::string& name);
