/*
 * Builds the preview picture of a sound: format facts along the top, a framed red trace of the
 * first samples, and a magenta trace that averages seven stretches a sixtieth of a second apart.
 * The facts are made as WaveInfoLine values, which DrawWaveInfoLine sets and draws one at a time.
 * WavePeriodAverage returns plain numbers, none when the sound is too short, and
 * DrawWavePeriodAverage plots them with the same scaling as the red trace but on its own base
 * line.
 */
#include "codecs/more/WavePreview.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcNamedColors.h"
#include "text/ZcRichText.h"

namespace {

constexpr ZcRgbaFloats kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr ZcRgbaFloats kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr ZcRgbaFloats kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr ZcID kFaceMessage = ZcFourCC("DFnt");
constexpr int32_t kNameHeight = 14;
constexpr int32_t kLineHeight = 12;
constexpr double kLineTop = 4.0;

// 1/65535 as a float, widened: exactly 65537 / 2^32.
constexpr double kPlotFactor = 65537.0 / 4294967296.0;
// The last index, 1159, draws from column 588 to 589, just inside the frame's right edge at 590.
constexpr int32_t kTraceLimit = 1160;
constexpr int32_t kFirstColumn = 9;

constexpr double kPeriodFactor = 1.0 / 60.0;
constexpr int32_t kPasses = 7;
constexpr double kPassWeight = 1.0 / 7.0;
constexpr int64_t kFirstAveragedFrame = 1200;
constexpr int64_t kEndMargin = 35;

const char* const kTagNames[] = {"Undefined", "PCM", "USB_MIDI", "Standard MIDI"};
const char* const kChannelNames[] = {"Undefined", "Mono", "Stereo"};

// A name from `names`, or the value itself (as the 16 bits read, unsigned)
// where the table has none.
template <size_t N>
ZcString NameOrNumber(const char* const (&names)[N], int16_t value) {
  // Taken as unsigned, a tag of -2 becomes 65534 and fails the bound check instead of indexing
  // before the table.
  const uint16_t bits = static_cast<uint16_t>(value);
  if (bits < N) return ZcString(names[bits]);
  return ZcString(std::to_string(bits));
}

WaveInfoLine Line(ZcString text, double x, double y, int32_t height, const ZcRgbaFloats& colour) {
  return WaveInfoLine{std::move(text), ZcDPoint2d(x, y), height, colour};
}

ZcString Labelled(const char* label, int64_t value) { return ZcString(label + std::to_string(value)); }

void DrawSegment(ZcImage& picture, int32_t i, int32_t fromRow, int32_t toRow, const ZcRgbaFloats& colour) {
  // Two samples share a column: i = 2 and i = 3 both draw from column 10 to 11.
  const int32_t column = (i >> 1) + kFirstColumn;
  picture.DrawLineAliased(ZcPoint(column, fromRow), ZcPoint(column + 1, toRow), colour, 0, false, nullptr, 0);
}

void DrawLine(ZcImage& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ZcRgbaFloats& colour) {
  picture.DrawLineAliased(ZcPoint(x0, y0), ZcPoint(x1, y1), colour, 0, false, nullptr, 0);
}

}  // namespace

std::vector<WaveInfoLine> WaveFormatLines(const ZcWaveData& sound, const ZcString& fileName) {
  return {
      Line(fileName, 20, 2, kNameHeight, ColorGray25),
      Line(NameOrNumber(kTagNames, sound.formatTag), 100, kLineTop, kLineHeight, kBlue),
      Line(NameOrNumber(kChannelNames, sound.channels), 140, kLineTop, kLineHeight, ColorBlack),
      Line(Labelled("Rate: ", sound.sampleRate), 180, kLineTop, kLineHeight, ColorBlack),
      Line(Labelled("DpSec: ", sound.bytesPerSecond), 260, kLineTop, kLineHeight, ColorBlack),
      Line(Labelled("BlkSz: ", sound.blockSize), 360, kLineTop, kLineHeight, ColorBlack),
      Line(Labelled("Bits: ", sound.bitsPerSample), 420, kLineTop, kLineHeight, ColorBlack),
  };
}

WaveInfoLine WaveSamplesLine(uint32_t sampleCount) {
  return Line(Labelled("Samples: ", sampleCount), 480, kLineTop, kLineHeight, ColorGray80);
}

void DrawWaveInfoLine(ZcRichText& text, ZcImage& picture, const WaveInfoLine& line) {
  text.SetText(line.text, LookupMessageText(kFaceMessage, ZcString()), line.height, line.colour);
  text.Draw(picture, line.at, ZcDPoint2d(1.0, 1.0), true, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
}

// Scales by 640/65535 and cuts to a whole row: 1024 lands 10 rows past the base line.
int32_t WavePlotRow(double value, int32_t baseLine) {
  // Every 16-bit value and every average of them lands within +-400 rows.
  return static_cast<int32_t>(((value * 160.0) * kPlotFactor) * 4.0 + baseLine);
}

void DrawWavePlot(ZcImage& picture, const int16_t* first, uint32_t sampleCount) {
  DrawLine(picture, 10, 30, 590, 30, ColorGray50);
  DrawLine(picture, 590, 30, 590, 190, ColorGray50);
  DrawLine(picture, 590, 190, 10, 190, ColorGray50);
  DrawLine(picture, 10, 190, 10, 30, ColorGray50);
  // The limit is applied before the cast, so a huge count cannot turn negative. Fewer than two
  // samples leave the loop without a segment to draw.
  const int32_t end = static_cast<int32_t>(std::min<uint32_t>(sampleCount, kTraceLimit));
  for (int32_t i = 1; i < end; ++i) {
    DrawSegment(picture, i, WavePlotRow(first[i - 1], kWavePlotBaseLine), WavePlotRow(first[i], kWavePlotBaseLine),
                kRed);
  }
  DrawLine(picture, 34, 30, 34, 190, kBlue);
  DrawLine(picture, 401, 30, 401, 190, kBlue);
}

// Whole frames in a sixtieth of a second, cut down: a rate of 22050 gives 367, not 367.5.
uint32_t WavePeriodLength(uint32_t rate) { return static_cast<uint32_t>(rate * kPeriodFactor); }

int64_t WavePeriodFrame(uint32_t rate, uint32_t sampleCount, int32_t pass, uint32_t offset) {
  const double start = pass * kPeriodFactor;
  // Each pass starts from its exact time rather than from a multiple of the cut period, so the
  // error does not add up: at 22050, pass 3 starts at 2302, where three periods of 367 would give
  // 2301.
  const int64_t own = static_cast<int64_t>((rate * start + static_cast<double>(kFirstAveragedFrame)) + offset);
  // A frame too near the end is replaced by pass 0's frame for the same offset: with 2000 samples
  // the limit is 1965, so 2302 becomes 1200. The signed cast lets the limit go below zero for tiny
  // counts.
  return own > static_cast<int64_t>(sampleCount) - kEndMargin ? offset + kFirstAveragedFrame : own;
}

std::vector<double> WavePeriodAverage(uint32_t rate, const int16_t* first, uint32_t sampleCount) {
  const uint32_t period = WavePeriodLength(rate);
  // This keeps the replacement frame in range: an offset is below the period, so offset + 1200
  // stays below sampleCount. A period under 2 could not give a segment.
  if (period < 2 || sampleCount < static_cast<int64_t>(period) + kFirstAveragedFrame) return {};
  // Each value sums its own seven frames in pass order, so only the values
  // the trace shows are worked out.
  std::vector<double> average(std::min<uint32_t>(period, kTraceLimit), 0.0);
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    for (uint32_t offset = 0; offset < average.size(); ++offset) {
      const int64_t frame = WavePeriodFrame(rate, sampleCount, pass, offset);
      // Each pass adds a seventh of its sample, so the sum is already the mean.
      average[offset] = first[frame] * kPassWeight + average[offset];
    }
  }
  return average;
}

void DrawWavePeriodAverage(ZcImage& picture, const std::vector<double>& average) {
  // Starts at 1 because a segment joins a value to the one before it; an empty average draws
  // nothing.
  for (int32_t i = 1; i < static_cast<int32_t>(average.size()); ++i) {
    DrawSegment(picture, i, WavePlotRow(average[i - 1], kWaveAverageBaseLine),
                WavePlotRow(average[i], kWaveAverageBaseLine), kMagenta);
  }
}
