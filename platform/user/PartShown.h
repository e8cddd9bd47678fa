#pragma once
// What the display shows of a window. A top-level window's client area may
// be larger than the screen can hold (its layout's least size on a small
// screen, or at a large display scale): the display then shows a part of
// it, which the user scrolls (ZbBackend's ClientPartShown and
// ClientScroll). A window that sizes something to what the user sees of it,
// as a picture fitted to it, asks here.

#include "platform/win32/WinTypes.h"

// Sent to a top-level window and to every window in it when the part of
// its client area the display shows takes another size while the client
// area keeps its own, so that no WM_SIZE tells them: the window manager
// framed the window (the part shown until then was what the work area would
// hold with the decorations the layer expected), or sized a window larger
// than the screen anew. wParam and lParam are 0; a scroll, which moves the
// part without sizing it, sends nothing.
constexpr UINT WM_ZU_PARTSHOWNSIZED = 0x03E0;

// The part of a window's client area (its client coordinates) that the
// display shows, or will show once its top-level window is on the screen:
// the whole client area where the display shows all of it; empty where it
// shows none of it.
RECT ZuClientPartShown(HWND hwnd);
