#pragma once
// The program's skin images: the table of the pictures it carries (name,
// format, pixel size, channels, layers) and their drawing and encoding. The
// pictures are drawn at build time, so the same table always gives the same
// bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcPoint.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"

class ZcStreamable;

enum class SkinFormat { kPsd, kPng, kJpeg };

struct SkinImageSpec {
  const char* name;
  SkinFormat format;
  int32_t width;
  int32_t height;
  // 3 (RGB) or 4 (RGB with alpha); a JPEG has 3.
  int32_t channels;
  // Layers of a PSD document; 0 for a flat image.
  int32_t layers;
};

// Every carried image, in the order the resource list names them.
const std::vector<SkinImageSpec>& SkinImageTable();

// The image's file bytes, or an empty string when the writer failed.
std::string EncodeSkinImage(const SkinImageSpec& spec);

// What EncodeSkinImage writes: a layered image list for a PSD, an image
// otherwise.
ZcPtr<ZcStreamable> DrawSkinImage(const SkinImageSpec& spec);

// One picture of a sheet to look at, with the text shown under it (a skin
// element's id, a picture's name or a layer's number).
struct SkinSheetCell {
  std::string label;
  ZcPtr<ZcImage> picture;  // null: an empty cell
  ZcPoint size;            // the cell's picture area
  ZcPoint at;              // where the picture lies in that area
  bool newRow = false;     // starts a row of its own
};

// The cells in rows across the sheet, each on a checked ground that shows
// transparency, with its label below it; the same cells and fonts always
// give the same pixels.
ZcPtr<ZcImage> DrawSkinSheet(const std::vector<SkinSheetCell>& cells);

// Every carried image but the JPEG, one a row: its merged picture under its
// name, then each layer, numbered from 1, in a cell of the document's size.
std::vector<SkinSheetCell> CarriedPictureCells();
