#pragma once
// An edit control's notice of a change of its text (EN_CHANGE, WM_COMMAND
// to its parent) that the parent's procedure leaves to DefWindowProc comes
// back to the control as ZU_WM_CONTROLNOTICE (wParam: EN_CHANGE), as a
// class library's reflection of notices hands it back: the framework's
// text box, built on an edit control, hears its control's change whatever
// window it stands in (a frame of the class library, a window of the
// framework, a test's host). DefWindowProc does nothing with it. The
// layer's own message, in the system's range, where no system message has
// its value.

#include "platform/win32/WinTypes.h"

constexpr UINT ZU_WM_CONTROLNOTICE = 0x03F1;
