#pragma once
// Bitmap files built byte by byte for the bitmap codec's tests, for the
// cases no tool writes (run-length codes at row ends, odd headers, short
// data).

#include <cstdint>
#include <string>
#include <vector>

#include "image/core/ZcRgba32Pixel.h"

inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string ByteText(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

struct BmpSpec {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  uint32_t xPerMetre = 2835;
  uint32_t yPerMetre = 2835;
  uint32_t headerSize = 40;       // 12 makes the core header, 16 to 39 the short second-version one
  int64_t coloursUsed = -1;       // -1: the palette's length
  std::vector<ZcRgba32Pixel> palette;
  std::string afterHeader;        // masks of a 40-byte header
  std::string headerTail;         // bytes of a longer header after its first 40
  std::string pixels;
};

// The file: 14-byte file header, the bitmap header, what follows it, the
// palette (3-byte entries after a core header) and the pixel block.
inline std::string MakeBmp(const BmpSpec& s) {
  std::string header;
  PutLe(header, s.headerSize, 4);
  if (s.headerSize == 12) {
    PutLe(header, static_cast<uint32_t>(s.width), 2);
    PutLe(header, static_cast<uint32_t>(s.height), 2);
    PutLe(header, s.planes, 2);
    PutLe(header, s.bitCount, 2);
  } else if (s.headerSize < 40) {
    // The shortest second-version header: the sizes, planes and bit count.
    PutLe(header, static_cast<uint32_t>(s.width), 4);
    PutLe(header, static_cast<uint32_t>(s.height), 4);
    PutLe(header, s.planes, 2);
    PutLe(header, s.bitCount, 2);
    header.resize(s.headerSize, '\0');
  } else {
    PutLe(header, static_cast<uint32_t>(s.width), 4);
    PutLe(header, static_cast<uint32_t>(s.height), 4);
    PutLe(header, s.planes, 2);
    PutLe(header, s.bitCount, 2);
    PutLe(header, s.compression, 4);
    PutLe(header, s.imageSize, 4);
    PutLe(header, s.xPerMetre, 4);
    PutLe(header, s.yPerMetre, 4);
    PutLe(header, static_cast<uint32_t>(s.coloursUsed < 0 ? s.palette.size() : s.coloursUsed), 4);
    PutLe(header, 0, 4);
    header += s.headerTail;
    header.resize(std::max<size_t>(header.size(), s.headerSize), '\0');
  }
  std::string palette;
  for (const ZcRgba32Pixel& e : s.palette) {
    palette.push_back(static_cast<char>(e.blue));
    palette.push_back(static_cast<char>(e.green));
    palette.push_back(static_cast<char>(e.red));
    if (s.headerSize != 12) palette.push_back(static_cast<char>(e.alpha));
  }
  const uint32_t offset = static_cast<uint32_t>(14 + header.size() + s.afterHeader.size() + palette.size());
  std::string file = "BM";
  PutLe(file, offset + static_cast<uint32_t>(s.pixels.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, offset, 4);
  return file + header + s.afterHeader + palette + s.pixels;
}

inline ZcRgba32Pixel Entry(int blue, int green, int red, int fourth = 0) {
  ZcRgba32Pixel e;
  e.blue = static_cast<uint8_t>(blue);
  e.green = static_cast<uint8_t>(green);
  e.red = static_cast<uint8_t>(red);
  e.alpha = static_cast<uint8_t>(fourth);
  return e;
}

// Eight colours that are far from a grey ramp and from each other.
inline std::vector<ZcRgba32Pixel> EightColours() {
  std::vector<ZcRgba32Pixel> out;
  for (int i = 0; i < 8; ++i) out.push_back(Entry(20 + 30 * i, 230 - 25 * i, (i * 97) % 256));
  return out;
}
