#pragma once
// Reading UTF-8 text a character at a time, whatever bytes it holds: the
// fonts draw it and standard error escapes it by the same reading.

#include <cstdint>

// Decodes the next character of UTF-8 text, advancing `p` past it. A byte
// that starts no whole, shortest-form sequence of a character (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate,
// a value past U+10FFFF) is read as a character of its own, its own value,
// and `p` advances by one.
uint32_t ZkNextCodepoint(const char*& p, const char* end);
