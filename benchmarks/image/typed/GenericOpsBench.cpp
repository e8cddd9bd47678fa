// The generic image operations where the program repaints or converts
// whole images: skin tiling over a full-HD window, the whole-image alpha
// query and edit (interface and direct forms), and the palette build of the
// GIF writer. Each case with a baseline runs beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/core/ZcColorTable.h"
#include "image/typed/ZcTypedImage.h"

namespace generic_ops_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kTile = 32;

using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;

// An Rgba32 image without row access: the operations take the interface path.
class InterfaceRgba32 : public Rgba32Image {
 public:
  using Rgba32Image::Rgba32Image;
  void* GetRowPointer(int32_t) override { return nullptr; }
};

uint32_t Mix(uint32_t i) { return i * 2654435761u ^ (i >> 7); }

void Scramble(ZcImage& image, bool opaque) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = Mix(static_cast<uint32_t>(y * w + x));
      ZcRgba32Pixel p;
      p.blue = static_cast<uint8_t>(v);
      p.green = static_cast<uint8_t>(v >> 8);
      p.red = static_cast<uint8_t>(v >> 16);
      p.alpha = opaque ? 255 : static_cast<uint8_t>(v >> 24);
      image.PutPixelRgba32(p, x, y);
    }
  }
}

// Baseline: a 32 x 32 tile copied over a full-HD buffer row by row.
void BM_TileLoopBaseline(benchmark::State& state) {
  std::vector<uint32_t> tile(kTile * kTile);
  for (size_t i = 0; i < tile.size(); ++i) tile[i] = Mix(static_cast<uint32_t>(i));
  std::vector<uint32_t> target(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      const uint32_t* from = tile.data() + (y % kTile) * kTile;
      uint32_t* row = target.data() + static_cast<size_t>(y) * kWidth;
      for (int32_t x = 0; x < kWidth; x += kTile) {
        std::memcpy(row + x, from, sizeof(uint32_t) * static_cast<size_t>(std::min(kTile, kWidth - x)));
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TileLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_TileImageInto(benchmark::State& state) {
  Rgba32Image tile(kTile, kTile);
  Scramble(tile, false);
  Rgba32Image target(kWidth, kHeight);
  for (auto _ : state) {
    target.TileImageInto(&tile, 'T', 'T', nullptr, 1.0f, 0, nullptr);
    benchmark::DoNotOptimize(target.GetPixelBase());
  }
}
BENCHMARK(BM_TileImageInto)->Unit(benchmark::kMillisecond);

// Baseline: alpha 255 into every pixel of a plain 32-bit array.
void BM_SetOpaqueLoopBaseline(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Mix(static_cast<uint32_t>(i));
  for (auto _ : state) {
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetOpaqueLoopBaseline)->Unit(benchmark::kMillisecond);

template <typename Image>
void BM_SetOpaque(benchmark::State& state) {
  Image image(kWidth, kHeight);
  Scramble(image, false);
  for (auto _ : state) {
    image.SetOpaque();
    benchmark::DoNotOptimize(image.GetPixelBase());
  }
}
BENCHMARK_TEMPLATE(BM_SetOpaque, InterfaceRgba32)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SetOpaque, Rgba32Image)->Unit(benchmark::kMillisecond);

// Baseline: a full scan of an opaque plain array for an alpha below 255.
void BM_HasTransparencyLoopBaseline(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Mix(static_cast<uint32_t>(i)) | 0xFF000000u;
  for (auto _ : state) {
    bool found = false;
    for (uint32_t p : pixels) {
      if ((p >> 24) != 255u) {
        found = true;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_HasTransparencyLoopBaseline)->Unit(benchmark::kMillisecond);

// An opaque image: the whole image is read.
template <typename Image>
void BM_HasTransparency(benchmark::State& state) {
  Image image(kWidth, kHeight);
  Scramble(image, true);
  for (auto _ : state) benchmark::DoNotOptimize(image.HasTransparency());
}
BENCHMARK_TEMPLATE(BM_HasTransparency, InterfaceRgba32)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HasTransparency, Rgba32Image)->Unit(benchmark::kMillisecond);

// A 640 x 480 photograph-like image: smooth shading with fine noise.
void BM_ColorTableBuild(benchmark::State& state) {
  Rgba32Image photo(640, 480);
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t noise = Mix(static_cast<uint32_t>(y * 640 + x)) & 15u;
      ZcRgba32Pixel p;
      p.red = static_cast<uint8_t>((x * 200 / 640 + noise) & 255);
      p.green = static_cast<uint8_t>((y * 220 / 480 + noise) & 255);
      p.blue = static_cast<uint8_t>(((x + y) * 255 / 1120 + 2 * noise) & 255);
      p.alpha = 255;
      photo.PutPixelRgba32(p, x, y);
    }
  }
  ZcColorTable table;
  for (auto _ : state) benchmark::DoNotOptimize(table.Build(photo, 0, 1, 0, 100, 256));
}
BENCHMARK(BM_ColorTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace generic_ops_bench
