#pragma once
// The measuring loops every codec benchmark shares: our codec reading a file
// or writing an image, and stb_image reading the same file beside it. Each
// reports the bytes it processed, so that the rows compare as throughput.

#include <benchmark/benchmark.h>

#include <cstddef>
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
