#include "platform/kernel/Handles.h"

namespace {
// Starts above the values that code may use as small integer ids or resource
// numbers (MAKEINTRESOURCE ids are below 0x10000).
uintptr_t g_nextHandle = 0x00020000;
}  // namespace

uintptr_t ZkNewHandleValue() {
  const uintptr_t value = g_nextHandle;
  g_nextHandle += 4;
  return value;
}
