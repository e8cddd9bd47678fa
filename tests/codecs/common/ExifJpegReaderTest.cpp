// Reading a JPEG file's marker sections into the Exif record: files built
// byte by byte here and written to a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <random>
#include <string>

#include "codecs/common/ExifJpegReader.h"
#include "codecs/common/ExifTags.h"
#include "codecs/common/ExifValues.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "tests/codecs/common/ExifTestBytes.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads JPEG files assembled byte by byte and checks the Exif record, the error text and the
// warnings that come out. Builders such as SampleFile and CameraFile return whole files as bytes;
// ReadBytes writes them to a folder of its own, reads them and hands back the reader's result for
// comparison. The tests that need a listing, a stream or a path without a usable file call the
// reader themselves. The warnings collector has to exist before the read whose warnings a test
// compares. Tests on the ExifSampleFileTest fixture run once per byte order, the others once.
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kDqt = 0xDB;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kCom = 0xFE;

// Creates the file or replaces its content, which lets the damaged-file test reuse one name. The
// checks are EXPECT because the function returns a value and ASSERT works only in functions
// returning void. If the file cannot be opened the path is returned all the same, after the
// failure is recorded.
std::string WriteFile(const ZcTempFolder& folder, const std::string& name, const ExifBytes& bytes) {
  const std::string path = folder.File(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return path;
  // An empty vector may have a null data pointer, so nothing is written for it. The file still
  // exists with length 0, which the "empty file" case needs.
  if (!bytes.empty()) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
  return path;
}

// What one read produced. `failed` is the reader's return value, which is false even for a file
// that could not be opened, so ErrorText has to be looked at as well. The places in `info` are
// offsets into its ExifData, not into the file.
struct ReadResult {
  bool failed = false;
  ExifImageInfo info;
  std::string warnings;
};

ReadResult ReadBytes(const ExifBytes& bytes) {
  ZcTempFolder folder;
  const std::string path = WriteFile(folder, "x.jpg", bytes);
  ReadResult result;
  // Declared ahead of the read so that it catches what the read reports; its text is copied out
  // before it goes out of scope.
  ExifWarnings warnings;
  result.failed = ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, result.info, false);
  result.warnings = warnings.Text();
  return result;
}

// The Exif block of the sample file, field by field: ImageDescription "A",
// XPSubject "B" and DateTime in the first directory, an Exif sub-directory
// with UserComment and DateTimeOriginal.
ExifBytes SampleExifBlock(bool bigEndian) {
  // The offsets follow from the sizes: a directory is 2 bytes of count, 12 per entry and 4 for the
  // link to the next. The first one takes 2 + 4 * 12 + 4 = 54 bytes from 8 and ends at 62, where
  // the sub-directory starts; that one takes 30 and ends at 92, where the values start. An added
  // entry shifts everything behind it, and the offsets in the entries must shift too.
  OrderedBytes b(bigEndian);
  b.At(0).Header(8);  // mark, 42, first directory at 8
  b.At(8).U16(4);     // first directory: 4 entries
  // A value of up to 4 bytes sits in the entry itself, padded to 4; longer ones are placed by
  // offset, like the dates.
  b.At(10).EntryBytes(kExifTagImageDescription, kExifFormatString, 2, "A\0\0\0");
  b.At(22).Entry(kExifTagDateTime, kExifFormatString, 20, 92);            // value at 92
  // The same bytes serve both byte orders, since the wide texts are little-endian even in an "MM"
  // block.
  b.At(34).EntryBytes(kExifTagXPSubject, kExifFormatByte, 4, "B\0\0\0");  // UTF-16LE "B", 0
  b.At(46).Entry(kExifTagExifOffset, kExifFormatULong, 1, 62);            // sub-directory at 62
  b.At(58).U32(0);                                                        // no next directory
  b.At(62).U16(2);                                                        // Exif sub-directory: 2 entries
  b.At(64).Entry(kExifTagUserComment, kExifFormatUndefined, 16, 132);     // value at 132
  // This directory is walked after the first one, so its date replaces the DateTime there and 2002
  // is what the tests expect.
  b.At(76).Entry(kExifTagDateTimeOriginal, kExifFormatString, 20, 112);   // value at 112
  b.At(88).U32(0);                                                        // no next directory
  b.At(92).Text("2001:01:01 01:01:01", 20);
  b.At(112).Text("2002:02:02 02:02:02", 20);
  // 16 bytes are the 8-byte identifier, "hello", two blanks and the literal's own closing NUL. The
  // blanks are there to be trimmed: the tests expect "hello".
  b.At(132).Text("ASCII\0\0\0hello  ", 16);  // identifier, text, blanks
  b.At(148);
  return b.Data();
}

// A whole file around the sample block: JFIF, Exif, a comment, a table, the
// frame header (480 lines of 640, three components), the scan.
ExifBytes SampleFile(bool bigEndian) {
  JpegBytes file;
  file.Soi();
  // The length is given because the text holds zero bytes, at the first of which a plain C string
  // would end.
  file.Section(kApp0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  file.Exif(SampleExifBlock(bigEndian));
  file.Section(kCom, std::string("Sample"));
  // A quantization table of 8-bit values is one byte of precision and table number followed by 64
  // values.
  file.Section(kDqt, ExifBytes(65, 1));
  file.Frame(480, 640, 3);
  file.Section(kDht, ExifBytes(20, 0));
  file.ScanAndEnd();
  return file.Data();
}

// A file whose Exif data holds numbers, a GPS directory and a thumbnail
// directory with its thumbnail, as a camera writes them.
ExifBytes CameraFile(bool big) {
  // The last number of a sub-directory entry is the index of its target in the list given to
  // LayOut below: 1 is `exif`, 2 is `gps`. Changing the order of that list means changing these
  // numbers and `first.next`.
  TestDirectory first{{
      {kExifTagMake, kExifFormatString, 4, Text("Cam", 4)},
      {kExifTagOrientation, kExifFormatUShort, 1, U16s(big, {6})},
      {kExifTagXResolution, kExifFormatURational, 1, U32s(big, {300, 1})},
      {kExifTagExifOffset, kExifFormatULong, 1, {}, 1},
      {kExifTagGpsInfo, kExifFormatULong, 1, {}, 2},
  }};
  first.next = 3;
  // These give the sensor width checked later: 3000 pixels at 1000 per inch (unit 2) are 3 inches,
  // or 76.2 mm.
  TestDirectory exif{{
      {kExifTagExposureTime, kExifFormatURational, 1, U32s(big, {1, 100})},
      {kExifTagFocalPlaneXResolution, kExifFormatURational, 1, U32s(big, {1000, 1})},
      {kExifTagFocalPlaneResolutionUnit, kExifFormatUShort, 1, U16s(big, {2})},
      {kExifTagPixelXDimension, kExifFormatUShort, 1, U16s(big, {3000})},
  }};
  // 48 degrees, 51 minutes and 235/10 = 23.5 seconds north. There is no longitude, so the record's
  // stays 0, and no altitude reference, which the listing shows as above sea level.
  TestDirectory gps{{
      {kExifGpsLatitudeRef, kExifFormatString, 2, Text("N", 2)},
      {kExifGpsLatitude, kExifFormatURational, 3, U32s(big, {48, 1, 51, 1, 235, 10})},
      {kExifGpsAltitude, kExifFormatURational, 1, U32s(big, {125, 1})},
  }};
  // The offset counts from the start of the TIFF block, not of the file; 400 + 6 is the block's
  // length of 406.
  TestDirectory thumbnail{{
      {kExifTagThumbnailOffset, kExifFormatULong, 1, U32s(big, {400})},
      {kExifTagThumbnailLength, kExifFormatULong, 1, U32s(big, {6})},
  }};
  // The four directories and their longer values need at least 256 bytes: 8 of header, 24 of
  // counts and links, 14 entries of 12, and 56 of values. They must stay below 400, or the
  // thumbnail copied there would overwrite them.
  ExifBytes block = LayOut(big, {first, exif, gps, thumbnail}, 406);
  // An empty JPEG, start and end of image only, with two bytes of padding. The tests look at its
  // first and fourth bytes, 0xFF and 0xD9.
  const ExifBytes thumbnailBytes = {0xFF, 0xD8, 0xFF, 0xD9, 0, 0};
  std::copy(thumbnailBytes.begin(), thumbnailBytes.end(), block.begin() + 400);
  return JpegBytes().Soi().Exif(block).Frame(2000, 3000, 3).ScanAndEnd().Data();
}

// The parameter is true for a big-endian ("MM") Exif block and false for "II"; the JPEG markers
// and lengths around it are big-endian in both cases.
class ExifSampleFileTest : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(BothOrders, ExifSampleFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) { return order.param ? "MM" : "II"; });

TEST_P(ExifSampleFileTest, ReadsFrameCommentAndExifTexts) {
  const ReadResult r = ReadBytes(SampleFile(GetParam()));
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.warnings, "");
  EXPECT_EQ(r.info.ErrorText, ZcString(""));
  EXPECT_EQ(r.info.ImageHeight, 480);
  EXPECT_EQ(r.info.ImageWidth, 640);
  EXPECT_EQ(r.info.IsColor, 1);
  EXPECT_EQ(r.info.FrameMarker, 0xC0);
  EXPECT_EQ(r.info.Comment, ZcString("Sample"));
  EXPECT_EQ(r.info.ImageDescription, ZcString("A"));
  EXPECT_EQ(r.info.XPSubject, ZcString("B"));
  EXPECT_EQ(r.info.UserComment, ZcString("hello"));
  EXPECT_EQ(r.info.DateTime, ZcString("2002:02:02 02:02:02"));
  ASSERT_TRUE(r.info.ExifData);
  // The place is an offset into ExifData. Comparing it as a C string works because the date's 20
  // bytes include its NUL.
  EXPECT_STREQ(reinterpret_cast<const char*>(r.info.ExifData->data() + r.info.DateValueLocation),
               "2002:02:02 02:02:02");

  ZcString text("old text");
  // Despite its name the call replaces the old text. The result is the user comment, the
  // description and the subject joined by blanks; the JPEG comment "Sample" and the dates are not
  // part of it.
  ExifAppendTextFields(r.info, text);
  EXPECT_EQ(text, ZcString("hello A B"));
}

TEST_P(ExifSampleFileTest, ReadsNumbersGpsAndThumbnailAndListsWhenAsked) {
  ZcTempFolder folder;
  const std::string path = WriteFile(folder, "camera.jpg", CameraFile(GetParam()));
  ExifImageInfo info;
  ExifWarnings warnings;
  EXPECT_FALSE(ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, info, true));
  EXPECT_EQ(warnings.Text(), "");
  EXPECT_EQ(info.Make, ZcString("Cam"));
  EXPECT_EQ(info.Orientation, 6);
  EXPECT_EQ(info.XResolution, 300.0);
  EXPECT_EQ(info.ExposureTime, 0.01);
  // This is 76.2 rounded to single precision, so the exact comparison also pins that the width
  // passes through a float.
  EXPECT_EQ(info.SensorWidth, 76.19999694824219);
  EXPECT_DOUBLE_EQ(info.Latitude, 48.0 + 51.0 / 60.0 + 23.5 / 3600.0);
  EXPECT_EQ(info.Altitude, 125.0);
  EXPECT_EQ(info.ThumbnailLength, 6u);
  ASSERT_TRUE(info.ExifData);
  EXPECT_EQ((*info.ExifData)[info.ThumbnailData], 0xFF);
  EXPECT_EQ((*info.ExifData)[info.ThumbnailData + 3], 0xD9);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
  // count in the file is 4, but the listing shows the 3 characters before the NUL.
  EXPECT_EQ(info.TagListing.Std().rfind("Directory with # entries: 5\r\nMake = (Format: String [3]) \"Cam\"\r\n", 0),
            0u)
      << info.TagListing.Std();
  EXPECT_NE(info.TagListing.Std().find("Altitude: 125 / 1 Above sea level (125.00000)\r\n"), std::string::npos);

  ExifImageInfo quiet;
  EXPECT_FALSE(ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, quiet, false));
  EXPECT_TRUE(quiet.TagListing.IsEmpty());
}

// The file's reader is the stream's: bytes held in memory read the same,
// the plain part reset first but for the listing option.
TEST_P(ExifSampleFileTest, StreamInMemoryReadsLikeTheFile) {
  ExifBytes bytes = CameraFile(GetParam());
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ExifImageInfo info;
  // Both members are set beforehand to tell the two behaviours apart: ListTagNumbers must survive
  // the reset, and it shows in the listing as "Tag 0x010F" before the name.
  info.Latitude = 7.0;
  info.ListTagNumbers = 1;
  EXPECT_FALSE(ReadExifFromJpegStream(*stream, kExifReadMetadata, info, true));
  EXPECT_EQ(info.ListTagNumbers, 1);
  EXPECT_EQ(info.Make, ZcString("Cam"));
  EXPECT_DOUBLE_EQ(info.Latitude, 48.0 + 51.0 / 60.0 + 23.5 / 3600.0);
  EXPECT_EQ(info.Longitude, 0.0);
  EXPECT_EQ(info.TagListing.Std().rfind("Directory with # entries: 5\r\nTag 0x010F Make = ", 0), 0u);

  // 40 bytes end inside the Exif section, whose announced length then cannot be met.
  ZcPtr<ZcMemoryStream> cut = ZcMake<ZcMemoryStream>(bytes.data(), 40u, false);
  ExifImageInfo cutInfo;
  ExifWarnings warnings;
  EXPECT_TRUE(ReadExifFromJpegStream(*cut, kExifReadMetadata, cutInfo, false));
  EXPECT_EQ(cutInfo.ErrorText, ZcString("Premature end of file?"));
}

// The record keeps the Exif bytes its places refer to: a copy outlives the
// read and the original.
TEST_P(ExifSampleFileTest, CopyKeepsTheDatePlaceValid) {
  ExifImageInfo copy;
  {
    const ReadResult r = ReadBytes(SampleFile(GetParam()));
    CopyImageInfoBlock(copy, r.info);
  }
  ASSERT_TRUE(copy.ExifData);
  EXPECT_STREQ(reinterpret_cast<const char*>(copy.ExifData->data() + copy.DateValueLocation), "2002:02:02 02:02:02");
  EXPECT_EQ(copy.UserComment, ZcString("hello"));
}

TEST(ExifJpegReaderTest, SearchTextOfAFile) {
  ZcTempFolder folder;
  const std::string sample = WriteFile(folder, "sample.jpg", SampleFile(true));
  const std::string plain = WriteFile(folder, "plain.jpg", JpegBytes().Soi().Frame(8, 8, 1).ScanAndEnd().Data());
  ZcString text("old text");
  ReadJpegExifText(ZcString(sample.c_str()), text);
  EXPECT_EQ(text, ZcString("hello A B"));
  ReadJpegExifText(ZcString(plain.c_str()), text);
  EXPECT_EQ(text, ZcString(""));
  // The text is empty after the plain file, so it is filled again; otherwise the next check could
  // not tell clearing from leaving alone.
  text = ZcString("old text");
  ReadJpegExifText(ZcString(folder.File("missing.jpg").c_str()), text);
  EXPECT_EQ(text, ZcString(""));  // the failure message is no searchable text
}

TEST(ExifJpegReaderTest, MissingFileIsCannotOpenAndClearsThePlainPart) {
  ZcTempFolder folder;
  const std::string path = folder.File("missing.jpg");
  ExifImageInfo info;
  info.ImageWidth = 5;
  info.ListTagNumbers = 1;
  info.Make = ZcString("kept");
  // Not being able to open the file is told by ErrorText alone: the return value is false, as
  // after a good read. The numbers are reset, while ListTagNumbers and the text in Make stay.
  EXPECT_FALSE(ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, info, false));
  EXPECT_EQ(info.ErrorText, ZcString(("Cannot open: " + path).c_str()));
  EXPECT_EQ(info.ImageWidth, 0);
  EXPECT_EQ(info.ListTagNumbers, 1);
  EXPECT_EQ(info.Make, ZcString("kept"));
}

// A FIFO or a folder named like a JPEG file is never opened, so the read
// cannot wait for a writer.
TEST(ExifJpegReaderTest, OnlyARegularFileIsOpened) {
  // Opening a FIFO for reading blocks until something opens it for writing, and nothing does here.
  // The watchdog keeps a regression from hanging the whole run.
  ZcTestWatchdog watchdog(30, "reading a FIFO");
  ZcTempFolder folder;
  const std::string fifo = folder.File("pipe.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.File("folder.jpg").c_str(), 0700), 0);
  for (const std::string& path : {fifo, folder.File("folder.jpg")}) {
    ExifImageInfo info;
    EXPECT_FALSE(ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, info, false));
    EXPECT_EQ(info.ErrorText, ZcString(("Cannot open: " + path).c_str()));
  }
}

// The section reader's failures and limits, one file each.
TEST(ExifJpegReaderTest, SectionReading) {
  // ExifSection puts the two length bytes and the identifier in front of the block, so in the
  // cases below the raw bytes before it end with the marker.
  const ExifBytes exifP = [] {
    OrderedBytes b(false);
    b.Header(8).At(8).U16(1);
    b.EntryBytes(kExifTagImageDescription, kExifFormatString, 2, "P\0\0\0");
    b.U32(0);
    return ExifSection(b.Data());
  }();
  // A scan marker with length 2, the smallest valid section. Reading stops with success at the
  // scan, so most of the files need nothing behind it.
  const ExifBytes sos = {0xFF, 0xDA, 0, 2};
  // Builds a start of image and the given numbers of tables, JFIF sections, APP1 sections that are
  // not Exif, and comments, without a scan, so that each case adds its own ending.
  auto sections = [](int dqt, int app0, int app1, int comments) {
    JpegBytes f;
    f.Soi();
    for (int i = 0; i < dqt; ++i) f.Section(kDqt, ExifBytes(4, 0));
    for (int i = 0; i < app0; ++i) f.Section(kApp0, std::string("JFIF"));
    for (int i = 0; i < app1; ++i) f.Section(kApp1, std::string("http://ns.example/xmp"));
    for (int i = 0; i < comments; ++i) f.Section(kCom, std::string("c"));
    return f;
  };
  struct Case {
    const char* name;
    ExifBytes file;
    bool failed;
    const char* error;
    const char* description;  // ImageDescription after the read
  };
  // A length counts its own two bytes: 0 and 1 are impossible, 2 is an empty section, and 9
  // promises 7 bytes where only 2 follow. Six 0xFF before a marker pass and a seventh fails. The
  // scan fits behind 29 tables but not behind 30, whereas 28 tables with 10 sections of other
  // kinds pass, so dropped ones take no place. An end-of-image marker is read with a length like
  // others, hence its two different errors. The last case keeps "P": the Exif section is used when
  // met, and a later failure does not undo it.
  const Case cases[] = {
      {"empty file", {}, true, "Unrecognized type", ""},
      {"end of image first", {0xFF, 0xD9, 0, 2}, true, "Unrecognized type", ""},
      {"six 0xFF before APP1",
       JpegBytes().Soi().Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, kApp1}).Raw(exifP).Raw(sos).Data(), false, "", "P"},
      {"seven 0xFF", JpegBytes().Soi().Raw(ExifBytes(7, 0xFF)).Raw({kApp1}).Raw(exifP).Raw(sos).Data(), true,
       "too many padding bytes!", ""},
      {"marker without 0xFF", JpegBytes().Soi().Raw({kApp1}).Raw(exifP).Raw(sos).Data(), false, "", "P"},
      {"length 0", JpegBytes().Soi().Raw({0xFF, kDqt, 0, 0}).Raw(sos).Data(), true, "invalid marker", ""},
      {"length 1", JpegBytes().Soi().Raw({0xFF, kDqt, 0, 1}).Raw(sos).Data(), true, "invalid marker", ""},
      {"length 2", JpegBytes().Soi().Raw({0xFF, kDqt, 0, 2}).Raw(sos).Data(), false, "", ""},
      {"end of file for a marker", JpegBytes().Soi().Section(kDqt, ExifBytes(4, 0)).Data(), true, "invalid marker", ""},
      {"end of file inside a length", JpegBytes().Soi().Raw({0xFF, kDqt, 0}).Data(), true, "invalid marker", ""},
      {"end of file inside a section", JpegBytes().Soi().Raw({0xFF, kDqt, 0, 9, 1, 2}).Data(), true,
       "Premature end of file?", ""},
      {"end of image, then a length", JpegBytes().Soi().Raw({0xFF, 0xD9, 0, 2}).Raw(sos).Data(), true,
       "No image in jpeg!", ""},
      {"end of image, then nothing", JpegBytes().Soi().Raw({0xFF, 0xD9}).Data(), true, "invalid marker", ""},
      {"29 held sections and the scan", sections(29, 0, 0, 0).Raw(sos).Data(), false, "", ""},
      {"30 held sections", sections(30, 0, 0, 0).Raw(sos).Data(), true, "Too many sections in jpg file", ""},
      {"dropped sections do not count", sections(28, 3, 3, 4).Raw(sos).Data(), false, "", ""},
      {"Exif without reading on after it", JpegBytes().Soi().Raw({0xFF, kApp1}).Raw(exifP).Data(), true,
       "invalid marker", "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadBytes(c.file);
    EXPECT_EQ(r.failed, c.failed);
    EXPECT_EQ(r.info.ErrorText, ZcString(c.error));
    EXPECT_EQ(r.info.ImageDescription, ZcString(c.description));
  }
}

TEST(ExifJpegReaderTest, FirstCommentOnly) {
  struct Case {
    const char* name;
    ExifBytes file;
    std::string comment;
  };
  // Well within what one section can hold, so the 1998 characters expected below come from the
  // limit on the kept comment, not from the file format.
  const std::string a3000(3000, 'a');
  // The CR of a CR LF pair is dropped, while a CR alone becomes '?'. Replacement goes byte by
  // byte: the two bytes 0xC3 0xA9, one character in UTF-8, give two question marks.
  const Case cases[] = {
      {"line ends and a lone CR", JpegBytes().Soi().Section(kCom, std::string("a\r\nb\rc")).ScanAndEnd().Data(),
       "a\nb?c"},
      {"tab passes, other bytes become '?'",
       JpegBytes().Soi().Section(kCom, std::string("x\ty\x01\x7F\xC3\xA9", 7)).ScanAndEnd().Data(), "x\ty????"},
      {"3000 bytes", JpegBytes().Soi().Section(kCom, a3000).ScanAndEnd().Data(), std::string(1998, 'a')},
      {"second comment dropped",
       JpegBytes().Soi().Section(kCom, std::string("one")).Section(kCom, std::string("two")).ScanAndEnd().Data(),
       "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadBytes(c.file);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.info.Comment.Std(), c.comment);
  }
}

TEST(ExifJpegReaderTest, FrameHeaderColourAndTheLastHeaderWins) {
  struct Case {
    uint8_t components;
    int32_t isColor;
  };
  // Of these only three components count as colour; four, as in CMYK files, give 0 just like one.
  for (const Case& c : {Case{1, 0}, Case{3, 1}, Case{4, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.components));
    const ReadResult r = ReadBytes(JpegBytes().Soi().Frame(100, 200, c.components, 0xC2).ScanAndEnd().Data());
    EXPECT_EQ(r.info.IsColor, c.isColor);
    EXPECT_EQ(r.info.ImageHeight, 100);
    EXPECT_EQ(r.info.ImageWidth, 200);
    EXPECT_EQ(r.info.FrameMarker, 0xC2);
  }
  // The second header differs from the first in size, component count and marker, so a value left
  // over from the first would be noticed.
  const ReadResult last = ReadBytes(JpegBytes().Soi().Frame(1, 2, 1).Frame(3, 4, 3, 0xC1).ScanAndEnd().Data());
  EXPECT_EQ(last.info.ImageHeight, 3);
  EXPECT_EQ(last.info.FrameMarker, 0xC1);
}

// Sections too short for what is read from them are warned about and not
// used; the read goes on.
TEST(ExifJpegReaderTest, ShortSectionsAreWarnedAndNotUsed) {
  // Each of the five sections is damaged in another way and yields one warning, in file order. The
  // two cut Exif sections share a message; the last one is long enough but has a 1 where the
  // identifier's second zero belongs.
  const ReadResult r = ReadBytes(JpegBytes()
                                     .Soi()
                                     .Section(0xC0, ExifBytes{8, 0, 1, 0})                  // frame header of 6 bytes
                                     .Section(kApp1, std::string("Ex"))                 // APP1 of 4 bytes
                                     .Section(kApp1, std::string("Exif"))               // "Exif" and no more
                                     .Section(kApp1, std::string("Exif\0\0MM\0*", 10))  // header cut
                                     .Section(kApp1, std::string("Exif\0\1MM\0*\0\0\0\x08", 14))
                                     .ScanAndEnd()
                                     .Data());
  EXPECT_FALSE(r.failed);
  // The short frame header does contain a height of 1 (bytes 0, 1 after the precision 8), so 0
  // shows that none of it was taken.
  EXPECT_EQ(r.info.ImageHeight, 0);
  EXPECT_EQ(r.warnings,
            "Nonfatal Error : Frame header too short\n"
            "Nonfatal Error : APP1 section too short\n"
            "Nonfatal Error : Exif section too short\n"
            "Nonfatal Error : Exif section too short\n"
            "Nonfatal Error : Incorrect Exif header\n");
}

// A second Exif section is read with its own byte order; what it holds
// overwrites the first one's, and the places stay valid in the bytes held.
TEST(ExifJpegReaderTest, SecondExifSectionOverwrites) {
  // Big-endian after a little-endian first section, and with a description only: a byte order
  // carried over from the first section would misread it, and the comment and date can come only
  // from the first.
  OrderedBytes second(true);
  second.Header(8).At(8).U16(1);
  second.EntryBytes(kExifTagImageDescription, kExifFormatString, 2, "Z\0\0\0");
  second.U32(0);
  const ReadResult r =
      ReadBytes(JpegBytes().Soi().Exif(SampleExifBlock(false)).Exif(second.Data()).ScanAndEnd().Data());
  EXPECT_EQ(r.info.ImageDescription, ZcString("Z"));
  EXPECT_EQ(r.info.UserComment, ZcString("hello"));
  ASSERT_TRUE(r.info.ExifData);
  // The date was recorded from the first section, at 112 in its block. The second section has just
  // 34 bytes (2 + 6 + 26), so the record cannot simply swap its held bytes for the newer section's
  // and keep this place valid.
  EXPECT_STREQ(reinterpret_cast<const char*>(r.info.ExifData->data() + r.info.DateValueLocation),
               "2002:02:02 02:02:02");
}

// Every cut of the sample file and many random changes to it: each read ends
// cleanly, reads nothing outside its sections (the sanitizers watch) and
// keeps the places it records inside the bytes it holds.
// The listing is written for every other read, so that its value texts see
// the damage too.
TEST_P(ExifSampleFileTest, CutAndChangedFilesReadSafely) {
  ZcTestWatchdog watchdog(120, "reading damaged JPEG files");
  ZcTempFolder folder;
  const std::string path = folder.File("damaged.jpg");
  ExifWarnings warnings;  // many, and not looked at
  bool listing = false;
  // A failed ASSERT inside the lambda leaves only the lambda, so the loops go on with the next
  // file. The reader's return value is ignored, because damage may or may not make a read fail.
  auto check = [&](const ExifBytes& bytes) {
    WriteFile(folder, "damaged.jpg", bytes);
    ExifImageInfo info;
    listing = !listing;
    ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, info, listing);
    // 0 stands for no place recorded. Otherwise at least one byte must lie at the place, hence the
    // strict comparison; the thumbnail below may end exactly at the end of the held bytes.
    if (info.DateValueLocation != 0) {
      ASSERT_TRUE(info.ExifData);
      EXPECT_LT(info.DateValueLocation, info.ExifData->size());
    }
    if (info.ThumbnailData != 0) {
      ASSERT_TRUE(info.ExifData);
      // Widened to 64 bits before adding, since damaged numbers could make a 32-bit sum wrap round
      // to a small value and pass.
      EXPECT_LE(uint64_t{info.ThumbnailData} + info.ThumbnailLength, info.ExifData->size());
    }
    ZcString text;
    ExifAppendTextFields(info, text);
  };
  // Fixed seeds make each run produce the same changes, so a failure can be repeated; each byte
  // order has a seed of its own.
  std::mt19937 random(GetParam() ? 20261212 : 12122026);
  for (const ExifBytes& sample : {SampleFile(GetParam()), CameraFile(GetParam())}) {
    // Lengths run from 0 to one byte less than the whole file, so the empty file is among the
    // cuts.
    for (size_t length = 0; length < sample.size(); ++length) {
      check(ExifBytes(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    for (int i = 0; i < 1000; ++i) {
      ExifBytes changed = sample;
      // One to four bytes are replaced. The same position may be drawn twice or receive the value
      // it had, so now and then a file stays as it was.
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < changes; ++k) changed[random() % changed.size()] = static_cast<uint8_t>(random());
      check(changed);
    }
  }
}

}  // namespace
