// The Photo CD reader alone over any bytes: image packs and overview packs
// cut anywhere, orientation bytes, levels that end inside a row group. The
// kind of pack comes from the reader's own identification of the same bytes
// Read is given (those after the storage byte), as in the codec choice;
// bytes it refuses are read as an image pack.
//
// Photo CD levels have sizes the format fixes, so a whole read is costly
// whatever the bytes hold; the decoder's switches keep each read small while
// every step of it still runs on the file's bytes. A pack of at most 800,000
// bytes is read at its Base/16 level (the same conversion, histogram and
// tone pass as Base, over a sixteenth of the pixels: a pack of 46 KB is read
// whole, where Base/4 asked for 200 KB and four times the work). A larger
// one takes its histogram from Base/16 too and decodes its coded levels in a
// window of the top 16 rows and left 512 columns: its code tables are read,
// every coded line's header is walked, and the lines in the window are
// decoded whole (the code is the same for every line; only the samples kept
// are the window's, where all 3072 were converted into the picture).
// Overview packs are read whole.
//
// The coded levels begin past the plain ones, at byte 786,432 of a pack, so
// a pack that has them is made here from a short input rather than mutated
// at 800 KB a time: after the storage byte, a kind byte; when it is odd, the
// input's first 45,056 bytes (the header and Base/16, all a coded read takes
// of the plain levels besides Base's window) begin the pack, zeros fill it
// to the coded levels and the rest of the input follows there. When it is
// even, or the pack is an overview pack (which has no coded levels: made so,
// it held twenty thumbnails of zeros, each read whole), the rest is the pack
// as it is. A crash input's pack is made the same way for its regression
// case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

namespace {

constexpr size_t kPlainHeadBytes = 45056;
constexpr size_t kCodedLevelsAt = 786432;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > UINT32_MAX) return 0;
  const uint8_t* rest = data + 2;
  const size_t restSize = size - 2;
  auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
  // Identify looks at the first 2055 bytes at most, which a made pack
  // begins with as they are.
  std::string head(reinterpret_cast<const char*>(rest), std::min<size_t>(restSize, 4096));
  ZcMemoryStream stream(head.data(), static_cast<uint32_t>(head.size()), false);
  stream.Open();
  ZcString className;
  uint32_t code = 0;
  codec->Identify(stream, className, code);
  // The storage byte, then the pack, in one buffer for every input (see
  // FuzzOneRead).
  static std::vector<uint8_t> input;
  input.assign(data, data + 1);
  if ((data[1] & 1) != 0 && !codec->overviewPack && restSize > kPlainHeadBytes) {
    input.insert(input.end(), rest, rest + kPlainHeadBytes);
    input.resize(1 + kCodedLevelsAt, 0);
    input.insert(input.end(), rest + kPlainHeadBytes, rest + restSize);
  } else {
    input.insert(input.end(), rest, rest + restSize);
  }
  PcdSwitches& switches = PcdDecoderSwitches();
  switches.plainLevel = 16;
  const bool coded = !codec->overviewPack && input.size() - 1 > ZcCodecPCD::kBaseOnlyLimit;
  switches.columnRegion = coded ? "0+512" : "";
  switches.rowRegion = coded ? "0+16" : "";
  FuzzOneRead(input.data(), input.size(), "fuzz-input.pcd", codec.Get());
  return 0;
}
