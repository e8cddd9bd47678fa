/*
 * Maps palette words to entries of three palettes, each behind a constant table of operations.
 * Within a mapper, the colour and index operations run the same match step and differ only in its
 * last argument, so both name the same entry. The fill operation must list the entries in the
 * order those indices count them, so an index formula and its fill loop have to change together.
 * Only the table mapper reads the state pointer; the other two are pure arithmetic.
 */
#include "codecs/common/anim/AnimPaletteMappers.h"

namespace {

uint32_t Red(uint32_t word) { return (word >> 8) & 0xFF; }
uint32_t Green(uint32_t word) { return (word >> 16) & 0xFF; }
uint32_t Blue(uint32_t word) { return (word >> 24) & 0xFF; }

uint32_t Word(uint32_t red, uint32_t green, uint32_t blue) { return (red << 8) | (green << 16) | (blue << 24); }

// Index layout of the fixed palette, from bit 0: the tint (2 bits), the red
// block's low bit, the blue block's low bit, the red block's high bit, the
// green block (2 bits), the blue block's high bit.
uint32_t FixedIndex(uint32_t tint, uint32_t red, uint32_t green, uint32_t blue) {
  // Blocks and tint must be 0 to 3. Tint 1, red 2, green 3, blue 1 give 1 + 8 + 16 + 96 = 121,
  // which fixedfill unpacks to the same four values.
  return tint | ((red & 1) << 2) | ((blue & 1) << 3) | ((red >> 1) << 4) | (green << 5) | ((blue >> 1) << 7);
}

// Multiplying by 17 repeats a 4-bit value in both halves of the byte: block 2, tint 1 give 9 x 17
// = 153 (0x99), and the largest, 15, gives 255.
uint32_t FixedLevel(uint32_t block, uint32_t tint) { return 17 * (4 * block + tint); }

uint32_t cubecolour(const void* /*state*/, uint32_t colour) { return cubematch(colour, 0); }
int32_t cubeindex(const void* /*state*/, uint32_t colour) { return static_cast<int32_t>(cubematch(colour, 1)); }

int32_t cubefill(const void* /*state*/, uint32_t* palette) {
  for (uint32_t b = 0; b < 6; ++b) {
    for (uint32_t g = 0; g < 6; ++g) {
      for (uint32_t r = 0; r < 6; ++r) palette[36 * b + 6 * g + r] = Word(51 * r, 51 * g, 51 * b);
    }
  }
  // Words 216 to 255 of the caller's palette are left as they were.
  return 216;
}

uint32_t fixedcolour(const void* /*state*/, uint32_t colour) { return fixedmatch(colour, 0); }
int32_t fixedindex(const void* /*state*/, uint32_t colour) { return static_cast<int32_t>(fixedmatch(colour, 1)); }

int32_t fixedfill(const void* /*state*/, uint32_t* palette) {
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t tint = i & 3;
    const uint32_t red = ((i >> 2) & 1) | (((i >> 4) & 1) << 1);
    const uint32_t blue = ((i >> 3) & 1) | (((i >> 7) & 1) << 1);
    const uint32_t green = (i >> 5) & 3;
    palette[i] = Word(FixedLevel(red, tint), FixedLevel(green, tint), FixedLevel(blue, tint));
  }
  return 256;
}

const AnimTableMapperState& State(const void* state) { return *static_cast<const AnimTableMapperState*>(state); }

uint32_t tablecolour(const void* state, uint32_t colour) { return AnimNearestColour(*State(state).table, colour, 0); }

int32_t tableindex(const void* state, uint32_t colour) {
  return static_cast<int32_t>(AnimNearestColour(*State(state).table, colour, 1));
}

int32_t tablefill(const void* state, uint32_t* palette) {
  const AnimTableMapperState& s = State(state);
  for (int32_t i = 0; i < s.count; ++i) palette[i] = s.entries[i];
  return s.count;
}

// The table goes first because its pointer lives in the state block. AnimFree clears only the
// local pointer, so the caller's variable is cleared separately.
void tablefree(void** variable) {
  auto* state = static_cast<AnimTableMapperState*>(*variable);
  if (state == nullptr) return;
  AnimFreeColourTable(state->table);
  AnimFree(state);
  *variable = nullptr;
}

}  // namespace

const AnimPaletteMapper AnimCubeMapper = {&cubecolour, &cubeindex, &cubefill, nullptr};
const AnimPaletteMapper AnimFixedMapper = {&fixedcolour, &fixedindex, &fixedfill, nullptr};
const AnimPaletteMapper AnimTableMapper = {&tablecolour, &tableindex, &tablefill, &tablefree};

uint32_t cubematch(uint32_t colour, int32_t wantIndex) {
  // 51 is odd, so no channel value lies half-way between two levels.
  const uint32_t r = (Red(colour) + 25) / 51;
  // Adding 25 rounds to the nearest step: 76 gives 1 (level 51), 77 gives 2 (level 102), and 255
  // gives 5, the highest.
  const uint32_t g = (Green(colour) + 25) / 51;
  const uint32_t b = (Blue(colour) + 25) / 51;
  return wantIndex ? 36 * b + 6 * g + r : Word(51 * r, 51 * g, 51 * b);
}

int32_t tintdistance(uint32_t value, int32_t tint) {
  // The mask wraps negative differences: bits 0 against tint 3 give -3 & 3 = 1, one step apart.
  const int32_t apart = (static_cast<int32_t>((value >> 4) & 3) - tint) & 3;
  return 16 * (apart == 3 ? 1 : apart);
}

uint32_t tintlevel(uint32_t value, int32_t tint) {
  uint32_t block = value >> 6;
  const int32_t d = static_cast<int32_t>((value >> 4) & 3) - tint;
  // A neighbouring block can be closer: 112 with tint 0 has block 1 and d = 3, so it moves up to
  // level 136 instead of 68. The block limits keep levels within 0 to 255.
  if (d == 3 && block < 3) ++block;
  if (d <= -2 && block > 0) --block;
  return FixedLevel(block, static_cast<uint32_t>(tint));
}

uint32_t fixedmatch(uint32_t colour, int32_t wantIndex) {
  const uint32_t red = Red(colour);
  const uint32_t green = Green(colour);
  const uint32_t blue = Blue(colour);
  int32_t tint = 0;
  int32_t best = 0;
  // One tint serves all three channels, weighted as in AnimColourDistance; a tie keeps the lower
  // tint. Red 0x10 with green and blue 0 costs 48 for tint 0 but 176 for tint 1, so green outvotes
  // red.
  for (int32_t t = 0; t < 4; ++t) {
    const int32_t sum = 10 * tintdistance(green, t) + 3 * tintdistance(red, t) + tintdistance(blue, t);
    if (t == 0 || sum < best) {
      best = sum;
      tint = t;
    }
  }
  const uint32_t r = tintlevel(red, tint);
  const uint32_t g = tintlevel(green, tint);
  const uint32_t b = tintlevel(blue, tint);
  if (!wantIndex) return Word(r, g, b);
  // A level 17 x (4q + t) gives its block q back as level / 68.
  return FixedIndex(static_cast<uint32_t>(tint), r / 68, g / 68, b / 68);
}
