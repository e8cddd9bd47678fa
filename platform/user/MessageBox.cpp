// Message boxes: shown by the display backend (answered from a script when
// headless). A box without a caption is captioned "Error", as on Windows.

#include "platform/backend/Backend.h"
#include "platform/user/UserState.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner != nullptr && ZuGet(owner) == nullptr) owner = nullptr;
  return ZbCurrent().ShowMessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}
