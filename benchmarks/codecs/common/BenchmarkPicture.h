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

// A new 24-bit colour image holding the picture (count 1, the caller's).
ZcPtr<ZcImage> MakeBenchmarkImage();
