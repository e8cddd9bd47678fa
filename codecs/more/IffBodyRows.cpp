// The "BODY" chunk of an ILBM form: one row of every bitplane per image
// row, plain or ByteRun1-packed, each image row handed to one converter.

#include <algorithm>
#include <cstring>

#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamingInfo.h"

namespace {

// The stored length of one plane row: the width rounded up to 16 pixels.
int32_t IffPlaneRowBytes(int32_t width) { return (width + 15) / 16 * 2; }

}  // namespace

ZcCodecIff::IffStep ZcCodecIff::ReadBody(ZcStream& stream, int32_t size) {
  m_Read.hameActive = false;
  const int64_t padded = int64_t{size} + size % 2;
  const bool video = m_Read.compositeVideo;
  if (video && !BeginVideoBody()) {
    ShowMessage(ZcString("Not enough memory in IFF read (1)"), ZcString(), kMessageAlert, 0);
    EndVideoBody();
    return IffStep::kGoOn;
  }
  m_Read.currentRow = 0;
  int64_t consumed = 0;
  // The rows also stop where the data ends: rows not reached keep the fill.
  while (consumed < padded && m_Read.currentRow < m_Height && m_Pixels != nullptr && !m_Read.streamEnded) {
    for (int32_t k = 0; k < m_PlaneCount; ++k) {
      consumed += m_Read.compression == 0 ? ReadPlainPlaneRow(stream, m_Width, k)
                                          : ReadPackedPlaneRow(stream, m_Width, k);
    }
    if (video) {
      ConvertVideoRow();
    } else if (m_PlaneCount > 8) {
      ConvertDeepRow(m_Read.currentRow);
    } else if (m_HamMode) {
      ConvertHamRow();
    } else {
      // The HAME type code goes to the caller's info, or is dropped.
      uint32_t dropped = 0;
      ZcPtr<ZcStreamingInfo>* info = m_Read.info;
      ConvertPaletteRow(info != nullptr && *info ? (*info)->detectedCode : dropped);
    }
  }
  if (video) EndVideoBody();
  return IffStep::kGoOn;
}

int32_t ZcCodecIff::ReadPlainPlaneRow(ZcStream& stream, int32_t width, int32_t plane) {
  const int32_t rowBytes = IffPlaneRowBytes(width);
  IffBytes& row = m_Planes[static_cast<size_t>(plane)];
  ReadData(row.data(), static_cast<int64_t>(row.size()), rowBytes, 1, stream);
  return rowBytes;
}

int32_t ZcCodecIff::ReadPackedPlaneRow(ZcStream& stream, int32_t width, int32_t plane) {
  const int32_t rowBytes = IffPlaneRowBytes(width);
  uint8_t* row = m_Planes[static_cast<size_t>(plane)].data();
  uint8_t* run = m_Scratch.data();
  int32_t written = 0;
  int32_t consumed = 0;
  while (written < rowBytes) {
    if (ReadData(run, kScratchBytes, 1, 1, stream) == 0) {
      // No control byte left: the rest of the row reads as zero.
      std::memset(row + written, 0, static_cast<size_t>(rowBytes - written));
      break;
    }
    ++consumed;
    const auto control = static_cast<int8_t>(run[0]);
    if (control >= 0) {
      // A run is taken whole; what reaches past the row is dropped.
      const int32_t count = control + 1;
      ReadData(run, kScratchBytes, count, 1, stream);
      std::memcpy(row + written, run, static_cast<size_t>(std::min(count, rowBytes - written)));
      consumed += count;
      written += count;
    } else if (control != -128) {
      const int32_t count = 1 - control;
      ReadData(run, kScratchBytes, 1, 1, stream);
      std::memset(row + written, run[0], static_cast<size_t>(std::min(count, rowBytes - written)));
      consumed += 1;
      written += count;
    }
  }
  return consumed;
}
