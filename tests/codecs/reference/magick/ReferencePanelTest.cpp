// The panel of this program's reference: our BMP and TIFF pictures broken
// on purpose, a fault against MagickCore, stay findings when put to
// stb_image and libtiff.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MagickPanel, OurPictureBrokenStaysAFindingBeforeTheOtherReferences) {
  const std::string folder = CorpusFolder() + "/";
  ExpectBrokenPicturesStayFindings({
      {"24-bit BMP", "bmp", ZcReadTestFile(folder + "bmp-rgb24-17x13.bmp"), &kMagick, Canary::kChannelSwapped},
      {"RGB TIFF in LZW", "tiff", ZcReadTestFile(folder + "tiff-cp-lzw.tif"), &kMagick, Canary::kSamplesShifted},
  });
}

}  // namespace
