/*
 * Decodes and encodes PCX run-length data. ReadPcxLine pulls code bytes from a PcxByteSource,
 * which refills its block from the stream once the block is used up, and passes the surplus of a
 * run to the next call through the carry. One source and one carry therefore have to serve a
 * picture's lines in order. EncodePcxPlane needs neither and works from memory to memory.
 */
#include "codecs/more/PcxRunLength.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint8_t kPcxRunMark = 0xC0;
constexpr uint8_t kPcxCountMask = 0x3F;
constexpr size_t kPcxLongestRun = 63;

}  // namespace

// The block may hold decrypted pixels: wiped before it goes.
PcxByteSource::~PcxByteSource() { ZcSecureZero(m_Block.data(), m_Block.size()); }

bool PcxByteSource::Refill() {
  m_At = 0;
  m_Filled = m_Stream.ReadBytes(m_Block.data(), static_cast<uint32_t>(m_Block.size()));
  return m_Filled > 0;
}

bool PcxByteSource::Take(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    if (m_At == m_Filled && !Refill()) {
      std::memset(out + done, 0, count - done);
      return false;
    }
    const size_t part = std::min(count - done, m_Filled - m_At);
    std::memcpy(out + done, m_Block.data() + m_At, part);
    m_At += part;
    done += part;
  }
  return true;
}

bool ReadPcxLine(uint8_t* unit, size_t length, PcxByteSource& source, PcxRunCarry& carry) {
  size_t n = std::min(carry.count, length);
  std::memset(unit, carry.value, n);
  carry.count -= n;
  while (n < length) {
    uint8_t code = 0;
    if (!source.Next(code)) break;
    if ((code & kPcxRunMark) != kPcxRunMark) {
      unit[n++] = code;
      continue;
    }
    uint8_t value = 0;
    if (!source.Next(value)) break;
    const size_t count = code & kPcxCountMask;
    const size_t fits = std::min(count, length - n);
    std::memset(unit + n, value, fits);
    n += fits;
    // With a count of 10 and 3 bytes left in the unit, 3 are written and 7 carried; n has then
    // reached length, so no later run can overwrite the carry.
    carry.count = count - fits;
    carry.value = value;
  }
  if (n >= length) return true;
  std::memset(unit + n, 0, length - n);
  return false;
}

size_t EncodePcxPlane(const uint8_t* plane, size_t count, uint8_t* out) {
  size_t written = 0;
  size_t i = 0;
  while (i < count) {
    const uint8_t value = plane[i];
    size_t run = 1;
    while (i + run < count && run < kPcxLongestRun && plane[i + run] == value) ++run;
    // A lone 0xC5 would read back as a run mark, so it goes out as 0xC1 0xC5.
    if (run == 1 && (value & kPcxRunMark) != kPcxRunMark) {
      out[written++] = value;
    } else {
      out[written++] = static_cast<uint8_t>(kPcxRunMark | run);
      out[written++] = value;
    }
    i += run;
  }
  return written;
}
