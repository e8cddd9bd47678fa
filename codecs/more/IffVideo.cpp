// The composite video mode of ILBM bodies: every pixel holds two samples of
// an NTSC composite signal taken at four times the colour subcarrier, the
// even one in planes 0 to 7 and the odd one in planes 8 to 15 (plane 0 and
// plane 8 the top bits). Their sum carries the luma, their difference the
// chroma, whose I and Q parts alternate from pixel to pixel.

#include <algorithm>

#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcRgba32Pixel.h"

namespace {

constexpr int32_t kVideoLumaEntries = 512;
constexpr int32_t kVideoChromaEntries = 1024;
constexpr int32_t kVideoChromaZero = 512;  // the entry of a zero component
constexpr int32_t kVideoProgressRows = 16;

// Start and step of the six chroma tables (16.16): I into red, green and
// blue, then Q into red, green and blue.
struct IffChromaLine {
  int32_t start;
  int32_t step;
};
constexpr IffChromaLine kChromaLines[6] = {
    {-15345439, 29972}, {4366066, -8528}, {17737144, -34643},
    {-9968114, 19469},  {10385459, -20285}, {-27320018, 53360},
};

inline uint8_t IffVideoChannel(int32_t sum) {
  // Arithmetic shift: rounds towards minus infinity.
  return static_cast<uint8_t>(std::clamp(sum >> 16, 0, 255));
}

}  // namespace

bool ZcCodecIff::BuildVideoTables() {
  m_VideoTables.assign(static_cast<size_t>(kVideoLumaEntries + 6 * kVideoChromaEntries), 0);
  int32_t* luma = m_VideoTables.data();
  for (int32_t s = 137; s < kVideoLumaEntries; ++s) luma[s] = 41268 + 62702 * (s - 137);
  int32_t* chroma[6];
  for (int32_t t = 0; t < 6; ++t) {
    chroma[t] = luma + kVideoLumaEntries + t * kVideoChromaEntries;
    for (int32_t j = 0; j < kVideoChromaEntries; ++j) chroma[t][j] = kChromaLines[t].start + j * kChromaLines[t].step;
  }
  m_LumaTable = luma;
  m_RedFromI = chroma[0];
  m_GreenFromI = chroma[1];
  m_BlueFromI = chroma[2];
  m_RedFromQ = chroma[3];
  m_GreenFromQ = chroma[4];
  m_BlueFromQ = chroma[5];
  return true;
}

void ZcCodecIff::DecodeVideoRow(const uint8_t* odd, const uint8_t* even, ZcRgba32Pixel* out, int32_t count,
                                int32_t row) const {
  if (count <= 0) return;
  // The neighbours outside the row mirror the ones inside: position -1
  // takes position 1, position count takes count - 2; a one-pixel row its own.
  const auto chroma = [&](int32_t k) {
    if (k < 0) k = count > 1 ? 1 : 0;
    if (k >= count) k = count > 1 ? count - 2 : 0;
    return int32_t{even[k]} - int32_t{odd[k]};
  };
  const int32_t startPhase = (row % 4 == 1 || row % 4 == 2) ? 0 : 2;
  for (int32_t x = 0; x < count; ++x) {
    const int32_t here = chroma(x);
    const int32_t before = chroma(x - 1);
    const int32_t after = chroma(x + 1);
    int32_t i = 0;
    int32_t q = 0;
    switch ((startPhase + x) % 4) {
      case 0:
        i = 2 * here;
        q = after - before;
        break;
      case 1:
        i = before - after;
        q = 2 * here;
        break;
      case 2:
        i = -2 * here;
        q = before - after;
        break;
      default:
        i = after - before;
        q = -2 * here;
        break;
    }
    const int32_t luma = m_LumaTable[odd[x] + even[x]];
    i += kVideoChromaZero;
    q += kVideoChromaZero;
    out[x].red = IffVideoChannel(luma + m_RedFromI[i] + m_RedFromQ[q]);
    out[x].green = IffVideoChannel(luma + m_GreenFromI[i] + m_GreenFromQ[q]);
    out[x].blue = IffVideoChannel(luma + m_BlueFromI[i] + m_BlueFromQ[q]);
  }
}

bool ZcCodecIff::BeginVideoBody() {
  // Sample rows follow the width (no fixed row length); planes the file
  // lacks below 16 read as zero bits.
  const int64_t samples = int64_t{m_Width} + 2;
  const int64_t planeBytes = (int64_t{m_Width} + 15) / 16 * 4 + 16;
  if (ZcJudgeAllocation(samples, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) return false;
  m_OddSamples.assign(static_cast<size_t>(samples), 0);
  m_EvenSamples.assign(static_cast<size_t>(samples), 0);
  m_ZeroPlane.assign(static_cast<size_t>(planeBytes), 0);
  return BuildVideoTables();
}

void ZcCodecIff::EndVideoBody() {
  IffBytes().swap(m_OddSamples);
  IffBytes().swap(m_EvenSamples);
  IffBytes().swap(m_ZeroPlane);
  std::vector<int32_t>().swap(m_VideoTables);
  m_LumaTable = m_RedFromI = m_GreenFromI = m_BlueFromI = nullptr;
  m_RedFromQ = m_GreenFromQ = m_BlueFromQ = nullptr;
}

void ZcCodecIff::GatherVideoSamples(uint8_t* odd, uint8_t* even, int32_t width) const {
  const uint8_t* planes[16];
  for (size_t k = 0; k < 16; ++k) planes[k] = m_Planes[k].empty() ? m_ZeroPlane.data() : m_Planes[k].data();
  for (int32_t x0 = 0; x0 < width; x0 += 8) {
    uint8_t bytes[16];
    for (int32_t k = 0; k < 16; ++k) bytes[k] = planes[k][x0 / 8];
    const int32_t end = std::min(width - x0, 8);
    for (int32_t b = 0; b < end; ++b) {
      const auto mask = static_cast<uint8_t>(0x80 >> b);
      uint32_t evenSample = 0;
      uint32_t oddSample = 0;
      for (int32_t k = 0; k < 8; ++k) {
        if (bytes[k] & mask) evenSample |= 0x80u >> k;
        if (bytes[8 + k] & mask) oddSample |= 0x80u >> k;
      }
      even[x0 + b] = static_cast<uint8_t>(evenSample);
      odd[x0 + b] = static_cast<uint8_t>(oddSample);
    }
  }
}

void ZcCodecIff::ConvertVideoRow() {
  if (m_Read.currentRow >= m_Height) return;
  GatherVideoSamples(m_OddSamples.data(), m_EvenSamples.data(), m_Width);
  DecodeVideoRow(m_OddSamples.data(), m_EvenSamples.data(), m_Pixels + RowStart(m_Read.currentRow), m_Width,
                 m_Read.currentRow);
  EndRowStep(kVideoProgressRows);
}
