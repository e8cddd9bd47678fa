#pragma once
// The layout of an Autodesk Animator animation (".fli", ".flc"): a 128-byte
// main header, then frames; a frame is a 16-byte frame header and its
// chunks; a chunk is a 6-byte chunk header and its body. Every number is
// little-endian and unaligned. FLI files use only the first 18 bytes of the
// main header (a 16-bit frame delay); FLC files use all of it.

#include <cstdint>

class ZcStream;

constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr uint16_t kFlicFrameMagic = 0xF1FA;
constexpr int32_t kFlicHeaderSize = 128;
constexpr int32_t kFlicFrameHeaderSize = 16;
constexpr int32_t kFlicChunkHeaderSize = 6;

// Chunk ids.
constexpr uint16_t kFlicPalette256 = 4;
constexpr uint16_t kFlicWordDelta = 7;
constexpr uint16_t kFlicPalette64 = 11;
constexpr uint16_t kFlicLineDelta = 12;
constexpr uint16_t kFlicClear = 13;
constexpr uint16_t kFlicByteRun = 15;
constexpr uint16_t kFlicRaw = 16;
constexpr uint16_t kFlicPostageStamp = 18;

// The main header, field by field in file order. `Jiffies` is the frame delay
// in 1/70 s, 32 bits for FLI files too.
struct FlicHeader {
  uint32_t FLISize = 0;
  uint16_t Magic = 0;
  uint16_t NFrames = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t BitPlanes = 0;
  uint16_t Flags = 0;
  uint32_t Jiffies = 0;
  uint16_t Reserved1 = 0;
  uint32_t CreateDate = 0;
  uint32_t CreateNum = 0;
  uint32_t ModDate = 0;
  uint32_t ModNum = 0;
  uint16_t XAspect = 0;
  uint16_t YAspect = 0;
  uint8_t Reserved2[38] = {};
  uint32_t Frame1Offs = 0;
  uint32_t Frame2Offs = 0;
  uint8_t Reserved3[40] = {};
};

// Reads the main header at the stream's position 0 into `header`: 0 when it
// is an FLI or FLC header, 1 for any other magic, after the alert "File is
// not recognized as a .FLI or .FLC image." (then `header` is unchanged). An
// FLC header with `Flags` 3 counts its delay in 1/700 s: `Jiffies` is divided
// by 10. An FLI header holds zeros from `Reserved1` on. The stream ends at
// position 128 (or at its end, when it is shorter; missing bytes read as 0).
int32_t ReadFlicHeader(FlicHeader& header, ZcStream& stream);

// A frame's head, as the frame search finds it.
struct FlicFrameHead {
  int64_t start = 0;  // where its 16-byte header begins
  int64_t size = 0;   // its FRM Size
  uint16_t chunks = 0;
};

// The frame at the stream's position: the first header of the frame kind
// (0xF1FA). Headers of other kinds (a prefix 0xF100 among them), whatever
// their chunk count, are passed over by their size, which must lead forward
// and stay inside the stream, or the search could go on forever. True with
// its head and the stream at its first chunk; false when a head is cut (the
// stream where that read stopped) or a size passed over is below 16 or
// leads past the stream's end (the stream at its end). The reader's check
// of the first frame and the frame read both search through here, so they
// judge the same frame.
bool FindFlicFrame(ZcStream& stream, FlicFrameHead& found);

// Little-endian numbers put together from bytes, for bodies read as blocks.
inline uint16_t FlicWordAt(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline uint32_t FlicLongAt(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
