// The object-file reader, binary form: any bytes after the "ZSTB" magic.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/foundation/ObjectFileFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndSaveObjectFile("ZSTB" + std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
