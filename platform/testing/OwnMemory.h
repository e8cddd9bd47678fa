#pragma once
// A look through this process's own memory for bytes that must not be
// there: what a decrypted picture or note left in freed blocks, on stacks or
// in a library's buffers. Every writable private mapping is read (the heap,
// anonymous mappings, thread stacks), its pages that are in memory only,
// through /proc/self/mem; the sanitizer's shadow is left out.
//
// The bytes are given as their complements and compared as complements, so
// the search itself never holds a copy of what it looks for.

#include <cstdint>
#include <string>
#include <vector>

struct ZhMemoryFinding {
  uintptr_t address = 0;
  std::string mapping;  // the line of /proc/self/maps it lies in
};

// Where the bytes whose complements `complements` holds lie (at most
// `most` places). Nothing for an empty pattern or when the process's memory
// cannot be read.
std::vector<ZhMemoryFinding> ZhFindInOwnMemory(const std::vector<uint8_t>& complements, size_t most = 8);

// A text of `length` letters from a sequence seeded by `seed`, for a test to
// hand the program and look for afterwards (the test overwrites its own
// copy when it has handed it over), and the complements of its letters
// [from, from + count), made without making the text.
std::string ZhMarkerText(uint32_t seed, size_t length);
std::vector<uint8_t> ZhMarkerComplements(uint32_t seed, size_t from, size_t count);
