// Files dragged onto one of our windows, for tests. Another program: a
// client of its own on the X server (its own connection, on its own thread)
// speaks the drag-and-drop protocol (XDND, version 5) as a file manager does:
// it enters the window, moves to a point, and drops its "text/uri-list"
// there when the window says it takes it, else leaves. It serves the list
// while the window reads it and waits for the window's finish. And a GTK
// drag source: a widget that GTK drags from when real pointer input says so.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

#include "platform/backend/gtk/GtkInternal.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class DragSource {
 public:
  ~DragSource() { Stop(); }

  bool Start(Window target, POINT root, const std::string& uriList) {
    Stop();
    if (!m_Client.Open()) return false;
    m_Display = m_Client.Connection();
    m_Window = m_Client.Own();
    for (auto& [atom, name] : {std::pair<Atom*, const char*>{&m_Enter, "XdndEnter"}, {&m_Position, "XdndPosition"},
                               {&m_Status, "XdndStatus"}, {&m_Drop, "XdndDrop"}, {&m_Leave, "XdndLeave"},
                               {&m_Finished, "XdndFinished"}, {&m_Selection, "XdndSelection"},
                               {&m_Copy, "XdndActionCopy"}, {&m_UriList, "text/uri-list"}})
      *atom = m_Client.Intern(name);
    m_Client.TakeSelection(m_Selection);
    m_Target = target;
    m_Root = root;
    m_List = uriList;
    m_Outcome = -1;
    m_Thread = std::thread([this] { m_Outcome = Run(); });
    return true;
  }

  int Outcome() const { return m_Outcome; }

 private:
  void Stop() {
    if (m_Thread.joinable()) m_Thread.join();
    m_Client.Close();
    m_Display = nullptr;
  }

  void Send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_Target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_Window);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(m_Display, m_Target, False, NoEventMask, &event);
    XFlush(m_Display);
  }

  void Answer(const XSelectionRequestEvent& request) {
    Atom property = None;
    if (request.selection == m_Selection && request.target == m_UriList) {
      property = request.property == None ? request.target : request.property;
      XChangeProperty(m_Display, request.requestor, property, m_UriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_List.data()), static_cast<int>(m_List.size()));
    }
    m_Client.Answer(request, property);
  }

  // Waits for the window's client message of `type`, serving the list
  // meanwhile; false when none came by the waits' limit.
  bool AwaitMessage(Atom type, XClientMessageEvent& message) {
    const ZhDeadline limit;
    pollfd watched{ConnectionNumber(m_Display), POLLIN, 0};
    while (!limit.Passed()) {
      while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        if (event.type == ClientMessage && event.xclient.message_type == type) {
          message = event.xclient;
          return true;
        }
      }
      poll(&watched, 1, 20);
    }
    return false;
  }

  int Run() {
    Send(m_Enter, 5L << 24, static_cast<long>(m_UriList), 0, 0);
    Send(m_Position, 0, (static_cast<long>(m_Root.x) << 16) | (m_Root.y & 0xFFFF), CurrentTime,
         static_cast<long>(m_Copy));
    XClientMessageEvent status{};
    if (!AwaitMessage(m_Status, status)) return 3;
    if ((status.data.l[1] & 1) == 0) {
      Send(m_Leave, 0, 0, 0, 0);
      return 0;
    }
    Send(m_Drop, 0, CurrentTime, 0, 0);
    XClientMessageEvent finished{};
    if (!AwaitMessage(m_Finished, finished)) return 3;
    return (finished.data.l[1] & 1) ? 1 : 2;
  }

  ZxXClient m_Client;
  Display* m_Display = nullptr;  // the client's, while it is open
  Window m_Window = 0;
  Window m_Target = 0;
  POINT m_Root{0, 0};
  std::string m_List;
  Atom m_Enter = 0, m_Position = 0, m_Status = 0, m_Drop = 0, m_Leave = 0, m_Finished = 0, m_Selection = 0,
       m_Copy = 0, m_UriList = 0;
  std::atomic<int> m_Outcome{-1};
  std::thread m_Thread;
};

DragSource& Source() {
  static DragSource source;
  return source;
}

// The GTK drag source: a window holding one widget that offers one file.
struct GtkSource {
  GtkWidget* window = nullptr;
  std::string uri;
  int outcome = -1;
};

GtkSource& Offered() {
  static GtkSource source;
  return source;
}

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  gchar* uris[] = {&Offered().uri[0], nullptr};
  gtk_selection_data_set_uris(data, uris);
}

gboolean OnDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer) {
  Offered().outcome = 0;
  return TRUE;  // no animation of the icon going back
}

void OnDragEnd(GtkWidget*, GdkDragContext*, gpointer) {
  if (Offered().outcome < 0) Offered().outcome = 1;
}

}  // namespace

namespace ZxProbe {

bool ShowGtkDragSource(const std::string& path, int x, int y) {
  CloseGtkDragSource();
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!ZxState().started || uri == nullptr) return false;
  GtkSource& source = Offered();
  source.uri = uri;
  g_free(uri);
  source.outcome = -1;
  source.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(source.window), "Files");
  gtk_window_set_default_size(GTK_WINDOW(source.window), 120, 60);
  gtk_window_move(GTK_WINDOW(source.window), x, y);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("a file"));
  gtk_container_add(GTK_CONTAINER(source.window), box);
  static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDragDataGet), nullptr);
  g_signal_connect(box, "drag-failed", G_CALLBACK(OnDragFailed), nullptr);
  g_signal_connect(box, "drag-end", G_CALLBACK(OnDragEnd), nullptr);
  gtk_widget_show_all(source.window);
  return true;
}

bool GtkDragSourceShown() {
  GtkWidget* window = Offered().window;
  return window != nullptr && gtk_widget_get_mapped(window);
}

POINT GtkDragSourceCentre() {
  GtkWidget* window = Offered().window;
  GdkWindow* shown = window ? gtk_widget_get_window(window) : nullptr;
  if (shown == nullptr) return POINT{-1, -1};
  gint x = 0, y = 0;
  gdk_window_get_origin(shown, &x, &y);
  return POINT{x + gtk_widget_get_allocated_width(window) / 2, y + gtk_widget_get_allocated_height(window) / 2};
}

int GtkDragSourceOutcome() { return Offered().outcome; }

void CloseGtkDragSource() {
  GtkSource& source = Offered();
  if (source.window) gtk_widget_destroy(source.window);
  source.window = nullptr;
}

bool StartDragFromAnotherProgram(HWND topLevel, int x, int y, const std::string& uriList) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* window = s ? gtk_widget_get_window(s->window) : nullptr;
  if (window == nullptr) return false;
  const POINT origin = ClientOriginOnX(topLevel);
  return Source().Start(GDK_WINDOW_XID(window), POINT{origin.x + x, origin.y + y}, uriList);
}

int DragFromAnotherProgramOutcome() { return Source().Outcome(); }

}  // namespace ZxProbe
