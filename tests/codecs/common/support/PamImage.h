#pragma once
// PAM pictures (netpbm's "P7" format) for the codec tests: the reference
// decodes of the corpus, and what the image tool reads and writes.
//
// Samples are kept scaled to 8 bits (MAXVAL up to 255) or 16 bits (MAXVAL
// 256 to 65535), so that a reference made with any MAXVAL compares with an
// image of 8 or 16 bits per channel.

#include <cstdint>
#include <string>
#include <vector>

struct PamImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;   // samples per pixel
  int32_t bits = 8;    // 8 or 16
  // "GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA", "CMYK" or "CMYK_ALPHA"
  // (BLACKANDWHITE is read as GRAYSCALE).
  std::string tupleType;
  std::vector<uint16_t> samples;  // row by row, pixel by pixel, sample by sample

  int32_t MaxValue() const { return bits == 16 ? 65535 : 255; }
  uint16_t At(int32_t x, int32_t y, int32_t sample) const {
    return samples[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                       static_cast<size_t>(depth) +
                   static_cast<size_t>(sample)];
  }
};

// What a PAM file's header declares, and where its samples start.
struct PamHeader {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  uint32_t maxval = 0;
  std::string tupleType;  // BLACKANDWHITE read as GRAYSCALE
  size_t dataOffset = 0;

  int32_t Bits() const { return maxval < 256 ? 8 : 16; }
  size_t SampleBytes() const { return maxval < 256 ? 1 : 2; }
  size_t RowBytes() const {
    return static_cast<size_t>(width) * static_cast<size_t>(depth) * SampleBytes();
  }
};

// Reads the header of a whole PAM file's bytes and checks that they hold
// every sample; on failure answers false with the reason in `error`.
bool ReadPamHeader(const std::string& bytes, PamHeader& header, std::string& error);

// `count` samples of a file row at the header's MAXVAL, scaled to the 8 or
// 16 bits of the header's Bits(); false when one lies above MAXVAL.
bool ScalePamSamples(const PamHeader& header, const uint8_t* data, size_t count, uint16_t* samples);

// Reads a whole PAM file's bytes; on failure answers false with the reason
// in `error`.
bool ReadPam(const std::string& bytes, PamImage& image, std::string& error);

// The header of a PAM file of that shape, MAXVAL 255 or 65535 by `bits`.
std::string PamHeaderText(int32_t width, int32_t height, int32_t depth, int32_t bits, const std::string& tupleType);

// The bytes of a PAM file holding `image` (MAXVAL 255 or 65535).
std::string WritePam(const PamImage& image);

// The depth a tuple type needs; 0 for a type not listed above.
int32_t PamTupleDepth(const std::string& tupleType);
