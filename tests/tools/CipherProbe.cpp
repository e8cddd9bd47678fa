// cipher-probe: encrypts a file as "zcx-tool encrypt" does (the file engine,
// its worker threads, the default options), then looks through its own
// memory for the bytes the tests name: what a cipher run leaves on the
// workers' stacks and in freed memory once it has ended.
//
//   cipher-probe IN OUT PASSWORD COMPLEMENTS...
//
// Each COMPLEMENTS is the hexadecimal of the bytes looked for, each byte
// complemented, so the probe never holds them itself. One line a pattern:
// "none", "found N", or "unreadable" when its memory could not be read.
// Exit code 0 after a run, 1 when the encryption failed, 64 for bad
// arguments.

#include <cstdio>
#include <string>
#include <vector>

#include "crypt/ZcxFileEngine.h"
#include "platform/testing/OwnMemory.h"

namespace {

bool HexBytes(const char* text, std::vector<uint8_t>& bytes) {
  const std::string hex(text);
  if (hex.empty() || hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return false;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: cipher-probe IN OUT PASSWORD COMPLEMENTS...\n", stderr);
    return 64;
  }
  std::vector<std::vector<uint8_t>> patterns;
  for (int i = 4; i < argc; ++i) {
    std::vector<uint8_t> bytes;
    if (!HexBytes(argv[i], bytes)) {
      std::fprintf(stderr, "cipher-probe: not hexadecimal pairs: %s\n", argv[i]);
      return 64;
    }
    patterns.push_back(bytes);
  }
  if (ZcxEncryptFile(ZcString(argv[1]), ZcString(argv[2]), ZcString(argv[3]), ZcString(), ZcxFlags::Defaults()) !=
      ZcxStatus::kDone) {
    return 1;
  }
  for (const std::vector<uint8_t>& pattern : patterns) {
    const ZhMemoryLook look = ZhFindInOwnMemory(pattern);
    const size_t found = look.found.size();
    if (!look.readable) {
      std::puts("unreadable");
    } else if (found == 0) {
      std::puts("none");
    } else {
      std::printf("found %zu\n", found);
    }
  }
  return 0;
}
