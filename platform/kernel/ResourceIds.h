#pragma once
// Resources found by a file name through a number. The layout text and the
// skin images are stored under a 16-bit integer id computed from their file
// name, so the program and the build step that embeds them must compute the
// same id. Header-only, because the build-time generator uses it too.
//
// The hash adds each byte, taken as a signed 8-bit value, times 8i + 1 for
// its index i, wrapping modulo 2^32; the remainder keeps the sign of the sum.
// The resource number is 80000 + (hash mod 10000) and the id its low 16 bits.

#include <cstddef>
#include <cstdint>

inline int32_t ZkResourceNameHash(const char* bytes, size_t length, int32_t modulus) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) {
    const int32_t value = static_cast<signed char>(bytes[i]);
    sum += static_cast<uint32_t>(value) * static_cast<uint32_t>(8 * i + 1);
  }
  const int32_t hash = static_cast<int32_t>(sum);
  // A modulus of 0 or -1 would be undefined; no caller passes one.
  if (modulus == 0 || modulus == -1) return modulus == 0 ? hash : 0;
  return hash % modulus;
}

inline constexpr int32_t kZkResourceNumberBase = 80000;
inline constexpr int32_t kZkResourceHashModulus = 10000;

// 80000 + (hash mod 10000): the number a failed lookup reports.
inline int32_t ZkResourceNumberForName(const char* bytes, size_t length) {
  return kZkResourceNumberBase + ZkResourceNameHash(bytes, length, kZkResourceHashModulus);
}

// The id the resource is stored and searched under.
inline uint16_t ZkResourceIdForName(const char* bytes, size_t length) {
  return static_cast<uint16_t>(static_cast<uint32_t>(ZkResourceNumberForName(bytes, length)) & 0xFFFFu);
}
