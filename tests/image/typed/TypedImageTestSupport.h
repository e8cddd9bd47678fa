#pragma once
// Pixel builders and image readers shared by the typed-image tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"

namespace typed_image_test {

// The CMYK, XY and depth image classes, the depth map among them, for
// typed tests over them.
using CmykXyDepthImages = testing::Types<ZcTypedImage<ZcCmyk32Pixel>, ZcTypedImage<ZcCmykaBytes>,
                                         ZcTypedImage<ZcXyFloats>, ZcTypedImage<ZcXyFixed>,
                                         ZcTypedImage<ZcDepthFloat>, ZcDepthMap>;

// The same with the 64-bit CMYK image, for the operations it shares.
using CmykXyDepthAndWideCmykImages =
    testing::Types<ZcTypedImage<ZcCmyk32Pixel>, ZcTypedImage<ZcCmykaBytes>, ZcTypedImage<ZcCmyk64>,
                   ZcTypedImage<ZcXyFloats>, ZcTypedImage<ZcXyFixed>, ZcTypedImage<ZcDepthFloat>, ZcDepthMap>;

// The native pixel type of a typed image class (a derived class included).
template <typename P>
P PixelOfImage(const ZcTypedImage<P>&);
template <typename Image>
using PixelOf = decltype(PixelOfImage(std::declval<const Image&>()));

// The native pixels of a typed image as bytes, rows from the top: equal
// lists mean equal images.
template <typename P>
std::vector<std::vector<uint8_t>> NativePixels(const ZcTypedImage<P>& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<std::vector<uint8_t>> out;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      P p;
      image.GetPixel(p, x, y);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
      out.emplace_back(bytes, bytes + sizeof p);
    }
  }
  return out;
}

// The wide and special pixel types, for typed tests over them.
using WidePixelTypes = testing::Types<ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel, ZcRgbaFloats, ZcGray32Pixel,
                                      ZcGrayA64Pixel, ZcGrayA32Pixel, ZcAlpha8Pixel>;

using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using Rgb24Image = ZcTypedImage<ZcRgb24Pixel>;
using Gray8Image = ZcTypedImage<ZcGray8Pixel>;
using Gray16Image = ZcTypedImage<ZcGray16Pixel>;

inline ZcRgba32Pixel Bgra(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
  ZcRgba32Pixel pixel;
  pixel.blue = blue;
  pixel.green = green;
  pixel.red = red;
  pixel.alpha = alpha;
  return pixel;
}

inline ZcRgb24Pixel Bgr(uint8_t blue, uint8_t green, uint8_t red) {
  ZcRgb24Pixel pixel;
  pixel.blue = blue;
  pixel.green = green;
  pixel.red = red;
  return pixel;
}

inline ZcRgba64Pixel Rgba64(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha) {
  ZcRgba64Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  pixel.alpha = alpha;
  return pixel;
}

inline ZcRgb48Pixel Rgb48(uint16_t red, uint16_t green, uint16_t blue) {
  ZcRgb48Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  return pixel;
}

// Channels in the order red, green, blue(, alpha), whatever the storage order.
inline std::vector<uint16_t> Words(const ZcRgba64Pixel& p) { return {p.red, p.green, p.blue, p.alpha}; }
inline std::vector<uint16_t> Words(const ZcRgb48Pixel& p) { return {p.red, p.green, p.blue}; }
inline std::vector<float> Floats(const ZcRgbaFloats& p) { return {p.red, p.green, p.blue, p.alpha}; }

// The colours most drawing tests paint and clear with.
constexpr ZcRgbaFloats kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ZcRgbaFloats kBlack{0.0f, 0.0f, 0.0f, 1.0f};

inline uint32_t Packed(const ZcRgba32Pixel& p) {
  return p.blue | (static_cast<uint32_t>(p.green) << 8) | (static_cast<uint32_t>(p.red) << 16) |
         (static_cast<uint32_t>(p.alpha) << 24);
}

// Every pixel of an image as a packed Rgba32 value, rows from the top.
inline std::vector<uint32_t> Pixels(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) out.push_back(Packed(image.GetPixelRgba32(x, y)));
  }
  return out;
}

inline uint8_t Grey(Gray8Image& image, int32_t x, int32_t y) {
  ZcGray8Pixel pixel;
  image.GetPixel(pixel, x, y);
  return pixel.grey;
}

// Grey 8 levels that differ from pixel to pixel: 1 + x + 16 y (mod 256).
inline void Number(Gray8Image& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(ZcGray8Pixel{static_cast<uint8_t>(1 + x + 16 * y)}, x, y);
  }
}

// Every byte of a typed image's memory, row padding included, from a small
// generator: floats get all kinds of bit patterns, NaN payloads included.
template <typename P>
void Scramble(ZcTypedImage<P>& image, uint32_t seed) {
  for (int64_t i = 0; i < image.bufferSize; ++i) {
    seed = seed * 214013u + 2531011u;
    image.pixels[i] = static_cast<uint8_t>(seed >> 16);
  }
}

// Every pixel of `image` set to `p` through the image interface.
inline void Fill(ZcImage& image, const ZcRgba32Pixel& p) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.PutPixelRgba32(p, x, y);
  }
}

// Every pixel's 8-bit alpha set to `alpha`: masks of one coverage.
inline void FillAlpha8(ZcImage& image, uint8_t alpha) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.PutPixelAlpha8(alpha, x, y);
  }
}

// Writes the image as an object in the text form and reads it back through
// the class registry.
inline ZcPtr<ZcStreamable> RecordRoundTrip(ZcImage& image) {
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.WriteObject(&image);
  ZcMemoryStream input(const_cast<uint8_t*>(stream.Block()), stream.GetSize(), false);
  ZcStream::UseTextParser(&input);
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(input.ReadObject());
  EXPECT_FALSE(input.HasFailed());
  return read;
}

// The objects of a text object file's bytes, in order; as many as asked,
// fewer when the reading fails.
inline std::vector<ZcPtr<ZcStreamable>> ReadObjectFile(const std::string& bytes, int32_t count) {
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
  ZcCodecZst codec;
  std::vector<ZcPtr<ZcStreamable>> objects(1);
  ZcPtr<ZcStreamingInfo> info;
  if (!codec.Read(stream, objects[0], info, nullptr)) return {};
  while (static_cast<int32_t>(objects.size()) < count) {
    objects.push_back(ZcPtr<ZcStreamable>::Adopt(stream.ReadObject()));
  }
  EXPECT_FALSE(stream.HasFailed());
  return objects;
}

}  // namespace typed_image_test
