/*
 * Checks how allocation sizes are judged against the input that is left and a fixed cap, and what
 * the user is shown on a refusal. The bare verdict is tested first, then the calls that also raise
 * an alert, which ZcShellCapture records so that title and text can be compared. The last two
 * tests cover the product and sum helpers, which answer -1 for a negative operand or a result that
 * does not fit. That -1 flows into the judgement as a negative size, so an overflow is refused
 * there without a check of its own.
 */
#include "foundation/ZcSizeGuard.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestSupport.h"

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

TEST(ZcSizeGuard, VerdictsOnRequests) {
  struct Case {
    int64_t size;
    int64_t available;
    ZcAllocationVerdict verdict;
  };
  // Both limits are inclusive: 1 of 1 and exactly the cap are allowed, one more is refused.
  // kZcUnknownInput lifts the input limit but not the cap. 5000000000 of 6000000000 shows that
  // plenty of input does not lift the cap either.
  const Case cases[] = {
      {1, 1, ZcAllocationVerdict::kAllowed},
      {100, 1000, ZcAllocationVerdict::kAllowed},
      {kZcAllocationCap, kZcUnknownInput, ZcAllocationVerdict::kAllowed},
      {0, 1000, ZcAllocationVerdict::kZero},
      {-1, 1000, ZcAllocationVerdict::kNegative},
      {std::numeric_limits<int64_t>::min(), kZcUnknownInput, ZcAllocationVerdict::kNegative},
      {1001, 1000, ZcAllocationVerdict::kBeyondInput},
      {1, 0, ZcAllocationVerdict::kBeyondInput},
      {1, -5, ZcAllocationVerdict::kBeyondInput},  // a negative remainder supplies nothing
      {kZcAllocationCap + 1, kZcUnknownInput, ZcAllocationVerdict::kBeyondCap},
      {int64_t{5000000000}, int64_t{6000000000}, ZcAllocationVerdict::kBeyondCap},
      {kMax64, kMax64, ZcAllocationVerdict::kBeyondCap},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZcJudgeAllocation(c.size, c.available), c.verdict) << c.size << " of " << c.available;
  }
}

TEST(ZcSizeGuard, RefusalsShowTheAlertOfTheirKind) {
  ZcShellCapture shell;
  EXPECT_TRUE(ZcCheckAllocation(16, 16, ZcAllocationKind::kMemory));
  EXPECT_TRUE(shell.Shown().empty());

  EXPECT_FALSE(ZcCheckAllocation(17, 16, ZcAllocationKind::kMemory));
  EXPECT_FALSE(ZcCheckAllocation(0, kZcUnknownInput, ZcAllocationKind::kImage));
  // Shown() keeps growing through the test, so the indexes below run on from 0 to 3. The count is
  // an ASSERT because a shorter list would make the indexing after it invalid.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  EXPECT_EQ(shell.Shown()[0].historyNumber, 0);
  EXPECT_EQ(shell.Shown()[0].text.Std(), "The data asks for 17 bytes but holds only 16.");
  EXPECT_EQ(shell.Shown()[1].title.Std(), "Image allocation failure");

  // Past the cap a picture is a limit of the picture, not a failure; other
  // data keeps its plain account.
  EXPECT_FALSE(ZcCheckAllocation(432000000, kZcUnknownInput, ZcAllocationKind::kImage));
  EXPECT_FALSE(ZcCheckAllocation(432000000, kZcUnknownInput, ZcAllocationKind::kMemory));
  ASSERT_EQ(shell.Shown().size(), 4u);
  EXPECT_EQ(shell.Shown()[2].title.Std(), "The picture is too large to show:");
  // Megabytes are decimal here: 432000000 / 1000000 = 432. The same request as plain memory is
  // reported in bytes further down.
  EXPECT_EQ(shell.Shown()[2].text.Std(), "432 MB needed, limit 400 MB.");
  EXPECT_EQ(shell.Shown()[3].title.Std(), "Memory allocation failure");
  EXPECT_EQ(shell.Shown()[3].text.Std(), "The data asks for 432000000 bytes; the limit is 400000000.");
}

// A picture's refusal names its size, what it needs (megabytes rounded up,
// so that just past the cap never reads as the cap) and the limit; long
// numbers are grouped. Within the cap it is allowed and counted; its other
// refusals keep the image alert.
TEST(ZcSizeGuard, APictureTooLargeNamesItsSizeAndTheLimit) {
  // The amount shown comes from `bytes`, not from width times height: the fourth case passes
  // 9999000000, which is no multiple of its two sides. That case and the next mark the change of
  // unit, 9999 MB against 10 GB, and also the start of grouping, 99999 against 100,000. The second
  // case is one byte past the cap, and 400000001 rounds up to 401 MB.
  const struct {
    int64_t width, height, bytes;
    const char* text;
  } cases[] = {
      {12000, 12000, 432000000, "12000 \u00d7 12000 pixels: 432 MB, limit 400 MB."},
      {20000, 20001, kZcAllocationCap + 1, "20000 \u00d7 20001 pixels: 401 MB, limit 400 MB."},
      {1000000, 250000, int64_t{1000000} * 250000 * 4, "1,000,000 \u00d7 250,000 pixels: 1000 GB, limit 400 MB."},
      {99999, 33333, int64_t{9999} * 1000000, "99999 \u00d7 33333 pixels: 9999 MB, limit 400 MB."},
      {100000, 100000, int64_t{10000} * 1000000, "100,000 \u00d7 100,000 pixels: 10 GB, limit 400 MB."},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps the expected count at one.
    ZcShellCapture shell;
    EXPECT_FALSE(ZcCheckPictureAllocation(c.width, c.height, c.bytes));
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
    EXPECT_EQ(shell.Shown()[0].text.Std(), c.text);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }

  ZcShellCapture shell;
  // The total is compared as a difference, so whatever was counted before this test does not
  // matter.
  const int64_t before = ZcAllowedAllocationTotal();
  EXPECT_TRUE(ZcCheckPictureAllocation(10000, 10000, kZcAllocationCap));
  EXPECT_EQ(ZcAllowedAllocationTotal() - before, kZcAllocationCap);
  // -1 is also what ZcSizeProduct gives on overflow, which is why the text speaks of a size
  // "negative or too large to compute".
  EXPECT_FALSE(ZcCheckPictureAllocation(10, 10, -1));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "The data gives a size that is negative or too large to compute.");
}

TEST(ZcSizeGuard, ProductsNeverOverflow) {
  struct Case {
    int64_t a, b, c;
    int64_t product;
  };
  // A zero factor is a valid product of 0, distinct from the -1 of a failure. The last case, (2^31
  // - 1) squared, is 2^62 - 2^32 + 1 and still fits.
  const Case cases[] = {
      {640, 480, 4, 1228800},
      {0, 480, 4, 0},
      {-1, 480, 4, -1},
      {640, -480, 4, -1},
      {int64_t{1} << 32, int64_t{1} << 32, 1, -1},          // 2^64 does not fit
      {int64_t{0xFFFFFFFF}, int64_t{0xFFFFFFFF}, 4, -1},   // a 32-bit product would wrap silently
      {int64_t{0x7FFFFFFF}, int64_t{0x7FFFFFFF}, 1, int64_t{0x3FFFFFFF00000001}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZcSizeProduct(c.a, c.b, c.c), c.product) << c.a << " x " << c.b << " x " << c.c;
  }
  EXPECT_EQ(ZcSizeProduct(3, 5), 15);
  // The product overflows to -1, and the judgement then refuses it as negative even though no
  // input limit is given.
  EXPECT_EQ(ZcJudgeAllocation(ZcSizeProduct(kMax64, 2), kZcUnknownInput), ZcAllocationVerdict::kNegative);
}

TEST(ZcSizeGuard, SumsNeverOverflow) {
  struct Case {
    int64_t a, b;
    int64_t sum;
  };
  // A negative operand fails the sum even where plain addition would fit: -1 + 5 gives -1, not 4.
  // Otherwise a failed product could be added to and come out looking like a real size.
  const Case cases[] = {
      {300, 100, 400},
      {0, 0, 0},
      {-1, 5, -1},
      {5, -1, -1},
      {kMax64, 1, -1},
      {kMax64 - 1, 1, kMax64},  // the largest sum that fits
  };
  for (const Case& c : cases) EXPECT_EQ(ZcSizeSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
