// The netpbm field walk held against stb_image (which reads P5 and P6).

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PnmFieldWalk.h"

namespace {

TEST(PnmFieldWalkTest, EveryHeaderFieldAgreesWithStb) {
  ExpectFieldWalkAgrees("ppm", "ppm", pnmwalk::Cases(), kStb, 25);
}

}  // namespace
