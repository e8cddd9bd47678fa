#pragma once
// For the probes of the GTK display: the dialog GTK shows over another by
// itself (the chooser of the file Print to File writes, over the print
// dialog). Only the probes' files include this (and so GTK).

#include <gtk/gtk.h>

// The shown dialog of that type (a GtkDialog kind) that stands over
// `parent` (its transient-for); null where none does.
GtkWidget* ZxDialogShownOver(GtkWidget* parent, GType type);
