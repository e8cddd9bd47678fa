#include "platform/gdi/TextMemory.h"

#include "platform/kernel/SecureZero.h"

namespace {

ZgTextClearWatcher& Watcher() {
  static ZgTextClearWatcher watcher = nullptr;
  return watcher;
}

}  // namespace

void ZgClearTextBytes(void* data, size_t size) {
  if (data == nullptr || size == 0) return;
  ZkSecureZero(data, size);
  if (Watcher() != nullptr) Watcher()(static_cast<const uint8_t*>(data), static_cast<int64_t>(size));
}

ZgTextClearWatcher ZgWatchTextClears(ZgTextClearWatcher watcher) {
  const ZgTextClearWatcher previous = Watcher();
  Watcher() = watcher;
  return previous;
}
