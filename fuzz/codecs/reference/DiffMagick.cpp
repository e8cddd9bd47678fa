// Our readers against magick's on the formats MagickCore reads.

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzReferenceStart(argc, argv, kMagick); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAgainstReference(data, size, kMagick);
  return 0;
}
