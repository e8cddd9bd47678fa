#pragma once
// GIF files for the GIF tests and benchmarks, written by giflib's encoder
// from a plain description: the logical screen, a global colour table and
// frames with their rectangles, local tables, controls and interlacing; image
// data written by hand where a test needs codes giflib never writes; and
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

// Image data written by hand: the minimum code size byte, the codes in
// sub-blocks of at most 255 bytes, and the empty block. The codes are a
// clear code, then every index as a literal with a clear code again before
// the table would widen them, then the end code unless `endCode` is false.
// Every decoder takes such codes: each string is one index. Without the
// end code a decoder reads the bits that fill the last byte as codes too:
// a minimum code size of 7 (codes of a byte) leaves none. Without
// `clearCodes` the literals follow the first clear code alone, widened as
// the decoder's table grows, and past its 4,096 entries at 12 bits.
std::vector<uint8_t> GifLiteralImageData(const std::vector<uint8_t>& indices, int32_t minimumCodeSize,
                                         bool endCode = true, bool clearCodes = true);
// `bytes`, a whole GIF file, with the data of its image `image` (0 the
// first; from the minimum code size byte to the empty block) replaced by
// `data`; fails the test when the file has no such image.
std::vector<uint8_t> WithGifImageData(const std::vector<uint8_t>& bytes, int32_t image,
                                      const std::vector<uint8_t>& data);
