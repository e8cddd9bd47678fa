#pragma once
// The measuring loops every codec benchmark shares: our codec reading a file
// or writing an image, and stb_image reading the same file beside it. Each
// reports the bytes it processed, so that the rows compare as throughput.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

class ZcCodec;
class ZcStreamable;

// Reads `file` with `codec` on every iteration; the image classes are
// registered first. Bytes processed: the file's.
void BenchmarkCodecRead(benchmark::State& state, ZcCodec& codec, const std::string& file);

// Writes `object` (an image, or an image list for the layered formats) with
// `codec` into a memory stream given `room` bytes first (so that the stream's
// growth is not what is measured). Bytes processed: the benchmark picture's.
void BenchmarkCodecWrite(benchmark::State& state, ZcCodec& codec, ZcStreamable& object, size_t room);

// stb_image's reading of `file`, the baseline. Bytes processed: the file's.
void BenchmarkStbRead(benchmark::State& state, const std::string& file);

// One of stb_image_write's writers with an output callback
// (stbi_write_bmp_to_func, stbi_write_tga_to_func, ...).
using StbWriter = int (*)(void (*output)(void*, void*, int), void* context, int width, int height, int channels,
                          const void* pixels);

// The file `write` makes of pixels the benchmark picture's size, `channels`
// bytes each (the picture itself when `pixels` is null, 3 channels).
std::string StbPictureFile(StbWriter write, int channels = 3, const uint8_t* pixels = nullptr);

// stb_image_write writing the benchmark picture with `write` into a string
// given `room` bytes first, the baseline of a codec's writing. Bytes
// processed: the benchmark picture's.
void BenchmarkStbWrite(benchmark::State& state, StbWriter write, size_t room);
