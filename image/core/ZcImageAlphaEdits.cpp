// Alpha masks, borders, tinting and colour fills of ZcImage, through the
// virtual pixel interface so that they serve every image class; 16-bit and
// float paths are taken for images of more than 8 bits per channel.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcNumeric.h"
#include "image/core/ZcAlphaWrite.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Rows.h"

namespace {

using zc_alpha::IsAlphaOnly;
using zc_alpha::IsDeep;
using zc_alpha::SetAlpha16;
using zc_alpha::SetAlpha8;

// The image's bounds limited by an optional clip.
ZcRect WorkRect(const ZcImage& image, const ZcRect* clip) {
  ZcRect area = image.GetBounds();
  if (clip != nullptr) {
    // Edges are inclusive. A clip that misses the image leaves right below left or bottom below
    // top, so the callers' loops do not run.
    area.left = std::max(area.left, clip->left);
    area.top = std::max(area.top, clip->top);
    area.right = std::min(area.right, clip->right);
    area.bottom = std::min(area.bottom, clip->bottom);
  }
  return area;
}

// ApplyAlphaMaskAt of an 8-bit alpha mask at a whole-pixel offset into a
// 32-bit colour image, on the rows of both: the bilinear sample at a whole
// position is the mask pixel itself, so the result is that of the general
// path. False when the images or the offset do not fit.
bool ApplyByteMaskToRows(ZcImage& image, ZcImage& mask, const ZcDPoint2d& offset, const ZcRect& area) {
  constexpr double kLimit = 1073741824.0;
  // The loop below relies on this layout: four bytes per image pixel and one byte per mask pixel.
  if (image.GetPixelType() != ZcFourCC("Rgba") || image.GetBitsPerPixel() != 32 || image.GetBitsPerChannel() != 8 ||
      mask.GetPixelType() != ZcFourCC("AlpB") || mask.GetBitsPerPixel() != 8 || mask.GetBitsPerChannel() != 8) {
    return false;
  }
  // The comparison is written negated so that a NaN offset fails it too, and the limit keeps the
  // later casts to integers in range. An offset of -3.0 passes; 2.5 has to be sampled and goes to
  // the general path.
  if (!(std::abs(offset.x) < kLimit && std::abs(offset.y) < kLimit) || std::floor(offset.x) != offset.x ||
      std::floor(offset.y) != offset.y || image.GetRowPointer(0) == nullptr || mask.GetRowPointer(0) == nullptr) {
    return false;
  }
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask.GetSize(maskWidth, maskHeight);
  const int64_t ox = static_cast<int64_t>(offset.x);
  const int64_t oy = static_cast<int64_t>(offset.y);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    auto* row = static_cast<uint8_t*>(image.GetRowPointer(y));
    const int64_t my = y - oy;
    const bool rowInside = my >= 0 && my < maskHeight;
    const auto* maskRow =
        rowInside ? static_cast<const uint8_t*>(mask.GetRowPointer(static_cast<int32_t>(my))) : nullptr;
    for (int32_t x = area.left; x <= area.right; ++x) {
      const int64_t mx = x - ox;
      // Outside the mask the value is 0, which makes the image transparent there. The row test
      // comes first because maskRow is null when the row lies outside.
      const uint32_t m = rowInside && mx >= 0 && mx < maskWidth ? maskRow[mx] : 0;
      // Multiplying by 255 / 255 would leave the alpha as it is.
      if (m == 255) continue;
      // Alpha is the fourth byte of a pixel. A mask value of 128 turns alpha 200 into 25600 / 255
      // = 100.
      uint8_t& alpha = row[static_cast<int64_t>(x) * 4 + 3];
      alpha = static_cast<uint8_t>(m * alpha / 255u);
    }
  }
  // Writing through the row pointers bypasses the pixel interface, so the change has to be
  // reported here.
  image.MarkPixelsChanged();
  return true;
}

}  // namespace

void ZcImage::MultiplyAlpha(ZcImage& other, const ZcRect* clip) {
  ZcRect area = WorkRect(*this, clip);
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  other.GetSize(otherWidth, otherHeight);
  // Cutting the area to the other image leaves the alpha beyond it unchanged, unlike
  // ApplyAlphaMaskAt and IntersectAlpha, which count a missing mask pixel as 0.
  area.right = std::min(area.right, otherWidth - 1);
  area.bottom = std::min(area.bottom, otherHeight - 1);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    for (int32_t x = area.left; x <= area.right; ++x) {
      const uint32_t a = other.GetPixelAlpha8(x, y);
      const uint32_t b = GetPixelAlpha8(x, y);
      SetAlpha8(*this, x, y, a * b / 255u);
    }
  }
}

// The offset is the position of the mask's top left pixel in this image and may be fractional. The
// row version is tried first; it has changed nothing when it returns false, so the general loop
// can start afresh.
void ZcImage::ApplyAlphaMaskAt(ZcImage& mask, const ZcDPoint2d& offset, const ZcRect* clip) {
  const ZcRect area = WorkRect(*this, clip);
  if (area.IsEmpty() || ApplyByteMaskToRows(*this, mask, offset, area)) return;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  mask.GetSize(maskWidth, maskHeight);
  const bool alphaOnly = IsAlphaOnly(*this);
  // One deep image of the two is enough to choose the 16-bit path, so that the finer alpha is not
  // cut to 8 bits.
  const bool deep = IsDeep(*this) || IsDeep(mask);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    const double my = y - offset.y;
    for (int32_t x = area.left; x <= area.right; ++x) {
      const double mx = x - offset.x;
      // Sampling positions end at the centre of the last mask pixel. For a mask 10 wide at offset
      // 0.5, x = 9 maps to 8.5 and is inside, while x = 10 maps to 9.5 and counts as outside.
      const bool inside = mx >= 0.0 && mx <= maskWidth - 1.0 && my >= 0.0 && my <= maskHeight - 1.0;
      if (deep) {
        const uint32_t m = inside ? mask.SampleAlpha16(static_cast<float>(mx), static_cast<float>(my)) : 0;
        if (m == 65535) continue;
        if (alphaOnly) {
          // The largest product, 65535 * 65535, still fits in 32 unsigned bits.
          PutPixelAlpha16(static_cast<uint16_t>(m * GetPixelAlpha16(x, y) / 65535u), x, y);
        } else {
          ZcRgbaFloats pixel = GetPixelRgbaFloats(x, y);
          pixel.alpha = static_cast<float>(m) * pixel.alpha * kInv65535;
          PutPixelRgbaFloats(pixel, x, y);
        }
      } else {
        const uint32_t m = inside ? mask.SampleAlpha8(static_cast<float>(mx), static_cast<float>(my)) : 0;
        if (m == 255) continue;
        if (alphaOnly) {
          PutPixelAlpha8(static_cast<uint8_t>(m * GetPixelAlpha8(x, y) / 255u), x, y);
        } else {
          // Images with colour are read and written as whole pixels, so that the colour beside the
          // changed alpha is kept.
          ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
          pixel.alpha = static_cast<uint8_t>(m * pixel.alpha / 255u);
          PutPixelRgba32(pixel, x, y);
        }
      }
    }
  }
}

// Keeps the smaller of the two alphas, with 0 assumed beyond the other image's right and bottom
// edges. Two alphas of 128 stay 128 here, where MultiplyAlpha would give 64.
void ZcImage::IntersectAlpha(ZcImage& other, const ZcRect* clip) {
  const ZcRect area = WorkRect(*this, clip);
  int32_t otherWidth = 0;
  int32_t otherHeight = 0;
  other.GetSize(otherWidth, otherHeight);
  const bool deep = IsDeep(*this);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    for (int32_t x = area.left; x <= area.right; ++x) {
      const bool inside = x <= otherWidth - 1 && y <= otherHeight - 1;
      if (deep) {
        const uint32_t m = inside ? other.GetPixelAlpha16(x, y) : 0;
        // A full mask value cannot lower anything, so it is ruled out before this image's own
        // alpha is read. Pixels are written only when their alpha drops.
        if (m != 65535 && m < GetPixelAlpha16(x, y)) SetAlpha16(*this, x, y, m);
      } else {
        const uint32_t m = inside ? other.GetPixelAlpha8(x, y) : 0;
        if (m != 255 && m < GetPixelAlpha8(x, y)) SetAlpha8(*this, x, y, m);
      }
    }
  }
}

void ZcImage::ClearAlpha() {
  // A 32-bit colour image with its own rows: only the alpha bytes change.
  if (HasRgba32Rows(*this)) {
    for (int32_t y = 0; y < m_Height; ++y) {
      ZcRgba32Pixel* row = Rgba32Row(*this, y);
      for (int32_t x = 0; x < m_Width; ++x) row[x].alpha = 0;
    }
    MarkPixelsChanged();
    return;
  }
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
      // Pixels that are already transparent are not written again.
      if (pixel.alpha == 0) continue;
      pixel.alpha = 0;
      PutPixelRgba32(pixel, x, y);
    }
  }
}

// Works inwards from the image edge, one pixel per ring. A thickness of 0 or less draws nothing.
void ZcImage::DrawBorder(const ZcRgbaFloats& color, int32_t thickness) {
  ZcRect frame = GetBounds();
  // Once the frame is empty no further ring can draw.
  for (int32_t ring = 0; ring < thickness && !frame.IsEmpty(); ++ring) {
    FillRectAliased(frame, color, 0, 0, nullptr);
    frame.Inset(1, 1);
  }
}

// First measures an average colour, then adds the same shift, target minus average, to every
// pixel, scaled by amount and mask; differences between pixels survive except where a channel hits
// its limit. With average red 100, target red 160 and amount 0.5, an unmasked red of 40 becomes
// 70. measureRect limits the measuring, not the tinting.
void ZcImage::TintWithColor(const ZcRgbaFloats& target, bool includeBrightness, double amount, ZcImage* mask,
                            bool skipExtremes, const ZcRect* measureRect) {
  // The alpha-weighted average colour of the measure area (0..255 scale).
  const ZcRect measure = WorkRect(*this, measureRect);
  double sumRed = 0.0;
  double sumGreen = 0.0;
  double sumBlue = 0.0;
  // The small start value keeps the divisions defined when no pixel counts; the averages are then
  // 0.
  double weight = 0.001;
  auto extreme = [](uint8_t v) { return v <= 15 || v >= 240; };
  for (int32_t y = measure.top; y <= measure.bottom; ++y) {
    for (int32_t x = measure.left; x <= measure.right; ++x) {
      const ZcRgba32Pixel p = GetPixelRgba32(x, y);
      // A pixel is left out only if all three channels lie near an end of the range: 0, 0, 250 is
      // skipped, 0, 0, 100 is counted.
      if (skipExtremes && extreme(p.red) && extreme(p.green) && extreme(p.blue)) continue;
      // Weighting by alpha stops the hidden colour of transparent pixels from affecting the
      // average.
      const double w = p.alpha * (1.0 / 255.0);
      sumRed += p.red * w;
      sumGreen += p.green * w;
      sumBlue += p.blue * w;
      weight += w;
    }
  }
  double averageRed = sumRed / weight;
  double averageGreen = sumGreen / weight;
  double averageBlue = sumBlue / weight;
  ZcRgba32Pixel targetBytes;
  targetBytes.FromRgbaFloatsTruncated(target);
  if (!includeBrightness) {
    const double third = 0.3333333333333333;
    // k is the brightness gap between average and target. Removing it makes the three shifts add
    // up to about zero, so the hue moves but the mean brightness hardly does: average 50, 50, 50
    // and target 160, 100, 40 give k = -50 and shifts of 60, 0 and -60.
    const double k = (averageRed + averageGreen + averageBlue) * third -
                     (static_cast<double>(targetBytes.red) + targetBytes.green + targetBytes.blue) * third;
    averageRed -= k;
    averageGreen -= k;
    averageBlue -= k;
  }
  const bool deep = IsDeep(*this);
  const float scale = deep ? kInv65535 : kInv255;
  // Without a mask each pixel gets the value that a fully opaque mask pixel would give.
  const float full = (deep ? 65535.0f : 255.0f) * scale;
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      float m = full;
      if (mask != nullptr) {
        m = deep ? static_cast<float>(mask->GetPixelAlpha16(x, y)) * scale
                 : static_cast<float>(mask->GetPixelAlpha8(x, y)) * scale;
      }
      const double factor = amount * m;
      if (deep) {
        // The averages were measured on the 0..255 scale, but the float pixels and the target use
        // 0..1, so they are scaled down before the subtraction.
        const float d = kInv255;
        const double shiftRed = target.red - averageRed * d;
        const double shiftGreen = target.green - averageGreen * d;
        const double shiftBlue = target.blue - averageBlue * d;
        ZcRgbaFloats p = GetPixelRgbaFloats(x, y);
        p.red = static_cast<float>(std::clamp(p.red + shiftRed * factor, 0.0, 1.0));
        p.green = static_cast<float>(std::clamp(p.green + shiftGreen * factor, 0.0, 1.0));
        p.blue = static_cast<float>(std::clamp(p.blue + shiftBlue * factor, 0.0, 1.0));
        PutPixelRgbaFloats(p, x, y);
      } else {
        ZcRgba32Pixel p = GetPixelRgba32(x, y);
        auto moved = [factor](double shift, uint8_t value) {
          // Adding 0.5 before truncating rounds to the nearest value, and the clamp catches shifts
          // that leave the byte range. A shift of -30 at factor 0.25 takes 20 to 13.
          return static_cast<uint8_t>(ClampInt(TruncToInt32(shift * factor + value + 0.5), 0, 255));
        };
        p.red = moved(targetBytes.red - averageRed, p.red);
        p.green = moved(targetBytes.green - averageGreen, p.green);
        p.blue = moved(targetBytes.blue - averageBlue, p.blue);
        PutPixelRgba32(p, x, y);
      }
    }
  }
}

// The alpha of the given colour is ignored.
void ZcImage::SetColorKeepAlpha(const ZcRgbaFloats& color) {
  // Deep images take the colour as floats, so it is not reduced to 8 bits.
  if (IsDeep(*this)) {
    for (int32_t y = 0; y < m_Height; ++y) {
      for (int32_t x = 0; x < m_Width; ++x) {
        ZcRgbaFloats p = GetPixelRgbaFloats(x, y);
        p.red = color.red;
        p.green = color.green;
        p.blue = color.blue;
        PutPixelRgbaFloats(p, x, y);
      }
    }
    return;
  }
  ZcRgba32Pixel c;
  // The conversion to bytes is the same for the whole image, so it is done once before the loops.
  c.FromRgbaFloatsTruncated(color);
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      ZcRgba32Pixel p = GetPixelRgba32(x, y);
      p.blue = c.blue;
      p.green = c.green;
      p.red = c.red;
      PutPixelRgba32(p, x, y);
    }
  }
}
