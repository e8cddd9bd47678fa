// The TRIM body chunks ("MONO", "RGBT", "RGBA"): a picture stored as
// compressed 8-bit planes, one per channel, held whole in memory while it is
// decoded into the image the bitmap header made.

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"

namespace {

// Bodies of more pixels than this report their planes' progress.
constexpr int64_t kTrimQuietPixels = 1000000;
constexpr int32_t kTrimBand = 16;

}  // namespace

ZcCodecIff::IffStep ZcCodecIff::ReadTrimBody(ZcStream& stream, int32_t size) {
  int16_t channels = 3;
  if (std::memcmp(m_Read.chunkId, "MONO", 4) == 0) channels = 1;
  if (std::memcmp(m_Read.chunkId, "RGBA", 4) == 0) channels = 4;
  // A length beyond the stream is never allocated whole: what the stream
  // holds is read as a cut body.
  const int64_t available = StreamBytesLeft(stream);
  const auto kept = static_cast<int32_t>(std::min<int64_t>(size, available));
  m_Read.rowsGiven = false;
  if (kept > 0) m_Read.bodyDataHeld = true;
  if (kept > 0 && !ZcCheckAllocation(kept, available, ZcAllocationKind::kMemory)) return IffStep::kGoOn;
  IffBytes body(static_cast<size_t>(kept));
  const bool whole = ReadData(body.data(), kept, kept, 1, stream) != 0 && kept == size;
  // A body the file cuts short gives the rows it holds, partial, as every
  // reader's cut file does: no alert of its own.
  if (!whole) m_Read.dataShort = true;
  // A body before any bitmap header is read and dropped.
  if (!m_Read.image) return IffStep::kGoOn;
  LoadTrimBody(body.data(), kept, channels);
  const IffAspectPair pair = CorrectIffAspect(IffAspectRule::kBody, IffAspectPair{m_Read.xAspect, m_Read.yAspect},
                                              m_Width, m_Height, m_Read.streamName);
  m_Read.xAspect = pair.x;
  m_Read.yAspect = pair.y;
  StoreAspect(IffAspectRule::kBody);
  return IffStep::kGoOn;
}

void ZcCodecIff::LoadTrimBody(const uint8_t* body, int32_t length, int16_t channels) {
  m_Read.rowsGiven = false;
  if (m_Pixels == nullptr) return;
  const int64_t pixelCount = int64_t{m_Width} * m_Height;
  // The plane is held whole beside the picture the header made.
  if (!PicturesOfOneFileAllowed(ZcSizeSum(PictureBytes(m_Width, m_Height, 32), pixelCount)) ||
      !ZcCheckAllocation(pixelCount, kZcUnknownInput, ZcAllocationKind::kMemory)) {
    return;
  }
  IffBytes plane(static_cast<size_t>(pixelCount));
  m_TrimBits = TrimBitReader();
  m_TrimBits.body = body;
  m_TrimBits.length = length;
  const bool progress = pixelCount > kTrimQuietPixels;
  if (progress) BeginTrimProgress("Loading TRIM", (m_Height + kTrimBand - 1) / kTrimBand * channels);

  // Red first (grey into all three for one channel), then green, blue and
  // alpha. A damaged block ends the body: its plane keeps what was decoded
  // (the rest 0), later channels keep what they held.
  const int32_t count = channels <= 1 ? 1 : std::min<int32_t>(channels, 4);
  for (int32_t c = 0; c < count && !m_TrimBits.damaged; ++c) {
    std::fill(plane.begin(), plane.end(), 0);
    DecodeTrimPlane(plane.data(), m_Width, m_Height, progress);
    for (int64_t i = 0; i < pixelCount; ++i) {
      ZcRgba32Pixel& pixel = m_Pixels[i];
      const uint8_t value = plane[static_cast<size_t>(i)];
      switch (c) {
        case 0:
          pixel.red = value;
          if (channels <= 1) pixel.green = pixel.blue = value;
          break;
        case 1:
          pixel.green = value;
          break;
        case 2:
          pixel.blue = value;
          break;
        default:
          pixel.alpha = value;
          break;
      }
    }
  }
  EndTrimProgress();
  // Whole when no block was damaged and the codes did not run past the body.
  m_Read.rowsGiven = !m_TrimBits.damaged && m_TrimBits.position <= m_TrimBits.length;
  m_TrimBits = TrimBitReader();
}
