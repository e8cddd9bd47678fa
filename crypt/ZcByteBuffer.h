#pragma once
// ZcByteBuffer: an owned, zero-filled block of bytes that is cleared before
// it is freed, for everything that may hold key material or plaintext.
//
// The block is obtained with 64 spare zero bytes behind its size: the format
// builds its trailer in them, and text read from the block always finds a
// terminating zero.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcSecureZero.h"

class ZcByteBuffer {
 public:
  static constexpr size_t kSpare = 64;

  ZcByteBuffer() = default;
  ~ZcByteBuffer() { Free(); }
  ZcByteBuffer(const ZcByteBuffer&) = delete;
  ZcByteBuffer& operator=(const ZcByteBuffer&) = delete;
  ZcByteBuffer(ZcByteBuffer&& other) noexcept;
  ZcByteBuffer& operator=(ZcByteBuffer&& other) noexcept;

  // Clears and frees what was held, then obtains size + kSpare zero bytes.
  // False (and empty) when the memory cannot be had. A block that will hold
  // nothing secret (ciphertext) may skip the clearing when it is freed.
  [[nodiscard]] bool Allocate(size_t size, bool secret = true);
  // Clears and frees the block.
  void Free();
  // Sets the content's size within the block (the spare room included):
  // growing takes in spare bytes, shrinking clears the bytes it drops. False
  // when `size` is beyond the block.
  bool SetSize(size_t size);

  uint8_t* Data() { return m_Data; }
  const uint8_t* Data() const { return m_Data; }
  size_t Size() const { return m_Size; }
  bool IsEmpty() const { return m_Data == nullptr; }

  // The bytes the secret blocks of every buffer hold now (spare bytes
  // included), and the most they held at once since the last
  // ResetSecretPeak: a test sees by them how many copies of a plaintext a
  // step holds, and when it lets them go.
  static size_t SecretBytesHeld();
  static size_t SecretBytesPeak();
  static void ResetSecretPeak();

 private:
  uint8_t* m_Data = nullptr;
  size_t m_Size = 0;      // the content
  size_t m_Capacity = 0;  // the whole block, spare bytes included
  size_t m_Mapped = 0;    // non-zero: a block mapped on its own, this long
  bool m_Secret = true;
};

