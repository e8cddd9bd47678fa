// The Photoshop writer on the benchmark picture as a three-layer document
// (each layer and the composite the whole picture, in Rgba32), beside a plain
// loop that writes the same planes into the same kind of memory stream, in
// the same run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace psd_write_bench {

constexpr int32_t kWidth = BenchmarkPicture::kWidth;
constexpr int32_t kHeight = BenchmarkPicture::kHeight;
constexpr int32_t kLayers = 3;
constexpr int32_t kPlanes = 4;
constexpr size_t kPlaneBytes = static_cast<size_t>(kWidth) * kHeight;
// Header, section head and records are a few hundred bytes.
constexpr size_t kDocumentBytes = (kLayers + 1) * (kPlanes * (kPlaneBytes + 2)) + 4096;

ZcPtr<ZcImage> PictureRgba32() {
  ZcPtr<ZcImage> picture = MakeBenchmarkImage();
  ZcPtr<ZcImage> rgba = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(kWidth, kHeight);
  rgba->CopyContentsFrom(*picture);
  return rgba;
}

ZcPtr<ZcImageList> ThreeLayerDocument(const ZcPtr<ZcImage>& picture) {
  ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
  document->currentImage = picture;
  for (int32_t i = 0; i < kLayers; ++i) {
    ZcPtr<ZcImageList> layer = ZcMake<ZcImageList>();
    layer->sourceImage = picture;
    layer->name = ZcString("Layer");
    document->layers.push_back(layer);
  }
  return document;
}

void BM_PsdWriteThreeLayersOurs(benchmark::State& state) {
  ZcPtr<ZcImageList> document = ThreeLayerDocument(PictureRgba32());
  ZcCodecPsd codec;
  BenchmarkCodecWrite(state, codec, *document, kDocumentBytes);
}

// The least work the file needs: each plane's bytes gathered from the pixel
// rows a row at a time and written raw, with its compression word; the layer
// order (alpha, red, green, blue) for the layers, red, green, blue, alpha for
// the composite.
void WritePlanesPlainly(ZcImage& picture, ZcMemoryStream& stream, std::vector<uint8_t>& row) {
  static const int32_t kLayerOrder[kPlanes] = {3, 2, 1, 0};
  static const int32_t kCompositeOrder[kPlanes] = {2, 1, 0, 3};
  static const uint8_t kCompression[2] = {0, 0};
  for (int32_t block = 0; block <= kLayers; ++block) {
    const int32_t* order = block < kLayers ? kLayerOrder : kCompositeOrder;
    for (int32_t plane = 0; plane < kPlanes; ++plane) {
      if (block < kLayers || plane == 0) stream.WriteRaw(kCompression, 2);
      for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* pixels = static_cast<const uint8_t*>(picture.GetRowPointer(y)) + order[plane];
        for (int32_t x = 0; x < kWidth; ++x) row[x] = pixels[x * 4];
        stream.WriteRaw(row.data(), kWidth);
      }
    }
  }
}

void SetPictureBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(GetBenchmarkPicture().rgb.size()));
}

// Into a fresh memory stream each time, as BenchmarkCodecWrite gives ours.
void BM_PsdWriteThreeLayersPlainLoopBaseline(benchmark::State& state) {
  ZcPtr<ZcImage> picture = PictureRgba32();
  std::vector<uint8_t> row(kWidth);
  for (auto _ : state) {
    ZcMemoryStream stream;
    stream.Reserve(static_cast<uint32_t>(kDocumentBytes));
    stream.Seek(0);
    WritePlanesPlainly(*picture, stream, row);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  SetPictureBytes(state);
}

// The same two into one stream whose memory is touched already, so that the
// figures show the writing itself rather than the fresh pages of a 300 MB
// block.
void BM_PsdWriteThreeLayersWarmStreamOurs(benchmark::State& state) {
  ZcPtr<ZcImageList> document = ThreeLayerDocument(PictureRgba32());
  ZcCodecPsd codec;
  ZcMemoryStream stream;
  stream.Reserve(static_cast<uint32_t>(kDocumentBytes));
  for (auto _ : state) {
    stream.Seek(0);
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, document.Get(), info, nullptr)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.Tell());
  }
  SetPictureBytes(state);
}

void BM_PsdWriteThreeLayersWarmStreamPlainLoopBaseline(benchmark::State& state) {
  ZcPtr<ZcImage> picture = PictureRgba32();
  std::vector<uint8_t> row(kWidth);
  ZcMemoryStream stream;
  stream.Reserve(static_cast<uint32_t>(kDocumentBytes));
  for (auto _ : state) {
    stream.Seek(0);
    WritePlanesPlainly(*picture, stream, row);
    benchmark::DoNotOptimize(stream.Tell());
  }
  SetPictureBytes(state);
}

BENCHMARK(BM_PsdWriteThreeLayersOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdWriteThreeLayersPlainLoopBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdWriteThreeLayersWarmStreamOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdWriteThreeLayersWarmStreamPlainLoopBaseline)->Unit(benchmark::kMillisecond);

}  // namespace psd_write_bench
