// The scalar serial fields: default tests, direct writes (binary bytes),
// token conversion, the string field's suppress rule and block read, the
// enumeration field, and the copy operations with their different reach.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "tests/foundation/SerialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The bytes a direct Write puts on a big-endian binary stream.
template <typename Field>
std::vector<uint8_t> WrittenBytes(Field& field) {
  TestByteStream stream;
  // The stream starts empty, so an empty result means that the field chose not to write itself.
  field.Write(stream);
  return stream.data;
}

std::vector<uint8_t> TaggedInt32(const char* name, uint32_t value) {
  // A value on the stream is its field's tag followed directly by the four bytes of the number,
  // high byte first.
  std::vector<uint8_t> bytes;
  AppendTag(bytes, name);
  AppendBE32(bytes, value);
  return bytes;
}

TEST(ZcSerialFieldsTest, IntegerFieldWritesOffItsDefaultOrWhenAlwaysWritten) {
  // The default comes before the name, and the value starts out equal to it.
  ZcSerialInt32 field(100, "HideTop");
  EXPECT_TRUE(field.IsDefault());
  EXPECT_TRUE(field.IsInline());
  EXPECT_TRUE(field.IsInteger());
  EXPECT_TRUE(WrittenBytes(field).empty());

  field.SetAlwaysWrite(true);
  // The value is still 100. The flag alone makes IsDefault false, and that in turn lets Write go
  // ahead.
  EXPECT_FALSE(field.IsDefault());
  EXPECT_EQ(WrittenBytes(field), TaggedInt32("HideTop", 100));

  field.SetAlwaysWrite(false);
  field = -72;
  EXPECT_FALSE(field.IsDefault());
  // Negative numbers are written in two's complement, so the cast gives the same four bytes.
  EXPECT_EQ(WrittenBytes(field), TaggedInt32("HideTop", static_cast<uint32_t>(-72)));
}

TEST(ZcSerialFieldsTest, IntegerAndCodeTokensConvertLeniently) {
  TestByteStream stream;
  ZcParser& parser = *stream.GetParser();
  // Digits are gathered and a minus sign among them negates the result, so "1-2" is 12 negated.
  // Text without digits gives 0, not the default of 9.
  const std::pair<const char*, int32_t> integers[] = {
      {"72", 72}, {"-5", -5}, {"0x1F", 31}, {"0xe101", 0xE101}, {"1-2", -12}, {"", 0}, {"abc", 0},
  };
  for (const auto& [token, value] : integers) {
    ZcSerialInt32 field(9, "N");
    field.Read(parser, ZcString(token));
    EXPECT_EQ(field.Value(), value) << token;
    EXPECT_EQ(field.Default(), 9);
  }
  // A code may be bare or in single quotes, and empty quotes mean 0. A token of digits is read as
  // a number, so "1297" is not taken as four characters. Three letters fill the low three bytes:
  // 'B', 'M', 'P' give 0x424D50.
  const std::pair<const char*, ZcID> codes[] = {
      {"MWst", ZcFourCC("MWst")}, {"'VW03'", ZcFourCC("VW03")}, {"''", 0}, {"1297", 1297}, {"BMP", 0x424D50},
  };
  for (const auto& [token, code] : codes) {
    ZcSerialID field(kNilID, "SetTitle");
    field.Read(parser, ZcString(token));
    EXPECT_EQ(field.Value(), code) << token;
  }
}

TEST(ZcSerialFieldsTest, CodeFieldWritesItsCodeUnderItsName) {
  ZcSerialID field(kNilID, "SetTitle");
  EXPECT_TRUE(WrittenBytes(field).empty());
  field = ZcFourCC("MWst");
  EXPECT_FALSE(field.IsDefault());
  std::vector<uint8_t> expected;
  AppendTag(expected, "SetTitle");
  // The code goes out as its four characters in reading order, which is what the big-endian stream
  // makes of it.
  AppendChars(expected, "MWst");
  EXPECT_EQ(WrittenBytes(field), expected);

  ZcSerialID always(ZcFourCC("Dflt"), "Code");
  always.SetAlwaysWrite(true);
  EXPECT_FALSE(always.IsDefault());
  // Four bytes of tag and four of code.
  EXPECT_EQ(WrittenBytes(always).size(), 8u);
}

TEST(ZcSerialFieldsTest, StringFieldComparesLengthAndBytesWithCase) {
  ZcSerialString fresh("Text");
  EXPECT_TRUE(fresh.Default().IsEmpty());
  EXPECT_TRUE(fresh.IsDefault());
  EXPECT_TRUE(WrittenBytes(fresh).empty());

  ZcSerialMember<ZcString> field(ZcString("Open"), "Title");
  // Only the case of one letter differs, and that is enough to make the field count as changed.
  field = ZcString("open");
  EXPECT_TRUE(field.ValueDiffers(ZcString("Open")));
  EXPECT_FALSE(field.IsDefault());
  std::vector<uint8_t> expected;
  AppendTag(expected, "Title");
  // The text is preceded by its length in two bytes. The size of 6 has to be given, because the
  // first byte is a NUL and would end a C string at once.
  AppendChars(expected, std::string("\0\4open", 6));
  EXPECT_EQ(WrittenBytes(field), expected);

  field = ZcString("Open");
  EXPECT_TRUE(field.IsDefault());
  field = ZcString("Open ");
  EXPECT_FALSE(field.IsDefault());
  // Four bytes long like "Open", with a NUL in the middle: the comparison must not stop there as
  // strcmp would.
  field = ZcString(std::string("Op\0n", 4));
  EXPECT_FALSE(field.IsDefault());
}

TEST(ZcSerialFieldsTest, SuppressedStringCountsAsDefaultButWritesWhenAsked) {
  ZcSerialString field("Text");
  field = ZcString("shown");
  // Suppressing changes what IsDefault answers, not the value, so a direct Write still puts the
  // text out.
  field.SetSuppress(true);
  EXPECT_TRUE(field.IsDefault());
  EXPECT_FALSE(WrittenBytes(field).empty());

  ZcInlineSerialization owner;
  ZcSerialString member("Text", &owner);
  member = ZcString("kept out");
  member.SetSuppress(true);
  // The owner goes by each field's IsDefault. The suppressed member therefore counts as unchanged,
  // and the owner writes only its empty braces.
  EXPECT_TRUE(owner.IsAllDefault());
  TestByteStream stream;
  owner.Write(stream);
  EXPECT_EQ(stream.data, Bytes({'{', '}'}));
}

TEST(ZcSerialFieldsTest, StringFieldReadsItsTokenOrTheNextValueOfTheStream) {
  TestByteStream stream(std::string("\0\5Hello", 7));
  ZcSerialString field("Text");
  // A string token is taken as it stands: spaces, commas and parentheses are kept.
  field.Read(*stream.GetParser(), ZcString("  as it is, (kept) "));
  EXPECT_EQ(field.Value().Std(), "  as it is, (kept) ");
  // ReadBlock ignores the earlier token and takes the next counted string from the stream: length
  // 5, then "Hello".
  field.ReadBlock(stream);
  EXPECT_EQ(field.Value().Std(), "Hello");
  EXPECT_TRUE(field.Default().IsEmpty());
}

TEST(ZcSerialFieldsTest, PlainValueFieldsWriteAndConvert) {
  TestByteStream stream;
  ZcParser& parser = *stream.GetParser();

  ZcSerialMember<bool> flag(true, "Shown");
  EXPECT_TRUE(WrittenBytes(flag).empty());
  flag.Read(parser, ZcString("false"));
  EXPECT_FALSE(flag.Value());
  std::vector<uint8_t> expected;
  AppendTag(expected, "Shown");
  // A bool takes a single byte after its tag.
  expected.push_back(0);
  EXPECT_EQ(WrittenBytes(flag), expected);
  // An empty token reads as true, so naming a flag without a value switches it on.
  for (const char* token : {"true", "y", "Yes", "", "1"}) {
    flag.Read(parser, ZcString(token));
    EXPECT_TRUE(flag.Value()) << token;
  }
  // The field is true again before this loop, so the first token has to change it.
  for (const char* token : {"N", "no", "0", "F", "false"}) {
    flag.Read(parser, ZcString(token));
    EXPECT_FALSE(flag.Value()) << token;
  }

  ZcSerialMember<float> ratio(0.5f, "Ratio");
  ratio.Read(parser, ZcString("0.25"));
  EXPECT_EQ(ratio.Value(), 0.25f);
  EXPECT_EQ(WrittenBytes(ratio).size(), 8u);
  // NaN equals nothing, not even itself, so such a value is never mistaken for the default.
  ratio = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ratio.IsDefault());

  ZcSerialMember<double> extent(1000.0, "VExtent");
  EXPECT_TRUE(extent.IsDefault());
  // A plain double is compared exactly, without the tolerance that the point fields allow: a
  // difference of 1e-7 makes it worth writing.
  extent = 1000.0000001;
  EXPECT_FALSE(extent.IsDefault());
  extent.Read(parser, ZcString("-1.5e2"));
  EXPECT_EQ(extent.Value(), -150.0);
  // The length must be written \003 in full. An octal escape takes up to three digits, so \3
  // followed by the '2' would be read as one character. Two bytes of length and three of text make
  // 5.
  TestByteStream token(std::string("\0\0032.5", 5));
  extent.ReadToken(token);
  EXPECT_EQ(extent.Value(), 2.5);
  // Bools, floats and doubles read no blocks.
  ZcDebugReportCapture reports;
  // The call is reported and otherwise does nothing, so 2.5 survives. The capture has to exist
  // before the call to see the report.
  extent.ReadBlock(token);
  EXPECT_TRUE(reports.Saw("Trying to read a field as a list"));
  EXPECT_EQ(extent.Value(), 2.5);
}

// The underlying type is fixed, so each value from 0 to 255 is valid in a Letter, also those
// without a name such as 200.
enum class Letter : uint8_t { None = 0, Rotated = 'n' };

TEST(ZcSerialFieldsTest, EnumerationFieldReadsLettersAndLowBytes) {
  TestByteStream stream;
  ZcParser& parser = *stream.GetParser();
  // A token that begins with a letter gives that letter's code, so "left" and "l" are the same.
  // Otherwise it is read as a number and its low byte kept: 300 - 256 = 44, and -56 becomes 200.
  // "7" is the number 7, not the character '7', and an empty token gives 0, not the default.
  const std::pair<const char*, uint8_t> cases[] = {
      {"l", 'l'}, {"left", 'l'}, {"7", 7}, {"", 0}, {"0x5", 5}, {"12abc", 12}, {"-1", 255}, {"-56", 200},
      {"0x41", 65}, {"300", 44},
  };
  for (const auto& [token, value] : cases) {
    ZcSerialEnum<Letter> field(Letter::Rotated, "Rotation");
    field.Read(parser, ZcString(token));
    EXPECT_EQ(static_cast<uint8_t>(field.Value()), value) << token;
    EXPECT_EQ(field.Default(), Letter::Rotated);
  }
}

TEST(ZcSerialFieldsTest, EnumerationFieldWritesItsByteOffTheDefault) {
  ZcSerialEnum<Letter> field(Letter::Rotated, "Rotation");
  EXPECT_TRUE(field.IsDefault());
  EXPECT_TRUE(WrittenBytes(field).empty());
  field.SetAlwaysWrite(true);
  std::vector<uint8_t> expected;
  AppendTag(expected, "Rotation");
  // The value follows the tag as one byte, unlike the four of an integer field.
  expected.push_back('n');
  EXPECT_EQ(WrittenBytes(field), expected);

  ZcSerialEnum<Letter> none(Letter::None, "AtMost");
  none = static_cast<Letter>(200);
  EXPECT_FALSE(none.IsDefault());
  EXPECT_EQ(WrittenBytes(none).back(), 200);
  // Enumerations read no blocks.
  ZcDebugReportCapture reports;
  TestByteStream stream(std::string("\0\1n", 3));
  // The stream holds a well-formed string "n", yet the value stays at 200.
  none.ReadBlock(stream);
  EXPECT_TRUE(reports.Saw("Trying to read a field as a list"));
  EXPECT_EQ(static_cast<uint8_t>(none.Value()), 200);
}

TEST(ZcSerialFieldsTest, CopiesTakeTheWholeFieldOrTheValueOnly) {
  ZcSerialInt32 intSource(5, "Source");
  intSource = 6;
  intSource.SetAlwaysWrite(true);
  ZcSerialInt32 intTarget(1, "Target");
  // For an integer field Assign takes everything, so the target also gives up its own name and
  // default.
  intTarget.Assign(intSource);
  EXPECT_EQ(intTarget.GetName().Std(), "Source");
  EXPECT_TRUE(intTarget.AlwaysWrite());
  EXPECT_EQ(intTarget.Value(), 6);
  EXPECT_EQ(intTarget.Default(), 5);

  ZcSerialID idSource(ZcFourCC("Srce"), "Source");
  idSource = ZcFourCC("Valu");
  idSource.SetAlwaysWrite(true);
  ZcSerialID idTarget(ZcFourCC("Trgt"), "Target");
  // A code field passes on its value alone; name, flag and default remain the target's.
  idTarget.Assign(idSource);
  EXPECT_EQ(idTarget.GetName().Std(), "Target");
  EXPECT_FALSE(idTarget.AlwaysWrite());
  EXPECT_EQ(idTarget.Value(), ZcFourCC("Valu"));
  EXPECT_EQ(idTarget.Default(), ZcFourCC("Trgt"));

  ZcSerialString textSource("Source");
  textSource = ZcString("value");
  textSource.SetSuppress(true);
  ZcSerialString textTarget("Target");
  // For strings too only the text moves. The suppress flag stays behind, so a hidden source does
  // not hide its target.
  textTarget.Assign(textSource);
  EXPECT_EQ(textTarget.GetName().Std(), "Target");
  EXPECT_EQ(textTarget.Value().Std(), "value");
  EXPECT_FALSE(textTarget.Suppressed());

  ZcSerialMember<float> floatSource(1.0f, "Source");
  floatSource = 2.0f;
  ZcSerialMember<float> floatTarget(3.0f, "Target");
  // CopyValue says in its name what Assign does for the double and bool fields below: value over,
  // default and name kept.
  floatTarget.CopyValue(floatSource);
  EXPECT_EQ(floatTarget.Value(), 2.0f);
  EXPECT_EQ(floatTarget.Default(), 3.0f);
  EXPECT_EQ(floatTarget.GetName().Std(), "Target");

  ZcSerialMember<double> doubleTarget(3.0, "Target");
  doubleTarget.Assign(ZcSerialMember<double>(7.0, "Source"));
  EXPECT_EQ(doubleTarget.Value(), 7.0);
  EXPECT_EQ(doubleTarget.Default(), 3.0);

  ZcSerialMember<bool> boolSource(false, "Source");
  boolSource = true;
  ZcSerialMember<bool> boolTarget(false, "Target");
  boolTarget.Assign(boolSource);
  EXPECT_TRUE(boolTarget.Value());
  EXPECT_FALSE(boolTarget.Default());

  ZcSerialEnum<Letter> enumSource(Letter::None, "Source");
  enumSource = Letter::Rotated;
  ZcSerialEnum<Letter> enumTarget(Letter::Rotated, "Target");
  // Enumeration fields go with the integers: name and default are replaced as well. The value now
  // equals the target's old default but not its new one.
  enumTarget.Assign(enumSource);
  EXPECT_EQ(enumTarget.GetName().Std(), "Source");
  EXPECT_EQ(enumTarget.Value(), Letter::Rotated);
  EXPECT_EQ(enumTarget.Default(), Letter::None);

  ZcSerialInt32 base(0, "Base");
  // The cast selects the base class's Assign, which knows nothing of a typed value. Name and flag
  // are copied and the value stays 0.
  static_cast<ZcSerialField&>(base).Assign(intSource);
  EXPECT_EQ(base.GetName().Std(), "Source");
  EXPECT_TRUE(base.AlwaysWrite());
  EXPECT_EQ(base.Value(), 0);

  ZcInlineSerialization ownerA;
  ZcSerialInt32 a(0, "A", &ownerA);
  ZcInlineSerialization ownerB;
  // The list of fields refers to members of ownerA, so it is not carried over; ownerB would
  // otherwise point at fields that are not its own.
  ownerB.Assign(ownerA);
  EXPECT_EQ(ownerB.FieldCount(), 0u);
}

TEST(ZcSerialFieldsTest, AFieldWithoutOwnerIsInNoList) {
  ZcInlineSerialization owner;
  ZcSerialInt32 member(0, "Member", &owner);
  ZcSerialInt32 loose(0, "Loose");
  ZcSerialInt32 copy(member);
  EXPECT_EQ(owner.FieldCount(), 1u);
  // The list holds the address of the field itself, so a member must not move while its owner uses
  // it. The loose field and the copy do not appear, although the copy has the member's name.
  EXPECT_EQ(owner.FieldAt(0), &member);
  EXPECT_EQ(copy.GetName().Std(), "Member");
}

}  // namespace
