// The panel of this program's reference: our TIFF pictures broken on
// purpose, a fault against libtiff, stay findings when put to MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(LibtiffPanel, OurPictureBrokenStaysAFindingBeforeTheOtherReferences) {
  const std::string folder = CorpusFolder() + "/";
  ExpectBrokenPicturesStayFindings({
      {"RGB in LZW", "tiff", ZcReadTestFile(folder + "tiff-cp-lzw.tif"), &kLibtiff, Canary::kChannelSwapped},
      {"8-bit grey", "tiff", ZcReadTestFile(folder + "tiff-gray8.tif"), &kLibtiff, Canary::kSamplesShifted},
      {"RGBA, associated alpha", "tiff", ZcReadTestFile(folder + "tiff-im-rgba8-associated.tif"), &kLibtiff,
       Canary::kAlphaDropped},
  });
}

}  // namespace
