// The text form, writing: value texts, layout, the worked example, and what
// is written reading back through the tokenizer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcParserText.h"
#include "foundation/ZcStream.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the text form from both sides: the exact bytes that ZcStream's write calls produce, and
// the values that return when those bytes are read again. The short cases run a lambda on a new
// TestTextStream and compare Written(); most longer ones write, Seek(0) and read in the same
// order. TestWindow is a small recursive ZcStreamable that takes WriteObject and ReadObject
// through nested blocks, and its class is registered before a tree is read back. Several tests
// finish by looking at the parser's nesting stack, which is empty only when each opened block has
// been closed again.
TEST(ZcParserTextWriter, WorkedExampleComesOutByteForByte) {
  TestTextStream s;
  s.WriteString(ZcString("ZcMainWindow"), nullptr, true);
  s.NewLine();
  s.OpenBlock(nullptr, '{');
  s.Indent(1);
  s.NewLine();
  s.WriteInt32(72, "HideTop", true);
  s.WriteString(ZcString("a.txt"), "Title", true);
  s.WriteFourCC(ZcFourCC("MWst"), "SetTitle", true);
  s.WriteFloat(1.25f, "Position", true, 6);
  s.WriteBool(true, "NeverDraw", true);
  s.WriteString(ZcString("MenuItems"), nullptr, true);
  s.NewLine();
  s.OpenBlock(nullptr, '{');
  s.Indent(1);
  s.NewLine();
  s.WriteString(ZcString("ZcMenuItem"), nullptr, true);
  s.OpenBlock(nullptr, '{');
  // This block stays on one line, so the deeper level never shows. It still needs its Indent(-1),
  // or the two braces further down would not land on one tab and then none.
  s.Indent(1);
  s.WriteInt32(57601, "Item", true);
  s.WriteFourCC(ZcFourCC("VW03"), "Event", true);
  s.Indent(-1);
  // CloseBlock puts no space before its brace when an item precedes it, so the one in front of
  // this '}' is written by hand.
  s.Space();
  s.CloseBlock('}');
  s.Indent(-1);
  s.NewLine();
  s.CloseBlock('}');
  s.Indent(-1);
  s.NewLine();
  s.CloseBlock('}');
  s.NewLine();
  const std::string expected =
      "ZcMainWindow\r\n"
      "{\r\n"
      "\tHideTop(72) Title(\"a.txt\") SetTitle(MWst) Position(1.25) NeverDraw(Y) MenuItems\r\n"
      "\t{\r\n"
      "\t\tZcMenuItem { Item(57601) Event('VW03') }\r\n"
      "\t}\r\n"
      "}\r\n";
  EXPECT_EQ(s.Written(), expected);

  // Read back with the tokenizer, every value comes back as written.
  TestTextStream r(expected);
  ZcString value;
  ZcString name;
  r.ReadString(value);
  EXPECT_EQ(value.Std(), "ZcMainWindow");
  r.ReadOpenBlock();
  EXPECT_EQ(r.ReadInt32(&name), 72);
  r.ReadString(value, &name);
  EXPECT_EQ(value.Std(), "a.txt");
  EXPECT_EQ(r.ReadFourCC(&name), ZcFourCC("MWst"));
  EXPECT_EQ(r.ReadFloat(&name), 1.25f);
  EXPECT_TRUE(r.ReadBool(&name));
  EXPECT_EQ(name.Std(), "NeverDraw");
  // MenuItems has no parentheses, so its text arrives as the value. TestWindow::Read recognises
  // its Children list the same way.
  r.ReadNamedValue(value, &name);
  EXPECT_EQ(value.Std(), "MenuItems");
  r.ReadOpenBlock();
  r.ReadString(value);
  EXPECT_EQ(value.Std(), "ZcMenuItem");
  r.ReadOpenBlock();
  EXPECT_EQ(r.ReadInt32(&name), 57601);
  EXPECT_EQ(r.ReadFourCC(&name), ZcFourCC("VW03"));
  // One round for each of the three open blocks, innermost first. ReadNamedValue meets the '}' and
  // yields an empty value; ReadCloseBlock then pops the level.
  for (int closes = 0; closes < 3; ++closes) {
    r.ReadNamedValue(value, &name);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_TRUE(r.ReadCloseBlock());
  }
  EXPECT_EQ(r.GetParser()->NestingStack().Count(), 0u);
}

// One row of the table. Each write runs on its own stream, so no indentation or pending separator
// carries over from the row before.
struct TextWriteCase {
  const char* what;
  std::function<void(ZcStream&)> write;
  std::string text;
};

// Separators are pinned as strictly as digits. Passing true as the third argument sets an item
// apart from the one before it on the line; without it the texts touch, so the two integer limits
// run together as -21474836484294967295. Tabs are held back until the first value or brace of a
// line, which is why a comma written at line start comes before the tab.
TEST(ZcParserTextWriter, ValueTexts) {
  const TextWriteCase cases[] = {
      {"indentation then separator",
       [](ZcStream& s) { s.Indent(2); s.NewLine(); s.WriteInt32(5, "W", true); s.WriteInt32(7, "H", true); },
       "\r\n\t\tW(5) H(7)"},
      {"integer limits", [](ZcStream& s) { s.WriteInt32(INT32_MIN); s.WriteUInt32(4294967295u); },
       "-21474836484294967295"},
      {"chars", [](ZcStream& s) { s.WriteChar('A'); s.Space(); s.WriteChar('-'); s.Space(); s.WriteChar('\xC8'); s.Space(); s.WriteUChar(200); },
       "A 45 -56 200"},
      {"shorts", [](ZcStream& s) { s.WriteInt16(-32768, "a"); s.WriteUInt16(65535, "b"); }, "a(-32768)b(65535)"},
      {"bool after an item", [](ZcStream& s) { s.WriteInt32(1, "X", true); s.WriteBool(true, "W", true); }, "X(1) W(Y)"},
      {"floats",
       [](ZcStream& s) {
         // Six decimals are too few for 0.0000001, so it comes out as 0 and its negative as -0:
         // the sign outlives the rounding. Trailing zeros go, and the point with them, so 100.0
         // becomes 100.
         for (float f : {0.5f, 100.0f, -3.75f, 1.25f, 2.0f, 0.0000001f, -0.0000001f}) s.WriteFloat(f, "f", false, 6);
       },
       "f(0.5)f(100)f(-3.75)f(1.25)f(2)f(0)f(-0)"},
      {"float decimals", [](ZcStream& s) { s.WriteFloat(0.8356f, "c", false, 3); s.WriteFloat(0.9996f, "c", false, 3); },
       "c(0.836)c(1)"},
      {"doubles", [](ZcStream& s) { s.WriteDouble(0.0000001); s.Space(); s.WriteDouble(-0.0000001); s.Space(); s.WriteDouble(1e6); },
       "0 -0 1000000"},
      {"strings",
       [](ZcStream& s) {
         s.WriteString(ZcString(), "Name");
         // Without a name only the quotes show that an empty string was written; a named one is
         // already marked by its parentheses, as in Name().
         s.WriteString(ZcString());
         s.WriteString(ZcString(" lead"), "L");
         // The line break goes out raw between the quotes, while a semicolon, backslash or quote
         // inside a text gets a backslash. An inner space alone does not call for quotes, so Hello
         // World stays bare, but a leading space does.
         s.WriteString(ZcString("a\r\nb"), "M");
         s.WriteString(ZcString("a;b"), "S");
         s.WriteString(ZcString("C:\\dir"), "P");
         s.WriteString(ZcString("say \"hi\""), "Q");
         s.WriteString(ZcString("Hello World"), "H");
         s.WriteString(ZcString("-5"), "N");
         s.WriteString(ZcString("abc"));
       },
       "Name()\"\"L(\" lead\")M(\"a\r\nb\")S(\"a\\;b\")P(\"C:\\\\dir\")Q(\"say \\\"hi\\\"\")H(Hello World)N(\"-5\")abc"},
      {"four-character codes",
       [](ZcStream& s) {
         // Codes made of letters are written bare, one with digits is quoted, and 0 becomes a pair
         // of quotes. 65 is the one-letter code A, but 0x41000000 has that letter in the top byte
         // with zero bytes after it and falls back to decimal, as does the code that ends in a
         // space.
         for (uint32_t code : {0u, ZcFourCC("FiWE"), ZcFourCC("VW03"), 65u, ZcFourCC("ZST "), 0x80000000u, 0x41000000u}) {
           s.WriteFourCC(code, nullptr, true);
         }
       },
       "'' FiWE 'VW03' A 1515410464 2147483648 1090519040"},
      {"no bytes", [](ZcStream& s) { s.WriteBytes(nullptr, 0); s.WriteBytes(reinterpret_cast<const uint8_t*>("x"), 0, true); }, ""},
      {"blocks", [](ZcStream& s) { s.Indent(1); s.NewLine(); s.CloseBlock('}'); s.WriteInt32(1, "A", true); s.CloseBlock('}'); },
       "\r\n\t} A(1)}"},
      {"array", [](ZcStream& s) { s.OpenBlock("Pos", '('); s.WriteInt32(1); s.Comma(); s.WriteInt32(-2); s.CloseBlock(')'); },
       "Pos(1,-2)"},
      {"comma at line start", [](ZcStream& s) { s.Indent(1); s.NewLine(); s.Comma(); s.Semicolon(); s.WriteInt32(3, nullptr, true); },
       "\r\n,;\t3"},
      {"indent clamps at 0", [](ZcStream& s) { s.Indent(1); s.Indent(-5); s.NewLine(); s.WriteInt32(1, "A", true); }, "\r\nA(1)"},
  };
  for (const TextWriteCase& c : cases) {
    TestTextStream stream;
    c.write(stream);
    EXPECT_EQ(stream.Written(), c.text) << c.what;
  }
}

TEST(ZcParserTextWriter, ByteBlocksAreUpperCaseHexFortyBytesALine) {
  std::vector<uint8_t> bytes(41);
  // The cast keeps the low eight bits: for i = 40 the sum is 280 + 160 = 440, and 440 - 256 = 184,
  // the B8 expected on the second line.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 0xA0);
  std::string firstLine;
  for (size_t i = 0; i < 40; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    firstLine += digits;
  }
  // The flag asks for a line break ahead of the first hex line. 40 bytes fill one line of 80
  // digits exactly, and byte 41 starts another.
  const std::tuple<uint32_t, bool, std::string> cases[] = {
      {40, false, firstLine + "\r\n"},
      {41, false, firstLine + "\r\n" + "B8\r\n"},
      {41, true, "\r\n" + firstLine + "\r\n" + "B8\r\n"},
  };
  for (const auto& [count, lineFirst, text] : cases) {
    TestTextStream stream;
    // The depth is raised to show that hex lines ignore it: the expected texts contain no tabs.
    stream.Indent(2);
    stream.WriteBytes(bytes.data(), count, lineFirst);
    EXPECT_EQ(stream.Written(), text) << count;
    stream.Seek(0);
    std::vector<uint8_t> back(count);
    // The third case starts with a line break, which the reader has to pass over and still deliver
    // all 41 bytes.
    EXPECT_EQ(stream.ReadBytes(back.data(), count), count);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
  }
}

TEST(ZcParserTextWriter, NumbersFormatAndReadBack) {
  ZcString text;
  ZcParserText::FormatUnsigned(4294967295u, text);
  EXPECT_EQ(text.Std(), "4294967295");
  EXPECT_EQ(ParseUnsignedText(text), 4294967295u);
  ZcParserText::FormatInteger(-5, text);
  EXPECT_EQ(text.Std(), "-5");

  TestTextStream stream;
  // Doubles of this size are printed with 17 significant digits, enough to tell any two doubles
  // apart, hence the 1 at the end of the mantissa below.
  stream.WriteDouble(1e300, "big", true);
  stream.WriteDouble(-INFINITY, "inf", true);
  stream.WriteDouble(NAN, "nan", true);
  stream.WriteFloat(3.4e38f, "f", true);
  stream.WriteDouble(-123.456789, "d", true);
  const std::string written = stream.Written();
  EXPECT_EQ(written.find("big(1.0000000000000001e+300)"), 0u) << written;
  stream.Seek(0);
  // EXPECT_DOUBLE_EQ tolerates a few units in the last place from decimal parsing; the infinity
  // and the float must match exactly.
  EXPECT_DOUBLE_EQ(stream.ReadDouble(), 1e300);
  EXPECT_EQ(stream.ReadDouble(), -INFINITY);
  // NaN does not survive the trip and reads back as 0, while negative infinity returns as itself.
  EXPECT_EQ(stream.ReadDouble(), 0.0);
  EXPECT_EQ(stream.ReadFloat(), 3.4e38f);
  EXPECT_DOUBLE_EQ(stream.ReadDouble(), -123.456789);
}

// Strings that must come back exactly, named and unnamed.
TEST(ZcParserTextWriter, StringsReadBackExactly) {
  const char* texts[] = {
      "abc",  "a.txt", "C:\\dir", "say \"hi\"", "line1\r\nline2", "(x),{y};z", "'quoted'", "it's", "'abc",
      " lead", "trail ", "Hello World", "", "#Width", "-5", "caf\xC3\xA9", "//not a comment", "tab\there", "A",
  };
  TestTextStream stream;
  // With Width defined as 40, the text #Width would come back as 40 if the reader substituted it.
  // The loop demands the literal text.
  stream.GetParser()->AddSymbol(ZcString("Width"), ZcString("40"));
  for (const char* text : texts) {
    stream.WriteString(ZcString(text), "Name", true);
    stream.WriteString(ZcString(text), nullptr, true);
    stream.NewLine();
  }
  stream.Seek(0);
  for (const char* text : texts) {
    ZcString value;
    ZcString name;
    stream.ReadString(value, &name);
    EXPECT_EQ(value.Std(), text) << "named: " << stream.Written();
    EXPECT_EQ(name.Std(), "Name");
    stream.ReadString(value, &name);
    EXPECT_EQ(value.Std(), text) << "unnamed";
    // name still holds "Name" from the read before, so this also proves that an unnamed entry
    // clears it.
    EXPECT_TRUE(name.IsEmpty());
  }
}

TEST(ZcParserTextWriter, ATextEndsAtItsFirstNulAndStaysBalanced) {
  TestTextStream stream;
  // The explicit length 6 keeps the NUL and the "c)" behind it in the std::string; a plain literal
  // would already end at a.b. That tail must not reach the output, while the closing quote and
  // parenthesis must.
  stream.WriteString(ZcString(std::string("a.b\0c)", 6)), "T", true);
  stream.WriteInt32(5, "N", true);
  EXPECT_EQ(stream.Written(), "T(\"a.b\") N(5)");
}

// A small object family written and read the way inline-serialised objects
// do: a braced block of Name(value) entries and a list of child objects.
class TestWindow : public ZcStreamable {
 public:
  // Has to equal the name given in RegisterTestWindow, since the written class name is what
  // ReadObject has to go by.
  ZcString GetClassName() const override { return ZcString("TestWindow"); }

  // Starts with a line break because the class name already stands on the current line, as in the
  // Children loop. Each Indent(1) is undone before returning, so a child leaves its parent's depth
  // unchanged.
  void Write(ZcStream& s) override {
    s.NewLine();
    s.OpenBlock(nullptr, '{');
    s.Indent(1);
    s.NewLine();
    s.WriteString(title, "Title", true);
    s.WriteInt32(count, "Count", true);
    s.WriteFloat(ratio, "Ratio", true, 6);
    s.WriteBool(flag, "Flag", true);
    s.WriteFourCC(code, "Event", true);
    // A list is assembled by hand from a named '(' block, unnamed values and commas. For 800 and
    // -600 this gives Pos(800,-600), which Read splits with ListItem.
    s.OpenBlock("Pos", '(');
    s.WriteInt32(x);
    s.Comma();
    s.WriteInt32(y);
    s.CloseBlock(')');
    // A window without children writes no Children entry at all, so Read cannot count on finding
    // one.
    if (!children.empty()) {
      s.WriteString(ZcString("Children"), nullptr, true);
      s.NewLine();
      s.OpenBlock(nullptr, '{');
      s.Indent(1);
      for (const ZcPtr<TestWindow>& child : children) {
        s.NewLine();
        s.WriteString(child->GetClassName(), nullptr, true);
        child->Write(s);
      }
      s.Indent(-1);
      s.NewLine();
      s.CloseBlock('}');
    }
    s.Indent(-1);
    s.NewLine();
    s.CloseBlock('}');
  }

  // Entries are matched by name, so their order is free and an unknown name is passed over.
  // Nothing is reset first: a field whose entry is absent keeps its old value.
  void Read(ZcStream& s) override {
    s.ReadOpenBlock();
    ZcString value;
    ZcString name;
    ZcParser& parser = *s.GetParser();
    // The close test comes first, so the empty entry that meets the '}' is
    // followed by the test that pops the block.
    bool previousEmpty = false;
    // On damaged text there may be no closing brace to find. An empty entry or the entry limit
    // then ends the loop.
    for (int entries = 0; !s.ReadCloseBlock() && entries < 99999 && !previousEmpty; ++entries) {
      s.ReadNamedValue(value, &name);
      // Both parts have to be empty. Title() is a valid entry with an empty value, and treating it
      // as the end would lose the fields after it.
      previousEmpty = name.IsEmpty() && value.IsEmpty();
      if (name.EqualsText("Title")) title = value;
      if (name.EqualsText("Count")) parser.ParseInt32(count, value);
      if (name.EqualsText("Ratio")) parser.ParseFloat(ratio, value);
      if (name.EqualsText("Flag")) parser.ParseBool(flag, value);
      if (name.EqualsText("Event")) parser.ParseFourCC(code, value);
      if (name.EqualsText("Pos")) {
        ZcString item;
        parser.ListItem(item, value, 0);
        parser.ParseInt32(x, item);
        parser.ListItem(item, value, 1);
        parser.ParseInt32(y, item);
      }
      // Requiring an empty name keeps a Title(Children) from being mistaken for the list.
      // ReadChildren consumes the whole block, closing brace included, so this loop resumes at the
      // entry behind it.
      if (name.IsEmpty() && value.EqualsText("Children")) ReadChildren(s);
    }
  }

  // Mirrors the loop in Write: a bare class name, then that object's body. The name only signals
  // that a child follows, because a TestWindow is created whatever it says.
  void ReadChildren(ZcStream& s) {
    s.ReadOpenBlock();
    ZcString value;
    ZcString name;
    while (!s.ReadCloseBlock()) {
      s.ReadString(value, &name);
      // An empty value is what the read yields on meeting the '}'. Going round again lets
      // ReadCloseBlock pop it; otherwise an extra blank child would be added.
      if (value.IsEmpty()) continue;
      ZcPtr<TestWindow> child = ZcMake<TestWindow>();
      s.GetParser()->ReadObjectBody(child.Get());
      children.push_back(child);
    }
  }

  ZcString title;
  int32_t count = 0;
  float ratio = 0;
  bool flag = false;
  uint32_t code = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::vector<ZcPtr<TestWindow>> children;
};

// Compares whole trees by recursion. ASSERT_EQ returns from this call when the counts differ, so
// the loop never indexes past the shorter vector.
void ExpectSame(const TestWindow& a, const TestWindow& b) {
  EXPECT_EQ(a.title.Std(), b.title.Std());
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  ASSERT_EQ(a.children.size(), b.children.size());
  for (size_t i = 0; i < a.children.size(); ++i) ExpectSame(*a.children[i], *b.children[i]);
}

void RegisterTestWindow() { ZcRegisterTestClass<TestWindow>("TestWindow"); }

TEST(ZcParserTextWriter, NestedObjectRoundTrip) {
  RegisterTestWindow();
  TestWindow root;
  root.title = ZcString("Main \"window\" (1)");
  root.count = -7;
  // 0.125 is exact both in binary and in three decimals, so ExpectSame can compare it without a
  // tolerance.
  root.ratio = 0.125f;
  root.flag = true;
  root.code = ZcFourCC("VW03");
  root.x = 800;
  root.y = -600;
  for (int i = 0; i < 3; ++i) {
    ZcPtr<TestWindow> child = ZcMake<TestWindow>();
    child->title = ZcString(i == 0 ? "" : "child");
    child->count = i;
    // Together with the root's quoted VW03, the tree now holds all three spellings of a code:
    // quoted, single letter and bare.
    child->code = i == 1 ? 65u : ZcFourCC("FiWE");
    if (i == 2) {
      ZcPtr<TestWindow> grandchild = ZcMake<TestWindow>();
      grandchild->title = ZcString("line\r\nbreak");
      child->children.push_back(grandchild);
    }
    root.children.push_back(child);
  }
  TestTextStream stream;
  stream.WriteObject(&root);
  // Placed behind the object to show that ReadObject stops right after the closing brace: the last
  // ReadString must find this marker next.
  stream.WriteString(StreamEndMarker(), nullptr, true);
  stream.Seek(0);

  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(read) << stream.Written();
  ExpectSame(root, static_cast<TestWindow&>(*read));
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 0u);
  ZcString end;
  stream.ReadString(end);
  EXPECT_EQ(end.Std(), "END");
}

// Every truncation of a written object tree reads without a crash, in
// bounded time, and leaves no block open; so does every corruption of one
// character into a character the tokenizer treats specially.
TEST(ZcParserTextWriter, TruncatedTextFailsCleanly) {
  RegisterTestWindow();
  ZcShellCapture shell;  // truncated class names are unknown classes
  TestWindow root;
  root.title = ZcString("quoted \"text\"");
  ZcPtr<TestWindow> child = ZcMake<TestWindow>();
  // Three levels deep, so the cuts below also fall inside nested lists, and the quoted title lets
  // them fall between a backslash and its quote.
  child->children.push_back(ZcMake<TestWindow>());
  root.children.push_back(child);
  TestTextStream whole;
  whole.WriteObject(&root);
  const std::string text = whole.Written();
  for (size_t length = 0; length < text.size(); ++length) {
    TestTextStream stream(text.substr(0, length));
    // The result may be null or only partly filled; holding it in a ZcPtr is enough, as only the
    // nesting stack is checked.
    ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 0u) << length;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    for (char c : {'{', '}', '(', ')', '"', '\\', '/', '\'', '#'}) {
      std::string corrupted = text;
      // Replaces one character and keeps the length, so the read position can be held against the
      // size of the text.
      corrupted[at] = c;
      TestTextStream stream(corrupted);
      ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
      EXPECT_LE(stream.Tell(), corrupted.size());
    }
  }
}

TEST(ZcParserTextWriter, MemoryStreamRoundTrip) {
  if (!GetClassRegistry().Lookup(ZcString("ZcMemoryStream"))) ZcMemoryStream::RegisterClass(true);
  // No data, a single byte, one byte more than a 40-byte hex line, and two full lines plus 20
  // bytes.
  for (uint32_t size : {0u, 1u, 41u, 100u}) {
    ZcMemoryStream blob;
    blob.SetName(ZcString("Skin image"));
    blob.SetBlobClass(ZcString("PNG"));
    for (uint32_t i = 0; i < size; ++i) {
      const uint8_t byte = static_cast<uint8_t>(i * 37);
      blob.WriteRaw(&byte, 1);
    }
    TestTextStream stream;
    stream.WriteObject(&blob);
    stream.Seek(0);
    ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    ASSERT_TRUE(read) << stream.Written();
    auto* back = static_cast<ZcMemoryStream*>(read.Get());
    EXPECT_EQ(back->NameRef().Std(), "Skin image");
    EXPECT_EQ(back->GetBlobClass().Std(), "PNG");
    // Must stop the test on a mismatch, because std::equal reads size bytes from both blocks.
    ASSERT_EQ(back->GetSize(), size);
    EXPECT_TRUE(std::equal(back->Block(), back->Block() + size, blob.Block()));
    EXPECT_FALSE(stream.HasError());
  }
  TestTextStream written;
  ZcMemoryStream small;
  small.SetName(ZcString("b"));
  small.WriteRaw("\x0A\xFF", 2);
  // Calling Write directly shows the body alone, without a class name. The size precedes the hex,
  // so a reader knows how many bytes to expect.
  small.Write(written);
  EXPECT_EQ(written.Written(), "Name(b) BlobClass() Size(2)\r\n0AFF\r\n");
}

// A hex block shorter than its stored size is kept as far as it goes, and the
// read is marked failed.
TEST(ZcParserTextWriter, MemoryStreamWithShortHexFails) {
  ZcShellCapture shell;
  TestTextStream stream("Name(b) BlobClass() Size(4)\r\n0AFF\r\n                ");
  ZcMemoryStream blob;
  blob.Read(stream);
  EXPECT_EQ(blob.GetSize(), 2u);
  EXPECT_EQ(blob.Block()[1], 0xFF);
  EXPECT_TRUE(stream.HasError());
  EXPECT_TRUE(blob.HasError());

  // 1000 bytes would need 2000 hex digits and only four characters are left. The read is refused
  // with no block kept, unlike the short one above, which holds on to its two bytes.
  TestTextStream huge("Name(b) BlobClass() Size(1000)\r\n0AFF");
  ZcMemoryStream refused;
  refused.Read(huge);
  EXPECT_EQ(refused.Capacity(), 0u);
  EXPECT_TRUE(huge.HasError());
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown().back().title.Std(), "Memory allocation failure");
}

}  // namespace
