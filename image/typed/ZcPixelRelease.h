#pragma once
// Giving back a typed image's pixel memory. Decrypted pictures pass through
// typed images (clones, resizes, turns) and freed memory keeps its bytes, so
// every buffer an image owns, and every bitmap section it adopted, is
// cleared before it goes. A caller's buffer is the caller's to clear.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcSizeGuard.h"
#include "platform/win32/WinTypes.h"

namespace zc_typed {

// Clears `size` bytes that hold values of a picture (its pixels, its
// colours) and tells the watcher below; frees nothing. Null or a size of 0
// clears nothing.
void ClearPictureBytes(uint8_t* data, int64_t size);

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

// A zero-filled block of `bytes` for PixelWork, had through the program's
// size check without an alert; null when the check or the memory refuses.
uint8_t* TakePixelWorkMemory(int64_t bytes);
// Gives a block of TakePixelWorkMemory back through the release step.
void GivePixelWorkMemoryBack(uint8_t* data, int64_t bytes);

// Working memory of `count` values of T that a pixel operation fills from a
// picture (the row sums of a box mean): zero-filled, and cleared like an
// image's own pixels when it goes. Holds nothing (Data() null) when it
// cannot be had; the caller then takes a way that needs none.
template <typename T>
class PixelWork {
 public:
  explicit PixelWork(int64_t count) {
    const int64_t bytes = ZcSizeProduct(count, static_cast<int64_t>(sizeof(T)));
    m_Data = reinterpret_cast<T*>(TakePixelWorkMemory(bytes));
    if (m_Data != nullptr) m_Bytes = bytes;
  }
  ~PixelWork() { GivePixelWorkMemoryBack(reinterpret_cast<uint8_t*>(m_Data), m_Bytes); }
  PixelWork(const PixelWork&) = delete;
  PixelWork& operator=(const PixelWork&) = delete;

  T* Data() const { return m_Data; }
  T& operator[](size_t index) const { return m_Data[index]; }

 private:
  T* m_Data = nullptr;
  int64_t m_Bytes = 0;
};

}  // namespace zc_typed
