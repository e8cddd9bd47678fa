// The table objects: defaults, copies, registration and their (empty)
// stream forms.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcHookList.h"
#include "foundation/ZcStringTable.h"
#include "foundation/ZcTable.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks that duplicating a table object copies its contents into independent storage, while
// cloning it or passing it through a stream gives an empty object of the same class. The fixture
// registers both classes before each test, since a stream record names its class and the reader
// has to make the object from that name. Row() builds the source records, and ThroughTextStream()
// hands back both the exact text written and the object read from it, so the stream form and its
// result are checked together.
ZcFields Row(std::initializer_list<const char*> fields, const char* extra, uint8_t flag) {
  ZcFields row;
  for (const char* field : fields) row.fields.Append(ZcString(field));
  row.fields.SetFlag(flag);
  row.extra = ZcString(extra);
  return row;
}

// Writes `object` as a record of a text object stream, then reads it back.
ZcPtr<ZcStreamable> ThroughTextStream(ZcStreamable& object, std::string* written) {
  TestTextStream out;
  out.GetParser()->SetObjectIndexMode(false);
  out.WriteObject(&object);
  *written = out.Written();
  // The extra word gives the reader something after the record, so the object is never the last
  // thing in the input.
  TestTextStream in(*written + " END");
  // The object comes back already holding one reference. Adopt takes that reference over without
  // adding another, so the pointer alone owns the object.
  return ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A local list runs just these two registrations and leaves the global list alone. SetUp runs
    // before every test, so registering a class that is already known must do no harm.
    ZcHookLists lists;
    lists.classRegistration.Add(&ZcTable::RegisterClass);
    lists.classRegistration.Add(&ZcStringTable::RegisterClass);
    lists.RunClassRegistration();
  }
  ZcShellCapture m_Shell;
};

TEST_F(TableTest, ANewTableIsEmpty) {
  ZcTable table;
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(table.Strings().empty());
  EXPECT_EQ(table.Strings().Flag(), 0);
  EXPECT_EQ(table.Flag(), 0);
  EXPECT_EQ(table.Value(), 0);
  EXPECT_EQ(table.RefCount(), 1u);
  EXPECT_EQ(table.GetClassName().Std(), "ZcTable");
  EXPECT_EQ(ZcTable::ClassName().Std(), "ZcTable");
}

TEST_F(TableTest, TableDuplicateCopiesRowsAndMembersButNotTheName) {
  ZcTable table;
  // The three rows differ in field count (2, 1, 0), in flag, and in whether the extra text is
  // empty, so a copy that skips empty parts would show.
  table.push_back(Row({"a", "b"}, "x", 1));
  table.push_back(Row({"c"}, "", 0));
  table.push_back(Row({}, "z", 2));
  table.Strings().Append(ZcString("s"));
  table.Strings().SetFlag(7);
  table.SetFlag(3);
  table.SetValue(-9);
  table.SetInstanceName(ZcString("named"));
  ZcPtr<ZcTable> copy = ZcPtr<ZcTable>::Adopt(table.Duplicate());
  ASSERT_EQ(copy->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*copy)[i].fields, table[i].fields);
    EXPECT_EQ((*copy)[i].fields.Flag(), table[i].fields.Flag());
    EXPECT_EQ((*copy)[i].extra, table[i].extra);
  }
  EXPECT_EQ(copy->Strings(), table.Strings());
  EXPECT_EQ(copy->Strings().Flag(), 7);
  EXPECT_EQ(copy->Flag(), 3);
  EXPECT_EQ(copy->Value(), -9);
  EXPECT_TRUE(copy->InstanceName().IsEmpty());
  EXPECT_EQ(copy->RefCount(), 1u);
  (*copy)[0].fields[0] = ZcString("changed");
  // Growing and editing the copy must not reach the source, which still has "a" in its first field
  // and three rows.
  copy->push_back(Row({"d"}, "", 0));
  EXPECT_EQ(table[0].fields[0].Std(), "a");
  EXPECT_EQ(table.size(), 3u);

  // Clone and the stream give empty tables.
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(table.Clone());
  ASSERT_NE(dynamic_cast<ZcTable*>(clone.Get()), nullptr);
  EXPECT_TRUE(static_cast<ZcTable*>(clone.Get())->empty());
  std::string written;
  ZcPtr<ZcStreamable> read = ThroughTextStream(table, &written);
  // The table holds three rows here, yet its record is just the class name and a line end.
  EXPECT_EQ(written, "ZcTable\r\n");
  ASSERT_NE(dynamic_cast<ZcTable*>(read.Get()), nullptr);
  EXPECT_TRUE(static_cast<ZcTable*>(read.Get())->empty());
}

TEST_F(TableTest, RegistrationIsByExactName) {
  EXPECT_FALSE(ZcTable::RegisterClass(false));
  EXPECT_NE(GetClassRegistry().Find(ZcString("ZcTable")), nullptr);
  EXPECT_EQ(GetClassRegistry().Find(ZcString("zctable")), nullptr);
  // Other start-up code may have added hooks already, so the test compares against this count
  // rather than a fixed number. Each of the two start-up calls adds one.
  const uint32_t hooks = ZcHookLists::Global().classRegistration.Count();
  ZcTableUnitStartup();
  ZcStringTableUnitStartup();
  EXPECT_EQ(ZcHookLists::Global().classRegistration.Count(), hooks + 2);
}

TEST_F(TableTest, StringTableDuplicateCopiesPairsAndText) {
  ZcStringTable table;
  EXPECT_EQ(table.Marker(), ZcStringTable::kMarker);
  EXPECT_EQ(table.FieldCount(), 0u);
  ZcPtr<ZcStringTable> emptyCopy = ZcPtr<ZcStringTable>::Adopt(table.Duplicate());
  EXPECT_EQ(emptyCopy->Pairs().Count(), 0u);
  EXPECT_EQ(emptyCopy->Pairs().Capacity(), 0u);

  // The keys are out of order (3, 1, 2), so a copy that sorted its pairs would fail the comparison
  // by index.
  table.Pairs().Append({3, ZcString("three")});
  table.Pairs().Append({1, ZcString("one")});
  table.Pairs().Append({2, ZcString("two")});
  table.SetText(ZcString("text"));
  ZcPtr<ZcStringTable> copy = ZcPtr<ZcStringTable>::Adopt(table.Duplicate());
  ASSERT_EQ(copy->Pairs().Count(), 3u);
  // The copy's capacity is exactly its count: 3 here, and 0 for the empty table above.
  EXPECT_EQ(copy->Pairs().Capacity(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->Pairs()[i].key, table.Pairs()[i].key);
    EXPECT_EQ(copy->Pairs()[i].text, table.Pairs()[i].text);
  }
  EXPECT_EQ(copy->Text().Std(), "text");
  EXPECT_EQ(copy->FieldCount(), 0u);
  copy->Pairs()[0].text = ZcString("changed");
  EXPECT_EQ(table.Pairs()[0].text.Std(), "three");

  // Streams and Clone carry nothing of it.
  std::string written;
  ZcPtr<ZcStreamable> read = ThroughTextStream(table, &written);
  EXPECT_EQ(written, "ZcStringTable { }\r\n");
  auto* readTable = dynamic_cast<ZcStringTable*>(read.Get());
  ASSERT_NE(readTable, nullptr);
  EXPECT_EQ(readTable->Pairs().Count(), 0u);
  EXPECT_TRUE(readTable->Text().IsEmpty());
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(table.Clone());
  EXPECT_EQ(static_cast<ZcStringTable*>(clone.Get())->Pairs().Count(), 0u);

  // The entries look like real content but are skipped, nested braces included. Reading "END" next
  // proves that the reader stopped right after the record's own closing brace.
  TestTextStream entries("ZcStringTable { Key(1) Text(abc) Pairs { 1 } } END");
  ZcPtr<ZcStreamable> fromEntries = ZcPtr<ZcStreamable>::Adopt(entries.ReadObject());
  ASSERT_NE(dynamic_cast<ZcStringTable*>(fromEntries.Get()), nullptr);
  EXPECT_TRUE(static_cast<ZcStringTable*>(fromEntries.Get())->Text().IsEmpty());
  ZcString end;
  entries.ReadString(end);
  EXPECT_EQ(end.Std(), "END");
}

}  // namespace
