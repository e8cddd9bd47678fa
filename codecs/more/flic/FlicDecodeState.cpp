#include "codecs/more/flic/FlicDecodeState.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"

FlicDecodeState::FlicDecodeState() {
  palette.count = ZcPalette::kEntries;
  firstFramePalette.count = ZcPalette::kEntries;
}

bool FlicDecodeState::SetUp(const FlicHeader& fileHeader) {
  const int64_t pixels = static_cast<int64_t>(fileHeader.Width) * fileHeader.Height;
  if (pixels > 0 && !ZcCheckAllocation(pixels, kZcUnknownInput, ZcAllocationKind::kImage)) return false;
  header = fileHeader;
  FlicBytes().swap(frame);
  frame.assign(static_cast<size_t>(pixels), 0);
  return true;
}

int32_t FlicDecodeState::ReadFlicFrame(ZcStream& stream) {
  FlicFrameHead head;
  if (!FindFlicFrame(stream, head)) return 0;
  int32_t result = 1;
  for (uint32_t k = 0; k < head.chunks; ++k) {
    if (ReadFlicChunk(stream) == 0) {
      result = 0;
      break;
    }
  }
  // A frame shorter than its own header would lead the next frame back into
  // this one: a file of one such frame declaring 65535 frames of 65535
  // empty chunks would take billions of steps.
  if (head.size < kFlicFrameHeaderSize) result = 0;
  SeekWithinStream(stream, head.start + head.size);
  return result;
}

int32_t FlicDecodeState::ReadFlicChunk(ZcStream& stream) {
  const int64_t start = stream.Tell();
  uint8_t head[kFlicChunkHeaderSize];
  if (stream.ReadBytes(head, sizeof head) != sizeof head) return 0;
  const uint32_t size = FlicLongAt(head);
  // The decoders take the size as a signed number: one above 2^31 reads as
  // negative and fails them.
  const int32_t signedSize = static_cast<int32_t>(size);
  int32_t decoded = 1;
  switch (FlicWordAt(head + 4)) {
    case kFlicPalette256: decoded = DecodeFlicPalette(stream, 0); break;
    case kFlicWordDelta: decoded = DecodeFlicWordDelta(stream, signedSize); break;
    case kFlicPalette64: decoded = DecodeFlicPalette(stream, 2); break;
    case kFlicLineDelta: decoded = DecodeFlicLineDelta(stream, signedSize); break;
    case kFlicClear: ClearFlicFrame(); break;
    case kFlicByteRun: decoded = DecodeFlicByteRun(stream, signedSize); break;
    case kFlicRaw: decoded = DecodeFlicRaw(stream, signedSize); break;
    default: break;  // postage stamps and kinds not known here
  }
  if (decoded == 0) return 0;
  SeekWithinStream(stream, start + size);
  return 1;
}

int32_t FlicDecodeState::DecodeFlicPalette(ZcStream& stream, int32_t shift) {
  uint8_t low = 0;
  uint8_t high = 0;
  if (stream.ReadBytes(&low, 1) != 1 || stream.ReadBytes(&high, 1) != 1) return 0;
  const int32_t packets = low | high << 8;
  int64_t index = 0;
  uint8_t triples[3 * ZcPalette::kEntries];
  for (int32_t packet = 0; packet < packets; ++packet) {
    uint8_t skip = 0;
    uint8_t count = 0;
    if (stream.ReadBytes(&skip, 1) != 1) return 0;
    index += skip;
    if (stream.ReadBytes(&count, 1) != 1) return 0;
    const int32_t colors = count == 0 ? ZcPalette::kEntries : count;
    const uint32_t bytes = static_cast<uint32_t>(3 * colors);
    if (stream.ReadBytes(triples, bytes) != bytes) return 0;
    // Colours past the last entry are read and dropped.
    for (int32_t j = 0; j < colors && index + j < ZcPalette::kEntries; ++j) {
      const size_t entry = static_cast<size_t>(index + j);
      std::memcpy(paletteScratch + 3 * entry, triples + 3 * j, 3);
      ZcRgba32Pixel& color = palette.entries[entry];
      color.red = static_cast<uint8_t>(triples[3 * j] << shift);
      color.green = static_cast<uint8_t>(triples[3 * j + 1] << shift);
      color.blue = static_cast<uint8_t>(triples[3 * j + 2] << shift);
      color.alpha = 255;
    }
    index += colors;
  }
  return 1;
}

int32_t FlicDecodeState::DecodeFlicRaw(ZcStream& stream, int32_t size) {
  const int64_t length = std::min<int64_t>(static_cast<int64_t>(size) - kFlicChunkHeaderSize, PixelCount());
  constexpr int64_t kBlock = 1024;
  for (int64_t offset = 0; offset < length; offset += kBlock) {
    const uint32_t ask = static_cast<uint32_t>(std::min(length - offset, kBlock));
    // A short block is kept where it landed; the next one still goes to the
    // next block of the frame.
    if (stream.ReadBytes(frame.data() + offset, ask) == 0) return 0;
  }
  return 1;
}

int32_t FlicDecodeState::DecodeFlicByteRun(ZcStream& stream, int32_t size) {
  ZcStreamBlock block;
  if (!ReadFlicBody(stream, size, block)) return 0;
  const uint8_t* const body = block.Data();
  const size_t length = block.Size();
  const int64_t width = Width();
  const int64_t pixels = PixelCount();
  size_t p = 0;
  for (int64_t line = 0; line < Height(); ++line) {
    if (p >= length) return 0;
    ++p;  // the line's packet count, not needed
    int64_t pos = line * width;
    for (int64_t x = 0; x < width;) {
      if (p >= length) return 0;
      const int32_t count = static_cast<int8_t>(body[p++]);
      const int64_t run = count < 0 ? -count : count;
      // A run reaching past the last row stops at the frame's end.
      const int64_t kept = std::max<int64_t>(0, std::min(run, pixels - pos));
      if (count < 0) {
        if (length - p < static_cast<size_t>(run)) return 0;
        if (kept > 0) std::memcpy(frame.data() + pos, body + p, static_cast<size_t>(kept));
        p += static_cast<size_t>(run);
      } else {
        if (p >= length) return 0;
        if (kept > 0) std::memset(frame.data() + pos, body[p], static_cast<size_t>(kept));
        ++p;
      }
      x += run;
      pos += run;
    }
  }
  return 1;
}

void FlicDecodeState::ClearFlicFrame() { std::fill(frame.begin(), frame.end(), 0); }

bool FlicDecodeState::ReadFlicBody(ZcStream& stream, int32_t size, ZcStreamBlock& body) {
  const int64_t length = static_cast<int64_t>(size) - kFlicChunkHeaderSize;
  if (length < 0) return false;
  if (length == 0) return true;
  // A body the file cuts short leaves the frame as it was, not whole: a cut
  // file, said as every reader's is ("Only part of the picture could be
  // read"), with no alert of its own.
  if (length > StreamBytesLeft(stream)) return false;
  if (!ZcCheckAllocation(length, StreamBytesLeft(stream), ZcAllocationKind::kMemory)) return false;
  return body.Take(stream, static_cast<size_t>(length)) && body.Missing() == 0;
}
