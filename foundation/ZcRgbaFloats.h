#pragma once
// ZcRgbaFloats: a colour of four 32-bit float channels from 0 to 1, the
// colour type of settings and drawing. Only what the event payloads carry;
// the serial colour field and the image model give it its operations.

struct ZcRgbaFloats {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 0.0f;
};
