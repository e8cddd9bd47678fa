// Reading the 4096 x 3072 benchmark picture as ILBM files from memory: an
// 8-plane ByteRun1 palette file (the picture cut to 3-3-2 bits) and a
// 24-plane ByteRun1 file, each through the codec's whole read, beside a bare
// loop that unpacks the same rows and gathers the planes into a plain pixel
// buffer (no Debian library reads ILBM).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace iff_read_bench {

constexpr int32_t kIffWidth = BenchmarkPicture::kWidth;
constexpr int32_t kIffHeight = BenchmarkPicture::kHeight;
// A plane row holds one bit a pixel, rounded up to whole 16-bit words as ILBM requires. 4096
// pixels take 512 bytes; 17 pixels would take 4.
constexpr int32_t kIffRowBytes = (kIffWidth + 15) / 16 * 2;

// IFF numbers are stored highest byte first, so 0x00012345 goes out as 00 01 23 45.
void IffPut32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

void IffPutChunk(std::string& out, const char* id, const std::string& body) {
  out.append(id, 4);
  IffPut32(out, static_cast<uint32_t>(body.size()));
  out += body;
  // The pad byte keeps the next chunk at an even offset and is not counted in the size: a body of
  // 5 bytes records 5 but takes 6.
  if (body.size() % 2 == 1) out += '\0';
}

// ByteRun1: repeat runs of three or more equal bytes, literals between.
void IffPackRow(const uint8_t* row, int32_t size, std::string& out) {
  int32_t i = 0;
  while (i < size) {
    int32_t same = 1;
    while (i + same < size && same < 128 && row[i + same] == row[i]) ++same;
    if (same >= 3) {
      // The control byte of a repeat is one minus its length, so 3 gives -2 and the longest, 128,
      // gives -127; -128 is never written. The row 5 5 5 7 8 packs to FE 05 01 07 08.
      out += static_cast<char>(1 - same);
      out += static_cast<char>(row[i]);
      i += same;
      continue;
    }
    int32_t literal = 1;
    // The literal grows until three equal bytes begin or it reaches 128. The look-ahead stays
    // inside the row, so the last two bytes are simply taken. Starting at 1 is right because the
    // test above has ruled out a repeat at i.
    while (i + literal < size && literal < 128 &&
           !(i + literal + 2 < size && row[i + literal] == row[i + literal + 1] &&
             row[i + literal] == row[i + literal + 2])) {
      ++literal;
    }
    out += static_cast<char>(literal - 1);
    out.append(reinterpret_cast<const char*>(row + i), static_cast<size_t>(literal));
    i += literal;
  }
}

// The picture as an ILBM of `planes` planes: 8 (palette indices of 3-3-2
// bits) or 24 (red, green, blue).
std::string IffBenchFile(int32_t planes) {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::string header;
  for (const int32_t v : {kIffWidth, kIffHeight, 0, 0}) {
    header += static_cast<char>(v >> 8);
    header += static_cast<char>(v);
  }
  header += static_cast<char>(planes);
  // The explicit length is needed because the text begins with a zero byte and would otherwise end
  // there. With 8 bytes before the plane count and 4 after these, the header comes to 20.
  header += std::string("\0\x01\0\0\0\x01\x01", 7);
  header += std::string(4, '\0');
  std::string cmap;
  for (int32_t i = 0; i < 256; ++i) {
    // Each field of the index is stretched to the full 0 to 255. Index 204 has fields 6, 3 and 0
    // and becomes 218, 109, 0.
    cmap += static_cast<char>((i >> 5) * 255 / 7);
    cmap += static_cast<char>((i >> 2 & 7) * 255 / 7);
    cmap += static_cast<char>((i & 3) * 255 / 3);
  }
  std::string body;
  std::vector<uint8_t> plane(kIffRowBytes);
  for (int32_t y = 0; y < kIffHeight; ++y) {
    const uint8_t* rgb = &picture.rgb[static_cast<size_t>(y) * kIffWidth * 3];
    for (int32_t k = 0; k < planes; ++k) {
      // The loop below only sets bits, so the previous plane's bits must be cleared first.
      std::fill(plane.begin(), plane.end(), 0);
      for (int32_t x = 0; x < kIffWidth; ++x) {
        const uint8_t* p = rgb + 3 * x;
        // For 8 planes the top bits are joined as red, green, blue: 200, 100, 50 gives 0xC0 | 0x0C
        // | 0, index 204. For 24 planes red sits in the low eight bits, so planes 0 to 7 carry
        // red, then green, then blue.
        const uint32_t value = planes == 8 ? uint32_t((p[0] & 0xE0) | (p[1] & 0xE0) >> 3 | p[2] >> 6)
                                           : uint32_t(p[0] | p[1] << 8 | p[2] << 16);
        // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 0x20 of byte 1.
        if (value >> k & 1) plane[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      // Each plane row is packed by itself, so no run crosses a row's end. IffBareLoop counts on
      // this to know where a row stops.
      IffPackRow(plane.data(), kIffRowBytes, body);
    }
  }
  std::string chunks;
  IffPutChunk(chunks, "BMHD", header);
  if (planes == 8) IffPutChunk(chunks, "CMAP", cmap);
  IffPutChunk(chunks, "BODY", body);
  std::string file = "FORM";
  // The FORM size covers the four letters "ILBM" and the chunks, but not the eight bytes of "FORM"
  // and the size itself.
  IffPut32(file, static_cast<uint32_t>(chunks.size() + 4));
  return file + "ILBM" + chunks;
}

const std::string& IffBenchFileOf(int32_t planes) {
  // The first call builds both files, whichever depth is asked for, so callers fetch theirs before
  // the timed loop.
  static const std::string palette = IffBenchFile(8);
  static const std::string deep = IffBenchFile(24);
  return planes == 8 ? palette : deep;
}

void IffCodecRead(benchmark::State& state, int32_t planes) {
  std::string copy = IffBenchFileOf(planes);
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  ZcCodecIff prototype;
  for (auto _ : state) {
    ZcPtr<ZcCodec> codec = ZcPtr<ZcCodec>::Adopt(prototype.CreateInstance());
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
    if (!codec->Read(stream, object, info, nullptr)) state.SkipWithError("the file did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}

// The floor: the body found by its known place, every plane row unpacked
// and every pixel gathered from its planes into a new bare buffer.
void IffBareLoop(benchmark::State& state, int32_t planes) {
  const std::string& file = IffBenchFileOf(planes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  // Adding 8 steps over the chunk's four-letter name and its size to the first byte of the body.
  const size_t bodyAt = file.find("BODY") + 8;
  const size_t cmapAt = file.find("CMAP");
  const uint8_t* cmap = cmapAt == std::string::npos ? nullptr : bytes + cmapAt + 8;
  std::vector<uint8_t> rows(static_cast<size_t>(planes) * kIffRowBytes);
  for (auto _ : state) {
    // A new picture each time, as each read makes a new image.
    std::vector<uint8_t> pixels(static_cast<size_t>(kIffWidth) * kIffHeight * 4, 255);
    // The pointer runs on through the whole body without a reset, since packed rows carry no
    // lengths of their own.
    const uint8_t* in = bytes + bodyAt;
    for (int32_t y = 0; y < kIffHeight; ++y) {
      for (int32_t k = 0; k < planes; ++k) {
        uint8_t* row = &rows[static_cast<size_t>(k) * kIffRowBytes];
        int32_t at = 0;
        while (at < kIffRowBytes) {
          // The sign picks the case: 0 to 127 copies that many bytes plus one, -1 to -127 repeats
          // the next byte 1 - c times, and -128 does nothing. FE 05 therefore yields three fives.
          const auto c = static_cast<int8_t>(*in++);
          if (c >= 0) {
            std::memcpy(row + at, in, static_cast<size_t>(c) + 1);
            in += c + 1;
            at += c + 1;
          } else if (c != -128) {
            std::memset(row + at, *in++, static_cast<size_t>(1 - c));
            at += 1 - c;
          }
        }
      }
      uint8_t* out = &pixels[static_cast<size_t>(y) * kIffWidth * 4];
      for (int32_t x = 0; x < kIffWidth; ++x, out += 4) {
        const int32_t shift = 7 - x % 8;
        uint32_t value = 0;
        // Plane k supplies bit k, which rebuilds the value that IffBenchFile split up.
        for (int32_t k = 0; k < planes; ++k) value |= uint32_t(rows[static_cast<size_t>(k) * kIffRowBytes + x / 8] >> shift & 1) << k;
        if (planes == 8) {
          // The output order is blue, green, red, while the map holds red first. The fourth byte
          // keeps the 255 it was filled with.
          out[0] = cmap[3 * value + 2];
          out[1] = cmap[3 * value + 1];
          out[2] = cmap[3 * value];
        } else {
          out[0] = static_cast<uint8_t>(value >> 16);
          out[1] = static_cast<uint8_t>(value >> 8);
          out[2] = static_cast<uint8_t>(value);
        }
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  // Both readers count the packed file's bytes, so codec and floor compare directly at one depth.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_IffPalette8Codec(benchmark::State& state) { IffCodecRead(state, 8); }
void BM_IffPalette8BareLoop(benchmark::State& state) { IffBareLoop(state, 8); }
void BM_IffDeep24Codec(benchmark::State& state) { IffCodecRead(state, 24); }
void BM_IffDeep24BareLoop(benchmark::State& state) { IffBareLoop(state, 24); }

BENCHMARK(BM_IffPalette8Codec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IffPalette8BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IffDeep24Codec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IffDeep24BareLoop)->Unit(benchmark::kMillisecond);

}  // namespace iff_read_bench
