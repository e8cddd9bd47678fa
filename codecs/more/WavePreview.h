#pragma once
// The picture a WAVE read hands over: 600 x 200 pixels, white, with info
// lines across the top (the file name and the format fields of each format
// chunk, the running frame count of each data chunk), a framed red plot of
// the first 1160 samples of the first channel, two blue markers and, in
// magenta, that channel averaged over seven consecutive 1/60-second periods.
//
// The plot and the average share one mapping: sample i is drawn at column
// i / 2 + 9 (two samples a column), a value v at row
// trunc(((v * 160) * k) * 4 + base line), k being 1/65535 as a float.

#include <cstdint>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcString.h"

class ZcImage;
class ZcRichText;
struct ZcWaveData;

constexpr int32_t kWavePictureWidth = 600;
constexpr int32_t kWavePictureHeight = 200;
// The rows of value 0: the sample plot's and the period average's.
constexpr int32_t kWavePlotBaseLine = 110;
constexpr int32_t kWaveAverageBaseLine = 55;

// One info line: its text, where the top-left of its first character cell
// lands, its height and its colour.
struct WaveInfoLine {
  ZcString text;
  ZcDPoint2d at;
  int32_t height = 0;
  ZcRgbaFloats colour;
};

// What a format chunk shows, in drawing order: the file name, the format
// tag's name, the channel count's name, "Rate: ", "DpSec: ", "BlkSz: " and
// "Bits: " with their fields. A tag other than 0-3 or a channel count other
// than 0-2 shows its number.
std::vector<WaveInfoLine> WaveFormatLines(const ZcWaveData& sound, const ZcString& fileName);
// "Samples: " and the frame count so far.
WaveInfoLine WaveSamplesLine(uint32_t sampleCount);
// Sets the line into `text` in the face of the message 'DFnt' and draws it
// smoothed into `picture`.
void DrawWaveInfoLine(ZcRichText& text, ZcImage& picture, const WaveInfoLine& line);

// The row of value `value` over `baseLine`.
int32_t WavePlotRow(double value, int32_t baseLine);

// The mid-grey frame, the red trace of samples 0 to min(1160, count) - 1 of
// `first` and the two blue markers.
void DrawWavePlot(ZcImage& picture, const int16_t* first, uint32_t sampleCount);

// Frames in 1/60 second at `rate`: trunc(rate * the double nearest 1/60).
uint32_t WavePeriodLength(uint32_t rate);
// The frame that pass `pass` (0 to 6) reads for offset `offset` of the
// period: the pass's own frame, or the first pass's when its own lies past
// `sampleCount` - 35.
int64_t WavePeriodFrame(uint32_t rate, uint32_t sampleCount, int32_t pass, uint32_t offset);
// The averaged period, as far as the trace shows it (at most 1160 values);
// empty when the period is under 2 frames or the sound is shorter than a
// period after frame 1200, so that every frame read lies within the sound.
std::vector<double> WavePeriodAverage(uint32_t rate, const int16_t* first, uint32_t sampleCount);
// The magenta trace of `average`.
void DrawWavePeriodAverage(ZcImage& picture, const std::vector<double>& average);
