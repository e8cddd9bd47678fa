/*
 * Converts between bytes, hex text and files for the crypt tests, and supplies repeatable input
 * and the table of golden files. Functions and table are inline because several test programs'
 * sources include this header.
 */
#pragma once
// Small helpers of the crypt tests.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypt/Sha256.h"

using Bytes = std::vector<uint8_t>;

// Gives two lower-case digits per byte, high half first, so 0x0f becomes "0f". Expected strings in
// the tests must be lower case to match.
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
  // Stops before an unpaired last digit: "7c3" gives the single byte 0x7c. A pair with no number
  // in it makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A deterministic byte pattern: byte i is (i * 7 + 3) mod 256.
inline Bytes Pattern(size_t size) {
  Bytes bytes(size);
  // The cast keeps the low 8 bits: byte 36 is 255 and byte 37 wraps to 6. Each byte depends on its
  // index alone, so a shorter pattern is a prefix of a longer one.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// Hashes with whichever engine is selected at the time, which lets the engine tests reuse it.
inline std::string DigestHex(const Bytes& data) {
  uint8_t digest[kSha256DigestSize];
  Sha256Digest(data.data(), data.size(), digest);
  return Hex(digest, sizeof digest);
}

// A file that can't be opened reads as empty.
inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A golden file of tests/crypt/fixtures.
inline Bytes ReadFixture(const std::string& name) { return ReadFileBytes(std::string(ZCX_FIXTURE_FOLDER) + "/" + name); }

// The golden files: each decrypts to plain.txt with its password and salt.
struct GoldenFile {
  const char* file;
  const char* password;
  const char* salt;
  int flags;
  // False for a file that decrypts only when unverified input is allowed.
  bool trailer;
};
inline const GoldenFile kGoldenFiles[] = {
    {"flags-00.zcx", "an unhashed password of forty bytes, ok!", "", 0x00, true},
    {"flags-06.zcx", "correct horse battery staple", "", 0x06, true},
    {"flags-07.zcx", "gr\xc3\xbcn password", "0x4e1ba4daf18dff9f921ee7fab6fa39c8", 0x07, true},
    {"bare.zcx", "older password", "", 0x00, false},
};
