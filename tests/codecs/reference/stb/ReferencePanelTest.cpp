// The panel of this program's reference: our BMP and GIF pictures broken on
// purpose, a fault against stb_image, stay findings when put to MagickCore
// and giflib.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(StbPanel, OurPictureBrokenStaysAFindingBeforeTheOtherReferences) {
  const std::string folder = CorpusFolder() + "/";
  ExpectBrokenPicturesStayFindings({
      {"24-bit BMP", "bmp", ZcReadTestFile(folder + "bmp-rgb24-17x13.bmp"), &kStb, Canary::kChannelSwapped},
      {"32-bit BMP with alpha", "bmp", ZcReadTestFile(folder + "bmp-rgba32.bmp"), &kStb, Canary::kAlphaDropped},
      {"GIF", "gif", ZcReadTestFile(folder + "gif-pal-17x13.gif"), &kStb, Canary::kSamplesShifted},
  });
}

}  // namespace
