#include "platform/kernel/Utf8.h"

namespace {

// Windows-1252's characters of the bytes 0x80-0x9F; an unassigned byte
// stands for the control character of its own value.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

uint32_t ZkWindows1252Character(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
}

bool ZkWindows1252Byte(uint32_t character, uint8_t& byte) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    byte = static_cast<uint8_t>(character);
    return true;
  }
  for (size_t i = 0; i < sizeof kWindows1252High / sizeof kWindows1252High[0]; ++i) {
    if (kWindows1252High[i] != character) continue;
    byte = static_cast<uint8_t>(0x80 + i);
    return true;
  }
  return false;
}

uint32_t ZkNextCodepoint(const char*& p, const char* end) {
  const auto lead = static_cast<uint8_t>(*p);
  int extra = 0;
  uint32_t value = lead;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
    minimum = 0x10000;
  }
  const auto stray = [&p, lead] {
    ++p;
    return ZkWindows1252Character(lead);
  };
  if (extra == 0 || end - p <= extra) return stray();
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(p[i]);
    if ((next & 0xC0) != 0x80) return stray();
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return stray();
  p += extra + 1;
  return value;
}

// A byte read alone is a character of two or three bytes in UTF-8.
bool ZkIsUtf8(const char* text, size_t size) { return ZkUtf8Size(text, size) == size; }

size_t ZkUtf8Of(uint32_t c, char out[kZkLongestUtf8]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

size_t ZkUtf8Size(const char* text, size_t size) {
  // A whole sequence is a character's shortest form, so its own bytes.
  size_t total = 0;
  char unused[kZkLongestUtf8];
  for (const char *p = text, *end = text + size; p < end;) total += ZkUtf8Of(ZkNextCodepoint(p, end), unused);
  return total;
}

void ZkDesktopText(std::string_view text, std::string& out) {
  out.clear();
  // The UTF-8 form is the longest: line ends only get shorter.
  out.reserve(ZkUtf8Size(text.data(), text.size()));
  char bytes[kZkLongestUtf8];
  for (const char *p = text.data(), *end = text.data() + text.size(); p < end;) {
    if (*p == '\r') {
      out.push_back('\n');
      p += p + 1 < end && p[1] == '\n' ? 2 : 1;
      continue;
    }
    const uint32_t character = ZkNextCodepoint(p, end);
    out.append(bytes, ZkUtf8Of(character, bytes));
  }
}
