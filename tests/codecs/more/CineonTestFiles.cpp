/*
 * Lays out the header of a Cineon or DPX frame field by field in a zeroed block, then appends the
 * caller's data bytes unchanged. FrameBytes holds the byte order for the header's numbers, while
 * the data words get theirs from FrameWords, so a consistent frame needs the same littleEndian
 * flag in both. Samples are packed by RgbWord before FrameWords turns them into bytes.
 */
#include "tests/codecs/more/CineonTestFiles.h"

#include <cstring>

void FrameBytes::U16(size_t at, uint16_t value) {
  for (size_t i = 0; i < 2; ++i) {
    const size_t shift = m_LittleEndian ? 8 * i : 8 * (1 - i);
    bytes[at + i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

void FrameBytes::U32(size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) {
    const size_t shift = m_LittleEndian ? 8 * i : 8 * (3 - i);
    bytes[at + i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

void FrameBytes::F32(size_t at, float value) {
  uint32_t bits = 0;
  // The bits are copied, not converted, so U32 can order a float like an integer: 1023.0f gives 44
  // 7F C0 00 in big-endian order.
  std::memcpy(&bits, &value, 4);
  U32(at, bits);
}

std::string CineonFrame(const CineonFrameSpec& spec, const std::string& data) {
  const size_t headerSize = spec.dpx ? 2048 : 1024;
  FrameBytes header(headerSize, spec.littleEndian);
  // The offset is recorded but no gap is made for it: with dataOffset 2100 in a DPX frame, `data`
  // itself must begin with 52 filler bytes.
  const uint32_t offset = spec.dataOffset != 0 ? spec.dataOffset : static_cast<uint32_t>(headerSize);
  if (spec.dpx) {
    // Text ignores the byte order, so the magic is spelled backwards for a little-endian frame.
    header.Text(0, spec.littleEndian ? "XPDS" : "SDPX");
    header.U32(4, offset);
    header.Text(8, "V2.0");
    header.U32(16, static_cast<uint32_t>(headerSize + data.size()));
    header.U32(24, 1664);
    header.U32(28, 384);
    header.Text(36, "frame.dpx");
    header.Text(160, "tests");
    header.U16(768, 0);
    header.U16(770, spec.dpxElements);
    header.U32(772, spec.width);
    header.U32(776, spec.height);
    // DPX holds the reference codes as integers, so a fraction is dropped and a negative code does
    // not fit; the Cineon branch stores them as floats.
    header.U32(784, static_cast<uint32_t>(spec.lowCode));
    header.F32(788, spec.lowQuantity);
    header.U32(792, static_cast<uint32_t>(spec.highCode));
    header.F32(796, spec.highQuantity);
    header.U8(800, spec.descriptor);
    header.U8(801, spec.transfer);
    header.U8(802, 1);
    header.U8(803, spec.bits);
    header.U16(804, spec.packing);
    header.U32(808, offset);
    header.Text(820, "image element 0");
    header.U32(1408, 7);          // x offset
    header.F32(1416, 12.5f);      // x centre
    header.U16(1620, 3);          // border validity, left
    header.U32(1628, 1);          // pixel aspect ratio
    header.U32(1712, 42);         // frame position
    header.F32(1724, 24.0f);      // frame rate
  } else {
    header.U32(0, 0x802A5FD7);
    header.U32(4, offset);
    header.U32(8, 1024);
    header.U32(20, static_cast<uint32_t>(headerSize + data.size()));
    header.Text(24, "V4.5");
    header.Text(32, "frame.cin");
    header.U8(192, 0);
    header.U8(193, static_cast<uint8_t>(spec.components));
    // Eight descriptors of 28 bytes fill offsets 196 to 419; a ninth would run into the white
    // point at 420.
    for (size_t channel = 0; channel < spec.components && channel < 8; ++channel) {
      const size_t at = 196 + 28 * channel;
      header.U8(at, 0);
      header.U8(at + 1, static_cast<uint8_t>(channel + 1));
      header.U8(at + 2, spec.bits);
      header.U32(at + 4, spec.width);
      header.U32(at + 8, spec.height);
      header.F32(at + 12, spec.lowCode);
      header.F32(at + 16, spec.lowQuantity);
      header.F32(at + 20, spec.highCode);
      header.F32(at + 24, spec.highQuantity);
    }
    header.F32(420, 0.3127f);  // white point x
    header.Text(452, "label");
    header.U8(681, 5);          // packing: 32-bit words, left-justified
    header.U32(712, 7);         // x offset
    header.F32(980, 1.7f);      // image gamma
  }
  return header.bytes + data;
}

std::string FrameWords(const std::vector<uint32_t>& words, bool littleEndian) {
  FrameBytes out(4 * words.size(), littleEndian);
  for (size_t i = 0; i < words.size(); ++i) out.U32(4 * i, words[i]);
  return out.bytes;
}

// Nothing is masked, so samples must stay below 1024: a green of 1024 would set red's lowest bit.
uint32_t RgbWord(uint32_t red, uint32_t green, uint32_t blue) { return red << 22 | green << 12 | blue << 2; }
