// Our readers against stb's on BMP, TGA, PSD, PNM and GIF files.

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzReferenceStart(argc, argv, kStb); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAgainstReference(data, size, kStb);
  return 0;
}
