#pragma once
// Pixel transfer between the formats a device context may hold (32-bit
// B, G, R, X; 24-bit B, G, R; 8-bit palette indexes). GDI writes 0 into the
// fourth byte of a 32-bit pixel it draws, as Windows does.

#include <cstring>

#include "platform/gdi/PixelBuffer.h"

struct ZgBgr {
  uint8_t b, g, r;
};

inline ZgBgr ZgFromColor(COLORREF c) { return ZgBgr{GetBValue(c), GetGValue(c), GetRValue(c)}; }
inline COLORREF ZgToColor(ZgBgr p) { return RGB(p.r, p.g, p.b); }

inline ZgBgr ZgReadPixel(const ZgPixels& p, const uint8_t* row, int32_t x) {
  switch (p.bitsPerPixel) {
    case 32: {
      const uint8_t* q = row + x * 4;
      return ZgBgr{q[0], q[1], q[2]};
    }
    case 24: {
      const uint8_t* q = row + x * 3;
      return ZgBgr{q[0], q[1], q[2]};
    }
    default: {
      const uint8_t index = row[x];
      if (p.palette == nullptr || index >= p.paletteSize) return ZgBgr{index, index, index};
      const RGBQUAD& e = p.palette[index];
      return ZgBgr{e.rgbBlue, e.rgbGreen, e.rgbRed};
    }
  }
}

// The palette entry nearest to a colour (8-bit targets only).
inline uint8_t ZgNearestIndex(const ZgPixels& p, ZgBgr c) {
  if (p.palette == nullptr) return static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114) / 1000);
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < p.paletteSize; ++i) {
    const RGBQUAD& e = p.palette[i];
    const int db = e.rgbBlue - c.b, dg = e.rgbGreen - c.g, dr = e.rgbRed - c.r;
    const int distance = db * db + dg * dg + dr * dr;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

inline void ZgWritePixel(const ZgPixels& p, uint8_t* row, int32_t x, ZgBgr c) {
  switch (p.bitsPerPixel) {
    case 32: {
      uint8_t* q = row + x * 4;
      q[0] = c.b;
      q[1] = c.g;
      q[2] = c.r;
      q[3] = 0;
      return;
    }
    case 24: {
      uint8_t* q = row + x * 3;
      q[0] = c.b;
      q[1] = c.g;
      q[2] = c.r;
      return;
    }
    default:
      row[x] = ZgNearestIndex(p, c);
      return;
  }
}

// Blends colour `c` over a pixel with coverage 0..255 (text and glyph edges).
inline void ZgBlendPixel(const ZgPixels& p, uint8_t* row, int32_t x, ZgBgr c, uint32_t coverage) {
  if (coverage == 0) return;
  if (coverage >= 255) {
    ZgWritePixel(p, row, x, c);
    return;
  }
  const ZgBgr d = ZgReadPixel(p, row, x);
  const uint32_t inverse = 255 - coverage;
  const ZgBgr out{static_cast<uint8_t>((d.b * inverse + c.b * coverage + 127) / 255),
                  static_cast<uint8_t>((d.g * inverse + c.g * coverage + 127) / 255),
                  static_cast<uint8_t>((d.r * inverse + c.r * coverage + 127) / 255)};
  ZgWritePixel(p, row, x, out);
}

// Fills a rectangle (already inside the pixels) with one colour.
void ZgFillPixels(const ZgPixels& p, const RECT& r, ZgBgr c);
