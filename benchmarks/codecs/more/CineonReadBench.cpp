// Reading a 4096 x 3072 Cineon frame (the codec benchmarks' picture) from
// memory: the codec's whole read into float and 8-bit images, beside
// ImageMagick's MagickCore reading the same bytes (BlobToImage) and
// exporting the pixels in the same form (ExportImagePixels), and a bare loop
// that unpacks the same words through the same tables as the floor (into a
// buffer made once, and, beside it, into new memory each time).

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonRows.h"
#include "codecs/more/CineonTables.h"
#include "codecs/more/ZcCodecCineon.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemory.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace cineon_read_bench {

constexpr uint32_t kHeaderBytes = 1024;

void PutBig(std::string& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

void PutBigFloat(std::string& out, size_t at, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  PutBig(out, at, bits);
}

// The picture as a big-endian Cineon file: three 10-bit channels, the usual
// reference values, each 8-bit value turned into a code by the writer's
// table.
const std::string& CineonFile() {
  static const std::string file = [] {
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    const auto width = static_cast<uint32_t>(BenchmarkPicture::kWidth);
    const auto height = static_cast<uint32_t>(BenchmarkPicture::kHeight);
    std::string out(kHeaderBytes + 4 * static_cast<size_t>(width) * height, '\0');
    PutBig(out, 0, 0x802A5FD7);
    PutBig(out, 4, kHeaderBytes);
    PutBig(out, 8, kHeaderBytes);
    PutBig(out, 20, static_cast<uint32_t>(out.size()));
    std::memcpy(&out[24], "V4.5", 4);
    out[193] = 3;
    for (size_t channel = 0; channel < 3; ++channel) {
      const size_t at = 196 + 28 * channel;
      out[at + 1] = static_cast<char>(channel + 1);
      out[at + 2] = 10;
      PutBig(out, at + 4, width);
      PutBig(out, at + 8, height);
      PutBigFloat(out, at + 20, 1023.0f);
      PutBigFloat(out, at + 24, 2.046f);
    }
    out[681] = 5;
    auto tables = std::make_unique<CineonHeader>();
    tables->elements[0].maxData = 1023.0f;
    tables->elements[0].maxQuantity = 2.046f;
    BuildCineonWriteTable(*tables, kCineonBlackMargin, kCineonWhiteMargin);
    uint32_t codes[256];
    for (uint32_t v = 0; v < 256; ++v) codes[v] = static_cast<uint32_t>(CineonFloatToCode(static_cast<float>(v) / 255.0f));
    const uint8_t* rgb = picture.rgb.data();
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i, rgb += 3) {
      PutBig(out, kHeaderBytes + 4 * i, codes[rgb[0]] << 22 | codes[rgb[1]] << 12 | codes[rgb[2]] << 2);
    }
    return out;
  }();
  return file;
}

void CodecRead(benchmark::State& state, uint32_t pixelType) {
  const std::string& file = CineonFile();
  std::string copy = file;
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  ZcCodecCineon codec;
  for (auto _ : state) {
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
    info->pixelType = pixelType;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the frame did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_CineonCodecToFloats(benchmark::State& state) { CodecRead(state, ZcFourCC("RgaF")); }
void BM_CineonCodecToBytes(benchmark::State& state) { CodecRead(state, ZcFourCC("Rgba")); }

// One thread, as the codec reads.
void MagickRead(benchmark::State& state, StorageType storage, size_t sampleBytes) {
  StartMagickCore();
  const std::string& file = CineonFile();
  std::vector<uint8_t> pixels(static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight * 4 *
                              sampleBytes);
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "CIN");
    Image* image = BlobToImage(info, file.data(), file.size(), exception);
    if (image == nullptr ||
        ExportImagePixels(image, 0, 0, BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, "RGBA", storage,
                          pixels.data(), exception) == MagickFalse) {
      state.SkipWithError("MagickCore did not read the frame");
    }
    benchmark::DoNotOptimize(pixels.data());
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_CineonMagickToFloats(benchmark::State& state) { MagickRead(state, FloatPixel, 4); }
void BM_CineonMagickToBytes(benchmark::State& state) { MagickRead(state, CharPixel, 1); }

// The header of the picture with its tables built, as the codec builds them.
std::unique_ptr<CineonHeader> BareLoopTables() {
  auto header = std::make_unique<CineonHeader>();
  header->width = BenchmarkPicture::kWidth;
  header->channelCount = 3;
  header->littleEndian = false;
  header->refBlackCode = kCineonRefBlackCode;
  header->refWhiteCode = kCineonRefWhiteCode;
  header->densityScale = kCineonDensityScale;
  header->elements[0].maxData = 1023.0f;
  header->elements[0].maxQuantity = 2.046f;
  BuildCineonTables(*header, kCineonBlackMargin, kCineonWhiteMargin);
  return header;
}

// The same loop for either pixel the codec reads to: four floats from
// floatTable, alpha 1.0, or four bytes from the high byte of linearTable,
// alpha 255.
template <typename Sample>
void UnpackPictureRows(const CineonHeader& header, const uint8_t* words, Sample* pixels) {
  const size_t rowBytes = 4 * static_cast<size_t>(BenchmarkPicture::kWidth);
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    Sample* out = pixels + 4 * static_cast<size_t>(BenchmarkPicture::kWidth) * static_cast<size_t>(y);
    if constexpr (std::is_same_v<Sample, float>) {
      const float* table = header.floatTable.data();
      UnpackCineonRow(header, words + rowBytes * static_cast<size_t>(y), header.width,
                      [out, table](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t) {
                        out[4 * x] = table[red];
                        out[4 * x + 1] = table[green];
                        out[4 * x + 2] = table[blue];
                        out[4 * x + 3] = 1.0f;
                      });
    } else {
      const uint16_t* table = header.linearTable.data();
      UnpackCineonRow(header, words + rowBytes * static_cast<size_t>(y), header.width,
                      [out, table](int32_t x, uint32_t red, uint32_t green, uint32_t blue, uint32_t) {
                        out[4 * x] = static_cast<uint8_t>(table[blue] >> 8);
                        out[4 * x + 1] = static_cast<uint8_t>(table[green] >> 8);
                        out[4 * x + 2] = static_cast<uint8_t>(table[red] >> 8);
                        out[4 * x + 3] = 255;
                      });
    }
    benchmark::DoNotOptimize(out);
  }
}

// The floor, in two forms. With a buffer made once: the words already in
// memory, unpacked through the tables into an RGBA buffer of the whole
// picture, with nothing else (no header, stream, new image or row buffer).
// With a new buffer each time, what every read must also do: the picture goes
// into new memory of the kind an image's pixels take (zero-filled, mapped by
// the system when large), which is wiped and given back when let go, as an
// image's pixels are. The difference between the two is the cost of the new
// memory, not of the unpacking.
template <typename Sample>
void BareLoop(benchmark::State& state, bool newBuffer) {
  const std::string& file = CineonFile();
  const std::unique_ptr<CineonHeader> header = BareLoopTables();
  const auto* words = reinterpret_cast<const uint8_t*>(file.data()) + kHeaderBytes;
  const int64_t bytes = int64_t{BenchmarkPicture::kWidth} * BenchmarkPicture::kHeight * 4 * int64_t{sizeof(Sample)};
  std::vector<Sample> once(newBuffer ? 0 : static_cast<size_t>(bytes) / sizeof(Sample));
  for (auto _ : state) {
    Sample* pixels = newBuffer ? static_cast<Sample*>(ZcMemory::Alloc(bytes)) : once.data();
    if (pixels == nullptr) {
      state.SkipWithError("no memory for the picture");
      break;
    }
    UnpackPictureRows(*header, words, pixels);
    if (newBuffer) {
      ZcSecureZero(pixels, static_cast<size_t>(bytes));
      ZcMemory::Free(pixels);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_CineonBareLoopToFloats(benchmark::State& state) { BareLoop<float>(state, false); }
void BM_CineonBareLoopNewBufferToFloats(benchmark::State& state) { BareLoop<float>(state, true); }
void BM_CineonBareLoopToBytes(benchmark::State& state) { BareLoop<uint8_t>(state, false); }
void BM_CineonBareLoopNewBufferToBytes(benchmark::State& state) { BareLoop<uint8_t>(state, true); }

BENCHMARK(BM_CineonCodecToFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonMagickToFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonBareLoopToFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonBareLoopNewBufferToFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonCodecToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonMagickToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonBareLoopToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonBareLoopNewBufferToBytes)->Unit(benchmark::kMillisecond);

}  // namespace cineon_read_bench
