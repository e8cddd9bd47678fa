// A list box filled with many items (a folder listing, a long history):
// adding them one LB_ADDSTRING at a time, beside the baseline of pushing the
// same strings into a vector, at two sizes to show that adding stays
// linear; and painting the items in view of a list of 10,000.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"

namespace list_box_benchmark {

std::vector<std::string> Names(int64_t count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) names.push_back("Document " + std::to_string(i) + ".zcx");
  return names;
}

HWND CreateListIn(ZhDriver& driver, HWND& top) {
  top = driver.PlainTopLevel(420, 640);
  return CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10,
                         10, 380, 560, top, nullptr, nullptr, nullptr);
}

void BM_AddItemsToAListBox(benchmark::State& state) {
  ZhDriver driver;
  HWND top = nullptr;
  const HWND list = CreateListIn(driver, top);
  const std::vector<std::string> names = Names(state.range(0));
  for (auto _ : state) {
    for (const std::string& name : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    state.PauseTiming();
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AddItemsToAListBox)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PushTheSameStringsIntoAVector(benchmark::State& state) {
  const std::vector<std::string> names = Names(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> items;
    for (const std::string& name : names) items.emplace_back(name.c_str());
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PushTheSameStringsIntoAVector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PaintTheItemsInViewOfTenThousand(benchmark::State& state) {
  ZhDriver driver;
  HWND top = nullptr;
  const HWND list = CreateListIn(driver, top);
  for (const std::string& name : Names(10000))
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(list, LB_SETCURSEL, 5000, 0);
  SetFocus(list);
  driver.RunUntilIdle();
  for (auto _ : state) {
    InvalidateRect(list, nullptr, FALSE);
    driver.RunUntilIdle();
  }
}
BENCHMARK(BM_PaintTheItemsInViewOfTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace list_box_benchmark
