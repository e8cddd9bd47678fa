#include "foundation/ZcDebug.h"

#include <gtest/gtest.h>

#include "platform/kernel/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t g_tick = 0;
uint32_t FakeTick() { return g_tick; }

TEST(ZcDebugHooks, AssertReportsOnlyFailedConditionsWithCodeZero) {
  ZcDebugReportCapture reports;
  ZcAssert(true, "fine");
  EXPECT_TRUE(reports.Reports().empty());
  ZcAssert(false, "stream != nil");
  ASSERT_EQ(reports.Reports().size(), 1u);
  EXPECT_EQ(reports.Reports()[0].first, "stream != nil");
  EXPECT_EQ(reports.Reports()[0].second, 0);
  ZcCheck(false);
  ZcNotImplemented();
  ZcAssertSameImageType(nullptr, nullptr);
  EXPECT_EQ(reports.Reports().size(), 1u);
}

TEST(ZcDebugClock, SecondsFollowTheUnsignedTickCount) {
  ZkSetTickSource(&FakeTick);
  const std::pair<uint32_t, double> cases[] = {
      {0, 0.0}, {1500, 1.5}, {0xFFFFFFFFu, 4294967.295}, {0x80000000u, 2147483.648}};
  for (const auto& [tick, seconds] : cases) {
    g_tick = tick;
    EXPECT_DOUBLE_EQ(ZcSeconds(), seconds) << tick;
  }
  g_tick = 1000;
  const double first = ZcSeconds();
  g_tick = 2500;
  EXPECT_NEAR(ZcSeconds() - first, 1.5, 1e-9);
  ZkSetTickSource(nullptr);
}

TEST(ZcDebugClock, LocalTimeIsPlausible) {
  SYSTEMTIME now{};
  ZcGetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
  EXPECT_GE(now.wDay, 1);
  EXPECT_LE(now.wDay, 31);
  EXPECT_LE(now.wHour, 23);
  EXPECT_LE(now.wMilliseconds, 999);
}

}  // namespace
