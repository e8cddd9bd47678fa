// The object-file reader, text form: any bytes after the "ZSTT" magic.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/foundation/ObjectFileFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndSaveObjectFile("ZSTT" + std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
