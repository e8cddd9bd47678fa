// The integer and enumeration event fields: what they take from integer,
// floating-point and other payloads, what they answer and broadcast, and that
// they leave the event table with their owner.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/ZcEventEnum.h"
#include "foundation/ZcEventInt.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"

namespace {

constexpr ZcID kWidthCode = ZcFourCC("RFsX");
constexpr ZcID kKindCode = ZcFourCC("RFco");

enum class IntEnumKind : uint8_t { kFirst = 0, kSecond = 1 };

class IntEnumRecord : public ZcInlineSerialization {
 public:
  ZcEventInt width{640, "Wid", kWidthCode, this};
  ZcEventEnum<IntEnumKind> kind{IntEnumKind::kFirst, "Type", kKindCode, this};
};

// Notes the integers sent on one code.
class IntEnumListener : public ZcEventRecipient {
 public:
  explicit IntEnumListener(ZcID code) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) override {
    if (const auto* number = ZcEventCast<ZcInt32EventData>(payload)) values.push_back(number->value);
    return ZcPtr<ZcEventData>();
  }
  std::vector<int32_t> values;
};

void SendTo(ZcID code, const ZcPtr<ZcEventData>& payload) { ZcEventQue::Get()->Send(code, nullptr, payload, false); }

int32_t QueryInt(ZcID code) {
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(code, nullptr, ZcPtr<ZcEventData>(), true);
  const auto* number = ZcEventCast<ZcInt32EventData>(reply);
  return number ? number->value : -12345;
}

TEST(ZcEventIntEnumTest, TheIntegerFieldTakesIntegersAndTruncatedReals) {
  IntEnumRecord record;
  SendTo(kWidthCode, ZcMake<ZcInt32EventData>(300));
  EXPECT_EQ(record.width.Value(), 640);  // not connected
  record.ConnectEvents();
  struct Case {
    ZcPtr<ZcEventData> payload;
    int32_t expected;
  };
  const Case cases[] = {
      {ZcMake<ZcInt32EventData>(300), 300},
      {ZcMake<ZcFloatEventData>(299.9), 299},
      {ZcMake<ZcFloatEventData>(-7.9), -7},
      {ZcMake<ZcFloatEventData>(std::nan("")), 0},
      {ZcMake<ZcFloatEventData>(1e12), std::numeric_limits<int32_t>::max()},
      {ZcMake<ZcFloatEventData>(-1e12), std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SendTo(kWidthCode, c.payload);
    EXPECT_EQ(record.width.Value(), c.expected);
    EXPECT_EQ(QueryInt(kWidthCode), c.expected);
  }
  record.width = 12;
  SendTo(kWidthCode, ZcMake<ZcStringEventData>(ZcString("99")));
  SendTo(kWidthCode, ZcMake<ZcBoolEventData>(true));
  EXPECT_EQ(record.width.Value(), 12);
}

TEST(ZcEventIntEnumTest, TheEnumerationFieldTakesTheLowByteAndAnswersZeroTo255) {
  IntEnumRecord record;
  record.ConnectEvents();
  struct Case {
    int32_t sent;
    uint8_t expected;
  };
  for (const Case& c : {Case{258, 2}, Case{-1, 255}, Case{200, 200}, Case{1, 1}}) {
    SendTo(kKindCode, ZcMake<ZcInt32EventData>(c.sent));
    EXPECT_EQ(static_cast<uint8_t>(record.kind.Value()), c.expected) << c.sent;
    EXPECT_EQ(QueryInt(kKindCode), c.expected) << c.sent;
  }
  SendTo(kKindCode, ZcMake<ZcStringEventData>(ZcString("2")));
  SendTo(kKindCode, ZcMake<ZcFloatEventData>(2.0));
  EXPECT_EQ(record.kind.Value(), IntEnumKind::kSecond);
}

TEST(ZcEventIntEnumTest, BothBroadcastOnlyWhenTheirOwnerSendsAndLeaveWithIt) {
  IntEnumListener widths(kWidthCode);
  IntEnumListener kinds(kKindCode);
  {
    IntEnumRecord record;
    record.ConnectEvents();
    record.width = 256;
    record.kind = static_cast<IntEnumKind>(200);
    EXPECT_TRUE(widths.values.empty());
    record.SendAll();
    EXPECT_EQ(widths.values, std::vector<int32_t>{256});
    EXPECT_EQ(kinds.values, std::vector<int32_t>{200});
    record.width.ResetToDefault();
    record.kind.ResetToDefault();
    EXPECT_EQ(record.width.Value(), 640);
    EXPECT_EQ(record.kind.Value(), IntEnumKind::kFirst);
  }
  // Gone with their owner: only the listeners answer now.
  EXPECT_EQ(QueryInt(kWidthCode), -12345);
  EXPECT_EQ(QueryInt(kKindCode), -12345);
}

}  // namespace
