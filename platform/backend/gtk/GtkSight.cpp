// What the user needs of a window brought into sight. A window whose client
// area is larger than the part of it the screen shows (its layout on a small
// screen, or at a display scale of 2) scrolls to the control that takes the
// keyboard where none of it is in sight, to the caret as the keys move it,
// and to a part the program asks for (where work runs, a result): each time
// by the least move that shows what is needed, so that the rest of the form
// stays where the user saw it.

#include <algorithm>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkInternal.h"

namespace {

// Whether the window shows its client area at the layer's size: before, its
// scroll bars do not know the client area yet.
bool ShowsTheLayersClientArea(ZxSurface& surface) {
  if (!surface.onScreen.Shown() || !gtk_widget_get_realized(surface.area)) return false;
  RECT client{};
  GetClientRect(surface.hwnd, &client);
  return gtk_widget_get_allocated_width(surface.area) == client.right &&
         gtk_widget_get_allocated_height(surface.area) == client.bottom;
}

// The part shown now, in client coordinates.
RECT PartShown(ZxSurface& surface) {
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface.scroller);
  GtkAdjustment* across = gtk_scrolled_window_get_hadjustment(scroller);
  GtkAdjustment* down = gtk_scrolled_window_get_vadjustment(scroller);
  const auto value = [](GtkAdjustment* bar) { return static_cast<LONG>(gtk_adjustment_get_value(bar)); };
  const auto page = [](GtkAdjustment* bar) { return static_cast<LONG>(gtk_adjustment_get_page_size(bar)); };
  return RECT{value(across), value(down), value(across) + page(across), value(down) + page(down)};
}

// The part shown moves as ZbSightScroll has it (a part the program asks for
// as ZbSightMoves has it). At once, not eased in: what is needed shows
// where the keys left it.
void ShowPart(ZxSurface& surface, const ZbSight& sight, bool askedByTheProgram = false) {
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface.scroller);
  GtkAdjustment* across = gtk_scrolled_window_get_hadjustment(scroller);
  GtkAdjustment* down = gtk_scrolled_window_get_vadjustment(scroller);
  const RECT shown = PartShown(surface);
  const POINT to = askedByTheProgram ? surface.sightMoves.Scroll(shown, sight) : ZbSightScroll(shown, sight);
  if (to.x != static_cast<LONG>(gtk_adjustment_get_value(across))) gtk_adjustment_set_value(across, to.x);
  if (to.y != static_cast<LONG>(gtk_adjustment_get_value(down))) gtk_adjustment_set_value(down, to.y);
}

// Whether all of `part` is in the part shown now.
bool InSight(ZxSurface& surface, const RECT& part) {
  const RECT shown = PartShown(surface);
  return part.left >= shown.left && part.right <= shown.right && part.top >= shown.top && part.bottom <= shown.bottom;
}

// Whether any of `part` is in the part shown now.
bool AnyInSight(ZxSurface& surface, const RECT& part) {
  const RECT shown = PartShown(surface);
  return part.left < shown.right && part.right > shown.left && part.top < shown.bottom && part.bottom > shown.top;
}

}  // namespace

// A control that takes the keyboard (Tab, a click, the program handing it
// over) is brought into sight once, so that the user may scroll away from
// it, and only where the part shown holds none of it: a control partly in
// sight leaves the form where it is, under the pointer the user is about to
// click with, and beside what the last step showed. Out of sight, it comes
// in by the least move that shows what it needs: any control whole (its
// top-left part where it is larger than the part shown); a box that takes
// typing the place where the keys act, its caret, with the box from its
// top-left corner to the caret where the part shown holds that (and its
// whole height, where it holds that). The caret is followed as the keys
// move it out of the part shown, where it stands in its box's own view; a
// click that puts it out of sight (below a note's last line, at its end)
// moves nothing, as the user clicked where they were looking.
void ZxScrollToFocus() {
  const HWND focus = GetFocus();
  const HWND top = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
  ZxSurface* surface = ZxFindSurface(top);
  if (surface == nullptr || !ShowsTheLayersClientArea(*surface)) return;
  ZuTextInputTarget typing;
  const bool takesTyping = focus != top && ZuTextInputCaret(typing) && typing.topLevel == top;
  const bool newFocus = surface->focusShown != focus;
  if (!newFocus && (!takesTyping || typing.position == surface->caretShown)) return;
  surface->focusShown = focus;
  surface->caretShown = typing.position;
  if (focus == top) return;
  RECT at{};
  GetWindowRect(focus, &at);
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&at), 2);
  if (newFocus && AnyInSight(*surface, at)) return;
  const RECT caret = typing.caret;
  // A caret its box has scrolled out of its own view is not the box's to
  // show: the box is, when it takes the keyboard.
  const bool caretInTheBox = takesTyping && caret.left >= at.left && caret.right <= at.right &&
                             caret.top >= at.top && caret.bottom <= at.bottom;
  if (!caretInTheBox) {
    if (newFocus) ShowPart(*surface, ZbSightOf(at));
    return;
  }
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface->scroller);
  const auto page = [](GtkAdjustment* bar) { return static_cast<LONG>(gtk_adjustment_get_page_size(bar)); };
  const LONG shownWidth = page(gtk_scrolled_window_get_hadjustment(scroller));
  const LONG shownHeight = page(gtk_scrolled_window_get_vadjustment(scroller));
  RECT needed = caret;
  if (caret.right - at.left <= shownWidth) needed.left = at.left;
  if (caret.bottom - at.top <= shownHeight) needed.top = at.top;
  if (newFocus && at.bottom - at.top <= shownHeight) needed.bottom = at.bottom;
  if (!newFocus && (!surface->keysSincePress || InSight(*surface, caret))) return;
  ShowPart(*surface, ZbSightOf(needed));
}

void ZxScrollToSight() {
  for (auto& entry : ZxState().surfaces) {
    ZxSurface& surface = *entry.second;
    if (!surface.sightWanted || !ShowsTheLayersClientArea(surface)) continue;
    surface.sightWanted = false;
    ShowPart(surface, surface.sight, true);
  }
}

void ZxGtkBackend::BringIntoSight(HWND topLevel, const ZbSight& sight) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  if (surface == nullptr) return;
  surface->sight = sight;
  surface->sightWanted = true;
}
