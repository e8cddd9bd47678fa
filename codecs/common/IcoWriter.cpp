#include "codecs/common/IcoWriter.h"

#include <cstdint>

#include "codecs/common/ZcCodecWriting.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcRgba32Pixel.h"

namespace {

struct IcoWrittenEntry {
  int32_t size;
  uint16_t bitCount;
};

constexpr IcoWrittenEntry kEntries[] = {{16, 24}, {16, 32}, {32, 24}, {32, 32}, {64, 32}};
constexpr int kEntryCount = sizeof kEntries / sizeof kEntries[0];
constexpr uint32_t kInfoHeaderBytes = 40;
// The first image starts 48 bytes past the end of the directory (offset 86);
// readers of these files expect that place.
constexpr uint32_t kFirstImageOffset = 134;
constexpr uint8_t kAreaAveraging = 5;
// Pixels of this alpha or less are marked transparent in the AND mask.
constexpr uint8_t kLargestMaskedAlpha = 5;

uint32_t XorRowBytes(const IcoWrittenEntry& entry) {
  const uint32_t w = static_cast<uint32_t>(entry.size);
  return entry.bitCount == 24 ? (3 * w + 3) & ~3u : 4 * w;
}

uint32_t AndRowBytes(const IcoWrittenEntry& entry) { return ((static_cast<uint32_t>(entry.size) + 31) & ~31u) / 8; }

uint32_t ImageDataBytes(const IcoWrittenEntry& entry) {
  return kInfoHeaderBytes + static_cast<uint32_t>(entry.size) * (XorRowBytes(entry) + AndRowBytes(entry));
}

void PadTo(ZcStream& stream, uint32_t offset) {
  while (stream.Tell() < offset && !stream.HasError()) stream.WriteUChar(0);
}

void WriteDirectory(ZcStream& stream) {
  stream.WriteUInt16(0);  // reserved
  stream.WriteUInt16(1);  // icon
  stream.WriteUInt16(kEntryCount);
  uint32_t offset = kFirstImageOffset;
  for (const IcoWrittenEntry& entry : kEntries) {
    stream.WriteUChar(static_cast<uint8_t>(entry.size));
    stream.WriteUChar(static_cast<uint8_t>(entry.size));
    stream.WriteUChar(0);  // colour count
    stream.WriteUChar(0);  // reserved
    stream.WriteUInt16(1);  // planes
    stream.WriteUInt16(entry.bitCount);
    stream.WriteUInt32(ImageDataBytes(entry));
    stream.WriteUInt32(offset);
    offset += ImageDataBytes(entry);
  }
}

void WriteImage(ZcStream& stream, const IcoWrittenEntry& entry, ZcImage& working) {
  const int32_t w = entry.size;
  stream.WriteUInt32(kInfoHeaderBytes);
  stream.WriteInt32(w);
  stream.WriteInt32(2 * w);  // the XOR bitmap and the AND mask together
  stream.WriteUInt16(1);
  stream.WriteUInt16(entry.bitCount);
  stream.WriteUInt32(0);  // rows as stored
  stream.WriteUInt32(static_cast<uint32_t>(w) * XorRowBytes(entry));
  stream.WriteInt32(0);
  stream.WriteInt32(0);
  stream.WriteUInt32(0);
  stream.WriteUInt32(0);

  uint8_t row[256];
  for (int32_t y = w - 1; y >= 0; --y) {
    uint8_t* out = row;
    for (int32_t x = 0; x < w; ++x) {
      const ZcRgba32Pixel pixel = working.GetPixelRgba32(x, y);
      *out++ = pixel.blue;
      *out++ = pixel.green;
      *out++ = pixel.red;
      if (entry.bitCount == 32) *out++ = pixel.alpha;
    }
    while (out < row + XorRowBytes(entry)) *out++ = 0;
    stream.WriteBytes(row, XorRowBytes(entry));
  }
  for (int32_t y = w - 1; y >= 0; --y) {
    uint8_t mask[8] = {};
    for (int32_t x = 0; x < w; ++x) {
      if (working.GetPixelRgba32(x, y).alpha <= kLargestMaskedAlpha) {
        mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    stream.WriteBytes(mask, AndRowBytes(entry));
  }
}

}  // namespace

bool WriteIcoFile(ZcStream& stream, ZcImage& picture) {
  int32_t width = 0;
  int32_t height = 0;
  picture.GetSize(width, height);
  if (width < 1 || height < 1) return false;
  // The entries hold 8-bit samples: they are resampled from the picture in
  // bytes.
  const ZcPtr<ZcImage> inBytes = PictureInBytes(picture);
  if (!inBytes) return false;
  ZcImage& source = *inBytes;
  // Every working image is made before the first byte, so a failure leaves
  // the stream as it was.
  ZcPtr<ZcImage> working[kEntryCount];
  for (int k = 0; k < kEntryCount; ++k) {
    const int32_t w = kEntries[k].size;
    working[k] = ZcPtr<ZcImage>::Adopt(CreateImageOfType(w, w, 32, ZcFourCC("Rgba"), false, 0, nullptr));
    if (!working[k]) return false;
    working[k]->ResampleRect(source, ZcRect(0, 0, width - 1, height - 1), ZcRect(0, 0, w - 1, w - 1),
                             kAreaAveraging, nullptr);
  }
  stream.SetLittleEndian(true);
  // Offsets in the file count from its first byte, wherever the stream is.
  const uint32_t start = stream.Tell();
  WriteDirectory(stream);
  uint32_t offset = start + kFirstImageOffset;
  for (int k = 0; k < kEntryCount; ++k) {
    PadTo(stream, offset);
    WriteImage(stream, kEntries[k], *working[k]);
    offset += ImageDataBytes(kEntries[k]);
  }
  return !stream.HasError();
}
