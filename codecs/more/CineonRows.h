#pragma once
// The data rows of a Cineon or DPX frame: rows of 32-bit words from the
// header's data offset, in the file's byte order, each word holding three
// 10-bit samples in bits 31-22, 21-12 and 11-2. A pixel of three or more
// components takes one word (red, green, blue in that order); a
// one-component row packs three pixels a word, the first in bits 11-2; a
// DPX row of red, green, blue and alpha runs its samples on three a word
// (bits 31-22 first), a pixel's last samples in the next word.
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

// The code of a pixel without an alpha sample: opaque.
constexpr uint32_t kCineonOpaqueCode = 1023;

// The words of a row of `width` pixels: `width`, (width + 2) / 3 when a
// pixel has one component, (4 x width + 2) / 3 when it has alpha.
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

// Calls sink(x, red, green, blue, alpha) with the 10-bit codes of each
// pixel of a row's words, x from 0 to width - 1; alpha is kCineonOpaqueCode
// for pixels without one.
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
      sink(static_cast<int32_t>(x), first, first, first, kCineonOpaqueCode);
      if (x + 1 < width) {
        const uint32_t second = (value >> 12) & 0x3FF;
        sink(static_cast<int32_t>(x + 1), second, second, second, kCineonOpaqueCode);
      }
      if (x + 2 < width) {
        const uint32_t third = value >> 22;
        sink(static_cast<int32_t>(x + 2), third, third, third, kCineonOpaqueCode);
      }
    }
    return;
  }
  if (CineonPixelsHaveAlpha(header)) {
    uint32_t samples[4] = {};
    size_t taken = 0;
    int32_t x = 0;
    for (int64_t j = 0; x < width; ++j) {
      const uint32_t value = word(j);
      for (const int shift : {22, 12, 2}) {
        samples[taken++] = (value >> shift) & 0x3FF;
        if (taken < 4) continue;
        taken = 0;
        sink(x, samples[0], samples[1], samples[2], samples[3]);
        if (++x == width) break;
      }
    }
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t value = word(x);
    sink(x, value >> 22, (value >> 12) & 0x3FF, (value >> 2) & 0x3FF, kCineonOpaqueCode);
  }
}

// The samples a pixel's codes take in UnpackCineonCodes: 4 when the pixels
// have alpha, otherwise 3.
int32_t CineonCodesPerPixel(const CineonHeader& header);
// The codes of a row as red, green, blue (and alpha) tuples:
// CineonCodesPerPixel x width entries.
void UnpackCineonCodes(const CineonHeader& header, const uint8_t* words, int32_t width, uint16_t* codes);

// The converters: each reads `row` (ReadCineonRowWords) and, unless it is
// missing or out of reach, writes image row `row`. Floats take floatTable;
// pixels of bytes byteTable (linearTable's values rounded); 48- and 64-bit
// pixels linearTable itself. Alpha is linear: the code over 1023, rounded to
// the pixel's channel (opaque without an alpha sample).
CineonRowStatus ReadCineonRowRgbaFloats(ZcStream& stream, ZcTypedImage<ZcRgbaFloats>& image, int32_t row,
                                        CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowRgba32(ZcStream& stream, ZcTypedImage<ZcRgba32Pixel>& image, int32_t row,
                                    CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowRgb48(ZcStream& stream, ZcTypedImage<ZcRgb48Pixel>& image, int32_t row,
                                   CineonHeader& header, uint8_t* words);
CineonRowStatus ReadCineonRowGeneric(ZcStream& stream, ZcImage& image, int32_t row, CineonHeader& header,
                                     uint8_t* words);
