#include "app/ZcControlRegistry.h"

#include "app/ZcShellLinks.h"
#include "foundation/ZcGrowArray.h"
#include "platform/win32/Kernel32.h"

namespace {

// Never destroyed: windows that static objects hold leave it at exit, after
// every later-made static has ended.
ZcGrowArray<ZcControlPair>& Registry() {
  static auto* const registry = new ZcGrowArray<ZcControlPair>();
  return *registry;
}

}  // namespace

void ControlRegistryAdd(ZcWin* window, HWND handle) { Registry().Append(ZcControlPair{window, handle}); }

void ControlRegistryRemove(ZcWin* window) {
  std::vector<ZcControlPair>& pairs = Registry().Items();
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    if (it->window != window) continue;
    pairs.erase(it);
    return;
  }
}

ZcWin* ControlRegistryFind(HWND handle) {
  for (const ZcControlPair& pair : Registry()) {
    if (pair.handle == handle) return pair.window;
  }
  return nullptr;
}

void ControlRegistryFlush() {
  // By index, re-reading the registry after every call: the flush sends
  // events whose handlers may create or destroy windows.
  for (uint32_t i = 0; i < Registry().Count(); ++i) {
    const ZcControlPair pair = Registry()[i];
    GetControlFlushLink().FlushControl(pair.window, pair.handle);
  }
}

void FlushControlValues() {
  if (!IsWindowsNT()) ControlRegistryFlush();
}

bool IsWindowsNT() { return (GetVersion() & 0x80000000u) == 0; }

const std::vector<ZcControlPair>& ControlRegistryPairs() { return Registry().Items(); }
