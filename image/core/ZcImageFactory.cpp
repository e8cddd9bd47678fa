#include "image/core/ZcImageFactory.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcShellServices.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"

namespace {

constexpr ZcImageClassChoice kRgb24{"ZcImageRgb24", 24, false};
constexpr ZcImageClassChoice kRgba32{"ZcImageRgba32", 32, false};
constexpr ZcImageClassChoice kRgb48{"ZcImageRgb48", 48, false};
constexpr ZcImageClassChoice kRgba64{"ZcImageRgba64", 64, false};
constexpr ZcImageClassChoice kRgba128{"ZcImageRgba128", 128, false};
constexpr ZcImageClassChoice kCmyk32{"ZcImageCmykBytes", 32, false};
constexpr ZcImageClassChoice kCmyka{"ZcImageCmykaBytes", 40, false};
constexpr ZcImageClassChoice kGray8{"ZcImageGray8", 8, false};
constexpr ZcImageClassChoice kGray16{"ZcImageGray16", 16, false};
constexpr ZcImageClassChoice kAlpha8{"ZcImageAlphaByte", 8, false};
constexpr ZcImageClassChoice kIndexed{"ZcImageIndexedColor", 8, true};

// The tiled class of each typed class that has one; the others (16-bit grey)
// serve tiled requests themselves.
constexpr struct {
  const char* typed;
  ZcImageClassChoice tiled;
} kTiledClasses[] = {
    {"ZcImageRgb24", {"ZcImageTiled<ZcRgb24Pixel>", 24, false}},
    {"ZcImageRgba32", {"ZcImageTiled<ZcRgba32Pixel>", 32, false}},
    {"ZcImageRgb48", {"ZcImageTiled<ZcRgb48Pixel>", 48, false}},
    {"ZcImageRgba64", {"ZcImageTiled<ZcRgba64Pixel>", 64, false}},
    {"ZcImageRgba128", {"ZcImageTiled<ZcRgbaFloats>", 128, false}},
    {"ZcImageCmykBytes", {"ZcImageTiled<ZcCmyk32Pixel>", 32, false}},
    {"ZcImageCmykaBytes", {"ZcImageTiled<ZcCmykaBytes>", 40, false}},
    {"ZcImageGray8", {"ZcImageTiled<ZcGray8Pixel>", 8, false}},
    {"ZcImageAlphaByte", {"ZcImageTiled<ZcAlpha8Pixel>", 8, false}},
    {"ZcImageIndexedColor", {"ZcTiledIndexedImage<ZcIndexed8Pixel>", 8, true}},
};

void ShowFailure(const ZcString& text) { ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), text, 1); }

// Whether a picture fills its tiles well enough to be held in them. A tiled
// image makes whole tiles of 128 x 128 pixels as it is painted: a strip of a
// few rows or columns would fill a sliver of each, and cost up to 128 times
// its own bytes (a 23-byte file's row of 37,473 pixels, 19 MB of tiles). A
// picture whose tiles would take more than four times its pixels, and a
// megabyte more, is held in one block instead. (A side past what tiles
// reach is the tiled image's to refuse, as it is.)
bool FillsItsTiles(int64_t width, int64_t height, int32_t bitsPerPixel) {
  constexpr int64_t kTileSide = 128;
  constexpr int64_t kTilesReach = 262144;
  if (width > kTilesReach || height > kTilesReach) return true;
  constexpr int64_t kMostWaste = 4;
  constexpr int64_t kAlwaysTiled = int64_t{1} << 20;
  const int64_t tiles = ((width + kTileSide - 1) / kTileSide) * ((height + kTileSide - 1) / kTileSide);
  const int64_t tiled = tiles * kTileSide * kTileSide;
  const int64_t picture = width * height;
  return tiled <= kMostWaste * picture || (tiled - picture) * ((bitsPerPixel + 7) / 8) <= kAlwaysTiled;
}

}  // namespace

namespace {

ZcImageClassChoice ChooseTypedClass(int32_t bitsPerPixel, uint32_t pixelType, int32_t paletteCount,
                                    const ZcPalette* palette) {
  const auto is = [pixelType](uint32_t code) { return pixelType == code; };
  switch (bitsPerPixel) {
    case 0:
      if (is(ZcFourCC("RG24"))) return kRgb24;
      if (is(ZcFourCC("RG48"))) return kRgb48;
      if (is(ZcFourCC("Rg64"))) return kRgba64;
      if (is(ZcFourCC("RgaF"))) return kRgba128;
      if (is(ZcFourCC("Cmyk"))) return kCmyk32;
      if (is(ZcFourCC("GraB"))) return kGray8;
      if (is(ZcFourCC("Gr16"))) return kGray16;
      return kRgba32;
    case 4:
    case 8:
      // A grey ramp is grey only while every entry is opaque: a grey image
      // has no alpha, and a table's alpha is the file's whatever its colours.
      if (paletteCount == 0 || (palette != nullptr && palette->IsGrayRamp() && !palette->UsesAlpha())) {
        return is(ZcFourCC("AlpB")) ? kAlpha8 : kGray8;
      }
      return kIndexed;
    case 16:
      return kGray16;
    case 24:
      return kRgb24;
    case 32:
      return is(ZcFourCC("Cmyk")) ? kCmyk32 : kRgba32;
    case 40:
      return is(ZcFourCC("Cmyk")) || is(ZcFourCC("Cmya")) ? kCmyka : kRgba32;
    case 48:
      return kRgb48;
    case 64:
      return kRgba64;
    case 128:
      return kRgba128;
    default:
      return kRgba32;
  }
}

}  // namespace

ZcImageClassChoice ChooseImageClass(int32_t bitsPerPixel, uint32_t pixelType, bool tiled, int32_t paletteCount,
                                    const ZcPalette* palette) {
  const ZcImageClassChoice typed = ChooseTypedClass(bitsPerPixel, pixelType, paletteCount, palette);
  // Grey asked for by its code alone stays typed, as 16-bit grey does.
  if (!tiled || (bitsPerPixel == 0 && pixelType == ZcFourCC("GraB"))) return typed;
  for (const auto& entry : kTiledClasses) {
    if (std::strcmp(entry.typed, typed.typeName) == 0) return entry.tiled;
  }
  return typed;
}

ZcImage* CreateImageOfType(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pixelType, bool tiled,
                           int32_t paletteCount, const ZcPalette* palette) {
  // A palette that is not there counts as none: nothing can be read from it.
  const int32_t count = palette != nullptr ? paletteCount : 0;
  const int32_t bits = ChooseImageClass(bitsPerPixel, pixelType, tiled, count, palette).bitsPerPixel;
  const bool inTiles = tiled && width > 0 && height > 0 && FillsItsTiles(width, height, bits);
  const ZcImageClassChoice choice = ChooseImageClass(bitsPerPixel, pixelType, inTiles, count, palette);
  if (width < 1 || height < 1) {
    ShowFailure(ZcImageRequestText(choice.bitsPerPixel, width, height));
    return nullptr;
  }
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString(choice.typeName), width, height));
  if (image == nullptr) {
    ShowFailure(ZcString());
    return nullptr;
  }
  if (choice.indexed) {
    ZcPalette* own = image->GetPalette();
    if (own != nullptr) {
      const int32_t copied = std::max(0, std::min(count, ZcPalette::kEntries));
      for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
        own->entries[i] = i < copied ? palette->entries[i] : ZcRgba32Pixel();
      }
      own->count = ZcPalette::kEntries;
    }
  }
  // A size the image cannot hold (the picture cap; for a tiled image also
  // the side its tiles reach) fails its validity check.
  ZcString message;
  if (!image->CheckValid(message)) {
    ShowFailure(message);
    return nullptr;
  }
  ZcImage* result = image.Get();
  result->AddRef();
  return result;
}
