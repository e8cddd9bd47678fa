// The two list objects: the tree of named nodes (its copies, its nested
// text and binary forms, reads into a tree that has children, cut blocks)
// and the table list (shared rows, an empty stream form), both made by
// class name.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTableList.h"
#include "foundation/ZcTreeList.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks how trees of named nodes and lists of shared rows are copied, streamed and made by class
// name. Most tests build a tree with Node() or ThreeLevels(), pass it through ThroughStream() or
// ReadBodyInto(), and compare the one-line form from Describe(), which shows names, flags and
// nesting but not attachments. Tree children are held by value, so copies are independent;
// attachments and table rows are counted references, so those tests follow the reference counts.
// SetUp must register both classes first, because reading a record makes its object by name.
class TreeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZcHookLists lists;
    lists.classRegistration.Add(&RegisterZcTreeList);
    lists.classRegistration.Add(&RegisterZcTableList);
    lists.RunClassRegistration();
  }
  ZcShellCapture m_Shell;
};

// The node and its subtree on one line: name, flags (o, s) and children.
std::string Describe(const ZcTreeList& node) {
  std::string text = node.Name.Value().StdCopy();
  if (node.Open.Value()) text += "+o";
  if (node.Selected.Value()) text += "+s";
  // A node without children gets no brackets, so an emptied child list reads the same as one that
  // was never filled: "n", not "n[]".
  if (node.Leaves.List().empty()) return text;
  text += "[";
  // A comma goes in unless the text still ends with the opening bracket. For children x and y,
  // "n[" becomes "n[x" and then "n[x,y". A nameless selected child shows as just "+s".
  for (const ZcTreeList& child : node.Leaves.List()) text += (text.back() == '[' ? "" : ",") + Describe(child);
  return text + "]";
}

// The flags default to false, the same as in a new node, so Node("a") writes nothing but its name
// to a stream.
ZcTreeList Node(const char* name, bool open = false, bool selected = false) {
  ZcTreeList node;
  node.Name.SetValue(ZcString(name));
  node.Open.SetValue(open);
  node.Selected.SetValue(selected);
  return node;
}

// root+o[a[a1+s,a2[a2x]],b "quoted" (x)+o+s]
ZcPtr<ZcTreeList> ThreeLevels() {
  ZcPtr<ZcTreeList> root = ZcMake<ZcTreeList>();
  root->Name.SetValue(ZcString("root"));
  root->Open.SetValue(true);
  ZcTreeList a = Node("a");
  a.Leaves.List().push_back(Node("a1", false, true));
  ZcTreeList a2 = Node("a2");
  // The tree is filled from the bottom up because push_back stores a copy. A child added to a2 or
  // a after it has been pushed into its parent would not appear in the tree.
  a2.Leaves.List().push_back(Node("a2x"));
  a.Leaves.List().push_back(a2);
  root->Leaves.List().push_back(a);
  root->Leaves.List().push_back(Node("b \"quoted\" (x)", true, true));
  return root;
}

// Writes `object` as a record of an object stream (text or binary) and
// reads it back by its class name.
ZcPtr<ZcStreamable> ThroughStream(ZcStreamable& object, bool text, std::string* written = nullptr) {
  if (text) {
    TestTextStream out;
    out.GetParser()->SetObjectIndexMode(false);
    out.WriteObject(&object);
    if (written) *written = out.Written();
    TestTextStream in(out.Written() + " END");
    return ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  }
  // The binary branch needs no trailing word and leaves `written` untouched, so callers can
  // compare text in the text form only.
  TestByteStream out;
  out.WriteObject(&object);
  TestByteStream in(out.Text());
  return ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
}

// Reads one body of `object` from `text`.
void ReadBodyInto(ZcInlineSerialization& object, const std::string& text) {
  // The text starts at the opening brace, without a class name, because the object already exists
  // and reads straight into itself.
  TestTextStream in(text);
  object.Read(in);
}

TEST_F(TreeListTest, ANodeWritesOnlyWhatDiffersFromItsDefaults) {
  ZcTreeList node;
  EXPECT_EQ(Describe(node), "");
  EXPECT_EQ(node.Attachment().Get(), nullptr);
  EXPECT_EQ(node.Leaves.ClassName().Std(), "ZcSerialStructList<vector<ZcTreeList>,ZcTreeList>");
  std::string written;
  // The object read back is dropped at once; this test looks only at the text.
  ThroughStream(node, true, &written);
  EXPECT_EQ(written, "ZcTreeList { }\r\n");

  // An empty child list writes no "Leaves"; always-write writes its braces.
  node.Name.SetValue(ZcString("n"));
  ThroughStream(node, true, &written);
  EXPECT_EQ(written, "ZcTreeList { Name(n) }\r\n");
  // The switch belongs to the child list, not to the node, and makes even an empty list appear
  // with its keyword and braces.
  node.Leaves.SetAlwaysWrite(true);
  ThroughStream(node, true, &written);
  EXPECT_EQ(written, "ZcTreeList { Name(n)\r\n\tLeaves\r\n\t{\r\n\t}\r\n }\r\n");
}

TEST_F(TreeListTest, ThreeLevelsRoundTripThroughTheTextForm) {
  ZcPtr<ZcTreeList> root = ThreeLevels();
  const std::string expected = "root+o[a[a1+s,a2[a2x]],b \"quoted\" (x)+o+s]";
  ASSERT_EQ(Describe(*root), expected);
  std::string written;
  ZcPtr<ZcStreamable> text = ThroughStream(*root, true, &written);
  // Fields come in a fixed order, Open, Name, Leaves, Selected where present, and false flags are
  // left out. Each level of children is indented by two more tabs. The name with quotes and
  // parentheses is put in quotes, with a backslash before each of those characters, so that its
  // parentheses do not end the value.
  EXPECT_EQ(written,
            "ZcTreeList { Open(Y) Name(root)\r\n"
            "\tLeaves\r\n\t{\r\n"
            "\t\tZcTreeList { Name(a)\r\n"
            "\t\t\tLeaves\r\n\t\t\t{\r\n"
            "\t\t\t\tZcTreeList { Name(a1) Selected(Y) }\r\n"
            "\t\t\t\tZcTreeList { Name(a2)\r\n"
            "\t\t\t\t\tLeaves\r\n\t\t\t\t\t{\r\n"
            "\t\t\t\t\t\tZcTreeList { Name(a2x) }\r\n"
            "\t\t\t\t\t}\r\n \t\t\t\t}\r\n"
            "\t\t\t}\r\n \t\t}\r\n"
            "\t\tZcTreeList { Open(Y) Name(\"b \\\"quoted\\\" \\(x\\)\") Selected(Y) }\r\n"
            "\t}\r\n }\r\n");
  auto* tree = dynamic_cast<ZcTreeList*>(text.Get());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Describe(*tree), expected);
}

TEST_F(TreeListTest, ThreeLevelsRoundTripThroughTheBinaryForm) {
  ZcPtr<ZcTreeList> root = ThreeLevels();
  ZcPtr<ZcStreamable> binary = ThroughStream(*root, false);
  auto* tree = dynamic_cast<ZcTreeList*>(binary.Get());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Describe(*tree), "root+o[a[a1+s,a2[a2x]],b \"quoted\" (x)+o+s]");
}

// A binary object file of the three levels as the binary writer has always
// written it (the writer is unchanged; the file is kept as written).
TEST_F(TreeListTest, AStoredBinaryFileReads) {
  std::string bytes = ZcReadTestFile(ZcTestSourceDir() + "/foundation/fixtures/tree.zstb");
  ASSERT_FALSE(bytes.empty());
  TestByteStream written;
  // The file header is written by hand: four raw bytes, a string, a float, and then the object.
  // The result is compared with the stored file byte for byte, so a change to the order or width
  // of any field fails here.
  written.WriteRaw("ZSTB", 4);
  written.WriteString(ZcString(""));
  written.WriteFloat(1.0f);
  // The temporary pointer returned by ThreeLevels() lives until the end of this statement, so the
  // raw pointer stays valid for the whole call.
  written.WriteObject(ThreeLevels().Get());
  EXPECT_EQ(written.Text(), bytes);

  // Reading goes through the codec, which deals with the header itself, unlike ThroughStream(),
  // which reads a bare object record.
  TestByteStream file(bytes);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> read;
  ASSERT_TRUE(codec.Read(file, read, NoStreamingInfo, nullptr));
  auto* tree = dynamic_cast<ZcTreeList*>(read.Get());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Describe(*tree), "root+o[a[a1+s,a2[a2x]],b \"quoted\" (x)+o+s]");
  EXPECT_FALSE(file.HasFailed());
}

TEST_F(TreeListTest, AReadReplacesTheChildrenWithThoseOfTheBlock) {
  struct Case {
    const char* name;
    std::string body;
    std::string tree;  // Describe() of the node read into "old[x,y]"
    bool reported;     // "Read past end of file, probably unclosed bracket"
  };
  // Each body is read into old[x,y]. Without a Leaves block the children stay; with one they are
  // replaced, so an empty block removes both. Fields that the body leaves out keep their old
  // value, which is why "two children" still begins with "old". A cut body keeps what was read up
  // to the cut, down to the half-read child r, and the missing bracket is reported.
  const Case cases[] = {
      {"no block", "{ Name(n) }", "n[x,y]", false},
      {"an empty block", "{ Name(n)\r\n\tLeaves\r\n\t{\r\n\t}\r\n }", "n", false},
      {"two children", "{\r\n\tLeaves\r\n\t{\r\n\t\tZcTreeList { Name(p) }\r\n\t\tZcTreeList { Name(q) Open(Y) }\r\n\t}\r\n }",
       "old[p,q+o]", false},
      {"any word starts a node", "{ Leaves { Other { Name(p) } ZcTableList { Selected(Y) } } }", "old[p,+s]", false},
      {"unknown keywords are skipped", "{ Leaves { ZcTreeList { Colour(3) Name(p) } } Size(4) Name(n) }", "n[p]", false},
      {"cut inside the block", "{ Leaves { ZcTreeList { Name(p) }\r\n\t\tZcTreeList { Name(q) }", "old[p,q]", true},
      {"cut inside a child", "{ Leaves { ZcTreeList { Name(p) } ZcTreeList { Name(q) Leaves { ZcTreeList { Name(r)",
       "old[p,q[r]]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    // Reading changes the node, so each case starts from a new one. The report capture is new as
    // well, which keeps one case's message from counting for the next.
    ZcTreeList node = Node("old");
    node.Leaves.List().push_back(Node("x"));
    node.Leaves.List().push_back(Node("y"));
    ReadBodyInto(node, c.body);
    EXPECT_EQ(Describe(node), c.tree);
    EXPECT_EQ(reports.Saw("Read past end of file, probably unclosed bracket"), c.reported);
  }
}

TEST_F(TreeListTest, CopiesAndDuplicatesOwnTheirChildrenAndShareTheAttachment) {
  ZcPtr<ZcTreeList> root = ThreeLevels();
  ZcPtr<ZcReferenceCounted> attachment = ZcMake<ZcTreeList>();
  root->SetAttachment(attachment);
  // The first child is reached through the list itself, so the node inside the tree gets the
  // attachment and not a copy of it.
  root->Leaves.List()[0].SetAttachment(attachment);
  std::string original;
  ThroughStream(*root, true, &original);

  ZcPtr<ZcTreeList> duplicate = root->Duplicate();
  ZcTreeList copy(*root);
  EXPECT_EQ(duplicate->RefCount(), 1u);
  EXPECT_EQ(attachment->RefCount(), 7u);  // ours, the two nodes and their two copies each
  EXPECT_EQ(duplicate->Attachment().Get(), attachment.Get());
  EXPECT_EQ(copy.Leaves.List()[0].Attachment().Get(), attachment.Get());
  // Each writes as the original does: its fields are its own.
  for (ZcTreeList* made : {duplicate.Get(), &copy}) {
    std::string written;
    ThroughStream(*made, true, &written);
    EXPECT_EQ(written, original);
    made->Name.SetValue(ZcString("changed"));
    // This must come before the erase below: a2 is at index 1 only while a1 is still in front of
    // it. Afterwards a2 is the only child of a.
    made->Leaves.List()[0].Leaves.List()[1].Open.SetValue(true);
    made->Leaves.List().push_back(Node("c"));
    made->Leaves.List()[0].Leaves.List().erase(made->Leaves.List()[0].Leaves.List().begin());
  }
  EXPECT_EQ(Describe(*duplicate), "changed+o[a[a2+o[a2x]],b \"quoted\" (x)+o+s,c]");
  EXPECT_EQ(Describe(*root), "root+o[a[a1+s,a2[a2x]],b \"quoted\" (x)+o+s]");
  std::string after;
  ThroughStream(*root, true, &after);
  EXPECT_EQ(after, original);

  duplicate = ZcPtr<ZcTreeList>();
  // Dropping the duplicate releases two references, its root's and its first child's: 7 - 2 = 5.
  // Clearing the children of the copy then releases one more, which leaves 4, and dropping the
  // original tree releases two.
  EXPECT_EQ(attachment->RefCount(), 5u);
  copy.Leaves.List().clear();
  EXPECT_EQ(attachment->RefCount(), 4u);
  root = ZcPtr<ZcTreeList>();
  EXPECT_EQ(attachment->RefCount(), 2u);  // ours and the copy
}

TEST_F(TreeListTest, ATableListShowsNoRowsToAStreamAndSharesThemOnDuplicate) {
  ZcPtr<ZcTreeList> first = ZcMake<ZcTreeList>();
  ZcPtr<ZcTreeList> second = ZcMake<ZcTreeList>();
  ZcPtr<ZcTableList> table = ZcMake<ZcTableList>();
  table->Add(first);
  // A null row is still a row: it counts toward the three and keeps its place at index 1 in the
  // duplicate.
  table->Add(ZcPtr<ZcReferenceCounted>());
  table->Add(second);

  for (bool text : {true, false}) {
    std::string written;
    ZcPtr<ZcStreamable> read = ThroughStream(*table, text, &written);
    if (text) {
      EXPECT_EQ(written, "ZcTableList { }\r\n");
    }
    auto* readTable = dynamic_cast<ZcTableList*>(read.Get());
    ASSERT_NE(readTable, nullptr);
    EXPECT_EQ(readTable->Count(), 0);
  }
  // A body with row-like entries is skipped, so the list neither gains rows nor loses the three it
  // has.
  ReadBodyInto(*table, "{ Rows(3) Items { ZcTreeList { } } }");
  EXPECT_EQ(table->Count(), 3);

  ZcPtr<ZcTableList> duplicate = table->Duplicate();
  ASSERT_EQ(duplicate->Count(), 3);
  EXPECT_EQ(duplicate->RefCount(), 1u);
  EXPECT_EQ(duplicate->Item(0).Get(), first.Get());
  EXPECT_EQ(duplicate->Item(1).Get(), nullptr);
  EXPECT_EQ(duplicate->Item(2).Get(), second.Get());
  // The three holders are the local pointer, the table and its duplicate. The duplicate copies the
  // references, not the records.
  EXPECT_EQ(first->RefCount(), 3u);
  // A record held elsewhere outlives the lists that let it go.
  table->Clear();
  EXPECT_EQ(first->RefCount(), 2u);
  duplicate = ZcPtr<ZcTableList>();
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 1u);
}

TEST_F(TreeListTest, BothClassesAreMadeByName) {
  for (const char* name : {"ZcTreeList", "ZcTableList"}) {
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name)));
    ASSERT_NE(made.Get(), nullptr) << name;
    EXPECT_EQ(made->GetClassName().Std(), name);
    EXPECT_EQ(made->RefCount(), 1u);
  }
  // SetUp has already registered both classes, so registering them again with false returns false.
  EXPECT_FALSE(RegisterZcTreeList(false));
  EXPECT_FALSE(RegisterZcTableList(false));
}

}  // namespace
