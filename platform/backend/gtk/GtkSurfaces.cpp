// Top-level windows on screen: a GTK window holding the menu bar above a
// drawing area that shows the window's backing store (32-bit B, G, R, X rows,
// which is cairo's RGB24 layout, so no pixel is converted). Here the window
// is made, what GTK reports of it (input, focus, its states, its map and its
// destroy) goes to the layer, and it is drawn; the layer's changes are
// brought to it in GtkSurfaceSync.cpp.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/kernel/Clock.h"
#include "platform/win32/Kernel32.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

HWND SurfaceHwnd(gpointer data) { return static_cast<HWND>(data); }

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxDefer([hwnd] { ZuInputCloseRequest(hwnd); });
  return TRUE;  // the layer decides whether the window goes
}

void OnRealized(GtkWidget* widget, gpointer data) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (GDK_IS_X11_DISPLAY(gdk_window_get_display(window))) gdk_window_add_filter(window, &ZxNoteMoveAnswered, data);
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  if (ZxSurface* surface = ZxFindSurface(hwnd)) ++surface->configures;
  ZxDefer([hwnd] { ZxPlacedOnScreen(hwnd); });
  return FALSE;
}

void OnAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  const int width = allocation->width, height = allocation->height;
  ZxDefer([hwnd, width, height] {
    ZxSizedByUser(hwnd, width, height);
    ZxTellPartShown(hwnd);
  });
}

// The part shown (the viewport inside the scrolled window) laid out anew:
// a bar that came or went takes or gives its room.
void OnPartAllocated(GtkWidget*, GdkRectangle*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxDefer([hwnd] { ZxTellPartShown(hwnd); });
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr) return FALSE;
  bool iconic = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  // GDK's reading of another program's unmap where no window manager tells
  // a minimise: the unmap itself reaches the layer (OnUnmapped).
  if (iconic && !surface->gtkIconic && !IsIconic(hwnd) && !ZxManagerTellsMinimised(event->window)) iconic = false;
  surface->gtkIconic = iconic;
  // A full-screen window is the layer's maximised one.
  surface->gtkMaximized =
      (event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
  const bool maximized = surface->gtkMaximized;
  ++surface->statesToReport;
  ZxDefer([hwnd, iconic, maximized] {
    if (ZxSurface* reported = ZxFindSurface(hwnd)) --reported->statesToReport;
    ZuInputWindowState(hwnd, iconic, maximized);
  });
  return FALSE;
}

// Another program put back a window it had taken off the screen: the layer
// shows it again, unless it holds it hidden by now (then it goes off again).
void ReportMappedAgain(HWND hwnd) {
  ZuInputSurfaceMapped(hwnd, true);
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr) return;
  if (IsWindowVisible(hwnd)) {
    // Shown in GTK all along, or shown by the next sync.
    surface->onScreen.PutBackShown();
    return;
  }
  if (GdkWindow* window = gtk_widget_get_window(surface->window)) gdk_window_hide(window);
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || surface->window != widget) return FALSE;
  ZxDefer([hwnd] { ZxPlacedOnScreen(hwnd); });
  const bool putBack = surface->onScreen.MapSeen();
  // Put back after the layer hid it, which GTK may not have heard of yet (the
  // next sync would take it off the screen again otherwise).
  if (putBack && !IsWindowVisible(hwnd)) {
    ZxDefer([hwnd] { ReportMappedAgain(hwnd); });
    return surface->onScreen.Shown() ? FALSE : TRUE;
  }
  // GTK takes any other window it holds hidden off the screen again.
  if (!surface->onScreen.Shown()) return FALSE;
  if (!surface->focusOnMap) return FALSE;
  surface->focusOnMap = false;
  gdk_window_focus(gtk_widget_get_window(widget), GDK_CURRENT_TIME);
  return FALSE;
}

// Whether the X server still has the GTK window's X window. Another
// program's destroy of a shown window unmaps it first; GDK may have read
// only that unmap so far, while the X window is gone already.
bool StillOnTheServer(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || gdk_window_is_destroyed(window)) return false;
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  XWindowAttributes attributes{};
  Status found = 0;
  ZxTrapXErrors(
      display,
      [&] { found = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &attributes); },
      ZxTrapEnd::kDropErrors);
  return found != 0;
}

// Another program's unmap reaches the layer, unless the window is on the
// screen again by now (a window manager took it into its frame), the window
// manager minimised it, or the layer has hidden it meanwhile; or unless it
// was the start of that program's destroy, which the window's destroy
// answers (OnWindowDestroyed): hidden by the unmap first, the window would be
// shown again on the destroyed X window before GDK read the destroy, and
// the destroy's close would then take the new showing.
void ReportUnmapped(HWND hwnd) {
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || !surface->onScreen.UnmapToJudge()) return;
  if (!StillOnTheServer(surface->window)) return;
  if (ZxMinimisedByManager(gtk_widget_get_window(surface->window))) return;
  surface->onScreen.JudgedTakenOff();
  ZuInputSurfaceMapped(hwnd, false);
}

gboolean OnUnmapped(GtkWidget* widget, GdkEvent*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || surface->window != widget) return FALSE;
  if (surface->onScreen.UnmapSeen()) ZxDefer([hwnd] { ReportUnmapped(hwnd); });
  return FALSE;
}

// GTK destroys a top-level window whose X window another program destroyed.
// The layer's window is left without a surface and hears that it lost its
// place, as a window manager's close: what it closes is gone, with nothing
// left to show it again. One that stays on the screen in the layer (its
// close refused, or asking first) gets a new surface at once; one the layer
// holds hidden gets one when the layer shows it again (ZxGtkBackend::
// SurfaceChanged). (When the layer ends a window, its surface is gone
// before GTK's window, and this finds none.)
void OnWindowDestroyed(GtkWidget* widget, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxGtkState& state = ZxState();
  const auto found = state.surfaces.find(hwnd);
  if (found == state.surfaces.end() || found->second->window != widget) return;
  ZxPointerGrabBroken(hwnd);
  ZxDestroyTextInput(*found->second);
  const bool hiddenFromOutside = found->second->onScreen.HiddenFromOutside();
  state.surfaces.erase(found);
  state.surfacesLost.insert(hwnd);
  ZxDefer([hwnd, widget, hiddenFromOutside] {
    g_object_unref(widget);
    if (ZuInputSurfaceDestroyed(hwnd, hiddenFromOutside))
      ZxEndSessionFor("the main window was destroyed by another program; ending, the settings saved");
    if (IsWindowVisible(hwnd)) ZxGtkBackend::Instance().SurfaceChanged(hwnd);
  });
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  const bool in = event->in != 0;
  // What the input method holds ends with the keyboard's going, to another
  // program, to a grab of one, or to an open menu.
  if (ZxSurface* surface = ZxFindSurface(hwnd); surface != nullptr && !in) ZxEndTextInput(*surface);
  // Keys may have been pressed or released while another program had the
  // keyboard.
  if (in) ZxLetGoKeysTheServerLetGo();
  const guint modifiers = in ? ZxKeyboardModifiers() : 0;
  ZxDefer([hwnd, in, modifiers] {
    if (!in && !ZxDeactivationReported(hwnd)) return;
    ZuInputActivate(hwnd, in);
    if (in) ZxSyncModifiers(modifiers);
  });
  return FALSE;
}

gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer data) {
  // A button press's own grab and the keyboard are none of the pop-up's.
  if (!event->keyboard && !event->implicit) ZxPointerGrabBroken(SurfaceHwnd(data));
  return FALSE;
}

// An open menu had the keyboard: the keys it took never reached the layer.
void OnMenuClosed(GtkMenuShell*, gpointer) {
  ZxLetGoKeysTheServerLetGo();
  const guint modifiers = ZxKeyboardModifiers();
  ZxDefer([modifiers] { ZxSyncModifiers(modifiers); });
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  ZxSurface* surface = ZxFindSurface(SurfaceHwnd(data));
  const bool down = event->type == GDK_KEY_PRESS;
  if (!down && ZxKeyReleasedAhead(event->hardware_keycode)) return TRUE;
  if (surface != nullptr && down) surface->keysSincePress = true;
  const ZxKeyDown key =
      down ? ZxKeyPressed(event->keyval, event->hardware_keycode) : ZxKeyReleased(event->keyval, event->hardware_keycode);
  if (surface != nullptr && ZxTextInputKey(*surface, event, key)) return TRUE;
  // The event's state is the modifiers held before this key.
  const guint modifiers = event->state;
  // A key of no virtual key is released as one the input method took, so
  // that what its press typed is followed by a release a text box reads.
  ZxDefer([key, down, modifiers] {
    if (key.known || !down) ZxInputKeyEvent(key.vk, down, key.extended, key.altGr, modifiers);
    else ZxSyncModifiers(modifiers);
  });
  if (!key.known) return FALSE;
  // Alt combinations and F10 also open the menu bar, as on the desktop.
  const bool menuKey = (event->state & GDK_MOD1_MASK) || key.vk == VK_F10 || key.vk == VK_LMENU;
  return menuKey ? FALSE : TRUE;
}

POINT ScreenPoint(HWND hwnd, double x, double y) {
  POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
  ClientToScreen(hwnd, &p);
  return p;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;  // the layer counts clicks
  ZuMouseButton button = ZuMouseButton::Left;
  if (event->button == 2) button = ZuMouseButton::Middle;
  else if (event->button == 3) button = ZuMouseButton::Right;
  else if (event->button != 1) return FALSE;
  const HWND hwnd = SurfaceHwnd(data);
  const bool down = event->type == GDK_BUTTON_PRESS;
  if (ZxSurface* surface = ZxFindSurface(hwnd); surface != nullptr && down) {
    surface->keysSincePress = false;
    // A click ends what the input method holds, as a click into a GTK
    // entry does: the caret moves, or the keyboard goes to what it clicks.
    ZxEndTextInput(*surface);
  }
  // What the click does is done with the keys held as the X server holds
  // them.
  if (down) ZxLetGoKeysTheServerLetGo();
  const double x = event->x, y = event->y;
  ZxDefer([hwnd, button, down, x, y] {
    if (!IsWindow(hwnd)) return;
    const POINT p = ScreenPoint(hwnd, x, y);
    ZuInputMouseMove(p);
    ZuInputMouseButton(button, down, p);
  });
  return TRUE;
}

// The pointer at a point of the drawing area: the layer hears it there.
void PointerAt(gpointer data, double x, double y) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxDefer([hwnd, x, y] {
    if (IsWindow(hwnd)) ZuInputMouseMove(ScreenPoint(hwnd, x, y));
  });
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  PointerAt(data, event->x, event->y);
  return TRUE;
}

// The pointer gone from the drawing area: to the window manager's frame,
// another program's window or the desktop, or to another window of the
// program, whose own motion follows. The layer hears that it is over none
// of its windows (no point: the leave's lies past the area's edge, where the
// client area may hold controls scrolled out of sight), so that the window
// the pointer left hears it (its help goes, a button is no longer drawn
// under the pointer) where no move of the pointer tells it.
gboolean OnLeave(GtkWidget*, GdkEventCrossing*, gpointer) {
  ZxDefer([] { ZuInputMouseLeave(); });
  return FALSE;
}

// The pointer come into the drawing area, moved or not: a window that moved,
// appeared or was raised under a resting pointer (the window manager placing
// or restacking it, the program's own pop-up going from over it) gets it
// with no move after the leave it got before. The layer hears it at its
// point, as a move there, so that the window under it hears the pointer is
// over it again.
gboolean OnEnter(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  PointerAt(data, event->x, event->y);
  return FALSE;
}

// The wheel turned (positive away from the user) or tilted across (positive
// to the right): the layer's window under the pointer takes it, or the
// window's display scrolls (ZxGtkBackend::WheelScroll).
gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  int down = 0, across = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP: down = WHEEL_DELTA; break;
    case GDK_SCROLL_DOWN: down = -WHEEL_DELTA; break;
    case GDK_SCROLL_LEFT: across = -WHEEL_DELTA; break;
    case GDK_SCROLL_RIGHT: across = WHEEL_DELTA; break;
    case GDK_SCROLL_SMOOTH:
      down = static_cast<int>(-event->delta_y * WHEEL_DELTA);
      across = static_cast<int>(event->delta_x * WHEEL_DELTA);
      break;
    default: return FALSE;
  }
  const HWND hwnd = SurfaceHwnd(data);
  const double x = event->x, y = event->y;
  ZxDefer([hwnd, down, across, x, y] {
    if (!IsWindow(hwnd)) return;
    if (down != 0) ZuInputMouseWheel(down, ScreenPoint(hwnd, x, y));
    if (across != 0) ZuInputMouseWheel(across, ScreenPoint(hwnd, x, y), true);
  });
  return TRUE;
}

// The client area scrolled: the windows it owns (a pop-up help, a drop-down
// list) are placed again by where the screen shows their control now. Under
// a pointer that stayed, the layer hears the pointer where it now is over
// the client area, as after a move, so that the window under it (and its
// pop-up help) is the one the screen shows there.
void OnScrolled(GtkAdjustment*, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  ZxOwnerMoved(hwnd);
  ZxSurface* surface = ZxFindSurface(hwnd);
  GdkWindow* area = surface && gtk_widget_get_realized(surface->area) ? gtk_widget_get_window(surface->area) : nullptr;
  GdkSeat* seat = area ? gdk_display_get_default_seat(gdk_window_get_display(area)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr || gdk_device_get_window_at_position(pointer, nullptr, nullptr) != area) return;
  double x = 0, y = 0;
  gdk_window_get_device_position_double(area, pointer, &x, &y, nullptr);
  ZxDefer([hwnd, x, y] {
    if (IsWindow(hwnd)) ZuInputMouseMove(ScreenPoint(hwnd, x, y));
  });
}

// The window's backing store drawn into `cr`, whose origin is the drawing
// area's top-left, the area `width` x `height`.
void PaintClientArea(cairo_t* cr, HWND hwnd, int width, int height) {
  const std::shared_ptr<ZgPixelBuffer> pixels = ZuSurfaceOf(hwnd);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (!pixels || pixels->bitsPerPixel != 32 ||
      pixels->stride != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, pixels->width)) {
    cairo_paint(cr);
    return;
  }
  if (width > pixels->width || height > pixels->height) cairo_paint(cr);  // beyond the store while it catches up
  cairo_surface_t* image = cairo_image_surface_create_for_data(pixels->top, CAIRO_FORMAT_RGB24, pixels->width,
                                                               pixels->height, static_cast<int>(pixels->stride));
  cairo_set_source_surface(cr, image, 0, 0);
  // At a display scale of 2 each of the window's pixels is a square of the
  // screen's: blended with its neighbours instead, a part drawn again on its
  // own (a caption, a button under the pointer) shows a seam at its edge.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(image);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  const HWND hwnd = SurfaceHwnd(data);
  if (ZxSurface* surface = ZxFindSurface(hwnd)) ++surface->draws;
  PaintClientArea(cr, hwnd, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
  return TRUE;
}

}  // namespace

bool ZxManagerTellsMinimised(GdkWindow* window) {
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                             gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN")) != FALSE;
}

bool ZxMinimisedByManager(GdkWindow* window) {
  return window != nullptr && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED) &&
         ZxManagerTellsMinimised(window);
}

std::unique_ptr<ZxSurface> ZxCreateSurface(HWND hwnd) {
  auto surface = std::make_unique<ZxSurface>();
  surface->hwnd = hwnd;
  surface->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  surface->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  surface->menuBar = gtk_menu_bar_new();
  surface->scroller = gtk_scrolled_window_new(nullptr, nullptr);
  surface->area = gtk_drawing_area_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(surface->scroller), GTK_POLICY_NEVER, GTK_POLICY_NEVER);
  // Scroll bars of their own room beside the part shown, never over it:
  // GTK's overlay bars grow over the part's edges as the pointer comes and
  // take the click meant for the control there (the status bar's Cancel,
  // at the bottom edge of a main window scrolled on a screen of 800 x 600,
  // could not stop an encryption).
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(surface->scroller), FALSE);
  // The window's natural size is the whole client area's.
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(surface->scroller), TRUE);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(surface->scroller), TRUE);
  gtk_container_add(GTK_CONTAINER(surface->scroller), surface->area);
  gtk_box_pack_start(GTK_BOX(surface->box), surface->menuBar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(surface->box), surface->scroller, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(surface->window), surface->box);
  gtk_widget_add_events(surface->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                           GDK_SMOOTH_SCROLL_MASK);
  g_object_ref_sink(surface->window);  // ours until the layer's window goes

  gpointer data = hwnd;
  g_signal_connect(surface->window, "delete-event", G_CALLBACK(OnDelete), data);
  g_signal_connect_after(surface->window, "realize", G_CALLBACK(OnRealized), data);
  g_signal_connect(surface->window, "configure-event", G_CALLBACK(OnConfigure), data);
  g_signal_connect(surface->window, "window-state-event", G_CALLBACK(OnWindowState), data);
  g_signal_connect(surface->window, "map-event", G_CALLBACK(OnMapped), data);
  g_signal_connect(surface->window, "unmap-event", G_CALLBACK(OnUnmapped), data);
  g_signal_connect(surface->window, "destroy", G_CALLBACK(OnWindowDestroyed), data);
  g_signal_connect(surface->window, "focus-in-event", G_CALLBACK(OnFocus), data);
  g_signal_connect(surface->window, "focus-out-event", G_CALLBACK(OnFocus), data);
  g_signal_connect(surface->window, "key-press-event", G_CALLBACK(OnKey), data);
  g_signal_connect(surface->window, "key-release-event", G_CALLBACK(OnKey), data);
  g_signal_connect(surface->menuBar, "deactivate", G_CALLBACK(OnMenuClosed), data);
  g_signal_connect(surface->area, "draw", G_CALLBACK(OnDraw), data);
  // The part of the client area the window shows.
  g_signal_connect(surface->scroller, "size-allocate", G_CALLBACK(OnAllocate), data);
  g_signal_connect(ZxPartShownOf(*surface), "size-allocate", G_CALLBACK(OnPartAllocated), data);
  g_signal_connect(surface->area, "button-press-event", G_CALLBACK(OnButton), data);
  g_signal_connect(surface->area, "button-release-event", G_CALLBACK(OnButton), data);
  g_signal_connect(surface->area, "motion-notify-event", G_CALLBACK(OnMotion), data);
  g_signal_connect(surface->area, "enter-notify-event", G_CALLBACK(OnEnter), data);
  g_signal_connect(surface->area, "leave-notify-event", G_CALLBACK(OnLeave), data);
  g_signal_connect(surface->area, "scroll-event", G_CALLBACK(OnScroll), data);
  g_signal_connect(surface->area, "grab-broken-event", G_CALLBACK(OnGrabBroken), data);
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface->scroller);
  g_signal_connect(gtk_scrolled_window_get_hadjustment(scroller), "value-changed", G_CALLBACK(OnScrolled), data);
  g_signal_connect(gtk_scrolled_window_get_vadjustment(scroller), "value-changed", G_CALLBACK(OnScrolled), data);
  ZxCreateTextInput(*surface);
  ZxAcceptDrops(*surface);
  return surface;
}

bool ZxViewableOnTheServer(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr;
  if (window == nullptr || gdk_window_is_destroyed(window)) return false;
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) return gdk_window_is_viewable(window);
  XWindowAttributes attributes{};
  Status found = 0;
  ZxTrapXErrors(
      display,
      [&] { found = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &attributes); },
      ZxTrapEnd::kDropErrors);
  return found != 0 && attributes.map_state == IsViewable;
}

GtkWidget* ZxPartShownOf(const ZxSurface& surface) {
  // GTK puts the drawing area, which cannot scroll itself, in a viewport.
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(surface.scroller));
  return viewport != nullptr ? viewport : surface.scroller;
}

void ZxTakeUncovered() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  // What is in, or waits on the connection, without a round trip: every
  // pump draws now. A dialog's close waited for its frame to go, which
  // brought the word of what it uncovered in (ZxAwaitFrameGone).
  std::vector<XEvent> others;
  XEvent event{};
  while (XCheckTypedEvent(x, Expose, &event)) {
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, event.xexpose.window);
    if (window == nullptr) {
      others.push_back(event);
      continue;
    }
    // The server's pixels, a scale of them to one of the window's.
    const int scale = std::max(1, gdk_window_get_scale_factor(window));
    const GdkRectangle area{event.xexpose.x / scale, event.xexpose.y / scale,
                            (event.xexpose.x + event.xexpose.width + scale - 1) / scale - event.xexpose.x / scale,
                            (event.xexpose.y + event.xexpose.height + scale - 1) / scale - event.xexpose.y / scale};
    gdk_window_invalidate_rect(window, &area, TRUE);
  }
  for (auto it = others.rbegin(); it != others.rend(); ++it) XPutBackEvent(x, &*it);
}

bool ZxConfigureQueued(const ZxSurface& surface) {
  GdkWindow* window = gtk_widget_get_realized(surface.window) ? gtk_widget_get_window(surface.window) : nullptr;
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
  Display* x = GDK_WINDOW_XDISPLAY(window);
  struct Look {
    ::Window xid;
    bool seen;
  } look{GDK_WINDOW_XID(window), false};
  // Looked at where it stands in the queue, left there for GDK to read.
  XEvent event;
  XCheckIfEvent(
      x, &event,
      [](Display*, XEvent* queued, XPointer data) -> Bool {
        auto* wanted = reinterpret_cast<Look*>(data);
        if (queued->type == ConfigureNotify && queued->xconfigure.window == wanted->xid) wanted->seen = true;
        return False;
      },
      reinterpret_cast<XPointer>(&look));
  return look.seen;
}

void ZxDrawNow(ZxSurface& surface) {
  GdkWindow* window = surface.onScreen.Shown() && gtk_widget_get_realized(surface.window)
                          ? gtk_widget_get_window(surface.window)
                          : nullptr;
  if (window == nullptr) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(window, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  // GTK holds a top-level window's drawing from its request for a new size
  // until the window manager's answer comes in, read at a later turn of
  // its loop: what it was asked to draw is left to draw.
  GdkWindow* area = gtk_widget_get_window(surface.area);
  cairo_region_t* held = area != nullptr ? gdk_window_get_update_area(area) : nullptr;
  if (held == nullptr) return;
  gdk_window_invalidate_region(area, held, TRUE);
  cairo_region_destroy(held);
}

void ZxDrawHeld(ZxSurface& surface) {
  GdkWindow* window = surface.onScreen.Shown() && gtk_widget_get_realized(surface.window)
                          ? gtk_widget_get_window(surface.window)
                          : nullptr;
  GdkWindow* area = window != nullptr ? gtk_widget_get_window(surface.area) : nullptr;
  cairo_region_t* held = area != nullptr ? gdk_window_get_update_area(area) : nullptr;
  if (held == nullptr) return;
  // Drawn on the top-level window (the one the X server has), at the
  // drawing area's place in it: inside the part shown, as far as it is
  // scrolled; and left to GTK to draw again once it lets the window's
  // drawing go.
  int x = 0, y = 0;
  for (GdkWindow* inside = area; inside != nullptr && inside != window; inside = gdk_window_get_parent(inside)) {
    int left = 0, top = 0;
    gdk_window_get_position(inside, &left, &top);
    x += left;
    y += top;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  cairo_t* cr = gdk_cairo_create(window);
  G_GNUC_END_IGNORE_DEPRECATIONS
  cairo_translate(cr, x, y);
  gdk_cairo_region(cr, held);
  cairo_clip(cr);
  PaintClientArea(cr, surface.hwnd, gdk_window_get_width(area), gdk_window_get_height(area));
  cairo_destroy(cr);
  gdk_window_invalidate_region(area, held, TRUE);
  cairo_region_destroy(held);
}

bool ZxLookUntil(uint64_t limitMs, const std::function<bool()>& look) {
  const ZkDeadline limit(limitMs);
  for (;;) {
    if (look()) return true;
    if (limit.Passed()) return false;
    g_usleep(2000);
  }
}

void ZxAwaitFrameGone(unsigned long xid) {
  GdkDisplay* display = gdk_display_get_default();
  if (xid == 0 || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  ZxLookUntil(kZxFrameGoneMs, [&] {
    bool shown = false;
    ZxTrapXErrors(display, [&] {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(x, xid, &root, &parent, &children, &count) == 0) return;
      if (children != nullptr) XFree(children);
      XWindowAttributes frame{};
      shown = parent != root && XGetWindowAttributes(x, parent, &frame) != 0 && frame.map_state == IsViewable;
    });
    return !shown;
  });
}

void ZxApplyCursor(ZxSurface& surface, HCURSOR cursor) {
  GdkWindow* target = gtk_widget_get_window(surface.area);
  if (target == nullptr) return;
  static const struct {
    LPCSTR id;
    const char* name;
  } kCursors[] = {{IDC_ARROW, "default"},     {IDC_IBEAM, "text"},          {IDC_WAIT, "wait"},
                  {IDC_CROSS, "crosshair"},   {IDC_SIZEALL, "move"},        {IDC_SIZENWSE, "nwse-resize"},
                  {IDC_SIZENESW, "nesw-resize"}, {IDC_SIZEWE, "ew-resize"}, {IDC_SIZENS, "ns-resize"},
                  {IDC_HAND, "pointer"}};
  const char* name = "default";
  for (const auto& c : kCursors)
    if (reinterpret_cast<HCURSOR>(const_cast<char*>(c.id)) == cursor) name = c.name;
  GdkCursor* shape = gdk_cursor_new_from_name(gdk_window_get_display(target), name);
  gdk_window_set_cursor(target, shape);
  if (shape) g_object_unref(shape);
}

GdkPixbuf* ZxIconPixbuf(HICON icon) {
  if (icon == nullptr) return nullptr;
  ZxGtkState& state = ZxState();
  const auto key = reinterpret_cast<uintptr_t>(icon);
  const auto cached = state.icons.find(key);
  if (cached != state.icons.end()) return cached->second;
  GdkPixbuf* image = nullptr;
  const LPCSTR name = reinterpret_cast<LPCSTR>(icon);
  if (HRSRC resource = FindResourceA(nullptr, name, RT_GROUP_ICON)) {
    const auto* bytes = static_cast<const guchar*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (bytes && gdk_pixbuf_loader_write(loader, bytes, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
      image = gdk_pixbuf_loader_get_pixbuf(loader);
      if (image) g_object_ref(image);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  state.icons[key] = image;  // a missing icon is remembered too
  return image;
}

std::shared_ptr<ZgPixelBuffer> ZxGtkBackend::IconImage(HICON icon, SIZE size, COLORREF background) {
  GdkPixbuf* source = ZxIconPixbuf(icon);
  auto image = source ? ZgPixelBuffer::Create(size.cx, size.cy, 32, true) : nullptr;
  if (image == nullptr) return nullptr;
  // Scaled and laid over the background in one step; then GDK's R, G, B, A
  // bytes become the layer's B, G, R, X.
  GdkPixbuf* scaled = gdk_pixbuf_composite_color_simple(
      source, size.cx, size.cy, GDK_INTERP_BILINEAR, 255, 1,
      (static_cast<guint32>(GetRValue(background)) << 16) | (GetGValue(background) << 8) | GetBValue(background),
      (static_cast<guint32>(GetRValue(background)) << 16) | (GetGValue(background) << 8) | GetBValue(background));
  if (scaled == nullptr) return nullptr;
  const int channels = gdk_pixbuf_get_n_channels(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled);
  const guchar* pixels = gdk_pixbuf_read_pixels(scaled);
  for (int y = 0; y < size.cy; ++y) {
    const guchar* from = pixels + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* to = image->Row(y);
    for (int x = 0; x < size.cx; ++x, from += channels, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = 0;
    }
  }
  g_object_unref(scaled);
  return image;
}
