// Attributes and attribute lists: round trips through a file record's "Att"
// field, partial bodies, foreign objects, copies and registration.

#include "foundation/ZcAttribute.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcHookList.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/support/TestSupport.h"

namespace {

// The part of a file record that holds attributes.
class Record : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("Record"); }
  ZcSerialString fullPath{"FullPath", this};
  ZcSerialAttributeList att{"Att", this};
};

class ZcAttributeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    // A local list runs the two registrations without adding hooks to the global list, whose count
    // the last test compares.
    ZcHookLists lists;
    lists.classRegistration.Add(&ZcAttribute::RegisterClass);
    lists.classRegistration.Add(&ZcAtRect::RegisterClass);
    lists.RunClassRegistration();
  }
  // Captures the shell log, where the foreign objects test looks for the class name that could not
  // be resolved.
  ZcShellCapture m_Shell;
};

TEST_F(ZcAttributeTest, AttributesRoundTripInOrderWithTheirClasses) {
  Record record;
  record.fullPath = ZcString("/data/a.png");
  ZcPtr<ZcAttribute> plain = ZcMake<ZcAttribute>();
  // The expected text shows both spellings of a code: Tag1, with its digit, is written in quotes,
  // while the all-letter Crop stands bare.
  plain->SetAtID(ZcFourCC("Tag1"));
  ZcPtr<ZcAtRect> rect = ZcMake<ZcAtRect>();
  rect->SetAtID(ZcFourCC("Crop"));
  rect->Rect() = ZcDRect(1.5, -2, 100, 50.25);
  rect->SetRotation(90);
  record.att.List().push_back(plain);
  // The converted pointer shares the object with `rect`; no copy is made.
  record.att.List().push_back(ZcPtr<ZcAttribute>(rect));
  // An attribute with nothing set still takes its place in the list and is written as an empty
  // body, so the list reads back with three entries and not two.
  record.att.List().push_back(ZcMake<ZcAttribute>());
  const std::string text = BodyText(record, false);
  EXPECT_EQ(text,
            "\r\n{\r\n\tFullPath(\"/data/a.png\")\r\n\tAtt\r\n\t{\r\n"
            "\t\tZcAttribute { AtID('Tag1') }\r\n"
            "\t\tZcAtRect { AtID(Crop) Rect(1.5,-2,100,50.25) Rot(90) }\r\n"
            "\t\tZcAttribute { }\r\n"
            "\t}\r\n}");

  Record read;
  ReadBody(read, text);
  ASSERT_EQ(read.att.List().size(), 3u);
  EXPECT_EQ(read.att.List()[0]->GetClassName().Std(), "ZcAttribute");
  EXPECT_EQ(read.att.List()[0]->AtID(), ZcFourCC("Tag1"));
  auto* readRect = dynamic_cast<ZcAtRect*>(read.att.List()[1].Get());
  ASSERT_NE(readRect, nullptr);
  EXPECT_EQ(readRect->Rect().Value(), ZcDRect(1.5, -2, 100, 50.25));
  EXPECT_EQ(readRect->Rotation(), 90.0);
  EXPECT_EQ(read.att.List()[2]->AtID(), kNilID);
  EXPECT_TRUE(read.att.List()[2]->IsAllDefault());

  // Reading again replaces the list instead of adding to it.
  ReadBody(read, text);
  EXPECT_EQ(read.att.List().size(), 3u);
}

TEST_F(ZcAttributeTest, MissingFieldsKeepTheirDefaultsAndForeignObjectsAreDropped) {
  Record record;
  ReadBody(record,
           "{ Att { ZcAtRect { Rot(45) } SerialLeaf { V(1) } ZcFilePath { Val(x) } ZcAttribute { AtID(Last) } } }");
  // Four entries go in and two remain. SerialLeaf and ZcFilePath are not attributes, and dropping
  // them does not stop the read: the ZcAttribute behind them ends up at index 1.
  ASSERT_EQ(record.att.List().size(), 2u);
  auto* rect = dynamic_cast<ZcAtRect*>(record.att.List()[0].Get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->AtID(), kNilID);
  EXPECT_EQ(rect->Rect().Value(), ZcDRect(0, 0, 0, 0));
  EXPECT_EQ(rect->Rotation(), 45.0);
  EXPECT_EQ(record.att.List()[1]->AtID(), ZcFourCC("Last"));
  // The attribute list looks class names up as they stand.
  EXPECT_NE(m_Shell.Log().Std().find("ZcFilePath"), std::string::npos);
  EXPECT_EQ(record.att.GetClassName().Std(), "ZcSerialAttributeList");
}

TEST_F(ZcAttributeTest, DuplicatesKeepTheirOwnValues) {
  ZcAtRect source;
  source.SetAtID(ZcFourCC("Src1"));
  source.Rect() = ZcDRect(1, 2, 3, 4);
  // Changing the default after the value leaves the value at (1, 2, 3, 4), so the copy has to
  // carry over two different rectangles.
  source.Rect().SetDefault(ZcDRect(0, 0, 1, 1));
  source.SetRotation(30);
  source.SetInstanceName(ZcString("named"));
  const ZcAttribute& asBase = source;
  // Duplicate is called through the base type to show that the copy still has the class of the
  // source. It returns a reference that the caller owns, which Adopt takes over without counting
  // it again.
  ZcPtr<ZcAttribute> copy = ZcPtr<ZcAttribute>::Adopt(asBase.Duplicate());
  auto* rect = dynamic_cast<ZcAtRect*>(copy.Get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->AtID(), ZcFourCC("Src1"));
  EXPECT_EQ(rect->Rect().Value(), ZcDRect(1, 2, 3, 4));
  EXPECT_EQ(rect->Rect().Default(), ZcDRect(0, 0, 1, 1));
  EXPECT_EQ(rect->Rotation(), 30.0);
  // The instance name stays with the source; a duplicate starts unnamed.
  EXPECT_TRUE(rect->InstanceName().IsEmpty());
  // AtID, Rect and Rot: copying must leave the new object with exactly its own three fields.
  EXPECT_EQ(rect->FieldCount(), 3u);
  // Changing the copy must not reach the source, which would happen if the copy's fields shared
  // storage with it.
  rect->Rect() = ZcDRect(9, 9, 9, 9);
  rect->SetRotation(0);
  EXPECT_EQ(source.Rect().Value(), ZcDRect(1, 2, 3, 4));
  EXPECT_EQ(source.Rotation(), 30.0);

  ZcAttribute plain;
  plain.SetAtID(ZcFourCC("Only"));
  ZcPtr<ZcAttribute> plainCopy = ZcPtr<ZcAttribute>::Adopt(plain.Duplicate());
  EXPECT_EQ(plainCopy->GetClassName().Std(), "ZcAttribute");
  EXPECT_EQ(plainCopy->AtID(), ZcFourCC("Only"));
  ZcAttribute assigned;
  assigned = plain;
  EXPECT_EQ(assigned.AtID(), ZcFourCC("Only"));
  // Assignment carries over the value, and the target's first field is still found under its name.
  EXPECT_EQ(assigned.FieldAt(0)->GetName().Std(), "AtID");
}

TEST_F(ZcAttributeTest, UnitStartupAppendsBothRegistrationHooks) {
  // Taken before the call because the global list may already hold hooks; only the growth by two
  // is tested.
  const uint32_t hooks = ZcHookLists::Global().classRegistration.Count();
  ZcAttributeUnitStartup();
  EXPECT_EQ(ZcHookLists::Global().classRegistration.Count(), hooks + 2);
  // SetUp has already registered both classes, so creation by name works here whether or not the
  // appended hooks have been run.
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcAtRect")));
  ASSERT_NE(dynamic_cast<ZcAtRect*>(made.Get()), nullptr);
  EXPECT_FALSE(ZcAtRect::RegisterClass(false));
}

}  // namespace
