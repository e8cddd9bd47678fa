// The Photoshop field walk held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PsdFieldWalk.h"

namespace {

TEST(PsdFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("psd", "psd", psdwalk::Cases(), kMagick, 12);
}

}  // namespace
