#pragma once
// The GIF encoder glue: writes one palette image (a ZcColorTable's palette
// and index buffer) as a GIF87a file through giflib's encoder, every byte
// going to a ZcStream through a plain C write function.

#include <cstdint>

class ZcColorTable;
class ZcStream;

// What GifWriteIndexedImage writes: width x height indices of the colour
// table, into the stream. Neither is owned.
struct GifWriter {
  int32_t width = 0;
  int32_t height = 0;
  const ZcColorTable* colourTable = nullptr;
  ZcStream* stream = nullptr;
};

// The smallest n of 1 to 8 with 2^n at least the colour count.
int32_t GifBitsForColours(int32_t count);

// Writes the file: "GIF87a", a screen descriptor with a global table of 2^n
// of the palette's colours, one image at (0, 0) of the full size, its rows
// from the top, the trailer. 0 on success, else giflib's error code
// (D_GIF_ERR_... / E_GIF_ERR_...); a stream that takes fewer bytes than
// given is a failure (E_GIF_ERR_WRITE_FAILED).
int32_t GifWriteIndexedImage(const GifWriter& writer);
