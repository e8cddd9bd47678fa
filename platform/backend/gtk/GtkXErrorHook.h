#pragma once
// A hook that sees each X error of a connection before Xlib's error handler
// does (an extension's error hook), in a file of its own: Xlib's header for
// extensions clashes with the layer's Windows names (BOOL).

struct _XDisplay;

// `letPass` answers whether an error (its code, the resource it names) is
// handled, so that no error handler hears of it. False when Xlib has no
// room for the hook.
bool ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay* display, int code, unsigned long resource));
