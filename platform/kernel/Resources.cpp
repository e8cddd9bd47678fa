/*
 * Answers the Win32 resource calls from one table in memory. FindResourceA scans the installed
 * table in order and hands out the address of the first matching entry as the HRSRC; LoadResource
 * and SizeofResource cast it back to reach the entry's bytes and size. Nothing is copied, so
 * handles and data pointers last only as long as the table's entries.
 */
#include "platform/kernel/Resources.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/Kernel32.h"

namespace {

const ZkResourceTable* g_table = nullptr;

char UpperResourceChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool TextEqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (UpperResourceChar(*a) != UpperResourceChar(*b)) return false;
  }
  // True only when both texts ended together: "ICON" against "ICONS" compares the terminator with
  // 'S' and fails.
  return *a == *b;
}

// One side of a lookup: a text, or an integer id (MAKEINTRESOURCE or "#id").
struct Key {
  const char* text = nullptr;
  uint16_t id = 0;
};

Key MakeKey(LPCSTR p) {
  Key key;
  // Tested first, since an integer id is no address and p[0] would read through it.
  if (IS_INTRESOURCE(p)) {
    key.id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
  } else if (p[0] == '#') {
    key.id = static_cast<uint16_t>(std::strtoul(p + 1, nullptr, 10));
  } else {
    key.text = p;
  }
  return key;
}

bool Matches(const Key& key, const char* text, uint16_t id) {
  // A text key never matches an entry stored by id, nor an id key one stored by text.
  if (key.text) return text != nullptr && TextEqualsIgnoringCase(key.text, text);
  return text == nullptr && id == key.id;
}

}  // namespace

const ZkResourceTable* ZkInstallResourceTable(const ZkResourceTable* table) {
  const ZkResourceTable* previous = g_table;
  g_table = table;
  return previous;
}

HRSRC FindResourceA(HMODULE /*module*/, LPCSTR name, LPCSTR type) {
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const Key nameKey = MakeKey(name);
  const Key typeKey = MakeKey(type);
  bool typeSeen = false;
  for (size_t i = 0; g_table && i < g_table->count; ++i) {
    const ZkResource& entry = g_table->entries[i];
    if (!Matches(typeKey, entry.typeName, entry.typeId)) continue;
    typeSeen = true;
    if (Matches(nameKey, entry.name, entry.nameId)) {
      return reinterpret_cast<HRSRC>(const_cast<ZkResource*>(&entry));
    }
  }
  // With no table installed, no type is seen, so the type is reported missing.
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
  if (resource == nullptr) return nullptr;
  const auto* entry = reinterpret_cast<const ZkResource*>(resource);
  return const_cast<unsigned char*>(entry->data);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
  if (resource == nullptr) return 0;
  return static_cast<DWORD>(reinterpret_cast<const ZkResource*>(resource)->size);
}
