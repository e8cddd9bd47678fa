// The TIFF reader on the path "View image file" takes, beside libtiff in the
// same run: the 20-megapixel photo-like picture's file held in memory, as
// the view holds the bytes it has decrypted, read from there into a new
// image and let go again (an image's pixels are cleared as they go, and a
// new one is made zeroed). The file is written by libtiff with LZW in
// strips of 1, 3 (PIL's strips of about 64 KB), 16 and 64 rows
// (ImageMagick's) and in one strip, each without the predictor and with
// horizontal differencing, and uncompressed in strips of 64 rows.
//
// Ours is the codec's identification and read over a memory stream of the
// file's bytes, as the view's decode hands them on. The baseline is libtiff
// used as well as it can be for the same result: the file opened in
// memory and mapped (its strips decoded where they lie), a new zeroed
// picture in memory made as an image's is (mapped, huge pages asked for),
// every strip decoded by TIFFReadEncodedStrip straight into the picture's
// rows and turned into blue, green, red there, the picture given back (not
// cleared, where an image clears its pixels). Neither holds a second copy of
// the file.

#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/LibTiffMemory.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgbTriples.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "platform/kernel/GlobalMemory.h"

namespace tiff_view_bench {

constexpr uint32_t kWidth = BenchmarkPhoto::kWidth;
constexpr uint32_t kHeight = BenchmarkPhoto::kHeight;
constexpr size_t kRowBytes = static_cast<size_t>(kWidth) * 3;

// The photo written by libtiff: `compression` (with `predictor`) in strips
// of `rowsPerStrip` rows.
std::string PhotoFile(uint32_t rowsPerStrip, uint16_t compression, uint16_t predictor) {
  LibTiffMemoryFile file;
  TIFF* tiff = LibTiffOpenMemory(file, "w");
  if (tiff == nullptr) return {};
  LibTiffSetPicture(tiff, kWidth, kHeight, 8, 3, compression, predictor, rowsPerStrip);
  const std::vector<uint8_t>& rgb = GetBenchmarkPhoto().rgb;
  std::vector<uint8_t> row(kRowBytes);  // libtiff may code a row in place
  for (uint32_t y = 0; y < kHeight; ++y) {
    std::memcpy(row.data(), rgb.data() + y * kRowBytes, kRowBytes);
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return file.written;
}

const std::string& File(uint32_t rowsPerStrip, uint16_t compression, uint16_t predictor) {
  static std::map<std::pair<uint32_t, uint32_t>, std::string> files;
  std::string& file = files[{rowsPerStrip, compression * 4u + predictor}];
  if (file.empty()) file = PhotoFile(rowsPerStrip, compression, predictor);
  return file;
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  ZcCodecTiff codec;
  for (auto _ : state) {
    // As the view's decode hands on the plaintext: borrowed, read only.
    ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
    ZcString className;
    uint32_t fileCode = 0;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Identify(stream, className, fileCode)) state.SkipWithError("not recognised");
    stream.Seek(0);
    if (!codec.Read(stream, result, info, nullptr)) state.SkipWithError("no whole image");
    benchmark::DoNotOptimize(result.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRowBytes * kHeight));
}

void ReadLibTiff(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    LibTiffMemoryFile held;
    held.bytes = &file;
    held.mapped = true;
    TIFF* tiff = LibTiffOpenMemory(held, "r");
    if (tiff == nullptr) {
      state.SkipWithError("libtiff refused the file");
      break;
    }
    size_t mapped = 0;
    auto* picture = static_cast<uint8_t*>(ZkMapZeroed(kRowBytes * kHeight, mapped));
    uint8_t* out = picture;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
      const tmsize_t got = TIFFReadEncodedStrip(tiff, s, out, -1);
      if (got <= 0) break;
      ZcReverseTriples(out, out, static_cast<size_t>(got) / 3);
      out += got;
    }
    benchmark::DoNotOptimize(picture);
    ZkUnmapZeroed(picture, mapped);
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRowBytes * kHeight));
}

constexpr uint32_t kRowsPerStrip[] = {1, 3, 16, 64, kHeight};

// Each shape's two readings stand next to each other, ours first, so that
// a drift of the machine's speed touches both alike.
const bool kRegistered = [] {
  const auto both = [](const std::string& shape, uint32_t rows, uint16_t compression, uint16_t predictor) {
    benchmark::RegisterBenchmark(("BM_TiffViewOurs/" + shape).c_str(), [=](benchmark::State& state) {
      ReadOurs(state, File(rows, compression, predictor));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_TiffViewLibTiffBaseline/" + shape).c_str(), [=](benchmark::State& state) {
      ReadLibTiff(state, File(rows, compression, predictor));
    })->Unit(benchmark::kMillisecond);
  };
  for (const uint16_t predictor : {1, 2}) {
    for (const uint32_t rows : kRowsPerStrip) {
      both("lzw/rows:" + std::to_string(rows) + "/predictor:" + std::to_string(predictor), rows, COMPRESSION_LZW,
           predictor);
    }
  }
  both("uncompressed/rows:64", 64, COMPRESSION_NONE, 1);
  return true;
}();

}  // namespace tiff_view_bench
