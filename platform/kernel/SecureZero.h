#pragma once
// Clearing memory that held printed or decrypted content before it is
// released, in a way the compiler cannot drop as a dead store.

#include <cstddef>

void ZkSecureZero(void* data, size_t size);
