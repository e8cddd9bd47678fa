#include "codecs/common/TiffNefRaw.h"

#include <algorithm>
#include <new>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"

namespace {

// The frame sizes taken: wider frames than any camera of this kind writes
// are refused before anything is allocated.
constexpr int32_t kMaxFrameSide = 32768;
constexpr int32_t kRawBitsPerSample = 12;
constexpr uint16_t kUncompressed = 1;
// Where the frame begins when the raw directory names no strip: this many
// bytes after the directory, counted from the stream's start (not from the
// header base).
constexpr uint64_t kFrameAfterDirectory = 765;

using Channel = uint16_t ZcRgb48Pixel::*;

// A weighted sum truncated toward zero, then brought into 0..65535. Every
// sum lies well inside the 32-bit range.
uint16_t SettleChannel(double sum) {
  const int32_t t = static_cast<int32_t>(sum);
  if (t < 0) return 0;
  return t > 65535 ? 65535 : static_cast<uint16_t>(t);
}

double TapValue(const NefRawImage& image, const NefTaps& taps, int32_t dx, int32_t dy, Channel channel) {
  ZcRgb48Pixel value;
  image.GetPixel(value, taps.column[dx + 3], taps.row[dy + 3]);
  return value.*channel;
}

// The taps a, b, c, d at -3, -1, +1, +3 along one line, added in the order
// the results are defined by (with these weights every partial sum is exact,
// but the order is kept all the same).
double LineSum(double a, double b, double c, double d, double nearWeight, double farWeight) {
  return ((nearWeight * b + farWeight * a) + nearWeight * c) + farWeight * d;
}

// The sixteen taps of a two-dimensional estimate as (dx, dy), four lines of
// four. On the rotated lattice (green around blue and red sites) line p
// holds the taps with dx + dy = p, placed by dx - dy; on the upright one
// (red around blue sites, blue around red sites) line dx holds the taps
// placed by dy.
constexpr int8_t kRotatedTaps[16][2] = {{-3, 0}, {-2, -1}, {-1, -2}, {0, -3}, {-2, 1}, {-1, 0}, {0, -1}, {1, -2},
                                        {-1, 2}, {0, 1},   {1, 0},   {2, -1}, {0, 3},  {1, 2},  {2, 1},  {3, 0}};
constexpr int8_t kUprightTaps[16][2] = {{-3, -3}, {-3, -1}, {-3, 1}, {-3, 3}, {-1, -3}, {-1, -1}, {-1, 1}, {-1, 3},
                                        {1, -3},  {1, -1},  {1, 1},  {1, 3},  {3, -3},  {3, -1},  {3, 1},  {3, 3}};

uint16_t EstimateTwoDimensions(const NefRawImage& image, const NefTaps& taps, const int8_t (&offsets)[16][2],
                               Channel channel, double nearWeight, double farWeight) {
  double lines[4];
  for (int32_t k = 0; k < 4; ++k) {
    const int8_t(*line)[2] = offsets + 4 * k;
    lines[k] = LineSum(TapValue(image, taps, line[0][0], line[0][1], channel),
                       TapValue(image, taps, line[1][0], line[1][1], channel),
                       TapValue(image, taps, line[2][0], line[2][1], channel),
                       TapValue(image, taps, line[3][0], line[3][1], channel), nearWeight, farWeight);
  }
  return SettleChannel(LineSum(lines[0], lines[1], lines[2], lines[3], nearWeight, farWeight));
}

uint16_t EstimateAlongRow(const NefRawImage& image, const NefTaps& taps, Channel channel, double nearWeight,
                          double farWeight) {
  return SettleChannel(LineSum(TapValue(image, taps, -3, 0, channel), TapValue(image, taps, -1, 0, channel),
                               TapValue(image, taps, 1, 0, channel), TapValue(image, taps, 3, 0, channel),
                               nearWeight, farWeight));
}

uint16_t EstimateAlongColumn(const NefRawImage& image, const NefTaps& taps, Channel channel, double nearWeight,
                             double farWeight) {
  return SettleChannel(LineSum(TapValue(image, taps, 0, -3, channel), TapValue(image, taps, 0, -1, channel),
                               TapValue(image, taps, 0, 1, channel), TapValue(image, taps, 0, 3, channel),
                               nearWeight, farWeight));
}

// The 12-bit sample widened to 16 bits: its own top four bits repeated
// below, so 0 stays 0 and 4095 becomes 65535.
uint16_t Widen12(uint32_t sample) { return static_cast<uint16_t>(sample * 16 + (sample >> 8)); }

// The mosaic pixel of site (x, y): the sample in the channel the site
// samples, 0 in the other two.
ZcRgb48Pixel MosaicPixel(uint16_t value, int32_t x, int32_t y) {
  ZcRgb48Pixel pixel;
  if ((y & 1) == 1) {
    ((x & 1) == 1 ? pixel.red : pixel.green) = value;
  } else {
    ((x & 1) == 1 ? pixel.green : pixel.blue) = value;
  }
  return pixel;
}

// The stream position of the frame's first byte (in 64 bits, so a header
// base plus a large offset cannot wrap into the file); false when a list of
// strip offsets has no whole first value in the stream.
bool FramePosition(ZcStream& stream, const TiffDirectory& directory, uint64_t& position) {
  const NefRawSubIfd& raw = directory.RawSubIfd;
  const uint64_t base = directory.HeaderOffset;
  if (!raw.StripOffsetsSeen) {
    position = static_cast<uint64_t>(directory.SubIfdOffset) + kFrameAfterDirectory;
    return true;
  }
  // The first strip's offset, at its type's width: a single one or two
  // SHORTs lie in the entry's own field, a longer list at the position it
  // names. The frame runs on from there.
  const TiffDirectoryEntry entry{kTiffTagStripOffsets, raw.StripOffsetsType, raw.StripOffsetsCount,
                                 raw.StripOffsetsValue};
  TiffEntryValues offsets(stream, directory, entry);
  if (offsets.Readable() == 0) return false;
  position = base + offsets.Next();
  return true;
}

// The bytes of one packed row: two samples in three bytes.
int32_t RowBytes(const NefRawSubIfd& raw) { return 3 * raw.Width / 2; }

// Whether the raw directory describes a frame the reader takes, and where
// it begins. Compressed frames hold codes, not packed samples: such a file
// keeps its first directory's image rather than showing noise, as does one
// whose raw directory gives a field the frame is read by in a type, count or
// value it cannot hold (the frame is not known). An odd width
// would leave the last sample of each row without its second byte. A frame
// whose rows run past the stream's end is not taken, and `beyondStream`
// says so.
bool FrameTaken(ZcStream& stream, const TiffDirectory& directory, uint64_t& position, bool& beyondStream) {
  const NefRawSubIfd& raw = directory.RawSubIfd;
  if (raw.FieldRefused || raw.BitsPerSample != kRawBitsPerSample || raw.Compression != kUncompressed) return false;
  if (raw.Width < 1 || raw.Height < 1 || raw.Width > kMaxFrameSide || raw.Height > kMaxFrameSide ||
      (raw.Width & 1) != 0) {
    return false;
  }
  if (!FramePosition(stream, directory, position)) return false;
  const uint64_t frameBytes = static_cast<uint64_t>(RowBytes(raw)) * static_cast<uint64_t>(raw.Height);
  beyondStream = position + frameBytes > stream.GetSize();
  return !beyondStream;
}

}  // namespace

double EvaluateGainCurve(double v, const double* table, int32_t count) {
  constexpr double kReciprocal = 1.0 / 65535.0;
  const double position = (static_cast<double>(count - 1) * v) * kReciprocal;
  // The integer part, limited to the table; the test keeps the conversion
  // defined for any double.
  int32_t i = count - 1;
  if (position < static_cast<double>(count - 1)) i = position > 0.0 ? static_cast<int32_t>(position) : 0;
  double gain = table[i];
  if (i < count - 1) {
    double fraction = position - i;
    if (fraction < 0.0) fraction = 0.0;
    gain = fraction * table[i + 1] + (1.0 - fraction) * table[i];
  }
  return v * gain;
}

const double* NefBlueGainTable(float xRes, float yRes) {
  return 1.0 + static_cast<double>(yRes) < static_cast<double>(xRes) ? NefGainBlueWide : NefGainBlue;
}

void DemosaicBlueSite(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                      ZcRgb48Pixel& centre) {
  centre.green = EstimateTwoDimensions(image, taps, kRotatedTaps, &ZcRgb48Pixel::green, nearWeight, farWeight);
  centre.red = EstimateTwoDimensions(image, taps, kUprightTaps, &ZcRgb48Pixel::red, nearWeight, farWeight);
}

void DemosaicGreenSiteBlueRow(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                              ZcRgb48Pixel& centre) {
  centre.blue = EstimateAlongRow(image, taps, &ZcRgb48Pixel::blue, nearWeight, farWeight);
  centre.red = EstimateAlongColumn(image, taps, &ZcRgb48Pixel::red, nearWeight, farWeight);
}

void DemosaicGreenSiteRedRow(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                             ZcRgb48Pixel& centre) {
  centre.red = EstimateAlongRow(image, taps, &ZcRgb48Pixel::red, nearWeight, farWeight);
  centre.blue = EstimateAlongColumn(image, taps, &ZcRgb48Pixel::blue, nearWeight, farWeight);
}

void DemosaicRedSite(const NefRawImage& image, const NefTaps& taps, double nearWeight, double farWeight,
                     ZcRgb48Pixel& centre) {
  centre.green = EstimateTwoDimensions(image, taps, kRotatedTaps, &ZcRgb48Pixel::green, nearWeight, farWeight);
  centre.blue = EstimateTwoDimensions(image, taps, kUprightTaps, &ZcRgb48Pixel::blue, nearWeight, farWeight);
}

bool ZcCodecTiff::ReadNefRaw(ZcStream& stream, const TiffDirectory& directory, bool rawDirectory,
                             ZcPtr<ZcStreamable>& result) {
  if (!rawDirectory) {
    // A raw directory the file names but does not hold: the file is cut.
    return !(directory.IsTiffEp && directory.SubIfdOffset != 0 &&
             uint64_t{directory.HeaderOffset} + directory.SubIfdOffset >= stream.GetSize());
  }
  NefFrame frame;
  if (!LocateNefFrame(stream, directory, frame)) return !frame.beyondStream;
  UnpackNef12(stream, frame);
  DemosaicBayerCubic(*frame.image);
  ApplyNefGainCurves(frame.image, result);
  return true;
}

bool ZcCodecTiff::LocateNefFrame(ZcStream& stream, const TiffDirectory& directory, NefFrame& frame) {
  const NefRawSubIfd& raw = directory.RawSubIfd;
  uint64_t position = 0;
  if (!FrameTaken(stream, directory, position, frame.beyondStream)) return false;
  if (!ImageSizeAllowed(raw.Width, raw.Height, 48)) return false;

  ZcPtr<NefRawImage> image = ZcPtr<NefRawImage>::Adopt(new NefRawImage(raw.Width, raw.Height, 0, nullptr));
  ZcString reason;
  if (!image->CheckValid(reason)) return false;  // its constructor has shown the alert
  try {
    frame.row.assign(static_cast<size_t>(RowBytes(raw)), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  image->Clear();
  image->SetResolution(TiffResolution(raw.XResolutionNumerator, raw.XResolutionDenominator),
                       TiffResolution(raw.YResolutionNumerator, raw.YResolutionDenominator));
  frame.image = image;
  frame.width = raw.Width;
  frame.height = raw.Height;
  stream.Seek(static_cast<uint32_t>(position));
  return true;
}

int64_t ZcCodecTiff::NefFrameHeldBytes(ZcStream& stream, const TiffDirectory& directory) {
  const NefRawSubIfd& raw = directory.RawSubIfd;
  uint64_t position = 0;
  bool beyondStream = false;
  if (!FrameTaken(stream, directory, position, beyondStream)) return 0;
  return ZcSizeSum(PictureBytes(raw.Width, raw.Height, 48), RowBytes(raw));
}

void ZcCodecTiff::UnpackNef12(ZcStream& stream, NefFrame& frame) {
  NefRawImage& image = *frame.image;
  uint8_t* row = frame.row.data();
  const uint32_t rowSize = static_cast<uint32_t>(frame.row.size());
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint32_t delivered = stream.ReadBytes(row, rowSize);
    std::fill(row + std::min(delivered, rowSize), row + rowSize, 0);
    // Each three bytes hold a pair of columns: the first sample in the first
    // byte and the high half of the second, the other in the low half of the
    // second and the third.
    for (int32_t x = 0; x + 1 < frame.width; x += 2) {
      const uint8_t* bytes = row + 3 * (x / 2);
      const uint32_t first = bytes[0] * 16u + (bytes[1] >> 4);
      const uint32_t second = (bytes[1] & 15u) * 256u + bytes[2];
      image.PutPixel(MosaicPixel(Widen12(first), x, y), x, y);
      image.PutPixel(MosaicPixel(Widen12(second), x + 1, y), x + 1, y);
    }
  }
}

void ZcCodecTiff::DemosaicBayerCubic(NefRawImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  NefTaps taps;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t d = -3; d <= 3; ++d) taps.row[d + 3] = std::clamp(y + d, 0, height - 1);
    const double nearWeight = CubicKernel(0.5);
    const double farWeight = CubicKernel(1.5);
    for (int32_t x = 0; x < width; ++x) {
      ZcRgb48Pixel centre;
      image.GetPixel(centre, x, y);
      for (int32_t d = -3; d <= 3; ++d) taps.column[d + 3] = std::clamp(x + d, 0, width - 1);
      if ((y & 1) == 0) {
        if ((x & 1) == 0) {
          DemosaicBlueSite(image, taps, nearWeight, farWeight, centre);
        } else {
          DemosaicGreenSiteBlueRow(image, taps, nearWeight, farWeight, centre);
        }
      } else {
        if ((x & 1) == 0) {
          DemosaicGreenSiteRedRow(image, taps, nearWeight, farWeight, centre);
        } else {
          DemosaicRedSite(image, taps, nearWeight, farWeight, centre);
        }
      }
      image.PutPixel(centre, x, y);
    }
  }
}

void ZcCodecTiff::ApplyNefGainCurves(const ZcPtr<NefRawImage>& raw, ZcPtr<ZcStreamable>& result) {
  result = raw;
  NefRawImage& image = *raw;
  const double* blue = NefBlueGainTable(image.GetXRes(), image.GetYRes());
  const auto develop = [](uint16_t channel, const double* table) {
    double r = EvaluateGainCurve(static_cast<double>(channel), table, kNefGainEntries);
    if (r > 65535.0) r = 65535.0;
    return static_cast<uint16_t>(static_cast<int32_t>(r));
  };
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgb48Pixel pixel;
      image.GetPixel(pixel, x, y);
      pixel.red = develop(pixel.red, NefGainRed);
      pixel.green = develop(pixel.green, NefGainGreen);
      pixel.blue = develop(pixel.blue, blue);
      image.PutPixel(pixel, x, y);
    }
  }
}
