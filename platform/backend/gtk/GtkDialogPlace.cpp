// Every GTK dialog of the display comes up inside the work area of the
// monitor its parent stands on, where the window manager centres it on that
// parent: the boxes, choosers, print and page-setup dialogs the layer runs,
// and those GTK opens from them itself (the chooser of the file a printer
// writes, a confirmation). GTK sizes a dialog by its content and by what it
// remembers, and the window manager puts a dialog larger than the screen at
// the screen's corner, its buttons past the screen's edge where nobody can
// press them: at a display scale of 2 on a screen of 1024 x 600, unheld, the
// print dialog would take 1308 x 1057 of the screen's 1024 x 600 pixels, a
// file chooser 1108 x 879.
//
// A dialog is held at its realization, before GTK first sizes and places
// it: at most as large as the work area less the window manager's
// decorations; where its content cannot shrink that far, the content
// scrolls, its buttons below it staying in sight.

#include <algorithm>

#include "platform/backend/gtk/GtkInternal.h"

namespace {

// Puts the dialog's content (all but the buttons that answer it) in a
// scrolled window, which the dialog may make as small as it needs.
void ScrollTheContent(GtkDialog* dialog) {
  GtkBox* box = GTK_BOX(gtk_dialog_get_content_area(dialog));
  // The buttons stand in a box of their own in the content's box.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* buttons = gtk_dialog_get_action_area(dialog);
  G_GNUC_END_IGNORE_DEPRECATIONS
  while (buttons != nullptr && gtk_widget_get_parent(buttons) != GTK_WIDGET(box))
    buttons = gtk_widget_get_parent(buttons);
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, gtk_box_get_spacing(box));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* item = children; item != nullptr; item = item->next) {
    GtkWidget* child = GTK_WIDGET(item->data);
    if (child == buttons) continue;
    gboolean expand = FALSE, fill = FALSE;
    guint padding = 0;
    GtkPackType pack = GTK_PACK_START;
    gtk_box_query_child_packing(box, child, &expand, &fill, &padding, &pack);
    // Kept alive between its two parents.
    g_object_ref(child);
    gtk_container_remove(GTK_CONTAINER(box), child);
    if (pack == GTK_PACK_START)
      gtk_box_pack_start(GTK_BOX(content), child, expand, fill, padding);
    else
      gtk_box_pack_end(GTK_BOX(content), child, expand, fill, padding);
    g_object_unref(child);
  }
  g_list_free(children);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  // As large as the content where the dialog has the room.
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_container_add(GTK_CONTAINER(scroller), content);
  gtk_widget_show(content);
  gtk_widget_show(scroller);
  gtk_box_pack_start(box, scroller, TRUE, TRUE, 0);
  gtk_box_reorder_child(box, scroller, 0);
}

// A dialog about to be sized and placed for the first time.
gboolean HoldInsideTheWorkArea(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* realized = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (!GTK_IS_DIALOG(realized)) return TRUE;
  GtkWindow* dialog = GTK_WINDOW(realized);
  GtkWindow* parent = gtk_window_get_transient_for(dialog);
  RECT work{};
  if (!ZxWorkAreaOf(GTK_WIDGET(parent != nullptr ? parent : dialog), work)) return TRUE;
  // The decorations are the largest the window manager has framed a window
  // with (none before it has framed one).
  const SIZE frame = ZxState().largestDecorations;
  const int width = std::max<int>(1, work.right - work.left - frame.cx);
  const int height = std::max<int>(1, work.bottom - work.top - frame.cy);
  GtkRequisition least{}, natural{};
  gtk_widget_get_preferred_size(GTK_WIDGET(dialog), &least, &natural);
  if (least.width > width || least.height > height) ScrollTheContent(GTK_DIALOG(dialog));
  GdkGeometry most{};
  most.max_width = width;
  most.max_height = height;
  gtk_window_set_geometry_hints(dialog, nullptr, &most, GDK_HINT_MAX_SIZE);
  return TRUE;  // for every dialog to come
}

}  // namespace

void ZxHoldDialogsInsideTheWorkArea() {
  static bool holding = false;
  if (holding) return;
  holding = true;
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, &HoldInsideTheWorkArea, nullptr,
                             nullptr);
}
