#include "platform/backend/gtk/testing/GtkProbe.h"

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/kernel/SecureZero.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

#include "platform/backend/gtk/testing/GtkProbeParts.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

namespace ZxProbeParts {

GtkWidget* InnermostDialog() {
  const auto& dialogs = ZxState().dialogs;
  return dialogs.empty() ? nullptr : dialogs.back().dialog;
}

Display* XDisplayOf(GtkWidget* widget) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget)); }

// The X window of a surface's GTK window, 0 while it has none.
Window XWindowOf(const ZxSurface* s) {
  GdkWindow* window = s ? gtk_widget_get_window(s->window) : nullptr;
  return window ? GDK_WINDOW_XID(window) : 0;
}

Display* DefaultXDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The window a window stands in on the X server; 0 where it has gone from
// the server. Another program's window, or the window manager's frame
// around one of ours, may go at any time: the server's refusal is trapped,
// where GDK's own handler of an error it did not expect ends the process.
Window ParentOnX(Display* display, Window window) {
  Window root = 0, parent = 0;
  Status found = 0;
  const bool refused = ZxTrapXErrors(gdk_x11_lookup_xdisplay(display), [&] {
                         Window* children = nullptr;
                         unsigned count = 0;
                         found = XQueryTree(display, window, &root, &parent, &children, &count);
                         if (found && children) XFree(children);
                       }) != 0;
  return found && !refused ? parent : 0;
}

// The window on the root that holds a window: itself, or the window
// manager's frame around it; 0 where it has gone.
Window OnTheRoot(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  while (window != 0) {
    const Window parent = ParentOnX(display, window);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

}  // namespace ZxProbeParts

namespace {

// The texts of the labels below a widget, in order, leaving out buttons.
void CollectLabels(GtkWidget* widget, std::string& out) {
  if (GTK_IS_BUTTON(widget)) return;
  if (GTK_IS_LABEL(widget)) {
    if (!out.empty()) out += '\n';
    out += gtk_label_get_text(GTK_LABEL(widget));
    return;
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c; c = c->next) CollectLabels(GTK_WIDGET(c->data), out);
  g_list_free(children);
}

// Whether a window on the root other than `own` stands over a rectangle
// of the root (left, top, right, bottom) above `own`: the screen shows it
// there, not `own`. The root lists its windows from the bottom up; one that
// goes meanwhile stands over nothing.
bool CoveredOnX(Display* display, Window own, int left, int top, int right, int bottom) {
  bool covered = false;
  ZxTrapXErrors(
      gdk_x11_lookup_xdisplay(display),
      [&] {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
        bool above = false;
        for (unsigned i = 0; i < count && !covered; ++i) {
          if (children[i] == own) {
            above = true;
            continue;
          }
          XWindowAttributes a{};
          // An input-only window shows nothing.
          if (!above || !XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable ||
              a.c_class == InputOnly)
            continue;
          const int edge = 2 * a.border_width;
          covered = a.x < right && a.x + a.width + edge > left && a.y < bottom && a.y + a.height + edge > top;
        }
        if (children) XFree(children);
      },
      ZxTrapEnd::kDropErrors);
  return covered;
}

// Whether the screen shows all a top-level window has drawn: the X server
// has done all that was asked of it, no event waits unread (the exposure of
// a part another window has just left), and GTK has nothing left to draw in
// the window. Until then the screen may still show there what the other
// window left, which no background clears. GTK's part to draw is handed
// back as it was taken.
bool ShowsAllDrawn(ZxSurface& s) {
  Display* display = ZxProbeParts::XDisplayOf(s.window);
  XSync(display, False);
  if (XEventsQueued(display, QueuedAlready) > 0 || gdk_events_pending()) return false;
  GdkWindow* window = gtk_widget_get_window(s.window);
  cairo_region_t* toDraw = window ? gdk_window_get_update_area(window) : nullptr;
  if (toDraw == nullptr) return true;
  gdk_window_invalidate_region(window, toDraw, TRUE);
  cairo_region_destroy(toDraw);
  return false;
}

// The top-left corner of an X window in root coordinates.
POINT RootOrigin(Display* display, Window window) {
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return POINT{x, y};
}

// Where the X server has a GTK window (root coordinates, without the
// desktop's decorations); empty while it has no X window, or once another
// program destroyed it.
RECT PlaceOnX(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || gdk_window_is_destroyed(window)) return RECT{0, 0, 0, 0};
  Display* display = ZxProbeParts::XDisplayOf(widget);
  XWindowAttributes attributes{};
  Status found = 0;
  POINT origin{0, 0};
  const bool refused = ZxTrapXErrors(gtk_widget_get_display(widget), [&] {
                         found = XGetWindowAttributes(display, GDK_WINDOW_XID(window), &attributes);
                         origin = RootOrigin(display, GDK_WINDOW_XID(window));
                       }) != 0;
  if (!found || refused) return RECT{0, 0, 0, 0};
  return RECT{origin.x, origin.y, origin.x + attributes.width, origin.y + attributes.height};
}

}  // namespace

namespace ZxProbe {

bool IsShown(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s && gtk_widget_get_mapped(s->window);
}

bool MappedOnTheDisplay(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s && s->onScreen.Mapped();
}

bool InAFrameOnTheDisplay(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const Window window = ZxProbeParts::XWindowOf(s);
  if (window == 0) return false;
  Display* display = ZxProbeParts::XDisplayOf(s->window);
  const Window parent = ZxProbeParts::ParentOnX(display, window);
  return parent != 0 && parent != DefaultRootWindow(display);
}

std::string Title(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const char* title = s ? gtk_window_get_title(GTK_WINDOW(s->window)) : nullptr;
  return title ? title : "";
}

std::vector<std::string> MenuBarLabels(HWND topLevel) {
  std::vector<std::string> labels;
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr || !gtk_widget_get_visible(s->menuBar)) return labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(s->menuBar));
  for (GList* c = children; c; c = c->next) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(c->data));
    labels.emplace_back(label ? label : "");
  }
  g_list_free(children);
  return labels;
}

int CheckState(HWND topLevel, UINT id) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return -1;
  const auto found = s->items.find(id);
  if (found == s->items.end() || !GTK_IS_CHECK_MENU_ITEM(found->second)) return -1;
  return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(found->second)) ? 1 : 0;
}

bool ChooseMenuItem(HWND topLevel, UINT id) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return false;
  const auto found = s->items.find(id);
  if (found == s->items.end() || !gtk_widget_is_sensitive(found->second)) return false;
  gtk_menu_item_activate(GTK_MENU_ITEM(found->second));
  return true;
}

UINT SelectedMenuItem(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return 0;
  for (const auto& item : s->items) {
    GtkWidget* menu = gtk_widget_get_parent(item.second);
    if (menu != nullptr && GTK_IS_MENU_SHELL(menu) && gtk_widget_get_mapped(menu) &&
        gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) == item.second)
      return item.first;
  }
  return 0;
}

bool CloseFromDisplay(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return false;
  gtk_window_close(GTK_WINDOW(s->window));
  return true;
}

bool ResizeFromDisplay(HWND topLevel, int width, int height) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return false;
  s->awaitSizeUntil = 0;  // not the layer's own request
  gtk_window_resize(GTK_WINDOW(s->window), width, height);
  return true;
}

bool MoveFromDisplay(HWND topLevel, int x, int y) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return false;
  s->moveRequest = 0;  // not the layer's own request
  gtk_window_move(GTK_WINDOW(s->window), x, y);
  return true;
}

SIZE ClientSizeShown(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return SIZE{0, 0};
  return SIZE{gtk_widget_get_allocated_width(s->area), gtk_widget_get_allocated_height(s->area)};
}

SIZE MinimumClientSize(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return SIZE{0, 0};
  int width = 0, height = 0;
  gtk_widget_get_size_request(s->scroller, &width, &height);
  return SIZE{width, height};
}

SIZE ClientPartShown(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return SIZE{0, 0};
  GtkWidget* part = ZxPartShownOf(*s);
  return SIZE{gtk_widget_get_allocated_width(part), gtk_widget_get_allocated_height(part)};
}

bool ScrollClientTo(HWND topLevel, int x, int y) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr) return false;
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(s->scroller);
  gtk_adjustment_set_value(gtk_scrolled_window_get_hadjustment(scroller), x);
  gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(scroller), y);
  return true;
}

POINT ClientScrolledTo(HWND topLevel) { return ZxGtkBackend::Instance().ClientScroll(topLevel); }

RECT OnScreen(HWND topLevel, const RECT& inClient) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* area = s && gtk_widget_get_realized(s->area) ? gtk_widget_get_window(s->area) : nullptr;
  if (area == nullptr) return RECT{0, 0, 0, 0};
  int x = 0, y = 0;
  gdk_window_get_origin(area, &x, &y);
  return RECT{x + inClient.left, y + inClient.top, x + inClient.right, y + inClient.bottom};
}

bool InThePartShown(HWND topLevel, const RECT& inClient) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr || !gtk_widget_get_realized(s->area)) return false;
  GtkWidget* part = ZxPartShownOf(*s);
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!gtk_widget_translate_coordinates(s->area, part, inClient.left, inClient.top, &left, &top) ||
      !gtk_widget_translate_coordinates(s->area, part, inClient.right, inClient.bottom, &right, &bottom))
    return false;
  return left >= 0 && top >= 0 && right <= gtk_widget_get_allocated_width(part) &&
         bottom <= gtk_widget_get_allocated_height(part);
}

bool FocusBroughtIntoSight(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const HWND focus = GetFocus();
  return s != nullptr && focus != nullptr && GetAncestor(focus, GA_ROOT) == topLevel && s->focusShown == focus;
}

int DrawCount(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s ? s->draws : 0;
}

int64_t FramesPainted(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* window = s ? gtk_widget_get_window(s->window) : nullptr;
  GdkFrameClock* clock = window ? gdk_window_get_frame_clock(window) : nullptr;
  return clock ? gdk_frame_clock_get_frame_counter(clock) : 0;
}

SIZE IconSize(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkPixbuf* icon = s ? gtk_window_get_icon(GTK_WINDOW(s->window)) : nullptr;
  return icon ? SIZE{gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon)} : SIZE{0, 0};
}

namespace {

std::string SelectionText(GdkAtom selection) {
  if (!ZxState().started) return "";
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(selection));
  std::string result = text ? text : "";
  // It may be a secret a test watches for in freed memory.
  if (text != nullptr) ZkSecureZero(text, std::strlen(text));
  g_free(text);
  return result;
}

}  // namespace

std::string ClipboardText() { return SelectionText(GDK_SELECTION_CLIPBOARD); }

std::string PrimarySelectionText() { return SelectionText(GDK_SELECTION_PRIMARY); }

std::string RecentlyUsedListPath() {
  gchar* path = g_build_filename(g_get_user_data_dir(), "recently-used.xbel", nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

namespace {

// The files GTK's list holds when it last told a change of it ("changed",
// the step that would write it); -1 before the watch.
int g_RecentlyUsedTold = -1;

int RecentlyUsedHeld(GtkRecentManager* manager) {
  GList* items = gtk_recent_manager_get_items(manager);
  const int held = static_cast<int>(g_list_length(items));
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(&gtk_recent_info_unref));
  return held;
}

void RecentlyUsedChanged(GtkRecentManager* manager, gpointer) { g_RecentlyUsedTold = RecentlyUsedHeld(manager); }

}  // namespace

void WatchRecentlyUsedChanges() {
  if (!ZxState().started) return;
  GtkRecentManager* manager = gtk_recent_manager_get_default();
  static bool connected = false;
  if (!connected) g_signal_connect(manager, "changed", G_CALLBACK(&RecentlyUsedChanged), nullptr);
  connected = true;
  g_RecentlyUsedTold = RecentlyUsedHeld(manager);
}

bool RecentlyUsedChangesTold() {
  return !ZxState().started || g_RecentlyUsedTold == RecentlyUsedHeld(gtk_recent_manager_get_default());
}

int InputMethodSeesAPassword(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr || s->im == nullptr || !s->imFocused) return -1;
  GtkInputPurpose purpose = GTK_INPUT_PURPOSE_FREE_FORM;
  GtkInputHints hints = GTK_INPUT_HINT_NONE;
  g_object_get(s->im, "input-purpose", &purpose, "input-hints", &hints, nullptr);
  if (purpose != GTK_INPUT_PURPOSE_PASSWORD) return 0;
  return (hints & GTK_INPUT_HINT_NO_SPELLCHECK) != 0 ? 1 : 0;
}

int OpenBoxCount() { return static_cast<int>(ZxState().dialogs.size()); }

std::string OpenBoxTitle() {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  const char* title = dialog ? gtk_window_get_title(GTK_WINDOW(dialog)) : nullptr;
  return title ? title : "";
}

std::string OpenBoxText() {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  std::string text;
  if (dialog) CollectLabels(gtk_dialog_get_content_area(GTK_DIALOG(dialog)), text);
  return text;
}

bool PressBoxButton(int id) {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  if (dialog == nullptr) return false;
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), id);
  if (button == nullptr) return false;
  gtk_button_clicked(GTK_BUTTON(button));
  return true;
}

bool CloseBoxFromDisplay() {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  if (dialog == nullptr) return false;
  gtk_window_close(GTK_WINDOW(dialog));
  return true;
}

namespace {

// What another client of the X server does to an X window, through a
// connection of its own.
bool AsAnotherClient(Window window, const std::function<int(Display*, Window)>& act) {
  ZxXClient other;
  if (window == 0 || !other.Open()) return false;
  act(other.Connection(), window);
  XSync(other.Connection(), False);
  return true;
}

// What another client does to the innermost open dialog's X window.
bool ToOpenDialogAsAnotherClient(int (*act)(Display*, Window)) {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  GdkWindow* window = dialog ? gtk_widget_get_window(dialog) : nullptr;
  if (window == nullptr || !gtk_widget_get_mapped(dialog)) return false;
  return AsAnotherClient(GDK_WINDOW_XID(window), act);
}

// Draws the widget's window at once, before the display is read again.
bool DrawAtOnce(GtkWidget* widget) {
  GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
  if (window == nullptr) return false;
  gdk_window_invalidate_rect(window, nullptr, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(window, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return true;
}

}  // namespace

bool DestroyOpenDialogFromAnotherClient() { return ToOpenDialogAsAnotherClient(&XDestroyWindow); }
bool UnmapOpenDialogFromAnotherClient() { return ToOpenDialogAsAnotherClient(&XUnmapWindow); }

bool ShowsAllItDrew(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s != nullptr && gtk_widget_get_mapped(s->window) && ShowsAllDrawn(*s);
}

Capture CaptureClientArea(HWND topLevel) {
  Capture capture;
  ZxSurface* s = ZxFindSurface(topLevel);
  if (s == nullptr || !gtk_widget_get_mapped(s->area) || !ShowsAllDrawn(*s)) return capture;
  const POINT origin = ClientOriginOnX(topLevel);
  const SIZE size = ClientSizeShown(topLevel);
  // From the root window, so that it is what the screen shows there.
  GdkPixbuf* image = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x, origin.y, size.cx, size.cy);
  if (image == nullptr) return capture;
  const int channels = gdk_pixbuf_get_n_channels(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  capture.width = gdk_pixbuf_get_width(image);
  capture.height = gdk_pixbuf_get_height(image);
  // Written in place: a test captures the screen hundreds of times, and
  // four bytes inserted at a time cost more than the X server's reading.
  capture.rgba.resize(static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height) * 4);
  uint8_t* out = capture.rgba.data();
  for (int y = 0; y < capture.height; ++y) {
    const guchar* p = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < capture.width; ++x, p += channels, out += 4) {
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
    }
  }
  g_object_unref(image);
  return capture;
}

namespace {

// CapturePartShown, or with `drawnOnly` false whatever the program has yet
// to draw there.
Capture CapturePart(HWND topLevel, bool drawnOnly) {
  Capture capture;
  ZxSurface* s = ZxFindSurface(topLevel);
  const Window window = ZxProbeParts::XWindowOf(s);
  GtkWidget* part = window != 0 ? ZxPartShownOf(*s) : nullptr;
  if (part == nullptr || !gtk_widget_get_mapped(part)) return capture;
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(part, s->window, 0, 0, &x, &y);
  const int scale = gtk_widget_get_scale_factor(s->window);
  Display* display = ZxProbeParts::XDisplayOf(s->window);
  const POINT origin = RootOrigin(display, window);
  const int left = origin.x + x * scale, top = origin.y + y * scale;
  // What of it lies on the screen: the server refuses to read past its edge.
  const int screen = DefaultScreen(display);
  const int width = std::min(gtk_widget_get_allocated_width(part) * scale, DisplayWidth(display, screen) - left);
  const int height = std::min(gtk_widget_get_allocated_height(part) * scale, DisplayHeight(display, screen) - top);
  if (left < 0 || top < 0 || width <= 0 || height <= 0) return capture;
  if (CoveredOnX(display, ZxProbeParts::OnTheRoot(display, window), left, top, left + width, top + height) ||
      (drawnOnly && !ShowsAllDrawn(*s)))
    return capture;
  // From the root window, so that it is what the screen shows there.
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return capture;
  capture.width = width;
  capture.height = height;
  // Written in place, as CaptureClientArea's.
  capture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  uint8_t* out = capture.rgba.data();
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column, out += 4) {
      const unsigned long pixel = XGetPixel(image, column, row);
      out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(pixel & image->blue_mask);
      out[3] = 255;
    }
  }
  XDestroyImage(image);
  return capture;
}

}  // namespace

Capture CapturePartShown(HWND topLevel) { return CapturePart(topLevel, true); }

Capture CapturePartShownAsItIs(HWND topLevel) {
  // What the program asked of the X server so far reaches it first.
  XSync(ZxProbeParts::DefaultXDisplay(), False);
  return CapturePart(topLevel, false);
}

RECT GeometryOnX(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s ? PlaceOnX(s->window) : RECT{0, 0, 0, 0};
}

RECT FrameOnX(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const Window window = ZxProbeParts::XWindowOf(s);
  if (window == 0) return RECT{0, 0, 0, 0};
  Display* display = ZxProbeParts::XDisplayOf(s->window);
  const Window frame = ZxProbeParts::OnTheRoot(display, window);
  if (frame == 0) return RECT{0, 0, 0, 0};
  XWindowAttributes attributes{};
  Status found = 0;
  const bool refused = ZxTrapXErrors(gtk_widget_get_display(s->window),
                                     [&] { found = XGetWindowAttributes(display, frame, &attributes); }) != 0;
  if (!found || refused) return RECT{0, 0, 0, 0};
  return RECT{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height};
}

RECT OpenDialogOnX() {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  return dialog ? PlaceOnX(dialog) : RECT{0, 0, 0, 0};
}

POINT ClientOriginOnX(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const Window window = ZxProbeParts::XWindowOf(s);
  if (window == 0) return POINT{0, 0};
  // The drawing area is drawn by GTK inside the X window, not an X window of
  // its own: its place in the window is GTK's.
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(s->area, s->window, 0, 0, &x, &y);
  const POINT origin = RootOrigin(ZxProbeParts::XDisplayOf(s->window), window);
  return POINT{origin.x + x, origin.y + y};
}

HWND TopLevelHolding(unsigned long xWindow) {
  if (!ZxState().started) return nullptr;
  Display* display = ZxProbeParts::DefaultXDisplay();
  // Up from the window to a top level of ours.
  for (Window window = xWindow; window != 0 && window != PointerRoot && window != DefaultRootWindow(display);
       window = ZxProbeParts::ParentOnX(display, window)) {
    for (const auto& entry : ZxState().surfaces)
      if (ZxProbeParts::XWindowOf(entry.second.get()) == window) return entry.first;
  }
  return nullptr;
}

unsigned long AnXWindowGone() {
  ZxXClient other;
  if (!ZxState().started || !other.Open()) return 0;
  Display* display = other.Connection();
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  XSync(display, False);
  return window;
}

bool UnmapFromAnotherProgram(HWND topLevel) { return AsAnotherClient(ZxProbeParts::XWindowOf(ZxFindSurface(topLevel)), &XUnmapWindow); }
bool MapFromAnotherProgram(HWND topLevel) { return AsAnotherClient(ZxProbeParts::XWindowOf(ZxFindSurface(topLevel)), &XMapWindow); }
bool DestroyFromAnotherProgram(HWND topLevel) {
  return AsAnotherClient(ZxProbeParts::XWindowOf(ZxFindSurface(topLevel)), &XDestroyWindow);
}

bool MoveFromAnotherProgram(HWND topLevel, int x, int y) {
  return AsAnotherClient(ZxProbeParts::XWindowOf(ZxFindSurface(topLevel)),
                         [x, y](Display* display, Window window) { return XMoveWindow(display, window, x, y); });
}

bool TellPlaceFromAnotherProgram(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const RECT place = s ? PlaceOnX(s->window) : RECT{0, 0, 0, 0};
  return AsAnotherClient(ZxProbeParts::XWindowOf(s), [place](Display* display, Window window) {
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = place.left;
    event.xconfigure.y = place.top;
    event.xconfigure.width = place.right - place.left;
    event.xconfigure.height = place.bottom - place.top;
    return XSendEvent(display, window, False, StructureNotifyMask, &event);
  });
}

bool HasDisplayWindow(HWND topLevel) { return ZxFindSurface(topLevel) != nullptr; }

namespace {

std::vector<std::string> g_toolkitWarnings;
bool g_collectingWarnings = false;

void CollectWarning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  g_toolkitWarnings.push_back(std::string(domain ? domain : "") + ": " + (message ? message : ""));
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

void CollectToolkitWarnings() {
  g_toolkitWarnings.clear();
  if (g_collectingWarnings) return;
  g_collectingWarnings = true;
  const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
  for (const char* domain : {"Gdk", "Gtk", "GLib", "GLib-GObject", "GLib-GIO", "Pango", "GdkPixbuf"})
    g_log_set_handler(domain, levels, &CollectWarning, nullptr);
}

std::vector<std::string> ToolkitWarnings() { return g_toolkitWarnings; }

namespace {

// The watching program, and the windows it has seen mapped. Never
// destroyed (an X server may be gone by the program's end).
ZxXClient& Watcher() {
  static auto* watcher = new ZxXClient();
  return *watcher;
}
int g_windowsMapped = 0;

}  // namespace

bool WatchWindowsPutOnScreen() {
  if (!ZxState().started) return false;
  ZxXClient& watcher = Watcher();
  if (!watcher.IsOpen()) {
    if (!watcher.Open()) return false;
    XSelectInput(watcher.Connection(), DefaultRootWindow(watcher.Connection()), SubstructureNotifyMask);
  }
  XSync(watcher.Connection(), True);  // what came before is none of the count's
  g_windowsMapped = 0;
  return true;
}

int WindowsPutOnScreen() {
  Display* watcher = Watcher().Connection();
  if (watcher == nullptr) return 0;
  // What the program has asked of the X server reaches it first.
  gdk_display_flush(gdk_display_get_default());
  XSync(ZxProbeParts::DefaultXDisplay(), False);
  XSync(watcher, False);
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
    if (event.type == MapNotify) ++g_windowsMapped;
  }
  return g_windowsMapped;
}

bool DrawNow(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s != nullptr && DrawAtOnce(s->window);
}

bool DrawOpenDialogNow() { return DrawAtOnce(ZxProbeParts::InnermostDialog()); }

bool NewSizeOnItsWay(HWND topLevel) {
  const ZxSurface* s = ZxFindSurface(topLevel);
  return s != nullptr && ZxNewSizeOnItsWay(*s);
}

bool DrawingHeld(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* window = s != nullptr && gtk_widget_get_realized(s->area) ? gtk_widget_get_window(s->window) : nullptr;
  if (window == nullptr) return false;
  // A pixel of the drawing area to draw, drawn at once where GTK draws.
  GdkWindow* area = gtk_widget_get_window(s->area);
  const GdkRectangle pixel{0, 0, 1, 1};
  gdk_window_invalidate_rect(area, &pixel, FALSE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(window, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  cairo_region_t* left = gdk_window_get_update_area(area);
  if (left == nullptr) return false;
  gdk_window_invalidate_region(area, left, FALSE);
  cairo_region_destroy(left);
  return true;
}

bool GdkHearsAnErrorOfItsOwn() {
  if (!ZxState().started) return false;
  GdkDisplay* display = gdk_display_get_default();
  Display* connection = GDK_DISPLAY_XDISPLAY(display);
  // The refusals of the requests before have all come in first: an ID taken
  // before its request is noted with the request before it, whose refusal,
  // let pass, would count the ID as one never made (Xlib's own requests
  // take theirs once under way).
  XSync(connection, False);
  return ZxTrapXErrors(display, [connection] { XFreePixmap(connection, XAllocID(connection)); }) == BadPixmap;
}

bool PointerGrabbed() { return ZxState().pointerGrabbed; }

void ForgetSessionEnd() {
  ZxState().endRequested = false;
  ZxState().endReasonTold = false;
}

void EndTheConnection() {
  if (!ZxState().started) return;
  Display* connection = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XSync(connection, False);
  // The connection's descriptor now names a socket whose other end is gone.
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  close(ends[1]);
  dup2(ends[0], ConnectionNumber(connection));
  close(ends[0]);
}

void AskTheServer() {
  if (ZxDisplayUsable()) gdk_display_sync(gdk_display_get_default());
}

bool DisplayInUse() { return ZxDisplayUsable(); }

bool SaveScreenshot(const std::string& path) {
  if (!ZxState().started) return false;
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* image =
      gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  if (image == nullptr) return false;
  const gboolean saved = gdk_pixbuf_save(image, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(image);
  return saved != FALSE;
}

namespace {

struct WorkAndDone {
  std::function<void()> work;
  std::function<void()> done;
};

}  // namespace

void WorkOnAGLibWorker(std::function<void()> work, std::function<void()> done) {
  auto* both = new WorkAndDone{std::move(work), std::move(done)};
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult*, gpointer data) {
        auto* handed = static_cast<WorkAndDone*>(data);
        handed->done();
        delete handed;
      },
      both);
  g_task_set_task_data(task, both, nullptr);
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
    static_cast<WorkAndDone*>(data)->work();
    g_task_return_boolean(running, TRUE);
  });
  g_object_unref(task);
}

namespace {

struct FrameHold {
  GdkWindow* window = nullptr;
  gulong layout = 0;
  bool held = false;
};
FrameHold g_frameHold;

// GDK's own freeze of a top-level window's updates, which stops its frame
// clock between phases; exported for GTK alone, hence the deprecation.
void FreezeUpdates(GdkWindow* window, bool freeze) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (freeze)
    gdk_window_freeze_toplevel_updates_libgtk_only(window);
  else
    gdk_window_thaw_toplevel_updates_libgtk_only(window);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

bool HoldAFrameAfterItsLayout(HWND topLevel) {
  const ZxSurface* surface = ZxFindSurface(topLevel);
  GdkWindow* window = surface != nullptr ? gtk_widget_get_window(surface->window) : nullptr;
  GdkFrameClock* clock = window != nullptr ? gdk_window_get_frame_clock(window) : nullptr;
  if (clock == nullptr || g_frameHold.window != nullptr) return false;
  const auto hold = +[](GdkFrameClock*, gpointer) {
    if (g_frameHold.held) return;
    g_frameHold.held = true;
    FreezeUpdates(g_frameHold.window, true);
  };
  g_frameHold = FrameHold{window, g_signal_connect(clock, "layout", G_CALLBACK(hold), nullptr), false};
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
  return true;
}

bool FrameHeld() { return g_frameHold.held; }

void LetTheFrameGo() {
  if (g_frameHold.window == nullptr) return;
  g_signal_handler_disconnect(gdk_window_get_frame_clock(g_frameHold.window), g_frameHold.layout);
  if (g_frameHold.held) FreezeUpdates(g_frameHold.window, false);
  g_frameHold = FrameHold{};
}

std::vector<std::string> LocalPathsOfUriList(const std::string& text) {
  gchar** uris = g_uri_list_extract_uris(text.c_str());
  std::vector<std::string> paths = ZxLocalPathsOf(uris);
  g_strfreev(uris);
  return paths;
}

}  // namespace ZxProbe
