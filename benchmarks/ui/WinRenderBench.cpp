// A full redraw of an 800 x 600 window tree shaped like the program's main
// layout (40 windows: the main window, a top bar, a status bar, three opaque
// panels and 34 transparent buttons with a nine-part skin and text): every
// window marked wholly dirty and rendered, the main window's composite
// buffer rebuilt, every window painted. The baseline, in the same run, is
// cairo painting one 800 x 600 image surface onto another, the least a
// redraw of the whole area costs.
//
// The allocation counter shows what a redraw allocates once the buffers
// exist (it counts every operator new of the process while it runs).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "benchmarks/ui/AllocationCounter.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/win/ZcWin.h"

namespace win_render_bench {

ZcID Id(const char* text) {
  return (static_cast<ZcID>(text[0]) << 24) | (static_cast<ZcID>(text[1]) << 16) | (static_cast<ZcID>(text[2]) << 8) |
         static_cast<ZcID>(text[3]);
}

ZcPtr<ZcImage> Solid(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue) {
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  ZcRgba32Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  pixel.alpha = 255;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture->PutPixelRgba32(pixel, x, y);
  }
  return picture;
}

struct Tree {
  ZhDriver driver;
  ZcApp app;
  ZcApp* previous = nullptr;
  ZcPtr<ZcUIMap> map = ZcMake<ZcUIMap>();
  HWND frame = nullptr;
  ZcPtr<ZcWin> root;
  std::vector<ZcWin*> windows;  // parents before their children

  explicit Tree(bool withText) {
    setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0);
    previous = ZcApp::Installed();
    ZcApp::Install(&app);
    AddElement("Gray", Solid(8, 8, 128, 128, 128));
    AddElement("GryW", Solid(8, 8, 200, 200, 205));
    AddElement("Cnr1", Solid(6, 6, 60, 60, 70));
    AddElement("Edg1", Solid(6, 6, 110, 120, 130));
    AddElement("Ctr1", Solid(8, 8, 235, 235, 240));
    ZcPtr<ZcUiComposite> button = ZcMake<ZcUiComposite>();
    button->ID = Id("Butn");
    button->Ctr = Id("Ctr1");
    button->Top = button->Bottom = button->Left = button->Right = Id("Edg1");
    button->TL = button->TR = button->BL = button->BR = Id("Cnr1");
    map->Composites.List().push_back(button);
    app.SetUIMap(map.Get());

    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "ZcBenchRender";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "ZcBenchRender", "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                            nullptr, nullptr);
    root = ZcPtr<ZcWin>::Adopt(new ZcWin());
    root->Size().Value() = ZcPoint(800, 600);
    root->WindowPref().SetValue(ZcString("MWin"));
    root->FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
    root->Transparent().SetValue(false);
    root->NativeWindow() = frame;
    Skin(*root, "Gray");
    windows.push_back(root.Get());

    Skin(Add(*root, ZcPoint(0, 0), ZcPoint(800, 40), false), "Butn");
    Skin(Add(*root, ZcPoint(0, 582), ZcPoint(800, 18), false), "Butn");
    const int buttons[3] = {12, 11, 11};
    for (int p = 0; p < 3; ++p) {
      ZcWin& panel = Add(*root, ZcPoint(p * 266, 42), ZcPoint(264, 538), false);
      Skin(panel, "GryW");
      for (int i = 0; i < buttons[p]; ++i) {
        ZcWin& control = Add(panel, ZcPoint(8, 8 + i * 44), ZcPoint(248, 36), true);
        Skin(control, "Butn");
        if (withText) control.Text().SetValue(ZcString("Select file"));
        control.FontSize().SetValue(14);
        control.TextInset().Value() = ZcPoint(0, 10);
        control.Justify().SetValue(ZcJustification::kCenter);
      }
    }
  }
  ~Tree() {
    root->NativeWindow() = nullptr;
    root.Reset();
    DestroyWindow(frame);
    app.SetUIMap(nullptr);
    ZcApp::Install(previous);
  }

  void AddElement(const char* id, const ZcPtr<ZcImage>& picture) {
    ZcPtr<ZcUiElement> element = ZcMake<ZcUiElement>();
    element->ID = Id(id);
    element->image = picture;
    map->Elements.List().push_back(element);
  }
  static void Skin(ZcWin& window, const char* id) {
    window.UI().SetValue(Id(id));
    window.Tiles().LoadForWindow(Id(id));
  }
  ZcWin& Add(ZcWin& parent, ZcPoint pos, ZcPoint size, bool transparent) {
    auto* window = new ZcWin();
    window->Pos().Value() = pos;
    window->Size().Value() = size;
    window->Transparent().SetValue(transparent);
    window->Parent() = &parent;
    window->CopyParentBackground() = true;
    window->NativeWindow() = CreateWindowExA(0, "ZcBenchRender", "", WS_CHILD | WS_VISIBLE, pos.x, pos.y, size.x,
                                             size.y, parent.NativeWindow(), nullptr, nullptr, nullptr);
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(window));
    windows.push_back(window);
    return *window;
  }

  void Redraw() {
    for (ZcWin* window : windows) {
      window->InvalidateAll(false);
      window->Render(false);
    }
    root->ComposeChildren(0);
    for (ZcWin* window : windows) window->PaintWindow();
  }
};

// state.range(0): 1 with the buttons' text, 0 without (the text step is the
// text module's layout and drawing).
void BM_RedrawWindowTree(benchmark::State& state) {
  Tree tree(state.range(0) != 0);
  // The first redraw makes the buffers and the text layouts.
  tree.Redraw();
  const int64_t before = AllocationCount();
  int64_t redraws = 0;
  for (auto _ : state) {
    tree.Redraw();
    ++redraws;
  }
  const int64_t allocations = AllocationCount() - before;
  state.counters["windows"] = static_cast<double>(tree.windows.size());
  state.counters["allocs_per_redraw"] = redraws ? static_cast<double>(allocations) / redraws : 0.0;
}
BENCHMARK(BM_RedrawWindowTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CairoPaint800x600(benchmark::State& state) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
  // Content of its own: cairo skips painting a surface it knows is clear.
  cairo_surface_flush(source);
  unsigned char* pixels = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < stride; ++x) pixels[y * stride + x] = static_cast<unsigned char>(x * 7 + y);
  }
  cairo_surface_mark_dirty(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
  cairo_t* context = cairo_create(target);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  for (auto _ : state) {
    cairo_set_source_surface(context, source, 0, 0);
    cairo_paint(context);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  cairo_destroy(context);
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
}
BENCHMARK(BM_CairoPaint800x600)->Unit(benchmark::kMillisecond);

}  // namespace win_render_bench
