#include "codecs/common/PngMemory.h"

#include "foundation/ZcSecureZero.h"

namespace {

png_voidp PngClearingMalloc(png_structp /*png*/, png_alloc_size_t size) { return ZcClearingAlloc(size); }

void PngClearingFree(png_structp /*png*/, png_voidp block) { ZcClearingFree(block); }

}  // namespace

png_structp PngCreateClearingReadStruct() {
  return png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr, PngClearingMalloc,
                                  PngClearingFree);
}

png_structp PngCreateClearingWriteStruct() {
  return png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr, PngClearingMalloc,
                                   PngClearingFree);
}
