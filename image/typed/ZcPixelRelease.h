#pragma once
// Giving back a typed image's pixel memory. Decrypted pictures pass through
// typed images (clones, resizes, turns) and freed memory keeps its bytes, so
// every buffer an image owns, and every bitmap section it adopted, is
// cleared before it goes. A caller's buffer is the caller's to clear.

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace zc_typed {

// The one release step of a typed image's memory: `size` bytes at `pixels`
// are cleared when the image owns them or they are the bitmap section
// `bitmap`; an owned block is then freed, and the section and its context
// are deleted (both handles cleared). Null pixels or a size of 0 clear
// nothing.
void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc);

// For tests: called with every cleared block just before it is freed or its
// section deleted. Installs `watcher` (null for none) and answers the
// previous one.
using PixelReleaseWatcher = void (*)(const uint8_t* pixels, int64_t size);
PixelReleaseWatcher WatchPixelReleases(PixelReleaseWatcher watcher);

}  // namespace zc_typed
