// What the clearing of every freed block (platform/kernel/FreedBlocks.h)
// costs beside the C library's allocator alone, called here under its own
// names (__libc_realloc and the rest), which nothing clears: a block grown
// in small steps, a text pasted from another program as GTK takes it (each
// piece appended to its buffer grown by g_realloc), and a large block
// freed, never written (a calloc's) or written whole. Each pair runs one
// after the other in one run, the program's clearing first.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_realloc(void* block, size_t size);
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void __libc_free(void* block);
}

namespace freed_blocks_benchmark {

constexpr size_t kMiB = size_t{1} << 20;

// The program's calls, with the clearing, or the C library's alone.
struct Calls {
  void* (*realloc)(void* block, size_t size);
  void* (*calloc)(size_t count, size_t size);
  void (*free)(void* block);
};
const Calls kProgram = {[](void* block, size_t size) { return g_realloc(block, size); }, std::calloc, std::free};
const Calls kCLibrary = {__libc_realloc, __libc_calloc, __libc_free};

// The C library's heap takes blocks of 128 KiB and more once it has given a
// block of theirs back to the system, up to that block's size (32 MiB at
// most): as a program that has run a while, each benchmark starts with
// such a block of 24 MiB given back.
void AsAfterAWhile(const Calls& calls) { calls.free(calls.calloc(1, 24 * kMiB)); }

// Grows a block to state.range(0) bytes, state.range(1) bytes at a time,
// each piece written as it comes.
void Grown(benchmark::State& state, const Calls& calls) {
  AsAfterAWhile(calls);
  const auto total = static_cast<size_t>(state.range(0));
  const auto piece = static_cast<size_t>(state.range(1));
  for (auto _ : state) {
    char* block = nullptr;
    for (size_t size = piece; size <= total; size += piece) {
      block = static_cast<char*>(calls.realloc(block, size));
      if (block == nullptr) {
        state.SkipWithError("out of memory");
        return;
      }
      std::memset(block + size - piece, 'p', piece);
    }
    benchmark::DoNotOptimize(block);
    calls.free(block);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
void GrownInSteps(benchmark::State& state) { Grown(state, kProgram); }
void GrownInStepsByTheCLibrary(benchmark::State& state) { Grown(state, kCLibrary); }
// 4 KiB steps to 16 MiB; a paste of 50 MB in the 4,000-byte pieces of a
// selection sent by a small tool and in the 256 KiB pieces of a GTK
// program's.
#define ZC_GROWTHS ->Args({16 * 1024 * 1024, 4096})->Args({50000000, 4000})->Args({50000000, 256 * 1024})
BENCHMARK(GrownInSteps) ZC_GROWTHS->Unit(benchmark::kMillisecond);
BENCHMARK(GrownInStepsByTheCLibrary) ZC_GROWTHS->Unit(benchmark::kMillisecond);
#undef ZC_GROWTHS

// A calloc of state.range(0) MiB, two bytes of it written, freed: 16 MiB
// on the C library's heap, 2 GiB a mapping of its own.
void NeverWrittenFreed(benchmark::State& state, const Calls& calls) {
  AsAfterAWhile(calls);
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB;
  for (auto _ : state) {
    auto* block = static_cast<char*>(calls.calloc(1, bytes));
    if (block == nullptr) {
      state.SkipWithError("out of memory");
      return;
    }
    block[0] = 1;
    block[bytes - 1] = 1;
    benchmark::DoNotOptimize(block);
    calls.free(block);
  }
}
void CallocFreed(benchmark::State& state) { NeverWrittenFreed(state, kProgram); }
void CallocFreedByTheCLibrary(benchmark::State& state) { NeverWrittenFreed(state, kCLibrary); }
BENCHMARK(CallocFreed)->Arg(16)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(CallocFreedByTheCLibrary)->Arg(16)->Arg(2048)->Unit(benchmark::kMillisecond);

// A block of state.range(0) MiB written whole, then freed; only the free
// is timed. 16 MiB lies on the C library's heap, 64 MiB is always a mapping
// of its own.
void WrittenFreed(benchmark::State& state, const Calls& calls) {
  AsAfterAWhile(calls);
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB;
  for (auto _ : state) {
    state.PauseTiming();
    auto* block = static_cast<char*>(calls.calloc(1, bytes));
    if (block == nullptr) {
      state.SkipWithError("out of memory");
      return;
    }
    std::memset(block, 'w', bytes);
    benchmark::DoNotOptimize(block);
    state.ResumeTiming();
    calls.free(block);
  }
}
void WrittenBlockFreed(benchmark::State& state) { WrittenFreed(state, kProgram); }
void WrittenBlockFreedByTheCLibrary(benchmark::State& state) { WrittenFreed(state, kCLibrary); }
// A set number of times: the untimed writing is far longer than the free.
BENCHMARK(WrittenBlockFreed)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(WrittenBlockFreedByTheCLibrary)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace freed_blocks_benchmark
