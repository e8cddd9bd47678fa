// The icon codec reading the 256 x 256 entry of an icon file of ten entries:
// a 32-bit bitmap entry (reported alone, in pixels per second), and a PNG
// entry beside bare libpng decoding the same PNG bytes into a plain buffer
// in the same run; and the icon writer.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "codecs/common/PngWriter.h"
#include "codecs/common/ZcCodecIco.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace ico_bench {

// Side of the largest entry, and also the row stride of the pixel block that CornerPixels returns.
constexpr int32_t kSide = 256;
// 65536, held in 64 bits so that its product with the iteration count is computed in 64 bits.
constexpr int64_t kPixels = int64_t{kSide} * kSide;

// Appends the low `bytes` bytes of `value`, least significant first: 512 in four bytes is 00 02 00
// 00. `bytes` may be at most 4, as the shift has to stay below 32, and higher bytes are dropped.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The top left corner of the benchmark picture with an alpha ramp, blue
// first.
std::vector<ZcRgba32Pixel> CornerPixels() {
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(kPixels));
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      // The source stride is the full picture's width, the target's is kSide.
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * BenchmarkPicture::kWidth + x)];
      ZcRgba32Pixel& c = pixels[static_cast<size_t>(y) * kSide + x];
      c.red = p[0];
      c.green = p[1];
      c.blue = p[2];
      // Wraps at 256: the pixel at (200, 100) gets 300 - 256 = 44, so the ramp repeats along the
      // diagonals.
      c.alpha = static_cast<uint8_t>(x + y);
    }
  }
  return pixels;
}

// A bitmap entry of `side` pixels at 32 bits: the header, the rows bottom
// first and an AND mask with every bit clear.
std::string BitmapEntry(int32_t side, const std::vector<ZcRgba32Pixel>& pixels) {
  // `side` may be smaller than kSide: rows are still found at a stride of kSide, so a small entry
  // is the top left part of the block, not a scaled copy.
  std::string out;
  // The header's own size: three four-byte fields, two two-byte ones and the six zero fields make
  // 40.
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(side), 4);
  // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
  // side.
  PutLe(out, static_cast<uint32_t>(2 * side), 4);
  PutLe(out, 1, 2);
  PutLe(out, 32, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  for (int32_t y = side - 1; y >= 0; --y) {
    for (int32_t x = 0; x < side; ++x) {
      const ZcRgba32Pixel& c = pixels[static_cast<size_t>(y) * kSide + x];
      // Built from a list of characters, so zero bytes are kept and each pixel adds exactly four
      // bytes.
      out += std::string{static_cast<char>(c.blue), static_cast<char>(c.green), static_cast<char>(c.red),
                         static_cast<char>(c.alpha)};
    }
  }
  // The mask has one bit per pixel, with rows padded to four bytes: side 20 takes 4 bytes a row
  // and 80 in all, side 48 takes 8 and 384.
  out.append(static_cast<size_t>((side + 31) / 32 * 4 * side), '\0');
  return out;
}

// Goes through the project's own PNG writer and a memory stream, then copies the stream's contents
// into a string. `pixels` has to hold kSide x kSide values.
std::string PngEntry(const std::vector<ZcRgba32Pixel>& pixels) {
  ZcPtr<ZcTypedImage<ZcRgba32Pixel>> image =
      ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(kSide, kSide));
  for (int32_t y = 0; y < kSide; ++y) image->PutRow(&pixels[static_cast<size_t>(y) * kSide], 0, y, kSide);
  ZcMemoryStream stream;
  WritePngImage(stream, *image, nullptr);
  std::string out(stream.GetSize(), '\0');
  // Back to the start, so that the read covers the PNG from its first byte.
  stream.Seek(0);
  stream.ReadBytes(reinterpret_cast<uint8_t*>(&out[0]), static_cast<uint32_t>(out.size()));
  return out;
}

// Nine smaller 32-bit entries (16 to 128 pixels), then `largest`, as an
// icon file.
std::string TenEntryIcon(const std::string& largest) {
  const std::vector<ZcRgba32Pixel> pixels = CornerPixels();
  std::vector<std::pair<int32_t, std::string>> entries;
  for (const int32_t side : {16, 20, 24, 32, 40, 48, 64, 96, 128}) entries.emplace_back(side, BitmapEntry(side, pixels));
  entries.emplace_back(kSide, largest);
  std::string out;
  // The file header: a reserved zero, type 1 for an icon, and the number of entries.
  PutLe(out, 0, 2);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(entries.size()), 2);
  // The first entry's data follows the 6-byte header and the 16-byte directory records: 6 + 160 =
  // 166 for ten entries.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const auto& [side, bytes] : entries) {
    // Width and height have one byte each, and 0 stands for 256, which is what 256 % 256 gives.
    // The two zeros are the colour count and a reserved byte.
    out += std::string{static_cast<char>(side % 256), static_cast<char>(side % 256), '\0', '\0'};
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, static_cast<uint32_t>(bytes.size()), 4);
    PutLe(out, offset, 4);
    // The 16-pixel entry takes 40 + 1024 + 64 = 1128 bytes, so the second one starts at 166 + 1128
    // = 1294.
    offset += static_cast<uint32_t>(bytes.size());
  }
  // The data has to follow in the directory's order, or the offsets written above would point at
  // the wrong entries.
  for (const auto& entry : entries) out += entry.second;
  return out;
}

// Encoded once and shared, so that the codec and bare libpng decode the same PNG bytes.
const std::string& PngBytes() {
  static const std::string bytes = PngEntry(CornerPixels());
  return bytes;
}

// What libpng's read callback gets as its io pointer: a string it does not own and the position of
// the next byte.
struct MemoryReader {
  const std::string* file;
  size_t at;
};

void ReadFromString(png_structp png, png_bytep data, size_t length) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // libpng expects exactly `length` bytes, so a short file is an error rather than a partial read.
  // png_error does not return; it jumps back to the setjmp in LibpngReadRows.
  if (reader->at + length > reader->file->size()) png_error(png, "Read Error");
  std::copy_n(reader->file->data() + reader->at, length, data);
  reader->at += length;
}

// Nothing with a destructor lives in this frame.
bool LibpngReadRows(png_structp png, png_infop info, MemoryReader* reader, uint8_t* pixels) {
  // A libpng error lands here a second time and returns false. The jump runs no destructors, which
  // is why the buffer and the cursor belong to the caller.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, ReadFromString);
  png_read_info(png, info);
  // Transformations have to be set after the header is read and before png_read_update_info, which
  // applies them to the row layout.
  png_set_bgr(png);
  png_read_update_info(png, info);
  // Rows are placed 1024 bytes apart, so `pixels` needs room for kSide rows at four bytes a pixel.
  for (int32_t y = 0; y < kSide; ++y) png_read_row(png, pixels + static_cast<size_t>(y) * kSide * 4, nullptr);
  png_read_end(png, nullptr);
  return true;
}

// Has to be called after the timed loop, when the iteration count is final. Only the 256 x 256
// entry's pixels count, not those of the nine smaller ones; 1000 iterations make 65,536,000
// pixels, divided by the measured time.
void SetPixelRate(benchmark::State& state) {
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPixels), benchmark::Counter::kIsRate);
}

void BM_IcoRead32BitEntry(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the file is built only once.
  static const std::string file = TenEntryIcon(BitmapEntry(kSide, CornerPixels()));
  ZcCodecIco codec;
  BenchmarkCodecRead(state, codec, file);
  SetPixelRate(state);
}
BENCHMARK(BM_IcoRead32BitEntry)->Unit(benchmark::kMicrosecond);

void BM_IcoReadPngEntry(benchmark::State& state) {
  static const std::string file = TenEntryIcon(PngBytes());
  ZcCodecIco codec;
  BenchmarkCodecRead(state, codec, file);
  SetPixelRate(state);
}
BENCHMARK(BM_IcoReadPngEntry)->Unit(benchmark::kMicrosecond);

void BM_LibpngReadPngEntryBaseline(benchmark::State& state) {
  const std::string& file = PngBytes();
  // Allocated once outside the loop, so each iteration decodes into the same memory.
  std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
  for (auto _ : state) {
    MemoryReader reader{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // SkipWithError does not leave the function, so the structures are still freed below after a
    // failure.
    if (!LibpngReadRows(png, info, &reader, pixels.data())) state.SkipWithError("libpng refused the file");
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  // Counts the compressed PNG bytes read, not the decoded pixels.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
  SetPixelRate(state);
}
BENCHMARK(BM_LibpngReadPngEntryBaseline)->Unit(benchmark::kMicrosecond);

// Writing an icon from a 1920 x 1080 Rgba32 source (the top left of the
// benchmark picture) into a memory stream: five area-averaged reductions and
// the file. No icon-writing library is packaged to compare with.
void BM_IcoWriteFromFullHd(benchmark::State& state) {
  RegisterTypedImageMakers();
  constexpr int32_t kWidth = 1920;
  constexpr int32_t kHeight = 1080;
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  ZcPtr<ZcTypedImage<ZcRgba32Pixel>> image =
      ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(kWidth, kHeight));
  // The source is filled before the timed loop, so only the writing is measured.
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * BenchmarkPicture::kWidth + x)];
      ZcRgba32Pixel c;
      c.red = p[0];
      c.green = p[1];
      c.blue = p[2];
      c.alpha = static_cast<uint8_t>(x + y);
      image->PutPixel(c, x, y);
    }
  }
  ZcCodecIco codec;
  for (auto _ : state) {
    ZcMemoryStream stream;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, image.Get(), info, nullptr)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetSize());
  }
  // Counts source pixels, 2,073,600 per write, not those of the icon's entries; SetPixelRate is
  // tied to the 256-pixel side. The cast comes first, so the product is computed in floating
  // point.
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IcoWriteFromFullHd)->Unit(benchmark::kMillisecond);

}  // namespace ico_bench
