#include "platform/kernel/Handles.h"

#include <map>

#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"

namespace {

// Starts above the values that code may use as small integer ids or resource
// numbers (MAKEINTRESOURCE ids are below 0x10000).
uintptr_t g_nextHandle = 0x00020000;

struct HandleTable {
  std::map<uintptr_t, std::unique_ptr<ZkKernelObject>> objects;
};

// Never destroyed: handles that static objects hold are closed into it at
// exit, after every later-made static has ended.
HandleTable& HandleTableOf() {
  static auto* const table = new HandleTable();
  return *table;
}

}  // namespace

uintptr_t ZkNewHandleValue() {
  const uintptr_t value = g_nextHandle;
  g_nextHandle += 4;
  return value;
}

HANDLE ZkAddHandle(std::unique_ptr<ZkKernelObject> object) {
  const uintptr_t value = ZkNewHandleValue();
  HandleTableOf().objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

ZkKernelObject* ZkFindHandle(HANDLE handle) {
  HandleTable& table = HandleTableOf();
  const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second.get();
}

void ZkVisitHandles(const std::function<void(ZkKernelObject&)>& visit) {
  for (auto& entry : HandleTableOf().objects) visit(*entry.second);
}

size_t ZkOpenHandleCount() { return HandleTableOf().objects.size(); }

BOOL CloseHandle(HANDLE object) {
  HandleTable& table = HandleTableOf();
  const auto found = table.objects.find(reinterpret_cast<uintptr_t>(object));
  if (found == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Out of the table first: the handle is gone even when closing fails.
  std::unique_ptr<ZkKernelObject> closing = std::move(found->second);
  table.objects.erase(found);
  DWORD error = ERROR_SUCCESS;
  if (!closing->Close(error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
