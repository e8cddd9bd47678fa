#pragma once
// Between images of the image model and PAM pictures, and the comparison of
// two pictures, for the codec tests and the image tool.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/core/ZcPictureMemory.h"
#include "tests/codecs/common/support/PamImage.h"

class ZcImage;

// An image's rows as PAM samples, a row at a time: grey, grey with alpha,
// RGB, RGB with alpha or CMYK at the image's 8 or 16 bits per channel;
// palette images as RGB (with alpha when the image has it); float RGBA
// images as 16-bit RGB with alpha, each channel limited to 0..1 (read only:
// Put does not take them). Where each
// channel has whole bytes of its own in the image's pixels, a row moves as
// one raw row; other images go sample by sample.
class PamRows {
 public:
  // False with the reason for a kind PAM cannot hold (32-bit integer
  // channels).
  bool Attach(ZcImage& image, std::string& error);

  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }
  int32_t Depth() const { return m_Depth; }
  int32_t Bits() const { return m_Bits; }
  const std::string& TupleType() const { return m_TupleType; }

  // Row y's samples, Depth() a pixel. Samples of a byte serve 8-bit
  // pictures only.
  template <typename Sample>
  void Get(int32_t y, Sample* samples);
  // Row y as a PAM file stores it: RowBytes() bytes, 16-bit samples most
  // significant byte first.
  void GetPamBytes(int32_t y, uint8_t* bytes);
  size_t RowBytes() const {
    return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Depth) * static_cast<size_t>(m_Bits / 8);
  }
  // Stores row y's samples into an image without a palette.
  template <typename Sample>
  void Put(int32_t y, const Sample* samples);

 private:
  ZcImage* m_Image = nullptr;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_Depth = 0;
  int32_t m_Bits = 8;
  std::string m_TupleType;
  bool m_Palette = false;
  bool m_Float = false;
  // The byte of each channel's value in a raw pixel; empty when the image
  // goes sample by sample.
  std::vector<size_t> m_Offsets;
  size_t m_PixelBytes = 0;
  ZcPictureBlock m_Raw;
  // A raw row of three bytes a pixel holds blue, green, red (a 24-bit
  // image): its samples are the row's bytes reversed.
  bool m_ReversedTriples = false;
  std::vector<uint16_t> m_Wide;  // a row of 16-bit samples, for GetPamBytes
};

// The picture of `image`, in PamRows' form. False with the reason for a kind
// PAM cannot hold.
bool PamFromImage(ZcImage& image, PamImage& picture, std::string& error);

// The image's picture; a failure to make it fails the running test.
PamImage PictureOf(ZcImage& image);

// A new image (count 1) of the type that matches a picture of that shape,
// made by the image factory (or directly, for the kinds the factory has no
// row for), after the readers' size check; null with the reason when this
// build has no such image class or the size is refused. Its pixels are 0.
// `tiled` asks the factory for its tiled class.
ZcImage* NewImageForPam(int32_t width, int32_t height, int32_t depth, int32_t bits, const std::string& tupleType,
                        std::string& error, bool tiled = false);

// NewImageForPam holding the picture.
ZcImage* ImageFromPam(const PamImage& picture, std::string& error, bool tiled = false);

// Whether `actual` shows the picture `expected` to within `tolerance` per
// sample. Grey compares with colour whose three channels agree, and a
// picture without alpha with one whose alpha is everywhere opaque. A failure
// names the first pixel and sample that differ.
testing::AssertionResult PamMatches(const PamImage& expected, const PamImage& actual, int32_t tolerance);
