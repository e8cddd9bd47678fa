#pragma once
// Small helpers of the crypt tests.

#include <cstdint>
#include <string>
#include <vector>

#include "crypt/Sha256.h"

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}
inline std::string Hex(const Bytes& bytes) { return Hex(bytes.data(), bytes.size()); }

inline Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A deterministic byte pattern: byte i is (i * 7 + 3) mod 256.
inline Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

inline std::string DigestHex(const Bytes& data) {
  uint8_t digest[kSha256DigestSize];
  Sha256Digest(data.data(), data.size(), digest);
  return Hex(digest, sizeof digest);
}
