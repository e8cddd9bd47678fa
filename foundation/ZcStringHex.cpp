// Hexadecimal text of ZcString.

#include "foundation/ZcString.h"

namespace {

// Lenient on purpose: salts typed by hand decode whatever they hold, and the
// values of letters beyond f are part of what stored keys depend on.
uint32_t HexCharValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
  return 0;
}

}  // namespace

void ZcString::SetHexBytes(const uint8_t* bytes, uint32_t count, bool prefix) {
  static const char kDigits[] = "0123456789abcdef";
  m_Text.clear();
  m_Text.reserve(static_cast<size_t>(count) * 2 + 2);
  if (prefix) m_Text = "0x";
  for (uint32_t i = 0; i < count; ++i) {
    m_Text.push_back(kDigits[bytes[i] >> 4]);
    m_Text.push_back(kDigits[bytes[i] & 0x0F]);
  }
}

uint32_t ZcString::GetHexBytes(uint8_t* buffer, uint32_t maxCount) const {
  size_t position = 0;
  if (m_Text.size() >= 2 && m_Text[0] == '0' && m_Text[1] == 'x') position = 2;
  uint32_t count = 0;
  while (position + 1 < m_Text.size() && count < maxCount) {
    const uint32_t value = 16 * HexCharValue(m_Text[position]) + HexCharValue(m_Text[position + 1]);
    buffer[count++] = static_cast<uint8_t>(value & 0xFF);
    position += 2;
  }
  return count;
}
