// Rows of three-byte pixels turned between red, green, blue and blue, green,
// red: copied and in place, at every length around the steps the fast path
// takes (five pixels, the last ones byte by byte), in memory of exactly the
// row's size so that a step reading or writing past the row shows in the
// sanitizer build.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/core/ZcRgbTriples.h"

namespace {

TEST(RgbTriplesTest, EveryPixelIsReversedCopiedOrInPlaceAndNothingBeyond) {
  for (size_t count : {0, 1, 2, 4, 5, 6, 7, 10, 11, 12, 15, 16, 17, 21, 22, 100, 1001}) {
    SCOPED_TRACE(testing::Message() << count << " pixels");
    const size_t bytes = 3 * count;
    std::vector<uint8_t> expected(bytes);
    std::unique_ptr<uint8_t[]> row(new uint8_t[bytes]);
    for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t p = 0; p < count; ++p) {
      expected[3 * p] = row[3 * p + 2];
      expected[3 * p + 1] = row[3 * p + 1];
      expected[3 * p + 2] = row[3 * p];
    }
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
    ZcReverseTriples(copy.get(), row.get(), count);
    EXPECT_EQ(std::vector<uint8_t>(copy.get(), copy.get() + bytes), expected);
    ZcReverseTriples(row.get(), row.get(), count);
    EXPECT_EQ(std::vector<uint8_t>(row.get(), row.get() + bytes), expected);
  }
}

}  // namespace
