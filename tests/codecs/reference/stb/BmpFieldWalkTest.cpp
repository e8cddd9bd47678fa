// The bitmap field walk held against stb_image.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/BmpFieldWalk.h"

namespace {

TEST(BmpFieldWalkTest, EveryHeaderFieldAgreesWithStb) {
  ExpectFieldWalkAgrees("bmp", "bmp", BmpFieldWalkCases(), kStb, 40);
}

}  // namespace
