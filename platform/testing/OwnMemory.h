#pragma once
// A look through this process's own memory for bytes that must not be
// there: what a decrypted picture or note left in freed blocks, on stacks or
// in a library's buffers. Every writable private mapping is read (the heap,
// anonymous mappings, thread stacks), its pages that are in memory only,
// through /proc/self/mem; the sanitizer's shadow is left out.
//
// A process that is not dumpable (as the program asks to be, against core
// dumps) cannot open its own /proc/self/mem unless it runs as root: the look
// makes it dumpable while it reads, as LeakSanitizer does for its own look,
// and puts it back. A look that still cannot read says so: it never passes
// for one that found nothing.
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

struct ZhMemoryLook {
  bool readable = false;  // false: the memory could not be read, and `found` tells nothing
  std::vector<ZhMemoryFinding> found;
};

// Where the bytes whose complements `complements` holds lie (at most
// `most` places). Nothing found for an empty pattern.
ZhMemoryLook ZhFindInOwnMemory(const std::vector<uint8_t>& complements, size_t most = 8);

// What this process asked of the system against core dumps: PR_GET_DUMPABLE's
// answer and its core-file limit (the soft one: "unlimited" or bytes).
struct ZhDumpState {
  int dumpable = -1;
  std::string coreLimit;
};
ZhDumpState ZhOwnDumpState();

// A text of `length` letters from a sequence seeded by `seed`, for a test to
// hand the program and look for afterwards (the test overwrites its own
// copy when it has handed it over), and the complements of its letters
// [from, from + count), made without making the text.
std::string ZhMarkerText(uint32_t seed, size_t length);
std::vector<uint8_t> ZhMarkerComplements(uint32_t seed, size_t from, size_t count);
