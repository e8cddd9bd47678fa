#pragma once
// A menu object of the class library over a menu handle. LoadMenu builds the
// menu from the program's menu descriptor tables (AfxResources.h).

#include "platform/mfc/CObject.h"
#include "platform/win32/User32.h"

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)

 public:
  CMenu() = default;
  // Destroys the menu it still holds (a menu attached to a window goes with
  // the window; detach it first to keep it).
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Builds the menu bar of a menu resource (by name or MAKEINTRESOURCE id).
  // False when the object already holds a menu, the resource is unknown or
  // its pop-ups do not nest properly (nothing is kept then).
  BOOL LoadMenu(LPCSTR nameOrId);
  BOOL LoadMenu(UINT id) { return LoadMenu(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id))); }
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr) const;
  UINT CheckMenuItem(UINT item, UINT check) const;
  UINT EnableMenuItem(UINT item, UINT enable) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  HMENU GetSubMenu(int position) const;

  HMENU m_hMenu = nullptr;
};
