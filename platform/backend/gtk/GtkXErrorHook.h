#pragma once
// A hook that sees each error of a connection that says a resource is not
// on the server (BadWindow, BadDrawable, BadPixmap, RENDER's BadPicture
// ...) before any error handler does (Xlib's conversion of those codes), in
// a file of its own: Xlib's header for extensions clashes with the layer's
// Windows names (BOOL).

struct _XDisplay;

// `letPass` answers whether a BadWindow or BadDrawable error (its code, the
// resource it names) is dropped, so that no error handler hears of it. A
// request so refused made nothing under the resource ID it was given (a
// pixmap of a window gone): the errors of later requests that name that ID
// are dropped too.
void ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay* display, int code, unsigned long resource));
