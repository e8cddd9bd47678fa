#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/Kernel32.h"

namespace {
// The module handle of the program: a small value (as on Windows, where the
// program's image is usually loaded at 0x00400000), so that it survives being
// stored in a 32-bit window long.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName == nullptr ? kProgramModule : nullptr; }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// Major version in the low byte, minor in the next, the build in the high
// word; the high bit clear marks the NT family.
DWORD GetVersion() { return (9200u << 16) | (2u << 8) | 6u; }

LPSTR lstrcpyA(LPSTR dest, LPCSTR source) {
  if (dest == nullptr || source == nullptr) return nullptr;
  std::memmove(dest, source, std::strlen(source) + 1);
  return dest;
}

LPSTR lstrcpynA(LPSTR dest, LPCSTR source, int size) {
  if (dest == nullptr || source == nullptr || size <= 0) return nullptr;
  const size_t limit = static_cast<size_t>(size) - 1;
  const size_t length = std::min(std::strlen(source), limit);
  std::memmove(dest, source, length);
  dest[length] = '\0';
  return dest;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  a = a ? a : "";
  b = b ? b : "";
  for (; *a && UpperAscii(*a) == UpperAscii(*b); ++a, ++b) {
  }
  const int diff = static_cast<unsigned char>(UpperAscii(*a)) - static_cast<unsigned char>(UpperAscii(*b));
  return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}
