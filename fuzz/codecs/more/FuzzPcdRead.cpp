// The Photo CD reader alone over any bytes: image packs and overview packs
// cut anywhere, orientation bytes, levels that end inside a row group. The
// kind of pack comes from the reader's own identification, as in the codec
// choice; bytes it refuses are read as an image pack.

#include <string>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  ZcString className;
  uint32_t code = 0;
  codec->Identify(stream, className, code);
  FuzzOneRead(data, size, "fuzz-input.pcd", codec.Get());
  return 0;
}
