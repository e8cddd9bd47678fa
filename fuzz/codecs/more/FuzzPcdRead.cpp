// The Photo CD reader alone over any bytes: image packs and overview packs
// cut anywhere, orientation bytes, levels that end inside a row group. The
// kind of pack comes from the reader's own identification of the same bytes
// Read is given (those after the storage byte), as in the codec choice;
// bytes it refuses are read as an image pack.
//
// Photo CD levels have sizes the format fixes, so a whole read is costly
// whatever the bytes hold; the decoder's switches keep each read small while
// every step of it still runs on the file's bytes. A pack of at most 800,000
// bytes is read at its Base/4 level (the same conversion, histogram and tone
// pass as Base, over a quarter of the pixels). A larger one decodes its coded
// levels in a window of the top 64 rows: its code tables are read, every
// coded line's header is walked, and the lines in the window are decoded
// (the code is the same for every line). Overview packs are read whole.

#include <algorithm>
#include <string>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
  // Identify looks at the first 2055 bytes at most.
  std::string head(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 4096));
  ZcMemoryStream stream(head.data(), static_cast<uint32_t>(head.size()), false);
  stream.Open();
  ZcString className;
  uint32_t code = 0;
  codec->Identify(stream, className, code);
  PcdSwitches& switches = PcdDecoderSwitches();
  switches.quarterBase = true;
  const bool coded = !codec->overviewPack && size - 1 > ZcCodecPCD::kBaseOnlyLimit;
  switches.columnRegion = coded ? "0+3072" : "";
  switches.rowRegion = coded ? "0+64" : "";
  FuzzOneRead(data, size, "fuzz-input.pcd", codec.Get());
  return 0;
}
