#pragma once
// ZcTiling: the two tiling-mode letters of a skin element (the first and the
// second direction); the skin code gives the letters their meaning (the
// layout uses T, C, L and R).

#include <cstdint>

struct ZcTiling {
  char first = 0;
  char second = 0;

  constexpr ZcTiling() = default;
  constexpr ZcTiling(char a, char b) : first(a), second(b) {}

  // 0 the first letter; any other index the second.
  char& Component(int32_t index) { return index == 0 ? first : second; }
  char Component(int32_t index) const { return index == 0 ? first : second; }

  bool operator==(const ZcTiling& other) const { return first == other.first && second == other.second; }
  bool operator!=(const ZcTiling& other) const { return !(*this == other); }
};
