// Painting a window and passing messages must not allocate once the layer
// has warmed up: the program repaints and pumps all the time. This test
// program counts every operator new.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tests/platform/WindowTestSupport.h"

// The replacements below pair operator new with malloc and operator delete
// with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Constant-initialized, so it is ready even for allocations made while other statics are being
// constructed.
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which the throwing forms below would take for exhaustion; a request
  // for 0 bytes therefore asks for 1.
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using AllocationTest = WindowTest;

// BlitImage has no parameter to receive the source DC, so the test passes it through here.
HDC g_image = nullptr;

bool BlitImage(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  // BeginPaint validates the update region; without it WM_PAINT would keep coming and the pump
  // would not go idle.
  HDC dc = BeginPaint(hwnd, &ps);
  BitBlt(dc, 0, 0, 800, 600, g_image, 0, 0, SRCCOPY);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 10, 10, "Loading UI...", 13);
  EndPaint(hwnd, &ps);
  result = 0;
  return true;
}

TEST_F(AllocationTest, RepaintingAndPumpingDoNotAllocate) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 800;
  // A negative height makes the rows run top-down.
  info.bmiHeader.biHeight = -600;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  g_image = CreateCompatibleDC(nullptr);
  SelectObject(g_image, bitmap);
  SetHandler(&BlitImage);
  RECT r{0, 0, 800, 600};
  // Grows r by the frame and caption, so the client area, not the whole window, is 800x600 like
  // the image.
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const HWND top = CreateTopLevel(r.right - r.left, r.bottom - r.top);
  for (int i = 0; i < 8; ++i) CreateChild(top, i * 100, 100, 100, 100);
  auto cycle = [&] {
    // Only marks the windows for painting; the WM_PAINTs are handled when RunUntilIdle pumps.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    for (int i = 0; i < 50; ++i) PostMessageA(top, WM_USER, static_cast<WPARAM>(i), 0);
    driver->RunUntilIdle();
  };
  for (int i = 0; i < 3; ++i) cycle();  // warm up: pools, glyph cache, queue storage
  // Growth of the message record would count as allocations: 20 cycles post 1000 messages, plus
  // the paints. Reserving allocates too, so it comes before the count is read.
  Recorded().reserve(Recorded().size() + 10000);
  const long before = g_allocations.load();
  for (int i = 0; i < 20; ++i) cycle();
  EXPECT_EQ(g_allocations.load() - before, 0);
  SetHandler(nullptr);
  // The DC goes first, since a bitmap still selected into a DC cannot be deleted.
  DeleteDC(g_image);
  DeleteObject(bitmap);
}

}  // namespace
