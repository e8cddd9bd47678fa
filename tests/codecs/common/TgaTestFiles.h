#pragma once
// Targa files built byte by byte for the Targa codec's tests, for the cases
// no tool writes (descriptor bits, packets across rows, zero alpha, aspect
// ratios, short data).

#include <cstdint>
#include <initializer_list>
#include <string>

inline void TgaPutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string TgaBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

struct TgaSpec {
  int idLength = 0;
  int colourMapType = 0;
  int imageType = 2;
  int firstIndex = 0;
  int mapLength = 0;
  int mapEntrySize = 0;
  int width = 1;
  int height = 1;
  int depth = 24;
  int descriptor = 0;
  std::string data;  // the image ID and colour map bytes included
};

inline std::string TgaHeader(const TgaSpec& s) {
  std::string out;
  TgaPutLe(out, static_cast<uint32_t>(s.idLength), 1);
  TgaPutLe(out, static_cast<uint32_t>(s.colourMapType), 1);
  TgaPutLe(out, static_cast<uint32_t>(s.imageType), 1);
  TgaPutLe(out, static_cast<uint32_t>(s.firstIndex), 2);
  TgaPutLe(out, static_cast<uint32_t>(s.mapLength), 2);
  TgaPutLe(out, static_cast<uint32_t>(s.mapEntrySize), 1);
  TgaPutLe(out, 0, 4);  // origin
  TgaPutLe(out, static_cast<uint32_t>(s.width), 2);
  TgaPutLe(out, static_cast<uint32_t>(s.height), 2);
  TgaPutLe(out, static_cast<uint32_t>(s.depth), 1);
  TgaPutLe(out, static_cast<uint32_t>(s.descriptor), 1);
  return out;
}

inline std::string MakeTga(const TgaSpec& s) { return TgaHeader(s) + s.data; }

// `file` with an extension area holding the aspect ratio and the attributes
// type, and a footer with `signature` (16 bytes compared, then two more).
inline std::string WithExtensionArea(const std::string& file, int numerator, int denominator,
                                     const std::string& signature = "TRUEVISION-XFILE.", int attributesType = 0) {
  std::string out = file;
  const uint32_t offset = static_cast<uint32_t>(out.size());
  std::string area(495, '\0');
  area[0] = static_cast<char>(0xEF);  // 495
  area[1] = 0x01;
  area[474] = static_cast<char>(numerator & 0xFF);
  area[475] = static_cast<char>(numerator >> 8);
  area[476] = static_cast<char>(denominator & 0xFF);
  area[477] = static_cast<char>(denominator >> 8);
  area[494] = static_cast<char>(attributesType);
  out += area;
  TgaPutLe(out, offset, 4);
  TgaPutLe(out, 0, 4);
  std::string tail = signature;
  tail.resize(18, '\0');
  return out + tail;
}
