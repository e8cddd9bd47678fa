#include "crypt/AesCfb.h"

#include <mbedtls/aes.h>

#include <cstring>

#include "crypt/ZcByteBuffer.h"

const uint8_t kAesCfbFixedIv[kAesCfbIvSize] = {0x7c, 0x3e, 0x91, 0xd4, 0x5a, 0xb2, 0x6f, 0x08,
                                               0xe1, 0x7d, 0x4c, 0x39, 0xb5, 0x8a, 0x02, 0xf6};

namespace {

// Key block and feedback block of one call, by the key rule of AesCfb.h.
struct CipherSetup {
  uint8_t key[kAesCfbKeySize];
  uint8_t iv[kAesCfbIvSize];

  CipherSetup(const uint8_t* callerKey, uint32_t keyLength) {
    std::memset(key, 0, sizeof key);
    std::memcpy(iv, kAesCfbFixedIv, sizeof iv);
    const size_t keyBytes = keyLength < kAesCfbKeySize ? keyLength : kAesCfbKeySize;
    if (keyBytes > 0) std::memcpy(key, callerKey, keyBytes);
    if (keyLength > kAesCfbKeySize) {
      const size_t ivBytes = keyLength - kAesCfbKeySize < kAesCfbIvSize ? keyLength - kAesCfbKeySize : kAesCfbIvSize;
      std::memcpy(iv, callerKey + kAesCfbKeySize, ivBytes);
    }
  }
  ~CipherSetup() {
    ZcSecureZero(key, sizeof key);
    ZcSecureZero(iv, sizeof iv);
  }
  CipherSetup(const CipherSetup&) = delete;
  CipherSetup& operator=(const CipherSetup&) = delete;
};

void RunCfb128(int mode, const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key,
               uint32_t keyLength) {
  if (length == 0) return;
  CipherSetup setup(key, keyLength);
  mbedtls_aes_context context;
  mbedtls_aes_init(&context);
  // CFB runs the forward cipher in both directions.
  mbedtls_aes_setkey_enc(&context, setup.key, 256);
  size_t position = 0;
  mbedtls_aes_crypt_cfb128(&context, mode, length, &position, setup.iv, input, output);
  mbedtls_aes_free(&context);  // clears the key schedule
}

}  // namespace

bool AesCfbEncrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  RunCfb128(MBEDTLS_AES_ENCRYPT, input, output, length, key, keyLength);
  return false;
}

bool AesCfbDecrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  RunCfb128(MBEDTLS_AES_DECRYPT, input, output, length, key, keyLength);
  return false;
}
