// Re-laying a 40-window tree, the shape of the program's main layout, from
// 800 x 600 to 1024 x 768 and back: every window has a native window, so
// each change moves all of them, and each window renders and paints what
// the change uncovered (the windows have no skin: their buffers are filled,
// composed into the main window's and painted). The main window keeps its
// placement preference as the program's does. The baseline moves each
// native window of the same tree once per change with MoveWindow alone.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "app/ZcGeometryPrefs.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

namespace win_layout_bench {

struct Tree {
  ZhDriver driver;
  HWND frame = nullptr;
  ZcPtr<ZcWin> root;
  std::vector<HWND> natives;

  Tree() {
    // The placement preference's class, which the program registers at
    // start-up; without it each change reports an error instead.
    ZcWindowPref::RegisterClass(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "ZcBenchLayout";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "ZcBenchLayout", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                            nullptr, nullptr, nullptr);
    root = ZcPtr<ZcWin>::Adopt(new ZcWin());
    root->WindowPref().SetValue(ZcString("MWin"));
    root->Size().Value() = ZcPoint(800, 600);
    root->NativeWindow() = frame;
    // Menu strip, tool strip and status bar across the top and bottom, and
    // three panels (left, centre, right) of eleven or twelve controls.
    Add(*root, ZcPoint(0, 0), ZcPoint(800, 20), 'm', 0);
    Add(*root, ZcPoint(0, 582), ZcPoint(800, 18), 'm', 'F');
    const char panelLetters[3][2] = {{0, 'r'}, {'r', 'r'}, {'f', 'r'}};
    for (int p = 0; p < 3; ++p) {
      ZcWin& panel = Add(*root, ZcPoint(p * 266, 20), ZcPoint(266, 560), panelLetters[p][0], panelLetters[p][1]);
      const char letters[4] = {'m', 'c', 'f', 'h'};
      for (int i = 0; i < (p == 2 ? 12 : 11); ++i) {
        Add(panel, ZcPoint(4, 4 + i * 45), ZcPoint(250, 40), letters[i % 4], i == 10 ? 'F' : 0);
      }
    }
  }
  ~Tree() {
    root->NativeWindow() = nullptr;
    root.Reset();
    DestroyWindow(frame);
  }

  ZcWin& Add(ZcWin& parent, ZcPoint pos, ZcPoint size, char across, char down) {
    auto* window = new ZcWin();
    window->Pos().Value() = pos;
    window->Size().Value() = size;
    window->HResize().SetValue(static_cast<ZcViewSizing>(across));
    window->VResize().SetValue(static_cast<ZcViewSizing>(down));
    window->Parent() = &parent;
    window->NativeWindow() = CreateWindowExA(0, "ZcBenchLayout", "", WS_CHILD | WS_VISIBLE, pos.x, pos.y, size.x,
                                             size.y, parent.NativeWindow(), nullptr, nullptr, nullptr);
    natives.push_back(window->NativeWindow());
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
    return *window;
  }
};

void BM_RelayTree(benchmark::State& state) {
  Tree tree;
  bool large = false;
  for (auto _ : state) {
    large = !large;
    tree.root->SetSize(large ? 1024 : 800, large ? 768 : 600, false);
  }
  state.counters["windows"] = static_cast<double>(tree.natives.size() + 1);
}
BENCHMARK(BM_RelayTree);

void BM_MoveWindowsOnly(benchmark::State& state) {
  Tree tree;
  bool large = false;
  for (auto _ : state) {
    large = !large;
    MoveWindow(tree.frame, 0, 0, large ? 1024 : 800, large ? 768 : 600, FALSE);
    for (HWND window : tree.natives) MoveWindow(window, 4, 4, large ? 300 : 250, large ? 50 : 40, FALSE);
  }
}
BENCHMARK(BM_MoveWindowsOnly);

}  // namespace win_layout_bench
