/*
 * Obtains zeroed blocks from the heap or, for large ones, from a mapping, and clears the secret
 * ones before release. Allocate and move assignment go through Free first, which picks the
 * matching release by the recorded mapping length. Two atomic counters shared by all buffers
 * follow the secret bytes held and their peak.
 */
#include "crypt/ZcByteBuffer.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/kernel/GlobalMemory.h"

namespace {

// Buffers live on the file engine's worker threads too.
std::atomic<size_t> g_SecretHeld{0};
std::atomic<size_t> g_SecretPeak{0};

void CountSecretBlock(size_t bytes) {
  const size_t held = g_SecretHeld.fetch_add(bytes) + bytes;
  size_t peak = g_SecretPeak.load();
  // A failed exchange reloads peak, so the loop ends once this thread's total is stored or another
  // has recorded one as high.
  while (held > peak && !g_SecretPeak.compare_exchange_weak(peak, held)) {
  }
}

}  // namespace

size_t ZcByteBuffer::SecretBytesHeld() { return g_SecretHeld.load(); }

size_t ZcByteBuffer::SecretBytesPeak() { return g_SecretPeak.load(); }

void ZcByteBuffer::ResetSecretPeak() { g_SecretPeak.store(g_SecretHeld.load()); }

ZcByteBuffer::ZcByteBuffer(ZcByteBuffer&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)),
      m_Size(std::exchange(other.m_Size, 0)),
      m_Capacity(std::exchange(other.m_Capacity, 0)),
      m_Mapped(std::exchange(other.m_Mapped, 0)),
      m_Secret(std::exchange(other.m_Secret, true)) {}

ZcByteBuffer& ZcByteBuffer::operator=(ZcByteBuffer&& other) noexcept {
  if (this != &other) {
    Free();
    m_Data = std::exchange(other.m_Data, nullptr);
    m_Size = std::exchange(other.m_Size, 0);
    m_Capacity = std::exchange(other.m_Capacity, 0);
    m_Mapped = std::exchange(other.m_Mapped, 0);
    m_Secret = std::exchange(other.m_Secret, true);
  }
  return *this;
}

bool ZcByteBuffer::Allocate(size_t size, bool secret) {
  Free();
  // Keeps size + kSpare from wrapping to a tiny block; the old content is already gone by then.
  if (size > SIZE_MAX - kSpare) return false;
  // Both come zero-filled. A whole file's block is mapped on its own with
  // huge pages: from the heap it would take a page fault every 4 KB, which
  // costs more than decrypting into it.
  const size_t capacity = size + kSpare;
  m_Data = static_cast<uint8_t*>(capacity >= kZkMappedBlockBytes ? ZkMapZeroed(capacity, m_Mapped)
                                                                 : std::calloc(capacity, 1));
  if (m_Data == nullptr) return false;
  m_Size = size;
  m_Capacity = capacity;
  m_Secret = secret;
  // Counts the capacity, which SetSize leaves alone, so Free subtracts the same amount.
  if (secret) CountSecretBlock(capacity);
  return true;
}

void ZcByteBuffer::Free() {
  if (m_Data == nullptr) return;
  if (m_Secret) {
    // Clears the whole capacity, as the spare bytes may have been written too.
    ZcSecureZero(m_Data, m_Capacity);
    g_SecretHeld.fetch_sub(m_Capacity);
  }
  if (m_Mapped != 0) {
    ZkUnmapZeroed(m_Data, m_Mapped);
  } else {
    std::free(m_Data);
  }
  m_Data = nullptr;
  m_Mapped = 0;
  m_Size = 0;
  m_Capacity = 0;
  m_Secret = true;
}

// After Allocate(100) the block holds 164 bytes: SetSize(164) succeeds, SetSize(165) fails and
// changes nothing.
bool ZcByteBuffer::SetSize(size_t size) {
  if (size > m_Capacity) return false;
  if (size < m_Size) ZcSecureZero(m_Data + size, m_Size - size);
  m_Size = size;
  return true;
}

