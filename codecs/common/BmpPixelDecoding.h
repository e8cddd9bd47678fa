#pragma once
// The pixel block of a bitmap file decoded into an image: uncompressed rows
// of 1 to 32 bits, bit-field rows of 16 and 32 bits, and the run-length codes
// of 4- and 8-bit files. The block may be shorter than the rows need (a short
// file): what it does not hold reads as zero bytes, and a run-length code cut
// off by its end ends decoding.

#include <cstddef>
#include <cstdint>

#include "image/core/ZcRgba32Pixel.h"

class ZcImage;
class ZcStream;
struct ZcPalette;

// The colour masks of a bit-field file (compression 3).
struct BmpMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

struct BmpPixelLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitCount = 0;
  uint32_t compression = 0;
  bool topDown = false;        // rows stored from the top (a negative height in the file)
  bool hasMasks = false;       // 16 and 32 bits: decode by `masks`
  // 32 bits without masks: fourth bytes that are all 0 mean opaque pixels.
  // Icons keep them as alpha, since their AND mask gives the transparency.
  bool zeroAlphaIsOpaque = true;
  BmpMasks masks;
  // The entries of the file's colour table (1, 4 and 8 bits): a pixel whose
  // index lies at or past them is left out (ColourTableIndices).
  int64_t colourCount = 256;
};

// What decoding the pixel block found.
struct BmpDecodeOutcome {
  // The run-length codes came to their end (the end-of-bitmap code, or the
  // end of the last row) within the block; always true for uncompressed
  // rows, whose size alone says whether they are all there.
  bool codesEnded = false;
  // Pixels whose index the colour table does not hold were left out: the
  // picture is partial.
  bool indicesLeftOut = false;
};

// One colour-table entry of a bitmap or icon at the stream's position, of
// `bytes` 3 (blue, green, red: the 12-byte header's) or 4 (and a fourth
// byte), opaque. The format reserves the fourth byte, and writers fill it
// with anything: most leave 0, PIL copies the grey level into it (a grey
// table of (i, i, i, i)), so no value of it can be told for alpha. Windows,
// PIL, ImageMagick, stb_image and icotool read every table opaque; an
// icon's transparency is its AND mask.
ZcRgba32Pixel ReadBmpColourTableEntry(ZcStream& stream, int32_t bytes);

// Whether the image is one the decoders may fill row by row through its own
// pixel layout, bit for bit what the per-pixel interface would store.
enum class BmpWritePath : int32_t { kAllowRows, kPixelsOnly };

// Decodes `size` bytes at `block` into `image` (made at the layout's width
// and height) with the working `palette`.
BmpDecodeOutcome DecodeBmpPixels(const uint8_t* block, size_t size, const BmpPixelLayout& layout,
                                 const ZcPalette& palette, ZcImage& image,
                                 BmpWritePath path = BmpWritePath::kAllowRows);

// Whether DecodeBmpRowsFromStream can decode the layout: uncompressed data,
// except 32-bit data without masks, whose alpha depends on every row.
bool DecodesRowsFromStream(const BmpPixelLayout& layout);

// The same decoding as DecodeBmpPixels for such data, with the `size` bytes
// read from the stream row by row instead of from a block in memory.
BmpDecodeOutcome DecodeBmpRowsFromStream(ZcStream& stream, size_t size, const BmpPixelLayout& layout,
                                         const ZcPalette& palette, ZcImage& image,
                                         BmpWritePath path = BmpWritePath::kAllowRows);
