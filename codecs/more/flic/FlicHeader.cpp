/*
 * Takes the reader into an animation: first the main header is checked and unpacked, then the
 * stream is moved to the next frame each time one is wanted. Numbers are put together from bytes,
 * so the stream's byte order setting plays no part. The search starts at the stream's current
 * position, not at the header's frame offsets.
 */
#include "codecs/more/flic/FlicHeader.h"

#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

int32_t ReadFlicHeader(FlicHeader& header, ZcStream& stream) {
  stream.Seek(0);
  uint8_t bytes[kFlicHeaderSize];
  ReadBlockZeroFilled(stream, bytes, sizeof bytes);
  // Missing bytes read as 0, so a file that ends before byte 6 fails this test.
  const uint16_t magic = FlicWordAt(bytes + 4);
  if (magic != kFliMagic && magic != kFlcMagic) {
    ShowMessage(ZcString("File is not recognized as a .FLI or .FLC image."), ZcString(), kMessageAlert, 0);
    return 1;
  }
  FlicHeader read;
  read.FLISize = FlicLongAt(bytes);
  read.Magic = magic;
  read.NFrames = FlicWordAt(bytes + 6);
  read.Width = FlicWordAt(bytes + 8);
  read.Height = FlicWordAt(bytes + 10);
  read.BitPlanes = FlicWordAt(bytes + 12);
  read.Flags = FlicWordAt(bytes + 14);
  if (magic == kFliMagic) {
    // FLI: a 16-bit delay, and nothing after byte 18 is used.
    read.Jiffies = FlicWordAt(bytes + 16);
  } else {
    read.Jiffies = FlicLongAt(bytes + 16);
    // Whole-number division: a delay of 25 becomes 2, and one below 10 becomes 0.
    if (read.Flags == 3) read.Jiffies /= 10;
    read.Reserved1 = FlicWordAt(bytes + 20);
    read.CreateDate = FlicLongAt(bytes + 22);
    read.CreateNum = FlicLongAt(bytes + 26);
    read.ModDate = FlicLongAt(bytes + 30);
    read.ModNum = FlicLongAt(bytes + 34);
    read.XAspect = FlicWordAt(bytes + 38);
    read.YAspect = FlicWordAt(bytes + 40);
    std::memcpy(read.Reserved2, bytes + 42, sizeof read.Reserved2);
    read.Frame1Offs = FlicLongAt(bytes + 80);
    read.Frame2Offs = FlicLongAt(bytes + 84);
    std::memcpy(read.Reserved3, bytes + 88, sizeof read.Reserved3);
  }
  header = read;
  return 0;
}

bool FindFlicFrame(ZcStream& stream, FlicFrameHead& found) {
  const int64_t streamSize = stream.GetSize();
  int64_t start = stream.Tell();
  // A size of 0 makes the first pass look where the stream already stands.
  int64_t size = 0;
  for (;;) {
    SeekWithinStream(stream, start + size);
    start = stream.Tell();
    uint8_t head[kFlicFrameHeaderSize];
    if (stream.ReadBytes(head, sizeof head) != sizeof head) return false;
    size = FlicLongAt(head);
    // The kind is tested before the size, so a frame's own size is handed back unjudged and
    // callers must check it.
    if (FlicWordAt(head + 4) == kFlicFrameMagic) {
      found = FlicFrameHead{start, size, FlicWordAt(head + 6)};
      return true;
    }
    // A size of 0 would lead back to the same header for ever.
    if (size < kFlicFrameHeaderSize || start + size > streamSize) {
      SeekWithinStream(stream, streamSize);
      return false;
    }
  }
}
