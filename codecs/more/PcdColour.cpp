/*
 * Computes the weight tables behind the sample conversion and the tone tables, fixed or measured.
 * The terms are filled by a constructor during static initialisation, so samples must not be
 * converted before that has run. For a measured curve, TonePointsFromHistogram takes the finished
 * histogram and FillToneTable then stretches between the points it returns.
 */
#include "codecs/more/PcdColour.h"

PcdConversionTerms::PcdConversionTerms() {
  for (int32_t v = 0; v < 256; ++v) {
    luma[v] = 2.814976 * v;
    redC2[v] = 2.6460672 * (v - kPcdNeutralC2);
    greenC1[v] = 0.7908352 * (v - kPcdNeutralC1);
    greenC2[v] = 1.34784 * (v - kPcdNeutralC2);
    blueC1[v] = 4.0720896 * (v - kPcdNeutralC1);
  }
}

const PcdConversionTerms kPcdConversionTerms;

namespace {

uint16_t PcdClampedLevel(double level) {
  if (level <= 0) return 0;
  if (level >= 65535) return 65535;
  return static_cast<uint16_t>(level);
}

}  // namespace

void FillDefaultToneTable(uint16_t table[kPcdToneEntries]) {
  for (int32_t i = 0; i < kPcdToneEntries; ++i) {
    // Entry 325 gives 225 * 65535 / 450 = 32767, the fraction dropped.
    const int32_t level = (i - 100) * 65535 / 450;
    table[i] = static_cast<uint16_t>(level < 0 ? 0 : level > 65535 ? 65535 : level);
  }
}

PcdTonePoints TonePointsFromHistogram(const uint32_t histogram[kPcdToneEntries]) {
  uint64_t total = 0;
  for (int32_t i = 0; i < kPcdToneEntries; ++i) total += histogram[i];
  PcdTonePoints points;
  uint64_t sum = 0;
  for (int32_t i = 0; i < kPcdToneEntries; ++i) {
    sum += histogram[i];
    // An empty histogram never passes this test, so the defaults 1 and 530 stand.
    if (sum > total / 200) {
      points.black = i < 1 ? 1 : i > 200 ? 200 : i;
      break;
    }
  }
  sum = 0;
  points.white = 530;
  for (int32_t i = kPcdToneEntries - 1; i >= 0; --i) {
    sum += histogram[i];
    if (sum > total / 300) {
      if (i > points.white) points.white = i;
      break;
    }
  }
  return points;
}

void FillToneTable(uint16_t table[kPcdToneEntries], const PcdTonePoints& points) {
  // Measured points lie at least 330 apart (200 to 530), so the span is not zero.
  const double span = points.white - points.black;
  for (int32_t i = 0; i < kPcdToneEntries; ++i) table[i] = PcdClampedLevel((i - points.black) * 65535.0 / span);
}
