// The program's own window, started as the program starts it (its layout
// resource, its modules, the host application) on the headless display:
//   - the start itself: from the host application's start (its hook lists,
//     preferences, layout and skins) until its messages are done, the frame
//     shown with the layout painted and pushed to the display;
//   - a full redraw: every shown window of the tree rendered anew, children
//     first, as the program does when it shows its window and after a size
//     change, then painted through the message loop;
//   - one key typed into the password box, from the key press through the
//     tool's answer to its release to the repaint and the push of the changed
//     pixels to the display;
//   - the frame resized by the user from an 800 x 600 to a 1024 x 768 client,
//     through the layout of the tree to the repaint.
// The cairo baseline of the window redraw benchmark runs in the same program.
//
// "pushes" counts the display's SurfacePresent calls per iteration, which is
// what tells a real display that pixels changed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcFrameClients.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "benchmarks/ui/ProductBench.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/HeadlessDriver.h"
#include "program/ModuleStartups.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace product_window_bench {

int CountWindows(const ZcWin& window) {
  int count = 1;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List())
    if (child) count += CountWindows(*child);
  return count;
}

// Each iteration starts the program anew in a fresh home folder (a first
// start: no preferences yet) and is timed until the frame is painted; the
// end of the run is not timed. The process's first start, which also loads
// the fonts and the process-wide tables, is untimed and told apart
// ("first_ms").
void BM_ProductStartUp(benchmark::State& state) {
  static const double firstSeconds = [] { return Product(false).SecondsToPainted(); }();
  state.counters["first_ms"] = firstSeconds * 1000;
  for (auto _ : state) {
    double seconds = 0;
    {
      Product product(false);
      seconds = product.SecondsToPainted();
    }
    if (seconds <= 0) {
      state.SkipWithError("the program did not paint its frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_ProductStartUp)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

void BM_ProductFullRedraw(benchmark::State& state) {
  Product product;
  ZcWin* main = product.Main();
  if (!main) {
    state.SkipWithError("the program did not start at 800 x 600");
    return;
  }
  const int64_t before = product.Pushes();
  int64_t redraws = 0;
  for (auto _ : state) {
    main->RenderTree();
    product.Driver().RunUntilIdle();
    ++redraws;
  }
  state.counters["windows"] = CountWindows(*main);
  state.counters["pushes"] = redraws ? static_cast<double>(product.Pushes() - before) / redraws : 0.0;
}
BENCHMARK(BM_ProductFullRedraw)->Unit(benchmark::kMillisecond);

void BM_ProductTypeKey(benchmark::State& state) {
  Product product;
  ZcWin* main = product.Main();
  if (!main) {
    state.SkipWithError("the program did not start at 800 x 600");
    return;
  }
  ZcWin* box = FindWindowByEvent(*main, ZcFourCC("UTpw"));
  if (!box) {
    state.SkipWithError("the layout has no password box");
    return;
  }
  ZhDriver& driver = product.Driver();
  const ZcPoint size = box->Size().Value();
  driver.Click(box->NativeWindow(), size.x / 2, size.y / 2);
  driver.RunUntilIdle();
  if (GetFocus() != box->NativeWindow()) {
    state.SkipWithError("a click does not give the password box the focus");
    return;
  }
  // The whole path runs: the tool hears the password and answers on the
  // alerts line.
  ZcWin* alerts = FindWindowBySetTextID(*main, ZcFourCC("MeTe"));
  driver.Type("T");
  driver.RunUntilIdle();
  char line[64] = {};
  if (alerts && alerts->NativeWindow()) GetWindowTextA(alerts->NativeWindow(), line, sizeof(line));
  if (std::string(line).rfind("Password strength: ", 0) != 0) {
    state.SkipWithError("the alerts line does not show the password's strength");
    return;
  }
  driver.Press(VK_BACK);
  driver.RunUntilIdle();
  // Typed a key at a time; the box is emptied, untimed, once the password
  // has the length of a strong one, so every key meets a box of 0 to 13
  // characters.
  const std::string password = "Tr0ub4dor&3-xy";
  size_t typed = 0;
  int64_t typingPushes = 0;
  int64_t keys = 0;
  for (auto _ : state) {
    const int64_t before = product.Pushes();
    driver.Type(std::string(1, password[typed]));
    driver.RunUntilIdle();
    typingPushes += product.Pushes() - before;
    ++keys;
    if (++typed == password.size()) {
      state.PauseTiming();
      for (; typed > 0; --typed) driver.Press(VK_BACK);
      driver.RunUntilIdle();
      state.ResumeTiming();
    }
  }
  state.counters["pushes"] = keys ? static_cast<double>(typingPushes) / keys : 0.0;
}
BENCHMARK(BM_ProductTypeKey)->Unit(benchmark::kMillisecond);

void BM_ProductRelayout(benchmark::State& state) {
  Product product;
  ZcWin* main = product.Main();
  if (!main) {
    state.SkipWithError("the program did not start at 800 x 600");
    return;
  }
  bool followed = true;
  for (auto _ : state) {
    product.ResizeClient(1024, 768);
    state.PauseTiming();
    followed = followed && main->Size().Value() == ZcPoint(1024, 768);
    product.ResizeClient(800, 600);
    followed = followed && main->Size().Value() == ZcPoint(800, 600);
    state.ResumeTiming();
  }
  if (!followed) state.SkipWithError("the main window did not follow the frame");
  state.counters["windows"] = CountWindows(*main);
}
BENCHMARK(BM_ProductRelayout)->Unit(benchmark::kMillisecond);

}  // namespace product_window_bench
