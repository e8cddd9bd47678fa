// The writers of 8-bit samples take a 16-bit picture's samples to their
// nearest bytes, by the rule every reader narrows by: a 16-bit picture
// written in bytes and read back gives what reading it narrowed would.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecGif.h"
#include "codecs/common/ZcCodecIco.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPsd.h"
#include "codecs/common/ZcCodecTga.h"
#include "foundation/ZcCodec.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PixelChecks.h"

namespace {

// Two pixels whose samples' high bytes are not their nearest bytes: 511 is
// 2 (high byte 1), 52275 is 203 (204), 65280 is 254 (255), 1000 is 4 (3),
// 49152 is 191 (192); 256 and 40000 are 1 and 156 either way. A grey
// picture keeps one of them, its grey.
const ZcRgba64Pixel kNarrowedColours[] = {ZcRgba64Pixel{511, 52275, 65280, 65535},
                                          ZcRgba64Pixel{256, 1000, 40000, 49152}};
const Bgra kNarrowedColourBytes[] = {{254, 203, 2, 255}, {156, 4, 1, 191}};
const ZcRgba64Pixel kNarrowedGreys[] = {ZcRgba64Pixel{511, 511, 511, 65535},
                                        ZcRgba64Pixel{52275, 52275, 52275, 65535}};
const Bgra kNarrowedGreyBytes[] = {{2, 2, 2, 255}, {203, 203, 203, 255}};

ZcPtr<ZcCodec> NarrowingBmp() { return ZcMake<ZcCodecBmp>(); }
ZcPtr<ZcCodec> NarrowingTga() { return ZcMake<ZcCodecTga>(); }
ZcPtr<ZcCodec> NarrowingPsd() { return ZcMake<ZcCodecPsd>(); }
ZcPtr<ZcCodec> NarrowingGif() { return ZcMake<ZcCodecGif>(); }
ZcPtr<ZcCodec> NarrowingIco() { return ZcMake<ZcCodecIco>(); }
// At quality 100 a block of one grey comes back as that grey.
ZcPtr<ZcCodec> NarrowingJpeg() {
  ZcPtr<ZcCodecJpeg> jpeg = ZcMake<ZcCodecJpeg>();
  jpeg->SetQuality(100);
  return jpeg;
}

TEST(WritersNarrowingTest, SixteenBitSamplesAreWrittenAsTheirNearestBytes) {
  CodecChoiceScope scope;
  const struct {
    const char* name;
    ZcPtr<ZcCodec> (*codec)();
    const char* type;  // the picture written
    bool grey;
    bool keepsAlpha;
    int32_t side = 1;  // of each of the two pixels' squares
  } cases[] = {
      {"back.bmp", NarrowingBmp, "ZcImageRgb48", false, false},
      {"back.bmp", NarrowingBmp, "ZcImageRgba64", false, true},
      {"back.bmp", NarrowingBmp, "ZcImageGray16", true, false},
      {"back.tga", NarrowingTga, "ZcImageRgb48", false, false},
      {"back.tga", NarrowingTga, "ZcImageRgba64", false, true},
      {"back.psd", NarrowingPsd, "ZcImageRgb48", false, false},
      {"back.psd", NarrowingPsd, "ZcImageRgba64", false, true},
      {"back.gif", NarrowingGif, "ZcImageRgb48", false, false},
      {"back.ico", NarrowingIco, "ZcImageRgb48", false, false},
      {"back.jpg", NarrowingJpeg, "ZcImageGray16", true, false, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " of " << c.type);
    ZcPtr<ZcImage> image = NewImage(c.type, 2 * c.side, c.side);
    ASSERT_TRUE(image);
    for (int32_t y = 0; y < c.side; ++y) {
      for (int32_t x = 0; x < 2 * c.side; ++x) {
        image->PutPixelRgba64(c.grey ? kNarrowedGreys[x / c.side] : kNarrowedColours[x / c.side], x, y);
      }
    }
    bool answer = false;
    ZcPtr<ZcCodec> codec = c.codec();
    const std::string file = WrittenBy(*codec, *image, &answer);
    ASSERT_TRUE(answer);
    const CodecReadResult back = ReadThroughCodecChoice(file, c.name);
    ASSERT_NE(back.Image(), nullptr);
    // Its first and last columns are the two (an icon holds the picture
    // resampled to 64 pixels).
    const int32_t last = back.Image()->GetSizePoint().x - 1;
    for (int32_t x = 0; x < 2; ++x) {
      Bgra expected = c.grey ? kNarrowedGreyBytes[x] : kNarrowedColourBytes[x];
      if (!c.keepsAlpha) expected.alpha = 255;
      EXPECT_TRUE(PixelIs(*back.Image(), x * last, 0, expected)) << x;
    }
  }
}

}  // namespace
