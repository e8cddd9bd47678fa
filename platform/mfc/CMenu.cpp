/*
 * Turns a flat descriptor list into nested system menus and wraps a menu handle in an object that
 * destroys it unless it is detached. LoadMenu, CreateMenu, CreatePopupMenu and Attach refuse while
 * a handle is held, so that none is overwritten and lost. The methods after DestroyMenu pass
 * straight to the system with the held handle.
 */
#include "platform/mfc/CMenu.h"

#include <vector>

#include "platform/mfc/AfxResources.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// Builds a menu bar from a descriptor list; null when pop-ups do not nest.
HMENU BuildMenu(const AfxMenuResource& resource) {
  // A stack of the menus being filled: the bar at the bottom, the innermost pop-up at the back.
  // For Popup, Item, EndPopup its size goes 2, 2, 1.
  std::vector<HMENU> open{::CreateMenu()};
  for (size_t i = 0; i < resource.count; ++i) {
    const AfxMenuEntry& entry = resource.entries[i];
    const HMENU current = open.back();
    switch (entry.kind) {
      case AfxMenuEntryKind::Popup: {
        const HMENU popup = ::CreatePopupMenu();
        // Attached to its parent before it has entries, so destroying the bar on a later error
        // frees this pop-up as well. The mask lets only state flags through, so an entry cannot
        // change its own type.
        AppendMenuA(current, MF_POPUP | (entry.flags & (MF_GRAYED | MF_DISABLED)), reinterpret_cast<UINT_PTR>(popup),
                    entry.text);
        open.push_back(popup);
        break;
      }
      case AfxMenuEntryKind::Item:
        AppendMenuA(current, MF_STRING | (entry.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), entry.id,
                    entry.text);
        break;
      case AfxMenuEntryKind::Separator: AppendMenuA(current, MF_SEPARATOR, 0, nullptr); break;
      case AfxMenuEntryKind::EndPopup:
        // Only the bar is left, so this EndPopup has no Popup to close; popping would leave the
        // stack empty for the next entry.
        if (open.size() == 1) {
          ::DestroyMenu(open.front());
          return nullptr;
        }
        open.pop_back();
        break;
    }
  }
  // A Popup was never closed.
  if (open.size() != 1) {
    ::DestroyMenu(open.front());
    return nullptr;
  }
  return open.front();
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(LPCSTR nameOrId) {
  if (m_hMenu != nullptr) return FALSE;
  const AfxMenuResource* resource = AfxFindMenuResource(nameOrId);
  if (resource == nullptr) return FALSE;
  // A failed build stores null, so the object stays empty and can load again.
  m_hMenu = BuildMenu(*resource);
  return m_hMenu != nullptr;
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = ::CreateMenu();
  return m_hMenu != nullptr;
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_hMenu = ::CreatePopupMenu();
  return m_hMenu != nullptr;
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu != nullptr || menu == nullptr) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  // Detaching first leaves the object empty whatever follows. The handle may be stale, since a
  // window destroys its menu with itself, so IsMenu is asked before destroying.
  const HMENU menu = Detach();
  return menu && IsMenu(menu) ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) const {
  return AppendMenuA(m_hMenu, flags, idOrPopup, text);
}
UINT CMenu::CheckMenuItem(UINT item, UINT check) const { return ::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) const {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
HMENU CMenu::GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }
