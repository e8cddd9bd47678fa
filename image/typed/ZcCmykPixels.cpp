#include "image/typed/ZcCmykPixels.h"

#include <cstddef>

namespace {

// A known entry of a table.
struct Knot {
  int index;
  int value;
};

// The table through its known entries, linear between neighbours and
// rounded half up. Rounding a rising line never makes a step larger than
// the line's steepest slope rounded up, so the tables keep their step
// limits; a test checks every entry.
template <size_t N>
constexpr std::array<uint8_t, 256> Interpolate(const Knot (&knots)[N]) {
  std::array<uint8_t, 256> table{};
  for (size_t k = 0; k + 1 < N; ++k) {
    const Knot from = knots[k];
    const Knot to = knots[k + 1];
    const int span = to.index - from.index;
    for (int i = from.index; i <= to.index; ++i) {
      const int rise = (to.value - from.value) * (i - from.index);
      table[static_cast<size_t>(i)] = static_cast<uint8_t>(from.value + (2 * rise + span) / (2 * span));
    }
  }
  return table;
}

// The smallest index of the largest value not above each removal 0..255 in
// a non-decreasing table that starts at 0.
constexpr std::array<uint8_t, 256> LargestNotAbove(const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> out{};
  for (int v = 0; v < 256; ++v) {
    int best = 0;
    for (int i = 1; i < 256 && table[static_cast<size_t>(i)] <= v; ++i) {
      if (table[static_cast<size_t>(i)] > table[static_cast<size_t>(best)]) best = i;
    }
    out[static_cast<size_t>(v)] = static_cast<uint8_t>(best);
  }
  return out;
}

// The smallest index whose value comes nearest each removal 0..255; a
// removal beyond the table's last value takes the last index, full ink.
constexpr std::array<uint8_t, 256> Nearest(const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> out{};
  for (int v = 0; v < 256; ++v) {
    int best = 255;
    if (v <= table[255]) {
      int bestDistance = 256;
      for (int i = 0; i < 256; ++i) {
        const int distance = table[static_cast<size_t>(i)] > v ? table[static_cast<size_t>(i)] - v
                                                               : v - table[static_cast<size_t>(i)];
        if (distance < bestDistance) {
          best = i;
          bestDistance = distance;
        }
      }
    }
    out[static_cast<size_t>(v)] = static_cast<uint8_t>(best);
  }
  return out;
}

// Whether each removal 0..255 up to the table's last value is a value the
// non-decreasing table skips.
constexpr std::array<bool, 256> Skipped(const std::array<uint8_t, 256>& table) {
  std::array<bool, 256> out{};
  for (int v = 0; v <= table[255]; ++v) out[static_cast<size_t>(v)] = true;
  for (const uint8_t value : table) out[value] = false;
  return out;
}

// Every sixteenth entry and the last, with the fixed runs (black 0 up to
// 12, cyan equal to its index up to 25) and their first steps.
constexpr Knot kBlack[] = {{0, 0},     {12, 0},    {13, 1},    {16, 1},    {32, 2},    {48, 3},
                           {64, 5},    {80, 10},   {96, 15},   {112, 21},  {128, 28},  {144, 42},
                           {160, 57},  {176, 82},  {192, 108}, {208, 144}, {224, 180}, {240, 219},
                           {255, 255}};
constexpr Knot kCyan[] = {{0, 0},     {25, 25},   {26, 27},   {32, 33},   {48, 48},   {64, 63},
                          {80, 79},   {96, 94},   {112, 104}, {128, 115}, {144, 123}, {160, 132},
                          {176, 140}, {192, 148}, {208, 154}, {224, 160}, {240, 161}, {255, 163}};
constexpr Knot kMagenta[] = {{0, 0},     {16, 11},   {32, 23},   {48, 34},   {64, 46},   {80, 57},
                             {96, 69},   {112, 78},  {128, 86},  {144, 94},  {160, 102}, {176, 111},
                             {192, 120}, {208, 126}, {224, 132}, {240, 133}, {255, 135}};
constexpr Knot kYellow[] = {{0, 0},     {16, 11},   {32, 22},   {48, 34},   {64, 45},   {80, 56},
                            {96, 67},   {112, 76},  {128, 84},  {144, 91},  {160, 99},  {176, 108},
                            {192, 116}, {208, 123}, {224, 130}, {240, 131}, {255, 132}};

constexpr std::array<uint8_t, 256> kBlackTable = Interpolate(kBlack);
constexpr std::array<uint8_t, 256> kCyanTable = Interpolate(kCyan);
constexpr std::array<uint8_t, 256> kMagentaTable = Interpolate(kMagenta);
constexpr std::array<uint8_t, 256> kYellowTable = Interpolate(kYellow);

}  // namespace

extern const std::array<uint8_t, 256> CmykBlackTable = kBlackTable;
extern const std::array<std::array<uint8_t, 256>, 3> CmykInkTables = {kCyanTable, kMagentaTable, kYellowTable};
extern const std::array<uint8_t, 256> CmykBlackForRemoval = LargestNotAbove(kBlackTable);
extern const std::array<std::array<uint8_t, 256>, 3> CmykInkForRemoval = {Nearest(kCyanTable), Nearest(kMagentaTable),
                                                                          Nearest(kYellowTable)};
extern const std::array<bool, 256> CmykCyanSkips = Skipped(kCyanTable);
