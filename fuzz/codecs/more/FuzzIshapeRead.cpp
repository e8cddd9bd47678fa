// The Ishape reader alone over any text: line rules, numbers of any form,
// polygons of any size, fitted and drawn on a small canvas so that each
// input stays quick.

#include "codecs/more/ZcCodecIsh.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartCodecsForFuzzing();
  static ZcCodecIsh codec;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream->SetPath(ZcString("fuzz-input.ish"));
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->quiet = true;
  info->frameSize = ZcPoint(64, 48);
  ZcPtr<ZcStreamable> result;
  codec.Read(*stream, result, info, nullptr);
  ZcImage* image = AsImage(result.Get());
  if (result && image == nullptr) std::abort();
  int32_t width = 0;
  int32_t height = 0;
  if (image != nullptr) image->GetSize(width, height);
  if (image != nullptr && (width != 64 || height != 48)) std::abort();
  return 0;
}
