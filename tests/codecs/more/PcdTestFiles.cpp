#include "tests/codecs/more/PcdTestFiles.h"

#include <gtest/gtest.h>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"

PcdTestPlanes PcdTestPlanes::Flat(int32_t width, int32_t height, uint8_t y, uint8_t c1, uint8_t c2) {
  PcdTestPlanes planes;
  planes.width = width;
  planes.height = height;
  const size_t chromaSamples = static_cast<size_t>(width / 2) * static_cast<size_t>(height / 2);
  planes.luma.assign(static_cast<size_t>(width) * static_cast<size_t>(height), y);
  planes.chroma1.assign(chromaSamples, c1);
  planes.chroma2.assign(chromaSamples, c2);
  return planes;
}

std::string PcdPlainLevel(const PcdTestPlanes& planes) {
  const auto w = static_cast<size_t>(planes.width);
  std::string bytes;
  bytes.reserve(w * static_cast<size_t>(planes.height) * 3 / 2);
  const auto text = [](const std::vector<uint8_t>& plane, size_t at, size_t count) {
    return std::string(reinterpret_cast<const char*>(plane.data()) + at, count);
  };
  for (size_t k = 0; k < static_cast<size_t>(planes.height) / 2; ++k) {
    bytes += text(planes.luma, 2 * k * w, w);
    bytes += text(planes.luma, (2 * k + 1) * w, w);
    bytes += text(planes.chroma1, k * (w / 2), w / 2);
    bytes += text(planes.chroma2, k * (w / 2), w / 2);
  }
  return bytes;
}

void PcdPlaceAt(std::string& pack, size_t offset, const std::string& bytes) {
  if (pack.size() < offset + bytes.size()) pack.resize(offset + bytes.size(), '\0');
  pack.replace(offset, bytes.size(), bytes);
}

std::string PcdImagePackWithBase(const PcdTestPlanes& base, uint8_t orientation, size_t size) {
  std::string pack(7, '\xFF');
  PcdPlaceAt(pack, 2048, "PCD_IPI");
  PcdPlaceAt(pack, 3586, std::string(1, static_cast<char>(orientation)));
  PcdPlaceAt(pack, 196608, PcdPlainLevel(base));
  pack.resize(size, '\0');
  return pack;
}

ZcImage* PcdRead::Image() const { return AsImage(object.Get()); }

PcdRead ReadPcdPack(const std::string& bytes, bool overview) {
  CodecChoiceScope program;  // the image classes the reader makes
  PcdRead read;
  read.info = ZcMake<ZcStreamingInfo>();
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
  codec->overviewPack = overview;
  read.answer = codec->Read(stream, read.object, read.info, nullptr);
  return read;
}

PcdTestPixel PcdPixelAt(ZcImage& image, int32_t x, int32_t y) {
  auto* typed = dynamic_cast<ZcTypedImage<ZcRgb48Pixel>*>(&image);
  EXPECT_NE(typed, nullptr);
  if (typed == nullptr) return {};
  ZcRgb48Pixel pixel;
  typed->GetPixel(pixel, x, y);
  return {pixel.red, pixel.green, pixel.blue};
}
