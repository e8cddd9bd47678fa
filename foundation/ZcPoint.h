#pragma once
// ZcPoint: the integer point of the whole system, also used as a size
// (x = width, y = height) and as a pair of per-axis numbers.
//
// Sums and products wrap at 32 bits instead of overflowing, so coordinates
// read from outside can never make the arithmetic undefined.

#include <cstdint>

struct ZcPoint {
  int32_t x = 0;  // zero rather than unset, so no coordinate is ever read uninitialised
  int32_t y = 0;

  constexpr ZcPoint() = default;
  constexpr ZcPoint(int32_t xValue, int32_t yValue) : x(xValue), y(yValue) {}

  void CopyFrom(const ZcPoint& p) { *this = p; }
  void Assign(const ZcPoint& p) { *this = p; }
  ZcPoint CopyInto() const { return *this; }
  void Set(int32_t xValue, int32_t yValue) {
    x = xValue;
    y = yValue;
  }
  // x for index 0, y for any other index (the serial array fields' access).
  int32_t& Component(int32_t index) { return index == 0 ? x : y; }
  int32_t Component(int32_t index) const { return index == 0 ? x : y; }

  bool Equals(const ZcPoint& p) const { return x == p.x && y == p.y; }
  bool Differs(const ZcPoint& p) const { return !Equals(p); }
  bool operator==(const ZcPoint& p) const { return Equals(p); }
  bool operator!=(const ZcPoint& p) const { return !Equals(p); }

  void Add(const ZcPoint& p);
  void Subtract(const ZcPoint& p);
  ZcPoint Plus(const ZcPoint& p) const;
  ZcPoint Minus(const ZcPoint& p) const;
  void SwapXY();
  // Scales this size to fit `box`, keeping its aspect.
  void FitSizeInto(const ZcPoint& box);
};

// 32-bit arithmetic that wraps like the machine's instead of overflowing.
inline int32_t WrapInt32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
// Integer division truncating toward zero; a zero divisor gives 0 (callers
// guard divisors with NonZero).
inline int32_t DivideInt32(int64_t numerator, int64_t denominator) {
  return denominator == 0 ? 0 : WrapInt32(numerator / denominator);
}
