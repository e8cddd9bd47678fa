#include "platform/gdi/TextMemory.h"

namespace {

// Constant-initialised: ready before any static object's text is let go.
ZkWatchedClear g_TextClears;

}  // namespace

void ZgClearTextBytes(void* data, size_t size) { g_TextClears.Clear(data, size); }

ZgTextClearWatcher ZgWatchTextClears(ZgTextClearWatcher watcher) { return g_TextClears.Watch(watcher); }
