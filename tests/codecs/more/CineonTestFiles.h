#pragma once
// Building Kodak Cineon and DPX frames byte by byte for the tests: a header
// of either layout in either byte order, followed by data words.

#include <cstdint>
#include <string>
#include <vector>

// A zeroed block whose numbers are written at given offsets in one byte order.
class FrameBytes {
 public:
  FrameBytes(size_t size, bool littleEndian) : bytes(size, '\0'), m_LittleEndian(littleEndian) {}
  void U8(size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }
  void U16(size_t at, uint16_t value);
  void U32(size_t at, uint32_t value);
  void F32(size_t at, float value);
  void Text(size_t at, const std::string& text) { bytes.replace(at, text.size(), text); }

  std::string bytes;

 private:
  bool m_LittleEndian;
};

struct CineonFrameSpec {
  bool dpx = false;
  bool littleEndian = false;
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t components = 3;  // Cineon: the number of channels
  uint16_t dpxElements = 1;  // DPX: the element count, with `descriptor` in element 0
  uint8_t descriptor = 50;
  uint8_t bits = 10;
  uint16_t packing = 1;  // DPX only
  uint8_t transfer = 1;  // DPX only: printing density
  float lowCode = 0.0f;
  float lowQuantity = 0.0f;
  float highCode = 1023.0f;
  float highQuantity = 2.046f;
  uint32_t dataOffset = 0;  // 0: right after the header (1024 or 2048)
};

// The header bytes (1024 for Cineon, 2048 for DPX), with the fields the
// reader uses and a few it keeps, then `data`.
std::string CineonFrame(const CineonFrameSpec& spec, const std::string& data = std::string());

// 32-bit words in the given byte order.
std::string FrameWords(const std::vector<uint32_t>& words, bool littleEndian);
// A word of three 10-bit samples: red in bits 31-22, green 21-12, blue 11-2.
uint32_t RgbWord(uint32_t red, uint32_t green, uint32_t blue);
