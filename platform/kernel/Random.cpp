#include "platform/kernel/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

bool ZkRandomBytes(void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t filled = 0;
  while (filled < count) {
    // A request may be cut short by a signal, or (above 256 bytes) answered
    // in part: ask again for the rest.
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    std::memset(buffer, 0, count);
    return false;
  }
  return true;
}

std::string ZkHexOf(const void* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t at = 0; at < count; ++at) {
    const uint8_t byte = static_cast<const uint8_t*>(bytes)[at];
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}
