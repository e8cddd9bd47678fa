// The animation loader over any bytes, through its dispatcher: the GIF
// reader, then the TCA and sprite-area readers. Every record handed out must
// lie inside its memory, and a load must end cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

namespace {

int32_t CheckFrame(void* userData, const AnimImage* image, int32_t /*transparentPixel*/, const AnimImage* mask,
                   const uint32_t* palette, int32_t /*transparentIndex*/) {
  uint32_t sum = 0;
  for (const AnimImage* record : {image, mask}) {
    if (record == nullptr) continue;
    if (record->width < 1 || record->height < 1 || record->stride < 1) std::abort();
    // The first and the last byte of the record, so that a record larger
    // than its memory shows under the sanitizer.
    sum += record->pixels[0] + record->pixels[int64_t{record->stride} * record->height - 1];
  }
  if (palette != nullptr) sum += palette[255];
  *static_cast<uint32_t*>(userData) += sum;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // Screens and frames past the small ones cost time and find nothing more
  // (FuzzPictureClaims.h).
  // The loader takes whatever starts "GIF" for a GIF, of any version.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string format = bytes.compare(0, 3, "GIF") == 0 ? "gif" : FuzzFormatBySignature(bytes);
  if (!FuzzAnimationWorthReading(format, bytes)) return 0;
  // Sizes the program refuses raise its allocation alert: quiet.
  StartCodecsForFuzzing();
  // The stream only reads the bytes; the loader reads them into its own block.
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
  stream->Open();
  uint32_t sum = 0;
  (void)AnimLoadFile(*stream, nullptr, &CheckFrame, &sum);
  return 0;
}
