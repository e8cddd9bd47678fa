#pragma once
// Memory that holds a document's text on its way to the printer: the lines
// a text job reads out of it, the runs of characters and glyphs the printer
// hands cairo. A decrypted note passes through it, and freed memory keeps
// its bytes, so each such block is cleared when it is let go.

#include <cstddef>
#include <cstdint>

#include "platform/kernel/SecureZero.h"

// Clears `size` bytes that held a document's text (or glyphs made from it)
// and tells the watcher below; frees nothing. Null or a size of 0 clears
// nothing.
void ZgClearTextBytes(void* data, size_t size);

// For tests: called with every block ZgClearTextBytes cleared, just before
// it is freed or reused. Installs `watcher` (null for none) and answers the
// previous one.
using ZgTextClearWatcher = ZkWatchedClear::Watcher;
ZgTextClearWatcher ZgWatchTextClears(ZgTextClearWatcher watcher);
