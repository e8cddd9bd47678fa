// Menus as a model: items with ids, texts, separators, check and enable
// states, and pop-up sub-menus. A top-level window's menu bar is shown by the
// display; choosing a command (ZuInputMenuCommand) sends WM_INITMENU and
// WM_INITMENUPOPUP as opening the menu does, then posts WM_COMMAND.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayInput.h"
#include "platform/kernel/Handles.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

struct MenuItem {
  UINT flags = 0;  // MF_ state and type bits
  UINT_PTR id = 0;
  HMENU popup = nullptr;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Never destroyed: menus that static objects hold are destroyed into it at
// exit, after every later-made static has ended.
std::map<HMENU, std::shared_ptr<Menu>>& Menus() {
  static auto* const menus = new std::map<HMENU, std::shared_ptr<Menu>>();
  return *menus;
}

Menu* Find(HMENU handle) {
  const auto found = Menus().find(handle);
  return found == Menus().end() ? nullptr : found->second.get();
}

HMENU Create(bool popup) {
  const HMENU handle = reinterpret_cast<HMENU>(ZkNewHandleValue());
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  Menus()[handle] = menu;
  return handle;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK;

// The item an MF_BYCOMMAND or MF_BYPOSITION reference names; by command the
// sub-menus are searched too.
MenuItem* Locate(HMENU handle, UINT item, UINT flags, HMENU* owner = nullptr, int* position = nullptr) {
  Menu* menu = Find(handle);
  if (menu == nullptr) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = handle;
    if (position) *position = static_cast<int>(item);
    return &menu->items[item];
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& entry = menu->items[i];
    if (entry.popup) {
      if (MenuItem* inner = Locate(entry.popup, item, flags, owner, position)) return inner;
      continue;
    }
    if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
      if (owner) *owner = handle;
      if (position) *position = static_cast<int>(i);
      return &entry;
    }
  }
  return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem entry;
  entry.flags = flags & (kStateBits | kTypeBits);
  if (flags & MF_POPUP) {
    entry.popup = reinterpret_cast<HMENU>(idOrPopup);
    if (Menu* sub = Find(entry.popup)) sub->popup = true;
  } else {
    entry.id = idOrPopup;
  }
  if (!(flags & MF_SEPARATOR) && text != nullptr) entry.text = text;
  return entry;
}

void Changed(HMENU menu) {
  for (HWND top : ZuGlobal().topLevels)
    if (ZuWindow* w = ZuGet(top); w && w->menu == menu) ZbCurrent().MenuChanged(top);
}

}  // namespace

void ZuDestroyMenuTree(HMENU handle) {
  Menu* menu = Find(handle);
  if (menu == nullptr) return;
  const std::vector<MenuItem> items = menu->items;
  Menus().erase(handle);
  for (const MenuItem& entry : items)
    if (entry.popup) ZuDestroyMenuTree(entry.popup);
}

void ZuResetMenus() { Menus().clear(); }

HMENU CreateMenu() { return Create(false); }
HMENU CreatePopupMenu() { return Create(true); }

BOOL DestroyMenu(HMENU menu) {
  if (Find(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  for (HWND top : ZuGlobal().topLevels)
    if (ZuWindow* w = ZuGet(top); w && w->menu == menu) w->menu = nullptr;
  ZuDestroyMenuTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* menu = Find(handle);
  if (menu == nullptr) return FALSE;
  menu->items.push_back(MakeItem(flags, idOrPopup, text));
  Changed(handle);
  return TRUE;
}

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* menu = Find(handle);
  if (menu == nullptr) return FALSE;
  size_t at = menu->items.size();
  if (flags & MF_BYPOSITION) {
    if (position < at) at = position;
  } else {
    HMENU owner = nullptr;
    int index = 0;
    if (Locate(handle, position, MF_BYCOMMAND, &owner, &index) == nullptr) return FALSE;
    return InsertMenuA(owner, static_cast<UINT>(index), flags | MF_BYPOSITION, idOrPopup, text);
  }
  menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
  Changed(handle);
  return TRUE;
}

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  HMENU owner = nullptr;
  int index = 0;
  if (Locate(handle, position, flags, &owner, &index) == nullptr) return FALSE;
  Menu* menu = Find(owner);
  menu->items.erase(menu->items.begin() + index);
  Changed(handle);
  return TRUE;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT check) {
  MenuItem* entry = Locate(handle, item, check);
  if (entry == nullptr) return static_cast<DWORD>(-1);
  const DWORD previous = entry->flags & MF_CHECKED;
  entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  Changed(handle);
  return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable) {
  MenuItem* entry = Locate(handle, item, enable);
  if (entry == nullptr) return -1;
  const BOOL previous = static_cast<BOOL>(entry->flags & (MF_GRAYED | MF_DISABLED));
  entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  Changed(handle);
  return previous;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  MenuItem* entry = Locate(handle, item, flags);
  if (entry == nullptr) return static_cast<UINT>(-1);
  if (entry->popup) {
    Menu* sub = Find(entry->popup);
    const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (entry->flags & 0xFF) | MF_POPUP;
  }
  return entry->flags;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = Find(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = Find(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size())
    return static_cast<UINT>(-1);
  const MenuItem& entry = menu->items[static_cast<size_t>(position)];
  if (entry.popup) return static_cast<UINT>(-1);
  return static_cast<UINT>(entry.id);
}

HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = Find(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuStringA(HMENU handle, UINT item, LPSTR buffer, int size, UINT flags) {
  MenuItem* entry = Locate(handle, item, flags);
  if (entry == nullptr) return 0;
  if (buffer == nullptr || size <= 0) return static_cast<int>(entry->text.size());
  lstrcpynA(buffer, entry->text.c_str(), size);
  return static_cast<int>(std::strlen(buffer));
}

HMENU GetMenu(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  return (w && !w->IsChild()) ? w->menu : nullptr;
}

// Attaching or removing a menu bar changes the frame: the client area moves.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || w->IsChild() || (menu != nullptr && Find(menu) == nullptr)) return FALSE;
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ZbCurrent().MenuChanged(hwnd);
  return TRUE;
}

bool ZuInputMenuCommand(HWND topLevel, UINT id) {
  ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr || w->menu == nullptr) return false;
  const HMENU bar = w->menu;
  HMENU owner = nullptr;
  int position = 0;
  MenuItem* entry = Locate(bar, id, MF_BYCOMMAND, &owner, &position);
  if (entry == nullptr || (entry->flags & (MF_GRAYED | MF_DISABLED))) return false;
  SendMessageA(topLevel, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (owner != bar) {
    // The index of the pop-up within the menu bar, as WM_INITMENUPOPUP gives it.
    int index = 0;
    if (Menu* barMenu = Find(bar)) {
      for (size_t i = 0; i < barMenu->items.size(); ++i)
        if (barMenu->items[i].popup == owner) index = static_cast<int>(i);
    }
    SendMessageA(topLevel, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(owner), MAKELPARAM(static_cast<WORD>(index), 0));
  }
  // The item may have been disabled while the menu opened.
  entry = Locate(bar, id, MF_BYCOMMAND);
  if (ZuGet(topLevel) == nullptr || entry == nullptr || (entry->flags & (MF_GRAYED | MF_DISABLED))) return false;
  ZuPost(topLevel, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return true;
}
