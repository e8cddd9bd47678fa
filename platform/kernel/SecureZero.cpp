#include "platform/kernel/SecureZero.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

void ZkSecureZero(void* data, size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

void ZkWatchedClear::Clear(void* data, size_t size) const {
  if (data == nullptr || size == 0) return;
  ZkSecureZero(data, size);
  if (m_Watcher != nullptr) m_Watcher(static_cast<const uint8_t*>(data), static_cast<int64_t>(size));
}

ZkWatchedClear::Watcher ZkWatchedClear::Watch(Watcher watcher) {
  const Watcher previous = m_Watcher;
  m_Watcher = watcher;
  return previous;
}

bool ZkZeroFileBytes(int fd, uint64_t size) {
  static const uint8_t zeros[64 * 1024] = {};
  for (uint64_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, sizeof zeros));
    const ssize_t put = ::pwrite(fd, zeros, want, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<uint64_t>(put);
  }
  return true;
}
