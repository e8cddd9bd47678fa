// The hard even-odd polygon fill into a full-HD alpha-only image (the
// coverage image of the anti-aliased fills) beside a plain scanline fill of
// the same rule on a byte array: the same crossing columns, counted per row
// in a reused row of counters instead of an image of the polygon's box.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace alpha_coverage_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
const ZcRgbaFloats kCoverage{1.0f, 1.0f, 1.0f, 1.0f};

// A star of 100 vertices round the image's centre, radii 450 and 300 in
// turn, closed by repeating its first point.
std::vector<ZcPoint> Star() {
  std::vector<ZcPoint> points;
  const double pi = std::acos(-1.0);
  for (int32_t k = 0; k < 100; ++k) {
    const double radius = k % 2 == 0 ? 450.0 : 300.0;
    const double angle = 2.0 * pi * k / 100.0;
    points.emplace_back(static_cast<int32_t>(960.0 + radius * std::cos(angle)),
                        static_cast<int32_t>(540.0 + radius * std::sin(angle)));
  }
  points.push_back(points.front());
  return points;
}

// The baseline: for each row of the box, every edge's crossing column
// (x = (y - ay) * NonZero(bx - ax) / NonZero(by - ay) + ax, held in the box)
// is counted in one row of byte counters; the scan then paints the pixels
// holding crossings and those between an odd count and the next.
void BM_ScanlineEvenOddPlainBaseline(benchmark::State& state) {
  const std::vector<ZcPoint> star = Star();
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  int32_t x0 = kWidth;
  int32_t x1 = -1;
  int32_t y0 = kHeight;
  int32_t y1 = -1;
  for (const ZcPoint& p : star) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  std::vector<uint8_t> counts(static_cast<size_t>(x1 - x0 + 1));
  auto nonZero = [](int32_t v) { return v == 0 ? 1 : v; };
  for (auto _ : state) {
    for (int32_t y = y0; y <= y1; ++y) {
      std::memset(counts.data(), 0, counts.size());
      for (size_t i = 1; i < star.size(); ++i) {
        const ZcPoint a = star[i - 1];
        const ZcPoint b = star[i];
        if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
        const int32_t x = std::clamp((y - a.y) * nonZero(b.x - a.x) / nonZero(b.y - a.y) + a.x, x0, x1);
        ++counts[static_cast<size_t>(x - x0)];
      }
      uint8_t* row = pixels.data() + static_cast<size_t>(y) * kWidth;
      bool inside = false;
      for (int32_t x = x0; x <= x1; ++x) {
        const uint8_t count = counts[static_cast<size_t>(x - x0)];
        if (count != 0) {
          row[x] = 255;
          if (count & 1u) inside = !inside;
        } else if (inside) {
          row[x] = 255;
        }
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ScanlineEvenOddPlainBaseline)->Unit(benchmark::kMillisecond);

void BM_Alpha8FillPolygonHard100Vertices(benchmark::State& state) {
  const std::vector<ZcPoint> star = Star();
  ZcTypedImage<ZcAlpha8Pixel> image(kWidth, kHeight);
  image.Clear();
  for (auto _ : state) {
    image.FillPolygonAATyped(static_cast<uint32_t>(star.size()), star.data(), kCoverage, true, false, false, false,
                             false, 0, 0.0f, nullptr, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
}
BENCHMARK(BM_Alpha8FillPolygonHard100Vertices)->Unit(benchmark::kMillisecond);

// Reported only: the soft coverage measures every inside pixel against all
// 100 edges.
void BM_Alpha8FillPolygonSoft100Vertices(benchmark::State& state) {
  const std::vector<ZcPoint> star = Star();
  ZcTypedImage<ZcAlpha8Pixel> image(kWidth, kHeight);
  image.Clear();
  for (auto _ : state) {
    image.FillPolygonAATyped(static_cast<uint32_t>(star.size()), star.data(), kCoverage, true, false, false, false,
                             false, 0, 2.0f, nullptr, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
}
BENCHMARK(BM_Alpha8FillPolygonSoft100Vertices)->Unit(benchmark::kMillisecond);

}  // namespace alpha_coverage_bench
