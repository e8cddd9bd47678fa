#pragma once
// Writing an image as a PNG file through libpng: IHDR by the image's pixel
// type, sBIT at the bit depth, pHYs from the resolution (dots per inch x
// 39.37, truncated), tEXt "Title" and "Author", zTXt "Description", the
// rows in one pass, IEND.
//
//   Gray8, Alpha8          grey, 8 bits (Alpha8 its alpha values)
//   Gray16                 grey, 16 bits
//   1-bit grey             grey, 1 bit
//   GrayA16 ('GraA')       grey with alpha at its bits per channel
//   Rgb24, Rgb48           colour, 8 or 16 bits
//   Rgba32, Rgba64         colour with alpha, 8 or 16 bits
//   32-bit float types     as Rgba64
//   every other type       as Rgba32 (palette, CMYK, XY, ...)
//
// The compressed image data the library hands over is gathered and passed to
// the stream every 16 rows; the header chunks and IEND go straight through.

#include <cstdint>

class ZcImage;
class ZcProgressMgr;
class ZcStream;

// How the writer stores an image of a pixel type: the PNG colour type and
// bit depth, and the image whose rows feed the library as they are
// (kTakeRows) or after a conversion of each row to Rgba32 or Rgba64.
enum class PngRowSource { kTakeRows, kAsRgba32, kAsRgba64 };
struct PngWriteFormat {
  int colorType;
  int bitDepth;
  PngRowSource source;
};
PngWriteFormat ChoosePngWriteFormat(uint32_t pixelType, int32_t bitsPerChannel);

// Writes `image` from the stream's position on. Progress "Saving PNG" is
// stepped every 32 rows when `progress` is not null, and a cancel there ends
// the file at once with IEND. True only for a whole file; false after a
// cancel, a library error, a failed stream write, or for an image without
// pixels (refused before anything is written). The stream is left with a
// binary parser, big-endian.
bool WritePngImage(ZcStream& stream, ZcImage& image, ZcProgressMgr* progress);
