#pragma once
// The one picture every codec benchmark encodes and decodes: 4096 x 3072,
// made in memory, with what makes codecs work differently: smooth gradients
// (which compress well), seeded noise (which does not), and hard edges and
// thin lines (which ring in lossy codecs and break runs in others). The same
// bytes on every run and every machine.
//
// A codec's benchmark encodes the picture with the reference library into
// its format once, then decodes that file with the codec and with the
// reference library in the same run, side by side.

#include <cstdint>
#include <vector>

#include "foundation/ZcReferenceCounted.h"

class ZcImage;

struct BenchmarkPicture {
  static constexpr int32_t kWidth = 4096;
  static constexpr int32_t kHeight = 3072;
  // Red, green, blue, row after row, no padding.
  std::vector<uint8_t> rgb;
};

// Made once, on first use.
const BenchmarkPicture& GetBenchmarkPicture();

// A photograph's statistics at a camera's size, 5472 x 3648 (20 megapixels):
// light that varies smoothly over several scales (value noise of cells from
// 1,024 down to 4 pixels, each octave half as strong), colour that varies
// more slowly, and a sensor's fine noise on every sample. Unlike the
// benchmark picture it has no flat areas and no long runs: what a coder
// without a predictor finds in a photograph. The same bytes everywhere.
struct BenchmarkPhoto {
  static constexpr int32_t kWidth = 5472;
  static constexpr int32_t kHeight = 3648;
  // Red, green, blue, row after row, no padding.
  std::vector<uint8_t> rgb;
};

// Made once, on first use.
const BenchmarkPhoto& GetBenchmarkPhoto();

// A new 24-bit colour image holding the picture (count 1, the caller's).
ZcPtr<ZcImage> MakeBenchmarkImage();
