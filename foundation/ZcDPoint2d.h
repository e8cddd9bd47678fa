#pragma once
// ZcDPoint2d: a point in double coordinates (image positions), a plain
// copyable value. Only what the event payloads carry; the double geometry
// gives it its operations.

struct ZcDPoint2d {
  double x = 0.0;
  double y = 0.0;
};
