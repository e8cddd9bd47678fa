#pragma once
// The control registry: every framework window that has a native window, as
// a pair of the window object and its handle. The window procedures of the
// framework's window classes find the object of the handle a message arrived
// for here; a window adds itself when its native window exists and leaves in
// its destructor.
//
// On the Windows 9x family native text and combo boxes did not report every
// change, so before a timed wait a flush brought the registered boxes' objects
// in line with what their controls show. The window layer here is of the NT
// kind, so FlushControlValues does nothing.

#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

// Defined by the windows above; the registry only keeps the pointer beside its
// handle and gives it back to them.
class ZcWin;

struct ZcControlPair {
  ZcWin* window;  // not owned
  HWND handle;
};

// Appends a pair; the same object or handle may be added twice.
void ControlRegistryAdd(ZcWin* window, HWND handle);
// Removes the first pair that holds `window`; nothing when there is none.
void ControlRegistryRemove(ZcWin* window);
// The object of the first pair that holds `handle`, or null.
ZcWin* ControlRegistryFind(HWND handle);
// Hands every registered window, in registry order, to the window
// subsystem's flush (ZcControlFlushLink). Windows that the flush's events
// add are visited in the same walk; a removal shifts the walk with it, so
// the window after a removed one may be passed over until the next flush.
void ControlRegistryFlush();
// Runs ControlRegistryFlush on the 9x family only.
void FlushControlValues();
// Whether the system is of the NT family (the high bit of GetVersion clear).
bool IsWindowsNT();

// The pairs, in registry order.
const std::vector<ZcControlPair>& ControlRegistryPairs();
