// Message boxes: shown by the display backend (answered from a script when
// headless). A box without a caption is captioned "Error", as on Windows.
// Once the session has ended no box waits for the user: what it says goes to
// standard error.

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayInput.h"
#include "platform/kernel/StandardError.h"
#include "platform/user/UserState.h"

int ZuUnansweredBoxResult(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner != nullptr && ZuGet(owner) == nullptr) owner = nullptr;
  if (caption == nullptr) caption = "Error";
  if (ZuGlobal().sessionEnded) {
    ZkPrintBoxOnStandardError(caption, text ? text : "");
    return ZuUnansweredBoxResult(type);
  }
  return ZbCurrent().ShowMessageBox(owner, text ? text : "", caption, type);
}
