#pragma once
// ZcWaveData: the sound the WAVE codec keeps from its last read, and the
// owned arrays that hold its samples.
//
// A sound may come from a decrypted file, so every block that held samples
// or format bytes is cleared (ClearSoundBlock) before it is given back: when
// an array grows, when a read replaces the kept sound and when the record
// goes.

#include <cstddef>
#include <cstdint>

// Zeroes `bytes` bytes of a block that held sound, in a way the compiler
// cannot drop; every array here calls it before freeing a block.
void ClearSoundBlock(void* block, size_t bytes);
// The bytes ClearSoundBlock has cleared in this process (tests follow it).
uint64_t SoundBytesCleared();

// An owned array with a 32-bit element count; an empty one has no block.
// Its block may hold room for more elements than it counts (Reserve), so
// that an array grown a little at a time is not copied at every step.
template <typename T>
class ZcWaveArray {
 public:
  ZcWaveArray() = default;
  ~ZcWaveArray() { Release(); }
  ZcWaveArray(const ZcWaveArray&) = delete;
  ZcWaveArray& operator=(const ZcWaveArray&) = delete;

  uint32_t Count() const { return m_Count; }
  uint32_t Capacity() const { return m_Capacity; }
  T* Data() { return m_Block; }
  const T* Data() const { return m_Block; }
  T& operator[](uint32_t index) { return m_Block[index]; }
  const T& operator[](uint32_t index) const { return m_Block[index]; }

  // `count` elements: the first ones kept as far as they fit, the new ones
  // zero; the block is kept when it has room. False, with nothing changed,
  // when the block cannot be had.
  bool Resize(uint32_t count);
  // Room for `capacity` elements (never less than the count), the elements
  // kept. False, with nothing changed, when the block cannot be had.
  bool Reserve(uint32_t capacity);
  // A copy of another array's elements in a new block; false, with nothing
  // changed, when the block cannot be had.
  bool CopyFrom(const ZcWaveArray& other);
  // Clears the whole block and gives it back.
  void Release();

 private:
  T* m_Block = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

extern template class ZcWaveArray<uint8_t>;
extern template class ZcWaveArray<int16_t>;
extern template class ZcWaveArray<float>;

// The record, fields in the order of the file. Ids hold the four bytes as
// they stand in the file. A new record holds no sound: every number 0, the
// arrays empty.
struct ZcWaveData {
  uint8_t riffId[4] = {};
  uint32_t riffSize = 0;
  uint8_t formType[4] = {};
  uint8_t formatChunkId[4] = {};
  uint32_t formatChunkSize = 0;
  int16_t formatTag = 0;
  int16_t channels = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockSize = 0;
  uint32_t sampleRate = 0;
  int16_t bitsPerSample = 0;
  ZcWaveArray<uint8_t> formatExtra;  // the format chunk's bytes after its first 16
  uint8_t dataChunkId[4] = {};
  uint32_t dataChunkSize = 0;  // of the last data chunk
  uint32_t sampleCount = 0;    // frames of all data chunks of the read
  ZcWaveArray<int16_t> firstChannel;
  ZcWaveArray<int16_t> secondChannel;

  ZcWaveData() = default;
  ZcWaveData(const ZcWaveData&) = delete;
  ZcWaveData& operator=(const ZcWaveData&) = delete;

  // Copies another record, each array into a new block. False when an
  // array's block cannot be had: this record then holds no samples.
  bool Assign(const ZcWaveData& other);
};

// The file layout the reader and the writer share: chunk heads, the
// "fmt " fields they read and write, the format tag of integer samples (the
// one the writer writes), 16-bit stereo frames, and the frames between two
// progress steps.
namespace wave_layout {
constexpr uint16_t kTagPcm = 1;
constexpr uint32_t kChunkHeadBytes = 8;
constexpr uint32_t kFormatFieldBytes = 16;
constexpr uint32_t kFrameBytes = 4;
constexpr uint32_t kFramesPerStep = 1024;
}  // namespace wave_layout
