#pragma once
// Clearing memory, and files, that held printed or decrypted content before
// they are released, in a way the compiler cannot drop as a dead store.

#include <cstddef>
#include <cstdint>

void ZkSecureZero(void* data, size_t size);

// Writes zeros over the first `size` bytes of the file open at `fd`, from its
// start; stops at the first write the file refuses.
void ZkZeroFileBytes(int fd, uint64_t size);
