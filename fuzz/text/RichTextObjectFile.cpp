// Rich text in object files: any bytes read as an object file ("ZSTT" text
// or "ZSTB" binary form), with the character, font and rich-text classes
// registered; what arrived is written back with and without object numbers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "text/ZcCharFontPair.h"
#include "text/ZcLogFont.h"
#include "text/ZcRichText.h"

namespace {

void RegisterOnce() {
  static const bool done = [] {
    InstallShellServices(nullptr);
    GetDefaultShellServices().SetEcho(false);
    RegisterZcCharFontPair(true);
    RegisterZcLogFont(true);
    RegisterZcRichText(true);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterOnce();
  GetDefaultShellServices().Forget();
  std::vector<uint8_t> block(data, data + size);
  ZcPtr<ZcStreamable> object;
  {
    ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
    ZcCodecZst codec;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr) || !object) return 0;
  }
  for (const bool indexMode : {true, false}) {
    ZcMemoryStream out;
    ZcStream::UseTextParser(&out);
    out.GetParser()->SetObjectIndexMode(indexMode);
    ZcCodecZst codec;
    ZcPtr<ZcStreamingInfo> info;
    static_cast<void>(codec.Write(out, object.Get(), info, nullptr));
  }
  return 0;
}
