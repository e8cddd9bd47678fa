#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/backend/DisplayInput.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using PaintTest = WindowTest;

// Paints the update area in a window's colour (kept in its user data).
bool PaintInColour(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
  FillRect(dc, &ps.rcPaint, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &ps);
  result = 0;
  return true;
}

TEST_F(PaintTest, AnInvalidatedWindowPaintsOnceAndErasesInsideBeginPaint) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  Recorded().clear();
  RECT first{10, 10, 20, 20}, second{30, 5, 40, 15};
  InvalidateRect(hwnd, &first, TRUE);
  InvalidateRect(hwnd, &second, FALSE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 40);
  EXPECT_EQ(update.bottom, 20);
  driver->RunUntilIdle();
  EXPECT_EQ(RecordedMessages(hwnd), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  // The class's white brush erased the area.
  EXPECT_EQ(driver->PixelAt(hwnd, 15, 15), RGB(255, 255, 255));
}

// A procedure that takes WM_PAINT without painting (one that holds its
// window hidden while the window is on screen) gets one WM_PAINT per
// invalidation, and the loop then waits: the queue takes the window as
// painted. One that began painting and asked for more meanwhile keeps what
// it asked for.
TEST_F(PaintTest, AWindowThatNeverBeginsPaintingIsTakenAsPaintedAndTheLoopWaits) {
  bool repaintOnce = false;
  SetHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return false;
    result = 0;
    if (!repaintOnce) return true;  // neither BeginPaint nor the default procedure
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    repaintOnce = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
  });
  const HWND top = CreateTopLevel();
  const HWND child = CreateChild(top, 10, 10, 50, 40);
  driver->RunUntilIdle(50);
  EXPECT_FALSE(driver->HitLimit());
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);
  EXPECT_EQ(CountOf(WM_PAINT, child), 1);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));

  Recorded().clear();
  InvalidateRect(top, nullptr, FALSE);
  driver->RunUntilIdle(50);
  EXPECT_FALSE(driver->HitLimit());
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);

  Recorded().clear();
  repaintOnce = true;
  RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  driver->RunUntilIdle(50);
  EXPECT_FALSE(driver->HitLimit());
  EXPECT_EQ(CountOf(WM_PAINT, child), 2);  // the second paint was asked for by the first
}

TEST_F(PaintTest, ChildrenPaintIntoTheirTopLevelBackingStore) {
  SetHandler(&PaintInColour);
  const HWND top = CreateTopLevel(200, 150);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  const HWND child = CreateChild(top, 20, 30, 50, 40);
  SetWindowLongPtrA(child, GWLP_USERDATA, RGB(255, 0, 0));
  const HWND grandchild = CreateChild(child, 10, 10, 10, 10);
  SetWindowLongPtrA(grandchild, GWLP_USERDATA, RGB(0, 255, 0));
  InvalidateRect(top, nullptr, TRUE);
  driver->RunUntilIdle();
  EXPECT_EQ(driver->PixelAt(top, 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(driver->PixelAt(top, 20, 30), RGB(255, 0, 0));
  EXPECT_EQ(driver->PixelAt(top, 69, 69), RGB(255, 0, 0));
  EXPECT_EQ(driver->PixelAt(top, 70, 70), RGB(0, 0, 255));
  EXPECT_EQ(driver->PixelAt(top, 30, 40), RGB(0, 255, 0));
  EXPECT_EQ(driver->PixelAt(child, 10, 10), RGB(0, 255, 0));
  const auto surface = ZuSurfaceOf(top);
  ASSERT_TRUE(surface);
  RECT client{};
  GetClientRect(top, &client);
  EXPECT_EQ(surface->width, client.right);
  EXPECT_EQ(surface->bitsPerPixel, 32);

  // A child never paints outside its own client area.
  const HDC dc = GetDC(child);
  const RECT huge{-100, -100, 500, 500};
  FillRect(dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  EXPECT_EQ(driver->PixelAt(top, 19, 30), RGB(0, 0, 255));
  EXPECT_EQ(driver->PixelAt(top, 20, 30), RGB(0, 0, 0));
}

TEST_F(PaintTest, ClipChildrenKeepsTheParentOffItsChildren) {
  SetHandler(&PaintInColour);
  const HWND top = CreateTopLevel(200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  const HWND child = CreateChild(top, 20, 30, 50, 40);
  SetWindowLongPtrA(child, GWLP_USERDATA, RGB(255, 0, 0));
  driver->RunUntilIdle();
  Recorded().clear();
  InvalidateRect(top, nullptr, FALSE);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT, child), 0);  // not invalidated with its parent
  EXPECT_EQ(driver->PixelAt(top, 25, 35), RGB(255, 0, 0));

  // Hiding the child shows the parent's pixels again.
  ShowWindow(child, SW_HIDE);
  driver->RunUntilIdle();
  EXPECT_EQ(driver->PixelAt(top, 25, 35), RGB(0, 0, 255));
}

// Two areas invalidated apart make one update rectangle around both; a child
// that lies between them, under that rectangle, paints after its parent.
TEST_F(PaintTest, AChildBetweenTwoInvalidatedAreasPaintsOverItsParentAgain) {
  SetHandler(&PaintInColour);
  const HWND top = CreateTopLevel(200, 150);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  const HWND child = CreateChild(top, 60, 40, 30, 20);
  SetWindowLongPtrA(child, GWLP_USERDATA, RGB(255, 0, 0));
  driver->RunUntilIdle();
  ASSERT_EQ(driver->PixelAt(top, 70, 50), RGB(255, 0, 0));
  Recorded().clear();
  const RECT above{10, 10, 150, 30};
  const RECT below{10, 70, 150, 90};
  InvalidateRect(top, &above, FALSE);
  InvalidateRect(top, &below, FALSE);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT, child), 1);
  EXPECT_EQ(driver->PixelAt(top, 70, 50), RGB(255, 0, 0));
  EXPECT_EQ(driver->PixelAt(top, 20, 50), RGB(0, 0, 255));
}

TEST_F(PaintTest, RedrawWindowFlags) {
  const HWND top = CreateTopLevel();
  const HWND child = CreateChild(top, 0, 0, 50, 50);
  driver->RunUntilIdle();

  // RDW_NOERASE alone drops a pending erase and paints nothing now.
  Recorded().clear();
  InvalidateRect(top, nullptr, TRUE);
  RedrawWindow(top, nullptr, nullptr, RDW_NOERASE);
  EXPECT_TRUE(Recorded().empty());
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_ERASEBKGND), 0);
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);

  // RDW_ERASE without RDW_INVALIDATE does nothing.
  Recorded().clear();
  RedrawWindow(top, nullptr, nullptr, RDW_ERASE);
  driver->RunUntilIdle();
  EXPECT_TRUE(Recorded().empty());

  // RDW_INVALIDATE | RDW_UPDATENOW paints at once, children included.
  Recorded().clear();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);
  EXPECT_EQ(CountOf(WM_PAINT, child), 1);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT), 2);

  // A rectangle limits the invalidation (right and bottom exclusive).
  Recorded().clear();
  const RECT area{60, 60, 61, 61};
  RedrawWindow(top, &area, nullptr, RDW_INVALIDATE | RDW_NOERASE);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);
  EXPECT_EQ(CountOf(WM_PAINT, child), 0);

  // The whole screen.
  Recorded().clear();
  RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(CountOf(WM_PAINT, top), 1);
  EXPECT_EQ(CountOf(WM_PAINT, child), 1);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceOnlyWhatIsInvalid) {
  const HWND top = CreateTopLevel();
  driver->RunUntilIdle();
  Recorded().clear();
  UpdateWindow(top);
  EXPECT_TRUE(Recorded().empty());
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(RecordedMessages(top), (std::vector<UINT>{WM_PAINT}));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(PaintTest, HiddenWindowsGetNoPaint) {
  const HWND top = CreateTopLevel(200, 100, WS_OVERLAPPEDWINDOW);
  InvalidateRect(top, nullptr, TRUE);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT), 0);
  ShowWindow(top, SW_SHOW);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_PAINT), 1);
}

TEST_F(PaintTest, AWindowResizedWhileHiddenShowsWholeInItsNewSizeAndAShownOneKeepsItsPixels) {
  SetHandler(&PaintInColour);
  const HWND top = CreateTopLevel(120, 80);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(255, 0, 0));
  driver->RunUntilIdle();
  ASSERT_EQ(driver->PixelAt(top, 5, 5), RGB(255, 0, 0));

  ShowWindow(top, SW_HIDE);
  MoveWindow(top, 0, 0, 180, 140, TRUE);
  MoveWindow(top, 0, 0, 260, 200, TRUE);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  ShowWindow(top, SW_SHOW);
  driver->RunUntilIdle();
  RECT client{};
  GetClientRect(top, &client);
  const auto surface = ZuSurfaceOf(top);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->width, client.right);
  EXPECT_EQ(surface->height, client.bottom);
  EXPECT_EQ(driver->PixelAt(top, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(driver->PixelAt(top, client.right - 1, client.bottom - 1), RGB(0, 0, 255));

  // Grown while shown, the part it had keeps its pixels until painted.
  SetHandler(nullptr);
  MoveWindow(top, 0, 0, 300, 240, FALSE);
  EXPECT_EQ(driver->PixelAt(top, 5, 5), RGB(0, 0, 255));
  GetClientRect(top, &client);
  EXPECT_EQ(ZuSurfaceOf(top)->width, client.right);
}

// The pixels of 32-bit colour `colour` (0x00BBGGRR) in every pixel buffer
// alive: window stores and DIB sections alike.
int64_t LivePixelsOf(COLORREF colour) {
  const uint8_t red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  int64_t count = 0;
  ZgVisitLivePixelBuffers([&](const ZgPixelBuffer& buffer) {
    if (buffer.bitsPerPixel != 32) return;
    for (int32_t y = 0; y < buffer.height; ++y) {
      const uint8_t* row = buffer.Row(y);
      for (int32_t x = 0; x < buffer.width; ++x)
        count += row[4 * x] == blue && row[4 * x + 1] == green && row[4 * x + 2] == red;
    }
  });
  return count;
}

TEST_F(PaintTest, AWindowHiddenOrEndedKeepsNoPixelOfWhatItShowed) {
  // A window may show decrypted pixels: hidden, or ended while a context
  // still holds its store, none of them is left in any pixel memory.
  constexpr COLORREF kShown = RGB(23, 201, 87);
  SetHandler(&PaintInColour);
  const struct {
    const char* what;
    std::function<void(HWND)> end;
  } cases[] = {
      {"ShowWindow hides it", [](HWND hwnd) { ShowWindow(hwnd, SW_HIDE); }},
      {"SetWindowPos hides it",
       [](HWND hwnd) { SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE); }},
      {"it ends while a context holds its store",
       [](HWND hwnd) {
         HDC dc = GetDC(hwnd);
         DestroyWindow(hwnd);
         EXPECT_EQ(LivePixelsOf(kShown), 0);
         ReleaseDC(hwnd, dc);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND top = CreateTopLevel(120, 80);
    SetWindowLongPtrA(top, GWLP_USERDATA, kShown);
    InvalidateRect(top, nullptr, FALSE);
    driver->RunUntilIdle();
    ASSERT_EQ(driver->PixelAt(top, 5, 5), kShown);
    ASSERT_GT(LivePixelsOf(kShown), 0);
    c.end(top);
    EXPECT_EQ(LivePixelsOf(kShown), 0);
    if (!IsWindow(top)) continue;
    // Shown again, it is painted whole into a store of its own.
    ShowWindow(top, SW_SHOW);
    driver->RunUntilIdle();
    EXPECT_EQ(driver->PixelAt(top, 5, 5), kShown);
    DestroyWindow(top);
  }
}

TEST_F(PaintTest, FramedChildrenDrawTheirFrameAndScrollBars) {
  const HWND top = CreateTopLevel(300, 200);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  const HWND framed = CreateWindowExA(WS_EX_DLGMODALFRAME, kRecordingClass, "Caption",
                                      WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_VSCROLL, 10, 10, 150, 100, top, nullptr,
                                      nullptr, nullptr);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 700, 250, 10, 0};
  EXPECT_EQ(SetScrollInfo(framed, SB_VERT, &info, TRUE), 10);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_NCPAINT, framed), 1);
  const LONG border = GetSystemMetrics(SM_CXDLGFRAME);
  // The caption bar lies above the client area, in the caption colour.
  POINT p{0, -GetSystemMetrics(SM_CYCAPTION) + 2};
  EXPECT_EQ(driver->PixelAt(framed, p.x + 100, p.y), GetSysColor(COLOR_ACTIVECAPTION));
  RECT client{};
  GetClientRect(framed, &client);
  EXPECT_EQ(client.right, 150 - 2 * border - GetSystemMetrics(SM_CXVSCROLL));
  // The bar: an arrow button at each end, the track between them.
  EXPECT_EQ(driver->PixelAt(framed, client.right + 3, client.bottom - 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(driver->PixelAt(framed, client.right + 2, client.bottom - 20), GetSysColor(COLOR_SCROLLBAR));

  // Positions are kept within the range, the page within its size.
  info.fMask = SIF_POS;
  info.nPos = 1000;
  EXPECT_EQ(SetScrollInfo(framed, SB_VERT, &info, FALSE), 700 - 249);
  info.fMask = SIF_ALL;
  GetScrollInfo(framed, SB_VERT, &info);
  EXPECT_EQ(info.nPage, 250u);
  EXPECT_EQ(info.nMax, 700);
  EXPECT_EQ(SetScrollPos(framed, SB_VERT, -5, FALSE), 700 - 249);  // the previous position
  GetScrollInfo(framed, SB_VERT, &info);
  EXPECT_EQ(info.nPos, 0);

  // Hiding the bar gives its width back to the client area.
  EXPECT_TRUE(ShowScrollBar(framed, SB_VERT, FALSE));
  GetClientRect(framed, &client);
  EXPECT_EQ(client.right, 150 - 2 * border);
  EXPECT_TRUE(ShowScrollBar(framed, SB_VERT, TRUE));
  GetClientRect(framed, &client);
  EXPECT_EQ(client.right, 150 - 2 * border - GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(PaintTest, ASurfaceSavesAsAPngFile) {
  SetHandler(&PaintInColour);
  const HWND top = CreateTopLevel(64, 48);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(10, 20, 30));
  driver->RunUntilIdle();
  ZcTempFolder folder;
  const std::string path = folder.File("surface.png");
  ASSERT_TRUE(driver->SaveSurface(top, path));
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_FALSE(driver->SaveSurface(top, folder.File("missing/surface.png")));
  std::ifstream none(folder.File("missing/surface.png.part"));
  EXPECT_FALSE(none.good());
}

}  // namespace
