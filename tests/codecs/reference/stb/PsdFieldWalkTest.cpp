// The Photoshop field walk held against stb_image.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PsdFieldWalk.h"

namespace {

TEST(PsdFieldWalkTest, EveryHeaderFieldAgreesWithStb) {
  ExpectFieldWalkAgrees("psd", "psd", PsdFieldWalkCases(), kStb, 2);
}

}  // namespace
