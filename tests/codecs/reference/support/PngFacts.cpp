// The facts of a PNG's chunks that need zlib: their CRCs. Compiled on its
// own: zlib's own names (its Byte) meet the check's in a batch.

#include <zlib.h>

#include <cstdint>
#include <string>

namespace form_facts {

bool PngTransparencyFailsItsCrc(const std::string& b);

}  // namespace form_facts

namespace {

uint32_t PngByte(const std::string& b, size_t at) { return at < b.size() ? static_cast<uint8_t>(b[at]) : 0u; }
uint32_t PngBe32(const std::string& b, size_t at) {
  return PngByte(b, at) << 24 | PngByte(b, at + 1) << 16 | PngByte(b, at + 2) << 8 | PngByte(b, at + 3);
}

// Calls `visit(type, data, length)` for each whole chunk of a PNG after its
// signature, up to IEND.
template <typename Visit>
void ForEachPngChunk(const std::string& b, Visit visit) {
  for (uint64_t at = 8; at + 12 <= b.size();) {
    const uint64_t length = PngBe32(b, static_cast<size_t>(at));
    if (at + 12 + length > b.size()) return;
    const std::string type = b.substr(static_cast<size_t>(at + 4), 4);
    visit(type, static_cast<size_t>(at + 8), static_cast<size_t>(length));
    if (type == "IEND") return;
    at += 12 + length;
  }
}

}  // namespace

namespace form_facts {

bool PngTransparencyFailsItsCrc(const std::string& b) {
  bool fails = false;
  ForEachPngChunk(b, [&](const std::string& type, size_t data, size_t length) {
    if (type != "tRNS") return;
    const auto* bytes = reinterpret_cast<const Bytef*>(b.data() + data - 4);
    const uLong crc = crc32(0L, bytes, static_cast<uInt>(length + 4));
    fails = fails || crc != PngBe32(b, data + length);
  });
  return fails;
}

}  // namespace form_facts
