/*
 * Builds IFF files as byte strings and reads them through the codec. The pieces nest from the
 * inside out: bodies go into chunks, and joined chunks go into the container, whose size is taken
 * from the finished string. Header and body are built apart and nothing compares them, so the
 * caller keeps width, plane count and compression in step.
 */
#include "tests/codecs/more/IffTestFiles.h"

#include "image/core/ZcImageList.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"

// Keeps the low 32 bits, so a test can write a negative size: -2 becomes FF FF FF FE.
std::string IffBe32(int64_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

std::string IffBe16(int32_t value) {
  return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string IffBytesOf(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

std::string IffChunk(const char* id, const std::string& body, bool pad) {
  std::string chunk = std::string(id, 4) + IffBe32(static_cast<int64_t>(body.size())) + body;
  // The size field leaves the pad byte out: a 5-byte body says 5 but takes 14 bytes with id, size
  // and pad.
  if (pad && body.size() % 2 == 1) chunk += '\0';
  return chunk;
}

std::string IffChunkSized(const char* id, int64_t size, const std::string& body) {
  return std::string(id, 4) + IffBe32(size) + body;
}

std::string IffForm(const std::string& chunks, const char* type, const char* container) {
  // The 4 added bytes are the form type, which the size covers.
  return std::string(container, 4) + IffBe32(static_cast<int64_t>(chunks.size()) + 4) + std::string(type, 4) + chunks;
}

std::string IffBmhd(const IffHeader& h) {
  const std::string body = IffBe16(h.width) + IffBe16(h.height) + IffBe16(0) + IffBe16(0) +
                           IffBytesOf({h.planes, h.masking, h.compression, 0}) + IffBe16(0) +
                           IffBytesOf({h.xAspect, h.yAspect}) + IffBe16(h.width) + IffBe16(h.height);
  return IffChunk("BMHD", body);
}

namespace {

std::string IffPlaneRow(const std::vector<uint32_t>& row, int32_t plane) {
  // Whole 16-bit words: 17 pixels take 4 bytes, and the unused bits stay 0.
  const size_t rowBytes = (row.size() + 15) / 16 * 2;
  std::string bytes(rowBytes, '\0');
  for (size_t x = 0; x < row.size(); ++x) {
    // The leftmost pixel is the top bit: pixel 9 sets 0x40 in byte 1.
    if ((row[x] >> plane) & 1u) bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
  }
  return bytes;
}

std::string IffPackRow(const std::string& row) {
  std::string packed;
  size_t i = 0;
  while (i < row.size()) {
    size_t same = 1;
    while (i + same < row.size() && same < 128 && row[i + same] == row[i]) ++same;
    if (same >= 3) {
      // The count is stored as 1 - n in a signed byte: 3 equal bytes give -2 (0xFE), 128 give
      // -127, so -128 is never written.
      packed += static_cast<char>(1 - static_cast<int>(same));
      packed += row[i];
      i += same;
      continue;
    }
    size_t literal = 1;
    while (i + literal < row.size() && literal < 128) {
      const size_t j = i + literal;
      // A literal run ends where three equal bytes begin, while a pair stays in it: A A B B B
      // becomes 01 A A, then FE B.
      if (j + 2 < row.size() && row[j] == row[j + 1] && row[j] == row[j + 2]) break;
      ++literal;
    }
    packed += static_cast<char>(literal - 1);
    packed += row.substr(i, literal);
    i += literal;
  }
  return packed;
}

}  // namespace

std::string IffPlainPlanes(const IffPixelRows& rows, int32_t planes) {
  std::string body;
  for (const auto& row : rows) {
    for (int32_t k = 0; k < planes; ++k) body += IffPlaneRow(row, k);
  }
  return body;
}

std::string IffPackedPlanes(const IffPixelRows& rows, int32_t planes) {
  std::string body;
  for (const auto& row : rows) {
    // Each plane row is packed on its own, so no run crosses into the next one.
    for (int32_t k = 0; k < planes; ++k) body += IffPackRow(IffPlaneRow(row, k));
  }
  return body;
}

std::string IffCmap(const std::vector<uint32_t>& rgb) {
  std::string body;
  for (const uint32_t c : rgb) body += IffBytesOf({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)});
  return IffChunk("CMAP", body);
}

ZcImage* IffRead::Image() const { return AsImage(object.Get()); }

IffRead ReadIffWith(ZcCodecIff& codec, const std::string& bytes, const std::string& path, bool withInfo,
                    ZcProgressMgr* progress) {
  CodecChoiceScope program;  // the image classes the reader makes
  IffRead read;
  if (withInfo) read.info = ZcMake<ZcStreamingInfo>();
  // The stream is handed a writable pointer into this copy, which is declared first and so
  // outlives it.
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  stream.SetPath(ZcString(path));
  // A file stream's name: the path's last part without its extension.
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // Without a dot the search gives npos and the whole name stays.
  name = name.substr(0, name.find_last_of('.'));
  stream.SetName(ZcString(name));
  read.answer = codec.Read(stream, read.object, read.info, progress);
  return read;
}

IffRead ReadIff(const std::string& bytes, const std::string& path, bool withInfo) {
  ZcCodecIff codec;
  return ReadIffWith(codec, bytes, path, withInfo);
}
