// A top-level window of the layer brought to its GTK window (GtkSurfaces.cpp):
// its looks, shown or hidden, its size against the desktop's work area and
// its decorations, its scroll bars and its place; and the sizes and places
// the user or the window manager gave it taken back to the layer.
//
// Geometry: the layer's window rectangle's top-left is the GTK window's frame
// origin (an owned window's moved by its owner's offset, ZxOwnerOffset), and
// the layer's client size is the drawing area's size; the
// difference between the layer's frame and the desktop's decorations never
// feeds back, so a window does not creep across the screen from run to run.

#include <algorithm>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/kernel/Utf8.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

constexpr uint64_t kAwaitMs = 500;  // how long our own resize may take to arrive

// A maximised top-level pop-up without caption or owner covers the whole
// screen, the desktop's panels included: GTK's full-screen state on the
// monitor the window stands on (the primary one, at (0, 0)).
bool CoversScreen(HWND hwnd) {
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && GetWindow(hwnd, GW_OWNER) == nullptr &&
         IsZoomed(hwnd);
}

// Asks GTK to move the window's frame to `at`. GTK sends the move of a
// window on the screen to the X server at once (one hidden, once it shows
// it, placed again then): on its way from that request.
void AskMove(ZxSurface& surface, POINT at) {
  surface.placed = at;
  gtk_window_move(GTK_WINDOW(surface.window), at.x, at.y);
  GdkDisplay* display = gtk_widget_get_display(surface.window);
  surface.moveRequest = GDK_IS_X11_DISPLAY(display) ? NextRequest(GDK_DISPLAY_XDISPLAY(display)) - 1 : 0;
  surface.moveAnswered = false;
  surface.movedAgain = false;
}

// Asks the window manager again to move the window's frame where the layer
// placed it, as a message to the root window (_NET_MOVERESIZE_WINDOW), not
// only as the window's own configure request: a window manager may refuse
// that one where it asks for the place the window's client area has now
// (the frame moved right and down by just its decorations), taking it for
// a program that forgot the frame, as openbox does. The configure request
// is sent again after the message: the window manager answers that one
// whether it moves the window or not (it need not answer the message), and
// comes to it after the message. (Called on an X display only: a move is on
// its way only there, AskMove.)
void MoveAgain(ZxSurface& surface) {
  GdkWindow* window = gtk_widget_get_window(surface.window);
  GdkDisplay* display = gdk_window_get_display(window);
  const int scale = gdk_window_get_scale_factor(window);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = GDK_WINDOW_XID(window);
  message.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_MOVERESIZE_WINDOW");
  message.xclient.format = 32;
  // The frame's top-left (north-west gravity) given, x and y, by a program.
  message.xclient.data.l[0] = NorthWestGravity | (1 << 8) | (1 << 9) | (1 << 12);
  message.xclient.data.l[1] = surface.placed.x * scale;
  message.xclient.data.l[2] = surface.placed.y * scale;
  XSendEvent(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(window))),
             False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  AskMove(surface, surface.placed);
  surface.movedAgain = true;
}

// Where the window's frame stands on the screen now against where the
// layer placed it. While the layer's own move is on its way, the place
// before it may be reported first: nothing is judged until the window
// manager has answered. A window it then left elsewhere is asked again,
// once, in the other form (MoveAgain); left elsewhere still, it stands
// where the window manager keeps it. Any other place is the user's move,
// unless it is where the layer last put the window, or last heard it was
// (a window held to the work area stands elsewhere than the layer's place
// for it says). A window off the screen has no place the user sees
// (ZxViewableOnTheServer).
void OnMovedByUser(HWND hwnd) {
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || !ZxViewableOnTheServer(surface->window)) return;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gtk_widget_get_window(surface->window), &frame);
  const bool asPlaced = frame.x == surface->placed.x && frame.y == surface->placed.y;
  if (surface->moveRequest != 0) {
    if (!surface->moveAnswered) return;
    if (!asPlaced && !surface->movedAgain) {
      MoveAgain(*surface);
      return;
    }
    surface->moveRequest = 0;
  }
  if (asPlaced) return;
  const POINT layer{frame.x - surface->offset.x, frame.y - surface->offset.y};
  if (layer.x == surface->position.x && layer.y == surface->position.y) return;
  surface->position = layer;
  surface->placed = POINT{frame.x, frame.y};
  ZuInputUserMove(hwnd, layer.x, layer.y);
}

// Whether the user sizes the window by its border: it has a caption and a
// sizing border. The layer gives every other window the size it asks for.
bool SizedByItsBorder(const ZxSurface& surface) {
  return surface.decorated && (GetWindowLongA(surface.hwnd, GWL_STYLE) & WS_THICKFRAME) != 0;
}

// Whether the window manager holds the window maximised where the layer
// has it so, and restored where the layer has it restored: its size and
// decorations on the screen are then those of the layer's state.
bool FramedAsTheLayerHasIt(const ZxSurface& surface) {
  GdkWindow* shown = gtk_widget_get_mapped(surface.window) ? gtk_widget_get_window(surface.window) : nullptr;
  return shown != nullptr &&
         ((gdk_window_get_state(shown) & GDK_WINDOW_STATE_MAXIMIZED) != 0) == (IsZoomed(surface.hwnd) != FALSE);
}

SIZE WorkAreaClient(ZxSurface& surface);

// The window shows a part of the client area of a size the layer's client
// area does not have: the user resized the window, unless our own resize is
// still on its way (then the surface stays due, and the sizes are compared
// again when it should have arrived). Returns whether the comparison is
// still due. Held within its limits, the layer may keep a client area
// larger than the part shown (its least size, past what the desktop's work
// area lets the window hold), which is then scrolled; one held smaller
// goes back to GTK, which would otherwise show black past it.
bool ReconcileSize(ZxSurface& surface, int width, int height) {
  const HWND hwnd = surface.hwnd;
  if (IsIconic(hwnd) || !surface.onScreen.Shown()) return false;
  // Nobody sizes a window with a caption but no sizing border but the
  // program: a part of it shown smaller is what the work area holds, and
  // the rest is scrolled. A maximised window with a caption takes the size
  // the window manager gives it (the layer's own guess, the screen's, would
  // leave its last rows past the part shown), its least size permitting; a
  // full-screen one has the screen's.
  if (surface.decorated ? !SizedByItsBorder(surface) && !IsZoomed(hwnd) : IsZoomed(hwnd) != FALSE) return false;
  // Until the window manager holds it as the layer does (maximised, or
  // restored), the size GTK has is the one it had before.
  if (!FramedAsTheLayerHasIt(surface)) return false;
  RECT client{}, window{};
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &window);
  const bool kept = width == surface.reconciledShown.cx && height == surface.reconciledShown.cy &&
                    client.right == surface.reconciledClient.cx && client.bottom == surface.reconciledClient.cy;
  if ((width == client.right && height == client.bottom) || kept) {
    surface.awaitSizeUntil = 0;
    return false;
  }
  if (ZxNowMs() < surface.awaitSizeUntil) return true;
  // Nor, however long it takes, while the window manager has answered
  // nothing since the size was asked (a busy one): GTK's size is then the
  // one before, not the user's. Taken for the user's, the work area's hold
  // undid it, and the window was resized to and fro at every pump for as
  // long as the manager was busy.
  if (surface.configures == surface.configuresAtAsk && ZxNewSizeOnItsWay(surface)) return true;
  // A size other than the one the program holds the window to is the
  // user's: the hold goes, and the work area's room is the window's again.
  if (surface.shownMost.cx > 0) {
    const SIZE held = WorkAreaClient(surface);
    if (width != std::min<LONG>(client.right, held.cx) || height != std::min<LONG>(client.bottom, held.cy)) {
      surface.shownMost = SIZE{0, 0};
      surface.workArea = SIZE{0, 0};
    }
  }
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  ZuInputUserResize(hwnd, width + frameWidth, height + frameHeight);
  GetClientRect(hwnd, &client);
  surface.reconciledShown = SIZE{width, height};
  surface.reconciledClient = SIZE{client.right, client.bottom};
  if (client.right < width || client.bottom < height) surface.content = SIZE{-1, -1};
  surface.dirty = true;
  return false;
}

// The decorations the window manager gives the window, as it announces them
// on the window itself (_NET_FRAME_EXTENTS: the frame's left, right, top and
// bottom, in the X server's pixels), in the layer's pixels rounded up; false
// while it announces none (it has not framed the window yet, or there is no
// window manager). One reading: the frame's size less the window's, read one
// after the other, would take in whatever the window manager resized in
// between (a help growing from one text to the next would give its growth as
// decorations, kept as the largest for every window after it), and at a
// display scale of 2 each would round its own way.
bool AnnouncedDecorations(GtkWidget* widget, SIZE& decorations) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || gdk_window_is_destroyed(window)) return false;
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  int status = BadImplementation;
  ZxTrapXErrors(
      display,
      [&] {
        status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window),
                                    gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"), 0, 4,
                                    False, XA_CARDINAL, &type, &format, &count, &left, &data);
      },
      ZxTrapEnd::kDropErrors);
  const bool announced = status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data != nullptr;
  if (announced) {
    // Xlib hands 32-bit items over as longs.
    const long* sides = reinterpret_cast<const long*>(data);
    const long scale = gdk_window_get_scale_factor(window);
    const auto pixels = [scale](long from, long to) {
      return static_cast<LONG>((std::max(0L, from) + std::max(0L, to) + scale - 1) / scale);
    };
    decorations = SIZE{pixels(sides[0], sides[1]), pixels(sides[2], sides[3])};
  }
  if (data != nullptr) XFree(data);
  return announced;
}

int MenuBarHeight(const ZxSurface& surface) {
  if (GetMenu(surface.hwnd) == nullptr) return 0;
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(surface.menuBar, &minimum, &natural);
  return natural;
}

void SyncLooks(ZxSurface& surface, DWORD style, DWORD exStyle) {
  char text[512] = {};
  GetWindowTextA(surface.hwnd, text, sizeof text);
  // The layout's captions may keep a blank at either end (" Image View"),
  // which a desktop's title bar would show as a misplaced gap.
  std::string title = text;
  const size_t first = title.find_first_not_of(' ');
  title = first == std::string::npos ? std::string() : title.substr(first, title.find_last_not_of(' ') - first + 1);
  if (surface.title != title) {
    surface.title = title;
    // The desktop reads titles as UTF-8 (a file's name of Latin-1 bytes).
    std::string shown;
    ZkDesktopText(title, shown);
    gtk_window_set_title(GTK_WINDOW(surface.window), shown.c_str());
  }
  const bool decorated = (style & WS_CAPTION) == WS_CAPTION;
  if (decorated != surface.decorated) {
    surface.decorated = decorated;
    gtk_window_set_decorated(GTK_WINDOW(surface.window), decorated);
  }
  const bool resizable = (style & WS_THICKFRAME) != 0 || !decorated;
  if (resizable != surface.resizable) {
    surface.resizable = resizable;
    gtk_window_set_resizable(GTK_WINDOW(surface.window), resizable);
  }
  gtk_window_set_keep_above(GTK_WINDOW(surface.window), (exStyle & WS_EX_TOPMOST) != 0);
  ZxSyncRole(surface, style, exStyle);
  const HWND owner = GetWindow(surface.hwnd, GW_OWNER);
  if (owner != surface.owner) {
    surface.owner = owner;
    ZxSurface* ownerSurface = ZxFindSurface(owner);
    gtk_window_set_transient_for(GTK_WINDOW(surface.window),
                                 ownerSurface ? GTK_WINDOW(ownerSurface->window) : nullptr);
  }
  const HICON icon = ZuWindowIcon(surface.hwnd);
  if (icon != surface.icon) {
    surface.icon = icon;
    GdkPixbuf* image = ZxIconPixbuf(icon);
    if (image) gtk_window_set_icon(GTK_WINDOW(surface.window), image);
  }
}

// The largest part of the client area the window can show whole on the
// work area the desktop gives on its monitor (its panels left out), less its
// decorations (known once it is on the screen) and its menu bar. The X
// server is asked only after the window was configured: a sync comes with
// every change the layer makes.
SIZE WorkAreaClient(ZxSurface& surface) {
  // Asked anew as the layer maximises or restores the window, whose
  // decorations change with it.
  const bool zoomed = IsZoomed(surface.hwnd) != FALSE;
  if (surface.workArea.cx == 0 || surface.workAreaZoomed != zoomed) {
    surface.workAreaZoomed = zoomed;
    RECT work{};
    if (!ZxWorkAreaOf(surface.window, work)) return SIZE{INT32_MAX, INT32_MAX};
    // Until the window manager has framed the window, its decorations are
    // taken to be the largest it gave a window before: a window the user
    // cannot size then comes on the screen at a size that fits already,
    // where GTK may not hear of a new size for it once it is shown.
    SIZE& largest = ZxState().largestDecorations;
    surface.decorations = largest;
    // A window another program destroyed has none. One the window manager
    // still holds maximised while the layer has restored it (or the other
    // way round) is framed as it was, not as it will be.
    SIZE announced{};
    if (FramedAsTheLayerHasIt(surface) && AnnouncedDecorations(surface.window, announced)) {
      surface.decorations = announced;
      largest = SIZE{std::max(largest.cx, announced.cx), std::max(largest.cy, announced.cy)};
    }
    surface.workPlace = work;
    surface.workArea = SIZE{std::max<LONG>(1, work.right - work.left - surface.decorations.cx),
                            std::max<LONG>(1, work.bottom - work.top - surface.decorations.cy)};
  }
  SIZE room = surface.workArea;
  // A window the program holds smaller shows no more, as on a smaller work
  // area; maximised, it takes what the window manager gives it.
  if (!zoomed && surface.shownMost.cx > 0 && surface.shownMost.cy > 0)
    room = SIZE{std::min(room.cx, std::max<LONG>(1, surface.shownMost.cx - surface.decorations.cx)),
                std::min(room.cy, std::max<LONG>(1, surface.shownMost.cy - surface.decorations.cy))};
  return SIZE{room.cx, std::max<LONG>(1, room.cy - MenuBarHeight(surface))};
}

// Where a window with a caption goes on the screen for the place the layer
// asks (its frame's top-left, `asked`): inside the work area, decorations
// and all, as far as it is not larger; at the work area's start where it
// is. A window the program placed past the work area's end would otherwise
// show its end (its lowest buttons, where it scrolls) under a panel or off
// the screen, where no scrolling reaches. (After WorkAreaClient.)
POINT InsideWorkArea(const ZxSurface& surface, POINT asked, SIZE content) {
  const RECT& work = surface.workPlace;
  if (work.right <= work.left || work.bottom <= work.top) return asked;
  const LONG width = content.cx + surface.decorations.cx, height = content.cy + surface.decorations.cy;
  return POINT{std::max(work.left, std::min(asked.x, work.right - width)),
               std::max(work.top, std::min(asked.y, work.bottom - height))};
}

// The room a scroll bar takes beside the part shown: the width of the bar
// down the right edge, the height of the bar across the bottom.
SIZE BarRoom(const ZxSurface& surface) {
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface.scroller);
  int least = 0, down = 0, across = 0;
  gtk_widget_get_preferred_width(gtk_scrolled_window_get_vscrollbar(scroller), &least, &down);
  gtk_widget_get_preferred_height(gtk_scrolled_window_get_hscrollbar(scroller), &least, &across);
  return SIZE{down, across};
}

// How the window shows its client area on a work area that holds `work` of
// it: with a bar on each axis its room does not hold whole, a bar on one
// axis taking room from the other, which may then need one too; the part of
// the client area shown beside them; and the size that takes. A window the
// user cannot size is given the room of its bars where the work area has
// it; one the user or the window manager sizes has the size of its client
// area, as far as the work area holds it, and its bars come out of that
// (grown by them, it would grow again with each size the layer takes).
struct BarsInRoom {
  bool across = false;  // the bar across the bottom, which scrolls sideways
  bool down = false;
  SIZE part{0, 0};
  SIZE withBars{0, 0};  // the part and its bars
};
BarsInRoom ClientShown(const ZxSurface& surface, const RECT& client, SIZE work) {
  const bool ownRoom = surface.decorated && !SizedByItsBorder(surface) && !IsZoomed(surface.hwnd);
  const SIZE room = ownRoom ? work : SIZE{std::min(client.right, work.cx), std::min(client.bottom, work.cy)};
  BarsInRoom bars;
  const SIZE thick = surface.decorated ? BarRoom(surface) : SIZE{0, 0};
  bars.across = surface.decorated && client.right > room.cx;
  bars.down = surface.decorated && client.bottom > room.cy;
  // One pass settles it: a bar across that its room brings only comes with
  // a bar down already there, which the bar across cannot need again.
  bars.down = bars.down || (bars.across && client.bottom > room.cy - thick.cy);
  bars.across = bars.across || (bars.down && client.right > room.cx - thick.cx);
  const LONG barWidth = bars.down ? thick.cx : 0, barHeight = bars.across ? thick.cy : 0;
  bars.part = SIZE{std::max<LONG>(1, std::min(client.right, room.cx - barWidth)),
                   std::max<LONG>(1, std::min(client.bottom, room.cy - barHeight))};
  bars.withBars = ownRoom ? SIZE{bars.part.cx + barWidth, bars.part.cy + barHeight} : room;
  return bars;
}

// Which scroll bars the window shows. A window the user or the window
// manager sizes shows a bar on each axis where the size it gets leaves the
// client area past the part shown (GTK's own choice). Any other has a bar
// on each axis the work area cannot hold whole, and none on the others: GTK
// sizes it with the room of every bar it may show, so a window whose client
// area fits would grow by a bar's room, black past its client area. A
// borderless pop-up has no scroll bars, since one smaller than their least
// length (a one-line help) would otherwise grow on screen, its extra rows
// never painted.
void SyncScrollBars(ZxSurface& surface, const RECT& client) {
  GtkPolicyType across = GTK_POLICY_NEVER, down = GTK_POLICY_NEVER;
  if (surface.decorated && (SizedByItsBorder(surface) || IsZoomed(surface.hwnd))) {
    across = down = GTK_POLICY_AUTOMATIC;
  } else if (surface.decorated) {
    const BarsInRoom bars = ClientShown(surface, client, WorkAreaClient(surface));
    across = bars.across ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
    down = bars.down ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
  }
  GtkPolicyType horizontal = GTK_POLICY_NEVER, vertical = GTK_POLICY_NEVER;
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(surface.scroller), &horizontal, &vertical);
  if (horizontal != across || vertical != down)
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(surface.scroller), across, down);
}

// The window's minimum tracking size from WM_GETMINMAXINFO, as the smallest
// part of the client area GTK lets the user show, but never more than the
// work area holds: past it the client area is scrolled. Only a window the
// user sizes by its border has one: the layer gives every other window the
// size it asks for. Its scroll bars are set first (SyncScrollBars).
void SyncMinimum(ZxSurface& surface, const RECT& window, const RECT& client) {
  SyncScrollBars(surface, client);
  if (!SizedByItsBorder(surface)) {
    if (surface.minClient.cx == 1 && surface.minClient.cy == 1) return;
    surface.minClient = SIZE{1, 1};
    gtk_widget_set_size_request(surface.scroller, 1, 1);
    return;
  }
  MINMAXINFO info{};
  const SIZE screen = ZxGtkBackend::Instance().ScreenSize();
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
  info.ptMaxSize = POINT{screen.cx, screen.cy};
  SendMessageA(surface.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  // A window the program placed smaller than its tracking minimum (the
  // layout's least size on a screen that a large display scale makes small)
  // is shown at the size it has: a larger drawing area would show black past
  // the layer's client area.
  const SIZE work = WorkAreaClient(surface);
  const SIZE minimum{
      std::max(1, std::min({static_cast<int>(info.ptMinTrackSize.x) - frameWidth, static_cast<int>(client.right),
                            static_cast<int>(work.cx)})),
      std::max(1, std::min({static_cast<int>(info.ptMinTrackSize.y) - frameHeight, static_cast<int>(client.bottom),
                            static_cast<int>(work.cy)}))};
  if (minimum.cx == surface.minClient.cx && minimum.cy == surface.minClient.cy) return;
  surface.minClient = minimum;
  gtk_widget_set_size_request(surface.scroller, minimum.cx, minimum.cy);
}

// A window the user sizes is held at once to what the work area shows of
// it, its least size permitting, as a window manager holds a window inside
// the screen: scrolled, a client area larger still would only put the
// controls at its end further away, and the layer would hear of it later
// anyway, the controls moving under the user's pointer (ReconcileSize).
// The rectangles are read again after.
void HoldToWorkArea(ZxSurface& surface, RECT& window, RECT& client) {
  const HWND hwnd = surface.hwnd;
  if (!SizedByItsBorder(surface) || IsIconic(hwnd) || IsZoomed(hwnd)) return;
  const SIZE work = WorkAreaClient(surface);
  if (client.right <= work.cx && client.bottom <= work.cy) return;
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  ZuInputUserResize(hwnd, std::min<int>(client.right, work.cx) + frameWidth,
                    std::min<int>(client.bottom, work.cy) + frameHeight);
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
}

void SyncGeometry(ZxSurface& surface, const RECT& window, const RECT& client) {
  const bool iconic = IsIconic(surface.hwnd) != FALSE;
  const bool zoomed = IsZoomed(surface.hwnd) != FALSE;
  // A state the display reported and the layer has not heard yet is not
  // taken back (a maximise by the window manager, undone at once): the
  // layer's answer comes with the next sync.
  const bool stateHeard = surface.statesToReport == 0;
  if (!stateHeard) surface.dirty = true;
  if (stateHeard && iconic != surface.gtkIconic) {
    if (iconic) gtk_window_iconify(GTK_WINDOW(surface.window));
    else gtk_window_deiconify(GTK_WINDOW(surface.window));
    surface.gtkIconic = iconic;
  }
  const bool full = zoomed && CoversScreen(surface.hwnd);
  if (stateHeard && !iconic && zoomed != surface.gtkMaximized) {
    if (zoomed) surface.shownMost = SIZE{0, 0};
    if (full) {
      gtk_window_fullscreen(GTK_WINDOW(surface.window));
    } else if (zoomed) {
      gtk_window_maximize(GTK_WINDOW(surface.window));
    } else {
      gtk_window_unfullscreen(GTK_WINDOW(surface.window));
      gtk_window_unmaximize(GTK_WINDOW(surface.window));
      // Its size asked again: the window manager may give it back the size
      // it had, not the one its client area and scroll bars need now.
      surface.content = SIZE{-1, -1};
    }
    surface.gtkMaximized = zoomed;
  }
  if (iconic) return;
  // The drawing area has the client area's size, whatever part of it the
  // window shows.
  const SIZE areaSize{std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)};
  if (areaSize.cx != surface.areaSize.cx || areaSize.cy != surface.areaSize.cy) {
    surface.areaSize = areaSize;
    gtk_widget_set_size_request(surface.area, areaSize.cx, areaSize.cy);
  }
  // A full-screen window is also given the screen's place and size, which
  // is all it gets where no window manager keeps the full-screen state.
  if (zoomed && !full) return;
  // Any other shows its client area whole where the work area holds it,
  // scrolled where it does not.
  // Its scroll bars beside the part shown (ClientShown).
  const SIZE work = full ? SIZE{INT32_MAX, INT32_MAX} : WorkAreaClient(surface);
  const BarsInRoom bars = ClientShown(surface, client, work);
  const SIZE content{std::max<LONG>(1, bars.withBars.cx), std::max<LONG>(1, bars.withBars.cy) + MenuBarHeight(surface)};
  // GTK sizes a window the user cannot size by its content's natural size
  // and its bars', the whole client area's unless held to the part shown.
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface.scroller);
  const int widest = full ? -1 : static_cast<int>(bars.part.cx), tallest = full ? -1 : static_cast<int>(bars.part.cy);
  if (gtk_scrolled_window_get_max_content_width(scroller) != widest)
    gtk_scrolled_window_set_max_content_width(scroller, widest);
  if (gtk_scrolled_window_get_max_content_height(scroller) != tallest)
    gtk_scrolled_window_set_max_content_height(scroller, tallest);
  if (content.cx != surface.content.cx || content.cy != surface.content.cy) {
    surface.content = content;
    surface.awaitSizeUntil = ZxNowMs() + kAwaitMs;
    surface.sizeAskedAt = ZxNowMs();
    surface.configuresAtAsk = surface.configures;
    surface.sizeAnswerAwaited = false;
    // GTK keeps a window the user cannot size at its default size, shown or not.
    if (!surface.onScreen.Shown() || !surface.resizable)
      gtk_window_set_default_size(GTK_WINDOW(surface.window), content.cx, content.cy);
    gtk_window_resize(GTK_WINDOW(surface.window), content.cx, content.cy);
  }
  // Kept as it was while the owner has no window on the screen: a made-up
  // place would move the window (to the screen's corner, or by the frame's
  // decorations), and the move coming back late would be taken for the
  // user's.
  POINT offset = surface.offset;
  ZxOwnerOffset(surface, offset);
  if (ZuPlacedByDisplay(surface.hwnd)) {
    // Where the window manager puts it comes back as a move (OnMovedByUser).
    surface.position = POINT{window.left, window.top};
    surface.offset = offset;
    return;
  }
  const POINT asked{window.left + offset.x, window.top + offset.y};
  const POINT at = full || !surface.decorated ? asked : InsideWorkArea(surface, asked, surface.content);
  if (window.left != surface.position.x || window.top != surface.position.y || offset.x != surface.offset.x ||
      offset.y != surface.offset.y || at.x != surface.placed.x || at.y != surface.placed.y) {
    surface.position = POINT{window.left, window.top};
    surface.offset = offset;
    AskMove(surface, at);
  }
}

}  // namespace

// The window came on the screen, or its place or size there changed: the
// layer hears where it stands, and the windows it owns are placed from
// there (a window manager need not send a window it framed a configure
// once it is on the screen).
void ZxPlacedOnScreen(HWND hwnd) {
  OnMovedByUser(hwnd);
  ZxOwnerMoved(hwnd);
  if (IsWindow(hwnd)) ZuInputFrameShownChanged(hwnd);
  // The desktop's decorations, and so what the work area holds of the
  // window, are known once it has framed the window: asked again.
  if (ZxSurface* surface = ZxFindSurface(hwnd)) {
    surface->workArea = SIZE{0, 0};
    surface->dirty = true;
  }
}

// A configure event of the window sent once the X server had the layer's
// move: the window manager's answer to it (every configure request gets
// one, a window manager's own configure event where it did not move the
// window), or one after it.
GdkFilterReturn ZxNoteMoveAnswered(GdkXEvent* native, GdkEvent*, gpointer data) {
  const XEvent& event = *static_cast<XEvent*>(native);
  if (event.type != ConfigureNotify) return GDK_FILTER_CONTINUE;
  ZxSurface* surface = ZxFindSurface(static_cast<HWND>(data));
  if (surface != nullptr && surface->moveRequest != 0 && event.xany.serial >= surface->moveRequest)
    surface->moveAnswered = true;
  return GDK_FILTER_CONTINUE;
}

void ZxSizedByUser(HWND hwnd, int width, int height) {
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface && ReconcileSize(*surface, width, height)) surface->dirty = true;
}

// The layer hears once the part of the client area the window shows is of
// another size than it was last told, its client area the same: what it
// placed by the part (a picture fitted to it) it places again. The part
// changes so where the window manager gives the window another size than the
// layer's (held to its least size, the rest scrolled), where a scroll bar
// comes or goes, and where the window is first laid out on the screen a
// moment after it was measured (the first window after the window manager
// starts gets its bar late: not placed again, the Image View's picture would
// stand off the middle of the part shown).
void ZxTellPartShown(HWND hwnd) {
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || !IsWindow(hwnd) || surface->partTold.cx < 0) return;
  const SIZE shown = ZxClientSizeShown(*surface);
  if (shown.cx == surface->partTold.cx && shown.cy == surface->partTold.cy) return;
  surface->partTold = shown;
  ZuInputPartShownChanged(hwnd);
}

bool ZxNewSizeOnItsWay(const ZxSurface& surface) {
  // Long past, the size GTK has is the one the window manager gave.
  constexpr uint64_t kAnswerMs = 5000;
  if (surface.content.cx < 0 || ZxNowMs() >= surface.sizeAskedAt + kAnswerMs) return false;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(surface.window), &width, &height);
  return width != surface.content.cx || height != surface.content.cy;
}

void ZxSyncSurface(ZxSurface& surface) {
  surface.dirty = false;
  if (!IsWindow(surface.hwnd)) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(surface.hwnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(surface.hwnd, GWL_EXSTYLE));
  SyncLooks(surface, style, exStyle);
  if (surface.menuDirty) ZxSyncMenuBar(surface);
  const bool visible = IsWindowVisible(surface.hwnd) != FALSE;
  // About to come on the screen: what the work area holds is asked anew,
  // with the decorations the window manager has given windows meanwhile.
  if (visible && !surface.onScreen.Shown()) surface.workArea = SIZE{0, 0};
  RECT window{}, client{};
  GetWindowRect(surface.hwnd, &window);
  GetClientRect(surface.hwnd, &client);
  if (visible) SyncMinimum(surface, window, client);
  // The minimum tracking size may have sent messages that changed the window.
  if (!IsWindow(surface.hwnd)) return;
  GetWindowRect(surface.hwnd, &window);
  GetClientRect(surface.hwnd, &client);
  HoldToWorkArea(surface, window, client);
  if (!IsWindow(surface.hwnd)) return;
  SyncGeometry(surface, window, client);
  if (surface.onScreen.Shown() && gtk_widget_get_realized(surface.scroller) &&
      ReconcileSize(surface, gtk_widget_get_allocated_width(surface.scroller),
                    gtk_widget_get_allocated_height(surface.scroller)))
    surface.dirty = true;
  if (visible && !surface.onScreen.Shown()) {
    surface.onScreen.Show();
    // A window shown anew starts at its layout's left and top, wherever it
    // was scrolled to when it went (else the Image View would come back cut
    // at its left edge, "Fit", "Print" and "Zoom" out of sight).
    GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface.scroller);
    for (GtkAdjustment* bar :
         {gtk_scrolled_window_get_hadjustment(scroller), gtk_scrolled_window_get_vadjustment(scroller)})
      gtk_adjustment_set_value(bar, gtk_adjustment_get_lower(bar));
    // A full-screen window shown with activation takes the keyboard once
    // it is on screen: nothing else of the program's stays in front of it.
    surface.focusOnMap = CoversScreen(surface.hwnd) && !ZuShownWithoutActivation(surface.hwnd) &&
                         !(exStyle & WS_EX_NOACTIVATE);
    gtk_widget_show_all(surface.window);
    // Placed again once shown: a window shown again may otherwise come back
    // where the window manager last had it, not where the program moved it
    // while it was hidden (the pop-up help, hidden as the window scrolls and
    // placed again from the scrolled owner, would come back far above its
    // control). The window manager takes the move of a shown window.
    if (!ZuPlacedByDisplay(surface.hwnd) && !IsZoomed(surface.hwnd)) AskMove(surface, surface.placed);
    if (GetMenu(surface.hwnd)) gtk_widget_show_all(surface.menuBar);
    ZxApplyCursor(surface, ZxState().cursor);
  } else if (!visible && surface.onScreen.Shown()) {
    surface.onScreen.Hide();
    gtk_widget_hide(surface.window);
  }
  // What the part shown will be may have changed with the work area, the
  // decorations or the window's state, before GTK lays it out.
  ZxTellPartShown(surface.hwnd);
}

bool ZxWorkAreaOf(GtkWidget* widget, RECT& work) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return false;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  work = RECT{area.x, area.y, area.x + area.width, area.y + area.height};
  return true;
}

bool ZxFramedAsTheLayerHasIt(const ZxSurface& surface) { return FramedAsTheLayerHasIt(surface); }

SIZE ZxFrameAround(ZxSurface& surface) {
  SIZE decorations{0, 0};
  if (surface.decorated) {
    decorations = ZxState().largestDecorations;
    SIZE announced{};
    if (FramedAsTheLayerHasIt(surface) && AnnouncedDecorations(surface.window, announced)) decorations = announced;
  }
  return SIZE{decorations.cx, decorations.cy + MenuBarHeight(surface)};
}

LONG ZxClientWidthShownWhole(ZxSurface& surface) {
  RECT client{0, 0, 0, 0};
  GetClientRect(surface.hwnd, &client);
  const SIZE work = WorkAreaClient(surface);
  const bool down = surface.decorated && client.bottom > work.cy;
  return work.cx - (down ? BarRoom(surface).cx : 0);
}

SIZE ZxClientSizeShown(ZxSurface& surface) {
  RECT client{0, 0, 0, 0};
  GetClientRect(surface.hwnd, &client);
  // What GTK shows once it has laid the window out at the layer's client
  // size; before, what it will show (the layer's resize still on its way, or
  // the window not yet on the screen): in the size the window has on the
  // screen where the user or the window manager gave it (framed as the
  // layer has it, maximised or not), else in what the work area holds.
  const bool framed = FramedAsTheLayerHasIt(surface) && gtk_widget_get_realized(surface.area);
  GtkWidget* part = ZxPartShownOf(surface);
  SIZE shown{};
  if (framed && gtk_widget_get_allocated_width(surface.area) == client.right &&
      gtk_widget_get_allocated_height(surface.area) == client.bottom) {
    shown = SIZE{gtk_widget_get_allocated_width(part), gtk_widget_get_allocated_height(part)};
  } else {
    SIZE room = WorkAreaClient(surface);
    if (framed && (SizedByItsBorder(surface) || IsZoomed(surface.hwnd)))
      room = SIZE{gtk_widget_get_allocated_width(surface.scroller), gtk_widget_get_allocated_height(surface.scroller)};
    shown = ClientShown(surface, client, room).part;
  }
  return SIZE{std::min(client.right, shown.cx), std::min(client.bottom, shown.cy)};
}
