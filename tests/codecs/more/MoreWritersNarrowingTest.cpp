// The PCX and FLIC writers take a 16-bit picture's samples to their nearest
// bytes, as the other writers of 8-bit samples and every reader do.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/more/ZcCodecPcx.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcCodec.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/support/TestSupport.h"

namespace {

ZcPtr<ZcCodec> NarrowingPcx() { return ZcMake<ZcCodecPcx>(); }
ZcPtr<ZcCodec> NarrowingFlc() { return ZcMake<ZcCodecFlc>(); }

// 511 is 2 (its high byte 1), 52275 is 203 (204), 65280 is 254 (255) and
// 1000 is 4 (3); 256 and 40000 are 1 and 156 either way.
TEST(MoreWritersNarrowingTest, SixteenBitSamplesAreWrittenAsTheirNearestBytes) {
  ZcShellCapture shell;
  CodecChoiceScope scope;
  const uint16_t samples[2][3] = {{511, 52275, 65280}, {256, 1000, 40000}};
  const Bgra expected[2] = {{254, 203, 2, 255}, {156, 4, 1, 255}};
  const struct {
    const char* name;
    ZcPtr<ZcCodec> (*codec)();
  } cases[] = {{"back.pcx", NarrowingPcx}, {"back.flc", NarrowingFlc}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcImage> image = NewImage("ZcImageRgb48", 2, 1);
    ASSERT_TRUE(image);
    for (int32_t x = 0; x < 2; ++x) {
      ZcRgba64Pixel pixel;
      pixel.red = samples[x][0];
      pixel.green = samples[x][1];
      pixel.blue = samples[x][2];
      pixel.alpha = 65535;
      image->PutPixelRgba64(pixel, x, 0);
    }
    bool answer = false;
    ZcPtr<ZcCodec> codec = c.codec();
    const std::string file = WrittenBy(*codec, *image, &answer);
    ASSERT_TRUE(answer);
    const CodecReadResult back = ReadThroughCodecChoice(file, c.name);
    ASSERT_NE(back.Image(), nullptr);
    for (int32_t x = 0; x < 2; ++x) EXPECT_TRUE(PixelIs(*back.Image(), x, 0, expected[x])) << x;
  }
}

}  // namespace
