// The platform tests' program is linked with --wrap for ExtTextOutA
// (CMakeLists.txt): every call from another object file than its own comes
// here first, is counted and goes on to the real one. The name is the
// function's C++ one as the linker sees it; were its signature to change,
// the program would not link.

#include <atomic>

#include "platform/win32/Gdi32.h"
#include "tests/platform/TextDrawnCounter.h"

namespace {
std::atomic<size_t> drawn{0};
}  // namespace

extern "C" BOOL __real__Z11ExtTextOutAP5HDC__iijPK4RECTPKcjPKi(HDC dc, int x, int y, UINT options, const RECT* rect,
                                                                 LPCSTR text, UINT count, const INT* dx);

extern "C" BOOL __wrap__Z11ExtTextOutAP5HDC__iijPK4RECTPKcjPKi(HDC dc, int x, int y, UINT options, const RECT* rect,
                                                                 LPCSTR text, UINT count, const INT* dx) {
  drawn += count;
  return __real__Z11ExtTextOutAP5HDC__iijPK4RECTPKcjPKi(dc, x, y, options, rect, text, count, dx);
}

void ZtResetTextDrawn() { drawn = 0; }
size_t ZtTextDrawn() { return drawn; }
