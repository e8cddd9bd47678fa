/*
 * Tests a registry that maps names to values and the objects that are cloned through it. Cloning
 * looks up the creator registered under the object's class name and builds a new object with it,
 * so a class must be registered before its objects can be cloned. A failed lookup gives null and
 * is reported and logged, which the capture objects make visible.
 */
#include "foundation/ZcStreamable.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

class Widget : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("TestWidget"); }
  int value = 0;
};

class Unregistered : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("TestUnregistered"); }
};

ZcStreamable* CreatorOne() { return nullptr; }
ZcStreamable* CreatorTwo() { return nullptr; }

TEST(ZcPairRegistryTest, UnconstructedRegistryIsEmptyAndRefusesAdditions) {
  ZcPairRegistry<int> registry{ZcPairRegistry<int>::NotConstructed{}};
  registry.Add(ZcString("A"), 1);
  EXPECT_EQ(registry.Size(), 0);
  EXPECT_FALSE(registry.IsConstructed());
}

TEST(ZcPairRegistryTest, FirstRegistrationWinsAndCapacityDoubles) {
  ZcClassRegistry registry;
  registry.Add(ZcString("A"), &CreatorOne);
  registry.Add(ZcString("A"), &CreatorTwo);
  // The second entry is stored as well, but the search finds the first, so registering a name
  // again does not replace its creator.
  EXPECT_EQ(registry.Size(), 2);
  EXPECT_EQ(registry.Find(ZcString("A")), &CreatorOne);

  ZcPairRegistry<int> numbers;
  // Capacity after each addition: it grows when full, from 1 to 2 to 4, and the fifth entry takes
  // it to 8.
  const uint32_t expected[] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    numbers.Add(ZcString(std::to_string(i).c_str()), i);
    EXPECT_EQ(numbers.Capacity(), expected[i]);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers.At(i).value, i);
  numbers.Clear();
  EXPECT_EQ(numbers.Size(), 0);
  // Clearing drops the entries but keeps the room.
  EXPECT_EQ(numbers.Capacity(), 8u);
}

TEST(ZcPairRegistryTest, MissIsCaseSensitiveReportedAndLogged) {
  ZcShellCapture shell;
  ZcDebugReportCapture reports;
  ZcClassRegistry registry;
  registry.Add(ZcString("ZcWin"), &CreatorOne);
  EXPECT_EQ(registry.Find(ZcString("zcwin")), nullptr);
  EXPECT_TRUE(reports.Saw("Entry not found in ZcPairRegistry"));
  EXPECT_EQ(shell.Log().Std(), "zcwin\r\n");
  ASSERT_EQ(shell.Shown().size(), 1u);  // no main window: an "Error" box
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Error");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "zcwin");
}

TEST(ZcStreamableTest, CloneMakesAFreshObjectOfTheSameClass) {
  ZcShellCapture shell;
  ZcRegisterClass<Widget>("TestWidget");
  Widget source;
  source.value = 7;
  source.SetInstanceName(ZcString("main"));
  // Clone hands over one reference. Adopt takes it without adding another, hence the count of 1
  // below.
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(source.Clone());
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Get(), &source);
  EXPECT_EQ(clone->GetClassName().Std(), "TestWidget");
  EXPECT_EQ(clone->RefCount(), 1u);
  EXPECT_TRUE(clone->InstanceName().IsEmpty());
  // Nothing of the source is carried over: its 7 and its instance name are absent from the clone.
  EXPECT_EQ(static_cast<Widget*>(clone.Get())->value, 0);

  Unregistered lonely;
  EXPECT_EQ(lonely.Clone(), nullptr);
  EXPECT_EQ(shell.Log().Std(), "TestUnregistered\r\n");
}

TEST(ZcStreamableTest, CopyBaseKeepsCountAndInstanceName) {
  Widget a;
  Widget b;
  a.SetInstanceName(ZcString("a"));
  b.SetInstanceName(ZcString("b"));
  // A count of 2 differs from that of `a`, so a copied count would show.
  b.AddRef();
  b.CopyBase(a);
  b = a;
  EXPECT_EQ(b.RefCount(), 2u);
  EXPECT_EQ(b.InstanceName().Std(), "b");
  // Balances the AddRef above before the local object is destroyed.
  b.Release();
  EXPECT_EQ(ZcStreamable::BaseClassName().Std(), "ZcStreamable");
}

}  // namespace
