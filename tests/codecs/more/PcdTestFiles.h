#pragma once
// Building Photo CD packs in memory for the tests: the header sectors, the
// orientation byte and plain levels from given luma and chroma planes.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcMemoryStream.h"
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

// --- Coded levels ------------------------------------------------------------

// A code table for the tests: the difference 0 as the one bit 0, and up to
// fifteen other differences as 1 and a 4-bit index (five bits each).
struct PcdTestCode {
  std::vector<int32_t> values;  // the differences besides 0, at most 15
  // The stored table (count - 1, then length - 1, two code bytes and the
  // difference of each entry), 1 + 4 * entries bytes.
  std::string Table() const;
  // The bits and length of `difference` (0 when it has no code: 0 bits).
  void Encode(int32_t difference, uint32_t& bits, int32_t& length) const;
};

// The bit stream of coded lines, most significant bit first.
class PcdBitWriter {
 public:
  void Put(uint32_t bits, int32_t length);
  // A mark (23 one bits, a zero) and the 16-bit header of `tag` and `line`.
  void Header(uint32_t tag, uint32_t line);
  // One code for each difference.
  void Codes(const std::vector<int32_t>& differences, const PcdTestCode& code);
  // The bytes: the last byte filled with zero bits, four zero bytes the
  // reader may look ahead into, then zeros to a whole number of sectors
  // (at least `sectors`).
  std::string Finish(size_t sectors = 0);

 private:
  std::string m_Bytes;
  uint32_t m_Byte = 0;
  int32_t m_Bits = 0;
};

// One coded line: its tag (0 luma, 2 chroma 1, 3 chroma 2), line number and
// differences (all 0 but those given as column -> difference).
struct PcdTestLine {
  uint32_t tag = 0;
  uint32_t line = 0;
  int32_t codes = 0;  // how many codes the line carries
  std::vector<std::pair<int32_t, int32_t>> changes;
};
// Lines, then the end header (`endLine`, tag `endTag`), as whole sectors.
std::string PcdCodedLines(const std::vector<PcdTestLine>& lines, uint32_t endLine, const PcdTestCode& code,
                          uint32_t endTag = 0, size_t sectors = 0);

// An image pack above the Base reader's limit: the header, the Base/4 level
// (every other sample of `base`), the Base level, the 4Base table in sector
// 388 and its lines from 389 on; the 16Base tables at s + 12 and their lines
// at s + 14, s being the sector after the 4Base lines. At least 800,001
// bytes.
struct PcdTestPack {
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 100, 156, 137);
  uint8_t orientation = 0;
  std::string midTable;    // one table
  std::string midLines;    // whole sectors
  std::string fullTables;  // three tables
  std::string fullLines;   // whole sectors
  std::string Bytes() const;
};
// The sector at which a pack's 16Base tables stand.
size_t PcdFullTableSector(const PcdTestPack& pack);

// An overview pack: "PCD_OPA", the count `listed` at bytes 10 and 11, and
// the thumbnails (192 x 128 each) from sector 5, 18 sectors apart.
std::string PcdOverviewPack(uint16_t listed, const std::vector<PcdTestPlanes>& thumbnails);

// A decoding run on a codec of its own over `bytes`: the target planes
// aimed at the codec's planes, a target image of the full size.
class PcdDecodeHarness {
 public:
  explicit PcdDecodeHarness(std::string bytes, int32_t rotation = 0, bool lumaOnly = false);
  ~PcdDecodeHarness();
  PcdDecodeHarness(const PcdDecodeHarness&) = delete;
  PcdDecodeHarness& operator=(const PcdDecodeHarness&) = delete;

  ZcCodecPCD& Codec() { return *m_Codec; }
  ZcStream& Stream() { return *m_Stream; }
  ZcImage& Target() { return *m_Target; }
  // DecodeImagePack(3072, 2048) after the fixed tone curve.
  int32_t DecodeImagePack();
  uint8_t Luma(int32_t x, int32_t y) const;
  uint8_t Chroma1(int32_t x, int32_t y) const;
  uint8_t Chroma2(int32_t x, int32_t y) const;

 private:
  std::string m_Bytes;
  ZcPtr<ZcCodecPCD> m_Codec;
  ZcPtr<ZcMemoryStream> m_Stream;
  ZcPtr<ZcImage> m_Target;
};

// The 16-bit level of a sample triple through the conversion and the fixed
// tone curve.
PcdTestPixel PcdToned(int32_t luma, int32_t chroma1, int32_t chroma2);
