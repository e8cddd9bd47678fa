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
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  EXPECT_EQ(shell.Shown()[0].historyNumber, 0);
  EXPECT_EQ(shell.Shown()[0].text.Std(), "The data asks for 17 bytes but holds only 16.");
  EXPECT_EQ(shell.Shown()[1].title.Std(), "Image allocation failure");

  // Past the cap a picture is said to be too large; other data keeps its
  // plain account.
  EXPECT_FALSE(ZcCheckAllocation(432000000, kZcUnknownInput, ZcAllocationKind::kImage));
  EXPECT_FALSE(ZcCheckAllocation(432000000, kZcUnknownInput, ZcAllocationKind::kMemory));
  ASSERT_EQ(shell.Shown().size(), 4u);
  EXPECT_EQ(shell.Shown()[2].text.Std(), "The picture is too large: 432000000 bytes asked, 400000000 allowed.");
  EXPECT_EQ(shell.Shown()[3].text.Std(), "The data asks for 432000000 bytes; the limit is 400000000.");
}

TEST(ZcSizeGuard, ProductsNeverOverflow) {
  struct Case {
    int64_t a, b, c;
    int64_t product;
  };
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
  EXPECT_EQ(ZcJudgeAllocation(ZcSizeProduct(kMax64, 2), kZcUnknownInput), ZcAllocationVerdict::kNegative);
}

}  // namespace
