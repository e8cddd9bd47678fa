/*
 * Lays sample planes and coded lines out as Photo CD packs in strings and runs ZcCodecPCD over
 * them. Plain levels are made by PcdPlainLevel and set at fixed offsets with PcdPlaceAt; coded
 * ones come from PcdCodedLines, which drives one PcdBitWriter from its first header to Finish.
 * PcdTestPack::Bytes joins both kinds, and its sector arithmetic needs midLines to be whole
 * sectors. ReadPcdPack goes through the codec's Read, while PcdDecodeHarness sets the codec's
 * fields itself and calls DecodeImagePack directly.
 */
#include "tests/codecs/more/PcdTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"

PcdTestPlanes PcdTestPlanes::Flat(int32_t width, int32_t height, uint8_t y, uint8_t c1, uint8_t c2) {
  PcdTestPlanes planes;
  planes.width = width;
  planes.height = height;
  // Each side is halved before the product, so an odd side loses its last column or row; 768 x 512
  // gives 384 x 256 = 98304 samples a plane.
  const size_t chromaSamples = static_cast<size_t>(width / 2) * static_cast<size_t>(height / 2);
  planes.luma.assign(static_cast<size_t>(width) * static_cast<size_t>(height), y);
  planes.chroma1.assign(chromaSamples, c1);
  planes.chroma2.assign(chromaSamples, c2);
  return planes;
}

std::string PcdPlainLevel(const PcdTestPlanes& planes) {
  const auto w = static_cast<size_t>(planes.width);
  std::string bytes;
  // Luma takes w x h bytes and the two chroma planes a quarter of that each: 768 x 512 needs
  // 589824, which from byte 196608 ends at 786432, the default pack size.
  bytes.reserve(w * static_cast<size_t>(planes.height) * 3 / 2);
  const auto text = [](const std::vector<uint8_t>& plane, size_t at, size_t count) {
    return std::string(reinterpret_cast<const char*>(plane.data()) + at, count);
  };
  // Group k takes luma rows 2k and 2k + 1 and row k of both chroma planes; an odd last luma row is
  // left out.
  for (size_t k = 0; k < static_cast<size_t>(planes.height) / 2; ++k) {
    bytes += text(planes.luma, 2 * k * w, w);
    bytes += text(planes.luma, (2 * k + 1) * w, w);
    bytes += text(planes.chroma1, k * (w / 2), w / 2);
    bytes += text(planes.chroma2, k * (w / 2), w / 2);
  }
  return bytes;
}

void PcdPlaceAt(std::string& pack, size_t offset, const std::string& bytes) {
  // Growing first is needed because replace throws when the offset lies past the end. The gap is
  // filled with zeros, and a pack that is long enough keeps its size.
  if (pack.size() < offset + bytes.size()) pack.resize(offset + bytes.size(), '\0');
  pack.replace(offset, bytes.size(), bytes);
}

std::string PcdImagePackWithBase(const PcdTestPlanes& base, uint8_t orientation, size_t size) {
  std::string pack(7, '\xFF');
  PcdPlaceAt(pack, 2048, "PCD_IPI");
  PcdPlaceAt(pack, 3586, std::string(1, static_cast<char>(orientation)));
  PcdPlaceAt(pack, 196608, PcdPlainLevel(base));
  pack.resize(size, '\0');
  return pack;
}

ZcImage* PcdRead::Image() const { return AsImage(object.Get()); }

PcdRead ReadPcdPack(const std::string& bytes, bool overview) {
  CodecChoiceScope program;  // the image classes the reader makes
  PcdRead read;
  read.info = ZcMake<ZcStreamingInfo>();
  // The stream is given a pointer into this copy, which is declared before it and so outlives it.
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
  // Identify is not called here, so the kind of pack has to be set by hand before Read.
  codec->overviewPack = overview;
  read.answer = codec->Read(stream, read.object, read.info, nullptr);
  return read;
}

PcdTestPixel PcdPixelAt(ZcImage& image, int32_t x, int32_t y) {
  auto* typed = dynamic_cast<ZcTypedImage<ZcRgb48Pixel>*>(&image);
  EXPECT_NE(typed, nullptr);
  // A wrong image type fails the test but returns zeros, so the caller can go on without a null
  // pointer.
  if (typed == nullptr) return {};
  ZcRgb48Pixel pixel;
  typed->GetPixel(pixel, x, y);
  return {pixel.red, pixel.green, pixel.blue};
}

// --- Coded levels ------------------------------------------------------------

std::string PcdTestCode::Table() const {
  std::string table(1, static_cast<char>(values.size()));  // entries - 1
  // The brace list keeps all four zeros; a literal of them would end at the first.
  table += std::string{'\0', '\0', '\0', '\0'};            // 0: the bit 0
  for (size_t i = 0; i < values.size(); ++i) {
    const uint32_t bits = 0x10u | static_cast<uint32_t>(i);  // 1 and the index: five bits
    // Index 3 gives bits 10011 (0x13) and the field 0x9800, stored as 0x98, 0x00.
    const uint32_t field = bits << 11;                       // the code at the top of 16 bits
    table += static_cast<char>(4);                           // length 5
    table += static_cast<char>(field >> 8);
    table += static_cast<char>(field & 0xFF);
    table += static_cast<char>(values[i]);
  }
  return table;
}

void PcdTestCode::Encode(int32_t difference, uint32_t& bits, int32_t& length) const {
  bits = 0;
  // A length of 0 means "not found yet" to the loop, so the difference 0 skips the search and the
  // first match ends it.
  length = difference == 0 ? 1 : 0;
  for (size_t i = 0; i < values.size() && length == 0; ++i) {
    if (values[i] == difference) bits = 0x10u | static_cast<uint32_t>(i), length = 5;
  }
}

void PcdBitWriter::Put(uint32_t bits, int32_t length) {
  for (int32_t i = length - 1; i >= 0; --i) {
    m_Byte = m_Byte << 1 | ((bits >> i) & 1);
    if (++m_Bits == 8) {
      m_Bytes += static_cast<char>(m_Byte);
      m_Byte = 0;
      m_Bits = 0;
    }
  }
}

void PcdBitWriter::Header(uint32_t tag, uint32_t line) {
  Put(0xFFFFFE, 24);
  Put(tag << 14 | (line & 0x1FFF) << 1, 16);
}

void PcdBitWriter::Codes(const std::vector<int32_t>& differences, const PcdTestCode& code) {
  for (const int32_t difference : differences) {
    uint32_t bits = 0;
    int32_t length = 0;
    code.Encode(difference, bits, length);
    // A difference without a code fails the test and writes no bits, leaving the line one code
    // short.
    EXPECT_GT(length, 0) << "no code for " << difference;
    Put(bits, length);
  }
}

std::string PcdBitWriter::Finish(size_t sectors) {
  if (m_Bits > 0) Put(0, 8 - m_Bits);
  std::string bytes = m_Bytes + std::string(4, '\0');
  // Rounds up to whole sectors, with `sectors` as the floor: 3 coded bytes and the 4 zeros make 7,
  // hence one sector.
  const size_t whole = std::max((bytes.size() + 2047) / 2048, sectors);
  bytes.resize(whole * 2048, '\0');
  return bytes;
}

std::string PcdCodedLines(const std::vector<PcdTestLine>& lines, uint32_t endLine, const PcdTestCode& code,
                          uint32_t endTag, size_t sectors) {
  PcdBitWriter writer;
  for (const PcdTestLine& line : lines) {
    std::vector<int32_t> differences(static_cast<size_t>(line.codes), 0);
    // Columns must lie below line.codes, as the index is not checked; of two changes to one column
    // the later wins.
    for (const auto& change : line.changes) differences[static_cast<size_t>(change.first)] = change.second;
    writer.Header(line.tag, line.line);
    writer.Codes(differences, code);
  }
  writer.Header(endTag, endLine);
  return writer.Finish(sectors);
}

// With two sectors of midLines the next free sector is 391, so the tables stand at 403.
size_t PcdFullTableSector(const PcdTestPack& pack) { return 389 + pack.midLines.size() / 2048 + 12; }

std::string PcdTestPack::Bytes() const {
  std::string bytes = PcdImagePackWithBase(base, orientation);
  PcdTestPlanes quarter = PcdTestPlanes::Flat(base.width / 2, base.height / 2, 0, 0, 0);
  // The plane accessors are not const, so the samples are read through a copy of `base`.
  PcdTestPlanes source = base;
  for (int32_t y = 0; y < quarter.height; ++y) {
    for (int32_t x = 0; x < quarter.width; ++x) quarter.Luma(x, y) = source.Luma(2 * x, 2 * y);
  }
  for (int32_t y = 0; y < quarter.height / 2; ++y) {
    for (int32_t x = 0; x < quarter.width / 2; ++x) {
      quarter.Chroma1(x, y) = source.Chroma1(2 * x, 2 * y);
      quarter.Chroma2(x, y) = source.Chroma2(2 * x, 2 * y);
    }
  }
  // From a 768 x 512 base this level is 384 x 256, takes 147456 bytes and ends at 194560, short of
  // the Base level at 196608.
  PcdPlaceAt(bytes, 47104, PcdPlainLevel(quarter));
  PcdPlaceAt(bytes, 388 * 2048, midTable);
  bytes.resize(389 * 2048, '\0');
  PcdPlaceAt(bytes, 389 * 2048, midLines);
  const size_t tables = PcdFullTableSector(*this);
  PcdPlaceAt(bytes, tables * 2048, fullTables);
  bytes.resize((tables + 2) * 2048, '\0');
  PcdPlaceAt(bytes, (tables + 2) * 2048, fullLines);
  if (bytes.size() <= 800000) bytes.resize(800001, '\0');
  return bytes;
}

std::string PcdOverviewPack(uint16_t listed, const std::vector<PcdTestPlanes>& thumbnails) {
  std::string bytes = "PCD_OPA";
  PcdPlaceAt(bytes, 10, std::string{static_cast<char>(listed >> 8), static_cast<char>(listed & 0xFF)});
  bytes.resize(5 * 2048, '\0');
  // A 192 x 128 level is 36864 bytes, exactly 18 sectors, so thumbnails follow without gaps: the
  // second starts at sector 23.
  for (size_t i = 0; i < thumbnails.size(); ++i) PcdPlaceAt(bytes, (5 + 18 * i) * 2048, PcdPlainLevel(thumbnails[i]));
  return bytes;
}

// m_Bytes is declared before m_Stream and so already holds the moved bytes when the stream takes
// its pointer into them.
PcdDecodeHarness::PcdDecodeHarness(std::string bytes, int32_t rotation, bool lumaOnly)
    : m_Bytes(std::move(bytes)),
      m_Codec(ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD())),
      m_Stream(ZcMake<ZcMemoryStream>(m_Bytes.data(), static_cast<uint32_t>(m_Bytes.size()), false)) {
  m_Stream->Open();
  // Odd rotations are quarter turns, so the target's sides change places.
  const bool turned = (rotation & 1) != 0;
  m_Target = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb48Pixel>(turned ? 2048 : 3072, turned ? 3072 : 2048));
  m_Target->Clear();
  ZcCodecPCD& codec = *m_Codec;
  codec.rotation = rotation;
  codec.lumaOnly = lumaOnly;
  // The codec gets plain pointers here; the harness's own references keep the stream and target
  // alive.
  codec.stream = m_Stream.Get();
  codec.targetImage = m_Target.Get();
  codec.lumaTarget = &codec.lumaPlane;
  codec.chroma1Target = lumaOnly ? nullptr : &codec.chroma1Plane;
  codec.chroma2Target = lumaOnly ? nullptr : &codec.chroma2Plane;
  codec.SetDefaultToneTable();
}

// The planes are released while m_Codec is still held, since members are destroyed after this
// body.
PcdDecodeHarness::~PcdDecodeHarness() {
  m_Codec->ReleasePlane(&m_Codec->lumaPlane);
  m_Codec->ReleasePlane(&m_Codec->chroma1Plane);
  m_Codec->ReleasePlane(&m_Codec->chroma2Plane);
}

int32_t PcdDecodeHarness::DecodeImagePack() { return m_Codec->DecodeImagePack(3072, 2048); }

uint8_t PcdDecodeHarness::Luma(int32_t x, int32_t y) const {
  const PcdPlane& plane = m_Codec->lumaPlane;
  // Rows are stride bytes apart, which need not equal the width.
  return plane.data[static_cast<size_t>(y) * plane.stride + x];
}
uint8_t PcdDecodeHarness::Chroma1(int32_t x, int32_t y) const {
  const PcdPlane& plane = m_Codec->chroma1Plane;
  return plane.data[static_cast<size_t>(y) * plane.stride + x];
}
uint8_t PcdDecodeHarness::Chroma2(int32_t x, int32_t y) const {
  const PcdPlane& plane = m_Codec->chroma2Plane;
  return plane.data[static_cast<size_t>(y) * plane.stride + x];
}

PcdTestPixel PcdToned(int32_t luma, int32_t chroma1, int32_t chroma2) {
  uint16_t table[kPcdToneEntries];
  FillDefaultToneTable(table);
  const PcdRgb rgb = YccToRgb(luma, chroma1, chroma2);
  return {table[PcdToneIndex(rgb.red)], table[PcdToneIndex(rgb.green)], table[PcdToneIndex(rgb.blue)]};
}
