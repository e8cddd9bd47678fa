#pragma once
// The class library's resources as descriptor tables in C++: menus, dialog
// templates and string tables. The program installs its tables at start-up;
// CMenu::LoadMenu, CDialog and the application's title read them.
//
// A menu is a flat list: a Popup entry opens a sub-menu that runs to its
// EndPopup, so the list reads like the resource script it replaces.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

enum class AfxMenuEntryKind : uint8_t { Popup, Item, Separator, EndPopup };

struct AfxMenuEntry {
  AfxMenuEntryKind kind;
  UINT id;           // command id of an item
  const char* text;  // items and pop-ups: "&File", "E&xit\tCtrl+Q"
  UINT flags;        // initial state of an item: MF_CHECKED, MF_GRAYED
};

struct AfxMenuResource {
  const char* name;  // null when the menu is known by its id
  UINT id;
  const AfxMenuEntry* entries;
  size_t count;
};

enum class AfxDialogItemKind : uint8_t {
  LeftText,
  CentredText,
  RightText,
  Icon,           // `resourceId` names the icon resource
  Rule,           // an etched horizontal line
  PushButton,
  DefPushButton,  // the button Enter presses
};

struct AfxDialogItem {
  AfxDialogItemKind kind;
  int id;
  const char* text;
  int16_t x, y, cx, cy;  // dialog units
  WORD resourceId;
};

struct AfxDialogResource {
  UINT id;
  const char* caption;
  int16_t x, y, cx, cy;  // dialog units
  const char* font;
  int fontSize;
  const AfxDialogItem* items;
  size_t count;
};

struct AfxStringResource {
  UINT id;
  const char* text;
};

struct AfxResourceTables {
  const AfxMenuResource* menus;
  size_t menuCount;
  const AfxDialogResource* dialogs;
  size_t dialogCount;
  const AfxStringResource* strings;
  size_t stringCount;
};

// Installs the tables searched by the lookups below (null: none); they must
// outlive their installation. Returns the tables installed before.
const AfxResourceTables* AfxInstallResourceTables(const AfxResourceTables* tables);

// A menu by name (ignoring ASCII case, as resource names are compared) or by
// integer id (MAKEINTRESOURCE); null when there is none.
const AfxMenuResource* AfxFindMenuResource(LPCSTR nameOrId);
const AfxDialogResource* AfxFindDialogResource(UINT id);
// The string of a string-table id; false (text emptied) when there is none.
bool AfxLoadString(UINT id, std::string& text);
