// Our readers against libtiff's on TIFF files.

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzReferenceStart(argc, argv, kLibtiff); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAgainstReference(data, size, kLibtiff);
  return 0;
}
