#include "platform/gdi/PixelBuffer.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/ZeroedPool.h"

namespace {

// Every pixel buffer alive, for the tests' look at what pixel memory holds.
// Made once and never destroyed: buffers end in other statics' destructors.
struct LiveBuffers {
  std::mutex mutex;
  std::unordered_set<const ZgPixelBuffer*> buffers;
};

LiveBuffers& Live() {
  static auto* live = new LiveBuffers();
  return *live;
}

}  // namespace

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
  LiveBuffers& live = Live();
  const std::lock_guard<std::mutex> lock(live.mutex);
  live.buffers.insert(buffer.get());
  return buffer;
}

ZgPixelBuffer::~ZgPixelBuffer() {
  {
    LiveBuffers& live = Live();
    const std::lock_guard<std::mutex> lock(live.mutex);
    live.buffers.erase(this);
  }
  if (!palette.empty()) ZkSecureZero(palette.data(), palette.size() * sizeof(RGBQUAD));
  // A mapping goes back to the system whole, and the pool clears what it is
  // given back; the heap keeps freed bytes.
  if (mappedBytes != 0) ZkUnmapZeroed(base, mappedBytes);
  if (pooledBytes != 0) ZkGiveBackZeroed(base, pooledBytes);
  if (storage) ZkSecureZero(storage.get(), byteSize);
}

void ZgPixelBuffer::Clear() {
  if (base != nullptr) ZkSecureZero(base, byteSize);
  if (!palette.empty()) ZkSecureZero(palette.data(), palette.size() * sizeof(RGBQUAD));
}

void ZgVisitLivePixelBuffers(const std::function<void(const ZgPixelBuffer&)>& visit) {
  LiveBuffers& live = Live();
  const std::lock_guard<std::mutex> lock(live.mutex);
  for (const ZgPixelBuffer* buffer : live.buffers) visit(*buffer);
}
