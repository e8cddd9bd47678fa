// The virtual key of a key by its GDK name, for tests (GtkKeyNames.h).

#include "platform/backend/gtk/testing/GtkKeyNames.h"

#include "platform/backend/gtk/GtkInternal.h"

#include <gdk/gdkkeysyms.h>

// Both forms resolve the name to a GDK keyval first, so a null or unknown name (GDK answers
// VoidSymbol) returns false before the layer's mapping runs, leaving vk and extended as the caller
// set them.
bool ZxVirtualKeyOfName(const char* gdkKeyName, UINT& vk, bool& extended) {
  if (gdkKeyName == nullptr) return false;
  const guint keyval = gdk_keyval_from_name(gdkKeyName);
  return keyval != GDK_KEY_VoidSymbol && ZxVirtualKeyOf(keyval, vk, extended);
}

// The keycode does not help resolve the name: an unknown name fails here whatever keycode comes
// with it.
bool ZxVirtualKeyOfName(const char* gdkKeyName, uint16_t keycode, UINT& vk, bool& extended) {
  if (gdkKeyName == nullptr) return false;
  const guint keyval = gdk_keyval_from_name(gdkKeyName);
  return keyval != GDK_KEY_VoidSymbol && ZxVirtualKeyOfKey(keyval, keycode, vk, extended);
}
