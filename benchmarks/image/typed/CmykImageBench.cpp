// The 32-bit CMYK image where the codecs use it: whole rows of a large image
// written in (the JPEG and PSD readers' CMYK scanlines), beside memcpy of the
// same bytes; every pixel read as Rgba32 through the black table (the
// display of a CMYK picture), beside a plain loop with the same arithmetic
// over a plain array; and colours written into CMYK pixels, alone and
// composited (drawing on a CMYK picture).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchmarks/image/typed/ImageRowsBench.h"
#include "image/typed/ZcTypedImage.h"

namespace cmyk_image_bench {

constexpr int32_t kRowsWidth = 4096;
constexpr int32_t kRowsHeight = 3072;
constexpr size_t kRowBytes = static_cast<size_t>(kRowsWidth) * 4;

void BM_Cmyk32RowsMemcpyBaseline(benchmark::State& state) { BenchmarkRowsMemcpy(state, kRowBytes, kRowsHeight); }
BENCHMARK(BM_Cmyk32RowsMemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_Cmyk32PutRow(benchmark::State& state) {
  ZcTypedImage<ZcCmyk32Pixel> image(kRowsWidth, kRowsHeight);
  BenchmarkPutRows(state, image, kRowBytes);
}
BENCHMARK(BM_Cmyk32PutRow)->Unit(benchmark::kMillisecond);

constexpr int32_t kPixelsWidth = 1920;
constexpr int32_t kPixelsHeight = 1080;

uint8_t InkAt(int32_t x, int32_t y, int32_t channel) { return static_cast<uint8_t>(x * (channel + 3) + y * 7); }

// The same inks as a plain array (C, M, Y, K per pixel) and in an image.
std::vector<uint8_t> InkArray() {
  std::vector<uint8_t> inks(static_cast<size_t>(kPixelsWidth) * kPixelsHeight * 4);
  for (int32_t y = 0; y < kPixelsHeight; ++y) {
    for (int32_t x = 0; x < kPixelsWidth; ++x) {
      for (int32_t c = 0; c < 4; ++c) inks[(static_cast<size_t>(y) * kPixelsWidth + x) * 4 + c] = InkAt(x, y, c);
    }
  }
  return inks;
}

void FillWithInks(ZcTypedImage<ZcCmyk32Pixel>& image) {
  for (int32_t y = 0; y < kPixelsHeight; ++y) {
    for (int32_t x = 0; x < kPixelsWidth; ++x) {
      ZcCmyk32Pixel p;
      p.c = InkAt(x, y, 0);
      p.m = InkAt(x, y, 1);
      p.y = InkAt(x, y, 2);
      p.k = InkAt(x, y, 3);
      image.PutPixel(p, x, y);
    }
  }
}

// The baselines' arithmetic: red = max(0, 255 - C - black[K]) and likewise
// green and blue, alpha 255, from C, M, Y, K bytes.
inline ZcRgba32Pixel PlainCmykToRgba(const uint8_t* p) {
  const int black = CmykBlackTable[p[3]];
  const int red = 255 - p[0] - black;
  const int green = 255 - p[1] - black;
  const int blue = 255 - p[2] - black;
  ZcRgba32Pixel out;
  out.red = static_cast<uint8_t>(red > 0 ? red : 0);
  out.green = static_cast<uint8_t>(green > 0 ? green : 0);
  out.blue = static_cast<uint8_t>(blue > 0 ? blue : 0);
  out.alpha = 255;
  return out;
}

// The baseline: the conversion from a plain array of the same pixels into
// an array of colours.
void BM_Cmyk32ReadPlainLoopBaseline(benchmark::State& state) {
  const size_t count = static_cast<size_t>(kPixelsWidth) * kPixelsHeight;
  const std::vector<uint8_t> inks = InkArray();
  std::vector<ZcRgba32Pixel> colours(count);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) colours[i] = PlainCmykToRgba(inks.data() + i * 4);
    benchmark::DoNotOptimize(colours.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_Cmyk32ReadPlainLoopBaseline)->Unit(benchmark::kMillisecond);

// The same pixels read one at a time through the image's Rgba32 read, on
// the typed image (as the template's own loops call it), into the same
// array of colours.
void BM_Cmyk32GetPixelRgba32(benchmark::State& state) {
  ZcTypedImage<ZcCmyk32Pixel> image(kPixelsWidth, kPixelsHeight);
  FillWithInks(image);
  std::vector<ZcRgba32Pixel> colours(static_cast<size_t>(kPixelsWidth) * kPixelsHeight);
  for (auto _ : state) {
    ZcRgba32Pixel* out = colours.data();
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      for (int32_t x = 0; x < kPixelsWidth; ++x) *out++ = image.ZcTypedImage<ZcCmyk32Pixel>::GetPixelRgba32(x, y);
    }
    benchmark::DoNotOptimize(colours.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_Cmyk32GetPixelRgba32)->Unit(benchmark::kMillisecond);

// The same two reads summed instead of stored: the consumer that keeps
// only the values, where the exchange form's bytes cost most.
void BM_Cmyk32SumPlainLoopBaseline(benchmark::State& state) {
  const size_t count = static_cast<size_t>(kPixelsWidth) * kPixelsHeight;
  const std::vector<uint8_t> inks = InkArray();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
      const ZcRgba32Pixel c = PlainCmykToRgba(inks.data() + i * 4);
      sum += static_cast<uint32_t>(c.red) + c.green + c.blue + c.alpha;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_Cmyk32SumPlainLoopBaseline)->Unit(benchmark::kMillisecond);

void BM_Cmyk32SumGetPixelRgba32(benchmark::State& state) {
  ZcTypedImage<ZcCmyk32Pixel> image(kPixelsWidth, kPixelsHeight);
  FillWithInks(image);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      for (int32_t x = 0; x < kPixelsWidth; ++x) {
        const ZcRgba32Pixel c = image.ZcTypedImage<ZcCmyk32Pixel>::GetPixelRgba32(x, y);
        sum += static_cast<uint32_t>(c.red) + c.green + c.blue + c.alpha;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_Cmyk32SumGetPixelRgba32)->Unit(benchmark::kMillisecond);

// Colours written into CMYK pixels one at a time through the Rgba32 write,
// as the template's exchange paths store them: the 32-bit image inverts
// its plain read, the image with alpha its corrected read.
std::vector<ZcRgba32Pixel> ColourArray() {
  std::vector<ZcRgba32Pixel> colours(static_cast<size_t>(kPixelsWidth) * kPixelsHeight);
  for (int32_t y = 0; y < kPixelsHeight; ++y) {
    for (int32_t x = 0; x < kPixelsWidth; ++x) {
      ZcRgba32Pixel& c = colours[static_cast<size_t>(y) * kPixelsWidth + x];
      c.red = InkAt(x, y, 0);
      c.green = InkAt(x, y, 1);
      c.blue = InkAt(x, y, 2);
      c.alpha = InkAt(x, y, 3);
    }
  }
  return colours;
}

template <typename P>
void BenchmarkPutPixelRgba32(benchmark::State& state) {
  ZcTypedImage<P> image(kPixelsWidth, kPixelsHeight);
  const std::vector<ZcRgba32Pixel> colours = ColourArray();
  for (auto _ : state) {
    const ZcRgba32Pixel* in = colours.data();
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      for (int32_t x = 0; x < kPixelsWidth; ++x) image.ZcTypedImage<P>::PutPixelRgba32(*in++, x, y);
    }
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}

void BM_Cmyk32PutPixelRgba32(benchmark::State& state) { BenchmarkPutPixelRgba32<ZcCmyk32Pixel>(state); }
BENCHMARK(BM_Cmyk32PutPixelRgba32)->Unit(benchmark::kMillisecond);

void BM_CmykaPutPixelRgba32(benchmark::State& state) { BenchmarkPutPixelRgba32<ZcCmykaBytes>(state); }
BENCHMARK(BM_CmykaPutPixelRgba32)->Unit(benchmark::kMillisecond);

// A colour picture with varied alpha composited over a CMYK picture: each
// pixel read as Rgba32, laid over and written back.
void BM_CompositeRgba32IntoCmyk32(benchmark::State& state) {
  ZcTypedImage<ZcCmyk32Pixel> image(kPixelsWidth, kPixelsHeight);
  FillWithInks(image);
  ZcTypedImage<ZcRgba32Pixel> source(kPixelsWidth, kPixelsHeight);
  const std::vector<ZcRgba32Pixel> colours = ColourArray();
  for (int32_t y = 0; y < kPixelsHeight; ++y) {
    for (int32_t x = 0; x < kPixelsWidth; ++x) source.PutPixel(colours[static_cast<size_t>(y) * kPixelsWidth + x], x, y);
  }
  const ZcRect all(0, 0, kPixelsWidth - 1, kPixelsHeight - 1);
  for (auto _ : state) {
    image.CompositeImage(&source, all, ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_CompositeRgba32IntoCmyk32)->Unit(benchmark::kMillisecond);

// The viewer's zoom of a CMYK picture: a bilinear resample of a 4096 x 3072
// image into a 1280 x 720 colour image, beside the same from a colour image.
template <typename P>
void BenchmarkZoomInto(benchmark::State& state) {
  ZcTypedImage<P> source(kRowsWidth, kRowsHeight);
  for (int32_t y = 0; y < kRowsHeight; ++y) {
    for (int32_t x = 0; x < kRowsWidth; ++x) {
      ZcRgba32Pixel colour;
      colour.red = InkAt(x, y, 0);
      colour.green = InkAt(x, y, 1);
      colour.blue = InkAt(x, y, 2);
      colour.alpha = 255;
      source.PutPixelRgba32(colour, x, y);
    }
  }
  ZcTypedImage<ZcRgba32Pixel> view(1280, 720);
  for (auto _ : state) {
    view.ResampleRect(source, ZcRect(0, 0, kRowsWidth - 1, kRowsHeight - 1), ZcRect(0, 0, 1279, 719), 1, nullptr);
    benchmark::DoNotOptimize(view.pixels);
  }
}

void BM_ZoomRgba32IntoRgba32Baseline(benchmark::State& state) { BenchmarkZoomInto<ZcRgba32Pixel>(state); }
BENCHMARK(BM_ZoomRgba32IntoRgba32Baseline)->Unit(benchmark::kMillisecond);

void BM_ZoomCmyk32IntoRgba32(benchmark::State& state) { BenchmarkZoomInto<ZcCmyk32Pixel>(state); }
BENCHMARK(BM_ZoomCmyk32IntoRgba32)->Unit(benchmark::kMillisecond);

// The viewer turning a CMYK photograph: a quarter turn to the right of a
// 4000 x 3000 image into a new buffer of its own. The plain transposing
// loops over the same four-byte pixels, into a ready buffer and into a new
// one, are BM_TransposeLoopBaseline and BM_TransposeLoopNewBuffer.
void BM_RotateQuarterRightCmyk32(benchmark::State& state) {
  constexpr int32_t kWidth = 4000;
  constexpr int32_t kHeight = 3000;
  ZcTypedImage<ZcCmyk32Pixel> image(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      ZcCmyk32Pixel p;
      p.c = static_cast<uint8_t>(x);
      p.m = static_cast<uint8_t>(y);
      p.y = static_cast<uint8_t>(x ^ y);
      p.k = 0;
      image.Store(x, y, p);
    }
  }
  for (auto _ : state) {
    image.RotateQuarter('r');
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_RotateQuarterRightCmyk32)->Unit(benchmark::kMillisecond);

}  // namespace cmyk_image_bench
