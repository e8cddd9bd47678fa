// The whole-image alpha operations of ZcImage and the copies that move or
// convert alpha between two images, written once over the pixel interface;
// the flattening and premultiplying copies work on the rows directly when
// both images are plain Rgba32 images.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcAlphaWrite.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Rows.h"

namespace {

// A pixel of alpha at least this counts as visible.
constexpr uint8_t kVisibleAlpha = 10;

// The value comes in as 64 bits so that a coordinate plus a rectangle offset cannot wrap before it
// is limited. With a high of 99, -3 gives 0 and 120 gives 99.
int32_t Clamped(int64_t v, int32_t high) { return v < 0 ? 0 : (v > high ? high : static_cast<int32_t>(v)); }

// The alpha of `source` mapped from the source rectangle onto the target
// rectangle, written into the alpha of `target`'s pixels there.
void CopyAlphaArea(ZcImage& target, ZcImage& source, const ZcRect& sourceRect, const ZcRect& targetRect,
                   uint8_t mode, const ZcRect* clip) {
  int32_t width = 0;
  int32_t height = 0;
  target.GetSize(width, height);
  // Rectangle edges are inclusive. Clipping narrows the loops alone; positions are still measured
  // from the unclipped targetRect, so a clip cuts the result without shifting or rescaling it.
  int32_t left = std::max(targetRect.left, 0);
  int32_t top = std::max(targetRect.top, 0);
  int32_t right = std::min(targetRect.right, width - 1);
  int32_t bottom = std::min(targetRect.bottom, height - 1);
  if (clip != nullptr) clip->ClampEdges(left, top, right, bottom);
  if (right < left || bottom < top) return;

  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source.GetSize(sourceWidth, sourceHeight);
  // A span is the distance between the edge pixels, one less than their count, so corners map onto
  // corners: source 0..19 onto target 0..9 gives a step of 19/9, and target pixel 9 reads source
  // pixel 19.
  const int64_t sourceSpanX = static_cast<int64_t>(sourceRect.right) - sourceRect.left;
  const int64_t sourceSpanY = static_cast<int64_t>(sourceRect.bottom) - sourceRect.top;
  int64_t targetSpanX = static_cast<int64_t>(targetRect.right) - targetRect.left;
  int64_t targetSpanY = static_cast<int64_t>(targetRect.bottom) - targetRect.top;
  // Mode 9 copies pixel for pixel even when the rectangles differ in size. The spans are compared
  // before the zero spans are replaced below, so two one-pixel-wide rectangles still count as
  // equal.
  const bool unscaled = mode == 9 || (sourceSpanX == targetSpanX && sourceSpanY == targetSpanY);
  // A target one pixel wide has span 0. Using 1 avoids the division by zero, and since dx is then
  // 0 the pixel reads the source rectangle's left column.
  if (targetSpanX == 0) targetSpanX = 1;
  if (targetSpanY == 0) targetSpanY = 1;
  const double kx = static_cast<double>(sourceSpanX) / static_cast<double>(targetSpanX);
  const double ky = static_cast<double>(sourceSpanY) / static_cast<double>(targetSpanY);

  for (int32_t y = top; y <= bottom; ++y) {
    const int64_t dy = static_cast<int64_t>(y) - targetRect.top;
    const double fy = static_cast<double>(dy) * ky + sourceRect.top;
    for (int32_t x = left; x <= right; ++x) {
      const int64_t dx = static_cast<int64_t>(x) - targetRect.left;
      const double fx = static_cast<double>(dx) * kx + sourceRect.left;
      uint8_t alpha = 0;
      if (unscaled) {
        // Positions outside the source repeat its nearest edge pixel instead of being skipped.
        alpha = source.GetPixelAlpha8(Clamped(dx + sourceRect.left, sourceWidth - 1),
                                      Clamped(dy + sourceRect.top, sourceHeight - 1));
      } else if (mode == 0) {
        // Mode 0 takes the nearest pixel towards zero: with a step of 0.5, the target pixel at
        // distance 3 maps to 1.5 and reads source pixel 1.
        alpha = source.GetPixelAlpha8(Clamped(TruncToInt32(fx), sourceWidth - 1),
                                      Clamped(TruncToInt32(fy), sourceHeight - 1));
      } else {
        // The sampler limits its position to the source itself.
        alpha = source.SampleAlpha8(static_cast<float>(fx), static_cast<float>(fy));
      }
      // The pixel is read back first so that its colour survives the write.
      ZcRgba32Pixel pixel = target.GetPixelRgba32(x, y);
      pixel.alpha = alpha;
      target.PutPixelRgba32(pixel, x, y);
    }
  }
}

// Applies `convert` (source pixel -> target pixel) over the common area, on
// the rows when both images have Rgba32 rows, otherwise through the pixel
// interface.
template <typename Convert>
void ConvertCommonArea(ZcImage& target, ZcImage& source, Convert convert) {
  int32_t width = 0;
  int32_t height = 0;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  target.GetSize(width, height);
  source.GetSize(sourceWidth, sourceHeight);
  // Both images are aligned at their top left corners, and target pixels beyond the smaller size
  // stay as they were.
  width = std::min(width, sourceWidth);
  height = std::min(height, sourceHeight);
  if (HasRgba32Rows(target) && HasRgba32Rows(source)) {
    for (int32_t y = 0; y < height; ++y) {
      const ZcRgba32Pixel* from = Rgba32Row(source, y);
      ZcRgba32Pixel* to = Rgba32Row(target, y);
      // Each result depends on the one source pixel at the same place, so source and target may be
      // the same image.
      for (int32_t x = 0; x < width; ++x) to[x] = convert(from[x]);
    }
    // The row writes bypass PutPixelRgba32, so the change is reported once here.
    target.MarkPixelsChanged();
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) target.PutPixelRgba32(convert(source.GetPixelRgba32(x, y)), x, y);
  }
}

// The division truncates: channel 200 at alpha 128 gives 25600 / 255 = 100. The largest case, 255
// * 255 / 255, still fits the byte.
uint8_t Premultiplied(uint32_t channel, uint32_t alpha) { return static_cast<uint8_t>(channel * alpha / 255u); }

// min(255, trunc(c * (255 / a))), the quotient formed in extended precision
// so that the results match the long-standing arithmetic bit for bit.
uint8_t Unpremultiplied(uint32_t channel, long double factor) {
  // A channel larger than its alpha would exceed 255 and is capped. Truncation makes the round
  // trip lossy: 200 at alpha 128 was stored as 100, and 100 * 255 / 128 = 199.2 comes back as 199.
  const long double value = static_cast<long double>(channel) * factor;
  return value >= 255.0L ? 255 : static_cast<uint8_t>(value);
}

bool Visible(ZcImage& image, int32_t x, int32_t y) { return image.GetPixelRgba32(x, y).alpha >= kVisibleAlpha; }

}  // namespace

void ZcImage::CopyAlphaRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& targetRect, uint8_t mode,
                            const ZcRect* clip) {
  CopyAlphaArea(*this, source, sourceRect, targetRect, mode, clip);
}

// Gives the same result as CopyAlphaRect: the source supplies alpha alone, and the target's
// colours stay.
void ZcImage::ComposeImageClipped(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                  uint8_t mode, const ZcRect* clip) {
  CopyAlphaArea(*this, source, sourceRect, destinationRect, mode, clip);
}

void ZcImage::CopyFlattenAlpha(ZcImage& source) {
  ConvertCommonArea(*this, source, [](ZcRgba32Pixel p) {
    // Any alpha above 0 becomes fully opaque, even 1, so soft edges turn hard. Fully transparent
    // pixels do not carry their hidden colour over.
    if (p.alpha == 0) return ZcRgba32Pixel();
    p.alpha = 255;
    return p;
  });
}

void ZcImage::CopyPremultiplied(ZcImage& source) {
  ConvertCommonArea(*this, source, [](ZcRgba32Pixel p) {
    // Multiplying by 255 / 255 changes nothing, so opaque pixels pass straight through.
    if (p.alpha == 255) return p;
    if (p.alpha == 0) return ZcRgba32Pixel();
    p.blue = Premultiplied(p.blue, p.alpha);
    p.green = Premultiplied(p.green, p.alpha);
    p.red = Premultiplied(p.red, p.alpha);
    return p;
  });
}

void ZcImage::CopyUnpremultiplied(ZcImage& source) {
  ConvertCommonArea(*this, source, [](ZcRgba32Pixel p) {
    // Alpha 0 has to leave before the division below. Such a pixel keeps its colour here, whereas
    // CopyPremultiplied replaces it with a default pixel.
    if (p.alpha == 0 || p.alpha == 255) return p;
    const long double factor = 255.0L / p.alpha;
    p.blue = Unpremultiplied(p.blue, factor);
    p.green = Unpremultiplied(p.green, factor);
    p.red = Unpremultiplied(p.red, factor);
    return p;
  });
}

void ZcImage::RedToAlpha() {
  // An "AlpB" image is left untouched.
  if (GetPixelType() == ZcFourCC("AlpB")) return;
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      ZcRgbaFloats pixel = GetPixelRgbaFloats(x, y);
      // Red must be copied before the next line clears it.
      pixel.alpha = pixel.red;
      pixel.red = pixel.green = pixel.blue = 0.0f;
      PutPixelRgbaFloats(pixel, x, y);
    }
  }
}

// A null image changes nothing. Pixels beyond a smaller image get alpha 0 rather than keeping
// their own.
void ZcImage::SetAlphaFromImage(ZcImage* other) {
  if (other == nullptr) return;
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  other->GetSize(otherWidth, otherHeight);
  // An 8-bit alpha image takes the other's grey into its own bytes.
  const bool alphaBytes = GetPixelType() == ZcFourCC("AlpB") && GetBitsPerPixel() == 8 && !IsTiled() &&
                          GetRowPointer(0) != nullptr;
  // A byte alpha target takes the grey even if the other image has an alpha channel. Any other
  // target prefers real alpha and falls back to the grey.
  const bool otherAlpha = !alphaBytes && other->HasAlphaChannel();
  for (int32_t y = 0; y < m_Height; ++y) {
    auto* row = alphaBytes ? static_cast<uint8_t*>(GetRowPointer(y)) : nullptr;
    for (int32_t x = 0; x < m_Width; ++x) {
      uint32_t value = 0;
      if (x < otherWidth && y < otherHeight) {
        if (otherAlpha) {
          value = other->GetPixelAlpha8(x, y);
        } else {
          const ZcRgb24Pixel grey = other->GetPixelRgb24(x, y);
          // The grey is the plain truncated mean of the three channels: 10, 20 and 33 give 21.
          value = (static_cast<uint32_t>(grey.blue) + grey.green + grey.red) / 3u;
        }
      }
      if (row != nullptr) {
        row[x] = static_cast<uint8_t>(value);
      } else {
        zc_alpha::SetAlpha8(*this, x, y, value);
      }
    }
  }
  if (alphaBytes) MarkPixelsChanged();
}

ZcRect ZcImage::GetVisibleBounds() {
  const int32_t right = m_Width - 1;
  const int32_t bottom = m_Height - 1;
  // Three visible corners are taken as proof that the picture fills the image, which saves the
  // full scan; the result is then the whole bounds even if one corner is transparent.
  const int corners =
      Visible(*this, 0, 0) + Visible(*this, right, 0) + Visible(*this, right, bottom) + Visible(*this, 0, bottom);
  if (corners >= 3) return GetBounds();
  // With no visible pixel this rectangle is returned, its right and bottom lying before its left
  // and top.
  ZcRect bounds(0, 0, -1, -1);
  bool found = false;
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      if (!Visible(*this, x, y)) continue;
      if (!found) {
        // The first hit replaces the start rectangle, which would otherwise pull (0, 0) into the
        // result. Hits at (3, 2) and (5, 4) give 3, 2, 5, 4.
        bounds = ZcRect(x, y, x, y);
        found = true;
      } else {
        bounds.IncludePoint(ZcPoint(x, y));
      }
    }
  }
  return bounds;
}

// The alpha of 1.0 passed here has no effect, because SetColorKeepAlpha copies just red, green and
// blue.
void ZcImage::ResetColorKeepAlpha() { SetColorKeepAlpha(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f)); }
