// Window classes: registration, lookup and the built-in classes.

#include <algorithm>
#include <cstring>

#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

// Keeps the table of window classes that windows are created from. Register copies a caller's
// description into a shared ZuClass, appends it to the global class list and returns its atom;
// Find looks a class up by atom or by name for the calls that describe or remove one. The built-in
// classes enter the same list the first time it is needed, through Registered. Classes are shared
// pointers, so a window that holds one keeps it alive after it has left the list.
LRESULT ZuEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZuComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZuListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZuStaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZuButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The classes the system supplies, present in every session.
struct BuiltinClass {
  const char* name;
  WNDPROC proc;
  UINT style;
  int background;  // COLOR_ index
  // Rows of the table that name no cursor get the arrow.
  LPCSTR cursor = IDC_ARROW;
};
// MDICLIENT has no procedure of its own here and runs on the default one.
const BuiltinClass kBuiltinClasses[] = {
    {"EDIT", &ZuEditProc, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW, IDC_IBEAM},
    {"ComboBox", &ZuComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW, COLOR_WINDOW},
    {"ListBox", &ZuListBoxProc, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW},
    {"MDICLIENT", &DefWindowProcA, 0, COLOR_APPWORKSPACE},
    {"STATIC", &ZuStaticProc, CS_DBLCLKS | CS_PARENTDC, COLOR_BTNFACE},
    {"BUTTON", &ZuButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW, COLOR_BTNFACE},
};

// The static's initialiser runs once. Registering a built-in class must not call Find, which would
// come back here while the initialiser is still running; that is why Register skips the duplicate
// check for built-ins.
bool Registered() {
  static bool registered = [] {
    ZuRegisterBuiltinClasses();
    return true;
  }();
  return registered;
}

std::shared_ptr<ZuClass> Find(LPCSTR name) {
  Registered();
  auto& classes = ZuGlobal().classes;
  if (name == nullptr) return nullptr;
  // A class may be named by its atom, passed in place of the string pointer; such a value must not
  // be read as text.
  if (IS_INTRESOURCE(name)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (const auto& c : classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  // Case does not matter: "edit" finds "EDIT".
  for (const auto& c : classes)
    if (lstrcmpiA(c->name.c_str(), name) == 0) return c;
  return nullptr;
}

ATOM Register(const WNDCLASSEXA& wc, bool builtin) {
  // A new class needs a real, non-empty name, not an atom. The extra sizes may not be negative,
  // and the window extra may be at most 40000 bytes.
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == '\0' ||
      wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A name that is taken fails, whoever registered it.
  if (!builtin && Find(wc.lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<ZuClass>();
  c->name = wc.lpszClassName;
  // The counter is not turned back by UnregisterClassA or ZuResetClasses, so built-ins registered
  // again get new atoms.
  c->atom = ZuGlobal().nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->classExtra = wc.cbClsExtra;
  c->windowExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSmall = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->menuName = wc.lpszMenuName;
  // A menu name given as text is copied, since the caller's string may not last; an id stays in
  // `menuName` as it is.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menuNameText = wc.lpszMenuName;
    c->menuName = nullptr;
  }
  c->builtin = builtin;
  ZuGlobal().classes.push_back(c);
  return c->atom;
}

WNDCLASSEXA Expand(const WNDCLASSA& wc) {
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc.style;
  ex.lpfnWndProc = wc.lpfnWndProc;
  ex.cbClsExtra = wc.cbClsExtra;
  ex.cbWndExtra = wc.cbWndExtra;
  ex.hInstance = wc.hInstance;
  ex.hIcon = wc.hIcon;
  ex.hCursor = wc.hCursor;
  ex.hbrBackground = wc.hbrBackground;
  ex.lpszMenuName = wc.lpszMenuName;
  ex.lpszClassName = wc.lpszClassName;
  return ex;
}

// The two names point into the ZuClass itself, so they last only as long as that object. `cbSize`
// is left to the caller.
void Describe(const ZuClass& c, WNDCLASSEXA& out) {
  out.style = c.style;
  out.lpfnWndProc = c.proc;
  out.cbClsExtra = c.classExtra;
  out.cbWndExtra = c.windowExtra;
  out.hInstance = c.instance;
  out.hIcon = c.icon;
  out.hCursor = c.cursor;
  out.hbrBackground = c.background;
  out.lpszMenuName = c.menuNameText.empty() ? c.menuName : c.menuNameText.c_str();
  out.lpszClassName = c.name.c_str();
  out.hIconSm = c.iconSmall;
}

}  // namespace

void ZuRegisterBuiltinClasses() {
  for (const BuiltinClass& b : kBuiltinClasses) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = b.style;
    wc.lpfnWndProc = b.proc;
    wc.hCursor = LoadCursorA(nullptr, b.cursor);
    // By the Windows convention a system colour stands in for a brush as its index plus one, which
    // keeps index 0 apart from a null brush: COLOR_WINDOW, 5, becomes 6.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(b.background + 1));
    wc.lpszClassName = b.name;
    Register(wc, true);
  }
}

void ZuResetClasses() {
  // Needed even though the list is cleared next: if the one-time registration had not run yet, a
  // later Find would run it and enter the built-ins a second time.
  Registered();
  auto& classes = ZuGlobal().classes;
  classes.clear();
  ZuRegisterBuiltinClasses();
}

std::shared_ptr<ZuClass> ZuFindClass(LPCSTR name) { return Find(name); }

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Registered();
  return Register(Expand(*wc), false);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The size must match exactly; a structure of another size is refused before its other fields
  // are read.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Registered();
  return Register(*wc, false);
}

// Refuses built-in classes and classes that still count windows. The instance is ignored, here as
// in the lookups.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  const auto c = Find(className);
  if (!c || c->builtin) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& classes = ZuGlobal().classes;
  classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
  const auto c = Find(className);
  if (!c || out == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Describe(*c, *out);
  // The atom serves as the non-zero result.
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  if (out == nullptr || !GetClassInfoExA(instance, className, &ex)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The strings are not copied: the names still point into the registered class.
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // Cuts a long name to fit with its terminator: "EDIT" into 4 bytes gives "EDI", and 3 is
  // returned.
  lstrcpynA(buffer, w->cls->name.c_str(), size);
  return static_cast<int>(std::strlen(buffer));
}
