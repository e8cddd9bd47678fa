// The "BODY" chunk of an ILBM form: one row of every bitplane per image
// row, plain or ByteRun1-packed, each image row handed to one converter.
// Rows the body does not give (its data end, or its ByteRun1 codes run
// out) keep the fill and make the picture partial, and so does a ByteRun1
// run that reaches past its plane row (the format packs each plane row on
// its own): the bytes past the row are dropped, and the next row starts
// after the run.

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamingInfo.h"

namespace {

constexpr int32_t kHam6Planes = 6;
constexpr int32_t kHam8Planes = 8;
constexpr int32_t kByteRun1 = 1;
// The masking values: a plane of its own after the picture's, and the last
// the format defines.
constexpr int32_t kMaskPlane = 1;
constexpr int32_t kLassoMask = 3;

// The stored length of one plane row: the width rounded up to 16 pixels.
int32_t IffPlaneRowBytes(int32_t width) { return (width + 15) / 16 * 2; }

}  // namespace

// The body's layout is the header's to give: a form of it the reader does
// not decode is refused with its name, and the walk ends without a picture.
ZcCodecIff::IffStep ZcCodecIff::RefuseBody(const std::string& form) {
  ShowMessage(ZcString("IFF " + form + " is not supported"), m_Read.path, kMessageAlert, 0);
  m_Read.image = nullptr;
  m_Pixels = nullptr;
  return IffStep::kEndWalk;
}

ZcCodecIff::IffStep ZcCodecIff::ReadBody(ZcStream& stream, int32_t size) {
  m_Read.hameActive = false;
  m_Read.rowsGiven = false;
  if (m_Read.image) {
    // Hold-and-modify is decoded at six planes (four bits of colour) and at
    // eight (six bits); any other count would be read as palette indices.
    if (m_Read.holdAndModify && m_PlaneCount != kHam6Planes && m_PlaneCount != kHam8Planes) {
      return RefuseBody("hold-and-modify picture of " + std::to_string(m_PlaneCount) + " planes");
    }
    // A body of no planes holds no picture: each row would be colour 0 from
    // no byte, a picture of any size from a body of one. (An ILBM of none
    // is refused at its header; a TRIM form's header may give none.)
    if (m_PlaneCount == 0) return RefuseBody("picture of 0 planes");
    // Rows are stored plain (0) or ByteRun1-packed (1); the masks are none
    // (0), a plane of their own after each row's (1), a transparent colour
    // (2) and lasso (3), which store nothing in the body.
    if (m_Read.compression > kByteRun1) {
      return RefuseBody("picture with compression " + std::to_string(m_Read.compression));
    }
    if (m_Read.masking > kLassoMask) return RefuseBody("picture with masking " + std::to_string(m_Read.masking));
  }
  const int64_t padded = int64_t{size} + size % 2;
  // The body's data (its pad byte aside) is taken in one go, never more
  // than the stream still holds, and its rows decoded from there: where
  // the file is in memory, where it lies.
  const int64_t held = std::min<int64_t>(padded, StreamBytesLeft(stream));
  const int64_t data = std::min<int64_t>(size, held);
  if (data > 0) m_Read.bodyDataHeld = true;
  if (m_Pixels == nullptr || m_Height == 0 ||
      (data > 0 && !ZcCheckAllocation(data, StreamBytesLeft(stream), ZcAllocationKind::kMemory))) {
    return IffStep::kGoOn;
  }
  const bool video = m_Read.compositeVideo;
  if (video && !BeginVideoBody()) {
    ShowMessage(ZcString("Not enough memory in IFF read (1)"), ZcString(), kMessageAlert, 0);
    EndVideoBody();
    return IffStep::kGoOn;
  }
  ZcStreamBlock body;
  if (!body.Take(stream, static_cast<size_t>(std::max<int64_t>(data, 0)))) {
    ShowMessage(ZcString("Not enough memory in IFF read (1)"), ZcString(), kMessageAlert, 0);
    if (video) EndVideoBody();
    return IffStep::kGoOn;
  }
  m_Body = body.Data();
  m_BodySize = static_cast<int64_t>(body.Size());
  m_BodyAt = 0;
  m_Read.currentRow = 0;
  m_Read.bodyShort = false;
  m_Read.runPastRow = false;
  PrepareBodyColours();
  int64_t consumed = 0;
  // The rows also stop where the data ends (a cut file): rows not reached
  // keep the fill, and a row the data ends in reads the rest as zeros.
  // Either makes the picture partial.
  while (consumed < padded && consumed < held && m_Read.currentRow < m_Height) {
    // The mask plane's row follows the picture's planes, and is passed
    // over: the picture stays opaque.
    const int32_t stored = m_PlaneCount + (m_Read.masking == kMaskPlane ? 1 : 0);
    for (int32_t k = 0; k < stored; ++k) {
      uint8_t* row = k < m_PlaneCount ? m_Planes[static_cast<size_t>(k)].data() : m_MaskRow.data();
      consumed += m_Read.compression == 0 ? ReadPlainPlaneRow(m_Width, row) : ReadPackedPlaneRow(m_Width, row);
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
  m_Read.rowsGiven = m_Read.currentRow >= m_Height && !m_Read.bodyShort && !m_Read.runPastRow &&
                     !m_Read.colourTable.PixelsLeftOut();
  m_Body = nullptr;
  m_BodySize = 0;
  m_BodyAt = 0;
  if (video) EndVideoBody();
  return IffStep::kGoOn;
}

int32_t ZcCodecIff::ReadPlainPlaneRow(int32_t width, uint8_t* row) {
  const int32_t rowBytes = IffPlaneRowBytes(width);
  const auto there = static_cast<int32_t>(std::clamp<int64_t>(m_BodySize - m_BodyAt, 0, rowBytes));
  std::memcpy(row, m_Body + m_BodyAt, static_cast<size_t>(there));
  std::memset(row + there, 0, static_cast<size_t>(rowBytes - there));
  if (there < rowBytes) m_Read.bodyShort = true;
  m_BodyAt += rowBytes;
  return rowBytes;
}

int32_t ZcCodecIff::ReadPackedPlaneRow(int32_t width, uint8_t* row) {
  const int32_t rowBytes = IffPlaneRowBytes(width);
  const uint8_t* body = m_Body;
  const auto end = m_BodySize;
  int32_t written = 0;
  int32_t consumed = 0;
  while (written < rowBytes) {
    if (m_BodyAt >= end) {
      // No control byte left: the rest of the row reads as zero.
      std::memset(row + written, 0, static_cast<size_t>(rowBytes - written));
      m_Read.bodyShort = true;
      break;
    }
    const auto control = static_cast<int8_t>(body[m_BodyAt++]);
    ++consumed;
    if (control >= 0) {
      // A run is taken whole; what reaches past the row is dropped, what
      // the data lacks reads as zero.
      const int32_t count = control + 1;
      if (count > rowBytes - written) m_Read.runPastRow = true;
      const int32_t kept = std::min(count, rowBytes - written);
      const auto there = static_cast<int32_t>(std::clamp<int64_t>(end - m_BodyAt, 0, kept));
      std::memcpy(row + written, body + m_BodyAt, static_cast<size_t>(there));
      std::memset(row + written + there, 0, static_cast<size_t>(kept - there));
      if (there < kept) m_Read.bodyShort = true;
      m_BodyAt += count;
      consumed += count;
      written += count;
    } else if (control != -128) {
      const int32_t count = 1 - control;
      if (count > rowBytes - written) m_Read.runPastRow = true;
      if (m_BodyAt >= end) m_Read.bodyShort = true;
      const uint8_t value = m_BodyAt < end ? body[m_BodyAt] : 0;
      std::memset(row + written, value, static_cast<size_t>(std::min(count, rowBytes - written)));
      m_BodyAt += 1;
      consumed += 1;
      written += count;
    }
  }
  return consumed;
}
