// The binary encoding: exact bytes in both byte orders, the tag hash, reads
// back, and clean failures on truncated and corrupted input.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/support/TestSupport.h"

namespace {

// One lambda serves both byte orders, so a row states the same calls once and the two vectors hold
// what each order must produce. `what` appears in the failure text, since the loop below gives no
// other clue to the row.
struct WriteCase {
  const char* what;
  std::function<void(ZcStream&)> write;
  std::vector<uint8_t> bigEndian;
  std::vector<uint8_t> littleEndian;
};

// The byte order governs integers, string lengths, tags, four-character codes and
// WriteOrderedFloat. WriteFloat and WriteDouble put the low byte first in either order: 1.0f is
// 0x3F800000 and comes out as 0, 0, 0x80, 0x3F both times. A name adds a four-byte tag, so "Name"
// appears as its own letters in little endian and reversed in big endian. Block names, line
// breaks, spaces and indents leave no bytes, while braces, commas and semicolons take one each.
TEST(ZcParserBinaryTest, WritesExactBytesInBothByteOrders) {
  const WriteCase cases[] = {
      {"int32", [](ZcStream& s) { s.WriteInt32(0x01020304); }, Bytes({1, 2, 3, 4}), Bytes({4, 3, 2, 1})},
      {"named int32", [](ZcStream& s) { s.WriteInt32(0x01020304, "W", true); },
       Bytes({0, 0, 0, 0x57, 1, 2, 3, 4}), Bytes({0x57, 0, 0, 0, 4, 3, 2, 1})},
      {"uint32", [](ZcStream& s) { s.WriteUInt32(0xFFFFFFFE); }, Bytes({0xFF, 0xFF, 0xFF, 0xFE}),
       Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {"int16", [](ZcStream& s) { s.WriteInt16(-2); }, Bytes({0xFF, 0xFE}), Bytes({0xFE, 0xFF})},
      {"uint16", [](ZcStream& s) { s.WriteUInt16(0x1234); }, Bytes({0x12, 0x34}), Bytes({0x34, 0x12})},
      {"bool, char, uchar", [](ZcStream& s) { s.WriteBool(true); s.WriteBool(false); s.WriteChar('A'); s.WriteUChar(200); },
       Bytes({1, 0, 'A', 200}), Bytes({1, 0, 'A', 200})},
      {"string", [](ZcStream& s) { s.WriteString(ZcString("abc")); }, Bytes({0, 3, 'a', 'b', 'c'}),
       Bytes({3, 0, 'a', 'b', 'c'})},
      {"empty string", [](ZcStream& s) { s.WriteString(ZcString()); }, Bytes({0, 0}), Bytes({0, 0})},
      {"named string", [](ZcStream& s) { s.WriteString(ZcString("x"), "Name", true); },
       Bytes({0x65, 0x6D, 0x61, 0x4E, 0, 1, 'x'}), Bytes({0x4E, 0x61, 0x6D, 0x65, 1, 0, 'x'})},
      {"float", [](ZcStream& s) { s.WriteFloat(1.0f, nullptr, false, 3); }, Bytes({0, 0, 0x80, 0x3F}),
       Bytes({0, 0, 0x80, 0x3F})},
      {"ordered float", [](ZcStream& s) { s.WriteOrderedFloat(1.0f); }, Bytes({0x3F, 0x80, 0, 0}),
       Bytes({0, 0, 0x80, 0x3F})},
      {"double", [](ZcStream& s) { s.WriteDouble(1.0); }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
       Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"named double", [](ZcStream& s) { s.WriteDouble(1.0, "ab", true); },
       Bytes({0, 0, 0x62, 0x61, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), Bytes({0x61, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"four-character code", [](ZcStream& s) { s.WriteFourCC(0x56573033); }, Bytes({'V', 'W', '0', '3'}),
       Bytes({'3', '0', 'W', 'V'})},
      {"bytes", [](ZcStream& s) { const uint8_t b[] = {9, 8}; s.WriteBytes(b, 2, true); }, Bytes({9, 8}), Bytes({9, 8})},
      {"blocks and layout",
       [](ZcStream& s) { s.OpenBlock("Name", '{'); s.NewLine(); s.Space(); s.Indent(1); s.Comma(); s.Semicolon(); s.CloseBlock('}'); },
       Bytes({'{', ',', ';', '}'}), Bytes({'{', ',', ';', '}'})},
  };
  for (const WriteCase& c : cases) {
    // A fresh stream writes big endian without being told, and the first vector depends on that
    // default.
    TestByteStream big;
    c.write(big);
    EXPECT_EQ(big.data, c.bigEndian) << c.what;
    TestByteStream little;
    // The order has to be set before the write, because bytes already in the buffer keep the order
    // they were written in.
    little.SetLittleEndian(true);
    c.write(little);
    EXPECT_EQ(little.data, c.littleEndian) << c.what;
  }
}

// The name is cut into four-byte words, low byte first and padded with zeros, and the sum so far
// is multiplied by five before the next word is added, modulo 2^32. For "Version", "Vers" is
// 0x73726556, times five leaves 0x413BFAAE, and adding "ion" (0x006E6F69) gives 0x41AA6A17. The
// byte 0xFF counts as a negative char, so its sign fills the upper bits.
TEST(ZcParserBinaryTest, TagHashCombinesLittleEndianWordsByFive) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"", 0},          {"W", 0x57},           {"ab", 0x6261},          {"Size", 0x657A6953},
      {"Name", 0x656D614E}, {"Version", 0x41AA6A17}, {"\xFF", 0xFFFFFFFF}, {nullptr, 0},
  };
  // Null and the empty name both hash to 0.
  for (const auto& [name, hash] : cases) EXPECT_EQ(HashTagName(name), hash) << (name ? name : "null");

  TestByteStream stream;
  // The tag follows the stream's byte order, here high byte first, and stands directly before the
  // one-byte bool.
  stream.WriteBool(true, "Version", true);
  EXPECT_EQ(stream.data, Bytes({0x41, 0xAA, 0x6A, 0x17, 1}));
}

// Every kind of value, written with and without a name inside a block, reads
// back in both byte orders; a read that asks for a name takes the tag, and
// the block's close is found after the last value.
TEST(ZcParserBinaryTest, ValuesRoundTripNamedAndUnnamedInBothByteOrders) {
  for (bool little : {false, true}) {
    for (const char* tagName : {static_cast<const char*>(nullptr), "Field"}) {
      SCOPED_TRACE(std::string(little ? "little" : "big") + (tagName ? ", named" : ", unnamed"));
      TestByteStream stream;
      stream.SetLittleEndian(little);
      stream.OpenBlock(nullptr, '{');
      // In the unnamed pass tagName is null, and then no tag is written even though the flag after
      // it is true.
      stream.WriteBool(true, tagName, true);
      stream.WriteChar('-', tagName, true);
      stream.WriteUChar(250, tagName, true);
      stream.WriteInt16(-12345, tagName, true);
      stream.WriteUInt16(54321, tagName, true);
      stream.WriteInt32(-123456789, tagName, true);
      stream.WriteUInt32(4000000000u, tagName, true);
      stream.WriteFloat(-2.5f, tagName, true, 3);
      stream.WriteOrderedFloat(3.25f, tagName, true, 3);
      stream.WriteDouble(1e100, tagName, true);
      stream.WriteString(ZcString("text"), tagName, true);
      stream.WriteFourCC(0x4D577374, tagName, true);
      stream.CloseBlock('}');
      // A value behind the block shows that the close took exactly one byte; one too many or too
      // few would garble the 77.
      stream.WriteInt32(77);
      stream.Seek(0);

      ZcString name("untouched");
      // The reader must ask for a name exactly where the writer gave one. Nothing in the bytes
      // says whether a tag is present, so a wrong choice would take four bytes of data as a tag,
      // or a tag as data.
      ZcString* const asked = tagName ? &name : nullptr;
      stream.ReadOpenBlock();
      // A close that doesn't match must leave the byte in place, or the bool after it would be
      // read from the wrong position.
      EXPECT_FALSE(stream.ReadCloseBlock());
      EXPECT_TRUE(stream.ReadBool(asked));
      EXPECT_EQ(stream.ReadChar(asked), '-');
      EXPECT_EQ(stream.ReadUChar(asked), 250);
      EXPECT_EQ(stream.ReadInt16(asked), -12345);
      EXPECT_EQ(stream.ReadUInt16(asked), 54321);
      EXPECT_EQ(stream.ReadInt32(asked), -123456789);
      EXPECT_EQ(stream.ReadUInt32(asked), 4000000000u);
      // Plain equality is right for these values: -2.5 and 3.25 are exact in binary, and the
      // double travels as its eight bytes.
      EXPECT_EQ(stream.ReadFloat(asked), -2.5f);
      EXPECT_EQ(stream.ReadOrderedFloat(asked), 3.25f);
      EXPECT_EQ(stream.ReadDouble(asked), 1e100);
      ZcString text;
      stream.ReadString(text, asked);
      EXPECT_EQ(text.Std(), "text");
      EXPECT_EQ(stream.ReadFourCC(asked), 0x4D577374u);
      EXPECT_TRUE(stream.ReadCloseBlock());
      EXPECT_EQ(stream.ReadInt32(), 77);
      // A tag is a hash from which no name can be recovered, so the caller's string keeps its old
      // text.
      EXPECT_EQ(name.Std(), "untouched");
      EXPECT_FALSE(stream.HasFailed());
    }
  }
}

TEST(ZcParserBinaryTest, StringReadsStopAtNulAndNamedValuesDropABrace) {
  // The length 5 is passed because the literal contains NUL bytes. The field says 3 characters,
  // 'a', NUL and 'b', and the value ends before the NUL.
  TestByteStream stream(std::string("\0\3a\0b", 5));
  ZcString value;
  stream.ReadString(value);
  EXPECT_EQ(value.Std(), "a");

  // The length counts the brace: 6 for "Items{". The brace is taken off the value and returned as
  // the ender, which is '\0' when there was none.
  const std::tuple<std::string, const char*, char> named[] = {
      {std::string("\0\6Items{", 8), "Items", '{'},
      {std::string("\0\1{", 3), "", '{'},
      {std::string("\0\5Items", 7), "Items", '\0'},
  };
  for (const auto& [bytes, expected, ender] : named) {
    TestByteStream s(bytes);
    ZcString name("kept");
    // Unlike the typed reads, this one takes no tag when given a name; the length field is
    // expected at the very first byte.
    EXPECT_EQ(s.ReadNamedValue(value, &name), ender) << expected;
    EXPECT_EQ(value.Std(), expected);
    EXPECT_EQ(name.Std(), "kept");
  }
}

TEST(ZcParserBinaryTest, BlockReadsMaintainTheNestingStack) {
  TestByteStream matched("()");
  matched.ReadOpenBlock();
  // A fatal check, because the next line indexes the stack.
  ASSERT_EQ(matched.GetParser()->NestingStack().Count(), 1u);
  EXPECT_EQ(matched.GetParser()->NestingStack()[0].opener, '(');
  EXPECT_TRUE(matched.ReadCloseBlock());
  EXPECT_EQ(matched.GetParser()->NestingStack().Count(), 0u);

  TestByteStream mismatched("(}");
  mismatched.ReadOpenBlock();
  // '(' can be closed by ')' alone, so '}' leaves the entry on the stack.
  EXPECT_FALSE(mismatched.ReadCloseBlock());
  EXPECT_EQ(mismatched.GetParser()->NestingStack().Count(), 1u);
  // The byte that was no closer is left for the next read.
  EXPECT_EQ(mismatched.ReadChar(), '}');
  // At the end of the data the block counts as closed, so loops end.
  EXPECT_TRUE(mismatched.ReadCloseBlock());
  EXPECT_EQ(mismatched.GetParser()->NestingStack().Count(), 0u);

  TestByteStream empty("x");
  EXPECT_TRUE(empty.ReadCloseBlock());  // no block open
  empty.ReadOpenBlock();                // nothing left: no block opened
  EXPECT_EQ(empty.GetParser()->NestingStack().Count(), 0u);
}

// The length field has 16 bits, so 65535 characters is the most it can state, making 65537 bytes
// with the field. A length of 65536 would wrap to 0 and the text would be read as other data.
TEST(ZcParserBinaryTest, OverlongStringIsAWriteFailureNotAWrappedLength) {
  TestByteStream stream;
  stream.WriteString(ZcString(std::string(65535, 'a')));
  EXPECT_EQ(stream.data.size(), 65537u);
  EXPECT_FALSE(stream.HasError());
  stream.WriteString(ZcString(std::string(65536, 'a')), "Name", true);
  // The size hasn't moved, so the length is checked before the tag goes out and no half-written
  // record is left.
  EXPECT_EQ(stream.data.size(), 65537u);
  EXPECT_TRUE(stream.HasError());
}

TEST(ZcParserBinaryTest, ReadsPastTheEndYieldZeroAndMarkTheEnd) {
  TestByteStream stream(std::string("\x12", 1));
  EXPECT_EQ(stream.ReadInt32(), 0x12000000);  // the missing bytes read as 0
  EXPECT_TRUE(stream.HitEndOfData());
  EXPECT_EQ(stream.ReadFourCC(), 0u);
  // The old text shows that a read at the end empties the string instead of leaving it alone.
  ZcString value("old");
  stream.ReadString(value);
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(stream.ReadDouble(), 0.0);

  // A length field promising more than there is keeps what was delivered.
  TestByteStream shortString(std::string("\xFF\xFFxyz", 5));
  // The field promises 65535 characters and three follow.
  shortString.ReadString(value);
  EXPECT_EQ(value.Std(), "xyz");
  EXPECT_TRUE(shortString.HitEndOfData());

  // Once the stream's error is set, nothing more is read from it.
  TestByteStream failed("abcd");
  failed.SetError();
  EXPECT_EQ(failed.ReadInt32(), 0);
  // The position stays at 0, so the error is checked before a byte is taken.
  EXPECT_EQ(failed.Tell(), 0u);
}

}  // namespace
