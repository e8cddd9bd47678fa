// Compositing into the wide images: one 64-bit picture laid over another of
// a scanner's size at full opacity (the layers of a deep edit), beside a
// plain loop over arrays with the same integer over rule; and text painted
// into a float picture through an Alpha8 glyph mask.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace wide_image_compose_bench {

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 3072;

// Colours and alphas at random; a fifth of the alphas 0 and a fifth 65535,
// so that every branch of the rule is taken.
std::vector<ZcRgba64Pixel> RandomPixels(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<ZcRgba64Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (ZcRgba64Pixel& p : pixels) {
    const uint32_t v = random();
    const uint32_t w = random();
    p.red = static_cast<uint16_t>(v);
    p.green = static_cast<uint16_t>(v >> 16);
    p.blue = static_cast<uint16_t>(w);
    const uint32_t kind = (w >> 16) % 5;
    p.alpha = kind == 0 ? 0 : (kind == 1 ? 65535 : static_cast<uint16_t>(random()));
  }
  return pixels;
}

void Load(ZcTypedImage<ZcRgba64Pixel>& image, const std::vector<ZcRgba64Pixel>& pixels) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) image.Store(x, y, pixels[static_cast<size_t>(y) * kWidth + x]);
  }
}

// The baseline: d + (65535 - d) a / 65535 and (s a + d (A - a)) / A on
// plain arrays.
void BM_Rgba64OverPlainLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba64Pixel> source = RandomPixels(1);
  const std::vector<ZcRgba64Pixel> start = RandomPixels(2);
  std::vector<ZcRgba64Pixel> target = start;
  for (auto _ : state) {
    for (size_t i = 0; i < target.size(); ++i) {
      const ZcRgba64Pixel& s = source[i];
      ZcRgba64Pixel& d = target[i];
      const uint32_t a = s.alpha;
      if (a == 0) continue;
      const uint32_t A = d.alpha + (65535u - d.alpha) * a / 65535u;
      d.red = static_cast<uint16_t>((s.red * a + d.red * (A - a)) / A);
      d.green = static_cast<uint16_t>((s.green * a + d.green * (A - a)) / A);
      d.blue = static_cast<uint16_t>((s.blue * a + d.blue * (A - a)) / A);
      d.alpha = static_cast<uint16_t>(A);
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_Rgba64OverPlainLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_Rgba64CompositeImage(benchmark::State& state) {
  ZcTypedImage<ZcRgba64Pixel> source(kWidth, kHeight);
  Load(source, RandomPixels(1));
  ZcTypedImage<ZcRgba64Pixel> target(kWidth, kHeight);
  Load(target, RandomPixels(2));
  ZcImage& any = target;
  for (auto _ : state) {
    any.CompositeImage(&source, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_Rgba64CompositeImage)->Unit(benchmark::kMillisecond);

// Text into a full-HD float picture: a glyph mask the size of the picture,
// mostly empty, a fifth solid, the rest edges.
void BM_RgbaFloatsBlendRectOpacityGlyphMask(benchmark::State& state) {
  constexpr int32_t kTextWidth = 1920;
  constexpr int32_t kTextHeight = 1080;
  std::mt19937 random(5);
  ZcTypedImage<ZcAlpha8Pixel> mask(kTextWidth, kTextHeight);
  for (int32_t y = 0; y < kTextHeight; ++y) {
    for (int32_t x = 0; x < kTextWidth; ++x) {
      const uint32_t v = random() % 100;
      mask.Store(x, y, ZcAlpha8Pixel{v < 70 ? uint8_t{0} : (v < 90 ? uint8_t{255} : static_cast<uint8_t>(random() % 254 + 1))});
    }
  }
  ZcTypedImage<ZcRgbaFloats> image(kTextWidth, kTextHeight);
  for (int32_t y = 0; y < kTextHeight; ++y) {
    for (int32_t x = 0; x < kTextWidth; ++x) image.Store(x, y, ZcRgbaFloats(0.9f, 0.8f, 0.7f, 1.0f));
  }
  const ZcRgbaFloats colour(0.1f, 0.4f, 0.8f, 1.0f);
  for (auto _ : state) {
    image.BlendRectOpacity(colour, &mask, ZcRect(0, 0, kTextWidth - 1, kTextHeight - 1), ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTextWidth) * kTextHeight);
}
BENCHMARK(BM_RgbaFloatsBlendRectOpacityGlyphMask)->Unit(benchmark::kMillisecond);

}  // namespace wide_image_compose_bench
