// Files dragged onto a top-level window from another program (a file
// manager), offered as a "text/uri-list". The layer decides where a drop
// lands: only over a window that accepts files (DragAcceptFiles) does the
// drag show that it may drop, and only there does the drop become
// WM_DROPFILES. Only local files are passed on: a URI of another scheme, or
// of a file on another host, is left out.

#include <string>
#include <vector>

#include "platform/backend/gtk/GtkInternal.h"

namespace {

HWND HwndOf(gpointer data) { return static_cast<HWND>(data); }

// The drawing area shows the client area, so its points are client points.
POINT ScreenPoint(HWND hwnd, gint x, gint y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

bool TakesDropAt(GtkWidget* area, GdkDragContext* context, HWND hwnd, gint x, gint y) {
  if (gtk_drag_dest_find_target(area, context, nullptr) == GDK_NONE) return false;
  return IsWindow(hwnd) && ZuDropTargetAt(ScreenPoint(hwnd, x, y)) != nullptr;
}

gboolean OnDragMotion(GtkWidget* area, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  const bool takes = TakesDropAt(area, context, HwndOf(data), x, y);
  gdk_drag_status(context, takes ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
  return TRUE;
}

gboolean OnDragDrop(GtkWidget* area, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!TakesDropAt(area, context, HwndOf(data), x, y)) return FALSE;
  gtk_drag_get_data(area, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
                        guint time, gpointer data) {
  gchar** uris = gtk_selection_data_get_uris(selection);
  std::vector<std::string> files = ZxLocalPathsOf(uris);
  g_strfreev(uris);
  const HWND hwnd = HwndOf(data);
  const bool taken = !files.empty() && IsWindow(hwnd) && ZuDropTargetAt(ScreenPoint(hwnd, x, y)) != nullptr;
  gtk_drag_finish(context, taken, FALSE, time);
  if (!taken) return;
  ZxDefer([hwnd, x, y, files = std::move(files)] {
    if (IsWindow(hwnd)) ZuInputDropFiles(ScreenPoint(hwnd, x, y), files);
  });
}

// A file URI names a file of this machine when it names no host, or this one.
bool IsLocalHost(const char* host) {
  if (host == nullptr || *host == '\0') return true;
  const std::string name = host;
  return name == "localhost" || name == g_get_host_name();
}

}  // namespace

std::vector<std::string> ZxLocalPathsOf(gchar** uris) {
  std::vector<std::string> paths;
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);  // null for every scheme but "file"
    if (path != nullptr && IsLocalHost(host)) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

void ZxAcceptDrops(ZxSurface& surface) {
  static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(surface.area, static_cast<GtkDestDefaults>(0), &uriList, 1, GDK_ACTION_COPY);
  gpointer data = surface.hwnd;
  g_signal_connect(surface.area, "drag-motion", G_CALLBACK(OnDragMotion), data);
  g_signal_connect(surface.area, "drag-drop", G_CALLBACK(OnDragDrop), data);
  g_signal_connect(surface.area, "drag-data-received", G_CALLBACK(OnDragDataReceived), data);
}
