// Message boxes as GTK dialogs, and the one way every GTK dialog of the
// display is run: without GTK's own loop, the layer's modal loop running
// meanwhile (timers fire, windows paint), until the user has answered it or
// it is gone; once it closes, the window that was active takes the keyboard
// back, and the dialog is destroyed once GTK's own timers for it have run.
// (Dialogs built from descriptors are windows of the layer, drawn by its own
// controls, shown like any other window.)

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/kernel/Utf8.h"

#include <gdk/gdkx.h>

namespace {

// The dialog's data: the window that was active when it opened, which takes
// the keyboard back when it closes.
constexpr const char* kReturnToKey = "zc-return-to";

struct BoxButton {
  int id;
  const char* label;
};

std::vector<BoxButton> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "_OK"}, {IDCANCEL, "_Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "_Abort"}, {IDRETRY, "_Retry"}, {IDIGNORE, "_Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "_Yes"}, {IDNO, "_No"}, {IDCANCEL, "_Cancel"}};
    case MB_YESNO: return {{IDYES, "_Yes"}, {IDNO, "_No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "_Retry"}, {IDCANCEL, "_Cancel"}};
    default: return {{IDOK, "_OK"}};
  }
}

GtkMessageType MessageTypeOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
    case MB_ICONASTERISK: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// What the box answers for a response. GTK closes every box on Escape,
// Alt+F4 and the window manager's close, a box without Cancel too (Yes/No):
// closed, it answers as a box nobody answered does (No for Yes/No), since a
// box that is gone can be answered no more.
int AnswerOf(UINT style, gint response) {
  if (response == GTK_RESPONSE_DELETE_EVENT) return ZuUnansweredBoxResult(style);
  return response;
}

struct Running {
  std::optional<gint> response;
  // Shown from the start; on the screen as its map and unmap events tell.
  ZxOnScreen onScreen;
};

void OnResponse(GtkDialog*, gint response, gpointer data) {
  auto* running = static_cast<Running*>(data);
  running->response = response;
}

// GTK destroys a dialog whose X window went from outside (another client's
// XDestroyWindow, a window manager that crashed holding it) without a
// response: the dialog ends as closed, which a box answers as unanswered
// and a chooser or print dialog as a cancel. Nobody can answer it any more;
// nor one that another program unmapped (below).
void OnDialogDestroyed(GtkWidget*, gpointer data) {
  auto* running = static_cast<Running*>(data);
  if (!running->response) running->response = GTK_RESPONSE_DELETE_EVENT;
}

// Escape, Alt+F4 or the window manager's close: GtkDialog answers it with
// GTK_RESPONSE_DELETE_EVENT, then, by default, destroys the dialog at once.
// The layer's loop stands in for gtk_dialog_run, and keeps the dialog whole,
// as that does, until it closes it (ZxCloseDialog).
gboolean KeepOnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

gboolean OnDialogMapped(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Running*>(data)->onScreen.MapSeen();
  return FALSE;
}

gboolean OnDialogUnmapped(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Running*>(data)->onScreen.UnmapSeen();
  return FALSE;
}

// A dialog another program took off the screen (unmapped), unless the
// window manager minimised it (with its owner), can be answered no more:
// it ends as closed, as a destroyed one does.
bool TakenOffTheScreen(GtkWidget* dialog, const Running& running) {
  return running.onScreen.UnmapToJudge() && !ZxMinimisedByManager(gtk_widget_get_window(dialog));
}

// A timer or idle of GTK's own that is still to come for the dialog or for
// the file chooser inside it. GTK's file chooser reads its name box anew a
// moment after each change to it, its print dialog marks conflicting
// options when idle, and each removes its timer only when finalized, not
// when destroyed: a destroyed chooser that something else still holds (a
// file's information still being read) gets it after its parts are gone,
// with criticals. Where such a timer is due; -1 where it is an idle, 0
// where there is none.
gint64 OwnTimerDue(GtkWidget* dialog) {
  GObject* chooser =
      GTK_IS_FILE_CHOOSER_DIALOG(dialog) ? gtk_widget_get_template_child(dialog, GTK_TYPE_FILE_CHOOSER_DIALOG, "widget")
                                         : nullptr;
  for (gpointer owner : {static_cast<gpointer>(dialog), static_cast<gpointer>(chooser)}) {
    GSource* timer = owner != nullptr ? g_main_context_find_source_by_user_data(nullptr, owner) : nullptr;
    if (timer != nullptr) return std::max<gint64>(g_source_get_ready_time(timer), -1);
  }
  return 0;
}

// A dialog closed, its destroy waiting for its timers (the wait's own timer
// has this, not the dialog, for its data: it is not one of the dialog's).
struct Closing {
  GtkWidget* dialog;
};

gboolean DestroyOnceItsTimersRan(gpointer data);

// Destroys the dialog, taken off the screen already, once none of its own
// timers is left to come: each one due runs first (the destroy waits at a
// lower priority until then).
void DestroyAfterItsTimers(GtkWidget* dialog) {
  const gint64 due = OwnTimerDue(dialog);
  if (due == 0) {
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return;
  }
  const gint64 wait = due < 0 ? 0 : std::max<gint64>(0, due - g_get_monotonic_time());
  g_timeout_add_full(G_PRIORITY_LOW, static_cast<guint>((wait + 999) / 1000), &DestroyOnceItsTimersRan,
                     new Closing{dialog}, nullptr);
}

gboolean DestroyOnceItsTimersRan(gpointer data) {
  const std::unique_ptr<Closing> closing(static_cast<Closing*>(data));
  // With the display gone it is left as it is.
  if (ZxDisplayUsable()) DestroyAfterItsTimers(closing->dialog);
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkWindow* ZxOwnerWindow(HWND owner) {
  const HWND root = ZxDialogOwner(owner);
  ZxSurface* surface = ZxFindSurface(root);
  return surface && IsWindowVisible(root) ? GTK_WINDOW(surface->window) : nullptr;
}

std::optional<gint> ZxRunDialog(GtkWidget* dialog, bool showAll) {
  ZxGtkState& state = ZxState();
  ZxHoldDialogsInsideTheWorkArea();
  g_object_set_data(G_OBJECT(dialog), kReturnToKey, GetActiveWindow());
  Running running{std::nullopt, ZxOnScreen()};
  running.onScreen.Show();
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &running);
  g_signal_connect(dialog, "destroy", G_CALLBACK(OnDialogDestroyed), &running);
  g_signal_connect(dialog, "delete-event", G_CALLBACK(KeepOnDelete), &running);
  g_signal_connect(dialog, "map-event", G_CALLBACK(OnDialogMapped), &running);
  g_signal_connect(dialog, "unmap-event", G_CALLBACK(OnDialogUnmapped), &running);
  const uintptr_t token = state.nextToken++;
  state.dialogs.push_back(ZxOpenDialog{token, GTK_WIDGET(g_object_ref(dialog))});
  if (showAll)
    gtk_widget_show_all(dialog);
  else
    gtk_widget_show(dialog);
  const bool answered = ZuRunModalLoop([&running, dialog] {
    if (!running.response && TakenOffTheScreen(dialog, running)) running.response = GTK_RESPONSE_DELETE_EVENT;
    return running.response.has_value();
  });
  g_signal_handlers_disconnect_by_data(dialog, &running);
  auto& dialogs = state.dialogs;
  const auto it =
      std::find_if(dialogs.begin(), dialogs.end(), [token](const ZxOpenDialog& d) { return d.token == token; });
  if (it != dialogs.end()) dialogs.erase(it);
  return answered ? running.response : std::nullopt;
}

void ZxCloseDialog(GtkWidget* dialog) {
  // With the display gone it is left as it is.
  if (!ZxDisplayUsable()) return;
  const auto returnTo = static_cast<HWND>(g_object_get_data(G_OBJECT(dialog), kReturnToKey));
  GdkWindow* window = gtk_widget_get_window(dialog);
  const unsigned long xid = window != nullptr && GDK_IS_X11_WINDOW(window) ? GDK_WINDOW_XID(window) : 0;
  gtk_widget_hide(dialog);
  // What it covered is drawn again before a step that blocks next (the open
  // of the file chosen, on a slow share) leaves the dialog's picture there.
  gdk_display_flush(gtk_widget_get_display(dialog));
  ZxAwaitFrameGone(xid);
  DestroyAfterItsTimers(dialog);
  // The desktop gives the keyboard to a window of its choice when the
  // dialog goes, not always the one the user was in (a tool window such as
  // Program Update is never its choice): that window asks for it back, after
  // the dialog is gone, so the desktop's choice comes first and is undone.
  if (returnTo != nullptr && IsWindowVisible(returnTo) && IsWindowEnabled(returnTo))
    ZxGtkBackend::Instance().SurfaceActivated(returnTo);
}

int ZxGtkBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (!ZxState().started) return 0;
  // With the display gone the box is not shown, as after the session's end.
  if (!ZxDisplayUsable()) return ZuUnansweredBoxResult(style);
  // GTK takes UTF-8 only: a file's name of Latin-1 bytes in the text would
  // leave the box empty.
  std::string shown, title;
  ZkDesktopText(text ? text : "", shown);
  ZkDesktopText(caption ? caption : "", title);
  GtkWidget* dialog = gtk_message_dialog_new(ZxOwnerWindow(owner), GTK_DIALOG_MODAL, MessageTypeOf(style),
                                             GTK_BUTTONS_NONE, "%s", shown.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  const std::vector<BoxButton> buttons = ButtonsOf(style);
  // No Help button (MB_HELP): the program has no help for it to show.
  for (const BoxButton& b : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.id);
  const size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons[defaultIndex < buttons.size() ? defaultIndex : 0].id);
  if (style & MB_TOPMOST) gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);

  const std::optional<gint> response = ZxRunDialog(dialog, true);
  ZxCloseDialog(dialog);
  // A quit ends the box as closing it does.
  return response ? AnswerOf(style, *response) : ZuUnansweredBoxResult(style);
}
