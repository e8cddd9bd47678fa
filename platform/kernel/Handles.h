#pragma once
// Handle values of the layer, and the objects behind kernel HANDLE values.
//
// Every handle the layer gives out (files, windows, menus, GDI objects) is a
// fresh value from one counter: multiples of 4, never 0 or
// INVALID_HANDLE_VALUE, never given out twice. So a handle that was closed or
// destroyed, or a made-up one, can never reach a newer object; kernel calls
// refuse it with ERROR_INVALID_HANDLE. One thread uses the table, as the
// program has one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win32/WinTypes.h"

// A fresh handle value.
uintptr_t ZkNewHandleValue();

// An object behind a kernel HANDLE (a file now; processes and others can join),
// closed through CloseHandle.
class ZkKernelObject {
 public:
  virtual ~ZkKernelObject() = default;
  // Gives the object's system resources back. False with a Win32 code in
  // `error` when that failed; the handle is gone either way.
  virtual bool Close(DWORD& error) = 0;
};

// Takes the object over and returns its new handle.
HANDLE ZkAddHandle(std::unique_ptr<ZkKernelObject> object);
// The object of a live handle, or null.
ZkKernelObject* ZkFindHandle(HANDLE handle);
template <typename T>
T* ZkFindHandleOf(HANDLE handle) {
  return dynamic_cast<T*>(ZkFindHandle(handle));
}
// Calls `visit` for every live object, oldest first.
void ZkVisitHandles(const std::function<void(ZkKernelObject&)>& visit);
// How many handles are open (tests use it to find leaks).
size_t ZkOpenHandleCount();
