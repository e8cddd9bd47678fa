#pragma once
// Reading a PNG file through libpng into a new image of the file's kind:
//
//   grey 1-8 bits            Gray8 (1, 2 and 4 bits widened by the library)
//   grey 16 bits             Gray16
//   grey <= 8 bits + tRNS,   GrayA16 (alpha 0 where the grey equals the
//   grey with alpha 8 bits     tRNS value)
//   grey 16 bits + tRNS,     Rgba64 (grey copied to red, green and blue)
//   grey with alpha 16 bits
//   colour 8 bits            Rgb24
//   colour 8 bits + tRNS     Rgba32 (alpha 0 for the tRNS colour)
//   colour 16 bits           Rgb48
//   colour 16 bits + tRNS    Rgba64
//   colour with alpha        Rgba32 or Rgba64
//   palette                  the palette image (the file's colours, entries
//                            past them opaque black), one index per pixel
//   palette + tRNS           Rgba32 (the indices looked up by the reader)
//
// A palette file's index past PLTE names no colour of the file: its pixel is
// left out (index 0, or transparent black) and the picture is partial.
//
// Samples reach the image as the file holds them: no gamma correction, no
// background, no stripping. Text, pHYs, gAMA, cHRM, iCCP and the other
// ancillary chunks are ignored, so the image keeps a new image's resolution
// and texts.

#include "foundation/ZcReferenceCounted.h"

class ZcImage;
class ZcStream;

// The image row layouts the reader asks libpng for, one per image class.
// kPaletteRgba32: the library gives indices, which the reader makes Rgba32.
enum class PngRowLayout { kGray8, kGray16, kGrayA16, kRgb24, kRgba32, kRgb48, kRgba64, kIndexed, kPaletteRgba32 };

// The layout (and so the image class) of a file's colour type and bit depth,
// with or without a tRNS chunk.
PngRowLayout ChoosePngRowLayout(int colorType, int bitDepth, bool hasTrns);

// How the rows go into the image: through PutRow from the library's row
// buffer, or (where the image's own rows lie in memory in the library's
// layout) decoded straight into them. Both give the same image.
enum class PngRowTransfer { kDirectWhereLaidOut, kThroughPutRow };

// The image of the PNG file at the stream's position, or null when the file
// gives none (not a PNG, a bad header, a size refused as "Image allocation
// failure", image data that could not inflate to a quarter of its rows (the
// same alert), no memory). `complete` tells whether every row and the rest of
// the file after them were read; when it is false the image holds the rows
// read before the damage, the others as a new image has them. The stream is
// left big-endian.
ZcPtr<ZcImage> ReadPngImage(ZcStream& stream, bool tiled, bool& complete,
                            PngRowTransfer transfer = PngRowTransfer::kDirectWhereLaidOut);
