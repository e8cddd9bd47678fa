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

// Reads a whole PAM file's bytes; on failure answers false with the reason
// in `error`.
bool ReadPam(const std::string& bytes, PamImage& image, std::string& error);

// The bytes of a PAM file holding `image` (MAXVAL 255 or 65535).
std::string WritePam(const PamImage& image);

// The depth a tuple type needs; 0 for a type not listed above.
int32_t PamTupleDepth(const std::string& tupleType);
