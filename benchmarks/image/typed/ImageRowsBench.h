#pragma once
// The row loops the CMYK and wide-image benchmarks share: a large image's
// rows moved in or out whole, as the codecs move their scanlines, beside
// memcpy of the same bytes between two plain buffers. Each reports the bytes
// it moved, so that the rows compare as throughput.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

class ZcImage;

// The baseline: `height` rows of `rowBytes` each, copied row by row from one
// plain buffer into another (both touched before the timing).
void BenchmarkRowsMemcpy(benchmark::State& state, size_t rowBytes, int32_t height);

// Every row of `image` written with PutRow from a plain buffer of rows,
// `rowBytes` each; the image's memory is touched before the timing, as the
// baseline's is.
void BenchmarkPutRows(benchmark::State& state, ZcImage& image, size_t rowBytes);

// Every row of `image` read with GetRow into a plain buffer of rows.
void BenchmarkGetRows(benchmark::State& state, ZcImage& image, size_t rowBytes);
