#pragma once
// The program's skin images: the table of the pictures it carries (name,
// format, pixel size, channels, layers) and their drawing and encoding. The
// pictures are drawn at build time, so the same table always gives the same
// bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcReferenceCounted.h"

class ZcImage;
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

// A sheet to look at: every carried image but the JPEG, one a row, its
// merged picture first and then each layer in a cell of the document's size,
// on a checked ground that shows transparency.
ZcPtr<ZcImage> DrawSkinSheet();
