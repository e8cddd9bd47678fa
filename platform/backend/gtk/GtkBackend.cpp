#include "platform/backend/gtk/GtkBackend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/backend/gtk/GtkInternal.h"

#include <glib-unix.h>

#include "platform/gdi/FontEngine.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/StandardError.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/Kernel32.h"

namespace {

// The program's icon: icon resource 128, shown by every window without one
// of its own.
constexpr WORD kProgramIcon = 128;

// GTK events handed over per pump at most, so a flood of input cannot keep
// the layer from its own messages.
constexpr int kMaxIterations = 64;

// GDK's switch for its use of GL, read while GTK starts.
constexpr const char* kGlVariable = "GDK_GL";

// Clicks on other programs' windows come to the pop-up holding the pointer,
// at points outside it; clicks on the program's own windows come as usual
// (the layer's capture sends them on to the pop-up as well).
void ApplyPointerGrab() {
  ZxGtkState& state = ZxState();
  if (state.pointerHolder == nullptr || state.pointerGrabbed) return;
  const ZxSurface* surface = ZxFindSurface(state.pointerHolder);
  GdkWindow* window = surface && surface->onScreen.Shown() ? gtk_widget_get_window(surface->area) : nullptr;
  if (window == nullptr || !gdk_window_is_viewable(window)) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  state.pointerGrabbed = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr,
                                       nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

// The owner's loss of the keyboard during the grab, reported now unless the
// owner has it back (the keyboard follows the pointer back to it).
void ReportHeldDeactivation() {
  ZxGtkState& state = ZxState();
  const HWND held = state.heldDeactivation;
  if (held == nullptr) return;
  state.heldDeactivation = nullptr;
  ZxDefer([held] {
    const ZxSurface* surface = ZxFindSurface(held);
    if (surface && !gtk_window_is_active(GTK_WINDOW(surface->window))) ZuInputActivate(held, false);
  });
}

void ReleasePointerGrab() {
  ZxGtkState& state = ZxState();
  state.pointerHolder = nullptr;
  ReportHeldDeactivation();
  if (!state.pointerGrabbed) return;
  state.pointerGrabbed = false;
  if (GdkDisplay* display = gdk_display_get_default()) gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

// The window the program activated last takes the keyboard: at once when
// it is on screen, else once it is mapped.
void ApplyFocus(ZxSurface& surface) {
  surface.focusWanted = false;
  if (!surface.onScreen.Shown()) return;
  GdkWindow* window = gtk_widget_get_window(surface.window);
  if (window == nullptr || !gtk_widget_get_mapped(surface.window)) {
    surface.focusOnMap = true;
    return;
  }
  gdk_window_focus(window, GDK_CURRENT_TIME);
}

void ApplyPending() {
  ZxGtkState& state = ZxState();
  for (auto& entry : state.surfaces)
    if (entry.second->dirty) ZxSyncSurface(*entry.second);
  for (auto& entry : state.surfaces)
    if (entry.second->focusWanted) ApplyFocus(*entry.second);
  ZxScrollToFocus();
  ZxScrollToSight();
  ZxSyncTextInput();
  ApplyPointerGrab();
}

void RunDeferred() {
  ZxGtkState& state = ZxState();
  while (!state.deferred.empty()) {
    std::vector<std::function<void()>> tasks;
    tasks.swap(state.deferred);
    for (auto& task : tasks) task();
  }
}

gboolean WakeUp(gpointer) { return G_SOURCE_REMOVE; }

// Written by the stop signals' handler, watched by GLib's loop. GLib's own
// signal sources cannot serve: they would catch a signal the process was
// started ignoring (nohup's SIGHUP), and they refuse SIGQUIT.
int g_stopSignalFd = -1;

void WakeForStopSignal() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(g_stopSignalFd, &one, sizeof one);
}

// GLib hands the signal over from its loop, which may run inside a GTK
// call; the layer hears of it when it next looks for messages.
gboolean TakeStopSignal(gint fd, GIOCondition, gpointer) {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof count);
  ZxState().endRequested = true;
  return G_SOURCE_CONTINUE;
}

// With the display gone GLib's loop is not run (GDK's source would find the
// dead connection ready at every look): the layer's timers and the stop
// signals are waited for here.
void WaitWithoutTheDisplay(uint64_t deadline) {
  int timeout = -1;
  if (deadline != UINT64_MAX) {
    const uint64_t now = ZxNowMs();
    if (deadline <= now) return;
    timeout = static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
  }
  pollfd entry{g_stopSignalFd, POLLIN, 0};
  if (poll(&entry, g_stopSignalFd >= 0 ? 1 : 0, timeout) > 0) TakeStopSignal(g_stopSignalFd, G_IO_IN, nullptr);
}

// Every window's drawing made now, but what GTK holds.
void DrawAll() {
  for (auto& entry : ZxState().surfaces) ZxDrawNow(*entry.second);
}

// Whether a window of `sights` on the screen waits for the window manager's
// answer to the new size it asked for, not waited for yet.
bool ANewSizeToAwait(const std::map<HWND, ZbSight>& sights) {
  for (const auto& [hwnd, sight] : sights) {
    const ZxSurface* surface = ZxFindSurface(hwnd);
    if (surface != nullptr && surface->onScreen.Shown() && !surface->sizeAnswerAwaited &&
        surface->configures != surface->configuresUnanswered && ZxNewSizeOnItsWay(*surface))
      return true;
  }
  return false;
}

// The window manager's answers to the windows' new sizes, read in where the
// X server has them (GTK reads them at a later turn of its loop), waited for
// while a new size is on its way, a few tenths of a second at most (a
// manager answers at once unless the machine is busy; a held one leaves
// GTK holding the window's drawing): true where one came, the windows it
// came for laid out at the size they were given. What else came in is
// heard by the layer at the next pump.
bool TakeTheWindowManagersAnswers(const std::map<HWND, ZbSight>& sights) {
  ZxGtkState& state = ZxState();
  GdkDisplay* display = gdk_display_get_default();
  constexpr uint64_t kAnswerWaitMs = 500;
  bool queued = false;
  ZxLookUntil(kAnswerWaitMs, [&] {
    gdk_display_sync(display);
    for (auto& entry : state.surfaces) queued = queued || ZxConfigureQueued(*entry.second);
    return queued || !ANewSizeToAwait(sights);
  });
  // Once for each size asked, and not while the manager says nothing: one
  // that does not answer holds up the next steps no further.
  for (auto& entry : state.surfaces) {
    ZxSurface& surface = *entry.second;
    if (!queued && !surface.sizeAnswerAwaited && ZxNewSizeOnItsWay(surface))
      surface.configuresUnanswered = surface.configures;
    surface.sizeAnswerAwaited = true;
  }
  if (!queued) return false;
  std::map<HWND, int> configures;
  for (auto& entry : state.surfaces) configures[entry.first] = entry.second->configures;
  for (int i = 0; i < kMaxIterations && !state.displayLost && gdk_events_pending() &&
                  g_main_context_iteration(nullptr, FALSE);
       ++i) {
  }
  bool answered = false;
  for (auto& entry : state.surfaces) {
    const auto before = configures.find(entry.first);
    if (before == configures.end() || before->second == entry.second->configures) continue;
    gtk_container_check_resize(GTK_CONTAINER(entry.second->window));
    answered = true;
  }
  return answered;
}

void ActOnEndRequest() {
  ZxGtkState& state = ZxState();
  if (!state.endRequested) return;
  state.endRequested = false;
  ZuInputEndSession();
}

}  // namespace

ZxGtkState& ZxState() { return ZxGtkBackend::Instance().State(); }

void ZxEndSessionFor(const std::string& reason) {
  ZxGtkState& state = ZxState();
  state.endRequested = true;
  if (state.endReasonTold) return;
  state.endReasonTold = true;
  ZkTellStandardError(reason);
}

bool ZxDisplayUsable() { return ZxState().started && !ZxState().displayLost; }

void ZxDisplayLost(const std::string& name) {
  ZxGtkState& state = ZxState();
  if (state.displayLost) return;
  state.displayLost = true;
  ZxEndSessionFor("lost the connection to the display " + ZkShownText(name) + "; ending, the settings saved");
}

bool ZxDeactivationReported(HWND topLevel) {
  ZxGtkState& state = ZxState();
  if (!state.pointerGrabbed || state.pointerHolder == nullptr || GetWindow(state.pointerHolder, GW_OWNER) != topLevel)
    return true;
  state.heldDeactivation = topLevel;
  return false;
}

void ZxPointerGrabBroken(HWND popup) {
  ZxGtkState& state = ZxState();
  if (popup != state.pointerHolder || !state.pointerGrabbed) return;
  // Not taken again at the next pump: the pop-up lets go.
  state.pointerGrabbed = false;
  state.pointerHolder = nullptr;
  ReportHeldDeactivation();
  ZxDefer([popup] {
    if (GetCapture() == popup) ReleaseCapture();
  });
}

ZxSurface* ZxFindSurface(HWND hwnd) {
  auto& surfaces = ZxState().surfaces;
  const auto found = surfaces.find(hwnd);
  return found == surfaces.end() ? nullptr : found->second.get();
}

void ZxDefer(std::function<void()> task) { ZxState().deferred.push_back(std::move(task)); }

uint64_t ZxNowMs() { return static_cast<uint64_t>(g_get_monotonic_time() / 1000); }

ZxGtkBackend& ZxGtkBackend::Instance() {
  static ZxGtkBackend* backend = new ZxGtkBackend();  // lives until exit, never destroyed
  return *backend;
}

ZxGtkBackend::ZxGtkBackend() : m_State(std::make_unique<ZxGtkState>()) {}

bool ZxGtkBackend::Start(int& argc, char** argv) {
  if (m_State->started) return true;
  gtk_disable_setlocale();
  // Windows show the layer's own pixel memory, so GL is never drawn with.
  // Left on, GDK asks the X server for GL while it opens the display (to
  // pick its visuals), which loads the GL driver: under a software renderer
  // about 50 MB resident and a third of the start's CPU time. A GDK_GL the
  // user set stands; ours is taken away again so that programs started
  // from here do not inherit it.
  const bool glChosen = std::getenv(kGlVariable) != nullptr;
  if (!glChosen) setenv(kGlVariable, "disable", 1);
  const bool opened = gtk_init_check(&argc, &argv);
  if (!glChosen) unsetenv(kGlVariable);
  if (!opened) return false;
  m_State->started = true;
  // GTK's file choosers and its print dialog add every file chosen or
  // printed to the desktop's list of recently used files, which any program
  // may read: the names of encrypted and decrypted files. GTK has no way to
  // leave a chooser's choice out, and its setting that stops the recording
  // empties the whole list, what other programs recorded with it, at the
  // first file added. The list's manager writes the list only in its
  // "changed" step, which is taken out: what GTK adds stays in this
  // process's memory, and the list on the disk is left as it is.
  GTK_RECENT_MANAGER_CLASS(g_type_class_ref(GTK_TYPE_RECENT_MANAGER))->changed = nullptr;
  ZxCompleteNamesOnlyInline();
  ZxWatchForLostDisplay();
  ZxLetPassErrorsOfWindowsGone();
  ZgShareFontconfig();
  if (GdkPixbuf* icon = ZxIconPixbuf(reinterpret_cast<HICON>(static_cast<uintptr_t>(kProgramIcon))))
    gtk_window_set_default_icon(icon);
  return true;
}

bool ZxGtkBackend::Started() const { return m_State->started; }

void ZxGtkBackend::Install() {
  ZbInstall(this);
  ZkSetTickSource(nullptr);  // real time, as the timers follow
}

void ZxGtkBackend::EndOnTerminationSignals() {
  if (!m_State->started || m_State->signalsWatched) return;
  m_State->signalsWatched = true;
  g_stopSignalFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (g_stopSignalFd < 0) return;  // the signals keep their own action
  g_unix_fd_add(g_stopSignalFd, G_IO_IN, &TakeStopSignal, nullptr);
  ZkWatchStopSignals(ZkLaterStops::kAskAgain, &WakeForStopSignal);
}

uint64_t ZxGtkBackend::NowMs() { return ZxNowMs(); }

void ZxGtkBackend::PumpEvents() {
  if (!m_State->started) return;
  ZxLookForLostDisplay();
  if (!m_State->displayLost) {
    ApplyPending();
    for (int i = 0; i < kMaxIterations && !m_State->displayLost && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }
  // The display gone, the session ends before the input that came before
  // is heard: nothing it makes the program do can ask the user anything.
  if (m_State->displayLost) ActOnEndRequest();
  RunDeferred();
  ActOnEndRequest();
}

void ZxGtkBackend::WaitForEvents(uint64_t deadline) {
  if (!m_State->started || !m_State->deferred.empty()) return;
  ZxLookForLostDisplay();
  if (m_State->endRequested) return;
  if (m_State->displayLost) {
    WaitWithoutTheDisplay(deadline);
    return;
  }
  ApplyPending();
  const uint64_t now = NowMs();
  if (deadline != UINT64_MAX && deadline <= now) return;
  GSource* timeout = nullptr;
  if (deadline != UINT64_MAX) {
    const uint64_t wait = deadline - now;
    timeout = g_timeout_source_new(static_cast<guint>(wait > G_MAXUINT ? G_MAXUINT : wait));
    g_source_set_callback(timeout, &WakeUp, nullptr, nullptr);
    g_source_attach(timeout, nullptr);
  }
  g_main_context_iteration(nullptr, TRUE);
  if (timeout) {
    g_source_destroy(timeout);
    g_source_unref(timeout);
  }
}

SIZE ZxGtkBackend::ScreenSize() {
  GdkDisplay* display = ZxDisplayUsable() ? gdk_display_get_default() : nullptr;
  if (display == nullptr) return SIZE{1920, 1080};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return SIZE{1920, 1080};
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  return SIZE{area.width, area.height};
}

void ZxGtkBackend::SurfaceCreated(HWND hwnd) {
  m_State->surfacesLost.erase(hwnd);
  if (!ZxDisplayUsable() || ZxFindSurface(hwnd)) return;
  m_State->surfaces[hwnd] = ZxCreateSurface(hwnd);
}

void ZxGtkBackend::SurfaceDestroyed(HWND hwnd) {
  m_State->surfacesLost.erase(hwnd);
  auto& surfaces = m_State->surfaces;
  const auto found = surfaces.find(hwnd);
  if (found == surfaces.end()) return;
  if (!ZxDisplayUsable()) {
    // Its GTK window is left as it is, with the display it was on.
    surfaces.erase(found);
    return;
  }
  if (m_State->pointerHolder == hwnd) ReleasePointerGrab();
  GtkWidget* window = found->second->window;
  ZxDestroyTextInput(*found->second);
  surfaces.erase(found);
  gtk_widget_destroy(window);
  g_object_unref(window);
}

void ZxGtkBackend::HoldPointer(HWND popup) {
  if (!ZxDisplayUsable() || popup == m_State->pointerHolder) return;
  ReleasePointerGrab();
  m_State->pointerHolder = popup;
  ApplyPointerGrab();
}

void ZxGtkBackend::SurfaceChanged(HWND hwnd) {
  // A window whose GTK window another program destroyed gets its new one
  // once the layer shows it again, which the next sync does; until then
  // nothing of it is on the display (its hiding, say, needs no window).
  if (m_State->surfacesLost.count(hwnd) != 0 && IsWindow(hwnd) && IsWindowVisible(hwnd)) SurfaceCreated(hwnd);
  if (ZxSurface* surface = ZxFindSurface(hwnd)) surface->dirty = true;
}

void ZxGtkBackend::SurfacePresent(HWND hwnd, const RECT& dirty) {
  ZxSurface* surface = ZxFindSurface(hwnd);
  if (surface == nullptr || !surface->onScreen.Shown()) return;
  gtk_widget_queue_draw_area(surface->area, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
}

void ZxGtkBackend::PresentNow() {
  if (!ZxDisplayUsable()) return;
  // GTK draws what SurfacePresent queued at its frame clock's next frame,
  // from its main loop: a step that blocks the program first would leave
  // the screen showing what stood before. Drawn here at once, and handed to
  // the X server, with what a window that closed over them uncovered (the
  // chooser of the file a step then opens). What the program asked of the
  // display meanwhile is applied first: a window shown or moved, the part
  // asked for brought into sight (the status bar as work begins).
  std::map<HWND, ZbSight> sights;
  for (auto& entry : m_State->surfaces)
    if (entry.second->sightWanted) sights[entry.first] = entry.second->sight;
  ApplyPending();
  ZxTakeUncovered();
  // A window whose new size is on its way to the window manager: GTK holds
  // its drawing until the answer is read, at a later turn of its loop, and
  // lays it out at the size before, which the manager may have changed on the
  // X server already (a part brought into sight at that size would fall past
  // the window's new edge: the status bar, scrolled to as work begins, cut
  // off as the step blocks). The answers in, GTK lays the windows out at the
  // sizes they were given, and the program's asks of the display are applied
  // to them again; what GTK still holds is drawn without it.
  DrawAll();
  if (ANewSizeToAwait(sights) && TakeTheWindowManagersAnswers(sights)) {
    for (const auto& [hwnd, sight] : sights) {
      if (ZxSurface* surface = ZxFindSurface(hwnd)) {
        surface->sight = sight;
        surface->sightWanted = true;
      }
    }
    ApplyPending();
    ZxTakeUncovered();
    DrawAll();
  }
  for (auto& entry : m_State->surfaces) ZxDrawHeld(*entry.second);
  gdk_display_flush(gdk_display_get_default());
}

void ZxGtkBackend::SurfaceActivated(HWND hwnd) {
  // Only the last activation counts.
  for (auto& entry : m_State->surfaces) entry.second->focusWanted = entry.first == hwnd;
}

POINT ZxGtkBackend::ClientScroll(HWND topLevel) {
  const ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  // A window the display does not show yet, or shows no longer, comes on the
  // screen at its layout's left and top (ZxSyncSurface): what is placed in it
  // meanwhile is placed by that part, not by where it last stood (else the
  // Image View's next picture would be fitted to the part scrolled to before
  // it was closed, and stand off the screen).
  if (surface == nullptr || !surface->onScreen.Shown() || !IsWindowVisible(topLevel)) return POINT{0, 0};
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface->scroller);
  return POINT{static_cast<LONG>(gtk_adjustment_get_value(gtk_scrolled_window_get_hadjustment(scroller))),
               static_cast<LONG>(gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(scroller)))};
}

RECT ZxGtkBackend::ClientPartShown(HWND topLevel) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  RECT client{0, 0, 0, 0};
  GetClientRect(topLevel, &client);
  if (surface == nullptr) return client;
  const POINT scroll = ClientScroll(topLevel);
  const SIZE shown = ZxClientSizeShown(*surface);
  surface->partTold = shown;
  return RECT{scroll.x, scroll.y, scroll.x + shown.cx, scroll.y + shown.cy};
}

RECT ZxGtkBackend::ClientViewShown(HWND topLevel) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  const RECT part = ClientPartShown(topLevel);
  if (surface == nullptr || !gtk_widget_get_realized(surface->scroller)) return part;
  // The scrolled window holds the part shown and its bars, right and below.
  return RECT{part.left, part.top,
              part.left + std::max<LONG>(part.right - part.left, gtk_widget_get_allocated_width(surface->scroller)),
              part.top + std::max<LONG>(part.bottom - part.top, gtk_widget_get_allocated_height(surface->scroller))};
}

bool ZxGtkBackend::FrameAround(HWND topLevel, SIZE& room) {
  if (!ZxDisplayUsable()) return false;
  ZxSurface* surface = topLevel != nullptr ? ZxFindSurface(topLevel) : nullptr;
  if (topLevel != nullptr && surface == nullptr) return false;
  // A window about to be made is framed as the window manager framed the
  // windows before it.
  room = surface != nullptr ? ZxFrameAround(*surface) : ZxState().largestDecorations;
  return true;
}

bool ZxGtkBackend::FrameShown(HWND topLevel, RECT& frame) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  if (surface == nullptr) return false;
  RECT window{}, client{};
  GetWindowRect(topLevel, &window);
  GetClientRect(topLevel, &client);
  if (ZxViewableOnTheServer(surface->window) && surface->moveRequest == 0 && ZxFramedAsTheLayerHasIt(*surface)) {
    GdkRectangle extents{};
    gdk_window_get_frame_extents(gtk_widget_get_window(surface->window), &extents);
    const POINT at{extents.x - surface->offset.x, extents.y - surface->offset.y};
    // Not while the layer's own move is still on its way to the screen,
    // which shows the window where it was.
    if (at.x == window.left && at.y == window.top) {
      frame = RECT{at.x, at.y, at.x + extents.width, at.y + extents.height};
      return true;
    }
  }
  // Where it will stand: at the layer's place, its client area in the
  // desktop's frame, no larger than the work area or the size held.
  const SIZE around = ZxFrameAround(*surface);
  LONG width = client.right + around.cx, height = client.bottom + around.cy;
  RECT work{};
  if (ZxWorkAreaOf(surface->window, work)) {
    width = std::min<LONG>(width, work.right - work.left);
    height = std::min<LONG>(height, work.bottom - work.top);
  }
  if (surface->shownMost.cx > 0 && !IsZoomed(topLevel)) {
    width = std::min(width, surface->shownMost.cx);
    height = std::min(height, surface->shownMost.cy);
  }
  frame = RECT{window.left, window.top, window.left + width, window.top + height};
  return false;
}

void ZxGtkBackend::HoldShownSize(HWND topLevel, SIZE most) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  if (surface == nullptr) return;
  surface->shownMost = most;
  surface->workArea = SIZE{0, 0};
  surface->dirty = true;
}

LONG ZxGtkBackend::ClientWidthShownWhole(HWND topLevel) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  return surface != nullptr ? ZxClientWidthShownWhole(*surface) : ZbBackend::ClientWidthShownWhole(topLevel);
}

void ZxGtkBackend::WheelScroll(HWND topLevel, int onwards, bool across) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  if (surface == nullptr || !surface->onScreen.Shown()) return;
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(surface->scroller);
  GtkAdjustment* bar =
      across ? gtk_scrolled_window_get_hadjustment(scroller) : gtk_scrolled_window_get_vadjustment(scroller);
  // A notch moves as far as GTK's own scrolled windows move for one.
  const double page = gtk_adjustment_get_page_size(bar);
  const double notch = std::pow(page, 2.0 / 3.0);
  const double last = gtk_adjustment_get_upper(bar) - page;
  const double value = gtk_adjustment_get_value(bar) + notch * onwards / WHEEL_DELTA;
  gtk_adjustment_set_value(bar, std::clamp(value, gtk_adjustment_get_lower(bar), std::max(last, 0.0)));
}

void ZxGtkBackend::MenuChanged(HWND hwnd) {
  if (ZxSurface* surface = ZxFindSurface(hwnd)) surface->dirty = surface->menuDirty = true;
}

void ZxGtkBackend::CursorChanged(HCURSOR cursor) {
  m_State->cursor = cursor;
  if (!ZxDisplayUsable()) return;
  for (auto& entry : m_State->surfaces)
    if (entry.second->onScreen.Shown()) ZxApplyCursor(*entry.second, cursor);
}

#if defined(__SANITIZE_ADDRESS__)
// The desktop libraries keep allocations for the life of the process; leak
// checks of a program that started GTK report only its own.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\nleak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\nleak:libcairo.so\nleak:libX11.so\nleak:libatk-1.0.so\n"
         "leak:libatk-bridge-2.0.so\nleak:libatspi.so\nleak:libdbus-1.so\nleak:libgdk_pixbuf-2.0.so\n"
         "leak:libharfbuzz.so\n";
}

// Those expected leaks are not listed after every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
