#include "foundation/ZcSecureZero.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZcClearSecretTextTest, OverwritesTheWholeBufferAndEmptiesTheText) {
  ZcString text("a password longer than the small-string room");
  text.Std().resize(3);
  const char* bytes = text.Std().data();
  const size_t capacity = text.Std().capacity();
  ZcClearSecretText(text);
  EXPECT_TRUE(text.IsEmpty());
  // The buffer is still the text's own: reading it is safe.
  for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(bytes[i], '\0') << i;
}

}  // namespace
