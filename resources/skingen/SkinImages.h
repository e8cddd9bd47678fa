#pragma once
// The program's skin images: the table of the pictures it carries (name,
// format, pixel size, channels, layers) and their drawing and encoding. The
// pictures are drawn at build time, so the same table always gives the same
// bytes.

#include <cstdint>
#include <string>
#include <vector>

enum class SkinFormat { kPsd, kPng, kJpeg };

struct SkinImageSpec {
  const char* name;
  SkinFormat format;
  int32_t width;
  int32_t height;
  // 3 (RGB) or 4 (RGB with alpha); a JPEG has 3.
  int32_t channels;
  // Layers of a PSD document; 0 for a flat image.
  int32_t layers;
};

// Every carried image, in the order the resource list names them.
const std::vector<SkinImageSpec>& SkinImageTable();

// The image's file bytes, or an empty string when the writer failed.
std::string EncodeSkinImage(const SkinImageSpec& spec);
