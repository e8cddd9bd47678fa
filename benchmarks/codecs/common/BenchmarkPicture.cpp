#include "benchmarks/codecs/common/BenchmarkPicture.h"

#include <algorithm>

#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace {

constexpr uint32_t kNoiseSeed = 0x2545F491;
constexpr int32_t kNoiseAmplitude = 48;
constexpr int32_t kBlock = 64;

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); }

// xorshift32: fixed, fast and the same everywhere.
uint32_t NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

BenchmarkPicture MakePicture() {
  const int32_t w = BenchmarkPicture::kWidth;
  const int32_t h = BenchmarkPicture::kHeight;
  BenchmarkPicture picture;
  picture.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  uint32_t state = kNoiseSeed;
  uint8_t* out = picture.rgb.data();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x, out += 3) {
      // Left half: gradients; the bottom-left quarter gets noise on top.
      int32_t r = x * 255 / (w - 1);
      int32_t g = y * 255 / (h - 1);
      int32_t b = (x + y) * 255 / (w + h - 2);
      if (y >= h / 2 && x < w / 2) {
        const int32_t noise = static_cast<int32_t>(NextNoise(state) % (2 * kNoiseAmplitude + 1)) - kNoiseAmplitude;
        r += noise;
        g -= noise;
        b += noise / 2;
      }
      // Right half: a checkerboard of flat blocks with one-pixel lines
      // across every eighth row and column.
      if (x >= w / 2) {
        const bool dark = ((x / kBlock) + (y / kBlock)) % 2 == 0;
        r = dark ? 20 : 235;
        g = dark ? 40 : 220;
        b = dark ? 90 : 30;
        if (x % 8 == 0 || y % 8 == 0) r = g = b = dark ? 255 : 0;
      }
      out[0] = Clamp(r);
      out[1] = Clamp(g);
      out[2] = Clamp(b);
    }
  }
  return picture;
}

}  // namespace

const BenchmarkPicture& GetBenchmarkPicture() {
  static const BenchmarkPicture picture = MakePicture();
  return picture;
}

ZcPtr<ZcImage> MakeBenchmarkImage() {
  RegisterTypedImageMakers();
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      MakeImage(ZcString("ZcImageRgb24"), BenchmarkPicture::kWidth, BenchmarkPicture::kHeight));
  const uint8_t* in = picture.rgb.data();
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    uint8_t* row = static_cast<uint8_t*>(image->GetRowPointer(y));
    for (int32_t x = 0; x < BenchmarkPicture::kWidth; ++x, in += 3, row += 3) {
      row[0] = in[2];  // the image keeps blue, green, red
      row[1] = in[1];
      row[2] = in[0];
    }
  }
  image->MarkPixelsChanged();
  return image;
}
