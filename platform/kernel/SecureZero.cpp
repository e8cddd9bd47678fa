#include "platform/kernel/SecureZero.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "platform/kernel/Files.h"

void ZkSecureZero(void* data, size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

void ZkClearHeld(std::vector<uint8_t>& bytes) {
  // Its whole room, past the bytes it holds now: a piece cut short keeps
  // what stood past its new end there until its memory goes. Growing it
  // within its room moves nothing.
  bytes.resize(bytes.capacity());
  ZkSecureZero(bytes.data(), bytes.size());
  bytes.clear();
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

namespace {

// The first run of bytes of [from, to) of the file open at `fd` that holds
// data: [start, end); false when none is left. Where the file system
// cannot tell (or the look fails), all of [from, to) is taken for data.
bool NextData(int fd, uint64_t from, uint64_t to, uint64_t& start, uint64_t& end) {
  if (from >= to) return false;
  const off_t data = ::lseek(fd, static_cast<off_t>(from), SEEK_DATA);
  if (data < 0) {
    if (errno == ENXIO) return false;  // nothing but a hole from `from` to the end
    start = from;
    end = to;
    return true;
  }
  if (static_cast<uint64_t>(data) >= to) return false;
  const off_t hole = ::lseek(fd, data, SEEK_HOLE);
  start = static_cast<uint64_t>(data);
  end = hole < 0 ? to : std::min<uint64_t>(static_cast<uint64_t>(hole), to);
  return true;
}

}  // namespace

uint64_t ZkZeroFileBytes(int fd, uint64_t from, uint64_t to) {
  static const uint8_t zeros[64 * 1024] = {};
  uint64_t start = 0;
  uint64_t end = 0;
  for (uint64_t at = from; NextData(fd, at, to, start, end); at = end) {
    for (uint64_t done = start; done < end;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(end - done, sizeof zeros));
      const int64_t put = ZkGetFileCalls().WriteAt(fd, zeros, want, done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = EIO;
        return done;
      }
      done += static_cast<uint64_t>(put);
    }
  }
  return to;
}

uint64_t ZkFileDataBytes(int fd, uint64_t from, uint64_t to) {
  uint64_t bytes = 0;
  uint64_t start = 0;
  uint64_t end = 0;
  for (uint64_t at = from; NextData(fd, at, to, start, end); at = end) bytes += end - start;
  return bytes;
}
