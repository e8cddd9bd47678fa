#include "crypt/AesCfb.h"

#include <cstring>

#include "crypt/AesCfbRun.h"
#include "crypt/ZcByteBuffer.h"

const uint8_t kAesCfbFixedIv[kAesCfbIvSize] = {0x7c, 0x3e, 0x91, 0xd4, 0x5a, 0xb2, 0x6f, 0x08,
                                               0xe1, 0x7d, 0x4c, 0x39, 0xb5, 0x8a, 0x02, 0xf6};

AesCfbRun::AesCfbRun(const uint8_t* key, uint32_t keyLength, Direction direction) : m_Direction(direction) {
  uint8_t keyBlock[kAesCfbKeySize] = {};
  std::memcpy(m_Feedback, kAesCfbFixedIv, sizeof m_Feedback);
  const size_t keyBytes = keyLength < kAesCfbKeySize ? keyLength : kAesCfbKeySize;
  if (keyBytes > 0) std::memcpy(keyBlock, key, keyBytes);
  if (keyLength > kAesCfbKeySize) {
    const size_t ivBytes = keyLength - kAesCfbKeySize < kAesCfbIvSize ? keyLength - kAesCfbKeySize : kAesCfbIvSize;
    std::memcpy(m_Feedback, key + kAesCfbKeySize, ivBytes);
  }
  mbedtls_aes_init(&m_Context);
  // CFB runs the forward cipher in both directions.
  mbedtls_aes_setkey_enc(&m_Context, keyBlock, 256);
  ZcSecureZero(keyBlock, sizeof keyBlock);
}

AesCfbRun::~AesCfbRun() {
  mbedtls_aes_free(&m_Context);  // clears the key schedule
  ZcSecureZero(m_Feedback, sizeof m_Feedback);
}

void AesCfbRun::Process(const uint8_t* input, uint8_t* output, size_t length) {
  if (length == 0) return;
  mbedtls_aes_crypt_cfb128(&m_Context, m_Direction, length, &m_Position, m_Feedback, input, output);
}

bool AesCfbEncrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  if (length > 0) AesCfbRun(key, keyLength, AesCfbRun::kEncrypt).Process(input, output, length);
  return false;
}

bool AesCfbDecrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  if (length > 0) AesCfbRun(key, keyLength, AesCfbRun::kDecrypt).Process(input, output, length);
  return false;
}
