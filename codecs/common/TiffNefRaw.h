#pragma once
// The TIFF reader's raw stage for TIFF/EP camera files: the 12-bit sensor
// frame that the raw directory (NefRawSubIfd) describes becomes a 48-bit
// colour image, which takes the first directory's image's place in the
// read's result. ZcCodecTiff::ReadNefRaw runs the steps in order:
//  - LocateNefFrame: only an uncompressed frame of 12 bits per sample that
//    lies wholly in the stream is taken; the stream goes to its first byte,
//    the cleared image gets the raw directory's resolution, and a zeroed
//    buffer of one packed row is made;
//  - UnpackNef12: two samples in three bytes, most significant bits first,
//    each widened to 16 bits into the one channel its site samples (BGGR:
//    blue at (0, 0), red at (1, 1));
//  - DemosaicBayerCubic: every pixel completed in place, in raster order,
//    from taps clamped to the image, with the cubic kernel's weights 9/16
//    and -1/16;
//  - ApplyNefGainCurves: the image handed to the result, then every channel
//    passed through the gain curve of its colour.
//
// Near the borders a clamped tap can land on a pixel of another colour; it
// then reads what that pixel holds at that moment, its computed value when
// the traversal has passed it and 0 when not. The results there depend on
// the raster order and on each pixel being written back at once, so both
// are kept.

#include <cstdint>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPictureMemory.h"
#include "image/typed/ZcTypedImage.h"

using NefRawImage = ZcTypedImage<ZcRgb48Pixel>;

// The frame LocateNefFrame sets up for the later steps.
struct NefFrame {
  ZcPtr<NefRawImage> image;
  ZcPictureVector<uint8_t> row;  // one packed row: (3 x width) / 2 bytes
  int32_t width = 0;
  int32_t height = 0;
  bool beyondStream = false;  // the frame's rows run past the stream's end
};

// The gain tables: entry k is the gain at the channel value 65535 k / 9.
constexpr int32_t kNefGainEntries = 10;
inline constexpr double NefGainRed[kNefGainEntries] = {3.5, 3.3, 2.5, 2.17, 1.75, 1.42, 1.12, 1.2, 1.1, 0.9};
inline constexpr double NefGainGreen[kNefGainEntries] = {3.5, 3.4, 2.4, 2.14, 1.75, 1.42, 1.12, 1.23, 1.1, 0.9};
inline constexpr double NefGainBlue[kNefGainEntries] = {3.5, 3.03, 2.41, 2.07, 1.77, 1.42, 1.12, 1.24, 1.1, 1.0};
// Blue of an image whose horizontal resolution exceeds its vertical one by
// more than 1.
inline constexpr double NefGainBlueWide[kNefGainEntries] = {4.9, 4.86, 4.39, 5.57, 5.57,
                                                            5.57, 5.57, 5.57, 5.57, 5.57};

// v times the gain of `table` (of `count` entries spread evenly over
// 0..65535) at v, the gain interpolated linearly between the two entries
// around v.
double EvaluateGainCurve(double v, const double* table, int32_t count);

// NefGainBlueWide when 1 + yRes < xRes (a NaN in either selects
// NefGainBlue), otherwise NefGainBlue.
const double* NefBlueGainTable(float xRes, float yRes);

// The columns and rows a pixel's taps read: entry offset + 3 for the offsets
// -3 to +3, each limited to the image; entry 3 is the pixel itself.
struct NefTaps {
  int32_t column[7];
  int32_t row[7];
};

// The site operations of the demosaic. Each reads its taps from `image` and
// stores the two channels its site does not sample into `centre`; the image
// is not written. Blue sites (even row, even column) and red sites (odd,
// odd) interpolate sixteen taps in two dimensions; green sites four along
// their row and four along their column.
void DemosaicBlueSite(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                      ZcRgb48Pixel& centre);
void DemosaicGreenSiteBlueRow(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                              ZcRgb48Pixel& centre);
void DemosaicGreenSiteRedRow(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                             ZcRgb48Pixel& centre);
void DemosaicRedSite(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                     ZcRgb48Pixel& centre);
