// GIF reading and writing against giflib: a 100-frame 480 x 270 animation
// and the 4096 x 3072 picture, in row order and interlaced (as most writers
// store a still), written by giflib here, decoded by the codec and by
// giflib's DGifSlurp with a plain composition onto a canvas; the writer on
// the picture, and the palette build's share of it alone.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "codecs/common/ZcCodecGif.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcColorTable.h"
#include "image/core/ZcImage.h"

namespace gif_bench {

// giflib's write callback: UserData is the vector handed to EGifOpen, and each block goes onto its
// end. giflib takes a return value other than count as a failed write.
int ToVector(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

// 3-3-2 levels: 256 colours.
std::vector<GifColorType> Levels332() {
  // The index holds red in its top three bits, green in the next three and blue in the low two,
  // and each level is stretched to 0..255. Index 204 has levels 6, 3 and 0, which gives the colour
  // (218, 109, 0).
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[static_cast<size_t>(i)] = GifColorType{static_cast<GifByteType>((i >> 5) * 255 / 7),
                                                   static_cast<GifByteType>(((i >> 2) & 7) * 255 / 7),
                                                   static_cast<GifByteType>((i & 3) * 255 / 3)};
  }
  return colours;
}

// The inverse of Levels332: keeps the top three bits of red and green and the top two of blue,
// with no rounding or dithering. For (200, 100, 50) that is 192 | 12 | 0 = 204.
uint8_t Index332(const uint8_t* rgb) {
  return static_cast<uint8_t>((rgb[0] & 0xE0) | ((rgb[1] >> 3) & 0x1C) | (rgb[2] >> 6));
}

// The rows of an interlaced image in the order they are stored: every
// eighth from 0, every eighth from 4, every fourth from 2, every second
// from 1.
std::vector<int> InterlacedRows(int height) {
  std::vector<int> rows;
  // Start row and step of the four passes; the first pair spells out its type so that the list's
  // type can be deduced. A height of 10 gives 0 8, 4, 2 6, 1 3 5 7 9, so each row comes exactly
  // once.
  for (const auto& pass : {std::pair<int, int>{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = pass.first; y < height; y += pass.second) rows.push_back(y);
  }
  return rows;
}

// Frames of width x height cut from the picture at a moving offset.
std::vector<uint8_t> MakeFile(int width, int height, int frames, bool interlaced = false) {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::vector<uint8_t> out;
  int error = 0;
  // The address of `out` becomes UserData, so the vector has to stay in place until the file is
  // closed.
  GifFileType* gif = EGifOpen(&out, &ToVector, &error);
  std::vector<GifColorType> colours = Levels332();
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int f = 0; f < frames; ++f) {
    // The graphics control block: no disposal or transparency flags, a delay of 4 hundredths of a
    // second (low byte first), and transparent index 0, which is unused without its flag. It has
    // to precede the image descriptor it applies to.
    const GifByteType control[4] = {0, 4, 0, 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    // The modulus keeps shift + width within the picture. A 480-wide frame moves 29 pixels to the
    // right per frame, 2871 for frame 99; at full width the modulus is 1 and the shift stays 0.
    const int shift = (f * 29) % (BenchmarkPicture::kWidth - width + 1);
    std::vector<int> order(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) order[static_cast<size_t>(y)] = y;
    // EGifPutLine stores lines in the order it gets them; the interlace flag above only marks the
    // image, so the rows have to be reordered here.
    if (interlaced) order = InterlacedRows(height);
    for (const int y : order) {
      const uint8_t* row = picture.rgb.data() + (static_cast<size_t>(y) * BenchmarkPicture::kWidth + shift) * 3;
      for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = Index332(row + 3 * x);
      EGifPutLine(gif, line.data(), width);
    }
  }
  // Closing writes the trailer byte, so `out` is complete only after this call.
  EGifCloseFile(gif, &error);
  // giflib made its own copy of the map for the screen descriptor, so this one is still ours to
  // free.
  GifFreeMapObject(map);
  return out;
}

// Built on first use and kept for the process, so the codec and giflib decode identical bytes.
const std::vector<uint8_t>& Animation() {
  static const std::vector<uint8_t> file = MakeFile(480, 270, 100);
  return file;
}
const std::vector<uint8_t>& Still() {
  static const std::vector<uint8_t> file = MakeFile(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, 1);
  return file;
}
const std::vector<uint8_t>& InterlacedStill() {
  static const std::vector<uint8_t> file =
      MakeFile(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, 1, true);
  return file;
}

void ReadOurs(benchmark::State& state, const std::vector<uint8_t>& file) {
  // One writable copy made outside the timed loop: the shared file is const, while the stream is
  // given a plain pointer.
  std::vector<uint8_t> bytes = file;
  for (auto _ : state) {
    // Stream, codec and result are made anew in each iteration, so their setup and release are
    // part of the measured time.
    ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream->Open();
    ZcCodecGif codec;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    codec.Read(*stream, result, info, nullptr);
    benchmark::DoNotOptimize(result.Get());
  }
}

// A read cursor over bytes it does not own; `at` counts the bytes already handed out and does not
// pass the vector's size.
struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};
int FromVector(GifFileType* gif, GifByteType* data, int count) {
  auto* r = static_cast<Reader*>(gif->UserData);
  // Cut to what is left: with 1000 bytes and `at` at 998, a request for 10 yields 2, and at the
  // end 0. giflib sees the short count as the end of the data.
  const size_t n = std::min(static_cast<size_t>(count), r->bytes->size() - r->at);
  std::memcpy(data, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

// giflib's decode and every frame painted onto an RGBA canvas.
void ReadGiflib(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    // A new cursor per iteration, so that decoding starts again at byte 0.
    Reader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, &FromVector, &error);
    // Decodes the whole file into SavedImages and puts interlaced rows back in row order, so the
    // loops below need no interlace case.
    DGifSlurp(gif);
    // Zero-filled, which is fully transparent; pixels that no frame paints stay so.
    std::vector<uint32_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      // A frame's own colour map takes precedence over the screen's. MakeFile writes frames
      // without one, so they use the global map.
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      GraphicsControlBlock gcb;
      // Set first because the call below leaves the block alone when a frame has no control
      // extension. The value is -1, which no pixel index equals, so nothing is skipped then.
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      DGifSavedExtensionToGCB(gif, i, &gcb);
      const GifImageDesc& d = image.ImageDesc;
      for (int y = 0; y < d.Height; ++y) {
        const GifByteType* row = image.RasterBits + static_cast<size_t>(y) * d.Width;
        // There is no clipping, so a frame has to lie inside the screen; MakeFile puts each one at
        // 0, 0 with the screen's size.
        uint32_t* to = canvas.data() + static_cast<size_t>(d.Top + y) * gif->SWidth + d.Left;
        for (int x = 0; x < d.Width; ++x) {
          if (row[x] == gcb.TransparentColor) continue;
          const GifColorType& c = map->Colors[row[x]];
          // Opaque alpha in the top byte, then red, green and blue: index 204 becomes 0xFFDA6D00.
          to[x] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
        }
      }
    }
    benchmark::DoNotOptimize(canvas.data());
    DGifCloseFile(gif, &error);
  }
}

// The argument is evaluated before the timed loop begins, so building the file on first use is not
// measured.
void BM_GifReadAnimation(benchmark::State& state) { ReadOurs(state, Animation()); }
void BM_GifReadAnimationGiflib(benchmark::State& state) { ReadGiflib(state, Animation()); }
void BM_GifReadStill(benchmark::State& state) { ReadOurs(state, Still()); }
void BM_GifReadStillGiflib(benchmark::State& state) { ReadGiflib(state, Still()); }
void BM_GifReadInterlacedStill(benchmark::State& state) { ReadOurs(state, InterlacedStill()); }
void BM_GifReadInterlacedStillGiflib(benchmark::State& state) { ReadGiflib(state, InterlacedStill()); }

void BM_GifWritePicture(benchmark::State& state) {
  // The source is made once, outside the loop; the stream below starts empty each time, so storing
  // the output counts towards the write.
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  for (auto _ : state) {
    ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
    stream->Open();
    ZcCodecGif codec;
    ZcPtr<ZcStreamingInfo> info;
    benchmark::DoNotOptimize(codec.Write(*stream, image.Get(), info, nullptr));
  }
}

// The writer's palette build alone: its share of the write.
void BM_GifWritePaletteBuild(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  for (auto _ : state) {
    ZcColorTable table;
    benchmark::DoNotOptimize(table.Build(*image, 0, 1, 0, 100, 256));
  }
}

// Benchmarks run in the order they are registered, which puts each giflib baseline right after its
// codec counterpart. The unit affects only how times are reported.
BENCHMARK(BM_GifReadAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadAnimationGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadStillGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadInterlacedStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadInterlacedStillGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifWritePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifWritePaletteBuild)->Unit(benchmark::kMillisecond);

}  // namespace gif_bench
