// Per-pixel arithmetic between two images, the checkerboard fill, the
// luminance-eased tint and the polygonal ellipse of ZcImage, written once
// over the pixel interface.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "image/core/ZcImage.h"

namespace {

// The common area (0, 0) to (width - 1, height - 1) of two images.
void CommonSize(const ZcImage& a, const ZcImage& b, int32_t& width, int32_t& height) {
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  // The output parameters first hold the size of image a and are then narrowed by that of b.
  a.GetSize(width, height);
  b.GetSize(otherWidth, otherHeight);
  width = std::min(width, otherWidth);
  height = std::min(height, otherHeight);
}

// The array reference accepts exactly four characters and the terminator, so a literal code of
// another length does not compile.
bool BothOfType(const ZcImage& a, const ZcImage& b, const char (&code)[5]) {
  return a.GetPixelType() == ZcFourCC(code) && b.GetPixelType() == ZcFourCC(code);
}

// Over the common area: alpha images combine their alpha bytes where the
// other's is not 0; all others combine their four float channels.
template <typename Bytes, typename Floats>
void Combine(ZcImage& image, ZcImage& other, Bytes bytes, Floats floats) {
  int32_t width = 0;
  int32_t height = 0;
  CommonSize(image, other, width, height);
  if (BothOfType(image, other, "AlpB")) {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t g = other.GetPixelAlpha8(x, y);
        // Adding or subtracting 0 changes nothing, so skipping it only saves the write. The
        // image's own value goes first, which matters for subtraction.
        if (g != 0) image.PutPixelAlpha8(bytes(image.GetPixelAlpha8(x, y), g), x, y);
      }
    }
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgbaFloats p = image.GetPixelRgbaFloats(x, y);
      const ZcRgbaFloats q = other.GetPixelRgbaFloats(x, y);
      p.red = floats(p.red, q.red);
      p.green = floats(p.green, q.green);
      p.blue = floats(p.blue, q.blue);
      // Alpha is combined like a colour channel: subtracting one opaque image from another leaves
      // alpha 0.
      p.alpha = floats(p.alpha, q.alpha);
      image.PutPixelRgbaFloats(p, x, y);
    }
  }
}

// The easing table of the luminance tint: 255 - ((255 - g)^3 / 255) / 255.
std::array<uint8_t, 256> LuminanceTable() {
  std::array<uint8_t, 256> table{};
  for (uint32_t g = 0; g < 256; ++g) {
    const uint32_t d = 255u - g;
    // The curve rises steeply and then flattens: 0 stays 0, 128 becomes 255 - 31 = 224, and 255
    // stays 255. The largest cube, 255 * 255 * 255, fits in 32 bits.
    table[g] = static_cast<uint8_t>(255u - d * d * d / 255u / 255u);
  }
  return table;
}

}  // namespace

void ZcImage::AddImage(ZcImage& other) {
  // Depth must be handled before Combine, whose float sum stops at 1.0.
  if (BothOfType(*this, other, "DepF")) {
    // Depth images keep one float channel; the sum is not limited.
    int32_t width = 0;
    int32_t height = 0;
    CommonSize(*this, other, width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        float depth = 0.0f;
        float add = 0.0f;
        GetChannelValue(&depth, x, y, 0);
        other.GetChannelValue(&add, x, y, 0);
        depth += add;
        PutChannelValue(&depth, x, y, 0);
      }
    }
    return;
  }
  // Sums are capped at full value, so bytes 200 and 100 give 255 instead of wrapping to 44.
  Combine(
      *this, other, [](uint32_t a, uint32_t g) { return static_cast<uint8_t>(std::min(255u, a + g)); },
      [](float a, float b) { return std::min(1.0f, a + b); });
}

// Differences stop at 0. The byte version compares before subtracting because the unsigned result
// would wrap: 50 minus 80 gives 0.
void ZcImage::SubtractImage(ZcImage& other) {
  Combine(
      *this, other, [](uint32_t a, uint32_t g) { return static_cast<uint8_t>(a > g ? a - g : 0u); },
      [](float a, float b) { return std::max(0.0f, a - b); });
}

// Takes the smaller value channel by channel, so the result can be a colour found in neither
// image: 200, 50, 90 with 100, 120, 90 gives 100, 50, 90. This image's alpha stays.
void ZcImage::DarkenWith(ZcImage& other) {
  int32_t width = 0;
  int32_t height = 0;
  CommonSize(*this, other, width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel q = other.GetPixelRgba32(x, y);
      // Where the other image is fully transparent its colour does not count.
      if (q.alpha == 0) continue;
      ZcRgba32Pixel p = GetPixelRgba32(x, y);
      p.blue = std::min(p.blue, q.blue);
      p.green = std::min(p.green, q.green);
      p.red = std::min(p.red, q.red);
      PutPixelRgba32(p, x, y);
    }
  }
}

void ZcImage::FillCheckerboard(int32_t cellWidth, int32_t cellHeight, const ZcRgbaFloats& colourA,
                               const ZcRgbaFloats& colourB) {
  // Cell sizes are divisors below, so 0 must not get through.
  if (cellWidth < 1 || cellHeight < 1) return;
  ZcRgba32Pixel a;
  ZcRgba32Pixel b;
  a.FromRgbaFloatsTruncated(colourA);
  b.FromRgbaFloatsTruncated(colourB);
  for (int32_t y = 0; y < m_Height; ++y) {
    // Equal parity of column and row selects colourA, so the top left cell has it. With 8 by 8
    // cells, pixel (10, 3) lies in column 1 and row 0 and gets colourB.
    const int32_t rowParity = (y / cellHeight) & 1;
    for (int32_t x = 0; x < m_Width; ++x) PutPixelRgba32(((x / cellWidth) & 1) == rowParity ? a : b, x, y);
  }
}

void ZcImage::MapThroughLuminanceTable(ZcImage& mask, ZcRgba32Pixel colour) {
  // Built on the first call and shared by later ones.
  static const std::array<uint8_t, 256> table = LuminanceTable();
  int32_t width = 0;
  int32_t height = 0;
  CommonSize(*this, mask, width, height);
  // Pixels beyond a smaller mask are left as they are.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel m = mask.GetPixelRgba32(x, y);
      const uint32_t g = (static_cast<uint32_t>(m.blue) + m.green + m.red) / 3u;
      // The table maps 0 to 0, so a black mask pixel would mix in nothing.
      if (g == 0) continue;
      ZcRgba32Pixel p = GetPixelRgba32(x, y);
      p.MixByte(colour, table[g]);
      PutPixelRgba32(p, x, y);
    }
  }
}

void ZcImage::DrawEllipsePolygon(const ZcDPoint2d& centre, const ZcDPoint2d& radii, const ZcRgbaFloats& colour,
                                 double width, bool fill, int32_t count) {
  // Without this, points.front() below would be called on an empty vector.
  if (count < 1) return;
  std::vector<ZcDPoint2d> points;
  points.reserve(static_cast<size_t>(count) + 1);
  for (int32_t k = 0; k < count; ++k) {
    // A fixed step of a thirtieth of a turn, whatever the count.
    const double angle = k * 6.283185307179586 * 0.03333333333333333;
    points.push_back(ZcDPoint2d(centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle)));
  }
  // Repeating the first point closes the outline; a partial turn is closed by a straight line.
  points.push_back(points.front());
  // One colour serves for both the stroke and the fill.
  StrokePathAA(points, true, colour, width, fill, colour, 1.0f, nullptr, nullptr);
}
