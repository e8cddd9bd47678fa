/*
 * Searches the process's own writable private memory for a byte pattern, and makes pseudo-random
 * marker texts to search for. The mappings come from /proc/self/maps; in each one, pagemap tells
 * which runs of pages hold bytes, and only those runs are read through /proc/self/mem and compared
 * as complements. The dumpable flag has to be raised before the /proc files are opened and stays
 * up until the scan is over. Marker text and marker complements step the same letter generator, so
 * one seed yields both.
 */
#include "platform/testing/OwnMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// The marker texts' letters: one of 52 a step.
char MarkerLetter(uint32_t& state) {
  // The state wraps modulo 2^32, and the letter is taken from the high half because the low bits
  // of such a generator repeat quickly. State 1 becomes 1103527590, whose high half 16838 leaves
  // 42 modulo 52, giving 'q'.
  state = state * 1103515245u + 12345u;
  const uint32_t pick = (state >> 16) % 52;
  return static_cast<char>(pick < 26 ? 'A' + pick : 'a' + (pick - 26));
}

// Larger mappings are the sanitizer's shadow, reserved over terabytes.
constexpr uint64_t kLargestScanned = uint64_t{64} << 30;
// Has to equal the system's page size, since pagemap is indexed by address divided by it.
constexpr size_t kPageBytes = 4096;
// Pages read at once, and the pagemap entries looked at at once.
constexpr size_t kChunkPages = 256;

struct Mapping {
  uint64_t start = 0;
  uint64_t end = 0;
  std::string line;
};

std::vector<Mapping> WritablePrivateMappings() {
  std::vector<Mapping> mappings;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    Mapping mapping;
    char permissions[5] = {};
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %4s", &start, &end, permissions) != 3) continue;
    // Takes "rw-p" and "rwxp": the execute letter is not looked at, while a shared mapping ("s" in
    // fourth place) is passed over.
    if (permissions[0] != 'r' || permissions[1] != 'w' || permissions[3] != 'p') continue;
    if (line.find("[vvar") != std::string::npos || line.find("[vsyscall]") != std::string::npos) continue;
    if (end - start > kLargestScanned) continue;
    mapping.start = start;
    mapping.end = end;
    mapping.line = line;
    mappings.push_back(mapping);
  }
  return mappings;
}

// Whether the complements match the bytes at `at` (`length` of them there).
bool MatchesAt(const uint8_t* at, const std::vector<uint8_t>& complements) {
  for (size_t i = 0; i < complements.size(); ++i) {
    // The cast matters: ~ works on an int, so 0x41 becomes 0xFFFFFFBE and equals the stored 0xBE
    // only once cut to a byte.
    if (static_cast<uint8_t>(~at[i]) != complements[i]) return false;
  }
  return true;
}

// Dumpable while it lives; back to not dumpable after if it was not.
class DumpableWhileLooking {
 public:
  // The change applies to the whole process, so the object should live no longer than the reading
  // needs.
  DumpableWhileLooking() : m_Was(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)) {
    if (m_Was != 1) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
  }
  ~DumpableWhileLooking() {
    if (m_Was != 1) prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  }
  DumpableWhileLooking(const DumpableWhileLooking&) = delete;
  DumpableWhileLooking& operator=(const DumpableWhileLooking&) = delete;

 private:
  const int m_Was;
};

// Keeps a reference to the complements, so the caller's vector must outlive it. Open comes first,
// then Look for each mapping; the finds add up over all of them until `most` is reached.
class Scan {
 public:
  Scan(const std::vector<uint8_t>& complements, size_t most) : m_Complements(complements), m_Most(most) {}
  // Each resource is tested by itself, so an Open that got only some of them is cleaned up too.
  ~Scan() {
    if (m_Buffer != MAP_FAILED) munmap(m_Buffer, m_BufferBytes);
    if (m_Memory >= 0) close(m_Memory);
    if (m_PageMap >= 0) close(m_PageMap);
  }
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  bool Open() {
    m_Memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    m_PageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    // Room for a chunk and the pattern's length past it: a match across two
    // chunks is found in the first.
    m_BufferBytes = kChunkPages * kPageBytes + kPageBytes;
    m_Buffer = mmap(nullptr, m_BufferBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A read goes up to length - 1 bytes past its chunk, and the buffer has one spare page for
    // that, hence the limit on the pattern's length.
    return m_Memory >= 0 && m_PageMap >= 0 && m_Buffer != MAP_FAILED && m_Complements.size() < kPageBytes;
  }

  // Joins neighbouring present pages into runs, also across pagemap chunks, so a match that
  // straddles two pages is not cut. Pages present, present, absent, present give two reads: the
  // first two pages, then the last one.
  void Look(const Mapping& mapping) {
    const auto ownStart = reinterpret_cast<uint64_t>(m_Buffer);
    // The read buffer holds raw copies of scanned memory, so looking at it would report the same
    // bytes again.
    if (mapping.start <= ownStart && ownStart < mapping.end) return;
    uint64_t runStart = 0;
    bool inRun = false;
    for (uint64_t page = mapping.start; page < mapping.end && m_Found.size() < m_Most; page += kChunkPages * kPageBytes) {
      const uint64_t pages = std::min<uint64_t>(kChunkPages, (mapping.end - page) / kPageBytes);
      uint64_t entries[kChunkPages] = {};
      // Pagemap has one 8-byte entry per page: address 0x7000 is page 7, at offset 56.
      const ssize_t got = pread(m_PageMap, entries, pages * sizeof(uint64_t),
                                static_cast<off_t>(page / kPageBytes * sizeof(uint64_t)));
      if (got != static_cast<ssize_t>(pages * sizeof(uint64_t))) return;
      for (uint64_t i = 0; i < pages; ++i) {
        // In memory or swapped out: either holds bytes once written.
        const bool present = (entries[i] >> 62) != 0;
        const uint64_t at = page + i * kPageBytes;
        if (present && !inRun) {
          runStart = at;
          inRun = true;
        } else if (!present && inRun) {
          Read(mapping, runStart, at);
          inRun = false;
        }
      }
    }
    // A run that reaches the mapping's end has no absent page to close it.
    if (inRun) Read(mapping, runStart, mapping.end);
  }

  std::vector<ZhMemoryFinding> Found() const { return m_Found; }
  // Whether anything at all was read: a process always has its stack.
  bool ReadAny() const { return m_ReadAny; }

 private:
  // The bytes from `start` to `end`, a chunk at a time.
  void Read(const Mapping& mapping, uint64_t start, uint64_t end) {
    auto* buffer = static_cast<uint8_t*>(m_Buffer);
    const size_t length = m_Complements.size();
    for (uint64_t at = start; at < end && m_Found.size() < m_Most; at += kChunkPages * kPageBytes) {
      // With a pattern of 5 bytes, a full chunk asks for 1048576 + 4 bytes. A match may then begin
      // at the chunk's last byte, and `last` keeps starts beyond it for the next chunk, so none is
      // reported twice.
      const uint64_t wanted = std::min<uint64_t>(end - at, kChunkPages * kPageBytes + length - 1);
      const ssize_t got = pread(m_Memory, buffer, wanted, static_cast<off_t>(at));
      if (got <= 0) return;
      m_ReadAny = true;
      const auto read = static_cast<size_t>(got);
      // Without this, read - length below would wrap around to a huge value.
      if (read < length) return;
      // Just the first byte is turned back into plain form, so that memchr can jump from candidate
      // to candidate.
      const auto first = static_cast<uint8_t>(~m_Complements[0]);
      const size_t last = std::min<size_t>(read - length, kChunkPages * kPageBytes - 1);
      for (size_t i = 0; i <= last;) {
        const void* hit = std::memchr(buffer + i, first, last - i + 1);
        if (hit == nullptr) break;
        i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - buffer);
        if (MatchesAt(buffer + i, m_Complements)) {
          m_Found.push_back(ZhMemoryFinding{static_cast<uintptr_t>(at + i), mapping.line});
          if (m_Found.size() >= m_Most) return;
        }
        // One byte on, not a whole pattern, so overlapping matches count separately.
        ++i;
      }
    }
  }

  const std::vector<uint8_t>& m_Complements;
  const size_t m_Most;
  int m_Memory = -1;
  int m_PageMap = -1;
  void* m_Buffer = MAP_FAILED;
  size_t m_BufferBytes = 0;
  bool m_ReadAny = false;
  std::vector<ZhMemoryFinding> m_Found;
};

}  // namespace

ZhMemoryLook ZhFindInOwnMemory(const std::vector<uint8_t>& complements, size_t most) {
  ZhMemoryLook look;
  if (complements.empty() || most == 0) {
    look.readable = true;
    return look;
  }
  // Declared before the scan, so it is destroyed after it, when the descriptors are closed.
  const DumpableWhileLooking dumpable;
  Scan scan(complements, most);
  if (!scan.Open()) return look;
  // The list is made after Open has mapped the buffer, so Look can recognise the mapping that
  // holds it.
  for (const Mapping& mapping : WritablePrivateMappings()) scan.Look(mapping);
  // Opening the files is not enough: at least one read must have returned bytes.
  look.readable = scan.ReadAny();
  look.found = scan.Found();
  return look;
}

ZhDumpState ZhOwnDumpState() {
  ZhDumpState state;
  state.dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  rlimit limit = {};
  // If the limit cannot be had, coreLimit stays empty.
  if (getrlimit(RLIMIT_CORE, &limit) == 0) {
    state.coreLimit = limit.rlim_cur == RLIM_INFINITY ? "unlimited" : std::to_string(limit.rlim_cur);
  }
  return state;
}

std::string ZhMarkerText(uint32_t seed, size_t length) {
  std::string text;
  text.reserve(length);  // one block, never moved while it is filled
  uint32_t state = seed;
  for (size_t i = 0; i < length; ++i) text.push_back(MarkerLetter(state));
  return text;
}

std::vector<uint8_t> ZhMarkerComplements(uint32_t seed, size_t from, size_t count) {
  std::vector<uint8_t> complements;
  uint32_t state = seed;
  // Each state follows from the one before, so the skipped letters must still be stepped through:
  // from 2, count 3 gives the complements of letters 2, 3 and 4.
  for (size_t i = 0; i < from; ++i) MarkerLetter(state);
  for (size_t i = 0; i < count; ++i) complements.push_back(static_cast<uint8_t>(~MarkerLetter(state)));
  return complements;
}
