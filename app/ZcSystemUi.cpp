/*
 * Forwards the shell's few window requests to the system, or to a substitute when one is
 * installed. The frame tests go through the same switch, so a substitute also decides whether the
 * frame lives.
 */
#include "app/ZcSystemUi.h"

#include "app/ZcProcessHandles.h"

namespace {

ZcSystemUi* g_installedSystemUi = nullptr;

}  // namespace

int32_t ZcPlatformSystemUi::ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) {
  return MessageBoxA(owner, text.Text(), caption.Text(), style);
}

bool ZcPlatformSystemUi::IsLiveWindow(HWND window) { return window != nullptr && IsWindow(window); }

void ZcPlatformSystemUi::DestroyFrame(HWND window) { DestroyWindow(window); }

ZcPlatformSystemUi& GetPlatformSystemUi() {
  static ZcPlatformSystemUi ui;
  return ui;
}

bool FrameWindowLives() { return FrameWindowHandle && GetSystemUi().IsLiveWindow(FrameWindowHandle); }

// The stored handle can outlive its window, hence the test before it serves as an owner.
HWND LiveFrameWindow() { return FrameWindowLives() ? FrameWindowHandle : nullptr; }

ZcSystemUi& GetSystemUi() { return g_installedSystemUi ? *g_installedSystemUi : static_cast<ZcSystemUi&>(GetPlatformSystemUi()); }

ZcSystemUi* InstallSystemUi(ZcSystemUi* ui) {
  ZcSystemUi* previous = g_installedSystemUi;
  g_installedSystemUi = ui;
  return previous;
}
