#pragma once
// Palette mappers of the animation library: each reduces direct colours (the
// loader's palette words) to a palette of at most 256 entries behind one
// table of four operations. The colour cube (6 x 6 x 6 levels) and the fixed
// palette (16 levels a channel in four tints) are arithmetic and keep no
// state; the table mapper searches a colour table held in its state.

#include <cstdint>

#include "codecs/common/anim/AnimLoader.h"

struct AnimPaletteMapper {
  // The palette entry chosen for the colour, as a palette word.
  uint32_t (*mapcolour)(const void* state, uint32_t colour);
  // The index of that entry.
  int32_t (*mapindex)(const void* state, uint32_t colour);
  // Writes every entry in index order and answers their number.
  int32_t (*fillpalette)(const void* state, uint32_t* palette);
  // Frees the state the variable holds and sets it to null; null for the
  // mappers without state.
  void (*freemapper)(void** variable);
};

extern const AnimPaletteMapper AnimCubeMapper;   // 216 entries
extern const AnimPaletteMapper AnimFixedMapper;  // 256 entries
extern const AnimPaletteMapper AnimTableMapper;  // count entries of its state

// The table mapper's state: one heap block (AnimAlloc) owning its colour
// table, another heap block. The palette lists the colour table's colours in
// the same order, so that an index the search answers names the entry that
// fillpalette writes there.
struct AnimTableMapperState {
  AnimColourTable* table = nullptr;
  int32_t count = 0;  // 1 to 256
  uint32_t entries[256] = {};
};

// The steps behind the cube and fixed mappers: the entry for a colour, its
// index when wantIndex is nonzero, else its palette word.
uint32_t cubematch(uint32_t colour, int32_t wantIndex);
uint32_t fixedmatch(uint32_t colour, int32_t wantIndex);
// How far a channel value's tint bits (4-5) lie from a tint on the cycle
// 0-1-2-3-0, times 16.
int32_t tintdistance(uint32_t value, int32_t tint);
// The fixed palette's level for a channel value within a tint.
uint32_t tintlevel(uint32_t value, int32_t tint);
