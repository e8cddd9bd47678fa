// ZcImage::SampleInterpolated and SampleInterpolatedFloat: one algorithm
// over two pixel forms, reading neighbours only through the virtual pixel
// interface so that every image class shares it.

#include <array>
#include <cmath>
#include <type_traits>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"

namespace {

// The weight table of the table cubic (a = -1): row i holds the magnitudes
// of the weights of offsets -1, 0, +1, +2 at the fraction i / 256, each
// n / 65535 with n the integer nearest to 65536 times the magnitude. The
// signed sum w(0) + w(1) - w(-1) - w(2) of every row's n is 65536.
struct WeightRow {
  float w[4];
};

double TableKernel(double d) {
  if (d < 1.0) return d * d * d - 2.0 * d * d + 1.0;
  if (d < 2.0) return -d * d * d + 5.0 * d * d - 8.0 * d + 4.0;
  return 0.0;
}

const std::array<WeightRow, 257>& CubicTable() {
  static const std::array<WeightRow, 257> table = [] {
    std::array<WeightRow, 257> rows{};
    for (int32_t i = 0; i <= 256; ++i) {
      const double t = i / 256.0;
      const double magnitudes[4] = {std::fabs(TableKernel(1.0 + t)), TableKernel(t), TableKernel(1.0 - t),
                                    std::fabs(TableKernel(2.0 - t))};
      for (int32_t k = 0; k < 4; ++k) {
        rows[i].w[k] = static_cast<float>(std::floor(65536.0 * magnitudes[k] + 0.5) / 65535.0);
      }
    }
    return rows;
  }();
  return table;
}

// The weights of offsets -1 .. 2 for a fraction: a fraction above one half
// takes the mirrored row read backwards.
void TableWeights(double fraction, double weights[4]) {
  const int32_t row = TruncToInt32(256.0 * fraction + 0.5);
  const bool mirrored = fraction - 0.5 > 0.0;
  const WeightRow& source = CubicTable()[mirrored ? 256 - row : row];
  for (int32_t k = 0; k < 4; ++k) weights[k] = source.w[mirrored ? 3 - k : k];
}

// What differs between the two samplers: how a neighbour is read, how its
// channels are reached and how a result is finished.
template <typename Pixel>
struct SampleForm;

template <>
struct SampleForm<ZcRgba32Pixel> {
  static constexpr bool kBytes = true;
  static ZcRgba32Pixel Read(ZcImage& image, int32_t x, int32_t y) { return image.GetPixelRgba32(x, y); }
  // Blue, green, red, alpha.
  static double Channel(const ZcRgba32Pixel& pixel, int32_t c) {
    switch (c) {
      case 0:
        return pixel.blue;
      case 1:
        return pixel.green;
      case 2:
        return pixel.red;
      default:
        return pixel.alpha;
    }
  }
  // value + round, truncated, limited to 0..255.
  static void Finish(ZcRgba32Pixel& out, const double values[4], double round) {
    uint8_t bytes[4];
    for (int32_t c = 0; c < 4; ++c) bytes[c] = static_cast<uint8_t>(ClampInt(TruncToInt32(values[c] + round), 0, 255));
    out.blue = bytes[0];
    out.green = bytes[1];
    out.red = bytes[2];
    out.alpha = bytes[3];
  }
};

template <>
struct SampleForm<ZcRgbaFloats> {
  static constexpr bool kBytes = false;
  static ZcRgbaFloats Read(ZcImage& image, int32_t x, int32_t y) { return image.GetPixelRgbaFloats(x, y); }
  // Red, green, blue, alpha.
  static double Channel(const ZcRgbaFloats& pixel, int32_t c) { return pixel.Component(c); }
  // Narrowed to single precision, limited to 0..1.
  static void Finish(ZcRgbaFloats& out, const double values[4], double /*round*/) {
    for (int32_t c = 0; c < 4; ++c) out.Component(c) = Unit(values[c]);
  }
  static float Unit(double value) {
    const float narrowed = static_cast<float>(value);
    if (narrowed < 0.0f) return 0.0f;
    return narrowed > 1.0f ? 1.0f : narrowed;
  }
};

template <typename Pixel>
class Sampler {
 public:
  using Form = SampleForm<Pixel>;

  Sampler(ZcImage& image, ZcSampleCache<Pixel>& cache, uint32_t changes, int32_t width, int32_t height)
      : m_Image(image), m_Cache(cache), m_Changes(changes), m_Width(width), m_Height(height) {}

  void Sample(Pixel& out, double x, double y, uint8_t method) {
    if (method == 5 || method == 6 || method > 7) return;
    x = zc_pixel::LimitPosition(x, m_Width - 1);
    y = zc_pixel::LimitPosition(y, m_Height - 1);
    if (method == 0) {
      out = Form::Read(m_Image, TruncToInt32(x + 0.5), TruncToInt32(y + 0.5));
      return;
    }
    const int32_t bx = TruncToInt32(x);
    const int32_t by = TruncToInt32(y);
    const double fx = x - bx;
    const double fy = y - by;
    double values[4];
    if (method == 1) {
      Bilinear(bx, by, fx, fy, values);
      Form::Finish(out, values, 0.5);
      return;
    }
    Load(bx, by);
    switch (method) {
      case 2:
        TableCubic(fx, fy, values);
        Form::Finish(out, values, 0.0);
        return;
      case 3:
        Cubic(fx, fy, values);
        break;
      case 4:
        Radial(fx, fy, values);
        break;
      default:
        Spline(fx, fy, values);
        break;
    }
    Form::Finish(out, values, 0.5);
  }

 private:
  // The cached neighbour at column offset i and row offset j (-1 .. 2).
  double P(int32_t i, int32_t j, int32_t c) const { return Form::Channel(m_Cache.pixels[(j + 1) * 4 + i + 1], c); }

  void Load(int32_t bx, int32_t by) {
    if (m_Cache.valid && m_Cache.x == bx && m_Cache.y == by && m_Cache.changes == m_Changes) return;
    m_Cache.x = bx;
    m_Cache.y = by;
    m_Cache.valid = true;
    m_Cache.changes = m_Changes;
    for (int32_t k = 0; k < 16; ++k) {
      const int32_t column = ClampInt(bx - 1 + k % 4, 0, m_Width - 1);
      const int32_t row = ClampInt(by - 1 + k / 4, 0, m_Height - 1);
      m_Cache.pixels[k] = Form::Read(m_Image, column, row);
    }
  }

  void Bilinear(int32_t bx, int32_t by, double fx, double fy, double values[4]) {
    const int32_t bx1 = bx < m_Width - 1 ? bx + 1 : bx;
    const int32_t by1 = by < m_Height - 1 ? by + 1 : by;
    const Pixel p00 = Form::Read(m_Image, bx, by);
    const Pixel p10 = Form::Read(m_Image, bx1, by);
    const Pixel p01 = Form::Read(m_Image, bx, by1);
    const Pixel p11 = Form::Read(m_Image, bx1, by1);
    for (int32_t c = 0; c < 4; ++c) {
      values[c] = (Form::Channel(p11, c) * fx + Form::Channel(p01, c) * (1.0 - fx)) * fy +
                  (Form::Channel(p10, c) * fx + Form::Channel(p00, c) * (1.0 - fx)) * (1.0 - fy);
    }
  }

  // The weights' signs are fixed: the outer two are subtracted.
  void TableCubic(double fx, double fy, double values[4]) const {
    double h[4];
    double v[4];
    TableWeights(fx, h);
    TableWeights(fy, v);
    for (int32_t c = 0; c < 4; ++c) {
      double columns[4];
      for (int32_t i = -1; i <= 2; ++i) {
        double sum = v[1] * P(i, 0, c) + v[2] * P(i, 1, c) - v[0] * P(i, -1, c) - v[3] * P(i, 2, c);
        if (!Form::kBytes) sum = sum < 0.0 ? 0.0 : (sum > 1.0 ? 1.0 : sum);
        columns[i + 1] = sum;
      }
      const double r = h[1] * columns[1] + h[2] * columns[2] - h[0] * columns[0] - h[3] * columns[3];
      values[c] = Form::kBytes ? (r < 0.0 ? 0.0 : (r > 255.0 ? 255.0 : r)) : r;
    }
  }

  void Cubic(double fx, double fy, double values[4]) const {
    const double h[4] = {CubicKernel(1.0 + fx), CubicKernel(fx), CubicKernel(1.0 - fx), CubicKernel(2.0 - fx)};
    const double v[4] = {CubicKernel(1.0 + fy), CubicKernel(fy), CubicKernel(1.0 - fy), CubicKernel(2.0 - fy)};
    for (int32_t c = 0; c < 4; ++c) {
      double r = 0.0;
      for (int32_t j = -1; j <= 2; ++j) {
        double row = 0.0;
        for (int32_t i = -1; i <= 2; ++i) row += h[i + 1] * P(i, j, c);
        r += v[j + 1] * row;
      }
      values[c] = r;
    }
  }

  // The 8-bit sampler sums in double; the float sampler sums its channels
  // in single precision and only the total weight in double.
  void Radial(double fx, double fy, double values[4]) const {
    using Sum = std::conditional_t<Form::kBytes, double, float>;
    Sum sums[4] = {0, 0, 0, 0};
    double total = 0.0;
    for (int32_t j = -1; j <= 2; ++j) {
      for (int32_t i = -1; i <= 2; ++i) {
        const float w = RadialCubicKernel((i - fx) * (i - fx) + (j - fy) * (j - fy));
        for (int32_t c = 0; c < 4; ++c) sums[c] += static_cast<Sum>(w * static_cast<Sum>(P(i, j, c)));
        total += w;
      }
    }
    for (int32_t c = 0; c < 4; ++c) values[c] = static_cast<double>(sums[c]) / total;
  }

  void Spline(double fx, double fy, double values[4]) const {
    const float tx = static_cast<float>(fx);
    const float ty = static_cast<float>(fy);
    for (int32_t c = 0; c < 4; ++c) {
      float rows[4];
      for (int32_t j = -1; j <= 2; ++j) {
        rows[j + 1] = InterpolateFourPoints(tx, static_cast<float>(P(-1, j, c)), static_cast<float>(P(0, j, c)),
                                            static_cast<float>(P(1, j, c)), static_cast<float>(P(2, j, c)));
      }
      values[c] = InterpolateFourPoints(ty, rows[0], rows[1], rows[2], rows[3]);
    }
  }

  ZcImage& m_Image;
  ZcSampleCache<Pixel>& m_Cache;
  uint32_t m_Changes;
  int32_t m_Width;
  int32_t m_Height;
};

}  // namespace

void ZcImage::SampleInterpolated(ZcRgba32Pixel& out, double x, double y, uint8_t method) {
  Sampler<ZcRgba32Pixel>(*this, m_SampleCache8, m_PixelChanges, m_Width, m_Height).Sample(out, x, y, method);
}

void ZcImage::SampleInterpolatedFloat(ZcRgbaFloats& out, double x, double y, uint8_t method) {
  Sampler<ZcRgbaFloats>(*this, m_SampleCacheFloat, m_PixelChanges, m_Width, m_Height).Sample(out, x, y, method);
}
