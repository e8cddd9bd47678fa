#include "foundation/ZcSecureZero.h"

#include <string>

void ZcSecureZero(void* data, size_t size) {
  // Volatile stores: the writes are kept although the block is freed next.
  volatile auto* bytes = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void ZcClearSecretText(ZcString& text) {
  std::string& bytes = text.Std();
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) ZcSecureZero(&bytes[0], bytes.size());
  bytes.clear();
}
