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
