#include "platform/backend/gtk/GtkXErrorHook.h"

#include <X11/Xlibint.h>

namespace {

bool (*g_letPass)(_XDisplay*, int, unsigned long) = nullptr;

int Hook(Display* display, xError* error, XExtCodes*, int* result) {
  *result = 0;
  return g_letPass != nullptr && g_letPass(display, error->errorCode, error->resourceID) ? 1 : 0;
}

}  // namespace

bool ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay*, int, unsigned long)) {
  XExtCodes* codes = XAddExtension(display);
  if (codes == nullptr) return false;
  g_letPass = letPass;
  XESetError(display, codes->extension, &Hook);
  return true;
}
