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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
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

// A file written into memory through libtiff's client interface.
struct GrowingFile {
  std::string bytes;
  toff_t position = 0;
};

tsize_t GrowingRead(thandle_t handle, tdata_t data, tsize_t size) {
  auto* file = static_cast<GrowingFile*>(handle);
  const toff_t left = file->position < file->bytes.size() ? file->bytes.size() - file->position : 0;
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), left);
  std::memcpy(data, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<tsize_t>(count);
}
tsize_t GrowingWrite(thandle_t handle, tdata_t data, tsize_t size) {
  auto* file = static_cast<GrowingFile*>(handle);
  const size_t end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(&file->bytes[file->position], data, static_cast<size_t>(size));
  file->position = end;
  return size;
}
toff_t GrowingSeek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<GrowingFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
  file->position = base + offset;
  return file->position;
}
int GrowingClose(thandle_t) { return 0; }
toff_t GrowingSize(thandle_t handle) { return static_cast<GrowingFile*>(handle)->bytes.size(); }
int NoMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void NoUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenForWriting(GrowingFile& file) {
  return TIFFClientOpen("photo.tif", "w", &file, GrowingRead, GrowingWrite, GrowingSeek, GrowingClose, GrowingSize,
                        NoMap, NoUnmap);
}

// A file held in memory, read by libtiff where it lies: mapped, as libtiff
// maps a file it opens by name, so that strips are decoded from their
// bytes in place.
struct HeldFile {
  const std::string* bytes;
  toff_t position = 0;
};

tsize_t HeldRead(thandle_t handle, tdata_t data, tsize_t size) {
  auto* file = static_cast<HeldFile*>(handle);
  const toff_t left = file->position < file->bytes->size() ? file->bytes->size() - file->position : 0;
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), left);
  std::memcpy(data, file->bytes->data() + file->position, count);
  file->position += count;
  return static_cast<tsize_t>(count);
}
tsize_t HeldWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t HeldSeek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<HeldFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes->size() : 0;
  file->position = base + offset;
  return file->position;
}
toff_t HeldSize(thandle_t handle) { return static_cast<HeldFile*>(handle)->bytes->size(); }
int HeldMap(thandle_t handle, tdata_t* base, toff_t* size) {
  const std::string& bytes = *static_cast<HeldFile*>(handle)->bytes;
  *base = const_cast<char*>(bytes.data());
  *size = bytes.size();
  return 1;
}

TIFF* OpenHeld(HeldFile& file) {
  return TIFFClientOpen("photo.tif", "r", &file, HeldRead, HeldWrite, HeldSeek, GrowingClose, HeldSize, HeldMap,
                        NoUnmap);
}

// The photo written by libtiff: `compression` (with `predictor`) in strips
// of `rowsPerStrip` rows.
std::string PhotoFile(uint32_t rowsPerStrip, uint16_t compression, uint16_t predictor) {
  GrowingFile file;
  TIFF* tiff = OpenForWriting(file);
  if (tiff == nullptr) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, predictor);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  const std::vector<uint8_t>& rgb = GetBenchmarkPhoto().rgb;
  std::vector<uint8_t> row(kRowBytes);  // libtiff may code a row in place
  for (uint32_t y = 0; y < kHeight; ++y) {
    std::memcpy(row.data(), rgb.data() + y * kRowBytes, kRowBytes);
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return file.bytes;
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
    HeldFile held{&file};
    TIFF* tiff = OpenHeld(held);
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
