#pragma once
// Watches a clearing step while it lives: every block the step cleared
// before it went, where it lay, how large it was and whether every byte was
// zero by then. Decrypted content passes through these blocks, so a test
// that lets one go looks here. `Watch` installs the step's watcher and
// answers the one before (a picture's memory, image/core/ZcPictureMemory.h;
// a document's text on its way to print, platform/gdi/TextMemory.h).

#include <cstdint>
#include <vector>

using ClearWatcher = void (*)(const uint8_t* data, int64_t size);

template <ClearWatcher (*Watch)(ClearWatcher)>
class ClearLog {
 public:
  struct Block {
    const uint8_t* data;
    int64_t size;
    bool zero;
  };

  ClearLog() {
    Blocks().clear();
    m_Previous = Watch(&Note);
  }
  ~ClearLog() { Watch(m_Previous); }
  ClearLog(const ClearLog&) = delete;
  ClearLog& operator=(const ClearLog&) = delete;

  // Whether the block at `data` went, all zero.
  bool ClearedAt(const void* data) const {
    for (const Block& block : Blocks())
      if (block.data == data) return block.zero;
    return false;
  }
  // The number of blocks of `size` bytes that went, all zero.
  int32_t ClearedOfSize(int64_t size) const {
    int32_t count = 0;
    for (const Block& block : Blocks()) count += block.size == size && block.zero;
    return count;
  }
  const std::vector<Block>& Cleared() const { return Blocks(); }
  // Forgets what was seen so far.
  void Forget() const { Blocks().clear(); }

 private:
  static std::vector<Block>& Blocks() {
    static std::vector<Block> blocks;
    return blocks;
  }
  static void Note(const uint8_t* data, int64_t size) {
    bool zero = true;
    for (int64_t i = 0; i < size && zero; ++i) zero = data[i] == 0;
    Blocks().push_back({data, size, zero});
  }

  ClearWatcher m_Previous = nullptr;
};
