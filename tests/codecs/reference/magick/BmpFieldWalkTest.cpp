// The bitmap field walk held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/BmpFieldWalk.h"

namespace {

TEST(BmpFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("bmp", "bmp", bmpwalk::Cases(), kMagick, 60);
}

}  // namespace
