#include "codecs/more/CineonRows.h"

#include <algorithm>
#include <cstddef>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcWidePixelTraits.h"

namespace {

bool RowStored(CineonRowStatus status) {
  return status == CineonRowStatus::kWhole || status == CineonRowStatus::kCut;
}

// An alpha code widened to a 16-bit channel, rounded.
uint16_t CineonAlpha16(uint32_t code) {
  return static_cast<uint16_t>((code * 65535 + kCineonOpaqueCode / 2) / kCineonOpaqueCode);
}

// Reads a row and stores make(red, green, blue, alpha) of each pixel
// straight into the row of a typed image.
template <typename P, typename MakePixel>
CineonRowStatus ReadTypedRow(ZcStream& stream, ZcTypedImage<P>& image, int32_t row, CineonHeader& header,
                             uint8_t* words, MakePixel make) {
  const CineonRowStatus status = ReadCineonRowWords(stream, header, row, words);
  if (!RowStored(status)) return status;
  auto* pixels = static_cast<uint8_t*>(image.GetRowPointer(row));
  UnpackCineonRow(header, words, header.width,
                  [pixels, &make](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                    ZcPixelTraits<P>::Store(pixels, x, make(red, green, blue, alpha));
                  });
  return status;
}

// The pixels of a row of `width`, each colour code through `table` and the
// alpha code through `alphaOf`, made into a `Pixel` and handed to
// put(pixel, x).
template <typename Pixel, typename Value, typename AlphaOf, typename Put>
void UnpackThroughTable(const CineonHeader& header, const uint8_t* words, int32_t width, const Value* table,
                        AlphaOf alphaOf, Put put) {
  UnpackCineonRow(header, words, width,
                  [table, &alphaOf, &put](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                    Pixel pixel;
                    pixel.red = table[red];
                    pixel.green = table[green];
                    pixel.blue = table[blue];
                    pixel.alpha = alphaOf(alpha);
                    put(pixel, x);
                  });
}

// A pixel of floating-point samples: its codes through the element's own
// curve, its alpha in proportion.
ZcRgbaFloats CineonFloatPixel(const float* curve, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return ZcRgbaFloats(curve[red], curve[green], curve[blue],
                      static_cast<float>(alpha) / static_cast<float>(kCineonOpaqueCode));
}

}  // namespace

int64_t CineonWordsPerRow(const CineonHeader& header) {
  const int64_t width = header.width;
  if (header.channelCount == 1) return (width + 2) / 3;
  return CineonPixelsHaveAlpha(header) ? (4 * width + 2) / 3 : width;
}

int32_t CineonCodesPerPixel(const CineonHeader& header) { return CineonPixelsHaveAlpha(header) ? 4 : 3; }

CineonRowStatus ReadCineonRowWords(ZcStream& stream, CineonHeader& header, int32_t row, uint8_t* words) {
  const int64_t rowBytes = int64_t{header.wordsPerRow} * 4;
  if (row != header.nextRow) {
    const int64_t position = int64_t{header.dataOffset} + int64_t{row} * rowBytes;
    if (position >= int64_t{stream.GetSize()}) return CineonRowStatus::kMissing;
    if (stream.Seek(static_cast<uint32_t>(position)) != position) return CineonRowStatus::kUnreachable;
    header.nextRow = row;
  } else if (stream.AtEnd()) {
    return CineonRowStatus::kMissing;
  }
  const uint32_t missing = ReadBlockZeroFilled(stream, words, static_cast<uint32_t>(rowBytes));
  ++header.nextRow;
  return missing == 0 ? CineonRowStatus::kWhole : CineonRowStatus::kCut;
}

void UnpackCineonCodes(const CineonHeader& header, const uint8_t* words, int32_t width, uint16_t* codes) {
  const int32_t tuple = CineonCodesPerPixel(header);
  UnpackCineonRow(header, words, width,
                  [codes, tuple](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                    uint16_t* out = codes + static_cast<size_t>(tuple) * static_cast<size_t>(x);
                    out[0] = static_cast<uint16_t>(red);
                    out[1] = static_cast<uint16_t>(green);
                    out[2] = static_cast<uint16_t>(blue);
                    if (tuple == 4) out[3] = static_cast<uint16_t>(alpha);
                  });
}

CineonRowStatus ReadCineonRowRgbaFloats(ZcStream& stream, ZcTypedImage<ZcRgbaFloats>& image, int32_t row,
                                        CineonHeader& header, uint8_t* words) {
  const float* curve = header.floatTable.data();
  return ReadTypedRow(stream, image, row, header, words,
                      [curve](uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                        return CineonFloatPixel(curve, red, green, blue, alpha);
                      });
}

CineonRowStatus ReadCineonRowRgba32(ZcStream& stream, ZcTypedImage<ZcRgba32Pixel>& image, int32_t row,
                                    CineonHeader& header, uint8_t* words) {
  const CineonRowStatus status = ReadCineonRowWords(stream, header, row, words);
  if (!RowStored(status)) return status;
  // Each channel is stored into the row in place (its pixels lie back to back):
  // a whole pixel made first and then copied was built a byte at a time in
  // one register, each pixel waiting for the one before.
  auto* pixels = static_cast<ZcRgba32Pixel*>(image.GetRowPointer(row));
  const uint8_t* table = header.byteTable.data();
  UnpackCineonRow(header, words, header.width,
                  [pixels, table](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                    ZcRgba32Pixel& pixel = pixels[x];
                    pixel.red = table[red];
                    pixel.green = table[green];
                    pixel.blue = table[blue];
                    pixel.alpha = LevelToByte(alpha, kCineonOpaqueCode);
                  });
  return status;
}

CineonRowStatus ReadCineonRowRgb48(ZcStream& stream, ZcTypedImage<ZcRgb48Pixel>& image, int32_t row,
                                   CineonHeader& header, uint8_t* words) {
  const uint16_t* table = header.linearTable.data();
  return ReadTypedRow(stream, image, row, header, words,
                      [table](uint32_t red, uint32_t green, uint32_t blue, uint32_t /*alpha*/) {
                        ZcRgb48Pixel pixel;
                        pixel.red = table[red];
                        pixel.green = table[green];
                        pixel.blue = table[blue];
                        return pixel;
                      });
}

CineonRowStatus ReadCineonRowGeneric(ZcStream& stream, ZcImage& image, int32_t row, CineonHeader& header,
                                     uint8_t* words) {
  const CineonRowStatus status = ReadCineonRowWords(stream, header, row, words);
  if (!RowStored(status)) return status;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  // A picture of floating-point samples takes the element's own curve, in
  // tiles as in one block (the view asks for tiles): the fixed curve is the
  // pictures' of 8 and 16 bits alone, and lies up to 80 steps from it.
  if (image.GetPixelType() == ZcFourCC("RgaF")) {
    const float* curve = header.floatTable.data();
    UnpackCineonRow(header, words, std::min(width, header.width),
                    [&image, row, curve](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
                      image.PutPixelRgbaFloats(CineonFloatPixel(curve, red, green, blue, alpha), x, row);
                    });
    return status;
  }
  // A picture of bytes takes the values rounded to bytes, never the
  // image's own narrowing of 16-bit colours, which keeps their high bytes.
  const int32_t across = std::min(width, header.width);
  if (image.GetBitsPerChannel() <= 8) {
    UnpackThroughTable<ZcRgba32Pixel>(
        header, words, across, header.byteTable.data(),
        [](uint32_t alpha) { return LevelToByte(alpha, kCineonOpaqueCode); },
        [&image, row](const ZcRgba32Pixel& pixel, int32_t x) { image.PutPixelRgba32(pixel, x, row); });
  } else {
    UnpackThroughTable<ZcRgba64Pixel>(
        header, words, across, header.linearTable.data(), CineonAlpha16,
        [&image, row](const ZcRgba64Pixel& pixel, int32_t x) { image.PutPixelRgba64(pixel, x, row); });
  }
  return status;
}
