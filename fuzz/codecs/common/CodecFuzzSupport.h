#pragma once
// What the codec fuzz targets share: the program's own start-up (image
// classes, image services, every codec in its order), messages kept quiet
// and kept nowhere, and one read of any bytes, which must end cleanly and
// leave either nothing or an image of at least one pixel. The first byte of
// an input picks the storage the readers fill (odd: tiled images, even:
// images of one pixel block), so both storages meet every reader; the file
// is the rest.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ZcCodec.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "fuzz/codecs/common/FuzzPictureClaims.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "program/ModuleStartups.h"

// The default services keep every message shown and every log entry: memory
// kept from one input to the next makes libFuzzer turn its leak check off
// after every input. These show nothing and keep nothing.
class FuzzDiscardingShellServices : public ZcDefaultShellServices {
 public:
  bool ShowMessage(const ZcString&, const ZcString&, int32_t, int32_t) override { return false; }
  bool LogMessage(const ZcString&, bool, bool) override { return false; }
};

inline void StartCodecsForFuzzing() {
  static const bool done = [] {
    static FuzzDiscardingShellServices discarding;
    InstallShellServices(&discarding);
    RunModuleStartups();
    RunClassRegistrationHooks();
    return true;
  }();
  (void)done;
}

// Reads the bytes after the first as a stream named `name` through the
// codec choice (`codec` null) or through one codec's Read, into tiled images
// when the first byte is odd, and checks what it left. A file whose header
// claims a picture past the small ones but within what the readers allow
// is not read (FuzzPictureClaims.h).
inline void FuzzOneRead(const uint8_t* data, size_t size, const char* name, ZcCodec* codec) {
  if (size == 0) return;
  StartCodecsForFuzzing();
  const bool tiled = (data[0] & 1) != 0;
  // One buffer for every input: a new one for each, of up to a megabyte for
  // a Photo CD pack, was mapped, faulted in and unmapped every time.
  static std::string bytes;
  bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string format = codec == nullptr ? FuzzFormatBySignature(bytes) : FuzzFormatOfName(name);
  if (!FuzzClaimWorthReading(format, bytes)) return;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream->SetPath(ZcString(name));
  ZcPtr<ZcImageStreamInfo> imageInfo = ZcMake<ZcImageStreamInfo>();
  imageInfo->quiet = true;
  imageInfo->tiled = tiled;
  ZcPtr<ZcStreamingInfo> info = imageInfo;
  ZcPtr<ZcStreamable> result;
  if (codec == nullptr) {
    ZcCodec::ReadAny(*stream, result, ZcString("ZcImage"), info);
  } else {
    codec->Read(*stream, result, info, nullptr);
  }
  if (!result) return;
  ZcImage* image = AsImage(result.Get());
  if (image == nullptr) {
    const ZcImageList* list = dynamic_cast<const ZcImageList*>(result.Get());
    if (list == nullptr) std::abort();  // a codec asked for images read something else
    image = list->GetCurrentImage();
    if (image == nullptr) return;
  }
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  if (width < 1 || height < 1) std::abort();
}
