#pragma once
// The host's module and frame window, as the framework reaches them without
// knowing the host application object.
//
// The host start-up records each value once: the module instance before
// anything reads it, the frame window when the frame has been created and
// shown, before the main interface is loaded. Nothing clears them, also not
// when the frame window is destroyed at the end of the run. Until the frame
// exists FrameWindowHandle is null; whether the frame is there to show
// messages (not yet made, or already destroyed) is FrameWindowLives'
// answer (ZcSystemUi.h).

#include "platform/win32/WinTypes.h"

class CFrameWnd;

extern HINSTANCE ProgramInstanceHandle;
extern HWND FrameWindowHandle;
// The class library's frame window object; the parent of the print dialogs.
extern CFrameWnd* FrameWindowObject;

// The host start-up's two recording steps.
void RecordProgramInstance(HINSTANCE instance);
void RecordFrameWindow(HWND window, CFrameWnd* object);
