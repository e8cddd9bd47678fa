// Channel planes and blend-mode drawing of ZcImage, through the virtual
// pixel interface so that they serve every image class.

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"

namespace {

// Channel values are at most 32 bits wide; the read buffer leaves room.
constexpr size_t kChannelRoom = 16;

// Walks the image row by row, storing `step` bytes of each channel value
// from the value's low bytes and skipping `gapBytes` after each row.
template <typename Store>
void WalkPlane(ZcImage& image, int32_t channel, uint8_t* out, int64_t step, int64_t gapBytes, Store store) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t value[kChannelRoom] = {};
      image.GetChannelValue(value, x, y, static_cast<int16_t>(channel));
      store(out, value);
      out += step;
    }
    out += gapBytes;
  }
}

}  // namespace

void ZcImage::ExportChannelPlane(void* buffer, int32_t channel, int32_t rowGap) {
  // A wider value (the float channels) keeps its low two bytes, so that no
  // value spills into the gap or past the buffer.
  const int64_t step = GetBitsPerChannel() > 8 ? 2 : 1;
  WalkPlane(*this, channel, static_cast<uint8_t*>(buffer), step, rowGap,
            [step](uint8_t* out, const uint8_t* value) { std::memcpy(out, value, static_cast<size_t>(step)); });
}

void ZcImage::ExportChannelPlane8(void* buffer, int32_t channel, int32_t rowGap) {
  const int64_t step = std::min<int64_t>((GetBitsPerChannel() + 7) / 8, kChannelRoom);
  WalkPlane(*this, channel, static_cast<uint8_t*>(buffer), step, rowGap,
            [step](uint8_t* out, const uint8_t* value) { std::memcpy(out, value, static_cast<size_t>(step)); });
}

void ZcImage::ExportChannelPlaneScaled(uint16_t* buffer, int32_t channel, int32_t rowGap) {
  // (v * 32768) / 65535 for every 16-bit value, so that each pixel costs one
  // lookup.
  std::vector<uint16_t> table(65536);
  for (uint32_t v = 0; v < 65536; ++v) table[v] = static_cast<uint16_t>(v * 32768u / 65535u);
  const int32_t bits = GetBitsPerChannel();
  WalkPlane(*this, channel, reinterpret_cast<uint8_t*>(buffer), 2, int64_t{rowGap} * 2,
            [&table, bits](uint8_t* out, const uint8_t* value) {
              // An 8-bit value is widened to 16 bits first, so that every
              // depth lands on the same 0..32768 scale.
              uint16_t wide = 0;
              if (bits <= 8) {
                wide = zc_pixel::Widen(value[0]);
              } else {
                std::memcpy(&wide, value, sizeof(wide));
              }
              std::memcpy(out, &table[wide], sizeof(uint16_t));
            });
}

void ZcImage::DrawImageBlendMode(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                 const ZcRect& destinationRect, uint8_t mode, float opacity, uint8_t sampling,
                                 const ZcRect* clip, bool invertMask) {
  if (source == nullptr || sampling > 1) return;
  int32_t left = std::max(destinationRect.left, 0);
  int32_t top = std::max(destinationRect.top, 0);
  int32_t right = std::min(destinationRect.right, m_Width - 1);
  int32_t bottom = std::min(destinationRect.bottom, m_Height - 1);
  if (clip != nullptr) clip->ClampEdges(left, top, right, bottom);
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  if (mask != nullptr) mask->GetSize(maskWidth, maskHeight);
  const int64_t sw = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sh = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  const int64_t dw = NonZero(destinationRect.right - destinationRect.left);
  const int64_t dh = NonZero(destinationRect.bottom - destinationRect.top);
  const float stepX = 1.0f / static_cast<float>(dw);
  const float stepY = 1.0f / static_cast<float>(dh);
  bool changed = false;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      ZcRgba32Pixel pixel;
      int64_t mx = 0;
      int64_t my = 0;
      if (sampling == 0) {
        mx = sourceRect.left + sw * (x - static_cast<int64_t>(destinationRect.left)) / dw;
        my = sourceRect.top + sh * (y - static_cast<int64_t>(destinationRect.top)) / dh;
        // The source is read only where it has pixels.
        if (mx < 0 || my < 0 || mx >= sourceWidth || my >= sourceHeight) continue;
        pixel = source->GetPixelRgba32(static_cast<int32_t>(mx), static_cast<int32_t>(my));
      } else {
        const float fx = static_cast<float>(sourceRect.left) +
                         static_cast<float>(sw) * static_cast<float>(x - destinationRect.left) * stepX;
        const float fy = static_cast<float>(sourceRect.top) +
                         static_cast<float>(sh) * static_cast<float>(y - destinationRect.top) * stepY;
        if (!(fx >= 0.0f && fy >= 0.0f && fx <= static_cast<float>(sourceWidth - 1) &&
              fy <= static_cast<float>(sourceHeight - 1))) {
          continue;
        }
        pixel = source->SampleRgba32(fx, fy);
        mx = static_cast<int64_t>(fx);
        my = static_cast<int64_t>(fy);
      }
      if (pixel.alpha == 0) continue;
      float strength = opacity;
      if (mask != nullptr) {
        // Outside the mask nothing covers the pixel.
        if (mx >= maskWidth || my >= maskHeight) continue;
        uint8_t m = mask->GetPixelAlpha8(static_cast<int32_t>(mx), static_cast<int32_t>(my));
        if (invertMask) m = static_cast<uint8_t>(255 - m);
        strength = static_cast<float>(m) * kInv255 * opacity;
      }
      ZcRgba32Pixel target = GetPixelRgba32(x, y);
      target.BlendWithMode(pixel, mode, strength, x, y);
      PutPixelRgba32(target, x, y);
      changed = true;
    }
  }
  if (changed) MarkPixelsChanged();
}
