#pragma once
// Clearing memory, and files, that held printed or decrypted content before
// they are released, in a way the compiler cannot drop as a dead store.

#include <cstddef>
#include <cstdint>

void ZkSecureZero(void* data, size_t size);

// The clearing step of one kind of memory that held decrypted content (a
// picture's values, a document's text on its way to print), which tests can
// watch: each kind has its own, so a test sees only the blocks it checks.
class ZkWatchedClear {
 public:
  using Watcher = void (*)(const uint8_t* data, int64_t size);

  // constexpr, so that a clearing step at namespace scope is ready before
  // any other static object uses it.
  constexpr ZkWatchedClear() = default;

  // Clears `size` bytes and tells the watcher, just before the caller frees
  // or reuses them; frees nothing. Null or a size of 0 clears nothing.
  void Clear(void* data, size_t size) const;
  // Installs `watcher` (null for none) and answers the previous one.
  Watcher Watch(Watcher watcher);

 private:
  Watcher m_Watcher = nullptr;
};

// Writes zeros over the bytes of [from, to) of the file open at `fd` that
// hold data, through the installed file calls (Files.h). Holes are left
// as they are (SEEK_DATA, SEEK_HOLE): they hold nothing, and zeros written
// over them would take blocks the disk may not have. Returns `to`, or, at
// the first write the file refuses, the first byte not overwritten, errno
// set.
uint64_t ZkZeroFileBytes(int fd, uint64_t from, uint64_t to);

// How many bytes of [from, to) of the file open at `fd` hold data (its
// holes left out).
uint64_t ZkFileDataBytes(int fd, uint64_t from, uint64_t to);
