// The Exif image information block: a new block is zero-filled, the copy
// takes the plain part and every text, a reset clears the plain part only.

#include "foundation/ZcExifImageInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool PlainIsZero(const ExifImageInfo& block) {
  for (uint8_t byte : block.plain) {
    if (byte != 0) return false;
  }
  return true;
}

TEST(ExifImageInfo, CopyTakesThePlainPartAndEveryTextAndAResetClearsThePlainPart) {
  ExifImageInfo source;
  EXPECT_TRUE(PlainIsZero(source));
  for (size_t i = 0; i < ExifImageInfo::kPlainSize; ++i) source.plain[i] = static_cast<uint8_t>(i * 7 + 1);
  for (int i = 0; i < ExifImageInfo::kTextCount; ++i) source.texts[i] = ZcString("text " + std::to_string(i));

  ExifImageInfo target;
  target.texts[3] = ZcString("old");
  CopyImageInfoBlock(target, source);
  for (size_t i = 0; i < ExifImageInfo::kPlainSize; ++i) ASSERT_EQ(target.plain[i], source.plain[i]) << i;
  for (int i = 0; i < ExifImageInfo::kTextCount; ++i) EXPECT_EQ(target.texts[i].Std(), "text " + std::to_string(i));

  CopyImageInfoBlock(target, target);
  EXPECT_EQ(target.plain[ExifImageInfo::kPlainSize - 1], source.plain[ExifImageInfo::kPlainSize - 1]);

  target.Reset();
  EXPECT_TRUE(PlainIsZero(target));
  EXPECT_EQ(target.texts[15].Std(), "text 15");
  // The copy is the target's own.
  EXPECT_FALSE(PlainIsZero(source));
}

}  // namespace
