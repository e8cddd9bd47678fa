// The Targa field walk held against MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/TgaFieldWalk.h"

namespace {

TEST(TgaFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("tga", "tga", tgawalk::Cases(), kMagick, 40);
}

}  // namespace
