// A full repaint of an 800 x 600 window: invalidate, then paint at once, the
// window blitting its 32-bit offscreen image into the paint context (the way
// the framework's windows bring their drawing buffers to the screen).

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

namespace paint_benchmark {

// Times painting through the headless driver, with one top-level window and an optional grid of
// children. Scene fills an offscreen image and puts its context in g_offscreen before it creates a
// window, because BlittingProc reads that global on WM_PAINT. The repaint benchmarks then force
// synchronous paints, while the text benchmark draws straight into the offscreen context. The
// global and the class name are shared, so one Scene must be gone before the next is built.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

HDC g_offscreen = nullptr;

// The update rectangle gives both the target and the source position, so a child copies from the
// image's top left corner, not from where it stands in the window. BeginPaint and EndPaint
// validate the region; without them WM_PAINT would keep coming.
LRESULT BlittingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
         g_offscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  EndPaint(hwnd, &ps);
  return 0;
}

struct Scene {
  ZhDriver driver;
  HBITMAP bitmap = nullptr;
  HWND window = nullptr;

  explicit Scene(int children, DWORD childStyle = WS_CHILD | WS_VISIBLE) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memset(bits, 0x5A, static_cast<size_t>(kWidth) * kHeight * 4);
    g_offscreen = CreateCompatibleDC(nullptr);
    SelectObject(g_offscreen, bitmap);

    WNDCLASSA wc{};
    wc.lpfnWndProc = &BlittingProc;
    wc.lpszClassName = "ZcBenchWindow";
    RegisterClassA(&wc);
    RECT r{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    window = CreateWindowExA(0, "ZcBenchWindow", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    // Child windows tile the client area, each painting its own part.
    for (int i = 0; i < children; ++i) {
      const int columns = 4;
      // The row count is rounded up: 16 children give (16 + 3) / 4 = 4 rows of 200 x 150 tiles,
      // and child 5 lands at (200, 150). With no children the row count would be 0, but the loop
      // body is not entered.
      const int w = kWidth / columns, h = kHeight / ((children + columns - 1) / columns);
      const HWND child = CreateWindowExA(0, "ZcBenchWindow", "Child", childStyle, (i % columns) * w,
                                         (i / columns) * h, w, h, window, nullptr, nullptr, nullptr);
      SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 300, 0};
      SetScrollInfo(child, SB_VERT, &bar, FALSE);
      SetScrollInfo(child, SB_HORZ, &bar, FALSE);
    }
    // Lets the first paints happen here, outside the timed loops.
    driver.RunUntilIdle();
  }
  // The window goes before its class, which cannot be unregistered while a window of it exists,
  // and the context before the bitmap selected into it. The driver is a member, so it outlives
  // this body.
  ~Scene() {
    DestroyWindow(window);
    UnregisterClassA("ZcBenchWindow", nullptr);
    DeleteDC(g_offscreen);
    DeleteObject(bitmap);
  }
};

void BM_FullRepaint800x600(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // RDW_UPDATENOW paints before the call returns, so the loop needs no message pump.
    RedrawWindow(scene.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel("pixels/s as items");
}
BENCHMARK(BM_FullRepaint800x600)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

// The same with every child framed: border, caption with its close box, and
// both scroll bars with arrows and thumbs, drawn by the layer.
void BM_FullRepaint800x600FramedChildren(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)),
              WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL);
  for (auto _ : state) {
    // RDW_FRAME brings the non-client parts into the repaint; without it the borders, captions and
    // bars would stay out of the figure.
    RedrawWindow(scene.window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel("pixels/s as items");
}
BENCHMARK(BM_FullRepaint800x600FramedChildren)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
  Scene scene(0);
  LOGFONTA lf{};
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Arial");
  const HFONT font = CreateFontIndirectA(&lf);
  SelectObject(g_offscreen, font);
  SetBkMode(g_offscreen, TRANSPARENT);
  const char text[] = "Encryption complete - file saved";
  for (auto _ : state) {
    TextOutA(g_offscreen, 10, 10, text, static_cast<int>(sizeof text - 1));
  }
  DeleteObject(font);
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace paint_benchmark
