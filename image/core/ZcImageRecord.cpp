// The image record of object streams, written once for every image class
// through the channel-value interface.

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace {

// Bytes per channel value in the record: 1 up to 8 bits, 2 up to 16, else 4.
int32_t ValueBytes(int32_t bitsPerChannel) {
  if (bitsPerChannel <= 8) return 1;
  return bitsPerChannel <= 16 ? 2 : 4;
}

// What the input can still supply, for the size check of the planes.
int64_t BytesLeft(ZcStream& stream) {
  if (!stream.IsRandomAccess()) return kZcUnknownInput;
  const int64_t size = stream.GetSize();
  const int64_t position = stream.Tell();
  return size > position ? size - position : 0;
}

}  // namespace

void ZcImage::Write(ZcStream& stream) {
  ZcStreamable::Write(stream);
  stream.WriteInt32(m_Width, "W", true);
  stream.WriteInt32(m_Height, "H", true);
  stream.WriteInt32(m_Region.left, "L", true);
  stream.WriteInt32(m_Region.top, "T", true);
  stream.WriteInt32(m_Region.right, "R", true);
  stream.WriteInt32(m_Region.bottom, "B", true);
  stream.WriteFloat(m_XRes, "XRes", true, 6);
  stream.WriteFloat(m_YRes, "YRes", true, 6);
  stream.WriteChar(0, "Compress", true);
  const int32_t s = ValueBytes(GetBitsPerChannel());
  const int32_t channels = GetChannelCount();
  ZcPictureVector<uint8_t> row(static_cast<size_t>(m_Width) * s);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t y = 0; y < m_Height; ++y) {
      for (int32_t x = 0; x < m_Width; ++x) GetChannelValue(row.data() + static_cast<size_t>(x) * s, x, y, c);
      stream.WriteBytes(row.data(), static_cast<uint32_t>(row.size()), true);
    }
  }
}

void ZcImage::Read(ZcStream& stream) {
  ZcStreamable::Read(stream);
  const int32_t width = stream.ReadInt32();
  const int32_t height = stream.ReadInt32();
  ZcRect region;
  region.left = stream.ReadInt32();
  region.top = stream.ReadInt32();
  region.right = stream.ReadInt32();
  region.bottom = stream.ReadInt32();
  SetRegion(region);
  // The record states the picture's resolution.
  const float xRes = stream.ReadFloat();
  const float yRes = stream.ReadFloat();
  SetResolution(xRes, yRes);
  stream.ReadChar();  // Compress: the planes are never compressed
  if (stream.HasFailed()) return;

  // The planes must fit the program's cap and what the input still holds
  // before the image grows to their size.
  const int32_t s = ValueBytes(GetBitsPerChannel());
  const int32_t channels = GetChannelCount();
  const int64_t pixels = ZcSizeProduct(std::max(width, 1), std::max(height, 1));
  const int64_t planes = ZcSizeProduct(pixels, static_cast<int64_t>(s) * std::max(channels, 1));
  if (!ZcCheckAllocation(planes, BytesLeft(stream), ZcAllocationKind::kImage)) {
    Resize(1, 1, false, 9, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
    stream.SetError();
    return;
  }
  Resize(width, height, false, 9, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
  ZcString message;
  if (m_Width != std::max(width, 1) || m_Height != std::max(height, 1) || !CheckValid(message)) {
    stream.SetError();
    return;
  }

  // A stream that ends inside the planes leaves the rest of them zero.
  ZcPictureVector<uint8_t> row(static_cast<size_t>(m_Width) * s);
  bool ended = false;
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t y = 0; y < m_Height; ++y) {
      if (!ended) {
        const uint32_t got = stream.ReadBytes(row.data(), static_cast<uint32_t>(row.size()));
        if (got < row.size() || stream.HasFailed()) {
          std::fill(row.begin() + std::min<size_t>(got, row.size()), row.end(), uint8_t{0});
          ended = true;
        }
      } else {
        std::fill(row.begin(), row.end(), uint8_t{0});
      }
      for (int32_t x = 0; x < m_Width; ++x) PutChannelValue(row.data() + static_cast<size_t>(x) * s, x, y, c);
    }
  }
}
