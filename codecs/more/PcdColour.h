#pragma once
// The colour side of Photo CD reading: luma and chroma samples to the
// converted scale, the tone table that maps that scale to 16-bit output
// levels (a fixed curve, or one measured on a picture's histogram), and the
// placement of a pixel by the file's orientation code. The Base reader and
// the plane conversion of the higher levels share all three, so a picture
// tones and turns the same at every level.
//
// The converted scale: 100 is the black of a neutral grey (Y 0) and 550 the
// value neutral luma 160 reaches. Dark samples with chroma far from neutral
// fall below 0 (down to -535); such results count in bin 0 and tone to
// entry 0, which is always 0.

#include <cstdint>

// Entries of the tone table and bins of the histogram.
constexpr int32_t kPcdToneEntries = 1600;
// The neutral chroma samples.
constexpr int32_t kPcdNeutralC1 = 156;
constexpr int32_t kPcdNeutralC2 = 137;

struct PcdRgb {
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
};

// The products of each sample with its weight, made once at start-up. A
// product read from the table is the same double the sum would compute, so
// the rounding of each sum is unchanged.
struct PcdConversionTerms {
  double luma[256];
  double redC2[256];
  double greenC1[256];
  double greenC2[256];
  double blueC1[256];
  PcdConversionTerms();
};
extern const PcdConversionTerms kPcdConversionTerms;

inline int32_t PcdRoundHalfAway(double sum) { return static_cast<int32_t>(sum > 0 ? sum + 0.5 : sum - 0.5); }

// One sample triple (each 0 to 255) on the converted scale: each sum in
// double precision, rounded half away from zero, plus 100. Runs for every
// pixel of every level, so it is inline.
inline PcdRgb YccToRgb(int32_t luma, int32_t chroma1, int32_t chroma2) {
  const PcdConversionTerms& terms = kPcdConversionTerms;
  const double lumaTerm = terms.luma[luma & 0xFF];
  PcdRgb rgb;
  rgb.red = PcdRoundHalfAway(lumaTerm + terms.redC2[chroma2 & 0xFF]) + 100;
  rgb.green = PcdRoundHalfAway((lumaTerm - terms.greenC1[chroma1 & 0xFF]) - terms.greenC2[chroma2 & 0xFF]) + 100;
  rgb.blue = PcdRoundHalfAway(lumaTerm + terms.blueC1[chroma1 & 0xFF]) + 100;
  return rgb;
}

// The bin (and tone entry) of a converted value: values below 0 take 0,
// values above 1599 take 1599.
inline int32_t PcdToneIndex(int32_t value) {
  return value < 0 ? 0 : value >= kPcdToneEntries ? kPcdToneEntries - 1 : value;
}

// The fixed curve: black point 100, white point 550.
void FillDefaultToneTable(uint16_t table[kPcdToneEntries]);

// The black and white points a histogram gives (three counts a pixel): the
// first bin from 1 on whose running sum passes a 200th of the total (at most
// 200), and the highest bin whose running sum from the top passes a 300th
// (at least 530).
struct PcdTonePoints {
  int32_t black = 1;
  int32_t white = 530;
};
PcdTonePoints TonePointsFromHistogram(const uint32_t histogram[kPcdToneEntries]);

// The linear stretch that maps `points.black` to 0 and `points.white` to
// 65535, clipped outside them.
void FillToneTable(uint16_t table[kPcdToneEntries], const PcdTonePoints& points);

// Where the converted pixel (x, y) of a width x height source lands for an
// orientation code (0 to 3; only its two low bits count): 1 turns a quarter
// anticlockwise, 2 half round, 3 a quarter clockwise. Codes 1 and 3 give a
// height x width target.
struct PcdPosition {
  int32_t x = 0;
  int32_t y = 0;
};
inline PcdPosition PcdOrientedPosition(int32_t rotation, int32_t x, int32_t y, int32_t width, int32_t height) {
  switch (rotation & 3) {
    case 1:
      return {y, width - 1 - x};
    case 2:
      return {width - 1 - x, height - 1 - y};
    case 3:
      return {height - 1 - y, x};
    default:
      return {x, y};
  }
}

// Where the pixels of source row y land, for converting a row at a time: the
// byte offset of pixel 0's target in an image of `rowBytes` a row and
// `pixelBytes` a pixel, and the offset from one pixel's target to the next
// (negative when the row runs backwards or upwards).
struct PcdRowPlacement {
  int64_t first = 0;
  int64_t step = 0;
};
inline PcdRowPlacement PcdOrientedRow(int32_t rotation, int32_t y, int32_t width, int32_t height, int64_t rowBytes,
                                      int64_t pixelBytes) {
  const PcdPosition first = PcdOrientedPosition(rotation, 0, y, width, height);
  // Where pixel 1 would land, also for a row of one pixel: only the distance
  // is kept.
  const PcdPosition next = PcdOrientedPosition(rotation, 1, y, width, height);
  PcdRowPlacement placement;
  placement.first = first.y * rowBytes + first.x * pixelBytes;
  placement.step = (next.y - first.y) * rowBytes + (next.x - first.x) * pixelBytes;
  return placement;
}
