// The object-file reader over any bytes, in text and in binary form, with the
// program's classes started (the raw file records and their preference, the
// time code, the track and video settings and the text object among them),
// then written back: what the foundation's own object-file targets
// cannot reach, since they know only the foundation's classes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/codecs/common/CodecFuzzSupport.h"
#include "fuzz/foundation/ObjectFileFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartCodecsForFuzzing();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAndSaveObjectFile("ZSTT" + bytes);
  ReadAndSaveObjectFile("ZSTB" + bytes);
  return 0;
}
