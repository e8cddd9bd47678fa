// What one type holds for a scope, decrypted content or a secret
// (ZkCleared, SecureZero.h), is overwritten before its memory goes: the
// freed-memory watch (FreedMemory.h) finds none of it in the blocks freed.

#include "platform/kernel/SecureZero.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/FreedMemory.h"

namespace {

// The complements of the bytes looked for: the bytes themselves are made
// only in the memory the cases hold.
const std::vector<uint8_t> kHeldLooked = {0xAC, 0x9A, 0x9C, 0x8D, 0x9A, 0x8B, 0xDF, 0x97, 0x9A, 0x93, 0x9B, 0xDE};

// Writes the bytes looked for at `at`.
void PutHeldLooked(char* at) {
  for (size_t i = 0; i < kHeldLooked.size(); ++i) at[i] = static_cast<char>(~kHeldLooked[i]);
}

// A text's spare room goes too: a longer text stood there before (here the
// bytes looked for, past the short text it holds now); so do a piece's
// bytes, past its end too once it is cut short. A text that nothing clears is found: the watch sees a text's block.
TEST(KernelCleared, WhatItHeldIsOverwrittenBeforeItsMemoryGoes) {
  const struct {
    const char* name;
    std::function<void()> held;  // holds the bytes for a scope
    size_t found;
  } cases[] = {
      {"a text, its spare room holding a longer one's end",
       [] {
         ZkCleared<std::string> text(std::string(64, 'x'));
         PutHeldLooked(&text.Get()[40]);
         text.Get().resize(8);
       },
       0},
      {"a piece's bytes",
       [] {
         ZkCleared<std::vector<uint8_t>> piece(size_t{4096});
         PutHeldLooked(reinterpret_cast<char*>(piece.Get().data()) + 1000);
       },
       0},
      {"a piece cut short, its spare room holding what stood past its new end",
       [] {
         ZkCleared<std::vector<uint8_t>> piece(size_t{4096});
         PutHeldLooked(reinterpret_cast<char*>(piece.Get().data()) + 1000);
         piece.Get().resize(8);
       },
       0},
      {"a text nothing clears",
       [] {
         std::string text(64, 'x');
         PutHeldLooked(&text[40]);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int watch = ZhWatchFreedBlocks(kHeldLooked);
    ASSERT_GE(watch, 0);
    c.held();
    EXPECT_EQ(ZhFreedBlocksFound(watch).blocks, c.found);
  }
}

}  // namespace
