// The decoding context of a Photo CD read: the three sample planes, the
// plain levels read into them, doubling a plane in place, the level driver
// of an image pack, the thumbnails of an overview pack, and the conversion
// of the planes into the output image.

#include <cstdio>
#include <cstring>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemory.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// Bytes a plane's block holds beyond its samples.
constexpr int64_t kPcdPlaneSlack = 2048;
// Sector numbers count from the start of the file in units of 2048 bytes: sector 96 is byte
// 196608.
constexpr int32_t kPcdBaseSector = 96;
constexpr int32_t kPcdMidTableSector = 388;
constexpr int32_t kPcdMidLinesSector = 389;
constexpr int32_t kPcdMostThumbnails = 100;
constexpr int32_t kPcdThumbnailsPerRow = 10;
// The luma of the neutral fill.
constexpr int32_t kPcdNeutralLuma = 128;

// Gives the size for both allocating and wiping a block, so the two agree as long as stride and
// capacityRows stay unchanged in between. The product is widened to 64 bits before multiplying.
int64_t PcdBlockBytes(const PcdPlane& plane) {
  return static_cast<int64_t>(plane.stride) * plane.capacityRows + kPcdPlaneSlack;
}

// Converts one row of `width` samples of the planes (no chroma rows: luma
// only, the picture grey) to toned pixels written from
// `pixels + placement.first` a placement step apart.
void PlaneRowToPixels(const uint8_t* luma, const uint8_t* chroma1, const uint8_t* chroma2, int32_t width,
                      const uint16_t toneTable[kPcdToneEntries], uint8_t* pixels, PcdRowPlacement placement) {
  // The offset is signed and moves by the placement step, so the same loop writes a row forwards,
  // backwards, or up or down a column of a turned picture.
  int64_t at = placement.first;
  for (int32_t x = 0; x < width; ++x, at += placement.step) {
    const PcdRgb rgb = YccToRgb(luma[x], chroma1 != nullptr ? chroma1[x] : kPcdNeutralC1,
                                chroma2 != nullptr ? chroma2[x] : kPcdNeutralC2);
    ZcRgb48Pixel pixel;
    pixel.red = toneTable[PcdToneIndex(rgb.red)];
    pixel.green = toneTable[PcdToneIndex(rgb.green)];
    pixel.blue = toneTable[PcdToneIndex(rgb.blue)];
    ZcPixelTraits<ZcRgb48Pixel>::Store(pixels + at, 0, pixel);
  }
}

}  // namespace

// A null plane or one without data is passed over, so callers need not check for absent chroma
// planes. The slack after the last row is not filled.
void FillPlane(PcdPlane* plane, int32_t value) {
  if (plane == nullptr || plane->data == nullptr) return;
  std::memset(plane->data, value, static_cast<size_t>(plane->stride) * static_cast<size_t>(plane->capacityRows));
}

// Frees what the plane held before, so a plane can be allocated again without leaking. Width and
// height stay 0 until ReadBasePlanes sets them; only the stride and row capacity are fixed here,
// at the largest size the plane will reach.
ERRORS ZcCodecPCD::AllocatePlane(PcdPlane* plane, int32_t width, int32_t height) {
  ReleasePlane(plane);
  plane->stride = width;
  plane->capacityRows = height;
  // Zero-filled, so samples no level reaches read as 0.
  auto* block = static_cast<uint8_t*>(ZcMemory::Alloc(PcdBlockBytes(*plane)));
  // With stride and capacity back at 0 the plane is the empty one again, which the size checks of
  // the other methods refuse.
  if (block == nullptr) {
    plane->stride = 0;
    plane->capacityRows = 0;
    return RaiseError(ERR_MEMORY);
  }
  plane->data = block;
  plane->block = block;
  return ERR_NONE;
}

// Wipes the block before freeing it, then resets the record, so a second call finds no block and
// does nothing. Ownership follows `block`, not `data`.
void ZcCodecPCD::ReleasePlane(PcdPlane* plane) {
  if (plane->block != nullptr) {
    ZcSecureZero(plane->block, static_cast<size_t>(PcdBlockBytes(*plane)));
    ZcMemory::Free(plane->block);
  }
  *plane = PcdPlane();
}

void ZcCodecPCD::SeekSector(int32_t sector) {
  stream->Seek(static_cast<uint32_t>(sector) * static_cast<uint32_t>(kPcdSectorBytes));
}

// Moves forward only. An unsigned count too large for int32_t arrives here as a negative number
// and is refused instead of seeking backwards.
ERRORS ZcCodecPCD::SkipBytes(int32_t count) {
  if (count == 0) return ERR_NONE;
  if (count < 0) return RaiseError(ERR_GEOMETRY);
  stream->Seek(stream->Tell() + static_cast<uint32_t>(count));
  return ERR_NONE;
}

// Reads the uncoded samples of one level, cut to the window. The data come in groups of two luma
// rows followed by one half-width row of each chroma, so a group takes 3 * full bytes: 2304 for a
// row of 768. Running out of data returns ERR_NONE with `ranOut` set, and the caller decides:
// DecodeLevels fails, DecodeOverview ends its sheet.
ERRORS ZcCodecPCD::ReadBasePlanes(const PcdRegion& region, int32_t scale, PcdPlane* luma, PcdPlane* chroma1,
                                  PcdPlane* chroma2, bool& ranOut) {
  ranOut = false;
  const uint32_t full = PcdScaled(region.fullWidth, scale);
  const uint32_t left = PcdScaled(region.left, scale);
  const uint32_t width = PcdScaled(region.width, scale);
  const uint32_t top = PcdScaled(region.top, scale);
  const uint32_t height = PcdScaled(region.height, scale);
  // Chroma has half the resolution both ways, so an odd edge would fall between two chroma
  // samples.
  if (((left | width | top | height) & 1) != 0) return RaiseError(ERR_GEOMETRY);
  // The window must lie inside the row (and the skips stay positive).
  if (left + width > full) return RaiseError(ERR_GEOMETRY);
  const auto fits = [](const PcdPlane* plane, uint32_t w, uint32_t h) {
    return plane->data != nullptr && static_cast<uint32_t>(plane->stride) >= w &&
           static_cast<uint32_t>(plane->capacityRows) >= h;
  };
  if (luma != nullptr && !fits(luma, width, height)) return RaiseError(ERR_GEOMETRY);
  for (const PcdPlane* chroma : {chroma1, chroma2}) {
    if (chroma != nullptr && !fits(chroma, width / 2, height / 2)) return RaiseError(ERR_GEOMETRY);
  }
  // The sizes are set before any sample is read, so after `ranOut` a plane has its full size
  // although its later rows were not filled.
  if (luma != nullptr) luma->width = width, luma->height = height;
  for (PcdPlane* chroma : {chroma1, chroma2}) {
    if (chroma != nullptr) chroma->width = width / 2, chroma->height = height / 2;
  }

  const auto skip = [this](uint32_t count) { return SkipBytes(static_cast<int32_t>(count)); };
  // A read that delivers fewer bytes than it asks for ends the level: the
  // file was cut inside it, and a row it leaves short was never given.
  const auto read = [this, &ranOut](uint8_t* into, uint32_t count) {
    if (count > 0 && stream->ReadBytes(into, count) < count) ranOut = true;
    return !ranOut;
  };
  // Passes the groups above the window: top 4 with a row of 768 skips 2 groups, 4608 bytes.
  ERRORS error = skip(top / 2 * 3 * full);
  if (error != ERR_NONE) return error;
  for (uint32_t group = 0; group < height / 2; ++group) {
    // A plane that is not wanted still has its bytes skipped, or the next row would be read from
    // the wrong place.
    if (luma == nullptr) {
      error = skip(2 * full);
    } else {
      uint8_t* even = luma->data + static_cast<size_t>(2 * group) * static_cast<size_t>(luma->stride);
      uint8_t* odd = even + luma->stride;
      if (width == full) {
        if (!read(even, full) || !read(odd, full)) return ERR_NONE;
      } else {
        if ((error = skip(left)) != ERR_NONE) return error;
        if (!read(even, width)) return ERR_NONE;
        // One skip covers the right remainder of the even row and the left margin of the odd one.
        // With full 768, left 64 and width 512 that is 192 + 64 = 256 = full - width.
        if ((error = skip(full - width)) != ERR_NONE) return error;
        if (!read(odd, width)) return ERR_NONE;
        error = skip(full - left - width);
      }
    }
    if (error != ERR_NONE) return error;
    for (PcdPlane* chroma : {chroma1, chroma2}) {
      if (chroma == nullptr) {
        error = skip(full / 2);
      } else {
        uint8_t* row = chroma->data + static_cast<size_t>(group) * static_cast<size_t>(chroma->stride);
        if (width == full) {
          if (!read(row, full / 2)) return ERR_NONE;
        } else {
          if ((error = skip(left / 2)) != ERR_NONE) return error;
          if (!read(row, width / 2)) return ERR_NONE;
          error = skip((full - left - width) / 2);
        }
      }
      if (error != ERR_NONE) return error;
    }
  }
  return ERR_NONE;
}

// Doubles the plane within its own block: old samples go to even columns of even rows, and the
// gaps are filled with rounded means. The last column and row have no further neighbour and are
// repeated. The block must have been allocated for the doubled size, as nothing is reallocated
// here.
ERRORS ZcCodecPCD::UpsamplePlane(PcdPlane* plane) {
  if (plane == nullptr || plane->data == nullptr) return RaiseError(ERR_GEOMETRY);
  const uint32_t w = plane->width;
  const uint32_t h = plane->height;
  if (static_cast<uint32_t>(plane->stride) < 2 * w || static_cast<uint32_t>(plane->capacityRows) < 2 * h) {
    return RaiseError(ERR_GEOMETRY);
  }
  plane->width = 2 * w;
  plane->height = 2 * h;
  // Below, w - 1 and 2 * h - 2 would wrap around for an empty plane.
  if (w == 0 || h == 0) return ERR_NONE;
  const auto rowAt = [plane](uint32_t y) { return plane->data + static_cast<size_t>(y) * plane->stride; };
  // Old row y spreads into new row 2y, bottom up and right to left, so the
  // one block serves as source and destination.
  for (uint32_t y = h; y-- > 0;) {
    const uint8_t* in = rowAt(y);
    uint8_t* out = rowAt(2 * y);
    // Read before the writes, because for row 0 source and destination are the same row and with w
    // = 1 the second write lands on this sample.
    const uint8_t last = in[w - 1];
    out[2 * w - 1] = last;
    out[2 * w - 2] = last;
    for (uint32_t x = w - 1; x-- > 0;) {
      const uint8_t here = in[x];
      // In row 0 the writes so far reached down to 2 * x + 2 only, so in[x + 1] is still the old
      // sample. Samples 10, 13 become 10, 12, 13, 13.
      out[2 * x + 1] = static_cast<uint8_t>((here + in[x + 1] + 1) >> 1);
      out[2 * x] = here;
    }
  }
  // Odd rows between two spread rows: the means of the old samples around.
  for (uint32_t y = 0; y + 1 < h; ++y) {
    const uint8_t* a = rowAt(2 * y);
    const uint8_t* b = rowAt(2 * y + 2);
    uint8_t* out = rowAt(2 * y + 1);
    for (uint32_t x = 0; x < w; ++x) {
      out[2 * x] = static_cast<uint8_t>((a[2 * x] + b[2 * x] + 1) >> 1);
      // The last column has no old sample to its right, so it is left to the line after the loop.
      // The mean is taken from the four old samples at once, not from the two rounded ones between
      // them: 10, 11 over 10, 10 gives 43 >> 2 = 10, where averaging 11 and 10 would give 11.
      if (x + 1 < w)
        out[2 * x + 1] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 2] + b[2 * x] + b[2 * x + 2] + 2) >> 2);
    }
    out[2 * w - 1] = static_cast<uint8_t>((a[2 * w - 1] + b[2 * w - 1] + 1) >> 1);
  }
  // The bottom row has no row below to average with. For h = 1 the loop above does not run and
  // this copy alone makes the second row.
  std::memcpy(rowAt(2 * h - 1), rowAt(2 * h - 2), 2 * static_cast<size_t>(w));
  return ERR_NONE;
}

// Converts planes of equal size into the target image, turned by the orientation code. Null chroma
// pointers give a grey picture, but a chroma plane that is passed must have data and be at least
// as large as luma, so callers double the chroma first.
ERRORS ZcCodecPCD::PlanesToImage(const PcdPlane* luma, const PcdPlane* chroma1, const PcdPlane* chroma2) {
  auto* image = dynamic_cast<ZcTypedImage<ZcRgb48Pixel>*>(targetImage);
  if (image == nullptr || luma == nullptr || luma->data == nullptr) return RaiseError(ERR_GEOMETRY);
  const auto w = static_cast<int32_t>(luma->width);
  const auto h = static_cast<int32_t>(luma->height);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  image->GetSize(imageWidth, imageHeight);
  // Codes 1 and 3 swap the sides, so the luma height is then checked against the image width. An
  // image larger than the picture is accepted and its remaining pixels are not written.
  const bool turned = (rotation & 1) != 0;
  if ((turned ? h : w) > imageWidth || (turned ? w : h) > imageHeight) return RaiseError(ERR_GEOMETRY);
  for (const PcdPlane* chroma : {chroma1, chroma2}) {
    if (chroma != nullptr &&
        (chroma->data == nullptr || chroma->width < luma->width || chroma->height < luma->height)) {
      return RaiseError(ERR_GEOMETRY);
    }
  }
  auto* pixels = static_cast<uint8_t*>(image->GetPixelBase());
  const int64_t rowBytes = image->GetRowBytes();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* lumaRow = luma->data + static_cast<size_t>(y) * luma->stride;
    const uint8_t* c1Row = chroma1 != nullptr ? chroma1->data + static_cast<size_t>(y) * chroma1->stride : nullptr;
    const uint8_t* c2Row = chroma2 != nullptr ? chroma2->data + static_cast<size_t>(y) * chroma2->stride : nullptr;
    // Each row is written through its placement, not pixel by pixel through
    // the image: the full picture is 6,291,456 pixels.
    PlaneRowToPixels(lumaRow, c1Row, c2Row, w, toneTable, pixels,
                     PcdOrientedRow(rotation, y, w, h, rowBytes, ZcPixelTraits<ZcRgb48Pixel>::kBytesPerPixel));
  }
  // The rows were written straight into the pixel memory, so the image has to be told.
  image->MarkPixelsChanged();
  return ERR_NONE;
}

// Builds the planes up in three stages: the uncoded Base samples, the luma differences of the
// middle level, then the differences of all planes at the full level. Each stage needs the planes
// doubled to its own size first. For 3072 x 2048 the luma goes 768, 1536, 3072 wide and the chroma
// 384, 768, 1536; the chroma is still at half size on return.
ERRORS ZcCodecPCD::DecodeLevels(int32_t width, int32_t height, PcdRegion* region, int32_t baseScale, int32_t midScale,
                                int32_t fullScale, int32_t alignMask) {
  ERRORS error = BuildRegion(region, width, height, alignMask);
  if (error != ERR_NONE) return error;
  error = AllocatePlane(lumaTarget, region->width, region->height);
  if (error == ERR_NONE && !lumaOnly) error = AllocatePlane(chroma1Target, region->width, region->height);
  if (error == ERR_NONE && !lumaOnly) error = AllocatePlane(chroma2Target, region->width, region->height);
  if (error != ERR_NONE) return error;

  SeekSector(kPcdBaseSector);
  bool ranOut = false;
  error = ReadBasePlanes(*region, baseScale, lumaTarget, chroma1Target, chroma2Target, ranOut);
  if (error != ERR_NONE) return error;
  // For an image pack a short Base level is an error, unlike a short thumbnail.
  if (ranOut) return RaiseError(ERR_READ);
  error = UpsamplePlane(lumaTarget);
  // Chroma has no differences at the middle level, so it is doubled twice in a row to reach half
  // the full width.
  for (int32_t i = 0; i < 2 && error == ERR_NONE && !lumaOnly; ++i) error = UpsamplePlane(chroma1Target);
  for (int32_t i = 0; i < 2 && error == ERR_NONE && !lumaOnly; ++i) error = UpsamplePlane(chroma2Target);
  if (error != ERR_NONE) return error;

  SeekSector(kPcdMidTableSector);
  if ((error = ReadHuffTables(1)) != ERR_NONE) return error;
  SeekSector(kPcdMidLinesSector);
  // With null chroma planes the reader stops without error at the first chroma line it meets.
  if ((error = ReadResiduals(*region, midScale, lumaTarget, nullptr, nullptr, false)) != ERR_NONE) return error;
  if ((error = UpsamplePlane(lumaTarget)) != ERR_NONE) return error;

  const PcdSwitches& switches = PcdDecoderSwitches();
  if (switches.neutralFill) {
    FillPlane(lumaTarget, kPcdNeutralLuma);
    FillPlane(chroma1Target, kPcdNeutralC1);
    FillPlane(chroma2Target, kPcdNeutralC2);
  }
  // The bit reader takes whole sectors, so the position is the end of the last sector it loaded.
  // The next tables and lines are found relative to it, which is why the end of the middle level
  // must be known before anything else seeks.
  const uint32_t position = stream->Tell();
  if (position % kPcdSectorBytes != 0) return RaiseError(ERR_SECTOR_ALIGN);
  const auto sector = static_cast<int32_t>(position / kPcdSectorBytes);
  if (switches.offsetTrace) {
    std::fprintf(stderr, "File-Offset: %8u = %8x (hex) = %d (sec)\n", position, position, sector);
  }
  SeekSector(sector + 12);
  if ((error = ReadHuffTables(3)) != ERR_NONE) return error;
  SeekSector(sector + 14);
  return ReadResiduals(*region, fullScale, lumaTarget, chroma1Target, chroma2Target, false);
}

// Scales -4, -2 and 1 take the region from full size to each level. The mask -8 keeps the window
// edges on multiples of 8, so that they are still even after division by 4, as ReadBasePlanes
// requires.
ERRORS ZcCodecPCD::DecodeImagePack(int32_t width, int32_t height) {
  PcdRegion region;
  ERRORS error = DecodeLevels(width, height, &region, -4, -2, 1, -8);
  if (error == ERR_NONE && !lumaOnly) error = UpsamplePlane(chroma1Target);
  if (error == ERR_NONE && !lumaOnly) error = UpsamplePlane(chroma2Target);
  if (error != ERR_NONE) return error;
  return PlanesToImage(lumaTarget, chroma1Target, chroma2Target);
}

// Decodes the thumbnails one after another into the target image, which serves as a scratch cell,
// and copies each to its place on the sheet. `placedCount` is updated after every thumbnail, so it
// is right even when a later one fails.
ERRORS ZcCodecPCD::DecodeOverview(int32_t thumbWidth, int32_t thumbHeight, int32_t firstSector, int32_t sectorStep,
                                  bool* whole, int32_t* placedCount) {
  if (whole != nullptr) *whole = false;
  if (placedCount != nullptr) *placedCount = 0;
  PcdRegion region;
  ERRORS error = BuildRegion(&region, thumbWidth, thumbHeight, -4);
  if (error != ERR_NONE) return error;
  SeekSector(0);
  uint8_t* header = codeTables.sector;
  // Cleared first because a short read is accepted: a file ending before byte 10 then lists 0
  // thumbnails, not what the buffer held before.
  std::memset(header, 0, kPcdSectorBytes);
  if (stream->ReadBytes(header, kPcdSectorBytes) == 0) return RaiseError(ERR_READ);
  const int32_t listed = header[10] << 8 | header[11];
  error = AllocatePlane(lumaTarget, region.width, region.height);
  if (error == ERR_NONE && !lumaOnly) error = AllocatePlane(chroma1Target, region.width, region.height);
  if (error == ERR_NONE && !lumaOnly) error = AllocatePlane(chroma2Target, region.width, region.height);
  if (error != ERR_NONE) return error;

  int32_t placed = 0;
  for (int32_t i = 0; i < listed && i < kPcdMostThumbnails; ++i) {
    if ((error = BuildRegion(&region, thumbWidth, thumbHeight, -4)) != ERR_NONE) return error;
    // The blocks are reused for every thumbnail. The chroma planes still have their doubled size
    // here; ReadBasePlanes sets it back.
    for (PcdPlane* plane : {lumaTarget, chroma1Target, chroma2Target}) {
      if (plane != nullptr) plane->data = plane->block;
    }
    SeekSector(firstSector + i * sectorStep);
    bool ranOut = false;
    error = ReadBasePlanes(region, 1, lumaTarget, chroma1Target, chroma2Target, ranOut);
    if (error != ERR_NONE) return error;
    // A thumbnail whose data run out ends the sheet: no error.
    if (ranOut) break;
    if (!lumaOnly && (error = UpsamplePlane(chroma1Target)) == ERR_NONE) error = UpsamplePlane(chroma2Target);
    if (error == ERR_NONE) error = PlanesToImage(lumaTarget, chroma1Target, chroma2Target);
    if (error != ERR_NONE) return error;
    const ZcRect cell(0, 0, thumbWidth - 1, thumbHeight - 1);
    // Ten cells a row: index 23 with 192 x 128 cells goes to column 3, row 2, at (576, 256).
    sheetImage->CopyRect(*targetImage, cell,
                         ZcPoint((i % kPcdThumbnailsPerRow) * thumbWidth, (i / kPcdThumbnailsPerRow) * thumbHeight),
                         nullptr);
    ++placed;
    if (placedCount != nullptr) *placedCount = placed;
  }
  // Thumbnails beyond the hundredth do not count as lacking: 120 listed and 100 placed is whole.
  // So is a list of none.
  if (whole != nullptr) *whole = placed == (listed < kPcdMostThumbnails ? listed : kPcdMostThumbnails);
  return ERR_NONE;
}
