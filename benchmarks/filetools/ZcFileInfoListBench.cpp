// Sorting a file list of 200,000 names in natural order, beside
// std::stable_sort over the same precomputed keys (the baseline). The keys
// are computed before timing in both, so both time the ordering alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "filetools/ZcFileInfoList.h"

namespace zc_file_info_list_bench {

constexpr int kNames = 200000;
constexpr int32_t kWidth = 4;

// Names like those of a photo folder: a few prefixes, case mixed, numbers.
std::vector<ZcPtr<ZcFileInfo>> MakeRecords() {
  std::mt19937 random(7);
  const char* prefixes[] = {"IMG_", "img", "DSC", "Scan ", "photo-", "a", "B"};
  std::vector<ZcPtr<ZcFileInfo>> records;
  records.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    std::string name = prefixes[random() % 7];
    name += std::to_string(random() % 100000);
    name += (random() % 2) ? ".jpg" : ".JPG";
    records.push_back(ZcMake<ZcFileInfo>(ZcString("/pictures/" + name)));
    records.back()->GetSortKey(kWidth);
  }
  return records;
}

const std::vector<ZcPtr<ZcFileInfo>>& Records() {
  static const std::vector<ZcPtr<ZcFileInfo>> records = MakeRecords();
  return records;
}

void BM_FileListSort(benchmark::State& state) {
  ZcPtr<ZcFileInfoList> list = ZcMake<ZcFileInfoList>();
  list->assign(Records().begin(), Records().end());
  std::mt19937 random(11);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(list->begin(), list->end(), random);
    state.ResumeTiming();
    benchmark::DoNotOptimize(list->Sort(false, kWidth));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_FileListSort)->Unit(benchmark::kMillisecond);

void BM_StableSortBaseline(benchmark::State& state) {
  std::vector<ZcPtr<ZcFileInfo>> records(Records().begin(), Records().end());
  std::mt19937 random(11);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(records.begin(), records.end(), random);
    state.ResumeTiming();
    std::stable_sort(records.begin(), records.end(), [](const ZcPtr<ZcFileInfo>& a, const ZcPtr<ZcFileInfo>& b) {
      return a->GetSortKey(kWidth).CompareForSort(b->GetSortKey(kWidth), false) < 0;
    });
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMillisecond);

}  // namespace zc_file_info_list_bench
