/*
 * Computes two synthetic RGB pictures from fixed seeds and copies one of them into an image
 * object. Each is built at its first request, kept in a function-local static and handed out by
 * const reference. The noise generator's state runs on from sample to sample, so the order of the
 * loops and of the draws is part of the result: changing it changes the bytes and makes earlier
 * measurements incomparable.
 */
#include "benchmarks/codecs/common/BenchmarkPicture.h"

#include <algorithm>
#include <vector>

#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace {

// Must not be zero: xorshift turns a zero state into zero again and would give no noise.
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
      // The divisor is the largest x + y, 4095 + 3071 = 7166, so the last pixel reaches exactly
      // 255.
      int32_t b = (x + y) * 255 / (w + h - 2);
      if (y >= h / 2 && x < w / 2) {
        // The remainder by 97 is 0 to 96, so noise runs from -48 to 48. The state advances in this
        // quarter only.
        const int32_t noise = static_cast<int32_t>(NextNoise(state) % (2 * kNoiseAmplitude + 1)) - kNoiseAmplitude;
        r += noise;
        g -= noise;
        b += noise / 2;
      }
      // Right half: a checkerboard of flat blocks with one-pixel lines
      // across every eighth row and column.
      if (x >= w / 2) {
        // Blocks alternate by the parity of their column plus row: x = 2048, y = 0 is block 32 +
        // 0, even and dark; x = 2112 is block 33, light.
        const bool dark = ((x / kBlock) + (y / kBlock)) % 2 == 0;
        r = dark ? 20 : 235;
        g = dark ? 40 : 220;
        b = dark ? 90 : 30;
        // Lines contrast with their block: white on dark, black on light.
        if (x % 8 == 0 || y % 8 == 0) r = g = b = dark ? 255 : 0;
      }
      out[0] = Clamp(r);
      out[1] = Clamp(g);
      out[2] = Clamp(b);
    }
  }
  return picture;
}

// Value noise: a lattice of seeded values `cell` pixels apart, read
// bilinearly between its points, from -1 to 1.
class ValueNoise {
 public:
  // The two extra points cover the partial last cell and its right or lower neighbour. Width 5472
  // with cell 1024 gives 5 + 2 = 7 columns; x = 5471 lies in cell 5 and reads columns 5 and 6.
  ValueNoise(int32_t width, int32_t height, int32_t cell, uint32_t seed)
      : m_Cell(cell), m_Columns(width / cell + 2), m_Rows(height / cell + 2) {
    m_Values.resize(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows));
    uint32_t state = seed;
    // Steps of a thousandth: remainders 0 to 2000 become -1 to 1.
    for (float& value : m_Values) value = static_cast<float>(NextNoise(state) % 2001) / 1000.0f - 1.0f;
  }

  // Expects x and y inside the size given to the constructor, as nothing is checked here. With
  // cell 1024, x = 1536 gives cx = 1 and fx = 0.5, halfway between columns 1 and 2.
  float At(int32_t x, int32_t y) const {
    const int32_t cx = x / m_Cell;
    const int32_t cy = y / m_Cell;
    const float fx = static_cast<float>(x % m_Cell) / static_cast<float>(m_Cell);
    const float fy = static_cast<float>(y % m_Cell) / static_cast<float>(m_Cell);
    const float* top = m_Values.data() + static_cast<size_t>(cy) * static_cast<size_t>(m_Columns) + cx;
    const float* bottom = top + m_Columns;
    const float upper = top[0] + (top[1] - top[0]) * fx;
    const float lower = bottom[0] + (bottom[1] - bottom[0]) * fx;
    return upper + (lower - upper) * fy;
  }

 private:
  int32_t m_Cell;
  int32_t m_Columns;
  int32_t m_Rows;
  std::vector<float> m_Values;
};

BenchmarkPhoto MakePhoto() {
  constexpr int32_t w = BenchmarkPhoto::kWidth;
  constexpr int32_t h = BenchmarkPhoto::kHeight;
  constexpr int32_t kOctaves = 5;
  constexpr int32_t kSensorNoise = 4;  // each sample up to this far off
  std::vector<ValueNoise> light;
  float strength = 70.0f;
  std::vector<float> strengths;
  // Cells are 1024, 256, 64, 16 and 4, strengths 70 down to 4.375. They sum to 135.625, so the
  // level around 120 can pass both ends of the byte range and needs Clamp.
  for (int32_t k = 0, cell = 1024; k < kOctaves; ++k, cell /= 4, strength /= 2) {
    light.emplace_back(w, h, cell, kNoiseSeed + static_cast<uint32_t>(k));
    strengths.push_back(strength);
  }
  const ValueNoise warm(w, h, 512, kNoiseSeed + 100);
  const ValueNoise green(w, h, 768, kNoiseSeed + 101);
  BenchmarkPhoto photo;
  photo.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  uint32_t state = kNoiseSeed;
  uint8_t* out = photo.rgb.data();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x, out += 3) {
      float level = 120.0f;
      for (size_t k = 0; k < light.size(); ++k) level += strengths[k] * light[k].At(x, y);
      const float tint = 30.0f * warm.At(x, y);
      const float leaf = 20.0f * green.At(x, y);
      const auto noise = [&state] {
        return static_cast<int32_t>(NextNoise(state) % (2 * kSensorNoise + 1)) - kSensorNoise;
      };
      // Tint raises red and lowers blue by the same amount, shifting between warm and cold.
      // Separate statements fix the order of the three noise draws.
      out[0] = Clamp(static_cast<int32_t>(level + tint) + noise());
      out[1] = Clamp(static_cast<int32_t>(level + leaf) + noise());
      out[2] = Clamp(static_cast<int32_t>(level - tint) + noise());
    }
  }
  return photo;
}

}  // namespace

const BenchmarkPhoto& GetBenchmarkPhoto() {
  static const BenchmarkPhoto photo = MakePhoto();
  return photo;
}

const BenchmarkPicture& GetBenchmarkPicture() {
  static const BenchmarkPicture picture = MakePicture();
  return picture;
}

ZcPtr<ZcImage> MakeBenchmarkImage() {
  // Has to precede MakeImage, which finds the class by its name.
  RegisterTypedImageMakers();
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      MakeImage(ZcString("ZcImageRgb24"), BenchmarkPicture::kWidth, BenchmarkPicture::kHeight));
  const uint8_t* in = picture.rgb.data();
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    // Asked for on each row, so the copy assumes nothing about the distance between the image's
    // rows, while the source has no padding.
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
