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
  // The calls of the run reached below this frame: their locals held key
  // stream and text, and the library's registers (round keys) may have been
  // saved there.
  ZcClearStackBelow();
}

void AesCfbRun::Process(const uint8_t* input, uint8_t* output, size_t length) {
  // mbed TLS's own CFB-128 works a byte at a time; whole blocks go faster as
  // one block cipher call and a 16-byte exclusive or each. The bytes are the
  // same either way: a partial block at the start or the end takes mbed TLS's
  // path, which keeps the position.
  size_t head = m_Position == 0 ? 0 : kAesCfbIvSize - m_Position;
  if (head > length) head = length;
  if (head > 0) {
    mbedtls_aes_crypt_cfb128(&m_Context, m_Direction, head, &m_Position, m_Feedback, input, output);
    input += head;
    output += head;
    length -= head;
  }
  const size_t blocks = length / kAesCfbIvSize;
  uint8_t stream[kAesCfbIvSize];
  for (size_t block = 0; block < blocks; ++block) {
    mbedtls_aes_crypt_ecb(&m_Context, MBEDTLS_AES_ENCRYPT, m_Feedback, stream);
    uint64_t in[2], key[2], out[2];
    std::memcpy(in, input, sizeof in);
    std::memcpy(key, stream, sizeof key);
    out[0] = in[0] ^ key[0];
    out[1] = in[1] ^ key[1];
    std::memcpy(output, out, sizeof out);
    // The next block's feedback is this block's ciphertext.
    std::memcpy(m_Feedback, m_Direction == kEncrypt ? output : input, kAesCfbIvSize);
    input += kAesCfbIvSize;
    output += kAesCfbIvSize;
  }
  ZcSecureZero(stream, sizeof stream);
  const size_t tail = length - blocks * kAesCfbIvSize;
  if (tail > 0) mbedtls_aes_crypt_cfb128(&m_Context, m_Direction, tail, &m_Position, m_Feedback, input, output);
}

void AesCfbRun::Resume(const uint8_t previous[kAesCfbIvSize]) {
  std::memcpy(m_Feedback, previous, sizeof m_Feedback);
  m_Position = 0;
}

bool AesCfbEncrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  if (length > 0) AesCfbRun(key, keyLength, AesCfbRun::kEncrypt).Process(input, output, length);
  return false;
}

bool AesCfbDecrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength) {
  if (length > 0) AesCfbRun(key, keyLength, AesCfbRun::kDecrypt).Process(input, output, length);
  return false;
}
