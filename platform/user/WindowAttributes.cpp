// The window tree, window longs, text and state flags.

#include <algorithm>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

// Answers questions about the window tree and changes a window's attributes on the live ZuWindow
// that ZuGet returns. Tree calls follow the parent, owner and children links, and sibling order
// comes from the z-ordered list picked here: the top-level list, or the parent's children. The
// window-long calls share ReadLong and WriteLong, which map an index to a field or to the window's
// extra bytes. Text is not read from the window record but asked of the window procedure by
// message, so a control that keeps its own text can answer.
const std::vector<HWND>* SiblingsOf(const ZuWindow& w) {
  if (!w.IsChild()) return &ZuGlobal().topLevels;
  const ZuWindow* parent = ZuGet(w.parent);
  return parent ? &parent->children : nullptr;
}

// Serves as the bounds check for the extra bytes: null unless all `size` bytes from `index` lie
// inside. With 8 extra bytes, a 4-byte read at 4 passes (4 + 4 = 8) and one at 5 does not.
LONG_PTR* LongSlot(ZuWindow& w, int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) return nullptr;
  return reinterpret_cast<LONG_PTR*>(&w.extra[static_cast<size_t>(index)]);
}

bool ReadLong(ZuWindow& w, int index, size_t size, LONG_PTR& value) {
  switch (index) {
    case GWLP_WNDPROC: value = reinterpret_cast<LONG_PTR>(w.proc); return true;
    case GWLP_HINSTANCE: value = reinterpret_cast<LONG_PTR>(w.instance); return true;
    case GWLP_HWNDPARENT: value = reinterpret_cast<LONG_PTR>(w.IsChild() ? w.parent : w.owner); return true;
    case GWLP_ID: value = static_cast<LONG_PTR>(w.IsChild() ? w.id : reinterpret_cast<UINT_PTR>(w.menu)); return true;
    // The cast through LONG keeps the sign: a style with WS_POPUP, the top bit, reads as a
    // negative number.
    case GWL_STYLE: value = static_cast<LONG>(w.style); return true;
    case GWL_EXSTYLE: value = static_cast<LONG>(w.exStyle); return true;
    case GWLP_USERDATA: value = w.userData; return true;
    default: break;
  }
  if (LongSlot(w, index, size) == nullptr) return false;
  value = 0;
  std::memcpy(&value, &w.extra[static_cast<size_t>(index)], size);
  // Only the low four bytes were copied, so the sign is spread here: bytes FF FF FF FF read as -1,
  // not 4294967295.
  if (size == sizeof(LONG)) value = static_cast<LONG>(value);
  return true;
}

// Reading first both fetches the previous value and rejects a bad index, so nothing is written on
// failure.
bool WriteLong(ZuWindow& w, int index, size_t size, LONG_PTR value, LONG_PTR& previous) {
  if (!ReadLong(w, index, size, previous)) return false;
  switch (index) {
    case GWLP_WNDPROC: w.proc = reinterpret_cast<WNDPROC>(value); return true;
    case GWLP_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWLP_HWNDPARENT:
      if (!w.IsChild()) w.owner = reinterpret_cast<HWND>(value);
      return true;
    case GWLP_ID:
      if (w.IsChild()) w.id = static_cast<UINT_PTR>(value);
      return true;
    // The visible bit stays as it was: writing style 0 to a visible window leaves WS_VISIBLE.
    // Showing and hiding need the repainting and backing-store work done by ShowWindow and
    // SetWindowPos.
    case GWL_STYLE: w.style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w.style & WS_VISIBLE); return true;
    case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); return true;
    case GWLP_USERDATA: w.userData = value; return true;
    default: break;
  }
  // ReadLong has already checked this index and size against the extra bytes.
  std::memcpy(&w.extra[static_cast<size_t>(index)], &value, size);
  return true;
}

}  // namespace

// Climbs from `hwnd` through its parents, so grandchildren count too, while a window is not its
// own child. The climb ends at the first window without WS_CHILD; an owner is never followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  while (w != nullptr && w->IsChild()) {
    if (w->parent == parent) return parent != nullptr;
    w = ZuGet(w->parent);
  }
  return FALSE;
}

// An owner is reported for WS_POPUP windows only; another top-level window gives null even if it
// has one.
HWND GetParent(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  if (w->IsChild()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  const std::vector<HWND>* siblings = SiblingsOf(*w);
  if (siblings == nullptr || siblings->empty()) return nullptr;
  // The list runs topmost first, so next means below and previous means above. A window absent
  // from its list has neither.
  const auto at = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (at == siblings->end() || at + 1 == siblings->end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV: return (at == siblings->end() || at == siblings->begin()) ? nullptr : *(at - 1);
    default: return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent : GetDesktopWindow();
    case GA_ROOT: return ZuTopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      // Goes up the chain of owners and stops at the last one still alive, so a stale owner handle
      // is not returned.
      ZuWindow* top = ZuTopLevelOf(w);
      while (top && top->owner && ZuGet(top->owner)) top = ZuGet(top->owner);
      return top ? top->handle : nullptr;
    }
    default: return nullptr;
  }
}

// The desktop is not a window of this layer: its handle is null, and calls
// given null act on the screen (GetDC, RedrawWindow, WindowFromPoint).
HWND GetDesktopWindow() { return nullptr; }

// Looks at direct children only, topmost first; of two with the same id, the upper one wins.
HWND GetDlgItem(HWND parent, int id) {
  ZuWindow* w = ZuGet(parent);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children) {
    const ZuWindow* c = ZuGet(child);
    // Ids are compared as int, so a child whose id was stored as a sign-extended -1 is found by
    // -1.
    if (c && static_cast<int>(c->id) == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && w->IsChild()) ? static_cast<int>(w->id) : 0;
}

// Returns 0 on failure, but a stored 0 looks the same. The last error is set only on failure, so a
// caller that must tell them apart clears it beforehand.
LONG GetWindowLongA(HWND hwnd, int index) {
  ZuWindow* w = ZuGet(hwnd);
  LONG_PTR value = 0;
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!ReadLong(*w, index, sizeof(LONG), value)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(value);
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  ZuWindow* w = ZuGet(hwnd);
  LONG_PTR previous = 0;
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!WriteLong(*w, index, sizeof(LONG), value, previous)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(previous);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  ZuWindow* w = ZuGet(hwnd);
  LONG_PTR value = 0;
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!ReadLong(*w, index, sizeof(LONG_PTR), value)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return value;
}

// Same path as SetWindowLongA at pointer width: an index into the extra bytes needs room for a
// whole LONG_PTR.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  ZuWindow* w = ZuGet(hwnd);
  LONG_PTR previous = 0;
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!WriteLong(*w, index, sizeof(LONG_PTR), value, previous)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return previous;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  // A null text is sent as an empty one, so the procedure gets a valid string either way.
  return ZuCallProc(*w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // Ended before the message goes out, so a procedure that ignores WM_GETTEXT leaves an empty
  // string.
  buffer[0] = '\0';
  return static_cast<int>(ZuCallProc(*w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return w ? static_cast<int>(ZuCallProc(*w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL IsWindowVisible(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && ZuReallyVisible(*w)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && w->showState == ZuShowState::Minimized) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && w->showState == ZuShowState::Maximized) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // No change, no WM_ENABLE: TRUE for an enabled window compares 1 with !0 and leaves here.
  if (enable == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // The disabled bit is already set, so handlers that run while focus or capture is given up
    // find the window disabled.
    if (ZuGlobal().focus == hwnd) SetFocus(nullptr);
    if (ZuGlobal().capture == hwnd) ReleaseCapture();
  }
  ZuCallProc(*w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}
