// The Photoshop field walk held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PsdFieldWalk.h"

namespace {

TEST(PsdFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("psd", "psd", PsdFieldWalkCases(), kMagick, 12);
}

}  // namespace
