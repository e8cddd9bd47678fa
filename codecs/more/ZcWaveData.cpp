/*
 * Manages the sample arrays of a kept sound and copies whole sound records. Arrays get new blocks
 * through Reserve or CopyFrom and give them back through Release, which wipes them first. New
 * blocks are obtained before old ones go, so a failed allocation leaves an array intact.
 */
#include "codecs/more/ZcWaveData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/ZcSecureZero.h"

namespace {

uint64_t gSoundBytesCleared = 0;

}  // namespace

void ClearSoundBlock(void* block, size_t bytes) {
  if (block == nullptr) return;
  ZcSecureZero(block, bytes);
  gSoundBytesCleared += bytes;
}

uint64_t SoundBytesCleared() { return gSoundBytesCleared; }

template <typename T>
bool ZcWaveArray<T>::Resize(uint32_t count) {
  if (count == m_Count) return true;
  if (count == 0) {
    Release();
    return true;
  }
  if (count > m_Capacity && !Reserve(count)) return false;
  // Room past the count can hold old samples after a shrink. With capacity 10, going from 10 to 4
  // to 6 elements zeroes elements 4 and 5 here.
  if (count > m_Count) std::memset(m_Block + m_Count, 0, sizeof(T) * (count - m_Count));
  m_Count = count;
  return true;
}

template <typename T>
bool ZcWaveArray<T>::Reserve(uint32_t capacity) {
  if (capacity <= m_Capacity || capacity == 0) return true;
  T* block = new (std::nothrow) T[capacity]();
  if (block == nullptr) return false;
  // Saved because Release sets the count to 0. With 3 of 4 int16_t elements used, Reserve(8)
  // copies 6 bytes, wipes 8 and ends at count 3, capacity 8.
  const uint32_t count = m_Count;
  if (m_Block != nullptr) std::memcpy(block, m_Block, sizeof(T) * count);
  Release();
  m_Block = block;
  m_Count = count;
  m_Capacity = capacity;
  return true;
}

template <typename T>
bool ZcWaveArray<T>::CopyFrom(const ZcWaveArray& other) {
  if (&other == this) return true;
  T* block = nullptr;
  if (other.m_Count != 0) {
    block = new (std::nothrow) T[other.m_Count];
    if (block == nullptr) return false;
    std::memcpy(block, other.m_Block, sizeof(T) * other.m_Count);
  }
  Release();
  m_Block = block;
  m_Count = other.m_Count;
  m_Capacity = other.m_Count;
  return true;
}

template <typename T>
void ZcWaveArray<T>::Release() {
  if (m_Block == nullptr) return;
  // Wipes by capacity, since the spare room may hold samples too.
  ClearSoundBlock(m_Block, sizeof(T) * m_Capacity);
  delete[] m_Block;
  m_Block = nullptr;
  m_Count = 0;
  m_Capacity = 0;
}

// The member bodies are visible only here, so another element type needs its own line, and must
// survive memcpy and memset.
template class ZcWaveArray<uint8_t>;
template class ZcWaveArray<int16_t>;
template class ZcWaveArray<float>;

bool ZcWaveData::Assign(const ZcWaveData& other) {
  if (&other == this) return true;
  std::memcpy(riffId, other.riffId, sizeof riffId);
  riffSize = other.riffSize;
  std::memcpy(formType, other.formType, sizeof formType);
  std::memcpy(formatChunkId, other.formatChunkId, sizeof formatChunkId);
  formatChunkSize = other.formatChunkSize;
  formatTag = other.formatTag;
  channels = other.channels;
  bytesPerSecond = other.bytesPerSecond;
  blockSize = other.blockSize;
  sampleRate = other.sampleRate;
  bitsPerSample = other.bitsPerSample;
  std::memcpy(dataChunkId, other.dataChunkId, sizeof dataChunkId);
  dataChunkSize = other.dataChunkSize;
  sampleCount = other.sampleCount;
  // Stops at the first failure; the header numbers and any format bytes already copied stay.
  if (formatExtra.CopyFrom(other.formatExtra) && firstChannel.CopyFrom(other.firstChannel) &&
      secondChannel.CopyFrom(other.secondChannel)) {
    return true;
  }
  // The count must never promise samples the arrays do not hold.
  firstChannel.Release();
  secondChannel.Release();
  sampleCount = 0;
  return false;
}
