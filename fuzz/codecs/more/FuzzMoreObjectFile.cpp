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
#include "platform/backend/headless/HeadlessBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartCodecsForFuzzing();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAndSaveObjectFile("ZSTT" + bytes);
  ReadAndSaveObjectFile("ZSTB" + bytes);
  // A window an object file names may put up a note (a status bar of height
  // 0 has no buffer), which the headless back end records: one kept from
  // each input to the next makes libFuzzer turn its leak check off. The
  // records go.
  ZhHeadlessBackend::Instance().Reset();
  return 0;
}
