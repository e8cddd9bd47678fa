#include "app/ZcProcessHandles.h"

// Constant-initialised, so they read null before any static initialiser runs.
HINSTANCE ProgramInstanceHandle = nullptr;
HWND FrameWindowHandle = nullptr;
CFrameWnd* FrameWindowObject = nullptr;

void RecordProgramInstance(HINSTANCE instance) { ProgramInstanceHandle = instance; }

void RecordFrameWindow(HWND window, CFrameWnd* object) {
  FrameWindowHandle = window;
  FrameWindowObject = object;
}
