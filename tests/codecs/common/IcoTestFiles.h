#pragma once
// Icon files built byte by byte for the icon codec's tests: a directory of
// entries whose fields are chosen freely, each pointing at an image (a
// bitmap header with its colour table, XOR bitmap and AND mask, or any other
// bytes such as a PNG file).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/core/ZcRgba32Pixel.h"
#include "tests/codecs/common/BmpTestFiles.h"

struct IcoBitmapSpec {
  int32_t width = 1;
  int32_t height = 2;  // the header's height: XOR rows and AND rows
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  int32_t xPerMetre = 3780;
  int32_t yPerMetre = 3780;
  int64_t coloursUsed = -1;  // -1: the colour table's length
  std::string masks;         // the three colour masks of compression 3
  std::vector<ZcRgba32Pixel> colours;
  std::string xorBitmap;
  std::string andMask;
};

inline ZcRgba32Pixel IcoColour(int blue, int green, int red, int fourth) {
  ZcRgba32Pixel c;
  c.blue = static_cast<uint8_t>(blue);
  c.green = static_cast<uint8_t>(green);
  c.red = static_cast<uint8_t>(red);
  c.alpha = static_cast<uint8_t>(fourth);
  return c;
}

inline std::string MakeIcoBitmap(const IcoBitmapSpec& s) {
  std::string out;
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(s.width), 4);
  PutLe(out, static_cast<uint32_t>(s.height), 4);
  PutLe(out, 1, 2);
  PutLe(out, s.bitCount, 2);
  PutLe(out, s.compression, 4);
  PutLe(out, s.imageSize, 4);
  PutLe(out, static_cast<uint32_t>(s.xPerMetre), 4);
  PutLe(out, static_cast<uint32_t>(s.yPerMetre), 4);
  PutLe(out, static_cast<uint32_t>(s.coloursUsed < 0 ? s.colours.size() : s.coloursUsed), 4);
  PutLe(out, 0, 4);
  out += s.masks;
  for (const ZcRgba32Pixel& c : s.colours) out += ByteText({c.blue, c.green, c.red, c.alpha});
  return out + s.xorBitmap + s.andMask;
}

// A 1 x 1 24-bit bitmap of one colour, its mask bit clear.
inline std::string OnePixelBitmap(int blue, int green, int red) {
  IcoBitmapSpec s;
  s.xorBitmap = ByteText({blue, green, red, 0});
  s.andMask = ByteText({0, 0, 0, 0});
  return MakeIcoBitmap(s);
}

struct IcoEntrySpec {
  IcoEntrySpec(int widthByte, int heightByte, int colours, int planeCount, int bits, std::string imageBytes = {})
      : width(widthByte), height(heightByte), colourCount(colours), planes(planeCount), bitCount(bits),
        image(std::move(imageBytes)) {}
  int width;  // the stored byte: 0 stands for 256
  int height;
  int colourCount;
  int planes;
  int bitCount;
  std::string image;
};

// The directory (reserved 0, type 1, the entries' count unless `count` is
// given), then the images one after another.
inline std::string MakeIco(const std::vector<IcoEntrySpec>& entries, int count = -1) {
  std::string out;
  PutLe(out, 0, 2);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(count < 0 ? static_cast<int>(entries.size()) : count), 2);
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  std::string images;
  for (const IcoEntrySpec& e : entries) {
    out += ByteText({e.width, e.height, e.colourCount, 0});
    PutLe(out, static_cast<uint32_t>(e.planes), 2);
    PutLe(out, static_cast<uint32_t>(e.bitCount), 2);
    PutLe(out, static_cast<uint32_t>(e.image.size()), 4);
    PutLe(out, offset, 4);
    offset += static_cast<uint32_t>(e.image.size());
    images += e.image;
  }
  return out + images;
}
