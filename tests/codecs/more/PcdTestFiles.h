#pragma once
// Building Photo CD packs in memory for the tests: the header sectors, the
// orientation byte and plain levels from given luma and chroma planes.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcStreamingInfo.h"

class ZcCodecPCD;
class ZcImage;

// One picture as its three sample planes: luma width x height, chroma half
// of that in both directions.
struct PcdTestPlanes {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> luma;
  std::vector<uint8_t> chroma1;
  std::vector<uint8_t> chroma2;

  // Every luma sample `y`, every chroma sample c1 and c2.
  static PcdTestPlanes Flat(int32_t width, int32_t height, uint8_t y, uint8_t c1, uint8_t c2);
  uint8_t& Luma(int32_t x, int32_t y) { return luma[static_cast<size_t>(y) * width + x]; }
  uint8_t& Chroma1(int32_t x, int32_t y) { return chroma1[static_cast<size_t>(y) * (width / 2) + x]; }
  uint8_t& Chroma2(int32_t x, int32_t y) { return chroma2[static_cast<size_t>(y) * (width / 2) + x]; }
};

// The planes in the plain layout: row groups of two luma rows, then a
// chroma 1 row and a chroma 2 row.
std::string PcdPlainLevel(const PcdTestPlanes& planes);

// An image pack of `size` bytes (zeros where nothing is laid): seven 0xFF,
// "PCD_IPI" at 2048, `orientation` at 3586 and the 768 x 512 `base` level at
// byte 196608 (cut where `size` ends before it).
std::string PcdImagePackWithBase(const PcdTestPlanes& base, uint8_t orientation, size_t size = 786432);

// Writes `bytes` at `offset` of `pack`, growing it as needed.
void PcdPlaceAt(std::string& pack, size_t offset, const std::string& bytes);

// One read of `bytes` through a fresh ZcCodecPCD, with an info to fill.
struct PcdRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcImage* Image() const;
};
// `overview` is what Identify would have found.
PcdRead ReadPcdPack(const std::string& bytes, bool overview = false);

// The 16-bit red, green and blue of the pixel at (x, y) of a 48-bit image.
struct PcdTestPixel {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  bool operator==(const PcdTestPixel& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};
PcdTestPixel PcdPixelAt(ZcImage& image, int32_t x, int32_t y);
