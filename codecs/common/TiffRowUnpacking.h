#pragma once
// The TIFF reader's row unpacking: one row of interleaved samples, as the
// file stores it, turned into the pixels of one image row. The unpacker
// knows nothing of where the row's bytes come from (a strip read from the
// file, or a strip a decoder has expanded), so every pixel-data stage of the
// reader shares it.
//
// Depths with an unpacking, by bits per pixel:
//   1, 2, 4, 8  indices into the directory's palette: the ColorMap's colours
//             under palette colour, a grey ramp under WhiteIsZero and
//             BlackIsZero (so a set bit of a bilevel row is white, black
//             under WhiteIsZero)
//   16        one sample: 16-bit grey at full depth; several: grey, alpha
//   24        red, green, blue
//   32, 40    red, green, blue, or inks (cyan, magenta, yellow, black) under
//             Separated, then the samples past them (alpha as below)
//   48        16-bit red, green, blue
//   64        16-bit red, green, blue, alpha, or inks under Separated (opaque)
//   6 or more 8-bit samples, under RGB or Separated: red, green, blue or
//             the four inks, then the alpha ExtraSamples names; the other
//             samples are passed over
// Under RGB only the depths of three samples and more have an unpacking,
// under Separated those of four inks and more, under palette colour one
// sample of at most 8 bits. Of the samples after the colours or inks, one
// alone is alpha unless ExtraSamples calls it something else (with no
// ExtraSamples it is unassociated alpha, from every source of rows, as
// MagickCore takes it); of several, only the one ExtraSamples names alpha
// is. Samples of 16 bits are in the file's byte order. An alpha
// ExtraSamples names associated (premultiplied) is divided out of the
// colours, a colour above its alpha showing full. Where a
// pixel has several samples, each must be of the size its depth is unpacked
// at (8 bits up to 40 bits a pixel, 16 bits at 48 and 64). Every other form
// has no unpacking: the reader refuses it before any row is read.

#include <cstdint>
#include <vector>

#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcImage;
struct TiffDirectory;
struct ZcGray16Pixel;
template <typename P>
class ZcTypedImage;

// What a sample of `bits` bits must be XORed with to read it under the
// directory's PhotometricInterpretation: WhiteIsZero (0) stores the
// complement of a grey level or palette index within its depth, and any
// other interpretation stores the value itself.
uint32_t TiffWhiteIsZeroMask(uint16_t photometric, int32_t bits);

// Whether rows of the directory's pixels have an unpacking (the forms above).
bool TiffRowsUnpacked(const TiffDirectory& directory);

// Whether rows go into the image's own memory in one copy where the image
// allows it (the contiguous typed images), or always pixel by pixel through
// the image interface. Both store the same bits.
enum class TiffWritePath : int32_t { kAllowRows, kPixelsOnly };

class TiffRowUnpacker {
 public:
  // For the directory's width, bits per pixel, PhotometricInterpretation,
  // byte order and palette, into `image` (made for that directory, with its
  // pixel memory: both strip stages look first). The directory and the
  // image must outlive the unpacker.
  TiffRowUnpacker(const TiffDirectory& directory, ZcImage& image, TiffWritePath path = TiffWritePath::kAllowRows);

  // Whether the directory's pixels have an unpacking (TiffRowsUnpacked).
  bool Unpacks() const { return m_Unpacks; }
  // The bytes of one row in the file: bits per pixel x width, rounded up to
  // whole bytes.
  int64_t RowBytes() const { return m_RowBytes; }

  // Writes pixels 0 to width - 1 of image row `y` from the RowBytes() bytes
  // at `row`. Nothing happens for a form without an unpacking.
  void UnpackRow(const uint8_t* row, int32_t y);

  // Where the stored rows from image row `y` on may be written straight
  // into the image, to be turned into its pixels there (UnpackInImage): the
  // image's own memory, when its rows are laid one after the other and hold
  // exactly a stored row's bytes each, and the unpacking is one the row
  // takes in place (8-bit red, green and blue into a 24-bit image). Null
  // otherwise. The image holds only zeros where nothing was written yet.
  uint8_t* StoredRowsInImage(int32_t y) const;
  // Turns image row `y`, which holds a stored row written there through
  // StoredRowsInImage, into its pixels.
  void UnpackInImage(int32_t y);

  // Writes image row `y` from one palette index per pixel, each of
  // `indexBits` bits (1 to 8) and read under WhiteIsZero as a row of that
  // depth is.
  void PutIndexRow(const uint8_t* indices, int32_t indexBits, int32_t y);

 private:
  enum class Target : int32_t { kPixels, kRgba32, kRgb24, kGray8, kGray16, kRgb48, kRgba64 };

  void UnpackIndices(const uint8_t* row, int32_t y);
  void UnpackGreyAlpha(const uint8_t* row, int32_t y);
  void UnpackGrey16(const uint8_t* row, int32_t y);
  void UnpackRgb24(const uint8_t* row, int32_t y);
  void UnpackFourOrMore(const uint8_t* row, int32_t samples, int32_t y);
  void UnpackWide(const uint8_t* row, int32_t samples, int32_t y);
  const uint8_t* Unassociated(const uint8_t* row, int32_t samples, int32_t colours, int32_t alphaAt);
  uint16_t Sample16(const uint8_t* bytes) const;

  // The colour of every palette index of a `bits`-bit row, as written.
  void BuildIndexColours(int32_t bits);
  void StoreColours(int32_t y);
  void StoreWide(int32_t y);

  ZcImage& m_Image;
  ZcTypedImage<ZcGray16Pixel>* m_Gray16 = nullptr;
  Target m_Target = Target::kPixels;
  const TiffDirectory& m_Directory;
  int32_t m_Width = 0;
  int32_t m_Bits = 0;
  int32_t m_SamplesWithExtras = 0;  // TiffEightBitSamplesWithExtras
  int64_t m_RowBytes = 0;
  bool m_Unpacks = false;
  int32_t m_IndexBits = -1;  // the depth m_IndexColours was built for
  ZcRgba32Pixel m_IndexColours[256] = {};
  uint8_t m_IndexGreys[256] = {};
  ZcPictureVector<uint8_t> m_Indices;
  ZcPictureVector<ZcRgba32Pixel> m_Colours;
  ZcPictureVector<ZcRgba64Pixel> m_Wide;
  ZcPictureVector<uint8_t> m_Native;  // a row in the image's own layout
  ZcPictureVector<uint8_t> m_Unassociated;  // a row of 8-bit samples, associated alpha divided out
};
