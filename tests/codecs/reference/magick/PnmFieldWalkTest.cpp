// The netpbm field walk held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PnmFieldWalk.h"

namespace {

TEST(PnmFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("ppm", "ppm", pnmwalk::Cases(), kMagick, 25);
}

}  // namespace
