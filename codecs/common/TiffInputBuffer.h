#pragma once
// TiffInputBuffer: the coded bytes of one TIFF strip, read from the file's
// stream in blocks for the strip decoders. Where the stream keeps its bytes
// in memory (the decrypted file the view reads) the strip is one block,
// taken where it lies, read only and never copied; from any other stream,
// and under FillOrder 2, it is read in blocks of kSize bytes.
//
// A strip ends where the first of two ends comes: its byte count (the
// StripByteCounts value) or the end of the stream. Past it the decoders get
// no bytes, so a cut or lying strip stops them instead of feeding them old or
// invented data. Each decoder call owns its buffer; nothing carries over from
// one strip to the next. A strip stored under FillOrder 2 reaches the
// decoders with every byte's bits turned round, as if stored under
// FillOrder 1.

#include <cstddef>
#include <cstdint>

class ZcStream;

// Where one strip's coded bytes lie in the stream.
struct TiffStrip {
  ZcStream* stream = nullptr;
  uint32_t offset = 0;     // absolute position in the stream
  uint32_t byteCount = 0;  // the most bytes the strip may hold
  bool reverseBits = false;  // FillOrder 2: each byte's least significant bit first
};

// Turns round the bits of each of `count` bytes: bit 0 becomes bit 7.
void TiffReverseBits(uint8_t* bytes, size_t count);

// What a strip decoder did: the bytes it put into the output, and whether it
// met data that is no valid strip (a code the table cannot hold, more data
// than the room left, a strip that cannot be reached). A strip that simply
// ends early is not a failure: `written` tells how far it came.
struct TiffStripResult {
  size_t written = 0;
  bool failed = false;
  // The codes were decoded on, but are damaged: a run went on past its
  // row's end (a PackBits run or literal, a modified Huffman run past the
  // width; each row is coded on its own, so what they held past the row was
  // dropped, and the rows after it may not be what the writer meant), or an
  // LZW code named an entry past the one the table makes next.
  bool codesDamaged = false;
};

class TiffInputBuffer {
 public:
  static constexpr uint32_t kSize = 2048;

  explicit TiffInputBuffer(const TiffStrip& strip) : m_Strip(strip), m_Left(strip.byteCount) {}
  TiffInputBuffer(const TiffInputBuffer&) = delete;
  TiffInputBuffer& operator=(const TiffInputBuffer&) = delete;

  // Moves the stream to the strip's first byte; false when the stream cannot
  // stand there (no stream, or an offset past its end).
  [[nodiscard]] bool Start();

  // The next byte of the strip; false once the strip has no more.
  bool Take(uint8_t& byte) {
    if (m_Position == m_Fill && !Refill()) return false;
    byte = m_Block[m_Position++];
    return true;
  }

  // Up to `count` next bytes of the strip into `out`, or passed over;
  // answers how many there were.
  size_t Take(uint8_t* out, size_t count) { return Move(out, count); }
  size_t Skip(size_t count) { return Move(nullptr, count); }

  // The rest of the current block, all taken at once: `bytes` stays valid
  // until the next call (a block in place, while the stream's bytes do).
  // The block ends where the strip does: nothing past it may be read. 0
  // once the strip has no more.
  size_t TakeBlock(const uint8_t*& bytes);

 private:
  bool Refill();
  size_t Move(uint8_t* out, size_t count);

  TiffStrip m_Strip;
  uint64_t m_Left;  // bytes of the strip not yet asked of the stream
  const uint8_t* m_Block = m_Bytes;  // the current block: m_Bytes, or the strip in place
  uint32_t m_Position = 0;
  uint32_t m_Fill = 0;
  bool m_Ended = false;
  uint8_t m_Bytes[kSize];
};
