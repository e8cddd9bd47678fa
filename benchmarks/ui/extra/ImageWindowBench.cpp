// The image viewer's main view (1000 x 694, Fit 'L', Reduction 5, opaque)
// holding the 4096 x 3072 benchmark picture at zoom 2, driven without a
// display:
//   - one wheel notch: the zoom, the scroll bars brought in line, the
//     render and the paint;
//   - one pan step of the default tool: the move, the scroll position, the
//     render and the paint;
//   - a move that nothing follows (no mouse report code, no button held),
//     with the allocations it makes (the counter sees every operator new of
//     the process);
//   - a redraw at zoom 1, 10 and 100, as each wheel notch makes it (the old
//     and the new placement marked, the view rendered, handed up to the host
//     and painted), with the host's composite buffer it leaves behind: the
//     window's area is what is drawn and kept, whatever the zoom;
//   - a slow turn of the wheel, 80 notches from the fitted picture, each
//     drawn, with the host's composite buffer it leaves;
// and, in the same run, the baseline every zoom or pan step contains and no
// image window can skip: the picture resampled into the same rectangle,
// clipped to the same area, alone.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/ZcApp.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcProcessHandles.h"
#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/ui/AllocationCounter.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"
#include "ui/ZcWindowClasses.h"
#include "ui/extra/view/ZcImageWindow.h"

namespace image_window_bench {

constexpr double kStartZoom = 2.0;
constexpr int32_t kNotch = 120;

// A frame standing for the main window's native window, a plain window on
// it as the host, and the view as the host's child with its native window.
struct MainView {
  ZhDriver driver;
  ZcApp app;
  ZcApp* previousApp = nullptr;
  HWND previousFrame = nullptr;
  HWND frame = nullptr;
  ZcPtr<ZcWin> host;
  ZcImageWindow* view = nullptr;

  MainView() {
    previousApp = ZcApp::Installed();
    ZcApp::Install(&app);
    // A store of its own that reads no file, holding the default tool.
    ForgetPrefs();
    ZcIDPref::RegisterClass(true);
    auto* tool = ZcPrefCast<ZcIDPref>(GetPrefList()->AddPref(ZcString("Tool"), ZcIDPref::StaticClassName(), kNilID));
    if (tool) tool->SetValue(ZcFourCC("Pant"));
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = &DefWindowProcA;
    frameClass.lpszClassName = "ZcBenchImageFrame";
    RegisterClassA(&frameClass);
    RegisterChildWindowClass(nullptr);
    frame = CreateWindowExA(0, "ZcBenchImageFrame", "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                            nullptr, nullptr, nullptr);
    previousFrame = FrameWindowHandle;
    FrameWindowHandle = frame;
    host = ZcPtr<ZcWin>::Adopt(new ZcWin());
    host->NativeWindow() = frame;
    host->Created() = true;
    host->Size().Value() = ZcPoint(1024, 768);

    view = new ZcImageWindow();
    view->Pos().Value() = ZcPoint(4, 72);
    view->Size().Value() = ZcPoint(1000, 694);
    view->Transparent().SetValue(false);
    view->Fit().SetValue(ZcImageFitting::kInside);
    view->Reduction().SetValue(ZcInterpolationMethod::kBoxAverage);
    view->Parent() = host.Get();
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(view));
    view->Create(false);
    view->SetDisplayImage(MakeBenchmarkImage());
    view->SetZoom(kStartZoom, true);
    driver.RunUntilIdle();
  }
  ~MainView() {
    host->ChildWindows().List().clear();
    host->NativeWindow() = nullptr;
    host.Reset();
    DestroyWindow(frame);
    FrameWindowHandle = previousFrame;
    ZcApp::Install(previousApp);
  }
};

void BM_WheelNotchOnMainView(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  for (auto _ : state) {
    // Each notch starts from the same factor and scroll place.
    state.PauseTiming();
    view.Zoom() = kStartZoom;
    view.UpdateScrollBars();
    state.ResumeTiming();
    view.OnMouseWheel(0, kNotch, ZcPoint(500, 347));
    // The notch is drawn by the paint that follows it.
    main.driver.RunUntilIdle();
  }
  state.counters["zoom"] = view.Zoom();
}
BENCHMARK(BM_WheelNotchOnMainView)->Unit(benchmark::kMillisecond);

// One pan step: the pointer one pixel across with the left button held, so
// the horizontal position moves by one and the whole view is drawn again.
void BM_PanStepOnMainView(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  view.OnLeftDown(500, 347, 0);
  view.LeftButtonDown() = true;
  int32_t x = 500;
  const int64_t before = AllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    x = x == 500 ? 501 : 500;
    view.OnMouseMove(0, ZcPoint(x, 347));
    ++steps;
  }
  const int64_t allocations = AllocationCount() - before;
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / steps : 0.0;
  view.LeftButtonDown() = false;
  view.OnLeftUp(x, 347, 0);
}
BENCHMARK(BM_PanStepOnMainView)->Unit(benchmark::kMillisecond);

// A move that no tool and no report follows.
void BM_MoveWithoutReport(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  int32_t x = 500;
  const int64_t before = AllocationCount();
  int64_t moves = 0;
  for (auto _ : state) {
    x = x == 500 ? 501 : 500;
    view.OnMouseMove(0, ZcPoint(x, 347));
    ++moves;
  }
  const int64_t allocations = AllocationCount() - before;
  state.counters["allocs_per_move"] = moves ? static_cast<double>(allocations) / moves : 0.0;
}
BENCHMARK(BM_MoveWithoutReport);

// A redraw at zoom state.range(0): the zoom set again to the same factor,
// which marks the zoomed placement and draws the view anew.
void BM_RedrawAtZoom(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  const auto zoom = static_cast<double>(state.range(0));
  view.SetZoom(zoom, true);
  for (auto _ : state) view.SetZoom(zoom, true);
  state.counters["zoom"] = view.Zoom();
  ZcImage* composite = main.host->Buffer().Get();
  const ZcPoint kept = composite ? composite->GetSizePoint() : ZcPoint(0, 0);
  state.counters["host_buffer_MB"] = static_cast<double>(kept.x) * kept.y * 4 / 1e6;
}
BENCHMARK(BM_RedrawAtZoom)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A slow turn of the wheel from the fitted picture: 80 notches (to about
// 105 times), each drawn before the next, on a host with no composite buffer
// yet, as a view newly opened.
void BM_SlowWheelTurnFromFit(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  for (auto _ : state) {
    state.PauseTiming();
    view.SetZoom(1.0, true);
    main.host->Buffer() = nullptr;
    state.ResumeTiming();
    for (int notch = 0; notch < 80; ++notch) {
      view.OnMouseWheel(0, kNotch, ZcPoint(500, 347));
      main.driver.RunUntilIdle();
    }
  }
  state.counters["zoom"] = view.Zoom();
  ZcImage* composite = main.host->Buffer().Get();
  const ZcPoint kept = composite ? composite->GetSizePoint() : ZcPoint(0, 0);
  state.counters["host_buffer_MB"] = static_cast<double>(kept.x) * kept.y * 4 / 1e6;
}
BENCHMARK(BM_SlowWheelTurnFromFit)->Unit(benchmark::kMillisecond);

// The render's resampling step alone: the picture into the rectangle where
// the view places it, clipped to its client area, into a buffer of the
// view's size. state.range(0): 1 after a wheel notch from 2.0 (the notch's
// rectangle), 0 at 2.0 (the pan step's).
void BM_ResampleIntoTheViewsRectangle(benchmark::State& state) {
  MainView main;
  ZcImageWindow& view = *main.view;
  view.Zoom() = kStartZoom;
  view.UpdateScrollBars();
  if (state.range(0) != 0) view.OnMouseWheel(0, kNotch, ZcPoint(500, 347));
  ZcImage& picture = *view.DisplayImage();
  const ZcPoint size = picture.GetSizePoint();
  const ZcRect source(0, 0, size.x - 1, size.y - 1);
  const ZcRect placed = view.ImageRect();
  const ZcPoint client = view.GetClientSize();
  const ZcRect clip(0, 0, client.x - 1, client.y - 1);
  ZcPtr<ZcImage> target = CreateOffscreenImage(1000, 694, 32);
  const auto mode = static_cast<uint8_t>(view.Reduction().Value());
  for (auto _ : state) {
    target->ResampleRect(picture, source, placed, mode, &clip);
    benchmark::DoNotOptimize(target.Get());
  }
  state.counters["zoom"] = view.Zoom();
}
BENCHMARK(BM_ResampleIntoTheViewsRectangle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace image_window_bench
