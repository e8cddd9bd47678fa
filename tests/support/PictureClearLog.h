#pragma once
// Watches the picture-clearing step (image/core/ZcPictureMemory.h) while it
// lives: every block of a picture's values cleared before it went, where it
// lay, how large it was and whether every byte was zero by then. Decrypted
// pictures pass through these blocks, so a test that lets one go looks here.

#include <cstdint>
#include <vector>

#include "image/core/ZcPictureMemory.h"

class PictureClearLog {
 public:
  struct Block {
    const uint8_t* data;
    int64_t size;
    bool zero;
  };

  PictureClearLog() {
    Blocks().clear();
    m_Previous = WatchPictureClears(&Note);
  }
  ~PictureClearLog() { WatchPictureClears(m_Previous); }
  PictureClearLog(const PictureClearLog&) = delete;
  PictureClearLog& operator=(const PictureClearLog&) = delete;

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

  PictureClearWatcher m_Previous = nullptr;
};
