// The Photoshop writer's form for a document image without alpha: three
// channels in the header and the merged image, while the layers keep their
// transparency plane; and what our reader makes of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace {

// Writes a small layered document through the codec, checks fields at fixed offsets in the bytes,
// then reads those same bytes back and compares pixels. The one test feeds `Write` from
// `ThreeChannelDocument` and hands its result first to `Word` and then to `ReadThreeChannel`. The
// pixel formula depends on both coordinates, so swapped planes or shifted rows show up in
// `SamePixels`. Typed image makers have to be registered before the read.
ZcRgba32Pixel Pixel(int32_t x, int32_t y, uint8_t alpha) {
  ZcRgba32Pixel p;
  p.blue = static_cast<uint8_t>(10 + x * 7 + y);
  p.green = static_cast<uint8_t>(80 + x * 3 + y * 5);
  p.red = static_cast<uint8_t>(200 - x - y * 11);
  p.alpha = alpha;
  return p;
}

// Filling through PutPixelRgba32 lets one formula serve every pixel type. Translucent alpha runs
// from 0 at (0, 0) to 163 at (4, 3) in the 5 x 4 picture.
template <typename P>
ZcPtr<ZcImage> Picture(int32_t width, int32_t height, bool translucent) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<P>>(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      image->PutPixelRgba32(Pixel(x, y, translucent ? static_cast<uint8_t>(x * 40 + y) : 255), x, y);
  }
  return image;
}

ZcPtr<ZcImageList> ThreeChannelDocument(const ZcPtr<ZcImage>& composite, const ZcPtr<ZcImage>& layer) {
  ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
  document->currentImage = composite;
  ZcPtr<ZcImageList> entry = ZcMake<ZcImageList>();
  entry->sourceImage = layer;
  entry->name = ZcString("face");
  entry->position = ZcPoint(1, 2);
  document->layers.push_back(entry);
  return document;
}

// An empty string means the codec refused the object. The stream is rewound before the copy
// because writing has moved its position.
std::string Write(ZcStreamable* object) {
  ZcMemoryStream stream;
  stream.Open();
  ZcCodecPsd codec;
  ZcPtr<ZcStreamingInfo> info;
  if (!codec.Write(stream, object, info, nullptr)) return {};
  std::string bytes(stream.GetSize(), '\0');
  stream.Seek(0);
  stream.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// Taken by value because the stream works on a writable buffer. An object of another type comes
// back as null.
ZcPtr<ZcImageList> ReadThreeChannel(std::string bytes) {
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  ZcCodecPsd codec;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  EXPECT_TRUE(codec.Read(stream, object, info, nullptr));
  return ZcPtr<ZcImageList>(dynamic_cast<ZcImageList*>(object.Get()));
}

// With `opaque` set, the actual alpha must be 255 whatever the expected image holds.
testing::AssertionResult SamePixels(ZcImage& expected, ZcImage* actual, bool opaque) {
  if (actual == nullptr) return testing::AssertionFailure() << "no image";
  const ZcPoint size = expected.GetSizePoint();
  if (actual->GetSizePoint().x != size.x || actual->GetSizePoint().y != size.y)
    return testing::AssertionFailure() << "sizes differ";
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel a = expected.GetPixelRgba32(x, y);
      const ZcRgba32Pixel b = actual->GetPixelRgba32(x, y);
      if (a.blue != b.blue || a.green != b.green || a.red != b.red || (opaque ? 255 : a.alpha) != b.alpha)
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    }
  }
  return testing::AssertionSuccess();
}

// High byte first. Going through uint8_t stops a byte such as FF from being sign-extended; `at +
// 1` must lie inside the string.
uint16_t Word(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

TEST(PsdThreeChannelTest, ADocumentImageWithoutAlphaIsWrittenWithThreeChannels) {
  // The reader makes a three-channel merged image by its pixel type.
  RegisterTypedImageMakers();
  struct Case {
    const char* what;
    ZcPtr<ZcImage> composite;
    uint16_t channels;
  };
  const Case cases[] = {
      {"Rgb24 composite", Picture<ZcRgb24Pixel>(5, 4, false), 3},
      {"Rgba32 composite", Picture<ZcRgba32Pixel>(5, 4, true), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> layer = Picture<ZcRgba32Pixel>(3, 2, true);
    const std::string bytes = Write(ThreeChannelDocument(c.composite, layer).Get());
    ASSERT_FALSE(bytes.empty());
    // Offset 12 follows the signature (4), the version (2) and six zero bytes.
    EXPECT_EQ(Word(bytes, 12), c.channels);
    // The merged image ends the file: its compression word and one plane a
    // channel.
    const uint32_t sectionLength = uint32_t{Word(bytes, 34)} << 16 | Word(bytes, 36);
    // 34 is the 26-byte header plus two empty section lengths; the planes take 60 bytes for three
    // channels and 80 for four.
    EXPECT_EQ(bytes.size(), 34u + 4u + sectionLength + 2u + c.channels * 5u * 4u);
    // The layer record still lists four channels, transparency first.
    EXPECT_EQ(Word(bytes, 34 + 4 + 4 + 2 + 16), 4);
    // FFFF is -1, the transparency plane's id.
    EXPECT_EQ(Word(bytes, 34 + 4 + 4 + 2 + 18), 0xFFFF);

    ZcPtr<ZcImageList> read = ReadThreeChannel(bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SamePixels(*c.composite, read->GetCurrentImage(), c.channels == 3));
    ASSERT_EQ(read->layers.size(), 1u);
    EXPECT_EQ(read->layers[0]->position.x, 1);
    EXPECT_EQ(read->layers[0]->position.y, 2);
    // Alpha counts here in both cases, even under a three-channel composite.
    EXPECT_TRUE(SamePixels(*layer, read->layers[0]->GetCurrentImage(), false));
  }
}

}  // namespace
