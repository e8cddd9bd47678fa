// Message boxes and descriptor dialogs as GTK dialogs. Both are shown
// without GTK's own loop: the layer's modal loop runs meanwhile (timers fire,
// windows paint), and a box returns once the user has answered it.

#include <algorithm>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkText.h"
#include "platform/backend/DisplayInput.h"

namespace {

constexpr int kPending = -1;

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

// What closing the box (Escape, the close box) answers: Cancel where the box
// has it, Ok for a box with Ok alone; other boxes cannot be closed that way.
int CloseAnswerOf(UINT style) {
  const std::vector<BoxButton> buttons = ButtonsOf(style);
  for (const BoxButton& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? IDOK : kPending;
}

GtkWindow* OwnerWindow(HWND owner) {
  ZxSurface* surface = ZxFindSurface(GetAncestor(owner, GA_ROOT));
  return surface ? GTK_WINDOW(surface->window) : nullptr;
}

struct BoxAnswer {
  UINT style;
  int answer = kPending;
};

void OnBoxResponse(GtkDialog*, gint response, gpointer data) {
  auto* box = static_cast<BoxAnswer*>(data);
  if (response == IDHELP) return;  // Help explains; it does not answer
  if (response == GTK_RESPONSE_DELETE_EVENT) response = CloseAnswerOf(box->style);
  if (response != kPending) box->answer = response;
}

void OnDialogResponse(GtkDialog*, gint response, gpointer data) {
  const auto token = reinterpret_cast<uintptr_t>(data);
  const int id = response == GTK_RESPONSE_DELETE_EVENT ? IDCANCEL : response;
  ZxDefer([token, id] {
    for (const ZxOpenDialog& open : ZxState().dialogs)
      if (open.token == token && open.sink) {
        open.sink->DialogCommand(id);  // may close the dialog
        return;
      }
  });
}

void RemoveDialog(uintptr_t token) {
  auto& dialogs = ZxState().dialogs;
  const auto it =
      std::find_if(dialogs.begin(), dialogs.end(), [token](const ZxOpenDialog& d) { return d.token == token; });
  if (it == dialogs.end()) return;
  GtkWidget* dialog = it->dialog;
  dialogs.erase(it);
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
}

GtkWidget* LabelOf(const ZbDialogItem& item) {
  GtkWidget* label = gtk_label_new(item.text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  const float align = item.align == ZbDialogItem::Align::Centre ? 0.5f
                      : item.align == ZbDialogItem::Align::Right ? 1.0f
                                                                  : 0.0f;
  gtk_label_set_xalign(GTK_LABEL(label), align);
  gtk_label_set_justify(GTK_LABEL(label), item.align == ZbDialogItem::Align::Centre ? GTK_JUSTIFY_CENTER
                                          : item.align == ZbDialogItem::Align::Right ? GTK_JUSTIFY_RIGHT
                                                                                       : GTK_JUSTIFY_LEFT);
  return label;
}

}  // namespace

int ZxGtkBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  ZxGtkState& state = ZxState();
  if (!state.started) return 0;
  GtkWidget* dialog =
      gtk_message_dialog_new(OwnerWindow(owner), GTK_DIALOG_MODAL,
                             MessageTypeOf(style), GTK_BUTTONS_NONE, "%s", text ? text : "");
  gtk_window_set_title(GTK_WINDOW(dialog), caption ? caption : "");
  const std::vector<BoxButton> buttons = ButtonsOf(style);
  for (const BoxButton& b : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.id);
  if (style & MB_HELP) gtk_dialog_add_button(GTK_DIALOG(dialog), "_Help", IDHELP);
  const size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons[defaultIndex < buttons.size() ? defaultIndex : 0].id);
  if (style & MB_TOPMOST) gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);

  BoxAnswer box{style};
  g_signal_connect(dialog, "response", G_CALLBACK(OnBoxResponse), &box);
  const uintptr_t token = state.nextToken++;
  state.dialogs.push_back(ZxOpenDialog{token, GTK_WIDGET(g_object_ref(dialog)), nullptr});
  gtk_widget_show_all(dialog);
  // A quit ends the box as closing it would; it stays pending for the loops outside.
  if (!ZuRunModalLoop([&box] { return box.answer != kPending; })) {
    const int closing = CloseAnswerOf(style);
    box.answer = closing != kPending ? closing : buttons.back().id;
  }
  g_signal_handlers_disconnect_by_data(dialog, &box);
  RemoveDialog(token);
  return box.answer;
}

uintptr_t ZxGtkBackend::OpenDialog(HWND owner, const ZbDialog& spec, ZbDialogSink* sink) {
  ZxGtkState& state = ZxState();
  if (!state.started || sink == nullptr) return 0;
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), spec.caption.c_str());
  if (GtkWindow* parent = OwnerWindow(owner)) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  // Dialog units of the classic 8-point font: 4 to a character's width (6
  // pixels), 8 to its height (13 pixels). The content may ask for more.
  const RECT& r = spec.rect;
  gtk_window_set_default_size(GTK_WINDOW(dialog), (r.right - r.left) * 6 / 4, (r.bottom - r.top) * 13 / 8);

  // Reading order: top to bottom, then left to right.
  std::vector<const ZbDialogItem*> items;
  for (const ZbDialogItem& item : spec.items) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(), [](const ZbDialogItem* a, const ZbDialogItem* b) {
    return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
  });
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  int defaultButton = 0;
  std::vector<const ZbDialogItem*> buttons;
  for (const ZbDialogItem* item : items) {
    switch (item->kind) {
      case ZbDialogItem::Kind::Icon:
        if (GdkPixbuf* image = ZxIconPixbuf(reinterpret_cast<HICON>(const_cast<char*>(item->icon))))
          gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_pixbuf(image), FALSE, FALSE, 0);
        break;
      case ZbDialogItem::Kind::Text: gtk_box_pack_start(GTK_BOX(column), LabelOf(*item), FALSE, FALSE, 0); break;
      case ZbDialogItem::Kind::Rule:
        gtk_box_pack_start(GTK_BOX(column), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE, 4);
        break;
      case ZbDialogItem::Kind::Button:
        buttons.push_back(item);
        if (item->isDefault) defaultButton = item->id;
        break;
    }
  }
  gtk_box_pack_start(GTK_BOX(row), column, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const ZbDialogItem* a, const ZbDialogItem* b) { return a->rect.left < b->rect.left; });
  for (const ZbDialogItem* b : buttons)
    gtk_dialog_add_button(GTK_DIALOG(dialog), ZxMnemonicLabel(b->text).c_str(), b->id);
  if (defaultButton) gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultButton);

  const uintptr_t token = state.nextToken++;
  g_signal_connect(dialog, "response", G_CALLBACK(OnDialogResponse), reinterpret_cast<gpointer>(token));
  state.dialogs.push_back(ZxOpenDialog{token, GTK_WIDGET(g_object_ref(dialog)), sink});
  gtk_widget_show_all(dialog);
  return token;
}

void ZxGtkBackend::CloseDialog(uintptr_t token) { RemoveDialog(token); }
