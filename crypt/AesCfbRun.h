#pragma once
// One AES-256-CFB128 run over mbed TLS, split over as many calls as the caller
// likes (internal to crypt/; AesCfbEncrypt and AesCfbDecrypt are one run
// each). The key and IV follow the key rule of AesCfb.h; the key schedule and
// the feedback block are cleared when the run ends.

#include <mbedtls/aes.h>

#include <cstddef>
#include <cstdint>

#include "crypt/AesCfb.h"

class AesCfbRun {
 public:
  enum Direction { kEncrypt = MBEDTLS_AES_ENCRYPT, kDecrypt = MBEDTLS_AES_DECRYPT };

  AesCfbRun(const uint8_t* key, uint32_t keyLength, Direction direction);
  ~AesCfbRun();
  AesCfbRun(const AesCfbRun&) = delete;
  AesCfbRun& operator=(const AesCfbRun&) = delete;

  // The next `length` bytes of the run, from input to a separate output.
  void Process(const uint8_t* input, uint8_t* output, size_t length);

  // Continues the run at a block boundary whose preceding ciphertext block is
  // `previous`. A block of CFB depends on nothing else, so decryption can
  // start anywhere in the ciphertext.
  void Resume(const uint8_t previous[kAesCfbIvSize]);

 private:
  mbedtls_aes_context m_Context;
  uint8_t m_Feedback[kAesCfbIvSize];
  size_t m_Position = 0;
  Direction m_Direction;
};
