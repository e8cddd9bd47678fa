#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/ZcEventData.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"

namespace {

// Every payload class, made with its defaults, answers its own name (not
// its base's) and starts with one reference and the final flag set.
struct PayloadCase {
  const char* name;
  std::function<ZcEventData*()> make;
};

const PayloadCase kPayloads[] = {
    {"ZcEventData", [] { return new ZcEventData; }},
    {"ZcBoolEventData", [] { return new ZcBoolEventData; }},
    {"ZcBoolPairEventData", [] { return new ZcBoolPairEventData; }},
    {"ZcInt32EventData", [] { return new ZcInt32EventData; }},
    {"ZcIntVectorEventData", [] { return new ZcIntVectorEventData; }},
    {"ZcFloatEventData", [] { return new ZcFloatEventData; }},
    {"ZcFloatPairEventData", [] { return new ZcFloatPairEventData; }},
    {"ZcRgbaEventData", [] { return new ZcRgbaEventData; }},
    {"ZcIDEventData", [] { return new ZcIDEventData; }},
    {"ZcPointEventData", [] { return new ZcPointEventData; }},
    {"ZcDPoint2dEventData", [] { return new ZcDPoint2dEventData; }},
    {"ZcStringEventData", [] { return new ZcStringEventData; }},
    {"ZcStringPointEventData", [] { return new ZcStringPointEventData; }},
    {"ZcStringListEventData", [] { return new ZcStringListEventData; }},
    {"ZcStringListPointEventData", [] { return new ZcStringListPointEventData; }},
    {"ZcKeyEventData", [] { return new ZcKeyEventData; }},
};

TEST(EventPayloads, ClassNamesAndCommonDefaults) {
  for (const PayloadCase& c : kPayloads) {
    ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(c.make());
    EXPECT_EQ(payload->GetClassName(), ZcString(c.name));
    EXPECT_EQ(payload->RefCount(), 1u) << c.name;
    EXPECT_TRUE(payload->isFinal) << c.name;
  }
}

TEST(EventPayloads, FieldDefaults) {
  EXPECT_FALSE(ZcBoolEventData().value);
  EXPECT_FALSE(ZcBoolPairEventData().value);
  EXPECT_FALSE(ZcBoolPairEventData().activate);
  EXPECT_EQ(ZcInt32EventData().value, 0);
  EXPECT_TRUE(ZcIntVectorEventData().values.empty());
  EXPECT_EQ(ZcFloatEventData().value, 0.0);
  EXPECT_EQ(ZcFloatPairEventData().position, 0.0f);
  EXPECT_EQ(ZcFloatPairEventData().maximum, 0.0f);
  const ZcRgbaFloats colour = ZcRgbaEventData().colour;
  EXPECT_EQ(colour.red + colour.green + colour.blue + colour.alpha, 0.0f);
  EXPECT_EQ(ZcIDEventData().id, kNilID);
  EXPECT_EQ(ZcPointEventData().point.x, 0);
  EXPECT_EQ(ZcPointEventData().point.y, 0);
  EXPECT_EQ(ZcDPoint2dEventData().point.x, 0.0);
  EXPECT_EQ(ZcDPoint2dEventData().point.y, 0.0);
  EXPECT_TRUE(ZcStringEventData().text.IsEmpty());
  EXPECT_TRUE(ZcStringPointEventData().text.IsEmpty());
  EXPECT_TRUE(ZcStringListEventData().list.empty());
  const ZcKeyEventData key;
  EXPECT_EQ(key.key, 0);
  EXPECT_TRUE(key.text.IsEmpty());
  EXPECT_FALSE(key.handled || key.ctrl || key.alt || key.shift);
}

TEST(EventPayloads, ConstructorsTakeTheFieldsInOrder) {
  const ZcBoolPairEventData pair(true, true, false);
  EXPECT_TRUE(pair.value && pair.activate);
  EXPECT_FALSE(pair.isFinal);
  const ZcFloatEventData drag(0.25, false);  // a slider's intermediate value
  EXPECT_EQ(drag.value, 0.25);
  EXPECT_FALSE(drag.isFinal);
  const ZcDPoint2dEventData image({1.5, -2.5}, false);
  EXPECT_EQ(image.point.x, 1.5);
  EXPECT_EQ(image.point.y, -2.5);
  EXPECT_FALSE(image.isFinal);
  const ZcRgbaEventData colour({0.1f, 0.2f, 0.3f, 1.0f});
  EXPECT_EQ(colour.colour.blue, 0.3f);
  EXPECT_EQ(colour.colour.alpha, 1.0f);
  const ZcIntVectorEventData vector({3, -1, 7});
  EXPECT_EQ(vector.values, (std::vector<int32_t>{3, -1, 7}));
  const ZcKeyEventData key(0x41, "a", true, false, true);
  EXPECT_EQ(key.key, 0x41);
  EXPECT_EQ(key.text, ZcString("a"));
  EXPECT_FALSE(key.handled);
  EXPECT_TRUE(key.ctrl && !key.alt && key.shift);
  const ZcStringPointEventData text("name", {3, 4});
  EXPECT_EQ(text.text, ZcString("name"));
  EXPECT_EQ(text.point.y, 4);
}

TEST(EventPayloads, ListIsCopiedNotShared) {
  ZcStringList names{"one", "two words"};
  const ZcStringListPointEventData dropped(names, {10, 20});
  names[0] = "changed";
  ASSERT_EQ(dropped.list.size(), 2u);
  EXPECT_EQ(dropped.list[0], ZcString("one"));
  EXPECT_EQ(dropped.list[1], ZcString("two words"));
  EXPECT_EQ(dropped.point.x, 10);
}

// A recipient reads a payload as the class it expects, or as nothing.
TEST(EventPayloads, CheckedDownCast) {
  const ZcPtr<ZcEventData> pair = ZcMake<ZcBoolPairEventData>(true, false);
  ASSERT_NE(ZcEventCast<ZcBoolEventData>(pair), nullptr);
  EXPECT_TRUE(ZcEventCast<ZcBoolEventData>(pair)->value);
  EXPECT_EQ(ZcEventCast<ZcInt32EventData>(pair), nullptr);

  const ZcPtr<ZcEventData> names = ZcMake<ZcStringListPointEventData>(ZcStringList{"a"});
  EXPECT_NE(ZcEventCast<ZcStringListEventData>(names), nullptr);
  const ZcPtr<ZcEventData> text = ZcMake<ZcStringPointEventData>("t");
  EXPECT_NE(ZcEventCast<ZcStringEventData>(text), nullptr);

  // A base object is not one of its subclasses.
  const ZcPtr<ZcEventData> plain = ZcMake<ZcBoolEventData>(true);
  EXPECT_EQ(ZcEventCast<ZcBoolPairEventData>(plain), nullptr);
  EXPECT_EQ(ZcEventCast<ZcBoolEventData>(ZcPtr<ZcEventData>()), nullptr);
}

}  // namespace
