#include "platform/gdi/PixelBuffer.h"

#include <cstring>
#include <new>

#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/ZeroedPool.h"

std::shared_ptr<ZgPixelBuffer> ZgPixelBuffer::Create(int32_t width, int32_t height, int32_t bitsPerPixel,
                                                     bool topDown) {
  if (width <= 0 || height <= 0) return nullptr;
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  const int64_t rowBytes = RowBytes(width, bitsPerPixel);
  const int64_t total = rowBytes * height;
  if (total <= 0 || total > kZgMaxBitmapBytes) return nullptr;

  auto buffer = std::make_shared<ZgPixelBuffer>();
  if (static_cast<size_t>(total) >= kZkPooledBlockLimit) {
    // A whole picture: mapped with huge pages, so filling it takes a few
    // page faults instead of hundreds.
    buffer->base = static_cast<uint8_t*>(ZkMapZeroed(static_cast<size_t>(total), buffer->mappedBytes));
    if (buffer->base == nullptr) return nullptr;
  } else if (static_cast<size_t>(total) >= kZkPooledBlockBytes) {
    // A window's picture or a text cell: from the pool, whose pages many
    // buffers share (and may have been made ahead), rather than fresh heap
    // pages faulted in one by one.
    buffer->base = static_cast<uint8_t*>(ZkTakeZeroed(static_cast<size_t>(total)));
    if (buffer->base == nullptr) return nullptr;
    buffer->pooledBytes = static_cast<size_t>(total);
  } else {
    // Cleared with one memset rather than value-initialised, which the
    // sanitizer builds turn into a checked store per byte.
    buffer->storage.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total)]);
    if (!buffer->storage) return nullptr;
    std::memset(buffer->storage.get(), 0, static_cast<size_t>(total));
    buffer->base = buffer->storage.get();
  }
  buffer->byteSize = static_cast<size_t>(total);
  buffer->width = width;
  buffer->height = height;
  buffer->bitsPerPixel = bitsPerPixel;
  if (topDown) {
    buffer->top = buffer->base;
    buffer->stride = static_cast<ptrdiff_t>(rowBytes);
  } else {
    buffer->top = buffer->base + (total - rowBytes);
    buffer->stride = -static_cast<ptrdiff_t>(rowBytes);
  }
  if (bitsPerPixel == 8) {
    buffer->palette.resize(256);
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(i);
      buffer->palette[i] = RGBQUAD{v, v, v, 0};
    }
  }
  return buffer;
}

ZgPixelBuffer::~ZgPixelBuffer() {
  if (mappedBytes != 0) ZkUnmapZeroed(base, mappedBytes);
  if (pooledBytes != 0) ZkGiveBackZeroed(base, pooledBytes);
}
