// The printing-density tables of Cineon and DPX codes: the reader's two
// tables, the mending of unusable reference values, and the writer's table
// of codes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonTables.h"

namespace {

// A header with the reader's reference codes and element 0's values.
std::unique_ptr<CineonHeader> ReaderHeader(float minData, float maxData, float minQuantity, float maxQuantity) {
  auto header = std::make_unique<CineonHeader>();
  header->refBlackCode = kCineonRefBlackCode;
  header->refWhiteCode = kCineonRefWhiteCode;
  header->densityScale = kCineonDensityScale;
  header->elements[0].minData = minData;
  header->elements[0].maxData = maxData;
  header->elements[0].minQuantity = minQuantity;
  header->elements[0].maxQuantity = maxQuantity;
  return header;
}

TEST(CineonTablesTest, TheUsualReferenceGivesTheTellingEntries) {
  auto header = ReaderHeader(0.0f, 1023.0f, 0.0f, 2.046f);
  BuildCineonTables(*header, kCineonBlackMargin, kCineonWhiteMargin);
  struct Entry {
    int32_t code;
    uint16_t linear;
    float value;
  } const entries[] = {
      {0, 0, -0.48565122f},     {220, 0, 0.0f},         {221, 5714, 0.0021622430f}, {300, 10069, 0.11039046f},
      {400, 16618, 0.22634807f}, {500, 24553, 0.39163810f}, {600, 34165, 0.66903961f}, {672, 42322, 0.99442202f},
      {673, 65535, 1.0f},        {1023, 65535, 1.7726269f},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.code);
    EXPECT_EQ(header->linearTable[e.code], e.linear);
    EXPECT_FLOAT_EQ(header->floatTable[e.code], e.value);
  }
  // Code 500: 24553 in 16 bits, 96 in 8 (rounded: 95.54; its high byte is
  // 95), 0.3916 as a float.
  EXPECT_EQ(header->byteTable[500], 96);
  EXPECT_NEAR(header->floatTable[500], 0.3916, 0.00005);
  EXPECT_DOUBLE_EQ(CineonCodeToLinear(835, 835, 0.25f), 1.0);
  EXPECT_DOUBLE_EQ(CineonCodeToLinear(95, 835, 0.25f), 0.24173154808041036);
}

TEST(CineonTablesTest, ReferencesOutsideTheCodesStayInsideTheTables) {
  // Black point at or past 1023: every code in the first phase.
  auto high = ReaderHeader(900.0f, 1023.0f, 0.0f, 2.046f);
  BuildCineonTables(*high, kCineonBlackMargin, kCineonWhiteMargin);
  for (int32_t code = 0; code < CineonHeader::kCodes; ++code) ASSERT_EQ(high->linearTable[code], 0) << code;
  // Below -220 the first phase is skipped and codes under the black code wrap.
  auto low = ReaderHeader(-300.0f, 1023.0f, 0.0f, 2.046f);
  BuildCineonTables(*low, kCineonBlackMargin, kCineonWhiteMargin);
  EXPECT_GT(low->linearTable[0], 60000);
  EXPECT_EQ(low->linearTable[95], 0);
  // A white point beyond 1023 leaves no full-scale entry.
  auto wide = ReaderHeader(0.0f, 1500.0f, 0.0f, 2.046f);
  BuildCineonTables(*wide, kCineonBlackMargin, kCineonWhiteMargin);
  EXPECT_NE(wide->linearTable[1023], 65535);
}

TEST(CineonTablesTest, UnusableReferencesAreMendedBeforeTheTables) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float minData, maxData, minQuantity, maxQuantity;
    float mendedMin, mendedMax, mendedMinQuantity, mendedMaxQuantity;
  } const cases[] = {
      {"usual", 0, 1023, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"a narrower pair", 64, 940, 0.5f, 1.5f, 64, 940, 0.5f, 1.5f},
      {"zeros", 0, 0, 0, 0, 0, 1023, 0, 0},
      {"all ones as an integer", 4294967295.0f, 4294967295.0f, nan, nan, 0, 1023, 0, 2.046f},
      {"high below low", 800, 100, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"beyond 1023", 0, 4095, inf, -inf, 0, 1023, 0, 2.046f},
      {"negative", -5, 1000, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"not a number", nan, 1000, 0, 2.046f, 0, 1023, 0, 2.046f},
      // Codes less than the margins (220 + 350) apart would put the white
      // point at or below the black one: the table would turn round.
      {"64 and 600", 64, 600, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"0 and 64", 0, 64, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"570 apart", 100, 670, 0, 2.046f, 0, 1023, 0, 2.046f},
      {"571 apart", 100, 671, 0, 2.046f, 100, 671, 0, 2.046f},
      // A quantity at or below -4/3 makes the curve's power 0 or less.
      {"a falling low quantity", 0, 1023, -2, 2.046f, 0, 1023, 0, 2.046f},
      {"a flat high quantity", 0, 1023, 0, -4.0f / 3.0f, 0, 1023, 0, 2.046f},
      {"a quantity of -1", 0, 1023, -1, 1, 0, 1023, -1, 1},
      // The power rising from 1 by more than e^2: the curve would dip.
      {"a steep pair", 0, 1023, 0, 100, 0, 1023, 0, 2.046f},
      {"a low quantity near -4/3", 0, 1023, -1.3f, 2.046f, 0, 1023, 0, 2.046f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto header = ReaderHeader(c.minData, c.maxData, c.minQuantity, c.maxQuantity);
    MendCineonReference(*header, kCineonBlackMargin, kCineonWhiteMargin);
    EXPECT_EQ(header->elements[0].minData, c.mendedMin);
    EXPECT_EQ(header->elements[0].maxData, c.mendedMax);
    EXPECT_EQ(header->elements[0].minQuantity, c.mendedMinQuantity);
    EXPECT_EQ(header->elements[0].maxQuantity, c.mendedMaxQuantity);
  }
}

// Whatever the file's reference values, the mended tables take the codes in
// their order: a higher code is never darker. Before, a pair less than 570
// codes apart gave a picture inverted (64 and 600) or in two levels (0 and
// 64) with the read called whole.
TEST(CineonTablesTest, MendedTablesNeverTurnTheCodesRound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float minData, maxData, minQuantity, maxQuantity;
  } const cases[] = {
      {0, 1023, 0, 2.046f}, {64, 600, 0, 2.046f}, {0, 64, 0, 2.046f},  {95, 685, 0, 2.046f},
      {0, 0, 0, 0},         {500, 1023, 0, 2.046f}, {0, 1023, -5, 2.046f}, {0, 1023, 0, nan},
      {0, 1023, 2.046f, 0}, {0, 1023, 100, 100},  {0, 1023, 0, 100},    {0, 1023, -1.3f, 2.046f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minData) + " " + std::to_string(c.maxData) + " " + std::to_string(c.minQuantity) +
                 " " + std::to_string(c.maxQuantity));
    auto header = ReaderHeader(c.minData, c.maxData, c.minQuantity, c.maxQuantity);
    MendCineonReference(*header, kCineonBlackMargin, kCineonWhiteMargin);
    BuildCineonTables(*header, kCineonBlackMargin, kCineonWhiteMargin);
    EXPECT_EQ(header->linearTable[0], 0);
    EXPECT_EQ(header->linearTable[CineonHeader::kCodes - 1], 65535);
    for (int32_t code = 1; code < CineonHeader::kCodes; ++code) {
      ASSERT_GE(header->linearTable[code], header->linearTable[code - 1]) << code;
      ASSERT_GE(header->floatTable[code], header->floatTable[code - 1]) << code;
    }
  }
}

TEST(CineonTablesTest, TheWriteTableMapsFloatsBackToCodes) {
  // The writer's header: the usual reference, reference codes left at zero.
  auto header = std::make_unique<CineonHeader>();
  header->elements[0].maxData = 1023.0f;
  header->elements[0].maxQuantity = 2.046f;
  BuildCineonWriteTable(*header, kCineonBlackMargin, kCineonWhiteMargin);
  // Entry k of the table through a value whose product with 4095 lies
  // inside k.
  auto entry = [](int32_t k) { return CineonFloatToCode((static_cast<float>(k) + 0.5f) / 4095.0f); };
  EXPECT_EQ(entry(0), 0);
  for (int32_t k = 1; k <= 8; ++k) EXPECT_EQ(entry(k), 221) << k;
  EXPECT_EQ(entry(100), 233);
  EXPECT_EQ(entry(1000), 414);
  EXPECT_EQ(entry(2000), 542);
  EXPECT_EQ(entry(3000), 617);
  EXPECT_EQ(entry(4000), 669);
  EXPECT_EQ(entry(4094), 673);
  EXPECT_EQ(entry(4095), 673);
  struct Case {
    float value;
    int32_t code;
  } const cases[] = {
      {0.0f, 0},   {-0.5f, 0},  {0.001f, 221}, {0.18f, 363}, {0.5f, 546},
      {0.99f, 672}, {1.0f, 673}, {1e12f, 673},  {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CineonFloatToCode(c.value), c.code);
  }
}

}  // namespace
