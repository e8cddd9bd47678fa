#pragma once
// The data rows of a Cineon or DPX frame: rows of 32-bit words from the
// header's data offset, in the file's byte order, each word holding three
// 10-bit samples in bits 31-22, 21-12 and 11-2. A pixel of three or more
// components takes one word (red, green, blue in that order); a
// one-component row packs three pixels a word, the first in bits 11-2.
//
// One row is read at a time into a buffer of the caller's, then converted
// into the image by one of four converters: three write straight into the
// rows of a typed image, the fourth goes through the image's pixel
// interface.

#include <cstdint>
#include <cstring>

#include "codecs/more/CineonHeader.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcImage;
class ZcStream;
template <typename P>
class ZcTypedImage;

// The words of a row of `width` pixels: `width`, or (width + 2) / 3 when a
// pixel has one component.
int64_t CineonWordsPerRow(const CineonHeader& header);

enum class CineonRowStatus : int32_t {
  kWhole = 0,
  kCut,          // the stream ended inside the row; the missing words count as zero
  kMissing,      // the row's first word lies at or past the end of the stream
  kUnreachable,  // the stream did not reach the row's position
};

// Positions the stream on `row` (only when it does not stand there:
// `nextRow`) and reads its `wordsPerRow` words into `words`.
CineonRowStatus ReadCineonRowWords(ZcStream& stream, CineonHeader& header, int32_t row, uint8_t* words);

// Calls sink(x, red, green, blue) with the 10-bit codes of each pixel of a
// row's words, x from 0 to width - 1.
template <typename Sink>
inline void UnpackCineonRow(const CineonHeader& header, const uint8_t* words, int32_t width, Sink&& sink) {
  const bool swap = header.littleEndian;
  auto word = [words, swap](int64_t index) {
    uint32_t value = 0;
    std::memcpy(&value, words + 4 * index, 4);
    // The buffer holds the file's bytes; the machine is little-endian.
    return swap ? value : __builtin_bswap32(value);
  };
  if (header.channelCount == 1) {
    const int64_t count = (int64_t{width} + 2) / 3;
    for (int64_t j = 0; j < count; ++j) {
      const uint32_t value = word(j);
      const int64_t x = 3 * j;
      const uint32_t first = (value >> 2) & 0x3FF;
      sink(static_cast<int32_t>(x), first, first, first);
      if (x + 1 < width) {
        const uint32_t second = (value >> 12) & 0x3FF;
        sink(static_cast<int32_t>(x + 1), second, second, second);
      }
      if (x + 2 < width) {
        const uint32_t third = value >> 22;
        sink(static_cast<int32_t>(x + 2), third, third, third);
      }
    }
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t value = word(x);
    sink(x, value >> 22, (value >> 12) & 0x3FF, (value >> 2) & 0x3FF);
  }
}

// The codes of a row as red, green, blue triples: 3 x width entries.
void UnpackCineonCodes(const CineonHeader& header, const uint8_t* words, int32_t width, uint16_t* codes);

// The converters: each reads `row` (ReadCineonRowWords) and, unless it is
// missing or out of reach, writes image row `row`. Floats take floatTable
// with alpha 1.0; 32-bit pixels the high byte of linearTable with alpha 255;
// 48- and 64-bit pixels linearTable itself (alpha 65535).
CineonRowStatus ReadCineonRowRgbaFloats(ZcStream& stream, ZcTypedImage<ZcRgbaFloats>& image, int32_t row,
                                        CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowRgba32(ZcStream& stream, ZcTypedImage<ZcRgba32Pixel>& image, int32_t row,
                                    CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowRgb48(ZcStream& stream, ZcTypedImage<ZcRgb48Pixel>& image, int32_t row,
                                   CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowGeneric(ZcStream& stream, ZcImage& image, int32_t row, CineonHeader& header,
                                     uint8_t* words);
