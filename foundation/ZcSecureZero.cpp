#include "foundation/ZcSecureZero.h"

#include <cstring>
#include <string>

void ZcSecureZero(void* data, size_t size) {
  if (size == 0) return;
  // A whole-block clear (a decrypted sound runs to megabytes, which stores
  // of one byte at a time took milliseconds over), then an empty statement
  // the compiler must take as reading the block: the stores are kept
  // although the block is freed next.
  std::memset(data, 0, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

void ZcClearSecretText(ZcString& text) {
  std::string& bytes = text.Std();
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) ZcSecureZero(&bytes[0], bytes.size());
  bytes.clear();
}
