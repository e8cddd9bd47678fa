#pragma once
// FlicDecodeState: everything one read of an animation works on — the main
// header it decodes, the frame buffer of palette indices the chunks change
// from frame to frame, the palettes, and whether an overrun was reported.
// A reader, or a writer that appends to an existing file, makes one state
// per call, so that no file sees another's colours and a second operation
// started while one runs (progress steps pump messages) has its own.
//
// The frame and chunk readers and the chunk decoders are its operations; they
// answer 1 when the chunk (or frame) was applied and 0 when it failed. Every
// decoder takes its body whole first (where the file is in memory, where it
// lies) and never reads beyond it; stores outside the frame buffer are
// dropped. The frame buffer and the body buffers may hold a decrypted
// picture: they are wiped before release.

#include <cstdint>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/flic/FlicHeader.h"
#include "foundation/ZcSecureZero.h"
#include "image/core/ZcPalette.h"

class ZcStream;

using FlicBytes = std::vector<uint8_t, ZcSecureAllocator<uint8_t>>;

class FlicDecodeState {
 public:
  FlicDecodeState();

  // Takes `header` (its Width and Height bound every decoder) and makes the
  // frame buffer, Width x Height zeros. False, after the alert "Image
  // allocation failure", when the frame is too large to allocate; a frame of
  // no pixels is allowed (every store is then dropped).
  bool SetUp(const FlicHeader& fileHeader);

  // The frame at the stream's position: headers of other kinds that hold
  // chunks are passed over (FindFlicFrame), then the frame's `NChunks`
  // chunks are read; the stream ends at the frame's start + its `FRM Size`.
  // 0 when a chunk failed, when a frame head is cut, when the search meets a
  // `FRM Size` below 16 or past the stream's end, or when the frame's own
  // `FRM Size` is below 16 (it would lead back into itself).
  int32_t ReadFlicFrame(ZcStream& stream);
  // One chunk: its decoder by chunk id (unknown ids and postage stamps are
  // passed over); afterwards the stream stands at the chunk's start + `Size`.
  // On failure the stream is left where the decoder stopped.
  int32_t ReadFlicChunk(ZcStream& stream);

  // Palette packets (skip, count with 0 as 256, red-green-blue triples);
  // `shift` 2 widens 64 levels within 8 bits. Entries set get alpha 255;
  // colours past entry 255 are read and dropped.
  int32_t DecodeFlicPalette(ZcStream& stream, int32_t shift);
  // The frame's bytes in 1024-byte blocks; `size` counts the chunk header.
  int32_t DecodeFlicRaw(ZcStream& stream, int32_t size);
  // Every line as byte runs (a count byte of each line, unused, then signed
  // packets: 0..127 repeats a byte, -1..-128 copies bytes).
  int32_t DecodeFlicByteRun(ZcStream& stream, int32_t size);
  // Every pixel to index 0.
  void ClearFlicFrame();
  // Changed lines as 16-bit words against the previous frame.
  int32_t DecodeFlicWordDelta(ZcStream& stream, int32_t size);
  // A band of changed lines as bytes against the previous frame.
  int32_t DecodeFlicLineDelta(ZcStream& stream, int32_t size);

  const FlicHeader& Header() const { return header; }
  int32_t Width() const { return header.Width; }
  int32_t Height() const { return header.Height; }
  int64_t PixelCount() const { return static_cast<int64_t>(frame.size()); }

  FlicHeader header;
  FlicBytes frame;
  // The triples of the last palette packets, as read.
  uint8_t paletteScratch[3 * ZcPalette::kEntries] = {};
  // All zero, 256 entries, until a palette chunk sets them.
  ZcPalette palette;
  // The colours of the first frame, kept by a writer that appends.
  ZcPalette firstFramePalette;
  bool overrunReported = false;

 private:
  // The chunk body of `size` - 6 bytes, read whole; false (nothing read)
  // for a negative length or one the stream cannot deliver.
  static bool ReadFlicBody(ZcStream& stream, int32_t size, ZcStreamBlock& body);
  // Shows "FLC overrun" with `text` unless one was shown already.
  void ReportFlicOverrun(const char* text);
  void StoreFlicWord(int64_t pos, uint8_t first, uint8_t second);
};
