#pragma once
// Random bytes from the operating system, for everything that protects a
// secret (a new salt, for one). Never a seeded generator.

#include <cstddef>
#include <string>

// Fills `count` bytes of `buffer` from the system's random source (getrandom),
// waiting, if need be, until the source is ready. False when the source
// fails; the buffer is then zero-filled, never left half random.
bool ZkRandomBytes(void* buffer, size_t count);

// `count` bytes at `bytes` as lowercase hexadecimal digits, two a byte: the
// form the program's random ids are named in.
std::string ZkHexOf(const void* bytes, size_t count);
