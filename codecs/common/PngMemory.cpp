#include "codecs/common/PngMemory.h"

#include "foundation/ZcSecureZero.h"

namespace {

png_voidp PngClearingMalloc(png_structp /*png*/, png_alloc_size_t size) { return ZcClearingAlloc(size); }

void PngClearingFree(png_structp /*png*/, png_voidp block) { ZcClearingFree(block); }

// An error jumps back to the caller's setjmp without a word: what became of
// the read or the write is the caller's to say.
[[noreturn]] void PngQuietError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

void PngQuietWarning(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

png_structp PngCreateClearingReadStruct() {
  return png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngQuietError, PngQuietWarning, nullptr,
                                  PngClearingMalloc, PngClearingFree);
}

png_structp PngCreateClearingWriteStruct() {
  return png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngQuietError, PngQuietWarning, nullptr,
                                   PngClearingMalloc, PngClearingFree);
}
