#pragma once
// AES-256 in CFB mode with 128-bit segments (NIST SP 800-38A) over a whole
// buffer, through mbed TLS. Every encryption of the system goes through these
// two functions: encrypted files, the encrypted editor text and the stored salt.
//
// Each call starts afresh from the fixed IV at position 0 and keeps nothing,
// so equal key and input always give equal output. The key is any number of
// bytes laid over a 32-byte AES key and the IV in a row:
//   bytes 0-31  the AES-256 key (a shorter key is padded with zero bytes);
//   bytes 32-47 replace the IV's bytes from its start (as many as there are);
//   bytes 48-   take no part.
// Files written with unhashed keys longer than 32 bytes depend on that rule.

#include <cstddef>
#include <cstdint>

constexpr size_t kAesCfbKeySize = 32;
constexpr size_t kAesCfbIvSize = 16;

// The IV of every call, before the key's bytes 32-47 are laid over it.
extern const uint8_t kAesCfbFixedIv[kAesCfbIvSize];

// Both write exactly `length` bytes to `output`, a buffer separate from
// `input`, and return false: a wrong key gives wrong bytes, not an error.
bool AesCfbEncrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength);
bool AesCfbDecrypt(const uint8_t* input, uint8_t* output, size_t length, const uint8_t* key, uint32_t keyLength);
