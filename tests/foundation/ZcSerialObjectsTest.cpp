// Object fields and object lists: their text form with and without object
// numbers, reading nested and shared objects, back-references, unknown and
// foreign classes, and the entry reader's edge cases.

#include "foundation/ZcSerialObjects.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcSerialPtr.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/foundation/StandInObjects.h"
#include "tests/support/TestSupport.h"

namespace {

class ObjectFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  ZcShellCapture m_Shell;
};

// A holder of one object field.
class PtrHolder : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("PtrHolder"); }
  ZcSerialPtr<ZcInlineSerialization> val{"Val", this};
  ZcSerialPtr<ZcInlineSerialization> other{"Other", this};
};

ZcPtr<SerialLeaf> Leaf(int32_t v) {
  ZcPtr<SerialLeaf> leaf = ZcMake<SerialLeaf>();
  leaf->v = v;
  return leaf;
}

TEST_F(ObjectFieldsTest, AnObjectFieldWritesItsRecordInABlockOfItsOwn) {
  PtrHolder holder;
  EXPECT_TRUE(holder.val.IsDefault());
  EXPECT_EQ(BodyText(holder), "{ }");
  EXPECT_EQ(holder.val.ClassName().Std(), "ZcSerialPtr<ZcInlineSerialization>");

  // Held by two fields: the body is written once, then the number alone.
  const ZcPtr<SerialLeaf> leaf = Leaf(5);
  holder.val = ZcPtr<ZcInlineSerialization>(leaf);
  holder.other = ZcPtr<ZcInlineSerialization>(leaf);
  EXPECT_FALSE(holder.val.IsDefault());
  EXPECT_EQ(BodyText(holder),
            "{\r\n\tVal\r\n\t{\r\n\t\tSerialLeaf(0) { V(5) }\r\n\t}\r\n\tOther\r\n\t{\r\n\t\tSerialLeaf(0)\r\n\t} }");
  EXPECT_EQ(BodyText(holder, false),
            "{\r\n\tVal\r\n\t{\r\n\t\tSerialLeaf { V(5) }\r\n\t}\r\n\tOther\r\n\t{\r\n\t\tSerialLeaf { V(5) }\r\n\t} }");

  // Always-write alone writes nothing: there is no object.
  PtrHolder empty;
  empty.val.SetAlwaysWrite(true);
  EXPECT_FALSE(empty.val.IsDefault());
  EXPECT_EQ(BodyText(empty), "{ }");
}

TEST_F(ObjectFieldsTest, SharedObjectsStayOneObjectWhenReadBack) {
  PtrHolder written;
  const ZcPtr<SerialLeaf> leaf = Leaf(5);
  written.val = ZcPtr<ZcInlineSerialization>(leaf);
  written.other = ZcPtr<ZcInlineSerialization>(leaf);
  PtrHolder read;
  EXPECT_EQ(ReadBody(read, BodyText(written) + " END"), " END");
  ASSERT_TRUE(read.val.Get());
  EXPECT_EQ(read.val.Get(), read.other.Get());
  EXPECT_EQ(static_cast<SerialLeaf*>(read.val.Get())->v.Value(), 5);
  EXPECT_EQ(static_cast<SerialLeaf*>(read.val.Get())->postReads, 1);
}

TEST_F(ObjectFieldsTest, TheLastObjectOfTheRightClassWins) {
  PtrHolder holder;
  const ZcPtr<SerialLeaf> kept = Leaf(1);
  holder.val = ZcPtr<ZcInlineSerialization>(kept);
  // An empty block leaves the object; so does a block of no inline objects.
  ReadBody(holder, "{ Val { } }");
  EXPECT_EQ(holder.val.Get(), kept.Get());
  ReadBody(holder, "{ Val { SerialPlain } }");
  EXPECT_EQ(holder.val.Get(), kept.Get());
  EXPECT_EQ(kept->RefCount(), 2u);

  ReadBody(holder, "{ Val(ignored) { SerialLeaf { V(2) } SerialBigLeaf { V(3) W(4) } } }");
  auto* big = dynamic_cast<SerialBigLeaf*>(holder.val.Get());
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->w.Value(), 4);
  EXPECT_EQ(big->RefCount(), 1u);
  EXPECT_EQ(kept->RefCount(), 1u);  // released
}

TEST_F(ObjectFieldsTest, CopiesShareTheObject) {
  PtrHolder a;
  a.val = ZcPtr<ZcInlineSerialization>(Leaf(1));
  a.val.SetAlwaysWrite(true);
  ZcSerialPtr<ZcInlineSerialization> b("B");
  b = a.val;
  EXPECT_EQ(b.GetName().Std(), "Val");
  EXPECT_TRUE(b.AlwaysWrite());
  EXPECT_EQ(b.Get(), a.val.Get());
  EXPECT_EQ(a.val->RefCount(), 2u);
}

TEST_F(ObjectFieldsTest, EntriesResolveNumbersAndRecordNewObjects) {
  // A number already recorded gives that object and reads no body.
  TestTextStream stream("SerialLeaf(0) { V(1) } SerialLeaf(0) SerialLeaf(5) { V(2) } SerialLeaf() SerialLeaf(-3) { V(4) }");
  ZcPtr<ZcStreamable> first = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  ZcPtr<ZcStreamable> again = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  EXPECT_EQ(first.Get(), again.Get());
  // Beyond the table: created, recorded there, the places between left empty.
  ZcDebugReportCapture reports;
  ZcPtr<ZcStreamable> fifth = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  ASSERT_TRUE(fifth);
  EXPECT_NE(fifth.Get(), first.Get());
  EXPECT_TRUE(reports.Saw("5 Index Unresolved"));
  ZcParser& parser = *stream.GetParser();
  EXPECT_EQ(parser.ObjectAtIndex(5), fifth.Get());
  EXPECT_EQ(parser.ObjectAtIndex(3), nullptr);
  // Empty parentheses refer to number 0.
  ZcPtr<ZcStreamable> zero = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  EXPECT_EQ(zero.Get(), first.Get());
  // A number out of range counts as none.
  ZcPtr<ZcStreamable> unnumbered = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  ASSERT_TRUE(unnumbered);
  EXPECT_EQ(static_cast<SerialLeaf*>(unnumbered.Get())->v.Value(), 4);
  EXPECT_EQ(parser.ObjectTableSize(), 6u);
}

TEST_F(ObjectFieldsTest, AReferenceToAnObjectStillBeingReadIsRefused) {
  // The inner record names the node whose body is open: reading it would make
  // the node hold itself (a cycle no save could end).
  TestTextStream stream("SerialNode(1) { N(1) Child { SerialNode(1) } N(2) } SerialNode(1)");
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  auto* node = dynamic_cast<SerialNode*>(read.Get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->child.Get(), nullptr);
  EXPECT_EQ(node->n.Value(), 2);  // the rest of the body is still read
  EXPECT_NE(m_Shell.Log().Std().find("SerialNode"), std::string::npos);
  // Once its body is closed, the same number is a plain back-reference.
  ZcPtr<ZcStreamable> again = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream));
  EXPECT_EQ(again.Get(), read.Get());
}

TEST_F(ObjectFieldsTest, WritingAnObjectThatHoldsItselfIsRefused) {
  for (const bool indexMode : {true, false}) {
    SCOPED_TRACE(indexMode ? "with numbers" : "without numbers");
    ZcDebugReportCapture reports;
    ZcPtr<SerialNode> outer = ZcMake<SerialNode>();
    ZcPtr<SerialNode> inner = ZcMake<SerialNode>();
    outer->child = ZcPtr<ZcInlineSerialization>(inner);
    inner->child = ZcPtr<ZcInlineSerialization>(outer);
    TestTextStream stream;
    stream.GetParser()->SetObjectIndexMode(indexMode);
    WriteObjectRecord(stream, *outer);
    EXPECT_TRUE(stream.HasError());
    EXPECT_LT(stream.Written().size(), 200u);
    inner->child = ZcPtr<ZcInlineSerialization>();  // break the cycle so both are freed
  }
}

TEST_F(ObjectFieldsTest, UnknownClassesAreReportedAndSkipped) {
  SerialLeafList list("Leaves");
  TestTextStream stream("{\r\n\tNoSuchClass { V(9) { nested } }\r\n\tSerialLeaf { V(1) }\r\n\t{ stray(1) }\r\n"
                        "\tSerialLeaf{ V(2) }\r\n\tSerialNode { N(1) }\r\n\tSerialPlain\r\n\tZcFilePath { Val(x) }\r\n} END");
  list.ReadBlock(stream);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->v.Value(), 1);
  EXPECT_EQ(list[1]->v.Value(), 2);  // a brace straight after the class name
  EXPECT_EQ(stream.Rest(), " END");
  const std::string log = m_Shell.Log().StdCopy();
  EXPECT_NE(log.find("NoSuchClass"), std::string::npos);
  EXPECT_NE(log.find("ZcFilePath"), std::string::npos);
}

TEST_F(ObjectFieldsTest, SkinListsReadAnOldFilePathAsAStringPreference) {
  ZcClassRegistrySnapshot registry;
  ZcRegisterClass<StandInStringPref>("ZcStringPref");
  TestTextStream stream("ZcFilePath first ZcFilePath second");
  ZcPtr<ZcStreamable> substituted = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(stream, true));
  ASSERT_TRUE(substituted);
  EXPECT_EQ(substituted->GetClassName().Std(), "ZcStringPref");
  EXPECT_TRUE(m_Shell.Log().IsEmpty());
  // Without the substitution the old name is unknown.
  EXPECT_FALSE(ReadObjectEntry(stream, false));
  EXPECT_NE(m_Shell.Log().Std().find("ZcFilePath"), std::string::npos);
  EXPECT_EQ(stream.Rest(), "second");
}

TEST_F(ObjectFieldsTest, NestedListsRoundTripWithSharedElements) {
  SerialNode root;
  root.n = 1;
  const ZcPtr<SerialLeaf> shared = Leaf(7);
  root.leaves.push_back(shared);
  root.leaves.push_back(ZcPtr<SerialLeaf>(ZcMake<SerialBigLeaf>()));
  root.leaves.push_back(shared);
  ZcPtr<SerialNode> child = ZcMake<SerialNode>();
  child->n = 2;
  child->leaves.push_back(shared);
  child->leaves.push_back(Leaf(8));
  root.child = ZcPtr<ZcInlineSerialization>(child);

  for (bool numbered : {true, false}) {
    const std::string text = BodyText(root, numbered);
    SerialNode read;
    EXPECT_EQ(ReadBody(read, text + " END"), " END") << text;
    EXPECT_EQ(read.n.Value(), 1);
    ASSERT_EQ(read.leaves.size(), 3u);
    EXPECT_EQ(read.leaves[0]->v.Value(), 7);
    EXPECT_NE(dynamic_cast<SerialBigLeaf*>(read.leaves[1].Get()), nullptr);
    // Numbered, a shared element comes back as one object; without numbers
    // each record is an object of its own.
    EXPECT_EQ(read.leaves[0].Get() == read.leaves[2].Get(), numbered) << text;
    auto* readChild = dynamic_cast<SerialNode*>(read.child.Get());
    ASSERT_NE(readChild, nullptr);
    EXPECT_EQ(readChild->n.Value(), 2);
    ASSERT_EQ(readChild->leaves.size(), 2u);
    EXPECT_EQ(readChild->leaves[0].Get() == read.leaves[0].Get(), numbered);
    EXPECT_EQ(readChild->leaves[1]->v.Value(), 8);
  }
}

TEST_F(ObjectFieldsTest, ListTextFormAndReadingAppends) {
  SerialLeafList list("Leaves");
  EXPECT_TRUE(list.IsDefault());
  TestTextStream none;
  list.SetAlwaysWrite(true);
  list.Write(none);
  EXPECT_EQ(none.Written(), "");

  list.push_back(Leaf(1));
  list.push_back(Leaf(0));
  TestTextStream stream;
  list.Write(stream);
  EXPECT_EQ(stream.Written(), "Leaves\r\n{\r\n\tSerialLeaf(0) { V(1) }\r\n\tSerialLeaf(1) { }\r\n}");

  // Elements whose fields are all at their default can be left out.
  list.SetOmitDefaultElements(true);
  TestTextStream omitted;
  list.Write(omitted);
  EXPECT_EQ(omitted.Written(), "Leaves\r\n{\r\n\tSerialLeaf(0) { V(1) }\r\n}");

  // Reading appends after what the list holds.
  TestTextStream twice(stream.Written() + " " + stream.Written());
  SerialLeafList read("Leaves");
  ZcString name;
  twice.ReadNamedValue(name);
  read.ReadBlock(twice);
  twice.ReadNamedValue(name);
  read.ReadBlock(twice);
  EXPECT_EQ(read.size(), 4u);
}

TEST_F(ObjectFieldsTest, AHolderListIsEmptiedBeforeReadingAndTakesItsOwnLines) {
  class Records : public ZcInlineSerialization {
   public:
    ZcSerialInt32 a{0, "A", this};
    ZcSerialObjectsPtr<SerialLeafVector, SerialLeaf> list{"List", this};
  };
  Records records;
  EXPECT_FALSE(records.list.IsInline());
  records.a = 1;
  records.list.List().push_back(Leaf(3));
  const std::string text = BodyText(records);
  EXPECT_EQ(text, "\r\n{\r\n\tA(1)\r\n\tList\r\n\t{\r\n\t\tSerialLeaf(0) { V(3) }\r\n\t}\r\n}");
  ReadBody(records, text);
  ReadBody(records, text);
  ASSERT_EQ(records.list.List().size(), 1u);
  EXPECT_EQ(records.list.List()[0]->v.Value(), 3);
}

}  // namespace
