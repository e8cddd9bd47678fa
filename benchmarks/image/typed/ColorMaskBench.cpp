// Painting a colour through masks into a full-HD Rgba32 picture, the text
// drawing's work: BlendRectOpacity with a typed 24-bit mask at opacity 1 and
// BlendAtPoint with an Alpha8 mask (its bytes read directly, and the same
// mask read through the pixel interface), each beside a plain loop over
// arrays with the same arithmetic; and ComposeColorMask4xAlt over a mask at
// four times the resolution on its direct path (and, for scale, the same
// mask's coverage through the pixel interface).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace color_mask_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// Alpha is 1, so a pixel's coverage alone decides how strongly it is painted. The plain loops rely
// on this when they put the mask byte straight into the colour's alpha.
constexpr ZcRgbaFloats kColour{0.1f, 0.4f, 0.8f, 1.0f};

// Coverage like rendered text: mostly empty, a fifth solid, the rest edges.
std::vector<uint8_t> TextCoverage(int64_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> coverage(static_cast<size_t>(count));
  for (uint8_t& value : coverage) {
    const uint32_t v = random() % 100;
    // Of the 100 values of v, 0 to 69 give empty, 70 to 89 solid and 90 to 99 an edge. An edge
    // takes a second draw, and % 254 + 1 keeps it within 1 to 254, so it can't turn into another
    // empty or solid pixel.
    value = v < 70 ? 0 : (v < 90 ? 255 : static_cast<uint8_t>(random() % 254 + 1));
  }
  return coverage;
}

std::vector<ZcRgba32Pixel> Background(int64_t count) {
  // The fixed seed gives every case the same starting picture. Alpha is random too, so the blends
  // meet targets of every opacity.
  std::mt19937 random(7);
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(count));
  for (ZcRgba32Pixel& p : pixels) {
    const uint32_t v = random();
    p.blue = static_cast<uint8_t>(v);
    p.green = static_cast<uint8_t>(v >> 8);
    p.red = static_cast<uint8_t>(v >> 16);
    p.alpha = static_cast<uint8_t>(v >> 24);
  }
  return pixels;
}

// Puts the starting picture back before each pass, since blending changes the target and a second
// pass would otherwise work on painted pixels. The callers do this with the timer paused. pixels
// must hold kWidth * kHeight entries, row after row.
void LoadTarget(ZcTypedImage<ZcRgba32Pixel>& image, const std::vector<ZcRgba32Pixel>& pixels) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) image.Store(x, y, pixels[static_cast<size_t>(y) * kWidth + x]);
  }
}

// A 24-bit mask whose three bytes all hold the coverage (white on black).
void LoadRgbMask(ZcTypedImage<ZcRgb24Pixel>& mask, const std::vector<uint8_t>& coverage, int32_t width) {
  int32_t height = 0;
  int32_t w = 0;
  // The height comes from the mask, but the caller's width is both the loop bound and the row
  // stride in coverage. It must therefore equal the mask's own width, or the rows would be read
  // shifted.
  mask.GetSize(w, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = coverage[static_cast<size_t>(y) * width + x];
      mask.Store(x, y, ZcRgb24Pixel{v, v, v});
    }
  }
}

void LoadAlphaMask(ZcTypedImage<ZcAlpha8Pixel>& mask, const std::vector<uint8_t>& coverage) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) mask.Store(x, y, ZcAlpha8Pixel{coverage[static_cast<size_t>(y) * kWidth + x]});
  }
}

// The same Alpha8 mask, read through the pixel interface.
class InterfaceAlpha8 : public ZcTypedImage<ZcAlpha8Pixel> {
 public:
  using ZcTypedImage<ZcAlpha8Pixel>::ZcTypedImage;
  // Hands back the base class's value unchanged, so both mask types give the same coverage and the
  // two timings differ only in how it is reached.
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override { return ZcTypedImage<ZcAlpha8Pixel>::GetPixelAlpha8(x, y); }
};

// Counts target pixels, 1920 * 1080 = 2,073,600 per pass, in the 4x case as well, where the mask
// has sixteen times as many.
void SetPixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kWidth * kHeight); }

// ------------------------------------------------- BlendRectOpacity, text

void BM_TextMaskLoopBaseline(benchmark::State& state) {
  // Same size and seed as in BM_BlendRectOpacityText, so both cases paint exactly the same
  // coverage.
  const std::vector<uint8_t> coverage = TextCoverage(int64_t{kWidth} * kHeight, 3);
  std::vector<uint8_t> mask(coverage.size() * 3);
  // Three equal bytes per pixel make the loop walk through as much mask memory as a 24-bit mask
  // takes, though it reads just the first of each three.
  for (size_t i = 0; i < coverage.size(); ++i) mask[i * 3] = mask[i * 3 + 1] = mask[i * 3 + 2] = coverage[i];
  const std::vector<ZcRgba32Pixel> start = Background(int64_t{kWidth} * kHeight);
  ZcRgba32Pixel colour;
  colour.FromRgbaFloats(kColour);
  // A separate copy for solid pixels, because the loop overwrites colour.alpha at every edge
  // pixel.
  ZcRgba32Pixel full = colour;
  full.alpha = 255;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ZcRgba32Pixel> target = start;
    state.ResumeTiming();
    for (size_t i = 0; i < target.size(); ++i) {
      const uint8_t k = mask[i * 3];
      // Empty pixels are left alone and solid ones overwritten, so only the edges, about a tenth
      // of the picture, pay for a composite.
      if (k == 0) continue;
      if (k == 255) {
        target[i] = full;
        continue;
      }
      colour.alpha = k;
      target[i].CompositeOver(colour);
    }
    // Without these two calls the compiler could drop the painting loop, as nothing else reads
    // target before it is destroyed.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}
BENCHMARK(BM_TextMaskLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_BlendRectOpacityText(benchmark::State& state) {
  ZcTypedImage<ZcRgb24Pixel> mask(kWidth, kHeight);
  LoadRgbMask(mask, TextCoverage(int64_t{kWidth} * kHeight, 3), kWidth);
  const std::vector<ZcRgba32Pixel> start = Background(int64_t{kWidth} * kHeight);
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    LoadTarget(image, start);
    state.ResumeTiming();
    // The rectangle ends at 1919 and 1079, the last column and row, not at the width and height.
    image.BlendRectOpacity(kColour, &mask, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}
BENCHMARK(BM_BlendRectOpacityText)->Unit(benchmark::kMillisecond);

// --------------------------------------------- BlendAtPoint, Alpha8 mask

void BM_AlphaMaskLoopBaseline(benchmark::State& state) {
  const std::vector<uint8_t> mask = TextCoverage(int64_t{kWidth} * kHeight, 5);
  const std::vector<ZcRgba32Pixel> start = Background(int64_t{kWidth} * kHeight);
  ZcRgba32Pixel colour;
  colour.FromRgbaFloats(kColour);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ZcRgba32Pixel> target = start;
    state.ResumeTiming();
    for (size_t i = 0; i < target.size(); ++i) {
      if (mask[i] == 0) continue;
      // Solid pixels have no shortcut here, unlike in the text loop: a mask byte of 255 goes
      // through CompositeOver as well. Alpha is set anew for each painted pixel, so nothing
      // carries over from the one before.
      colour.alpha = mask[i];
      target[i].CompositeOver(colour);
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}
BENCHMARK(BM_AlphaMaskLoopBaseline)->Unit(benchmark::kMillisecond);

template <typename Mask>
void BlendAtPointAlpha(benchmark::State& state) {
  // The mask's class is the only thing that differs between the two cases. Coverage, background
  // and call are the same, so their times can be compared directly.
  Mask mask(kWidth, kHeight);
  LoadAlphaMask(mask, TextCoverage(int64_t{kWidth} * kHeight, 5));
  const std::vector<ZcRgba32Pixel> start = Background(int64_t{kWidth} * kHeight);
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    LoadTarget(image, start);
    state.ResumeTiming();
    image.BlendAtPoint(kColour, &mask, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_BlendAtPointAlpha8Bytes(benchmark::State& state) { BlendAtPointAlpha<ZcTypedImage<ZcAlpha8Pixel>>(state); }
BENCHMARK(BM_BlendAtPointAlpha8Bytes)->Unit(benchmark::kMillisecond);

void BM_BlendAtPointAlpha8Interface(benchmark::State& state) { BlendAtPointAlpha<InterfaceAlpha8>(state); }
BENCHMARK(BM_BlendAtPointAlpha8Interface)->Unit(benchmark::kMillisecond);

// ------------------------------------- ComposeColorMask4xAlt, 4x mask

template <typename Mask>
void Compose4xAlt(benchmark::State& state) {
  // The mask is 7680 x 4320, or 33,177,600 pixels, which makes 4 x 4 mask pixels for each target
  // pixel.
  constexpr int32_t kMaskWidth = kWidth * 4;
  constexpr int32_t kMaskHeight = kHeight * 4;
  Mask mask(kMaskWidth, kMaskHeight);
  const std::vector<uint8_t> coverage = TextCoverage(int64_t{kMaskWidth} * kMaskHeight, 9);
  for (int32_t y = 0; y < kMaskHeight; ++y) {
    for (int32_t x = 0; x < kMaskWidth; ++x) {
      const uint8_t v = coverage[static_cast<size_t>(y) * kMaskWidth + x];
      mask.PutPixelRgb24(ZcRgb24Pixel{v, v, v}, x, y);
    }
  }
  const std::vector<ZcRgba32Pixel> start = Background(int64_t{kWidth} * kHeight);
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    LoadTarget(image, start);
    state.ResumeTiming();
    // This rectangle is in mask pixels, 0 to 7679 by 0 to 4319. Divided by four it covers the
    // whole 1920 x 1080 target from the point (0, 0).
    image.ComposeColorMask4xAlt(kColour, &mask, ZcRect(0, 0, kMaskWidth - 1, kMaskHeight - 1), ZcPoint(0, 0), 1.0f,
                                nullptr);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

// The same 24-bit mask presented as another pixel type, so that the
// composition reads it through the pixel interface.
class InterfaceRgb24 : public ZcTypedImage<ZcRgb24Pixel> {
 public:
  using ZcTypedImage<ZcRgb24Pixel>::ZcTypedImage;
  // Only the reported type changes. The pixels are still stored as ZcRgb24Pixel, so the coverage
  // matches the direct case.
  uint32_t GetPixelType() const override { return ZcFourCC("RGBx"); }
};

void BM_ComposeColorMask4xAltDirect(benchmark::State& state) { Compose4xAlt<ZcTypedImage<ZcRgb24Pixel>>(state); }
BENCHMARK(BM_ComposeColorMask4xAltDirect)->Unit(benchmark::kMillisecond);

void BM_ComposeColorMask4xAltInterface(benchmark::State& state) { Compose4xAlt<InterfaceRgb24>(state); }
BENCHMARK(BM_ComposeColorMask4xAltInterface)->Unit(benchmark::kMillisecond);

}  // namespace color_mask_bench
