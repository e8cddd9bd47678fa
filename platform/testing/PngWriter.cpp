/*
 * Writes a 32-bit pixel buffer as an RGB PNG without needing a compressor. The rows are gathered
 * as raw scan lines, wrapped in a zlib stream of stored blocks, and placed between header and end
 * chunks, each with its own CRC. The fourth byte of each pixel is dropped. The whole file is built
 * in memory before anything is written.
 */
#include <algorithm>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/testing/HeadlessDriver.h"

namespace {

// Table-driven CRC-32, with the table built on the first call. The result lacks the final
// inversion, which the caller must apply.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Most significant byte first, as PNG and the Adler-32 check need it: 0x01020304 goes out as 01 02
// 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers the type and the data. `type` must have
// at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

bool ZhWritePng(const std::string& path, const ZgPixelBuffer& pixels) {
  if (pixels.bitsPerPixel != 32 || pixels.width <= 0 || pixels.height <= 0) return false;
  // Raw scan lines: a filter byte (0) and R, G, B for each pixel.
  std::vector<uint8_t> raw;
  // An image 2 wide and 3 high takes 3 * (1 + 6) = 21 bytes.
  raw.reserve(static_cast<size_t>(pixels.height) * (1 + static_cast<size_t>(pixels.width) * 3));
  for (int32_t y = 0; y < pixels.height; ++y) {
    raw.push_back(0);
    const uint8_t* row = pixels.Row(y);
    for (int32_t x = 0; x < pixels.width; ++x) {
      // The buffer keeps B, G, R, so the bytes are picked in reverse.
      raw.push_back(row[x * 4 + 2]);
      raw.push_back(row[x * 4 + 1]);
      raw.push_back(row[x * 4]);
    }
  }
  // A zlib stream of stored blocks, with its Adler-32 check.
  std::vector<uint8_t> z{0x78, 0x01};
  // Runs over the uncompressed bytes: 0 then 255 give a = 256 and b = 257, stored as 0x01010100.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
  for (size_t offset = 0; offset < raw.size() || offset == 0;) {
    const size_t length = std::min<size_t>(65535, raw.size() - offset);
    const bool last = offset + length >= raw.size();
    z.push_back(last ? 1 : 0);
    // Length and its complement go low byte first, unlike the rest of the file: 4465 (0x1171)
    // gives 71 11 8E EE.
    z.push_back(static_cast<uint8_t>(length));
    z.push_back(static_cast<uint8_t>(length >> 8));
    z.push_back(static_cast<uint8_t>(~length));
    z.push_back(static_cast<uint8_t>(~length >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(offset), raw.begin() + static_cast<ptrdiff_t>(offset + length));
    offset += length;
    if (last) break;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> file{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(pixels.width));
  Put32(header, static_cast<uint32_t>(pixels.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", z);
  Chunk(file, "IEND", {});

  // Through a temporary file, so a failed write leaves no half file.
  return ZkWriteFileReplacing(path, file.data(), file.size(), true) == ZkFileResult::kOk;
}
