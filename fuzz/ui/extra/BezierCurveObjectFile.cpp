// Bezier curves in object files: any bytes read as an object file ("ZSTT"
// text or "ZSTB" binary form), with the curve registered beside the
// foundation's classes (the tree list among them, a misfit for a
// sub-curve); what arrived is written back with and without object numbers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/foundation/ObjectFileFuzzSupport.h"
#include "ui/extra/data/ZcBezierCurve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterFuzzClasses();
    RegisterZcBezierCurve(true);
    return true;
  }();
  (void)registered;
  ReadAndSaveObjectFile(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
