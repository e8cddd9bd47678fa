// The Targa field walk held against stb_image.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/TgaFieldWalk.h"

namespace {

TEST(TgaFieldWalkTest, EveryHeaderFieldAgreesWithStb) {
  ExpectFieldWalkAgrees("tga", "tga", tgawalk::Cases(), kStb, 40);
}

}  // namespace
