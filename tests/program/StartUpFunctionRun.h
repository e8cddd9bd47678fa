#pragma once
// The program's one start-up function run on a display the test chooses, as
// every driver runs it: a timer of the program's own loop waits until the
// frame is on screen and drawn, notes what it shows, then closes the frame
// as the display's close button would. The run must end by itself; a
// watchdog of the caller's bounds it.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcProcessHandles.h"
#include "platform/backend/Backend.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "program/ProgramStart.h"
#include "ui/win/ZcWin.h"

struct StartUpFunctionRun {
  int exitCode = -1;
  // The display the run was given was the installed one before the host
  // started and while the frame was shown; the one before is back after.
  bool displayDuringRun = false;
  bool displayPutBack = false;
  // Called before the host started: no frame existed yet.
  bool calledBeforeTheHost = false;
  // What the frame showed once it was on screen and drawn.
  bool shown = false;
  std::string caption;
  size_t coloursShown = 0;
  int layoutWindows = 0;
};

namespace start_up_run {

// The distinct colours of a grid of the frame's client pixels.
inline size_t ColoursShown(HWND frame) {
  RECT client = {};
  GetClientRect(frame, &client);
  HDC dc = GetDC(frame);
  std::set<COLORREF> colours;
  for (int y = 2; y < client.bottom; y += 7) {
    for (int x = 2; x < client.right; x += 7) colours.insert(GetPixel(dc, x, y));
  }
  ReleaseDC(frame, dc);
  return colours.size();
}

inline int CountWindows(const ZcWin& window) {
  int count = 1;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List())
    if (child) count += CountWindows(*child);
  return count;
}

struct Watch {
  StartUpFunctionRun* run = nullptr;
  ZbBackend* display = nullptr;
  std::function<bool(HWND)> drawn;
  std::function<void(HWND)> close;
  bool closed = false;
};

inline Watch*& Current() {
  static Watch* watch = nullptr;
  return watch;
}

inline void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Watch* watch = Current();
  HWND frame = FrameWindowHandle;
  if (watch == nullptr || watch->closed || frame == nullptr || !IsWindowVisible(frame) || !watch->drawn(frame)) return;
  StartUpFunctionRun& run = *watch->run;
  run.shown = true;
  run.displayDuringRun = run.displayDuringRun && &ZbCurrent() == watch->display;
  char caption[128] = {};
  GetWindowTextA(frame, caption, sizeof caption);
  run.caption = caption;
  run.coloursShown = ColoursShown(frame);
  ZcApp* app = ZcApp::Installed();
  if (const auto* root = app ? dynamic_cast<const ZcWin*>(app->MainWindow()) : nullptr) {
    run.layoutWindows = CountWindows(*root);
  }
  watch->closed = true;
  watch->close(frame);
}

}  // namespace start_up_run

// Runs the program with no words on `display` (installed and started by the
// caller's choice); `drawn(frame)` says when the frame's content has been
// drawn, `close(frame)` asks for the frame to close as the display does.
inline StartUpFunctionRun RunStartUpFunction(ZbBackend& display, std::function<bool(HWND)> drawn,
                                             std::function<void(HWND)> close) {
  StartUpFunctionRun run;
  start_up_run::Watch watch{&run, &display, std::move(drawn), std::move(close)};
  start_up_run::Current() = &watch;
  ZbBackend* before = &ZbCurrent();
  UINT_PTR timer = 0;
  PellorySafeStart start;
  start.display = &display;
  start.beforeRun = [&] {
    run.calledBeforeTheHost = FrameWindowHandle == nullptr;
    run.displayDuringRun = &ZbCurrent() == &display;
    timer = SetTimer(nullptr, 0, 10, &start_up_run::Tick);
  };
  static char program[] = "pellorysafe";
  char* argv[] = {program, nullptr};
  run.exitCode = RunPellorySafe(1, argv, start);
  if (timer) KillTimer(nullptr, timer);
  start_up_run::Current() = nullptr;
  run.displayPutBack = &ZbCurrent() == before;
  return run;
}
