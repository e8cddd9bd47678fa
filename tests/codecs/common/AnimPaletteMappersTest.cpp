// The palette mappers: the colour cube, the fixed palette of four tints and
// the table mapper, each against its palette.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "codecs/common/anim/AnimLoader.h"
#include "codecs/common/anim/AnimPaletteMappers.h"

namespace {

// The three casts keep only the low 8 bits of each argument, so callers must stay within 0 to 255.
// The resulting word has its low byte clear.
uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return AnimPaletteWord(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
}

struct Mapping {
  std::string name;
  uint32_t colour;
  uint32_t mapped;
  int32_t index;
};

// Both mappers get a null state because they need none. The cube rounds each channel to a multiple
// of 0x33, then indexes as red + 6 * green + 36 * blue: grey 26 gives level 1 everywhere, so 1 + 6
// + 36 = 43, while 25 still rounds to 0. The fixed mapper picks one tint for all channels, so its
// answer need not be the nearest entry: 0x56, 0x34, 0x12 yields 0x33 grey although tint 1 holds
// 0x55, 0x11, 0x11.
TEST(AnimPaletteMappers, CubeAndFixedMapColoursToTheirEntries) {
  const std::vector<std::pair<const AnimPaletteMapper*, Mapping>> cases = {
      {&AnimCubeMapper, {"cube grey 25", Rgb(25, 25, 25), Rgb(0, 0, 0), 0}},
      {&AnimCubeMapper, {"cube grey 26", Rgb(26, 26, 26), Rgb(0x33, 0x33, 0x33), 43}},
      {&AnimCubeMapper, {"cube mixed", Rgb(0x56, 0x34, 0x12), Rgb(0x66, 0x33, 0x00), 8}},
      {&AnimCubeMapper, {"cube white, low bits set", Rgb(255, 255, 255) | 0xFF, Rgb(255, 255, 255), 215}},
      {&AnimFixedMapper, {"fixed black", Rgb(0, 0, 0), Rgb(0, 0, 0), 0}},
      {&AnimFixedMapper, {"fixed white", Rgb(255, 255, 255), Rgb(255, 255, 255), 255}},
      {&AnimFixedMapper, {"fixed blue", Rgb(0, 0, 255), Rgb(0, 0, 0xCC), 136}},
      {&AnimFixedMapper, {"fixed green", Rgb(0, 255, 0), Rgb(0x33, 0xFF, 0x33), 99}},
      {&AnimFixedMapper, {"fixed red", Rgb(255, 0, 0), Rgb(0xCC, 0, 0), 20}},
      {&AnimFixedMapper, {"fixed grey 0x80", Rgb(0x80, 0x80, 0x80), Rgb(0x88, 0x88, 0x88), 208}},
      {&AnimFixedMapper, {"fixed grey 0x7F", Rgb(0x7F, 0x7F, 0x7F), Rgb(0x77, 0x77, 0x77), 47}},
      {&AnimFixedMapper, {"fixed mixed", Rgb(0x56, 0x34, 0x12), Rgb(0x33, 0x33, 0x33), 3}},
  };
  // The white row with its low byte set shows that those bits must not affect either answer.
  for (const auto& [mapper, c] : cases) {
    EXPECT_EQ(mapper->mapcolour(nullptr, c.colour), c.mapped) << c.name;
    EXPECT_EQ(mapper->mapindex(nullptr, c.colour), c.index) << c.name;
  }
  // With no state to release, these pointers are null, so generic code must test freemapper before
  // calling it.
  EXPECT_EQ(AnimCubeMapper.freemapper, nullptr);
  EXPECT_EQ(AnimFixedMapper.freemapper, nullptr);
}

// For every colour (channels in steps of 5, and every grey), the entry the
// index names in the filled palette is the colour the mapper answers.
void ExpectIndexAndColourAgree(const AnimPaletteMapper& mapper, const void* state, int32_t entries) {
  // The extra last word is a sentinel that reveals a fill running past the stated count.
  std::vector<uint32_t> palette(static_cast<size_t>(entries) + 1, 0xABCDEF01u);
  ASSERT_EQ(mapper.fillpalette(state, palette.data()), entries);
  EXPECT_EQ(palette.back(), 0xABCDEF01u) << "written past its entries";
  auto check = [&](uint32_t colour) {
    const int32_t index = mapper.mapindex(state, colour);
    // The range check must come first because the index is used on the palette next. A failed
    // ASSERT here leaves only the lambda, so the loops go on to the next colour.
    ASSERT_TRUE(index >= 0 && index < entries) << index;
    ASSERT_EQ(palette[static_cast<size_t>(index)], mapper.mapcolour(state, colour)) << std::hex << colour;
  };
  for (uint32_t r = 0; r < 256; r += 5) {
    for (uint32_t g = 0; g < 256; g += 5) {
      for (uint32_t b = 0; b < 256; b += 5) check(Rgb(r, g, b));
    }
  }
  for (uint32_t v = 0; v < 256; ++v) check(Rgb(v, v, v));
}

TEST(AnimPaletteMappers, CubeAndFixedPalettesAgreeWithTheirMapping) {
  ExpectIndexAndColourAgree(AnimCubeMapper, nullptr, 216);
  ExpectIndexAndColourAgree(AnimFixedMapper, nullptr, 256);
  for (const auto& [mapper, entries] : {std::make_pair(&AnimCubeMapper, 216), std::make_pair(&AnimFixedMapper, 256)}) {
    std::vector<uint32_t> palette(static_cast<size_t>(entries));
    mapper->fillpalette(nullptr, palette.data());
    // The set drops duplicates, so equal sizes mean no colour occurs twice.
    EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()).size(), palette.size()) << "entries all differ";
    for (uint32_t word : palette) EXPECT_EQ(word & 0xFF, 0u);
  }
  std::vector<uint32_t> fixed(256);
  AnimFixedMapper.fillpalette(nullptr, fixed.data());
  // The low two bits of a fixed index select the tint, and bit 2 is the low bit of the red level.
  EXPECT_EQ(fixed[1], Rgb(0x11, 0x11, 0x11));
  EXPECT_EQ(fixed[4], Rgb(0x44, 0, 0));
  std::vector<uint32_t> cube(216);
  AnimCubeMapper.fillpalette(nullptr, cube.data());
  // Red varies fastest and blue slowest.
  EXPECT_EQ(cube[1], Rgb(0x33, 0, 0));
  EXPECT_EQ(cube[36], Rgb(0, 0, 0x33));
}

TEST(AnimPaletteMappers, TintStepsPlaceEveryChannelValue) {
  // tint: the first value of each level, and the level.
  const uint32_t starts[4][4] = {{0, 48, 112, 176}, {0, 64, 128, 192}, {0, 80, 144, 208}, {0, 96, 160, 224}};
  for (int32_t t = 0; t < 4; ++t) {
    for (int32_t level = 0; level < 4; ++level) {
      const uint32_t first = starts[t][level];
      const uint32_t last = level < 3 ? starts[t][level + 1] - 1 : 255;
      // Tint 2 at level 1 covers 80 to 143 and gives 17 * (4 + 2) = 102, or 0x66.
      const uint32_t want = 17 * (4 * static_cast<uint32_t>(level) + static_cast<uint32_t>(t));
      EXPECT_EQ(tintlevel(first, t), want) << t << " " << first;
      EXPECT_EQ(tintlevel(last, t), want) << t << " " << last;
    }
  }
  // Distance wraps every 64 values: 0x30 is 48 above tint 0 but only 16 below its next occurrence.
  EXPECT_EQ(tintdistance(0x30, 0), 16) << "3 and 0 are neighbours";
  EXPECT_EQ(tintdistance(0x20, 0), 32);
  EXPECT_EQ(tintdistance(0x10, 1), 0);
}

// A table mapper built as its users would: the colour table lists the
// palette's colours in order.
AnimTableMapperState* BuildTableMapper(const std::vector<uint32_t>& colours, uint32_t threshold) {
  auto* state = static_cast<AnimTableMapperState*>(AnimAllocZeroed(sizeof(AnimTableMapperState)));
  auto* table = static_cast<AnimColourTable*>(AnimAllocZeroed(sizeof(AnimColourTable)));
  state->table = table;
  state->count = static_cast<int32_t>(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    state->entries[i] = colours[i];
    table->thresholds[i] = threshold;
  }
  table->count = static_cast<uint32_t>(colours.size());
  // The table borrows the state's own entries, so it must not be used once the state is gone.
  table->colours = state->entries;
  return state;
}

TEST(AnimPaletteMappers, TheTableMapperSearchesItsColourTable) {
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 20; ++i) colours.push_back(Rgb(13 * i, 255 - 11 * i, (i * 37) % 256));
  // The variable is a void pointer because freemapper takes its address in order to clear it.
  void* state = BuildTableMapper(colours, 0);
  EXPECT_EQ(AnimTableMapper.mapindex(state, colours[7]), 7);
  EXPECT_EQ(AnimTableMapper.mapcolour(state, colours[7] | 0x01), colours[7]);
  // Entry 7 is 91, 178, 3, so this colour misses it by 2 in red alone.
  EXPECT_EQ(AnimTableMapper.mapindex(state, Rgb(13 * 7 + 2, 255 - 77, 3)), 7);
  ExpectIndexAndColourAgree(AnimTableMapper, state, 20);
  AnimTableMapper.freemapper(&state);
  EXPECT_EQ(state, nullptr);
  AnimTableMapper.freemapper(&state);  // null: nothing happens

  // A threshold ends the search at the first entry close enough.
  void* early = BuildTableMapper({Rgb(0, 0, 10), Rgb(0, 0, 1)}, 20);
  EXPECT_EQ(AnimTableMapper.mapindex(early, Rgb(0, 0, 0)), 0);
  AnimTableMapper.freemapper(&early);
}

}  // namespace
