#pragma once
// ZcPoint: an integer point, a plain copyable value. Only what the event
// payloads carry; the geometry helpers give it its operations.

#include <cstdint>

struct ZcPoint {
  int32_t x = 0;
  int32_t y = 0;
};
