// The picture of a WAVE read: the plot's mapping, frame and markers, the
// period average, and the info lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codecs/more/WavePreview.h"
#include "codecs/more/ZcWaveData.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "text/ZcRichText.h"
#include "tests/support/TestSupport.h"

namespace {

// Draws parts of the wave picture onto a white 600 by 200 image and checks them by counting and
// locating pixels of exact colours. Each part has its own colour, so one scan of the picture can
// tell the frame, the markers and the two traces apart. The arithmetic behind the drawing (rows,
// period lengths, frame positions and averages) is also tested directly, with values on both sides
// of each limit. The info lines are checked first as text, then as pixels blended between white
// and the line's colour.
struct WaveRgb {
  int red, green, blue;
  // Alpha takes no part in the comparison, as WaveRgb does not carry it.
  bool operator==(const WaveRgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

// White is the background, grey the frame, red the sample trace, blue the two markers and magenta
// the period average.
constexpr WaveRgb kWaveWhite{255, 255, 255};
constexpr WaveRgb kWaveGrey{127, 127, 127};
constexpr WaveRgb kWaveRed{255, 0, 0};
constexpr WaveRgb kWaveBlue{0, 0, 255};
constexpr WaveRgb kWaveMagenta{255, 0, 255};

ZcPtr<ZcImage> WhitePicture() {
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(600, 200));
  // The fill gives a known background, which the pixel counts and the text test's search for
  // non-white pixels depend on.
  picture->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
  return picture;
}

WaveRgb At(ZcImage& picture, int32_t x, int32_t y) {
  const ZcRgba32Pixel p = picture.GetPixelRgba32(x, y);
  return WaveRgb{p.red, p.green, p.blue};
}

// The pixels of the picture that match `which`, as (x, y) pairs.
std::vector<std::pair<int32_t, int32_t>> PixelsWhere(ZcImage& picture, const std::function<bool(const WaveRgb&)>& which) {
  std::vector<std::pair<int32_t, int32_t>> found;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      // The scan goes row by row, so pairs come sorted by y and then x. Tests that take the first
      // and last pair as the leftmost and rightmost pixel need them all on one row.
      if (which(At(picture, x, y))) found.emplace_back(x, y);
    }
  }
  return found;
}

// Only exact matches count; a pixel blended with the background is not included.
size_t CountOf(ZcImage& picture, const WaveRgb& colour) {
  return PixelsWhere(picture, [&](const WaveRgb& p) { return p == colour; }).size();
}

// About 102.4 units make one row, and the sum with the base line is what gets cut toward zero:
// 8191 / 102.4 + 110 = 189.99 gives 189. Negative values therefore move up at once (-1 gives
// 109.99, row 109), yet -11366 gives -0.996 and stays on row 0. That -8192 lands on 29 and not 30
// shows the scale to be slightly above 1 / 102.4. Rows outside the picture, such as -210 or 429,
// are returned without clamping.
TEST(WavePreviewTest, ValuesMapToRowsByTruncation) {
  const struct {
    double value;
    int32_t baseLine;
    int32_t row;
  } cases[] = {
      // the sample plot
      {0, 110, 110},
      {1, 110, 110},
      {102, 110, 110},
      {-1, 110, 109},
      {103, 110, 111},
      {8191, 110, 189},
      {8192, 110, 190},
      {8294, 110, 190},
      {8295, 110, 191},
      {-8191, 110, 30},
      {-8192, 110, 29},
      {9215, 110, 199},
      {9216, 110, 200},
      {-11366, 110, 0},
      {-11264, 110, 0},
      {-11367, 110, -1},
      {-32768, 110, -210},
      {32767, 110, 429},
      // the period average
      {0, 55, 55},
      {-0.001, 55, 54},
      {102.39, 55, 55},
      {102.4, 55, 56},
      {1024, 55, 65},
      {-1024, 55, 44},
      {14746, 55, 199},
      {14848, 55, 200},
      {-5632, 55, 0},
      {-5734, 55, 0},
      {-5735, 55, -1},
      {32767, 55, 374},
      {-32768, 55, -265},
  };
  for (const auto& c : cases) EXPECT_EQ(WavePlotRow(c.value, c.baseLine), c.row) << c.value << " over " << c.baseLine;
}

TEST(WavePreviewTest, TheFrameIsAClosedOutlineUnderTheMarkers) {
  ZcPtr<ZcImage> picture = WhitePicture();
  // Without samples the plot still draws its frame and markers, which isolates them here.
  DrawWavePlot(*picture, nullptr, 0);
  // A line includes both its ends: 1480 outline pixels, four of them under
  // the markers, which run from row 30 to row 190.
  EXPECT_EQ(CountOf(*picture, kWaveGrey), 1480u - 4);
  for (const int32_t x : {34, 401}) {
    for (int32_t y = 30; y <= 190; ++y) EXPECT_EQ(At(*picture, x, y), kWaveBlue) << x << ", " << y;
  }
  // Rows 30 to 190 with both ends are 161 pixels for each marker, and the total shows that no blue
  // lies elsewhere.
  EXPECT_EQ(CountOf(*picture, kWaveBlue), 2u * 161);
  for (const auto& corner :
       {std::make_pair(10, 30), std::make_pair(590, 30), std::make_pair(590, 190), std::make_pair(10, 190)}) {
    EXPECT_EQ(At(*picture, corner.first, corner.second), kWaveGrey) << corner.first << ", " << corner.second;
  }
  // The pixel just inside the corner stays white, so the frame is an outline and not a filled box.
  EXPECT_EQ(At(*picture, 11, 31), kWaveWhite);
}

TEST(WavePreviewTest, TheTraceDrawsTwoSamplesAColumnFromColumn9) {
  {
    // A silent channel: one red run on row 110 from column 9 to 589 (the
    // 1159 segments of samples 0 to 1159), broken only by the markers.
    ZcPtr<ZcImage> picture = WhitePicture();
    // More samples than the 1160 the plot can show, so the run's right end tests the limit and not
    // the end of the data.
    const std::vector<int16_t> silence(1300, 0);
    DrawWavePlot(*picture, silence.data(), static_cast<uint32_t>(silence.size()));
    for (int32_t x = 9; x <= 589; ++x) EXPECT_EQ(At(*picture, x, 110), (x == 34 || x == 401) ? kWaveBlue : kWaveRed) << x;
    // The trace stops one column before the frame's right edge and does not paint over it.
    EXPECT_EQ(At(*picture, 590, 110), kWaveGrey);
    // Columns 9 to 589 are 581 pixels, less the two that the markers cover.
    EXPECT_EQ(CountOf(*picture, kWaveRed), 581u - 2);
  }
  {
    // Two samples, 0 then 1024: column 9 from row 110 to 119, then (10, 120).
    ZcPtr<ZcImage> picture = WhitePicture();
    const int16_t samples[] = {0, 1024};
    DrawWavePlot(*picture, samples, 2);
    // 1024 lies ten rows below the base line. The line climbs through those rows in column 9 and
    // enters column 10 only for its last pixel.
    for (int32_t y = 110; y <= 119; ++y) EXPECT_EQ(At(*picture, 9, y), kWaveRed) << y;
    EXPECT_EQ(At(*picture, 9, 120), kWaveWhite);
    EXPECT_EQ(At(*picture, 10, 120), kWaveRed);
    // Ten pixels in column 9 and one in column 10.
    EXPECT_EQ(CountOf(*picture, kWaveRed), 11u);
  }
  {
    // One sample draws no trace.
    ZcPtr<ZcImage> picture = WhitePicture();
    const int16_t samples[] = {5000};
    DrawWavePlot(*picture, samples, 1);
    EXPECT_EQ(CountOf(*picture, kWaveRed), 0u);
  }
}

TEST(WavePreviewTest, PeriodsStartEvery60thOfASecondAfterFrame1200) {
  const struct {
    uint32_t rate;
    uint32_t length;
  } lengths[] = {{0, 0},       {59, 0},      {60, 1},      {119, 1},     {120, 2},      {8000, 133},
                 {11025, 183}, {22050, 367}, {44100, 735}, {48000, 800}, {96000, 1600}, {4294967295u, 71582788}};
  // The division by 60 drops the remainder: 119 gives 1 and 120 gives 2. The largest 32-bit rate
  // must not be taken as negative.
  for (const auto& c : lengths) EXPECT_EQ(WavePeriodLength(c.rate), c.length) << c.rate;

  const int64_t at44100[] = {1200, 1935, 2670, 3405, 4140, 4875, 5610};
  const int64_t at48000[] = {1200, 2000, 2800, 3600, 4400, 5200, 6000};
  for (int32_t pass = 0; pass < 7; ++pass) {
    EXPECT_EQ(WavePeriodFrame(44100, 6379, pass, 0), at44100[pass]);
    // 6379 is the smallest count at which no pass falls back: the highest frame asked for is 5610
    // + 734 = 6344, which is exactly 6379 - 35.
    EXPECT_EQ(WavePeriodFrame(44100, 6379, pass, 734), at44100[pass] + 734);
    EXPECT_EQ(WavePeriodFrame(48000, 10000, pass, 0), at48000[pass]);
  }
  // A pass whose frame lies past the last 35 falls back to the first pass's.
  EXPECT_EQ(WavePeriodFrame(44100, 6378, 6, 733), 5610 + 733);
  // With one frame fewer the last usable frame is 6343, so 6344 is replaced by the first pass's
  // frame at the same offset, 1934.
  EXPECT_EQ(WavePeriodFrame(44100, 6378, 6, 734), 1200 + 734);
  EXPECT_EQ(WavePeriodFrame(44100, 5000, 5, 90), 4875 + 90);
  // The limit is 5000 - 35 = 4965: offset 90 reaches it exactly and offset 91 passes it.
  EXPECT_EQ(WavePeriodFrame(44100, 5000, 5, 91), 1200 + 91);
  // Pass 6 would start at 5610, already past 4965, so it falls back from its first offset on.
  EXPECT_EQ(WavePeriodFrame(44100, 5000, 6, 0), 1200);
}

TEST(WavePreviewTest, TheAverageAddsSevenWeightedFramesAndIsLeftOutForShortSounds) {
  const std::vector<int16_t> ones(2000, 1);
  const std::vector<double> average = WavePeriodAverage(44100, ones.data(), 2000);
  ASSERT_EQ(average.size(), 735u);
  // Adding 1.0 / 7.0 seven times in doubles ends just below 1. The exact comparison fixes the
  // method: each frame is weighted and then added, where dividing a whole sum by 7 would give 1.0.
  for (const double value : average) EXPECT_EQ(value, 0.9999999999999998);
  const std::vector<int16_t> sevens(2000, 7);
  EXPECT_EQ(WavePeriodAverage(44100, sevens.data(), 2000)[100], 7.0);

  // Each offset takes its own frames: pass p reads frame 1200 + 735 p + j.
  std::vector<int16_t> frames(7000);
  // The values repeat every 1000 frames and the passes lie 735 apart, so at offset 10 they read
  // 210, 945, 680, 415, 150, 885 and 620. A wrong pass or offset would change the sum.
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i % 1000);
  const std::vector<double> spread = WavePeriodAverage(44100, frames.data(), 7000);
  double expected = 0.0;
  // Floating-point sums depend on their order, so the expected value is built from pass 0 upwards
  // to allow an exact comparison.
  for (int32_t pass = 0; pass < 7; ++pass) expected = frames[1200 + 735 * pass + 10] * (1.0 / 7.0) + expected;
  EXPECT_EQ(spread[10], expected);

  // The trace shows at most 1160 values.
  const std::vector<int16_t> long_(3000, 0);
  // The period is 96000 / 60 = 1600 frames, cut to 1160; the 2800 frames given are just the 1600 +
  // 1200 it needs.
  EXPECT_EQ(WavePeriodAverage(96000, long_.data(), 2800).size(), 1160u);
  // Left out: a period under two frames, or fewer than period + 1200 frames.
  EXPECT_TRUE(WavePeriodAverage(0, ones.data(), 2000).empty());
  EXPECT_TRUE(WavePeriodAverage(119, ones.data(), 2000).empty());
  // A rate of 120 has the shortest period averaged, two frames, and needs 2 + 1200 = 1202 frames;
  // the next check is one short.
  EXPECT_EQ(WavePeriodAverage(120, ones.data(), 1202).size(), 2u);
  EXPECT_TRUE(WavePeriodAverage(120, ones.data(), 1201).empty());
  EXPECT_TRUE(WavePeriodAverage(44100, ones.data(), 1934).empty());
  EXPECT_EQ(WavePeriodAverage(44100, ones.data(), 1935).size(), 735u);
}

TEST(WavePreviewTest, TheAverageIsTracedInMagentaAroundRow55) {
  ZcPtr<ZcImage> picture = WhitePicture();
  // An average of zeros lies flat on its base line, and nothing but this trace is drawn on the
  // picture.
  DrawWavePeriodAverage(*picture, std::vector<double>(735, 0.0));
  const auto magenta = PixelsWhere(*picture, [](const WaveRgb& p) { return p == kWaveMagenta; });
  ASSERT_EQ(magenta.size(), 369u);  // columns 9 to 377
  for (const auto& pixel : magenta) EXPECT_EQ(pixel.second, 55);
  EXPECT_EQ(magenta.front().first, 9);
  // All the pixels share row 55, so the last one found is also the rightmost.
  EXPECT_EQ(magenta.back().first, 377);
}

// --- Info lines ---------------------------------------------------------------------

const WaveInfoLine& LineOf(const std::vector<WaveInfoLine>& lines, size_t index) { return lines.at(index); }

// Some tags and channel counts show as words and the rest as numbers. Signedness differs between
// the fields: a tag stored as -2 is shown as 65534, while bits of -1 stay -1.
TEST(WavePreviewTest, FormatLinesShowNamesAndPlainNumbers) {
  const struct {
    const char* name;
    std::function<void(ZcWaveData&)> set;
    size_t line;
    const char* text;
  } cases[] = {
      {"tag 0", [](ZcWaveData& d) { d.formatTag = 0; }, 1, "Undefined"},
      {"tag 1", [](ZcWaveData& d) { d.formatTag = 1; }, 1, "PCM"},
      {"tag 2", [](ZcWaveData& d) { d.formatTag = 2; }, 1, "USB_MIDI"},
      {"tag 3", [](ZcWaveData& d) { d.formatTag = 3; }, 1, "Standard MIDI"},
      {"tag 4", [](ZcWaveData& d) { d.formatTag = 4; }, 1, "4"},
      {"tag 0xFFFE", [](ZcWaveData& d) { d.formatTag = -2; }, 1, "65534"},
      {"no channels", [](ZcWaveData& d) { d.channels = 0; }, 2, "Undefined"},
      {"one channel", [](ZcWaveData& d) { d.channels = 1; }, 2, "Mono"},
      {"two channels", [](ZcWaveData& d) { d.channels = 2; }, 2, "Stereo"},
      {"six channels", [](ZcWaveData& d) { d.channels = 6; }, 2, "6"},
      {"rate", [](ZcWaveData& d) { d.sampleRate = 44100; }, 3, "Rate: 44100"},
      {"rate 0", [](ZcWaveData& d) { d.sampleRate = 0; }, 3, "Rate: 0"},
      {"rate of 32 bits", [](ZcWaveData& d) { d.sampleRate = 0xFFFFFFFF; }, 3, "Rate: 4294967295"},
      {"data rate", [](ZcWaveData& d) { d.bytesPerSecond = 44100; }, 4, "DpSec: 44100"},
      {"data rate of 32 bits", [](ZcWaveData& d) { d.bytesPerSecond = 0x80000000; }, 4, "DpSec: 2147483648"},
      {"block of 16 bits", [](ZcWaveData& d) { d.blockSize = 65535; }, 5, "BlkSz: 65535"},
      {"bits 16", [](ZcWaveData& d) { d.bitsPerSample = 16; }, 6, "Bits: 16"},
      {"bits 0xFFFF", [](ZcWaveData& d) { d.bitsPerSample = -1; }, 6, "Bits: -1"},
      {"bits 0x8000", [](ZcWaveData& d) { d.bitsPerSample = -32768; }, 6, "Bits: -32768"},
  };
  for (const auto& c : cases) {
    // A new sound for each case, so a field set by one case cannot reach the next.
    ZcWaveData sound;
    c.set(sound);
    const std::vector<WaveInfoLine> lines = WaveFormatLines(sound, ZcString("song.wav"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(LineOf(lines, c.line).text.Std(), c.text) << c.name;
    EXPECT_EQ(lines[0].text.Std(), "song.wav");
  }
  EXPECT_EQ(WaveSamplesLine(123456).text.Std(), "Samples: 123456");
  // Above 2147483647, so a count printed as a signed 32-bit number would come out negative.
  EXPECT_EQ(WaveSamplesLine(3000000000u).text.Std(), "Samples: 3000000000");
}

TEST(WavePreviewTest, EachLineIsDrawnAtItsPointInItsColour) {
  ZcShellCapture shell;
  ZcWaveData sound;
  sound.formatTag = 1;
  sound.channels = 2;
  sound.sampleRate = 44100;
  sound.bytesPerSecond = 176400;
  sound.blockSize = 4;
  sound.bitsPerSample = 16;
  std::vector<WaveInfoLine> lines = WaveFormatLines(sound, ZcString("song.wav"));
  // The sample count is not among the format lines; it is added here as the eighth line.
  lines.push_back(WaveSamplesLine(4410));
  const struct {
    double x, y;
    int32_t height;
    WaveRgb colour;
  } expected[] = {{20, 2, 14, {63, 63, 63}}, {100, 4, 12, kWaveBlue},          {140, 4, 12, {0, 0, 0}},
                  {180, 4, 12, {0, 0, 0}},   {260, 4, 12, {0, 0, 0}},      {360, 4, 12, {0, 0, 0}},
                  {420, 4, 12, {0, 0, 0}},   {480, 4, 12, {204, 204, 204}}};
  ASSERT_EQ(lines.size(), 8u);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text.Std());
    EXPECT_EQ(lines[i].at.x, expected[i].x);
    EXPECT_EQ(lines[i].at.y, expected[i].y);
    EXPECT_EQ(lines[i].height, expected[i].height);
    // Each line gets a picture of its own, so the pixels found below belong to that line alone.
    ZcPtr<ZcImage> picture = WhitePicture();
    ZcRichText text;
    DrawWaveInfoLine(text, *picture, lines[i]);
    // Every pixel the text touches lies right of and below its point, and
    // is a blend of white and the line's colour, which its darkest pixels
    // come close to.
    const WaveRgb c = expected[i].colour;
    // Anything not pure white counts as touched, including the faint edges of the letters.
    const auto touched = PixelsWhere(*picture, [](const WaveRgb& p) { return !(p == kWaveWhite); });
    ASSERT_FALSE(touched.empty());
    // Will hold the smallest distance of any touched pixel from the line's colour, starting from
    // the largest possible.
    int32_t nearest = 255;
    for (const auto& pixel : touched) {
      EXPECT_GE(pixel.first, expected[i].x);
      EXPECT_GE(pixel.second, expected[i].y);
      EXPECT_LE(pixel.second, expected[i].y + expected[i].height + 4);
      const WaveRgb p = At(*picture, pixel.first, pixel.second);
      // On the line from white to the colour: the same share of the way in
      // every channel the colour changes.
      for (const int32_t channel : {0, 1, 2}) {
        const int32_t target = channel == 0 ? c.red : channel == 1 ? c.green : c.blue;
        const int32_t value = channel == 0 ? p.red : channel == 1 ? p.green : p.blue;
        // Blending moves a channel from 255 down toward its target, so it can never fall below the
        // target.
        EXPECT_LE(target, value);
        // A channel already at 255 in the line's colour must not change: blue text lowers red and
        // green only.
        if (target == 255) {
          EXPECT_EQ(value, 255);
        }
      }
      // A pixel is as far off as its worst channel: (40, 40, 255) against blue is 40 away. The
      // minimum then keeps the closest pixel.
      nearest = std::min(nearest, std::max({p.red - c.red, p.green - c.green, p.blue - c.blue}));
    }
    // Thin smoothed strokes may have no pixel of the full colour, so the closest one may be up to
    // 64 away.
    EXPECT_LE(nearest, 64);
  }
}

}  // namespace
