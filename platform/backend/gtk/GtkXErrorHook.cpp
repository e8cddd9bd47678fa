#include "platform/backend/gtk/GtkXErrorHook.h"

#include <deque>
#include <unordered_set>
#include <utility>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace {

// The codes of an error that a resource a request names is not on the
// server, core ones; RENDER's BadPicture is added where the server has it.
constexpr int kMissingResourceCodes[] = {BadWindow, BadPixmap, BadCursor, BadFont, BadDrawable, BadColor, BadGC};
constexpr int kRenderBadPicture = 1;  // after RENDER's first error code

_XDisplay* g_display = nullptr;
bool (*g_letPass)(_XDisplay*, int, unsigned long) = nullptr;
// Xlib's own conversion of each code, indexed by it: called for the errors
// not let pass.
Bool (*g_before[256])(Display*, XErrorEvent*, xError*) = {};
XID (*g_allocate)(Display*) = nullptr;

// The resource IDs given out for requests still on their way (a request's
// sequence number, the ID): the refusal of such a request made nothing
// under its ID. Xlib reads from the server before it has 65,536 requests on
// their way, which bounds the list.
std::deque<std::pair<unsigned long, XID>> g_given;
// IDs given out for requests whose refusal was let pass: nothing is on the
// server under them, and every later request that names one (drawing on a
// pixmap never made, freeing it) is refused as well.
std::unordered_set<XID> g_neverMade;

// Xlib's allocation of a resource ID, noted with the request it is for:
// the requests of Xlib and its extensions take their ID once the request
// is under way.
XID Allocate(Display* display) {
  const XID id = g_allocate(display);
  while (!g_given.empty() && g_given.front().first < display->last_request_read) g_given.pop_front();
  g_given.emplace_back(display->request, id);
  g_neverMade.erase(id);  // an ID given out again names what is made now
  return id;
}

// Whether the refused request is a trace of what `g_letPass` lets pass, or
// of a resource such a request never made.
bool LetPass(Display* display, const XErrorEvent& event) {
  if (g_neverMade.count(event.resourceid) != 0) return true;
  if (event.error_code != BadWindow && event.error_code != BadDrawable) return false;
  return g_letPass(display, event.error_code, event.resourceid);
}

// Xlib calls it for each error of the codes hooked as it comes in (of a
// request awaiting its reply or of any other), before any error handler:
// False drops the error.
Bool Convert(Display* display, XErrorEvent* event, xError* wire) {
  if (display == g_display && LetPass(display, *event)) {
    for (const auto& given : g_given)
      if (given.first == event->serial) g_neverMade.insert(given.second);
    return False;
  }
  Bool (*const before)(Display*, XErrorEvent*, xError*) = g_before[event->error_code];
  return before != nullptr ? before(display, event, wire) : True;
}

void Hook(Display* display, int code) {
  if (code < 0 || code > 255) return;
  g_before[code] = XESetWireToError(display, code, &Convert);
}

}  // namespace

void ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay*, int, unsigned long)) {
  g_display = display;
  g_letPass = letPass;
  for (const int code : kMissingResourceCodes) Hook(display, code);
  int major = 0, firstEvent = 0, firstError = 0;
  if (XQueryExtension(display, "RENDER", &major, &firstEvent, &firstError))
    Hook(display, firstError + kRenderBadPicture);
  LockDisplay(display);
  g_allocate = display->resource_alloc;
  display->resource_alloc = &Allocate;
  UnlockDisplay(display);
}
