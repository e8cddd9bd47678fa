// Colour writes into a palette image, as the BMP and GIF readers make them:
// PutPixelRgba32 of every pixel of a full-HD photograph-like picture through
// the image interface, beside a loop that calls NearestIndex directly, and
// the same writes into the tiled palette image. Then
// the index copy between two full-HD palette images beside memcpy of the same
// bytes, and the composite of an Rgb24 picture into a palette image (colour
// work through NearestIndex).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/tiled/ZcTiledIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace palette_image_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Smooth gradients with a little noise: neighbouring pixels are close, but
// seldom equal.
std::vector<ZcRgba32Pixel> Photograph() {
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int32_t noise = static_cast<int32_t>(seed >> 28) - 8;
      auto level = [noise](int32_t v) {
        return static_cast<uint8_t>(v + noise < 0 ? 0 : (v + noise > 255 ? 255 : v + noise));
      };
      ZcRgba32Pixel& p = pixels[static_cast<size_t>(y) * kWidth + x];
      p.red = level(x * 255 / kWidth);
      p.green = level(y * 255 / kHeight);
      p.blue = level(((x + y) / 4) % 256);
      p.alpha = 255;
    }
  }
  return pixels;
}

// The colour cube and a ramp of 38 greys: a 256-entry palette.
ZcPalette Palette() {
  ZcPalette palette;
  for (int32_t i = 218; i < ZcPalette::kEntries; ++i) {
    const uint8_t grey = static_cast<uint8_t>((i - 218) * 255 / 37);
    palette.entries[i].blue = palette.entries[i].green = palette.entries[i].red = grey;
    palette.entries[i].alpha = 255;
  }
  palette.BuildColorCube(256);
  return palette;
}

// Every pixel of the picture through the image interface, row by row.
void PutPhotograph(ZcImage& image, const std::vector<ZcRgba32Pixel>& photo) {
  for (int32_t y = 0; y < kHeight; ++y) {
    const ZcRgba32Pixel* row = photo.data() + static_cast<size_t>(y) * kWidth;
    for (int32_t x = 0; x < kWidth; ++x) image.PutPixelRgba32(row[x], x, y);
  }
}

void BM_NearestIndexLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> photo = Photograph();
  const ZcPalette palette = Palette();
  std::vector<uint8_t> indices(photo.size());
  for (auto _ : state) {
    for (size_t i = 0; i < photo.size(); ++i) indices[i] = static_cast<uint8_t>(palette.NearestIndex(photo[i]));
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(photo.size()));
}
BENCHMARK(BM_NearestIndexLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_PaletteImagePutPixelRgba32(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> photo = Photograph();
  ZcPtr<ZcPaletteImage> paletteImage = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(kWidth, kHeight));
  paletteImage->GetPalette()->CopyAll(Palette());
  for (auto _ : state) {
    PutPhotograph(*paletteImage, photo);
    benchmark::DoNotOptimize(paletteImage->pixels);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(photo.size()));
}
BENCHMARK(BM_PaletteImagePutPixelRgba32)->Unit(benchmark::kMillisecond);

// The same writes into the tiled palette image, beside the one-block one.
void BM_TiledPaletteImagePutPixelRgba32(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> photo = Photograph();
  ZcPtr<ZcTiledPaletteImage> paletteImage =
      ZcPtr<ZcTiledPaletteImage>::Adopt(new ZcTiledPaletteImage(kWidth, kHeight));
  paletteImage->GetPalette()->CopyAll(Palette());
  for (auto _ : state) {
    PutPhotograph(*paletteImage, photo);
    benchmark::DoNotOptimize(paletteImage.Get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(photo.size()));
}
BENCHMARK(BM_TiledPaletteImagePutPixelRgba32)->Unit(benchmark::kMillisecond);

// Two full-HD palette images, the source numbered.
struct CopyPair {
  ZcPtr<ZcPaletteImage> source = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(kWidth, kHeight));
  ZcPtr<ZcPaletteImage> target = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(kWidth, kHeight));
  CopyPair() {
    const size_t bytes = static_cast<size_t>(source->GetRowBytes()) * kHeight;
    for (size_t i = 0; i < bytes; ++i) source->pixels[i] = static_cast<uint8_t>(i * 7);
  }
};

void BM_IndexCopyMemcpyBaseline(benchmark::State& state) {
  CopyPair pair;
  const size_t bytes = static_cast<size_t>(pair.source->GetRowBytes()) * kHeight;
  for (auto _ : state) {
    std::memcpy(pair.target->pixels, pair.source->pixels, bytes);
    benchmark::DoNotOptimize(pair.target->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_IndexCopyMemcpyBaseline)->Unit(benchmark::kMicrosecond);

void BM_PaletteImageCopyRect(benchmark::State& state) {
  CopyPair pair;
  ZcImage& target = *pair.target;
  const ZcRect whole(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    target.CopyRect(*pair.source, whole, ZcPoint(0, 0), nullptr);
    benchmark::DoNotOptimize(pair.target->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pair.source->GetRowBytes()) * kHeight);
}
BENCHMARK(BM_PaletteImageCopyRect)->Unit(benchmark::kMicrosecond);

void BM_PaletteImageCompositeRgb24(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> photo = Photograph();
  ZcPtr<ZcTypedImage<ZcRgb24Pixel>> picture =
      ZcPtr<ZcTypedImage<ZcRgb24Pixel>>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(kWidth, kHeight));
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const ZcRgba32Pixel& p = photo[static_cast<size_t>(y) * kWidth + x];
      picture->PutPixel(ZcRgb24Pixel{p.blue, p.green, p.red}, x, y);
    }
  }
  ZcPtr<ZcPaletteImage> paletteImage = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(kWidth, kHeight));
  paletteImage->GetPalette()->CopyAll(Palette());
  ZcImage& image = *paletteImage;
  const ZcRect whole(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    image.CompositeImage(picture.Get(), whole, ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::DoNotOptimize(paletteImage->pixels);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_PaletteImageCompositeRgb24)->Unit(benchmark::kMillisecond);

}  // namespace palette_image_bench
