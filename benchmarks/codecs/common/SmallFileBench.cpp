// Files of a few bytes that claim a large picture, read as a fuzzer or a
// damaged file meets them: a read's work is to follow what the file holds,
// not the size it claims. Each is read into tiled images and into typed
// ones:
//  - a 23-byte Targa file of one run of 128 pixels in a row of 37,473;
//  - a 134-byte Photoshop file of a 65,535 x 1 RGB picture whose data stops
//    after 94 bytes (the rest is white, as a Photoshop reader fills it);
//  - a 523-byte GIF whose 16 x 16 image lies on a 4449 x 3328 screen.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "codecs/common/ZcCodecGif.h"
#include "codecs/common/ZcCodecPsd.h"
#include "codecs/common/ZcCodecTga.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace small_file_bench {

void Le16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}
void Be16(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}
void Be32(std::string& out, uint32_t value) {
  Be16(out, value >> 16);
  Be16(out, value & 0xFFFF);
}

std::string TargaRow() {
  std::string out(2, '\0');
  out += '\x0A';               // run-length true colour
  out.append(9, '\0');         // no map, origin 0, 0
  Le16(out, 37473);            // width
  Le16(out, 1);                // height
  out += '\x20';               // 32 bits a pixel
  out += '\x28';               // top row first, 8 attribute bits
  out += '\xFF';               // a run of 128 pixels
  out += std::string("\x10\x20\x30\x40", 4);
  return out;
}

std::string PhotoshopStrip() {
  std::string out("8BPS");
  Be16(out, 1);
  out.append(6, '\0');
  Be16(out, 3);      // channels
  Be32(out, 1);      // rows
  Be32(out, 65535);  // columns
  Be16(out, 8);      // depth
  Be16(out, 3);      // RGB
  Be32(out, 0);      // colour mode data
  Be32(out, 0);      // image resources
  Be32(out, 0);      // layers
  Be16(out, 0);      // raw samples
  out.append(134 - out.size(), '\x55');
  return out;
}

std::string GifOnALargeScreen() {
  std::string out("GIF89a");
  Le16(out, 4449);
  Le16(out, 3328);
  out += std::string("\x81\x00\x00", 3);  // a table of 4 colours
  out += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
  out += '\x2C';
  Le16(out, 100);
  Le16(out, 200);
  Le16(out, 16);
  Le16(out, 16);
  out += '\0';
  // Codes of 3 bits from a minimum code size of 2: a clear code before each
  // two pixels keeps them that wide; index 1 everywhere, then the end code.
  std::string codes;
  uint32_t bits = 0;
  int32_t held = 0;
  const auto put = [&](uint32_t code) {
    bits |= code << held;
    held += 3;
    while (held >= 8) {
      codes += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      held -= 8;
    }
  };
  for (int32_t pixel = 0; pixel < 256; pixel += 2) {
    put(4);
    put(1);
    put(1);
  }
  put(5);
  if (held > 0) codes += static_cast<char>(bits & 0xFF);
  out += '\x02';
  for (size_t at = 0; at < codes.size(); at += 255) {
    const std::string block = codes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  // A comment fills the file up to 523 bytes.
  out += std::string("\x21\xFE", 2);
  const size_t comment = 523 - out.size() - 3;
  out += static_cast<char>(comment);
  out.append(comment, 'c');
  out += '\0';
  out += '\x3B';
  return out;
}

void Read(benchmark::State& state, ZcCodec& codec, const std::string& file, bool tiled) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  for (auto _ : state) {
    ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
    ZcPtr<ZcImageStreamInfo> imageInfo = ZcMake<ZcImageStreamInfo>();
    imageInfo->quiet = true;
    imageInfo->tiled = tiled;
    ZcPtr<ZcStreamingInfo> info = imageInfo;
    ZcPtr<ZcStreamable> result;
    codec.Read(stream, result, info, nullptr);
    if (!result) state.SkipWithError("no image");
    benchmark::DoNotOptimize(result.Get());
  }
}

void BM_SmallTargaRow(benchmark::State& state) {
  ZcCodecTga codec;
  Read(state, codec, TargaRow(), state.range(0) != 0);
}
void BM_SmallPhotoshopStrip(benchmark::State& state) {
  ZcCodecPsd codec;
  Read(state, codec, PhotoshopStrip(), state.range(0) != 0);
}
void BM_SmallGifOnALargeScreen(benchmark::State& state) {
  ZcCodecGif codec;
  Read(state, codec, GifOnALargeScreen(), state.range(0) != 0);
}

BENCHMARK(BM_SmallTargaRow)->ArgName("tiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPhotoshopStrip)->ArgName("tiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallGifOnALargeScreen)->ArgName("tiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace small_file_bench
