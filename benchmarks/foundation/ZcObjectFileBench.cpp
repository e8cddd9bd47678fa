// Saving an object file: a preferences file of N entries, written in the
// text form with object numbers. Time per object must stay flat as N grows
// (the Complexity line reports the fit).

#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialObjects.h"

namespace zc_object_file_bench {

class BenchEntry : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("BenchEntry"); }
  ZcSerialInt32 value{0, "Val", this};
};

class BenchStore : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("BenchStore"); }
  ZcSerialObjects<std::vector<ZcPtr<BenchEntry>>, BenchEntry> items{"Items", this};
};

void BM_SaveObjectFile(benchmark::State& state) {
  BenchStore store;
  for (int64_t i = 0; i < state.range(0); ++i) {
    ZcPtr<BenchEntry> entry = ZcMake<BenchEntry>();
    entry->value = static_cast<int32_t>(i);
    store.items.push_back(entry);
  }
  for (auto _ : state) {
    ZcMemoryStream stream;
    ZcStream::UseTextParser(&stream);
    stream.WriteObject(&store);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveObjectFile)->RangeMultiplier(2)->Range(5000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace zc_object_file_bench
