// The animation loader over any bytes: the GIF reader's walks, canvas,
// merge and disposal and the LZW decoder. Every frame handed out must lie
// inside its canvas record, and a load must end cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

namespace {

int32_t CheckFrame(void* userData, const AnimImage* image, int32_t /*key*/, const AnimImage* mask,
                   const uint32_t* palette, int32_t /*transparentIndex*/) {
  if (image->width < 1 || image->height < 1 || palette == nullptr) std::abort();
  // Touch the last byte of both records (a canvas every pixel of which an
  // image drew goes without its mask), so a record larger than its memory
  // shows under the sanitizer.
  uint32_t sum = image->pixels[int64_t{image->stride} * (image->height - 1) + image->stride - 1];
  if (mask != nullptr) sum += mask->pixels[int64_t{mask->stride} * (mask->height - 1) + mask->width - 1];
  *static_cast<uint32_t*>(userData) += sum;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // Screens past the small ones cost time and find nothing more
  // (FuzzPictureClaims.h).
  if (!FuzzClaimWorthReading("gif", std::string(reinterpret_cast<const char*>(data), size))) return 0;
  // Canvas sizes the program refuses raise its allocation alert: quiet.
  StartCodecsForFuzzing();
  // The stream only reads the bytes; it neither owns nor changes them.
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
  stream->Open();
  uint32_t sum = 0;
  (void)AnimLoadFile(*stream, nullptr, &CheckFrame, &sum);
  return 0;
}
