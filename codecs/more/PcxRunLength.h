#pragma once
// The run-length code of PCX image data: a byte with both top bits set is a
// run of its low six bits' count (0 to 63) of the byte after it; any other
// byte stands for itself. A line of every plane is one decoding unit: a run
// may cross from one plane into the next, and a run that passes the line's
// end (which the format does not allow, but writers do) goes on at the start
// of the next line, as other readers take it.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZcStream;

// The bytes of a stream read ahead in blocks, so that decoding does not pay
// a stream call per byte. Reads from the stream's position on.
class PcxByteSource {
 public:
  explicit PcxByteSource(ZcStream& stream) : m_Stream(stream), m_Block(kBlockBytes) {}
  ~PcxByteSource();
  PcxByteSource(const PcxByteSource&) = delete;
  PcxByteSource& operator=(const PcxByteSource&) = delete;

  // The next byte into `byte`; false (and 0) once the data have ended.
  bool Next(uint8_t& byte) {
    if (m_At == m_Filled && !Refill()) {
      byte = 0;
      return false;
    }
    byte = m_Block[m_At++];
    return true;
  }
  // `count` bytes into `out`; what the data did not hold is set to 0.
  // False when they ended first.
  bool Take(uint8_t* out, size_t count);

 private:
  static constexpr size_t kBlockBytes = 16384;
  bool Refill();

  ZcStream& m_Stream;
  std::vector<uint8_t> m_Block;
  size_t m_At = 0;
  size_t m_Filled = 0;
};

// The part of a run that passed the end of a line: it begins the next.
struct PcxRunCarry {
  size_t count = 0;
  uint8_t value = 0;
};

// Decodes one unit of `length` bytes into `unit`, beginning with what
// `carry` holds; the part of a run that passes the unit's end goes into
// `carry`. A run of count 0 consumes its two bytes and gives none. When the
// data end first, the rest of the unit is set to 0 and the answer is false.
bool ReadPcxLine(uint8_t* unit, size_t length, PcxByteSource& source, PcxRunCarry& carry);

// Encodes `count` bytes of one plane into `out`, which holds at least
// 2 x count bytes; answers the encoded length. Runs are at most 63 long; a
// single byte below 0xC0 stands alone, anything else goes as count and value.
size_t EncodePcxPlane(const uint8_t* plane, size_t count, uint8_t* out);
