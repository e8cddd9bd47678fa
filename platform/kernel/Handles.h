#pragma once
// The objects behind kernel HANDLE values (files now; processes and others
// can join): a table that hands out handle values, finds the object of a
// handle and closes it through CloseHandle.
//
// Handle values are multiples of 4, never 0 or INVALID_HANDLE_VALUE, and are
// never given out twice, so a closed or made-up handle is always refused
// (ERROR_INVALID_HANDLE) instead of reaching another object. One thread uses
// the table, as the program has one.

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/win32/WinTypes.h"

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
