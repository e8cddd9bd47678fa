/*
 * Exercises a stream over bytes in memory together with the parser attached to it. The parser is
 * reference-counted and points back to its stream, so the tests follow that link when a parser is
 * replaced, when a stream is copied and when the stream is destroyed first. Replacing a parser can
 * carry its symbols over but puts the byte order back to big-endian, while copying a stream keeps
 * the byte order. The remaining tests cover line reading, skipping, the end of data and a few free
 * helpers.
 */
#include "foundation/ZcStream.h"

#include <gtest/gtest.h>

#include "foundation/ZcFileDescriptionRecord.h"
#include "foundation/ZcParser.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ZcStreamTest, NewStreamIsBigEndianVersionOneWithABinaryParser) {
  TestByteStream stream;
  EXPECT_FALSE(stream.IsLittleEndian());
  // This expectation, and the swapped value below, hold on a little-endian host.
  EXPECT_TRUE(stream.HostIsLittleEndian());
  EXPECT_FLOAT_EQ(stream.GetVersion(), 1.0f);
  ASSERT_NE(stream.GetParser(), nullptr);
  EXPECT_EQ(stream.GetParser()->ClassName().Std(), "ZcParser");
  EXPECT_EQ(stream.GetParser()->Stream(), &stream);

  uint16_t value = 0x1234;
  // Stream and host differ in byte order, so the two bytes swap: 0x1234 becomes 0x3412. Once the
  // stream is set to little-endian the same call leaves the value alone.
  stream.ToHostOrder16(&value);
  EXPECT_EQ(value, 0x3412);
  stream.FromHostOrder16(&value);
  EXPECT_EQ(value, 0x1234);
  stream.SetLittleEndian(true);
  stream.ToHostOrder16(&value);
  EXPECT_EQ(value, 0x1234);
}

struct ReadLineCase {
  const char* bytes;
  // The length is given separately because one case holds a zero byte, where a C string would
  // stop.
  size_t size;
  bool crEndsLine;
  std::vector<std::pair<std::string, int32_t>> lines;  // each call's line and count
};

TEST(ZcStreamTest, ReadLineSplitsAtLineEndsAndSkipsLeadingOnes) {
  // With crEndsLine a CR closes the line at once and the LF after it is skipped as a leading line
  // end of the next call. So "x\r\n\r\ny" gives "x", "" and "y", while without the flag the empty
  // line vanishes. A count of 0 can therefore mean an empty line as well as the end of the data. A
  // zero byte and a form feed end a line too.
  const ReadLineCase cases[] = {
      {"ab\r\ncd", 6, false, {{"ab", 2}, {"cd", 2}, {"", 0}}},
      {"\r\nab", 4, true, {{"", 0}, {"ab", 2}}},
      {"x\r\n\r\ny", 6, true, {{"x", 1}, {"", 0}, {"y", 1}}},
      {"x\r\n\r\ny", 6, false, {{"x", 1}, {"y", 1}, {"", 0}}},
      {"a\0b\fc", 5, false, {{"a", 1}, {"b", 1}, {"c", 1}, {"", 0}}},
  };
  for (const ReadLineCase& c : cases) {
    TestByteStream stream(std::string(c.bytes, c.size));
    for (const auto& [text, count] : c.lines) {
      // The old text must be gone after the call, even when nothing was read.
      ZcString line("stale");
      EXPECT_EQ(stream.ReadLine(line, c.crEndsLine), count) << c.bytes;
      EXPECT_EQ(line.Std(), text) << c.bytes;
    }
  }
}

TEST(ZcStreamTest, SkipReadsInPiecesAndReportsTheBytesPassed) {
  TestByteStream stream(std::string(300, 'x'));
  // 600 is two pieces of 256 and a remainder of 88. The result is 256 + 44 = 300, the bytes that
  // were there, not the number asked for.
  EXPECT_EQ(stream.Skip(600), 300u);
  EXPECT_EQ(stream.rawReads, 3u);  // 256, 44 (stops the loop), then the remainder of 88
  EXPECT_TRUE(stream.HitEndOfData());

  TestByteStream other(std::string(300, 'x'));
  EXPECT_EQ(other.Skip(0), 0u);
  EXPECT_EQ(other.rawReads, 0u);
  // An exact multiple of the piece size leaves no remainder to read, so a single read is made and
  // the end of the data is not hit.
  EXPECT_EQ(other.Skip(256), 256u);
  EXPECT_EQ(other.rawReads, 1u);
  EXPECT_EQ(other.Tell(), 256u);
  EXPECT_FALSE(other.HitEndOfData());
}

TEST(ZcStreamTest, AtEndComparesPositionWithSize) {
  TestByteStream empty;
  EXPECT_TRUE(empty.AtEnd());
  TestByteStream stream("ab");
  EXPECT_FALSE(stream.AtEnd());
  char buffer[2];
  stream.ReadRaw(buffer, 2);
  EXPECT_TRUE(stream.AtEnd());
  // Position 7 lies beyond the size of 2, so the test for the end must be "at or past", not
  // equality.
  stream.Seek(7);
  EXPECT_TRUE(stream.AtEnd());
}

TEST(ZcStreamTest, SetParserTakesOverSymbolsButNotByteOrder) {
  TestByteStream stream;
  ZcParser* first = stream.GetParser();
  first->AddSymbol(ZcString("Width"), ZcString("40"));
  first->SetSymbolPrefix('$');
  stream.SetLittleEndian(true);

  ZcParser* second = new ZcParser(nullptr);
  stream.SetParser(second, true);
  // This gives up the creator's reference. The stream holds its own, which is the single one
  // counted below.
  second->Release();
  ASSERT_EQ(stream.GetParser(), second);
  EXPECT_EQ(second->RefCount(), 1u);
  EXPECT_EQ(second->Stream(), &stream);
  EXPECT_EQ(second->SymbolPrefix(), '$');
  ASSERT_EQ(second->Symbols().Count(), 1);
  EXPECT_EQ(second->Symbols()[0].second.Std(), "40");
  EXPECT_FALSE(stream.IsLittleEndian());

  stream.SetLittleEndian(true);
  // The switch to a binary parser also installs a new object, keeps the symbols and resets the
  // byte order.
  ZcStream::UseBinaryParser(&stream);
  EXPECT_NE(stream.GetParser(), second);
  EXPECT_FALSE(stream.IsLittleEndian());
  EXPECT_EQ(stream.GetParser()->Symbols().Count(), 1);

  ZcDebugReportCapture reports;
  ZcParser* kept = stream.GetParser();
  // A null parser is refused with a debug report and the current one stays, so the stream is not
  // left without a parser.
  stream.SetParser(nullptr, true);
  EXPECT_EQ(stream.GetParser(), kept);
  EXPECT_TRUE(reports.Saw("parser != nil"));
}

TEST(ZcStreamTest, CopyFromGivesTheCopyItsOwnParserWithTheSettings) {
  TestByteStream source;
  source.SetName(ZcString("name"));
  source.SetFileName(ZcString("name.zst"));
  source.SetPath(ZcString("/tmp/name.zst"));
  source.SetVersion(2.5f);
  source.SetLittleEndian(true);
  source.GetParser()->AddSymbol(ZcString("A"), ZcString("1"));

  TestByteStream copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.NameRef().Std(), "name");
  EXPECT_EQ(copy.FileNameRef().Std(), "name.zst");
  EXPECT_EQ(copy.PathRef().Std(), "/tmp/name.zst");
  EXPECT_FLOAT_EQ(copy.GetVersion(), 2.5f);
  ASSERT_NE(copy.GetParser(), source.GetParser());
  // A parser shared with the source would still point at the source stream, so the copy needs one
  // bound to itself.
  EXPECT_EQ(copy.GetParser()->Stream(), &copy);
  EXPECT_TRUE(copy.IsLittleEndian());
  EXPECT_EQ(copy.GetParser()->Symbols().Count(), 1);
}

TEST(ZcStreamTest, AParserOutlivingItsStreamNoLongerReachesIt) {
  ZcPtr<ZcParser> parser;
  {
    TestByteStream stream("abc");
    // The pointer holds a reference of its own, which keeps the parser alive after the stream is
    // destroyed at the end of this block.
    parser = ZcPtr<ZcParser>(stream.GetParser());
  }
  // The link back is cleared, so later calls find no stream: reads give 0 or null and the write
  // does nothing.
  EXPECT_EQ(parser->Stream(), nullptr);
  EXPECT_EQ(parser->ReadInt32(nullptr), 0);
  parser->WriteInt32(5, "W", true);
  EXPECT_EQ(parser->ReadObject(), nullptr);
}

TEST(ZcStreamTest, SmallHelpers) {
  EXPECT_EQ(StreamEndMarker().Std(), "END");
  // 0 to 3 map to fixed letters and the other values give their low byte as a character: 0x141 has
  // the low byte 0x41, which is 'A'.
  const std::pair<int32_t, char> letters[] = {{0, 'A'}, {1, 'L'}, {2, 'F'}, {3, 'O'}, {7, '\x07'}, {0x141, 'A'}};
  for (const auto& [value, letter] : letters) EXPECT_EQ(TypeLetter(value), letter) << value;

  TestByteStream stream;
  StreamWriteInt32(&stream, 0x01020304, nullptr, false);
  StreamWriteString(&stream, ZcString("ab"), nullptr, false);
  // The number is written high byte first. The string follows as a two-byte length, 0 and 2, and
  // its characters without a terminator.
  EXPECT_EQ(stream.data, Bytes({1, 2, 3, 4, 0, 2, 'a', 'b'}));
  int32_t number = 0;
  // The minus sign counts even between digits: "12-3" collects 123 and makes it negative.
  ParserParseInt32(stream.GetParser(), number, ZcString("12-3"));
  EXPECT_EQ(number, -123);

  FileDescriptionRecord record;
  record.words[5] = 3;
  record.rect = ZcRect(1, 2, 3, 4);
  record.moreWords[1] = 9;
  record.texts[2] = ZcString("x");
  record.flag = true;
  record.lastText = ZcString("y");
  InitFileRecord(record);
  EXPECT_EQ(record.words[5], 0);
  // The rectangle is reset to 0, 0, -1, -1, not to zeros like the word arrays.
  EXPECT_EQ(record.rect, ZcRect(0, 0, -1, -1));
  EXPECT_EQ(record.moreWords[1], 0);
  EXPECT_TRUE(record.texts[2].IsEmpty());
  EXPECT_FALSE(record.flag);
  EXPECT_TRUE(record.lastText.IsEmpty());
}

}  // namespace
