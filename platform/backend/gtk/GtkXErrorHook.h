#pragma once
// A hook that sees each BadWindow and BadDrawable error of a connection
// before any error handler does (Xlib's conversion of those codes), in a
// file of its own: Xlib's header for extensions clashes with the layer's
// Windows names (BOOL).

struct _XDisplay;

// `letPass` answers whether such an error (its code, the resource it names)
// is dropped, so that no error handler hears of it.
void ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay* display, int code, unsigned long resource));
