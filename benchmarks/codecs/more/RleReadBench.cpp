// Reading the codec benchmarks' 4096 x 3072 picture as a Utah RLE file laid
// out as pnmtorle writes one (no background; each line's channels as runs of
// four or more equal samples and byte data between them), by our reader
// beside MagickCore reading the same bytes and exporting the same pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/ZcCodecRle.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace rle_read_bench {

constexpr size_t kPixels = static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight;
// A run costs four bytes (operation, operand, value, filler), so a shorter one takes no less room
// than its plain samples.
constexpr size_t kShortestRun = 4;
// The short operand is one byte holding the count less one, so 256 is stored as 255.
constexpr size_t kLongestShortOperand = 256;

// Two bytes, low byte first: 4096 is written 00 10. Higher bits are dropped, so the value must be
// below 65536.
void Word(std::string& out, size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

// An instruction with the operand `count - 1`, in the long form when it
// does not fit a byte.
void Instruction(std::string& out, uint8_t operation, size_t count) {
  // Bit 0x40 marks the long form, where a filler byte and a 16-bit operand follow. A run (6) of
  // 300 is written 46 00 2B 01, since 299 is 0x012B; a run of 5 is just 06 04.
  if (count > kLongestShortOperand) {
    out += static_cast<char>(operation | 0x40);
    out += '\0';
    Word(out, count - 1);
  } else {
    out += static_cast<char>(operation);
    out += static_cast<char>(count - 1);
  }
}

// Nothing is written for zero samples, as `count - 1` would wrap round. An odd count gets a filler
// byte that the operand does not include, which keeps the next instruction on an even offset.
void Samples(std::string& out, const uint8_t* samples, size_t count) {
  if (count == 0) return;
  Instruction(out, 5, count);
  out.append(reinterpret_cast<const char*>(samples), count);
  if (count % 2 != 0) out += '\0';
}

const std::string& File() {
  static const std::string file = [] {
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    const size_t width = BenchmarkPicture::kWidth;
    const size_t height = BenchmarkPicture::kHeight;
    // The length is given because the literal contains zeros, at which a plain C string would end.
    std::string out("\x52\xCC\0\0\0\0", 6);
    Word(out, width);
    Word(out, height);
    out += std::string("\x02\x03\x08\x00\x00\x00", 6);  // no background, 3 channels, 8 bits; filler
    std::vector<uint8_t> channel(width);
    for (size_t line = 0; line < height; ++line) {
      // Moves up one line. It stands between lines, not after the last one.
      if (line > 0) out += std::string("\x01\x01", 2);
      const uint8_t* row = picture.rgb.data() + (height - 1 - line) * width * 3;
      for (int c = 0; c < 3; ++c) {
        // Selects the channel for the data that follows and returns to the start of the line.
        out += '\x02';
        out += static_cast<char>(c);
        for (size_t x = 0; x < width; ++x) channel[x] = row[3 * x + static_cast<size_t>(c)];
        // Samples from `literal` up to `x` have been passed over but not yet written; they wait
        // until a long enough run or the end of the line.
        size_t literal = 0;
        size_t x = 0;
        while (x < width) {
          size_t run = 1;
          while (x + run < width && channel[x + run] == channel[x] && run < 65536) ++run;
          // For 7 7 7 9 9 9 9 9 the run of three stays pending; at x = 3 the run of five first
          // flushes the three sevens as 05 02 07 07 07 00, then writes 06 04 09 00, and `literal`
          // becomes 8.
          if (run >= kShortestRun) {
            Samples(out, channel.data() + literal, x - literal);
            Instruction(out, 6, run);
            out += static_cast<char>(channel[x]);
            out += '\0';
            literal = x + run;
          }
          x += run;
        }
        // Writes what is left after the last run, or nothing when the run reached the end of the
        // line.
        Samples(out, channel.data() + literal, width - literal);
      }
    }
    out += std::string("\x07\x00", 2);
    return out;
  }();
  return file;
}

// Whether the file reads to the picture itself.
bool ReadsToThePicture(std::string& file) {
  ZcMemoryStream stream(&file[0], static_cast<uint32_t>(file.size()), false);
  stream.Open();
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecRle codec;
  // The result of Read is not examined; the image and its pixels decide.
  codec.Read(stream, object, info, nullptr);
  ZcImage* image = AsImage(object.Get());
  if (image == nullptr) return false;
  const uint8_t* rgb = GetBenchmarkPicture().rgb.data();
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    for (int32_t x = 0; x < BenchmarkPicture::kWidth; ++x, rgb += 3) {
      const ZcRgba32Pixel pixel = image->GetPixelRgba32(x, y);
      // The file has no alpha channel, so each pixel must come out opaque.
      if (pixel.red != rgb[0] || pixel.green != rgb[1] || pixel.blue != rgb[2] || pixel.alpha != 255) return false;
    }
  }
  return true;
}

void BM_RleCodecRead(benchmark::State& state) {
  std::string copy = File();
  // The file is assembled by hand above, so one untimed read checks it against the picture before
  // the speed is measured.
  if (!ReadsToThePicture(copy)) state.SkipWithError("the file does not read to the picture");
  ZcCodecRle codec;
  for (auto _ : state) {
    ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the picture did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  // Counts the picture's three bytes a pixel, as BenchmarkMagickRead does, and not the length of
  // the encoded file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels * 3));
}

void BM_RleMagickRead(benchmark::State& state) { BenchmarkMagickRead(state, File(), "RLE"); }

BENCHMARK(BM_RleCodecRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RleMagickRead)->Unit(benchmark::kMillisecond);

}  // namespace rle_read_bench
