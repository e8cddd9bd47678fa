#include "platform/kernel/SecureZero.h"

#include <string.h>

void ZkSecureZero(void* data, size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}
