#pragma once
// Handle values of the layer's objects (windows, menus, GDI objects).
//
// Every handle the layer gives out is a fresh value from one counter, so a
// handle that was destroyed is never given out again and a stale handle can
// never reach a newer object. Values are multiples of 4 and never null.

#include <cstdint>

uintptr_t ZkNewHandleValue();
