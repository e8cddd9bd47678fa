// What both encodings share: object records, the object table, block
// skipping, symbols, type names; exercised here through the binary form.

#include "foundation/ZcParser.h"

#include <gtest/gtest.h>

#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcStream.h"
#include "tests/foundation/StandInObjects.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/support/TestSupport.h"

namespace {

// A node with a number and an optional child: '{' int32 bool [child] '}'.
class TestNode : public ZcStreamable {
 public:
  // This must equal the name given to ZcRegisterTestClass below, because it goes into the record
  // and reading looks the class up by it.
  ZcString GetClassName() const override { return ZcString("TestNode"); }
  // A missing child is stored as the false flag alone, with no record after it. A child goes
  // through WriteObject and so carries its own class name, which makes the writing recurse once
  // per level.
  void Write(ZcStream& stream) override {
    stream.OpenBlock(nullptr, '{');
    stream.WriteInt32(number);
    stream.WriteBool(child != nullptr);
    if (child) stream.WriteObject(child.Get());
    stream.CloseBlock('}');
  }
  void Read(ZcStream& stream) override {
    stream.ReadOpenBlock();
    number = stream.ReadInt32();
    // Adopt takes over the reference that ReadObject returns without adding one. The result can be
    // null even when the flag is true, as with damaged data or an unknown class, so a null child
    // doesn't prove that the flag was false.
    if (stream.ReadBool()) child = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    // Whatever stands before the close is passed over byte by byte.
    while (!stream.ReadCloseBlock()) stream.ReadChar();
  }
  int32_t number = 0;
  // Held by the base type because ReadObject returns that; the tests cast down where they need the
  // number.
  ZcPtr<ZcStreamable> child;
};

// Each test that reads nodes calls this itself, so the tests can run alone or in any order.
void RegisterTestClasses() { ZcRegisterTestClass<TestNode>("TestNode"); }

// The nodes are numbered from the root down, starting at 0: Chain(3) gives 0, 1, 2. A depth of 1
// or less still gives a single node.
ZcPtr<TestNode> Chain(int32_t depth) {
  ZcPtr<TestNode> root = ZcMake<TestNode>();
  TestNode* node = root.Get();
  for (int32_t i = 1; i < depth; ++i) {
    ZcPtr<TestNode> next = ZcMake<TestNode>();
    next->number = i;
    // The parent takes its reference before `next` leaves scope; from then on the raw pointer
    // `node` stays valid through the chain.
    node->child = next;
    node = next.Get();
  }
  return root;
}

// The binary bytes of an object written with its class-name record.
std::vector<uint8_t> WrittenObject(ZcStreamable* object) {
  TestByteStream stream;
  // Numbers are on by default, and the mode must be changed before the write. Without them the
  // record starts with the bare class name.
  stream.GetParser()->SetObjectIndexMode(false);
  stream.WriteObject(object);
  return stream.data;
}

TEST(ZcParserObjectTest, WriteObjectRecordsInBothIndexModes) {
  RegisterTestClasses();
  TestNode node;
  node.number = 7;
  // The length 8, the class name, then the node's own bytes: brace, four bytes of number, the
  // child flag 0, brace.
  EXPECT_EQ(WrittenObject(&node), Bytes({0, 8, 'T', 'e', 's', 't', 'N', 'o', 'd', 'e', '{', 0, 0, 0, 7, 0, '}'}));

  // With numbers the record is the text Class(n) as one string, so that it
  // reads back; the same object gets the same number again.
  TestByteStream indexed;
  indexed.WriteObject(&node);
  indexed.WriteObject(&node);
  // 11 is the length of "TestNode(0)", the number being part of the one string.
  std::vector<uint8_t> once = {0, 11};
  for (char c : std::string("TestNode(0)")) once.push_back(static_cast<uint8_t>(c));
  once.insert(once.end(), {'{', 0, 0, 0, 7, 0, '}'});
  // WriteObject repeats the full body for an object it has already written; only the number shows
  // that the two are the same, and the table keeps one entry.
  std::vector<uint8_t> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(indexed.data, twice);
  EXPECT_EQ(indexed.GetParser()->ObjectTableSize(), 1u);
}

TEST(ZcParserObjectTest, RecordsWithNumbersReadBackInTheBinaryForm) {
  RegisterTestClasses();
  ZcPtr<TestNode> tree = Chain(3);
  TestByteStream stream;
  stream.WriteObject(tree.Get());
  // The object fields' records: the body once, then a back-reference.
  WriteObjectRecord(stream, *tree);
  // Unlike WriteObject, a second WriteObjectRecord for the same object writes no second body.
  WriteObjectRecord(stream, *tree);
  stream.Seek(0);
  TestByteStream reader;
  // Only the bytes are handed over. The reader has its own parser with an empty object table, so
  // the numbers must resolve from the stream alone.
  reader.data = stream.data;
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(reader.ReadObject());
  ASSERT_TRUE(read);
  auto* root = static_cast<TestNode*>(read.Get());
  ASSERT_TRUE(root->child);
  EXPECT_EQ(static_cast<TestNode*>(static_cast<TestNode*>(root->child.Get())->child.Get())->number, 2);
  EXPECT_EQ(reader.GetParser()->ObjectAtIndex(0), read.Get());
  // Each call returns a reference of its own, also when it finds an object already read, so both
  // results are adopted.
  ZcPtr<ZcStreamable> first = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(reader));
  ZcPtr<ZcStreamable> second = ZcPtr<ZcStreamable>::Adopt(ReadObjectEntry(reader));
  ASSERT_TRUE(first);
  // The same address, not an equal copy: the back-reference led to the object read just before.
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(static_cast<TestNode*>(first.Get())->number, 0);
  EXPECT_FALSE(reader.HasFailed());
  // Reading ends exactly at the last byte, so no record took too much or left something over.
  EXPECT_EQ(reader.Tell(), static_cast<uint32_t>(reader.data.size()));
}

TEST(ZcParserObjectTest, ObjectsReadBackThroughTheRegistry) {
  RegisterTestClasses();
  ZcPtr<TestNode> tree = Chain(3);
  TestByteStream stream;
  stream.data = WrittenObject(tree.Get());
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(read);
  // The only reference is ours. A record without a number isn't entered in the parser's object
  // table, which would hold a second one.
  EXPECT_EQ(read->RefCount(), 1u);
  auto* root = static_cast<TestNode*>(read.Get());
  ASSERT_TRUE(root->child);
  auto* last = static_cast<TestNode*>(static_cast<TestNode*>(root->child.Get())->child.Get());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->number, 2);
  EXPECT_FALSE(stream.HasFailed());
  EXPECT_EQ(stream.ReadObject(), nullptr);  // end of data: no object, no message
}

TEST(ZcParserObjectTest, OldFilePathRecordsReadAsStringPreferences) {
  ZcClassRegistrySnapshot registry;
  ZcRegisterClass<StandInStringPref>("ZcStringPref");
  TestByteStream stream;
  // The record is put together by hand: the old class name, then the path as a plain string with
  // no braces around it.
  stream.WriteString(ZcString("ZcFilePath"));
  stream.WriteString(ZcString("/home/a.txt"));
  stream.Seek(0);
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(read);
  // The object reports the new class name, so it would be written under that name from here on.
  EXPECT_EQ(read->GetClassName().Std(), "ZcStringPref");
  EXPECT_EQ(static_cast<StandInStringPref*>(read.Get())->value.Std(), "/home/a.txt");
}

TEST(ZcParserObjectTest, UnknownClassIsReportedSkippedAndReadingGoesOn) {
  RegisterTestClasses();
  ZcShellCapture shell;
  TestNode known;
  known.number = 5;
  TestByteStream stream;
  stream.WriteString(ZcString("Mystery"));
  stream.OpenBlock(nullptr, '{');
  // The binary skip counts raw brace bytes, also those inside strings. The braces in this text
  // balance, so the count goes 1, 2, 1, 0 and ends at the real close.
  stream.WriteString(ZcString("{not a brace}"));
  stream.CloseBlock('}');
  stream.GetParser()->SetObjectIndexMode(false);
  stream.WriteObject(&known);
  stream.Seek(0);

  // Null is the result for an unknown class, the same as at the end of the data; the alert is what
  // tells the two apart here.
  EXPECT_EQ(stream.ReadObject(), nullptr);
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown().back().title.Std(), "Unrecognized object in stream");
  EXPECT_EQ(shell.Shown().back().text.Std(), "Mystery");
  EXPECT_EQ(shell.Shown().back().kind, kMessageAlert);
  EXPECT_NE(shell.Log().Std().find("Mystery"), std::string::npos);

  // This works only if the skip stopped right behind Mystery's closing brace.
  ZcPtr<ZcStreamable> next = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(next);
  EXPECT_EQ(static_cast<TestNode*>(next.Get())->number, 5);
}

TEST(ZcParserObjectTest, DeepNestingStopsWithAnErrorInsteadOfExhaustingTheStack) {
  RegisterTestClasses();
  ZcDebugReportCapture reports;
  TestByteStream stream;
  {
    // 5000 is more than ZcParser::kMaxObjectDepth, so reading has to stop partway.
    ZcPtr<TestNode> deep = Chain(5000);
    stream.data = WrittenObject(deep.Get());
    // Unlink iteratively: releasing a 5000-deep chain recursively is what
    // this test is not about.
    std::vector<ZcPtr<ZcStreamable>> nodes;
    for (ZcPtr<ZcStreamable> node = deep; node;) {
      // The child is copied before the link is cut, because the link may hold its last reference.
      // With its child gone, a node's release goes one level deep at most.
      ZcPtr<ZcStreamable> child = static_cast<TestNode*>(node.Get())->child;
      static_cast<TestNode*>(node.Get())->child = nullptr;
      nodes.push_back(node);
      node = child;
    }
  }
  // What was built before the limit is still returned, although the stream is now in error. The
  // close loops in TestNode::Read also have to end in that state.
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  EXPECT_TRUE(stream.HasError());
  EXPECT_TRUE(reports.Saw("Objects nested too deeply in stream"));
  int32_t depth = 0;
  for (ZcStreamable* node = read.Get(); node; node = static_cast<TestNode*>(node)->child.Get()) ++depth;
  // Counting the child links shows that exactly the allowed levels exist and nothing hangs below
  // the last.
  EXPECT_EQ(depth, ZcParser::kMaxObjectDepth);
}

// Every truncation and many corruptions of a valid stream must fail cleanly:
// no crash, no sanitizer report, an end, and the failure flagged.
TEST(ZcParserObjectTest, TruncatedAndCorruptedStreamsFailCleanly) {
  ZcClassRegistrySnapshot registry;
  ZcRegisterClass<StandInStringPref>("ZcStringPref");
  RegisterTestClasses();
  ZcShellCapture shell;
  ZcPtr<TestNode> tree = Chain(4);
  StandInStringPref pref;
  pref.value = ZcString("some text");
  TestByteStream whole;
  whole.GetParser()->SetObjectIndexMode(false);
  // Four nested nodes and a string object, so that a cut or a changed byte can fall in a class
  // name, a number, a flag, a brace or a text length.
  whole.WriteObject(tree.Get());
  whole.WriteObject(&pref);
  const std::vector<uint8_t> good = whole.data;

  // Lengths run from 0 to one byte short of the whole. The full length is left out because reading
  // two complete objects needn't run past the end.
  for (size_t length = 0; length < good.size(); ++length) {
    TestByteStream stream;
    stream.data.assign(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    ZcPtr<ZcStreamable> first = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    // The cut may lie in either object. If the first is still whole, the second read is the one
    // that meets the end.
    ZcPtr<ZcStreamable> second = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    EXPECT_TRUE(stream.HitEndOfData()) << "truncated at " << length;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // 0x7B and 0x7D are the braces, which upset the nesting, and 0xFF makes lengths huge: in the
    // first byte it turns length 8 into 0xFF08, which is 65288.
    for (uint8_t value : {0x00, 0x01, 0x7B, 0x7D, 0xFF}) {
      TestByteStream stream;
      stream.data = good;
      stream.data[at] = value;
      ZcPtr<ZcStreamable> first = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
      ZcPtr<ZcStreamable> second = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
      // One read more than there are objects, since a changed byte can end an object early and
      // leave bytes that look like another record.
      ZcPtr<ZcStreamable> third = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
      // A changed byte may still give a valid stream, for instance with another number in a node,
      // so only the position is checked and not an error.
      EXPECT_LE(stream.Tell(), good.size());
    }
  }
}

TEST(ZcParserTableTest, NumbersAreGivenInOrderOfFirstAppearance) {
  // The table works without a stream, so these tests pass null.
  ZcParser parser(nullptr);
  StandInStringPref a;  // on the stack: numbering while writing holds nothing
  StandInStringPref b;
  // HasObject only looks, while IndexOfObject gives a number to an object it hasn't seen.
  EXPECT_FALSE(parser.HasObject(&a));
  EXPECT_EQ(parser.IndexOfObject(&a), 0);
  EXPECT_EQ(parser.IndexOfObject(&a), 0);
  EXPECT_EQ(parser.IndexOfObject(&b), 1);
  EXPECT_TRUE(parser.HasObject(&b));
  EXPECT_EQ(a.RefCount(), 1u);
}

// The table after each step: a in 4; a in 2 and 4; b in 2, a in 4; b in 2 and 4, a nowhere. When a
// is asked for again it goes behind the last slot, 5, and the size becomes 6.
TEST(ZcParserTableTest, AnObjectsNumberFollowsTheSlotsThatHoldIt) {
  ZcParser parser(nullptr);
  ZcPtr<StandInStringPref> a = ZcMake<StandInStringPref>();
  ZcPtr<StandInStringPref> b = ZcMake<StandInStringPref>();
  parser.SetObjectAtIndex(a.Get(), 4);
  parser.SetObjectAtIndex(a.Get(), 2);
  EXPECT_EQ(parser.IndexOfObject(a.Get()), 2);  // the lowest slot
  parser.SetObjectAtIndex(b.Get(), 2);          // a record repeating a number replaces the first
  EXPECT_EQ(parser.IndexOfObject(a.Get()), 4);
  EXPECT_EQ(parser.IndexOfObject(b.Get()), 2);
  parser.SetObjectAtIndex(b.Get(), 4);
  EXPECT_FALSE(parser.HasObject(a.Get()));
  EXPECT_EQ(parser.IndexOfObject(a.Get()), 5);  // seen again: a new number
  EXPECT_EQ(parser.ObjectTableSize(), 6u);
}

TEST(ZcParserTableTest, SetAndResolveIndexes) {
  ZcDebugReportCapture reports;
  ZcParser parser(nullptr);
  ZcPtr<StandInStringPref> object = ZcMake<StandInStringPref>();
  // Slot 5 in an empty table makes six slots, with 0 to 4 empty.
  parser.SetObjectAtIndex(object.Get(), 5);
  EXPECT_EQ(parser.ObjectTableSize(), 6u);
  EXPECT_EQ(parser.ObjectAtIndex(0), nullptr);
  EXPECT_EQ(parser.ObjectAtIndex(5), object.Get());
  EXPECT_EQ(parser.ObjectAtIndex(6), nullptr);  // equal to the count: no report
  EXPECT_TRUE(reports.Reports().empty());
  EXPECT_EQ(parser.ObjectAtIndex(8), nullptr);
  EXPECT_TRUE(reports.Saw("8 Index Unresolved"));

  // The two values just outside the valid range of 0 to 999999. The object is refused with a
  // report, and the table keeps its size.
  for (int32_t index : {-1, 1000000}) {
    parser.SetObjectAtIndex(object.Get(), index);
    EXPECT_EQ(parser.ObjectAtIndex(index), nullptr);
  }
  EXPECT_TRUE(reports.Saw("Object index out of range"));
  EXPECT_EQ(parser.ObjectTableSize(), 6u);
  // The highest valid index; the table grows to a million slots at once.
  parser.SetObjectAtIndex(object.Get(), 999999);
  EXPECT_EQ(parser.ObjectTableSize(), 1000000u);
}

TEST(ZcParserTableTest, ObjectsRecordedWhileReadingStayAliveForTheParsersLife) {
  // Allocated by hand so that the test itself decides when the parser goes.
  auto* parser = new ZcParser(nullptr);
  ZcStreamable* object = new StandInStringPref();
  parser->SetObjectAtIndex(object, 0);
  // A new object starts with one reference and the table adds its own.
  EXPECT_EQ(object->RefCount(), 2u);
  object->Release();  // the first owner lets go
  ASSERT_EQ(parser->ObjectAtIndex(0), object);
  EXPECT_TRUE(object->IsAlive());
  parser->Release();  // the table's reference goes with the parser (ASan sees a leak otherwise)
}

TEST(ZcParserSkipTest, SkipsOneBlockOnlyWhenOneFollows) {
  const std::tuple<std::string, bool, std::string> cases[] = {
      {"{x{y}}z", false, "z"},
      {"x{y}z", false, "x{y}z"},          // no block here: nothing is consumed
      {"x{y}}z", true, "z"},              // the '{' was already read
      {"{unclosed", false, ""},           // stops at the end of the data
      {"", false, ""},
      {"{\"}\"}z", false, "\"}z"},       // the binary form knows no quotes
  };
  // With `consumed` true the count starts at 1, as if the brace had been seen: "x{y}}z" goes 1, 2,
  // 1, 0 and leaves "z".
  for (const auto& [bytes, consumed, rest] : cases) {
    TestByteStream stream(bytes);
    stream.GetParser()->SkipBlock(consumed);
    EXPECT_EQ(stream.Rest(), rest) << bytes;
  }
}

TEST(ZcParserSymbolTest, SubstitutesByNameWithOrWithoutThePrefix) {
  ZcParser parser(nullptr);
  // A token that matches no symbol stays as it was, prefix included.
  ZcString token("#Width");
  EXPECT_FALSE(parser.SubstituteSymbol(token));
  EXPECT_EQ(token.Std(), "#Width");

  // The symbol is added without its prefix, and the token is found in either spelling. The case of
  // the letters must match.
  parser.AddSymbol(ZcString("Width"), ZcString("40"));
  for (const char* text : {"#Width", "Width"}) {
    token = ZcString(text);
    EXPECT_TRUE(parser.SubstituteSymbol(token)) << text;
    EXPECT_EQ(token.Std(), "40");
  }
  token = ZcString("width");
  EXPECT_FALSE(parser.SubstituteSymbol(token));
}

TEST(ZcParserTest, CleanTypeNameDropsOneClassThenOneStructPrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"class ZcPoint", "ZcPoint"},     {"Class ZcPoint", "ZcPoint"},  {"struct ZcRect", "ZcRect"},
      {"class struct ZcRect", "ZcRect"}, {"struct class X", "class X"}, {"ZcWin", "ZcWin"},
  };
  // The prefixes are tried once each, class before struct. "class struct ZcRect" therefore loses
  // both, while "struct class X" keeps "class X", because the class step is already over when
  // struct goes.
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanTypeName(ZcString(in)).Std(), out) << in;
  EXPECT_EQ(ClosingCharFor('('), ')');
  EXPECT_EQ(ClosingCharFor('['), ']');
  EXPECT_EQ(ClosingCharFor('{'), '}');
  // A character that has no partner closes itself.
  EXPECT_EQ(ClosingCharFor('\''), '\'');
}

}  // namespace
