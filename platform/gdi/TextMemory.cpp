#include "platform/gdi/TextMemory.h"

namespace {

ZkWatchedClear& TextClears() {
  static ZkWatchedClear clears;
  return clears;
}

}  // namespace

void ZgClearTextBytes(void* data, size_t size) { TextClears().Clear(data, size); }

ZgTextClearWatcher ZgWatchTextClears(ZgTextClearWatcher watcher) { return TextClears().Watch(watcher); }
