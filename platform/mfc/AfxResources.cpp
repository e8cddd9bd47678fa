#include "platform/mfc/AfxResources.h"

#include "platform/win32/Kernel32.h"

namespace {

const AfxResourceTables* g_tables = nullptr;

}  // namespace

const AfxResourceTables* AfxInstallResourceTables(const AfxResourceTables* tables) {
  const AfxResourceTables* previous = g_tables;
  g_tables = tables;
  return previous;
}

const AfxMenuResource* AfxFindMenuResource(LPCSTR nameOrId) {
  if (g_tables == nullptr || nameOrId == nullptr) return nullptr;
  const bool byId = IS_INTRESOURCE(nameOrId);
  const UINT id = byId ? static_cast<UINT>(reinterpret_cast<uintptr_t>(nameOrId)) : 0;
  for (size_t i = 0; i < g_tables->menuCount; ++i) {
    const AfxMenuResource& menu = g_tables->menus[i];
    if (byId ? (menu.name == nullptr && menu.id == id) : (menu.name && lstrcmpiA(menu.name, nameOrId) == 0))
      return &menu;
  }
  return nullptr;
}

const AfxDialogResource* AfxFindDialogResource(UINT id) {
  if (g_tables == nullptr) return nullptr;
  for (size_t i = 0; i < g_tables->dialogCount; ++i)
    if (g_tables->dialogs[i].id == id) return &g_tables->dialogs[i];
  return nullptr;
}

bool AfxLoadString(UINT id, std::string& text) {
  text.clear();
  if (g_tables == nullptr) return false;
  for (size_t i = 0; i < g_tables->stringCount; ++i) {
    if (g_tables->strings[i].id != id || g_tables->strings[i].text == nullptr) continue;
    text = g_tables->strings[i].text;
    return true;
  }
  return false;
}
