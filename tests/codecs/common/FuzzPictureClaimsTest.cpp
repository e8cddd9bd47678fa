// The codec fuzz targets' sizing of a header's claim (fuzz/codecs/common/
// FuzzPictureClaims.h): it runs first on every input, the empty one and
// those of a few bytes included, so it must answer for any bytes of any
// format; and what it leaves out is only the claims between the small
// pictures and those the readers refuse before allocating.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fuzz/codecs/common/FuzzPictureClaims.h"

namespace {

const char* const kFormats[] = {"tiff", "gif", "bmp", "psd", "tga", "ppm", "pcx", "sgi", "dpx",
                                "cin",  "rle", "png", "jpeg", "flic", "dmf", "ico", ""};

TEST(FuzzPictureClaims, InputsOfAFewBytesAreJudgedInEveryFormat) {
  // Zeros claim nothing, so they are read; the starts of files of each
  // signature, cut at every length up to 12 bytes, must be judged at all.
  const std::string starts[] = {std::string("GIF89a\x20\x00\x20\x00\x00\x00", 12),
                                std::string("II*\0\x08\0\0\0", 8), "BM", "8BPS", "P6 1 1", std::string(12, '\xFF')};
  for (const char* format : kFormats) {
    for (size_t length = 0; length <= 12; ++length) {
      SCOPED_TRACE(std::string(format) + " of " + std::to_string(length) + " bytes");
      EXPECT_TRUE(FuzzClaimWorthReading(format, std::string(length, '\0')));
      for (const std::string& start : starts) {
        if (length <= start.size()) {
          EXPECT_NO_THROW(FuzzClaimWorthReading(format, start.substr(0, length)));
        }
      }
    }
  }
}

// A GIF's header of the given screen, without a colour table.
std::string GifScreen(uint32_t width, uint32_t height) {
  std::string b = "GIF89a";
  for (uint32_t v : {width, height}) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  }
  return b + std::string(3, '\0');
}

// A depth map's header: signature, byte order, length and version, sides.
std::string DmfHeader(bool little, uint32_t width, uint32_t height) {
  std::string b = std::string("DMFLPLRD") + static_cast<char>(little ? 1 : 0) + "\x13\x01";
  for (uint32_t v : {width, height}) {
    for (int32_t k = 0; k < 4; ++k) b += static_cast<char>(v >> (little ? 8 * k : 24 - 8 * k) & 0xFF);
  }
  return b;
}

TEST(FuzzPictureClaims, OnlyClaimsBetweenSmallAndRefusedAreLeftOut) {
  const struct {
    const char* name;
    const char* format;
    std::string bytes;
    bool read;
  } cases[] = {
      {"a small screen", "gif", GifScreen(256, 256), true},
      {"a screen past the small ones", "gif", GifScreen(300, 300), false},
      {"a screen the readers refuse", "gif", GifScreen(65535, 65535), true},
      {"a small PNM", "ppm", "P6 16 16 255\n", true},
      {"a PNM between", "ppm", "P6 1000 1000 255\n", false},
      {"a PNM the readers refuse", "ppm", "P6 100000 100000 255\n", true},
      {"a small depth map", "dmf", DmfHeader(true, 300, 200), true},
      {"a depth map between", "dmf", DmfHeader(true, 300, 300), false},
      {"a big-endian depth map between", "dmf", DmfHeader(false, 300, 300), false},
      {"a depth map the readers refuse", "dmf", DmfHeader(false, 30000, 30000), true},
  };
  for (const auto& c : cases) EXPECT_EQ(FuzzClaimWorthReading(c.format, c.bytes), c.read) << c.name;
}

}  // namespace
