// The object-file reader over the typed images: any bytes as a whole object
// file, its records read one after another to the end of the input, each
// image written back in the text form. The seeds are committed image
// records (tests/image/typed/fixtures).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace {

void StartTypedImages() {
  static const bool done = [] {
    InstallShellServices(nullptr);
    GetDefaultShellServices().SetEcho(false);
    ZcTypedImageUnitStartup();
    ZcHookLists::Global().RunClassRegistration();
    return true;
  }();
  (void)done;
}

void WriteBack(ZcStreamable* object) {
  ZcMemoryStream out;
  ZcStream::UseTextParser(&out);
  out.WriteObject(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartTypedImages();
  GetDefaultShellServices().Forget();
  std::vector<uint8_t> block(data, data + size);
  ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  if (!codec.Read(stream, object, info, nullptr) || !object) return 0;
  WriteBack(object.Get());
  // Every further record, until the input ends or fails; each one consumes
  // input, so the loop is bounded by the input's size.
  for (size_t records = 0; records < size && !stream.HasFailed(); ++records) {
    ZcPtr<ZcStreamable> next = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    if (!next) break;
    WriteBack(next.Get());
  }
  return 0;
}
