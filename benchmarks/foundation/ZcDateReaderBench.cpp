// Reading a date from a text: the text search runs the reader once per
// match, over texts of any length. Time per character must stay flat as the
// text grows (the Complexity line reports the fit).

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/ZcDateAndTime.h"

namespace zc_date_reader_bench {

// A word, a long run of blanks, a word: the shape that makes a reader which
// looks ahead at every separator quadratic.
void BM_DateReaderLongBlankRun(benchmark::State& state) {
  const ZcString text("a" + std::string(static_cast<size_t>(state.range(0)), ' ') + "b");
  for (auto _ : state) {
    ZcDateAndTime date;
    benchmark::DoNotOptimize(date.ParseText(text, 0, static_cast<int32_t>(text.Size())));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DateReaderLongBlankRun)->RangeMultiplier(2)->Range(10000, 80000)->Complexity();

// An ordinary text: words and a date, repeated.
void BM_DateReaderProse(benchmark::State& state) {
  std::string prose;
  while (prose.size() < static_cast<size_t>(state.range(0))) prose += "Signed on the 3rd of May 1998, in Basel. ";
  const ZcString text(prose);
  for (auto _ : state) {
    ZcDateAndTime date;
    benchmark::DoNotOptimize(date.ParseText(text, 0, static_cast<int32_t>(text.Size())));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DateReaderProse)->RangeMultiplier(2)->Range(10000, 80000)->Complexity();

}  // namespace zc_date_reader_bench
