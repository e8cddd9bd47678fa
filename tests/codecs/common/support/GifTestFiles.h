#pragma once
// GIF files for the GIF tests and benchmarks, written by giflib's encoder
// from a plain description: the logical screen, a global colour table and
// frames with their rectangles, local tables, controls and interlacing; and
// the image rectangles of a file, read back by giflib's decoder.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using GifTestColour = std::array<uint8_t, 3>;  // red, green, blue

struct GifTestFrame {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 1;
  int32_t height = 1;
  // width x height indices in the order the file holds them (for an
  // interlaced frame the interlace order).
  std::vector<uint8_t> indices;
  std::vector<GifTestColour> localTable;  // none when empty
  bool interlaced = false;
  bool control = false;  // a graphic control extension before the image
  int32_t delay = 0;
  int32_t transparent = -1;
  int32_t disposal = 0;
};

struct GifTestFile {
  int32_t width = 1;
  int32_t height = 1;
  std::vector<GifTestColour> globalTable;  // none when empty
  std::vector<GifTestFrame> frames;
  bool loop = false;  // a "NETSCAPE2.0" loop block before the first image
  bool trailer = true;
};

// Colour tables are padded to a power of two with black. Fails the test
// (and answers what was written) when giflib refuses a step.
std::vector<uint8_t> MakeGifFile(const GifTestFile& file);

// n distinct colours: (i, 255 - i, i * 7) in red, green, blue.
std::vector<GifTestColour> DistinctColours(int32_t n, int32_t first = 0);

struct GifTestRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};
// The rectangles of every image of a whole GIF file, as giflib reads them;
// fails the test when giflib cannot read the file.
std::vector<GifTestRect> GifImageRectangles(const std::string& bytes);
