#include "platform/kernel/Utf8.h"

uint32_t ZkNextCodepoint(const char*& p, const char* end) {
  const auto lead = static_cast<uint8_t>(*p);
  int extra = 0;
  uint32_t value = lead;
  uint32_t minimum = 0;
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
  if (extra == 0 || end - p <= extra) {
    ++p;
    return lead;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(p[i]);
    if ((next & 0xC0) != 0x80) {
      ++p;
      return lead;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++p;
    return lead;
  }
  p += extra + 1;
  return value;
}
