#pragma once
// The key table of a US keyboard: virtual-key code, set-1 scan code, the
// extended (E0) flag and the name GetKeyNameTextA gives the key. Kept as data
// so that a test can hold it against the names the program binds.

#include <cstddef>

#include "platform/win32/User32.h"

struct ZuKeyEntry {
  UINT vk;
  BYTE scan;
  bool extended;
  const char* name;  // null: a key without a name of its own
};

struct ZuKeyTableView {
  const ZuKeyEntry* entries;
  size_t count;
  const ZuKeyEntry* begin() const { return entries; }
  const ZuKeyEntry* end() const { return entries + count; }
};

ZuKeyTableView ZuKeyTable();
