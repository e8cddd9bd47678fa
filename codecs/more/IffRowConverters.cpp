// The row converters of ILBM bodies of up to eight planes (palette, HAME
// and hold-and-modify) and of deeper ones (24-bit and other deep layouts),
// and the colours a body's palette rows may name.
// A plane row holds one bit a pixel, the leftmost pixel in a byte's top bit.

#include <algorithm>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecIff.h"
#include "image/core/ZcRgba32Pixel.h"

namespace {

// Pixels 0 to 14 of a HAME cookie row; pixel 15 holds the mode.
constexpr uint8_t kHameCookie[15] = {10, 2, 15, 5, 8, 4, 13, 12, 6, 13, 11, 0, 7, 15, 1};
constexpr int32_t kHameModeRegister = 0;
constexpr int32_t kHameModeHold = 1;
// Register-mode banks beyond the fourth load nothing; the count stops there.
constexpr int16_t kHameBankLimit = 4;
constexpr int32_t kPaletteProgressRows = 32;
constexpr int32_t kDeepProgressRows = 16;
// Extra half-brite pictures have six planes and 32 colour registers.
constexpr int16_t kHalfBritePlanes = 6;
constexpr int32_t kHalfBriteRegisters = 32;

// Six bits widened to eight, the top two repeated below.
inline uint8_t IffWidenSix(int32_t value) { return static_cast<uint8_t>(value * 4 + value / 16); }

inline void IffPutColor(ZcRgba32Pixel& pixel, uint8_t red, uint8_t green, uint8_t blue) {
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
}

// The colour index of every pixel of the row from the first eight planes
// (plane 0 the lowest bit).
void IffGatherIndices(const uint8_t* const planes[8], int32_t width, uint8_t* indices) {
  for (int32_t x0 = 0; x0 < width; x0 += 8) {
    uint8_t bytes[8];
    for (int32_t k = 0; k < 8; ++k) bytes[k] = planes[k][x0 / 8];
    const int32_t end = std::min(width - x0, 8);
    for (int32_t b = 0; b < end; ++b) {
      const int32_t shift = 7 - b;
      uint32_t index = 0;
      for (int32_t k = 0; k < 8; ++k) index |= ((bytes[k] >> shift) & 1u) << k;
      indices[x0 + b] = static_cast<uint8_t>(index);
    }
  }
}

}  // namespace

void ZcCodecIff::PrepareBodyColours() {
  const int32_t count = std::max<int32_t>(m_Read.colorCount, 0);
  m_Read.colourTable = ColourTableIndices(count);
  // Extra half-brite: the sixth plane of a six-plane picture halves the
  // colour of the register the other five name, so entry 32 + i is entry i
  // at half brightness for every register the map gives (a map's own
  // entries past 32 are not used). Done here, whichever of "CMAP" and
  // "CAMG" came first.
  if (!m_Read.halfBrite || m_PlaneCount != kHalfBritePlanes || m_HamMode) return;
  const int32_t registers = std::min(count, kHalfBriteRegisters);
  for (int32_t i = 0; i < registers; ++i) {
    const ZcRgba32Pixel& source = m_Palette.entries[i];
    ZcRgba32Pixel& entry = m_Palette.entries[kHalfBriteRegisters + i];
    IffPutColor(entry, static_cast<uint8_t>(source.red >> 1), static_cast<uint8_t>(source.green >> 1),
                static_cast<uint8_t>(source.blue >> 1));
  }
  m_Read.colourTable = ColourTableIndices(registers);
  m_Read.colourTable.AddEntries(kHalfBriteRegisters, registers);
}

void ZcCodecIff::EndRowStep(int32_t interval) {
  if (m_Read.currentRow % interval == 0) StepProgress(m_Read.currentRow);
  ++m_Read.currentRow;
}

void ZcCodecIff::ConvertPaletteRow(uint32_t& typeCode) {
  if (m_Read.currentRow >= m_Height) return;
  ZcRgba32Pixel* out = m_Pixels + RowStart(m_Read.currentRow);
  const uint8_t* planes[8];
  for (size_t k = 0; k < 8; ++k) planes[k] = m_Planes[k].data();
  uint8_t* indices = m_IndexRow.data();
  IffGatherIndices(planes, m_Width, indices);

  // A row too narrow to hold the whole cookie is no cookie, whatever its
  // first pixels.
  bool cookie = m_Width >= static_cast<int32_t>(sizeof kHameCookie);
  bool nonZero = false;
  for (int32_t x = 0; x < m_Width; ++x) {
    if (indices[x] != 0) nonZero = true;
    if (x < 15 && cookie && indices[x] != kHameCookie[x]) cookie = false;
  }
  if (cookie) {
    if (m_Width > 15) {
      if (indices[15] == 4) m_Read.hameMode = kHameModeRegister;
      if (indices[15] == 8) m_Read.hameMode = kHameModeHold;
      m_Read.hameActive = true;
      LoadHameTable(indices);
    }
    typeCode = kHameCode;
    m_Read.hameBank = m_Read.hameMode == kHameModeRegister
                          ? static_cast<int16_t>(std::min<int32_t>(m_Read.hameBank + 1, kHameBankLimit))
                          : int16_t{0};
    // A cookie row shows HAME entry 0 as this row left it.
    for (int32_t x = 0; x < m_Width; ++x) IffPutColor(out[x], m_HameRed[0], m_HameGreen[0], m_HameBlue[0]);
  } else {
    m_Read.hameBank = 0;
    if (m_Read.hameActive) {
      DecodeHameRow(indices, out);
    } else {
      // An index the colour map does not hold is left out: its pixel is
      // transparent.
      for (int32_t x = 0; x < m_Width; ++x) {
        if (!m_Read.colourTable.TakePixel(indices[x])) {
          out[x] = ZcRgba32Pixel();
          continue;
        }
        const ZcRgba32Pixel& entry = m_Palette.entries[indices[x]];
        IffPutColor(out[x], entry.red, entry.green, entry.blue);
      }
    }
  }
  // A row of index 0 throughout ends HAME decoding until the next cookie.
  if (m_Read.hameActive && !nonZero) m_Read.hameActive = false;
  EndRowStep(kPaletteProgressRows);
}

void ZcCodecIff::LoadHameTable(const uint8_t* indices) {
  // Each entry is six pixels from 16 on: red, green and blue bytes, each a
  // pair of pixels with the high half first.
  const int32_t end = std::min(m_Width, m_Read.hameMode == kHameModeRegister ? 400 : 376);
  for (int32_t x = 17; x < end; x += 2) {
    const int32_t entry = (x - 17) / 6 + 64 * m_Read.hameBank;
    if (entry >= 256) break;
    const auto value = static_cast<uint8_t>(indices[x - 1] * 16 + indices[x]);
    switch ((x - 17) % 6) {
      case 0:
        m_HameRed[static_cast<size_t>(entry)] = value;
        break;
      case 2:
        m_HameGreen[static_cast<size_t>(entry)] = value;
        break;
      default:
        m_HameBlue[static_cast<size_t>(entry)] = value;
        break;
    }
  }
}

void ZcCodecIff::DecodeHameRow(const uint8_t* indices, ZcRgba32Pixel* out) {
  uint8_t red = m_HameRed[0];
  uint8_t green = m_HameGreen[0];
  uint8_t blue = m_HameBlue[0];
  for (int32_t left = 0; left + 1 < m_Width; left += 2) {
    const int32_t value = indices[left] * 16 + indices[left + 1];
    if (m_Read.hameMode == kHameModeRegister) {
      // Indices above 15 give pairs above 255: their low byte, as cookie rows store them.
      const auto entry = static_cast<size_t>(value & 0xFF);
      red = m_HameRed[entry];
      green = m_HameGreen[entry];
      blue = m_HameBlue[entry];
    } else {
      const int32_t control = value / 64;
      const int32_t modify = value % 64;
      if (control == 0) {
        red = m_HameRed[static_cast<size_t>(modify)];
        green = m_HameGreen[static_cast<size_t>(modify)];
        blue = m_HameBlue[static_cast<size_t>(modify)];
      } else if (control == 2) {
        red = IffWidenSix(modify);
      } else if (control == 3) {
        green = IffWidenSix(modify);
      } else {
        blue = IffWidenSix(modify);
      }
    }
    IffPutColor(out[left + 1], red, green, blue);
    if (left == 0) {
      IffPutColor(out[0], red, green, blue);
    } else {
      const ZcRgba32Pixel& before = out[left - 1];
      IffPutColor(out[left], static_cast<uint8_t>((before.red + red) / 2),
                  static_cast<uint8_t>((before.green + green) / 2), static_cast<uint8_t>((before.blue + blue) / 2));
    }
  }
}

void ZcCodecIff::ConvertHamRow() {
  if (m_Read.currentRow >= m_Height) return;
  ZcRgba32Pixel* out = m_Pixels + RowStart(m_Read.currentRow);
  const uint8_t* planes[8];
  for (size_t k = 0; k < 8; ++k) planes[k] = m_Planes[k].data();
  uint8_t* indices = m_IndexRow.data();
  IffGatherIndices(planes, m_Width, indices);
  const bool six = m_PlaneCount == 6;
  const ZcRgba32Pixel& first = m_Palette.entries[0];
  uint8_t red = first.red;
  uint8_t green = first.green;
  uint8_t blue = first.blue;
  for (int32_t x = 0; x < m_Width; ++x) {
    const int32_t index = indices[x];
    const int32_t value = six ? index & 0x0F : index & 0x3F;
    const int32_t control = six ? (index >> 4) & 3 : index >> 6;
    const auto modify = static_cast<uint8_t>(six ? value * 17 : IffWidenSix(value));
    switch (control) {
      case 0: {
        const ZcRgba32Pixel& entry = m_Palette.entries[value];
        red = entry.red;
        green = entry.green;
        blue = entry.blue;
        break;
      }
      case 1:
        blue = modify;
        break;
      case 2:
        red = modify;
        break;
      default:
        green = modify;
        break;
    }
    IffPutColor(out[x], red, green, blue);
  }
  EndRowStep(kPaletteProgressRows);
}

void ZcCodecIff::ConvertDeepRow(int32_t row) {
  if (row >= m_Height) return;
  ZcRgba32Pixel* out = m_Pixels + RowStart(row);
  // Bit k of a channel comes from plane F - 8 + k of its group of F planes:
  // a group of more than 8 gives its 8 highest planes, a group of fewer
  // fills the top bits and is then widened to the full range (12 planes'
  // 4 bits v are v x 17, white 255, as ilbmtoppm and ImageMagick show it;
  // a shift made it 240).
  const int32_t group = m_PlaneCount / 3;
  const uint8_t* sources[3][8] = {};
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t offset = group - 8 + k;
    if (offset < 0) continue;
    for (int32_t c = 0; c < 3; ++c) sources[c][k] = m_Planes[static_cast<size_t>(c * group + offset)].data();
  }
  for (int32_t x0 = 0; x0 < m_Width; x0 += 8) {
    uint8_t bytes[3][8] = {};
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t k = 0; k < 8; ++k) {
        if (sources[c][k] != nullptr) bytes[c][k] = sources[c][k][x0 / 8];
      }
    }
    const int32_t end = std::min(m_Width - x0, 8);
    for (int32_t b = 0; b < end; ++b) {
      const int32_t shift = 7 - b;
      uint32_t channel[3] = {0, 0, 0};
      for (int32_t c = 0; c < 3; ++c) {
        for (int32_t k = 0; k < 8; ++k) channel[c] |= ((bytes[c][k] >> shift) & 1u) << k;
        if (group < 8) channel[c] = SampleToByte(channel[c] >> (8 - group), group);
      }
      IffPutColor(out[x0 + b], static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
                  static_cast<uint8_t>(channel[2]));
    }
  }
  EndRowStep(kDeepProgressRows);
}
