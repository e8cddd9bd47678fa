#include "codecs/common/TiffInputBuffer.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"

namespace {

// Each byte with its bits turned round, made once.
struct ReversedBytes {
  uint8_t of[256];
  ReversedBytes() : of() {
    for (uint32_t value = 0; value < 256; ++value) {
      uint32_t reversed = 0;
      for (uint32_t bit = 0; bit < 8; ++bit) reversed |= ((value >> bit) & 1u) << (7 - bit);
      of[value] = static_cast<uint8_t>(reversed);
    }
  }
};

}  // namespace

void TiffReverseBits(uint8_t* bytes, size_t count) {
  static const ReversedBytes table;
  for (size_t i = 0; i < count; ++i) bytes[i] = table.of[bytes[i]];
}

bool TiffInputBuffer::Start() {
  m_Position = m_Fill = 0;
  m_Left = m_Strip.byteCount;
  m_Block = m_Bytes;
  m_Ended = false;
  if (m_Strip.stream == nullptr) return false;
  ZcStream& stream = *m_Strip.stream;
  // A seek past the end would grow a memory stream to that size, so the
  // offset is checked against the size first.
  if (m_Strip.offset > stream.GetSize()) return false;
  return stream.Seek(m_Strip.offset) == m_Strip.offset;
}

bool TiffInputBuffer::Refill() {
  if (m_Ended || m_Left == 0) return false;
  ZcStream& stream = *m_Strip.stream;
  m_Position = 0;
  // In place: the whole strip, up to the stream's end, as one block; its
  // bits cannot be turned round there.
  if (const uint8_t* memory = StreamBytesInMemory(stream); memory != nullptr && !m_Strip.reverseBits) {
    const uint32_t at = stream.Tell();
    const uint32_t size = stream.GetSize();
    const uint32_t got = at < size ? static_cast<uint32_t>(std::min<uint64_t>(m_Left, size - at)) : 0;
    m_Ended = true;
    m_Left = 0;
    m_Block = memory + at;
    m_Fill = got;
    stream.Seek(at + got);
    return got > 0;
  }
  const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kSize, m_Left));
  const uint32_t got = stream.ReadBytes(m_Bytes, want);
  if (got < want) m_Ended = true;
  if (m_Strip.reverseBits) TiffReverseBits(m_Bytes, got);
  m_Left -= got;
  m_Block = m_Bytes;
  m_Fill = got;
  return got > 0;
}

size_t TiffInputBuffer::Move(uint8_t* out, size_t count) {
  size_t moved = 0;
  while (moved < count) {
    if (m_Position == m_Fill && !Refill()) break;
    const size_t part = std::min<size_t>(count - moved, m_Fill - m_Position);
    if (out != nullptr) std::memcpy(out + moved, m_Block + m_Position, part);
    m_Position += static_cast<uint32_t>(part);
    moved += part;
  }
  return moved;
}

size_t TiffInputBuffer::TakeBlock(const uint8_t*& bytes) {
  if (m_Position == m_Fill && !Refill()) return 0;
  bytes = m_Block + m_Position;
  const size_t count = m_Fill - m_Position;
  m_Position = m_Fill;
  return count;
}
