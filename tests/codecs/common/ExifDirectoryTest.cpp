// The Exif section's TIFF level: header, directory walk, links, values and
// the text tags, on blocks built here in both byte orders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codecs/common/ExifDirectory.h"
#include "codecs/common/ExifTags.h"
#include "codecs/common/ExifValues.h"
#include "tests/codecs/common/ExifTestBytes.h"

namespace {

constexpr uint16_t kString = kExifFormatString;

// Parses `block` as the TIFF block of an Exif section into a new record.
ExifImageInfo ParseDirectory(const OrderedBytes& block) {
  ExifImageInfo info;
  const ExifBytes section = ExifSection(block.Data());
  ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info);
  return info;
}

// A block whose first directory, at `firstDirectory`, holds one
// ImageDescription "D" and no next directory.
OrderedBytes DescriptionBlock(bool bigEndian, uint32_t firstDirectory) {
  OrderedBytes b(bigEndian);
  b.Header(firstDirectory);                              // 0: "II"/"MM", 42, first directory
  b.Zeros(firstDirectory > 8 ? firstDirectory - 8 : 0);  // 8: nothing the walk reads
  b.U16(1);                                              // entry count
  b.EntryBytes(kExifTagImageDescription, kString, 2, "D\0\0\0");
  b.U32(0);  // no next directory
  return b;
}

class ExifByteOrderTest : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(BothOrders, ExifByteOrderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) { return order.param ? "MM" : "II"; });

TEST_P(ExifByteOrderTest, HeaderWithFortyTwoInItsOrderIsWalkedQuietly) {
  ExifWarnings warnings;
  const ExifImageInfo info = ParseDirectory(DescriptionBlock(GetParam(), 8));
  EXPECT_EQ(warnings.Text(), "");
  EXPECT_EQ(info.ImageDescription, ZcString("D"));
  ASSERT_TRUE(info.ExifData);
  EXPECT_EQ(info.ExifData->size(), 2 + 6 + DescriptionBlock(GetParam(), 8).Size());
}

// 42 written in the other byte order than the mark says.
TEST_P(ExifByteOrderTest, FortyTwoInTheOtherOrderIsWarnedAndNothingRead) {
  OrderedBytes block = DescriptionBlock(GetParam(), 8);
  ExifBytes swapped = block.Data();
  std::swap(swapped[2], swapped[3]);
  ExifImageInfo info;
  const ExifBytes section = ExifSection(swapped);
  ExifWarnings warnings;
  ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info);
  EXPECT_EQ(warnings.Text(), "Nonfatal Error : Invalid Exif start (1)\n");
  EXPECT_TRUE(info.ImageDescription.IsEmpty());
  EXPECT_FALSE(info.ExifData);
}

TEST(ExifHeaderTest, DamagedHeadersAreWarnedAndNotUsed) {
  const ExifBytes good = ExifSection(DescriptionBlock(false, 8).Data());
  struct Case {
    const char* name;
    ExifBytes section;
    const char* warning;
  };
  ExifBytes wrongId = good;
  wrongId[7] = 'x';  // "Exif", zero, 'x'
  ExifBytes wrongMark = good;
  wrongMark[8] = 'M';  // "MI"
  const Case cases[] = {
      {"identifier", wrongId, "Incorrect Exif header"},
      {"byte-order mark", wrongMark, "Invalid Exif alignment marker."},
      {"cut inside the TIFF header", ExifBytes(good.begin(), good.begin() + 15), "Exif section too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifImageInfo info;
    ExifWarnings warnings;
    ExifParseHeader(c.section.data(), static_cast<uint32_t>(c.section.size()), info);
    EXPECT_EQ(warnings.Text(), std::string("Nonfatal Error : ") + c.warning + "\n");
    EXPECT_TRUE(info.ImageDescription.IsEmpty());
  }
}

TEST(ExifHeaderTest, SuspiciousFirstDirectoryOffsetIsWarnedAndWalkedAllTheSame) {
  {
    ExifWarnings warnings;
    const ExifImageInfo info = ParseDirectory(DescriptionBlock(true, 20));
    EXPECT_EQ(warnings.Text(), "Nonfatal Error : Suspicious offset 20 of first IFD value\n");
    EXPECT_EQ(info.ImageDescription, ZcString("D"));
  }
  {
    // Offset 0: the walk starts at the byte-order mark, whose "MM" reads as
    // an entry count far too large for the block.
    OrderedBytes block = DescriptionBlock(true, 8);
    ExifWarnings warnings;
    ExifBytes data = block.Data();
    data[7] = 0;  // the first directory's offset, low byte
    ExifImageInfo info;
    const ExifBytes section = ExifSection(data);
    ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info);
    EXPECT_EQ(warnings.Text(),
              "Nonfatal Error : Suspicious offset 0 of first IFD value\n"
              "Nonfatal Error : Illegally sized directory\n");
  }
}

// A chain of twelve directories, each naming the next: the first and ten
// linked ones are walked, so the description ends as the eleventh's.
TEST_P(ExifByteOrderTest, AtMostTenLinksAreFollowedPerBlock) {
  constexpr uint32_t kDirectorySize = 2 + 12 + 4;
  OrderedBytes b(GetParam());
  b.Header(8);
  const char names[] = "0123456789AB";
  for (uint32_t i = 0; i < 12; ++i) {
    b.At(8 + kDirectorySize * i).U16(1);
    const char value[5] = {names[i], 0, 0, 0, 0};
    b.EntryBytes(kExifTagImageDescription, kString, 2, value);
    b.U32(i < 11 ? 8 + kDirectorySize * (i + 1) : 0);  // the next one
  }
  ExifWarnings warnings;
  EXPECT_EQ(ParseDirectory(b).ImageDescription, ZcString("A"));
  EXPECT_EQ(warnings.Text(), "");
}

TEST(ExifDirectoryTest, NextDirectoryLinkToItselfEndsAfterTenLinks) {
  OrderedBytes b(false);
  b.Header(8);
  b.At(8).U16(0);  // no entries
  b.U32(8);        // next directory: this one
  const ExifBytes section = ExifSection(b.Data());
  ExifBlock block;
  block.base = section.data() + 8;
  block.length = b.Size();
  ExifImageInfo info;
  ExifWarnings warnings;
  ExifProcessDirectory(block, 8, info);
  EXPECT_EQ(block.linkCount, kExifMaxLinks);
  EXPECT_EQ(warnings.Text(), "");
}

// Entries whose format or value place is bad are passed over with their
// warning; the walk goes on with the next entry.
TEST_P(ExifByteOrderTest, BadEntriesAreWarnedAndPassedOver) {
  OrderedBytes b(GetParam());
  b.Header(8);
  b.At(8).U16(6);
  b.At(10).Entry(kExifTagMake, 0, 1, 0);                                   // format 0
  b.At(22).Entry(kExifTagModel, 13, 1, 0);                                 // format 13
  b.At(34).Entry(kExifTagLensMake, kString, 8, 87);                        // 87..94: one byte past the end
  b.At(46).Entry(kExifTagLensModel, kExifFormatULong, (1u << 30) + 1, 0);  // 2^32 + 4 bytes
  b.At(58).Entry(kExifTagSubSecTimeOriginal, kString, 8, 86);              // 86..93: ends at the end
  b.At(70).EntryBytes(kExifTagImageDescription, kString, 4, "abc\0");      // 4 bytes: in the entry
  b.At(82).U32(0);                                                         // no next directory
  b.At(86).Text("12345678", 8);
  b.At(94);  // the block's end
  ExifWarnings warnings;
  const ExifImageInfo info = ParseDirectory(b);
  EXPECT_EQ(warnings.Text(),
            "Nonfatal Error : Illegal number format 0 for tag 010f\n"
            "Nonfatal Error : Illegal number format 13 for tag 0110\n"
            "Nonfatal Error : Illegal value pointer for tag a433\n"
            "Nonfatal Error : Illegal value pointer for tag a434\n");
  EXPECT_TRUE(info.Make.IsEmpty());
  EXPECT_TRUE(info.Model.IsEmpty());
  EXPECT_TRUE(info.LensMake.IsEmpty());
  EXPECT_TRUE(info.LensModel.IsEmpty());
  EXPECT_EQ(info.SubSecTimeOriginal, ZcString("12345678"));
  EXPECT_EQ(info.ImageDescription, ZcString("abc"));
}

// Links that point past the block: a sub-directory at the block's end is no
// directory, one byte further is no link; a next directory less than 20
// bytes past the end is passed over quietly.
TEST_P(ExifByteOrderTest, LinksPastTheBlockEnd) {
  struct Case {
    uint16_t tag;         // 0: the next-directory link
    uint32_t pastTheEnd;  // the target's distance past the block's end
    const char* warnings;
  };
  const Case cases[] = {
      {kExifTagExifOffset, 0, "Nonfatal Error : Illegally sized directory\n"},
      {kExifTagExifOffset, 1, "Nonfatal Error : Illegal exif or interop ofset directory link\n"},
      {kExifTagInteroperabilityOffset, 1, "Nonfatal Error : Illegal exif or interop ofset directory link\n"},
      {0, 10, ""},
      {0, 19, ""},
      {0, 20, "Nonfatal Error : Illegal subdirectory link\n"},
  };
  constexpr uint32_t kLength = 8 + 2 + 12 + 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << ", " << c.pastTheEnd << " past the end");
    OrderedBytes b(GetParam());
    b.Header(8);
    b.At(8).U16(1);
    if (c.tag != 0) {
      b.Entry(c.tag, kExifFormatULong, 1, kLength + c.pastTheEnd);
      b.U32(0);
    } else {
      b.EntryBytes(kExifTagImageDescription, kString, 2, "D\0\0\0");
      b.U32(kLength + c.pastTheEnd);
    }
    b.At(kLength);
    ExifWarnings warnings;
    ParseDirectory(b);
    EXPECT_EQ(warnings.Text(), c.warnings);
  }
}

TEST(ExifDirectoryTest, DirectorySizeTest) {
  // A directory of one entry at 8 ends (E) at 22; the block end D varies.
  struct Case {
    uint32_t blockLength;
    bool accepted;
  };
  const Case cases[] = {{26, true}, {24, true}, {22, true}, {25, false}, {23, false}, {21, false}, {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockLength);
    OrderedBytes b(false);
    b.Header(8);
    b.At(8).U16(1);
    b.EntryBytes(kExifTagImageDescription, kString, 2, "D\0\0\0");
    b.U32(0);
    ExifBytes data = b.Data();
    data.resize(c.blockLength);
    ExifImageInfo info;
    const ExifBytes section = ExifSection(data);
    ExifWarnings warnings;
    ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info);
    EXPECT_EQ(info.ImageDescription, ZcString(c.accepted ? "D" : ""));
    EXPECT_EQ(warnings.Text(), c.accepted ? "" : "Nonfatal Error : Illegally sized directory\n");
  }
}

// DateTime in the first directory, DateTimeOriginal in the Exif
// sub-directory, and optionally a DateTime in the next directory, walked
// last.
OrderedBytes DateBlock(bool bigEndian, bool nextDirectoryDate) {
  OrderedBytes b(bigEndian);
  b.Header(8);
  b.At(8).U16(2);                                               // first directory
  b.At(10).Entry(kExifTagDateTime, kString, 20, 74);            // "2001..."
  b.At(22).Entry(kExifTagExifOffset, kExifFormatULong, 1, 38);  // sub-directory at 38
  b.At(34).U32(nextDirectoryDate ? 56 : 0);                     // next directory
  b.At(38).U16(1);                                              // Exif sub-directory
  b.At(40).Entry(kExifTagDateTimeOriginal, kString, 20, 94);    // "2002..."
  b.At(52).U32(0);
  b.At(56).U16(1);                                     // next directory
  b.At(58).Entry(kExifTagDateTime, kString, 20, 114);  // "2003..."
  b.At(70).U32(0);
  b.At(74).Text("2001:01:01 01:01:01", 20);
  b.At(94).Text("2002:02:02 02:02:02", 20);
  b.At(114).Text("2003:03:03 03:03:03", 20);
  return b;
}

// The text at a place the record keeps.
std::string HeldText(const ExifImageInfo& info, uint32_t place) {
  if (!info.ExifData || place == 0 || place >= info.ExifData->size()) return "<none>";
  return reinterpret_cast<const char*>(info.ExifData->data() + place);
}

TEST_P(ExifByteOrderTest, DateOfTheDirectoryWalkedLastWins) {
  ExifImageInfo info = ParseDirectory(DateBlock(GetParam(), false));
  EXPECT_EQ(info.DateTime, ZcString("2002:02:02 02:02:02"));
  EXPECT_EQ(HeldText(info, info.DateValueLocation), "2002:02:02 02:02:02");

  info = ParseDirectory(DateBlock(GetParam(), true));
  EXPECT_EQ(info.DateTime, ZcString("2003:03:03 03:03:03"));
  EXPECT_EQ(HeldText(info, info.DateValueLocation), "2003:03:03 03:03:03");
}

TEST(ExifTagsTest, DateTimeOriginalWinsWithinOneDirectoryInEitherOrder) {
  OrderedBytes b(false);
  b.Header(8);
  b.At(8).U16(2);
  b.At(10).Entry(kExifTagDateTimeOriginal, kString, 20, 38);
  b.At(22).Entry(kExifTagDateTime, kString, 20, 58);
  b.At(34).U32(0);
  b.At(38).Text("2002:02:02 02:02:02", 20);
  b.At(58).Text("2001:01:01 01:01:01", 20);
  const ExifImageInfo info = ParseDirectory(b);
  EXPECT_EQ(info.DateTime, ZcString("2002:02:02 02:02:02"));
  // The place is that of the date met last, whether or not its text was taken.
  EXPECT_EQ(HeldText(info, info.DateValueLocation), "2001:01:01 01:01:01");
}

TEST_P(ExifByteOrderTest, TextTagsAndUserCommentForms) {
  const bool big = GetParam();
  // "hi" as wide text in the block's byte order, after "UNICODE" and a zero.
  const char* unicodeHi = big ? "UNICODE\0\0h\0i\0\0" : "UNICODE\0h\0i\0\0\0";
  struct Case {
    const char* name;
    uint16_t tag;
    uint16_t format;
    const char* value;
    uint32_t count;
    ZcString ExifImageInfo::*field;
    const char* expected;
  };
  const Case cases[] = {
      {"text to its NUL", kExifTagMake, kString, "Cam\0era", 7, &ExifImageInfo::Make, "Cam"},
      {"text without NUL", kExifTagModel, kExifFormatUndefined, "Model X", 7, &ExifImageInfo::Model, "Model X"},
      {"lens make", kExifTagLensMake, kString, "Lens Co\0", 8, &ExifImageInfo::LensMake, "Lens Co"},
      {"lens model", kExifTagLensModel, kString, "50mm\0", 5, &ExifImageInfo::LensModel, "50mm"},
      {"sub-second time", kExifTagSubSecTimeOriginal, kString, "042\0", 4, &ExifImageInfo::SubSecTimeOriginal, "042"},
      // Wide texts are little-endian units whatever the block's order; zero
      // bytes are skipped and do not end the text; an odd byte is no unit.
      {"wide title", kExifTagXPTitle, kExifFormatByte, "H\0i\0\0\0", 6, &ExifImageInfo::XPTitle, "Hi"},
      {"wide comment", kExifTagXPComment, kExifFormatByte, "a\0\0\0b\0c", 7, &ExifImageInfo::XPComment, "ab"},
      {"wide author", kExifTagXPAuthor, kExifFormatByte, "Al\0", 3, &ExifImageInfo::XPAuthor, "A"},
      {"wide keywords", kExifTagXPKeywords, kExifFormatByte, "k\0w\0", 4, &ExifImageInfo::XPKeywords, "kw"},
      {"wide subject", kExifTagXPSubject, kExifFormatByte, "S\0u\0b\0", 6, &ExifImageInfo::XPSubject, "Sub"},
      {"comment behind ASCII", kExifTagUserComment, kExifFormatUndefined, "ASCII\0\0\0hello  \r\n", 17,
       &ExifImageInfo::UserComment, "hello"},
      {"comment behind zeros", kExifTagUserComment, kExifFormatUndefined, "\0\0\0\0\0\0\0\0x\0y", 11,
       &ExifImageInfo::UserComment, "x"},
      {"comment behind UNICODE", kExifTagUserComment, kExifFormatUndefined, unicodeHi, 14, &ExifImageInfo::UserComment,
       "hi"},
      {"comment without identifier", kExifTagUserComment, kExifFormatUndefined, "plain \t\0more", 12,
       &ExifImageInfo::UserComment, "plain"},
      {"short comment", kExifTagUserComment, kExifFormatUndefined, "ab \0", 4, &ExifImageInfo::UserComment, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedBytes b(big);
    b.Header(8);
    b.At(8).U16(1);
    if (c.count <= 4) {
      char inlineValue[5] = {};
      std::memcpy(inlineValue, c.value, c.count);
      b.At(10).EntryBytes(c.tag, c.format, c.count, inlineValue);
    } else {
      b.At(10).Entry(c.tag, c.format, c.count, 26);
    }
    b.At(22).U32(0);
    b.At(26).Text(c.value, c.count);
    ExifWarnings warnings;
    const ExifImageInfo info = ParseDirectory(b);
    EXPECT_EQ(info.*c.field, ZcString(c.expected));
    EXPECT_EQ(warnings.Text(), "");
  }
}

TEST(ExifValuesTest, ReadersFollowTheBlocksByteOrder) {
  const uint8_t bytes[] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  ExifBlock block;
  block.base = bytes;
  block.length = sizeof(bytes);
  block.bigEndian = true;
  EXPECT_EQ(ExifReadUInt16(block, 0), 1);
  EXPECT_EQ(ExifReadUInt32(block, 0), 0x0001FFFFu);
  block.bigEndian = false;
  EXPECT_EQ(ExifReadUInt16(block, 0), 256);
  EXPECT_EQ(ExifReadUInt32(block, 0), 0xFFFF0100u);
  EXPECT_EQ(ExifReadInt32(block, 2), -1);
  EXPECT_EQ(ExifReadUInt32(block, 2), 4294967295u);
}

TEST(ExifValuesTest, ValueToDoubleByFormat) {
  struct Case {
    const char* name;
    bool bigEndian;
    uint16_t format;
    ExifBytes value;
    double expected;
  };
  const Case cases[] = {
      {"Byte", true, kExifFormatByte, {0xFF}, 255.0},
      {"SByte", true, kExifFormatSByte, {0xFF}, -1.0},
      {"UShort", true, kExifFormatUShort, {0x01, 0x02}, 258.0},
      {"SShort Motorola", true, kExifFormatSShort, {0xFF, 0xFE}, -2.0},
      {"SShort Intel", false, kExifFormatSShort, {0xFE, 0xFF}, -2.0},
      {"ULong", false, kExifFormatULong, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
      {"SLong", true, kExifFormatSLong, {0xFF, 0xFF, 0xFF, 0xFE}, -2.0},
      {"URational 1/3", true, kExifFormatURational, {0, 0, 0, 1, 0, 0, 0, 3}, 1.0 / 3.0},
      {"URational 2^31/1", false, kExifFormatURational, {0, 0, 0, 0x80, 1, 0, 0, 0}, 2147483648.0},
      {"URational over 0", true, kExifFormatURational, {0, 0, 0, 7, 0, 0, 0, 0}, 0.0},
      {"SRational -1/2", true, kExifFormatSRational, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}, -0.5},
      {"SRational over 0", false, kExifFormatSRational, {1, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      // Single and Double in the block's byte order, like the integers.
      {"Single Motorola", true, kExifFormatSingle, {0x3F, 0xC0, 0x00, 0x00}, 1.5},
      {"Single Intel", false, kExifFormatSingle, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {"Double Motorola", true, kExifFormatDouble, {0x40, 0x04, 0, 0, 0, 0, 0, 0x01}, 2.5000000000000004},
      {"Double Intel", false, kExifFormatDouble, {0x01, 0, 0, 0, 0, 0, 0x04, 0x40}, 2.5000000000000004},
      {"Double without a whole component", true, kExifFormatDouble, {0x40, 0x04, 0, 0}, 0.0},
      {"String", true, kExifFormatString, {'1', '2', 0}, 0.0},
      {"Undefined", true, kExifFormatUndefined, {9}, 0.0},
      {"format 13", true, 13, {9, 9, 9, 9}, 0.0},
      {"rational without a whole component", true, kExifFormatURational, {0, 0, 0, 1}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifBlock block;
    block.base = c.value.data();
    block.length = static_cast<uint32_t>(c.value.size());
    block.bigEndian = c.bigEndian;
    EXPECT_DOUBLE_EQ(ExifValueToDouble(block, 0, c.format, c.value.size()), c.expected);
  }
}

}  // namespace
