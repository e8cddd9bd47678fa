// Our readers against giflib's on GIF files.

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzReferenceStart(argc, argv, kGiflib); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAgainstReference(data, size, kGiflib);
  return 0;
}
