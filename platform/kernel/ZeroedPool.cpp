#include "platform/kernel/ZeroedPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/GlobalMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZK_POOL_POISON(data, bytes) ASAN_POISON_MEMORY_REGION(data, bytes)
#define ZK_POOL_UNPOISON(data, bytes) ASAN_UNPOISON_MEMORY_REGION(data, bytes)
#else
#define ZK_POOL_POISON(data, bytes) (static_cast<void>(data), static_cast<void>(bytes))
#define ZK_POOL_UNPOISON(data, bytes) (static_cast<void>(data), static_cast<void>(bytes))
#endif

namespace {

constexpr size_t kPoolArenaBytes = kZkPoolArenaBytes;
constexpr size_t kPoolAlignment = 64;
// Left unused after every block, so that a run past a block's end meets
// poisoned memory in the sanitizer builds rather than its neighbour.
constexpr size_t kPoolGuardBytes = 64;

size_t PoolSpan(size_t bytes) { return (bytes + kPoolAlignment - 1) / kPoolAlignment * kPoolAlignment + kPoolGuardBytes; }

// The arena's pages being made on a thread of their own; an arena given back
// stops it first, so that nothing is made in whatever is mapped there later.
struct ArenaPopulation {
  std::mutex mutex;
  bool stopped = false;
};

struct PoolArena {
  uint8_t* base = nullptr;
  std::shared_ptr<ArenaPopulation> population;
  // Free runs by offset, merged with their neighbours when given back.
  std::map<size_t, size_t> freeRuns;
  size_t used = 0;
};

class ZeroedPool {
 public:
  void* Take(size_t bytes) {
    const size_t span = PoolSpan(bytes);
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (PoolArena& arena : m_Arenas) {
      if (void* data = TakeFrom(arena, span)) return Unpoisoned(data, bytes);
    }
    PoolArena* arena = NewArena();
    if (arena == nullptr) return nullptr;
    return Unpoisoned(TakeFrom(*arena, span), bytes);
  }

  void GiveBack(void* data, size_t bytes) {
    const size_t span = PoolSpan(bytes);
    auto* block = static_cast<uint8_t*>(data);
    // Cleared before the lock is taken, while the block is still the
    // caller's; its guard too, in case something ran past the end.
    ZK_POOL_UNPOISON(block, span);
    std::memset(block, 0, span);
    ZK_POOL_POISON(block, span);
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (size_t i = 0; i < m_Arenas.size(); ++i) {
      PoolArena& arena = m_Arenas[i];
      if (block < arena.base || block >= arena.base + kPoolArenaBytes) continue;
      Free(arena, static_cast<size_t>(block - arena.base), span);
      // An empty arena goes back, unless it is the only one: a program
      // that takes and gives back one block at a time keeps its pages.
      if (arena.used == 0 && m_Arenas.size() > 1) {
        // The sanitizer's marks stay with the addresses, which a later
        // mapping (a large picture, a font file) may be given.
        if (arena.population) {
          std::lock_guard<std::mutex> stop(arena.population->mutex);
          arena.population->stopped = true;
        }
        ZK_POOL_UNPOISON(arena.base, kPoolArenaBytes);
        ZkUnmapZeroed(arena.base, kPoolArenaBytes);
        m_Arenas.erase(m_Arenas.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  size_t MappedBytes() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Arenas.size() * kPoolArenaBytes;
  }

 private:
  static void* Unpoisoned(void* data, size_t bytes) {
    if (data != nullptr) ZK_POOL_UNPOISON(data, bytes);
    return data;
  }

  // First fit, so that the blocks crowd the arena's first pages and the
  // pages never touched stay unbacked.
  static void* TakeFrom(PoolArena& arena, size_t span) {
    for (auto run = arena.freeRuns.begin(); run != arena.freeRuns.end(); ++run) {
      if (run->second < span) continue;
      const size_t offset = run->first;
      const size_t rest = run->second - span;
      arena.freeRuns.erase(run);
      if (rest != 0) arena.freeRuns.emplace(offset + span, rest);
      arena.used += span;
      return arena.base + offset;
    }
    return nullptr;
  }

  static void Free(PoolArena& arena, size_t offset, size_t span) {
    arena.used -= span;
    auto next = arena.freeRuns.lower_bound(offset);
    if (next != arena.freeRuns.end() && next->first == offset + span) {
      span += next->second;
      next = arena.freeRuns.erase(next);
    }
    if (next != arena.freeRuns.begin()) {
      const auto previous = std::prev(next);
      if (previous->first + previous->second == offset) {
        previous->second += span;
        return;
      }
    }
    arena.freeRuns.emplace(offset, span);
  }

  PoolArena* NewArena() {
    size_t mappedBytes = 0;
    void* base = ZkMapZeroed(kPoolArenaBytes, mappedBytes);
    if (base == nullptr) return nullptr;
    ZK_POOL_POISON(base, kPoolArenaBytes);
    PoolArena arena;
    arena.base = static_cast<uint8_t*>(base);
    arena.freeRuns.emplace(0, kPoolArenaBytes);
    PopulateAside(arena);
    m_Arenas.push_back(std::move(arena));
    return &m_Arenas.back();
  }

  // The arena's pages are made on another thread while its first blocks are
  // used: a new window tree's buffers then find most of them made, instead
  // of each first write waiting while the kernel clears a huge page. One
  // huge page a step, so that giving the arena back waits for one at most.
  static void PopulateAside(PoolArena& arena) {
    auto population = std::make_shared<ArenaPopulation>();
    try {
      std::thread([base = arena.base, population] {
        for (size_t at = 0; at < kPoolArenaBytes; at += kZkHugePageBytes) {
          std::lock_guard<std::mutex> step(population->mutex);
          if (population->stopped || madvise(base + at, kZkHugePageBytes, MADV_POPULATE_WRITE) != 0) return;
        }
      }).detach();
      arena.population = std::move(population);
    } catch (const std::system_error&) {
      // No thread to be had: the pages are made as they are first written.
    }
  }

  std::mutex m_Mutex;
  std::vector<PoolArena> m_Arenas;
};

// Never destroyed: blocks are given back by other objects' destructors at
// exit, after this file's statics would have gone.
ZeroedPool& ThePool() {
  static auto* pool = new ZeroedPool();
  return *pool;
}

}  // namespace

void* ZkTakeZeroed(size_t bytes) {
  if (bytes < kZkPooledBlockBytes || bytes >= kZkPooledBlockLimit) return nullptr;
  return ThePool().Take(bytes);
}

void ZkGiveBackZeroed(void* data, size_t bytes) {
  if (data == nullptr) return;
  ThePool().GiveBack(data, bytes);
}

size_t ZkPoolMappedBytes() { return ThePool().MappedBytes(); }
