// Our readers against stb_image's on BMP, TGA, PSD, PNM, GIF, PNG and JPEG files:
// its PNG and JPEG decoders are its own (MagickCore reads PNG through the
// libpng ours uses, and JPEG through our libjpeg).

#include "fuzz/codecs/reference/DifferentialFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzReferenceStart(argc, argv, kStb); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzAgainstReference(data, size, kStb);
  return 0;
}
