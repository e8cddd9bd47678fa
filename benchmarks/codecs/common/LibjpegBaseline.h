#pragma once
// Bare libjpeg as the JPEG benchmarks' baseline: the benchmark picture's
// kind of samples encoded with the library's defaults, and a file decoded
// into a plain buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The library's defaults (4:2:0 for colour), `quality` with baseline
// tables, of a BenchmarkPicture-sized picture of `components` (1 or 3)
// samples a pixel, into a block of `room` bytes.
std::string LibjpegEncode(const uint8_t* samples, int32_t components, int32_t quality, size_t room);
// The same of a picture of `width` x `height`.
std::string LibjpegEncodeSized(const uint8_t* samples, int32_t width, int32_t height, int32_t components,
                               int32_t quality, size_t room);

// The file's pixels, row after row, no padding, as libjpeg gives them.
std::vector<uint8_t> LibjpegDecode(const uint8_t* file, size_t size);
