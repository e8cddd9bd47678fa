// The text form, reading: the tokenizer, typed reads, block reads and object
// records.

#include "foundation/ZcParserText.h"

#include <gtest/gtest.h>

#include "foundation/ZcStream.h"
#include "tests/foundation/StandInObjects.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A token is written as name, value and ender: the text before a parenthesis, the text inside it
// or the bare word, and '{' if a brace ended the word, otherwise 0. The tokens are listed in the
// order they must come.
struct TokenCase {
  const char* what;
  std::string input;
  std::vector<Token> tokens;
};

// Some results are easy to misjudge. Leading blanks are skipped, but a leading comma ends an empty
// token. The first ')' closes a value, so "A(b(c)d)" gives "b(c" and then "d)". After a backslash,
// n and r become line breaks while other characters stand for themselves, so \t gives the letter
// t. Quotes are removed only directly after the parenthesis; in "N( \"q\")" the blank and the
// quotes stay in the value.
TEST(ZcParserTextTokenizer, Rules) {
  const TokenCase cases[] = {
      {"pair", "Item(0xE101)", {{"Item", "0xE101", 0}}},
      {"pairs with values", "Pos(0,0) Size(800,600) HResize(m)",
       {{"Pos", "0,0", 0}, {"Size", "800,600", 0}, {"HResize", "m", 0}}},
      {"list over lines", "Pos(1,\r\n\t2)", {{"Pos", "1,\r\n\t2", 0}}},
      {"quoted", "T(\"a b\") U(\"\")", {{"T", "a b", 0}, {"U", "", 0}}},
      {"escapes", "\"a\\nb\\rc\\\"d\\\\e\\tf\\g\"", {{"", "a\nb\rc\"d\\etfg", 0}}},
      {"leading blanks", "\t\n\r word", {{"", "word", 0}}},
      {"leading separators", ",x;y\\z", {{"", "", 0}, {"", "x", 0}, {"", "y", 0}, {"", "z", 0}}},
      {"parenthesis first", "(abc)", {{"", "abc", 0}}},
      {"space after the parenthesis", "N( \"q\")", {{"N", " \"q\"", 0}}},
      {"parentheses do not nest", "A(b(c)d)", {{"A", "b(c", 0}, {"", "d)", 0}}},
      {"comment, CR LF", "Word// note (x)\r\nNext", {{"", "Word", 0}, {"", "Next", 0}}},
      {"comment, LF only", "Word// note\nNext", {{"", "Word", 0}, {"", "Next", 0}}},
      {"comment on its own line", "// first\nA(1) // second\r\nB(2)", {{"A", "1", 0}, {"B", "2", 0}}},
      {"slashes in quotes", "V(\"a//b\")", {{"V", "a//b", 0}}},
      {"quote in a comment", "X // \"\r\nY", {{"", "X", 0}, {"", "Y", 0}}},
      {"brace ends a word", "Word{ A(1)", {{"", "Word", '{'}, {"A", "1", 0}}},
      {"apostrophes", "Event('VW03') ' a b'", {{"Event", "'VW03'", 0}, {"", "' a b'", 0}}},
      {"quote inside a word", "ab\"c d\"e f", {{"", "ab\"c d\"e", 0}, {"", "f", 0}}},
      {"empty", "", {{"", "", 0}, {"", "", 0}}},
  };
  for (const TokenCase& c : cases) {
    TestTextStream stream(c.input);
    // The tokens come from one stream, so each comparison also checks where the token before it
    // stopped.
    for (const Token& expected : c.tokens) EXPECT_EQ(NextToken(stream), expected) << c.what;
  }
}

TEST(ZcParserTextTokenizer, LineStartIsSetByLineBreakSeparatorsOnly) {
  TestTextStream word("ZcMainWindow\r\nx");
  word.Text().WriteIndent();  // clears the flag
  EXPECT_EQ(NextToken(word), (Token{"", "ZcMainWindow", 0}));
  // The CR or LF that ended the word set the flag again.
  EXPECT_TRUE(word.Text().AtLineStart());

  TestTextStream quoted("\"a\r\nb\" A(1\r\n)// c\r\n");
  // Clears the flag first, so that a line break counted by mistake inside the quotes or the
  // parentheses would show.
  quoted.Text().WriteIndent();
  NextToken(quoted);
  NextToken(quoted);
  EXPECT_FALSE(quoted.Text().AtLineStart());
}

TEST(ZcParserTextTokenizer, ClosingCharacterOfTheInnermostBlockEndsTheToken) {
  TestTextStream stream("A(b} c");
  // The input has no opening brace, so the block is pushed by hand.
  stream.PushBlock('{');
  // With '{' open, '}' ends the value even though its parenthesis was never closed, so a forgotten
  // ')' can't swallow the rest of the file.
  EXPECT_EQ(NextToken(stream), (Token{"A", "b", 0}));
  EXPECT_TRUE(stream.GetParser()->NestingStack()[0].closed);
  // The tokenizer has already taken the '}', so this call goes by the `closed` mark on the stack
  // entry and then removes the entry.
  EXPECT_TRUE(stream.ReadCloseBlock());
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 0u);
}

TEST(ZcParserTextTokenizer, SymbolsAndLiteralQuotes) {
  TestTextStream stream("#Width \"#Width\" #Height");
  stream.GetParser()->AddSymbol(ZcString("Width"), ZcString("40"));
  // Only the bare word is replaced. The quoted one stays literal, and #Height has no symbol and
  // keeps its prefix.
  EXPECT_EQ(NextToken(stream).value, "40");
  EXPECT_EQ(NextToken(stream).value, "#Width");
  EXPECT_EQ(NextToken(stream).value, "#Height");

  TestTextStream raw("\"abc\" \"a\\b\" N(\"x)\")");
  // With literal quotes on, a quote no longer shields what follows it: the backslash splits the
  // second text in two, and the ')' inside the last one ends the value. A complete outer pair is
  // still taken off, as "abc" shows.
  EXPECT_EQ(NextToken(raw, true), (Token{"", "abc", 0}));
  EXPECT_EQ(NextToken(raw, true), (Token{"", "\"a", 0}));  // '\' separates outside parentheses
  EXPECT_EQ(NextToken(raw, true), (Token{"", "b\"", 0}));
  EXPECT_EQ(NextToken(raw, true), (Token{"N", "\"x", 0}));
}

TEST(ZcParserTextTokenizer, EndOfInputIsStickyAndTheTokenLimitHolds) {
  TestTextStream empty;
  EXPECT_EQ(NextToken(empty), (Token{"", "", 0}));
  EXPECT_TRUE(empty.Text().EndOfInput());
  const uint32_t reads = empty.rawReads;
  EXPECT_EQ(NextToken(empty), (Token{"", "", 0}));
  // Once the end has been seen, a further call doesn't touch the stream.
  EXPECT_EQ(empty.rawReads, reads);

  // The limit is reached with 500,001 characters still unread. That counts as the end of the
  // input, so a missing quote can't make the reader collect text without bound.
  TestTextStream unclosed("\"" + std::string(2500000, 'x'));
  const Token token = NextToken(unclosed);
  EXPECT_EQ(token.value.size(), static_cast<size_t>(ZcParserText::kTokenLimit));  // the quote and 1,999,999 x
  EXPECT_TRUE(unclosed.Text().EndOfInput());
  EXPECT_EQ(unclosed.Tell(), static_cast<uint32_t>(ZcParserText::kTokenLimit));
}

TEST(ZcParserTextTokenizer, StripQuotesKeepsWhatLiesBetweenTheOuterPair) {
  TestTextStream stream;
  // The cut runs from the first quote to the last, so a quote in between survives. With a single
  // quote there is no pair and nothing is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"\"abc\"", "abc"}, {"\"a\"b\"", "a\"b"}, {"abc\"", ""}, {"\"\"", ""},
  };
  for (const auto& [in, out] : cases) {
    ZcString token(in);
    stream.Text().StripQuotes(token);
    EXPECT_EQ(token.Std(), out) << in;
  }
  EXPECT_TRUE(stream.Text().IsSeparator('\\'));
  // A slash isn't a separator, since it may begin a comment or belong to a word such as a path.
  EXPECT_FALSE(stream.Text().IsSeparator('/'));
  EXPECT_TRUE(stream.Text().IsQuoteChar('"'));
}

TEST(ZcParserTextTokenizer, UseTextParserKeepsAnAttachedTextParser) {
  TestTextStream text;
  ZcParser* parser = text.GetParser();
  // The indent level serves as a mark: a parser that had been replaced would not have it.
  static_cast<ZcParserText*>(parser)->Indent(2);
  ZcStream::UseTextParser(&text);
  EXPECT_EQ(text.GetParser(), parser);
  EXPECT_EQ(text.Text().IndentLevel(), 2);

  // Here the parser is replaced. The symbols and their prefix move to the new one, and the stream
  // goes back from little endian to the default order.
  TestByteStream binary;
  binary.SetLittleEndian(true);
  binary.GetParser()->AddSymbol(ZcString("A"), ZcString("1"));
  binary.GetParser()->SetSymbolPrefix('$');
  ZcStream::UseTextParser(&binary);
  EXPECT_EQ(binary.GetParser()->ClassName().Std(), "ZcParserText");
  EXPECT_EQ(binary.GetParser()->SymbolPrefix(), '$');
  EXPECT_EQ(binary.GetParser()->Symbols().Count(), 1);
  EXPECT_FALSE(binary.IsLittleEndian());
}

TEST(ZcParserTextReads, TypedValues) {
  TestTextStream stream(
      "Version(1.0) Item(0xE101) A(true) B(y) C(Y) D(yes) E() F(false) G(n) H(N) I(no) J(0) K(F) "
      "c1(A) c2(65) c3(300) u1(70000) u2(-1) big(4294967295) neg(-2147483648) d(-2.5e-1) s(\"a b\") "
      "Event('VW03') e2('') e3(VW03) e4(1297) e5(A) e6('ab')");
  ZcString name;
  EXPECT_EQ(stream.ReadFloat(&name), 1.0f);
  EXPECT_EQ(name.Std(), "Version");
  // 0xE101 is read as hexadecimal and is 57601.
  EXPECT_EQ(stream.ReadInt32(&name), 57601);
  EXPECT_EQ(name.Std(), "Item");
  // The five true values include E(), so an empty value counts as true. The six false ones are
  // false, n, N, no, 0 and F.
  for (bool expected : {true, true, true, true, true, false, false, false, false, false, false}) {
    EXPECT_EQ(stream.ReadBool(&name), expected) << name.Std();
  }
  EXPECT_EQ(stream.ReadChar(), 'A');
  // A value of several digits is a character code, so 65 is 'A'.
  EXPECT_EQ(stream.ReadChar(), 'A');
  // Values too large for the type keep their low bits: 300 - 256 is 44, 70000 - 65536 is 4464, and
  // -1 becomes 65535.
  EXPECT_EQ(stream.ReadUChar(), 44);
  EXPECT_EQ(stream.ReadUInt16(), 4464);
  EXPECT_EQ(stream.ReadUInt16(), 65535);
  EXPECT_EQ(stream.ReadUInt32(), 4294967295u);
  EXPECT_EQ(stream.ReadInt32(), INT32_MIN);
  EXPECT_DOUBLE_EQ(stream.ReadDouble(), -0.25);
  ZcString text;
  stream.ReadString(text, &name);
  EXPECT_EQ(text.Std(), "a b");
  EXPECT_EQ(name.Std(), "s");
  // The code is the same with or without apostrophes. Digits alone are taken as a number, 1297,
  // and a short code fills from the high byte, so A gives 0x41000000.
  EXPECT_EQ(stream.ReadFourCC(&name), 0x56573033u);
  EXPECT_EQ(name.Std(), "Event");
  EXPECT_EQ(stream.ReadFourCC(), 0u);
  EXPECT_EQ(stream.ReadFourCC(), 0x56573033u);
  EXPECT_EQ(stream.ReadFourCC(), 1297u);
  EXPECT_EQ(stream.ReadFourCC(), 0x41000000u);
  EXPECT_EQ(stream.ReadFourCC(), 0x61622700u);  // the closing apostrophe counts
  // After the end every read is empty.
  name = ZcString("stale");
  // No text is left, and an empty value means true for a bool, while the numeric reads below give
  // 0. The name is emptied too, so an old one can't be taken for the current field's.
  EXPECT_TRUE(stream.ReadBool(&name));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(stream.ReadInt32(), 0);
  EXPECT_EQ(stream.ReadDouble(), 0.0);
  EXPECT_EQ(stream.ReadFourCC(), 0u);
}

TEST(ZcParserTextReads, HexByteBlocks) {
  TestTextStream stream("0a\r\nFF7 c");
  uint8_t bytes[4] = {1, 1, 1, 1};
  // Digits pair up across blanks and line breaks, in either case: "7 c" is 0x7C. The fourth byte
  // wasn't asked for and keeps its 1.
  EXPECT_EQ(stream.ReadBytes(bytes, 3), 3u);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x7C);
  EXPECT_EQ(bytes[3], 1);

  TestTextStream truncated("1234 5");
  uint8_t more[4] = {9, 9, 9, 9};
  // Two full bytes, 0x12 and 0x34, are counted. The rest of the buffer is set to 0, so the old 9s
  // don't remain.
  EXPECT_EQ(truncated.ReadBytes(more, 4), 2u);  // the half byte is not stored
  EXPECT_EQ(more[1], 0x34);
  EXPECT_EQ(more[2], 0);
  EXPECT_EQ(more[3], 0);
  EXPECT_TRUE(truncated.Text().EndOfInput());
}

TEST(ZcParserTextReads, ListFieldNameThenItsBlock) {
  TestTextStream stream("MenuItems\r\n\t{\r\n\t\tZcMenuItem { Item(0xE101) Event(VW03) }\r\n\t}\r\n");
  ZcString value;
  ZcString name("stale");
  // A bare word lands in the value, not the name, and the name is cleared. That is how a list
  // field's title arrives before its block.
  EXPECT_EQ(stream.ReadNamedValue(value, &name), '\0');
  EXPECT_EQ(value.Std(), "MenuItems");
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(stream.Rest().substr(0, 2), "\n\t");  // the CR went with the token

  stream.ReadOpenBlock();
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 1u);
  // The text form learns of a close from the reads that meet the '}'; this call doesn't look ahead
  // for it.
  EXPECT_FALSE(stream.ReadCloseBlock());
  stream.ReadString(value, &name);
  EXPECT_EQ(value.Std(), "ZcMenuItem");
  stream.ReadOpenBlock();
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 2u);
  EXPECT_FALSE(stream.ReadCloseBlock());
  stream.ReadNamedValue(value, &name);
  EXPECT_EQ(name.Std() + "=" + value.Std(), "Item=0xE101");
  stream.ReadNamedValue(value, &name);
  EXPECT_EQ(name.Std() + "=" + value.Std(), "Event=VW03");
  EXPECT_FALSE(stream.ReadCloseBlock());
  // A body therefore ends with one extra read that brings back an empty name and value. Loops over
  // a body have to tolerate that entry.
  stream.ReadNamedValue(value, &name);  // meets the '}'
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(stream.ReadCloseBlock());
  // The outer brace comes next in the input but hasn't been read, so its block still counts as
  // open until the following read meets it.
  EXPECT_FALSE(stream.ReadCloseBlock());
  stream.ReadNamedValue(value, &name);
  EXPECT_TRUE(stream.ReadCloseBlock());
  EXPECT_TRUE(stream.ReadCloseBlock());  // none open
}

TEST(ZcParserTextReads, StrayCharactersInsideAnObjectBody) {
  TestTextStream stream("{ A(1)) B(2) , C(3) }");
  stream.ReadOpenBlock();
  ZcString value;
  ZcString name;
  // The extra ')' arrives as a value without a name, and the lone comma as an empty entry. An
  // empty entry thus doesn't mean that the body is over; ReadCloseBlock must be asked.
  const std::pair<const char*, const char*> entries[] = {{"A", "1"}, {"", ")"}, {"B", "2"}, {"", ""}, {"C", "3"}};
  for (const auto& [n, v] : entries) {
    EXPECT_FALSE(stream.ReadCloseBlock());
    stream.ReadNamedValue(value, &name);
    EXPECT_EQ(name.Std(), n);
    EXPECT_EQ(value.Std(), v);
  }
  stream.ReadNamedValue(value, &name);
  EXPECT_TRUE(stream.ReadCloseBlock());
}

TEST(ZcParserTextReads, OpenBlockTakesEveryNonSeparatorBeforeTheOpener) {
  TestTextStream stream("List {");
  ZcString name;
  stream.ReadOpenBlock(&name);
  EXPECT_EQ(name.Std(), "List");
  EXPECT_EQ(stream.GetParser()->NestingStack()[0].opener, '{');

  TestTextStream comment("List // a (note)\r\n{");
  comment.ReadOpenBlock(&name);
  // Comments aren't recognized here. Blanks drop out, the slashes join the name, and the first
  // opening character, the '(' of the note, opens the block.
  EXPECT_EQ(name.Std(), "List//a");
  EXPECT_EQ(comment.GetParser()->NestingStack()[0].opener, '(');

  TestTextStream nothing("abc");
  nothing.ReadOpenBlock(&name);
  // With no opener the whole input becomes the name, and nothing is pushed.
  EXPECT_EQ(name.Std(), "abc");
  EXPECT_EQ(nothing.GetParser()->NestingStack().Count(), 0u);
}

TEST(ZcParserTextReads, UnclosedBlocksCountAsClosedAfterTheInputEnds) {
  TestTextStream stream("{ A(1)");
  stream.ReadOpenBlock();
  ZcString value;
  stream.ReadNamedValue(value);
  // The text is used up, but no read has met its end yet, so the block is still open.
  EXPECT_FALSE(stream.ReadCloseBlock());
  stream.ReadNamedValue(value);  // the end of the input
  EXPECT_TRUE(stream.ReadCloseBlock());
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 0u);
}

// --- Object records in the text form ---------------------------------------------

class TestItem : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("TestItem"); }
  // The close is asked for before each entry, and the last read, which meets the '}', comes back
  // with an empty name that matches no field. Fields with other names are passed over the same
  // way.
  void Read(ZcStream& stream) override {
    stream.ReadOpenBlock();
    ZcString value;
    ZcString name;
    while (!stream.ReadCloseBlock()) {
      stream.ReadNamedValue(value, &name);
      if (name.EqualsText("N")) number = ParseIntegerText(value);
    }
  }
  int32_t number = 0;
};

void RegisterTextClasses() { ZcRegisterTestClass<TestItem>("TestItem"); }

TEST(ZcParserTextObjects, RecordsWithBackReferenceNumbers) {
  ZcClassRegistrySnapshot registry;
  ZcRegisterClass<StandInStringPref>("ZcStringPref");
  RegisterTextClasses();
  TestTextStream stream(
      "ZcFilePath(2) \"/a b\"\r\nTestItem() { N(4) }\r\nTestItem(x7) { }\r\nTestItem(1000000) { }\r\nTestItem{ N(9) }");
  ZcParser& parser = *stream.GetParser();
  ZcPtr<ZcStreamable> pref = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(pref);
  EXPECT_EQ(pref->GetClassName().Std(), "ZcStringPref");
  EXPECT_EQ(static_cast<StandInStringPref*>(pref.Get())->value.Std(), "/a b");
  // The number in parentheses is the object's slot in the table, also for the old class name.
  EXPECT_EQ(parser.ObjectAtIndex(2), pref.Get());

  ZcPtr<ZcStreamable> zero = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(zero);
  EXPECT_EQ(static_cast<TestItem*>(zero.Get())->number, 4);
  // Empty parentheses count as number 0.
  EXPECT_EQ(parser.ObjectAtIndex(0), zero.Get());

  ZcPtr<ZcStreamable> seven = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  // The digits are picked out of "x7", giving slot 7.
  EXPECT_EQ(parser.ObjectAtIndex(7), seven.Get());

  // The capture begins here so that it covers the read of the record numbered 1000000.
  ZcDebugReportCapture reports;
  ZcPtr<ZcStreamable> unnumbered = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(unnumbered);
  // Slot 7 is still the highest, so the size stays 8 and the object exists without an entry.
  EXPECT_EQ(parser.ObjectTableSize(), 8u);
  EXPECT_TRUE(reports.Reports().empty());  // out of range counts as no number

  // A brace typed straight after the class name still opens the body.
  ZcPtr<ZcStreamable> glued = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
  ASSERT_TRUE(glued);
  EXPECT_EQ(static_cast<TestItem*>(glued.Get())->number, 9);
  EXPECT_EQ(parser.NestingStack().Count(), 0u);
}

TEST(ZcParserTextObjects, UnknownClassesAreSkippedWithTheirBlock) {
  RegisterTextClasses();
  ZcShellCapture shell;
  TestTextStream stream(
      "Mystery { A(\"}\") B(x) // }\r\n Inner { } }\r\n"
      "TestItem { N(1) }\r\n"
      "Bodiless\r\n"
      "TestItem { N(2) }\r\n"
      "Glued{ {} }TestItem { N(3) }");
  int32_t found = 0;
  // The count of 8 bounds the loop should the end of the input never be reached.
  for (int i = 0; i < 8 && !stream.Text().EndOfInput(); ++i) {
    ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
    if (object) {
      // The numbers must come as 1, 2, 3, so a skip that ran too far and lost an item would show
      // at once.
      EXPECT_EQ(static_cast<TestItem*>(object.Get())->number, ++found);
    }
  }
  EXPECT_EQ(found, 3);
  ASSERT_EQ(shell.Shown().size(), 6u);  // per unknown class: the registry's log box and the alert
  EXPECT_EQ(shell.Shown()[1].title.Std(), "Unrecognized object in stream");
  // Each unknown class adds two entries, so its alert stands at 1, 3 and 5. Bodiless has no block,
  // and the TestItem after it must not be swallowed as one.
  EXPECT_EQ(shell.Shown()[1].text.Std(), "Mystery");
  EXPECT_EQ(shell.Shown()[3].text.Std(), "Bodiless");
  EXPECT_EQ(shell.Shown()[5].text.Std(), "Glued");
}

TEST(ZcParserTextObjects, SkipBlockIsQuoteAndCommentAware) {
  // In the first row the braces inside the quotes, with their escaped quote, and the one in the
  // comment don't count. The real ones go 1, 2, 1, 0 and leave " z". A comment before the block is
  // passed over, but a single slash begins none, so nothing is consumed.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {" \r\n\t{ \"}\\\"}\" // }\r\n { } } z", false, " z"},
      {"// note {\r\n{ } z", false, " z"},
      {"x{y}z", false, "x{y}z"},
      {"/x{y}z", false, "/x{y}z"},
      {"a} z", true, " z"},
  };
  for (const auto& [input, consumed, rest] : cases) {
    TestTextStream stream(input);
    stream.GetParser()->SkipBlock(consumed);
    // Rest shows the unread input, so this also checks that a character looked at and not wanted
    // was put back.
    EXPECT_EQ(stream.Rest(), rest) << input;
  }
}

}  // namespace
