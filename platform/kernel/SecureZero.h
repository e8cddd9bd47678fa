#pragma once
// Clearing memory, and files, that held printed or decrypted content before
// they are released, in a way the compiler cannot drop as a dead store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void ZkSecureZero(void* data, size_t size);

// Overwrites a text's characters, the spare room of its buffer included (a
// longer text may have stood there before), then empties it: a std::string,
// or a text of the same characters in blocks of another allocator's.
template <typename Allocator>
void ZkClearHeld(std::basic_string<char, std::char_traits<char>, Allocator>& text) {
  // Its buffer holds the capacity's characters and the terminator after
  // them, even while empty (a short text stands in the string itself).
  ZkSecureZero(&text[0], text.capacity());
  text.clear();
}
// Overwrites the bytes.
void ZkClearHeld(std::vector<uint8_t>& bytes);

// A value that holds decrypted content or a secret for as long as a scope
// runs (a piece of a file being copied or deleted, a text handed to or
// read from the desktop, a line being printed), cleared as it goes however
// the scope is left: its memory is overwritten (ZkClearHeld) before it is
// freed. `T` is a std::string, a std::vector<uint8_t>, or a type that
// brings a ZkClearHeld of its own (foundation's ZcString,
// foundation/ZcSecureZero.h).
template <typename T>
class ZkCleared {
 public:
  // Made as T would be from `made`.
  template <typename... Made>
  explicit ZkCleared(Made&&... made) : m_Value(std::forward<Made>(made)...) {}
  ~ZkCleared() { ZkClearHeld(m_Value); }
  ZkCleared(const ZkCleared&) = delete;
  ZkCleared& operator=(const ZkCleared&) = delete;

  T& Get() { return m_Value; }
  const T& Get() const { return m_Value; }

 private:
  T m_Value;
};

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
