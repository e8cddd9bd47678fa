// The numbers the Exif reader takes from the entries: exposure, aperture,
// ISO, orientation, flash, resolution, the sensor width, the GPS position,
// the thumbnail and the entry listing, on blocks laid out here in both byte
// orders.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/common/ExifDirectory.h"
#include "codecs/common/ExifTags.h"
#include "codecs/common/ExifValues.h"
#include "tests/codecs/common/ExifTestBytes.h"

namespace {

// Wraps the block as an Exif section, parses it into a fresh ExifImageInfo and returns that.
// ListTagNumbers has to be set before the parse, because the listing text is built during it. The
// section is a local that dies on return, so what a test reads from the result afterwards must not
// depend on it.
ExifImageInfo ParseTags(const ExifBytes& block, bool listing = false, uint8_t listTagNumbers = 0) {
  ExifImageInfo info;
  info.ListTagNumbers = listTagNumbers;
  const ExifBytes section = ExifSection(block);
  ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info, listing);
  return info;
}

TestEntry Short(uint16_t tag, bool big, uint16_t value) { return {tag, kExifFormatUShort, 1, U16s(big, {value})}; }
// The numerator goes first and the denominator second, both as 32-bit numbers in the block's
// order. Signed rationals are not built here: tests that need them pass two's complement words to
// U32s.
TestEntry Rational(uint16_t tag, bool big, uint32_t numerator, uint32_t denominator) {
  return {tag, kExifFormatURational, 1, U32s(big, {numerator, denominator})};
}

// The bool parameter is the byte order, true for big-endian. A test must pass it on to the entry
// builders as well as to LayOut, or the values and the directory around them would disagree.
class ExifTagsTest : public testing::TestWithParam<bool> {
 protected:
  bool Big() const { return GetParam(); }
  // A block of one directory holding `entries`.
  ExifImageInfo ParseEntries(const std::vector<TestEntry>& entries) { return ParseTags(LayOut(Big(), {{entries}})); }
};

// Runs each TEST_P body twice and ends the test name with the byte-order mark used, MM or II, so a
// failure shows at once which order broke. The plain TEST cases further down run once.
INSTANTIATE_TEST_SUITE_P(BothOrders, ExifTagsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) { return order.param ? "MM" : "II"; });

// Every tag that sets one member, each in a format a camera or an editor
// writes it in, with the value forms: numbers as they are, integers cut
// toward zero.
TEST_P(ExifTagsTest, EachTagSetsItsMember) {
  const bool big = Big();
  // The exposure bias holds 0xFFFFFFFD, which is -3 as a signed 32-bit number, so -3 / 3 gives -1.
  // Read as unsigned it would come out as a huge positive number.
  const ExifImageInfo info = ParseEntries({
      Rational(kExifTagXResolution, big, 300, 1),
      Rational(kExifTagYResolution, big, 600, 2),
      Short(kExifTagResolutionUnit, big, 3),
      Rational(kExifTagExposureTime, big, 1, 125),
      Rational(kExifTagFNumber, big, 28, 10),
      Short(kExifTagExposureProgram, big, 2),
      {kExifTagCompressedBitsPerPixel, kExifFormatURational, 1, U32s(big, {7, 2})},  // 3.5 -> 3
      {kExifTagExposureBiasValue, kExifFormatSRational, 1, U32s(big, {0xFFFFFFFD, 3})},
      Rational(kExifTagSubjectDistance, big, 35, 10),
      Short(kExifTagMeteringMode, big, 5),
      Short(kExifTagLightSource, big, 9),
      Rational(kExifTagFocalLength, big, 50, 1),
      {kExifTagPixelXDimension, kExifFormatULong, 1, U32s(big, {4000})},
      Short(kExifTagPixelYDimension, big, 3000),
      Short(kExifTagIsoSpeedRatings, big, 400),
      Short(kExifTagOrientation, big, 6),
      Short(kExifTagFlash, big, 0x10),
  });
  EXPECT_EQ(info.XResolution, 300.0);
  EXPECT_EQ(info.YResolution, 300.0);
  EXPECT_EQ(info.ResolutionUnit, 3);
  // The rationals are compared exactly. This holds because one double division rounds correctly:
  // 28.0 / 10.0 is the same double as the literal 2.8. A quotient taken in float, or through a
  // rounded reciprocal, could differ in the last bits and fail.
  EXPECT_EQ(info.ExposureTime, 1.0 / 125.0);
  EXPECT_EQ(info.FNumber, 2.8);
  EXPECT_EQ(info.ExposureProgram, 2);
  EXPECT_EQ(info.CompressedBitsPerPixel, 3);
  EXPECT_EQ(info.ExposureBias, -1.0);
  EXPECT_EQ(info.SubjectDistance, 3.5);
  EXPECT_EQ(info.MeteringMode, 5);
  EXPECT_EQ(info.LightSource, 9);
  EXPECT_EQ(info.FocalLength, 50.0);
  EXPECT_EQ(info.PixelXDimension, 4000);
  EXPECT_EQ(info.PixelYDimension, 3000);
  EXPECT_EQ(info.IsoSpeed, 400);
  EXPECT_EQ(info.Orientation, 6);
  // The flash entry holds 0x10, whose lowest bit is clear, so the flag is 0. Copying the raw value
  // would give 16.
  EXPECT_EQ(info.FlashFired, 0);
  EXPECT_EQ(info.SensorWidth, 0.0);  // no focal-plane resolution
}

// A number that does not fit a signed 32-bit integer gives the lowest one.
TEST_P(ExifTagsTest, IntegerOutOfRangeIsTheLowest) {
  // 3000000000 is above the signed limit of 2147483647. Keeping the low 32 bits would give
  // -1294967296, so the expected INT32_MIN tells a checked conversion from a wrapped one.
  const ExifImageInfo info = ParseEntries({{kExifTagMeteringMode, kExifFormatULong, 1, U32s(Big(), {3000000000u})}});
  EXPECT_EQ(info.MeteringMode, INT32_MIN);
}

// The same numbers stored as Single and Double read the same in both orders.
TEST_P(ExifTagsTest, SingleAndDoubleValuesInTheBlocksOrder) {
  const bool big = Big();
  const ExifImageInfo info = ParseEntries({
      {kExifTagExposureTime, kExifFormatDouble, 1, DoubleValue(big, 1.0 / 3.0)},
      {kExifTagFNumber, kExifFormatSingle, 1, SingleValue(big, 5.6f)},
      {kExifTagFocalLength, kExifFormatDouble, 2, [&] {
         // Two doubles in one value: only the first, 35.5, may reach the member. The 99.0 behind
         // it would show up if the last component won.
         ExifBytes two = DoubleValue(big, 35.5);
         const ExifBytes second = DoubleValue(big, 99.0);
         two.insert(two.end(), second.begin(), second.end());
         return two;
       }()},
  });
  EXPECT_EQ(info.ExposureTime, 1.0 / 3.0);
  // 5.6f widened to double is not the double 5.6, so the expected number takes the same path
  // through float as the stored value.
  EXPECT_EQ(info.FNumber, static_cast<double>(5.6f));
  EXPECT_EQ(info.FocalLength, 35.5);
}

// A value without one whole component reads as 0 and nothing past it: the
// entry here is the block's last 12 bytes (the next-directory offset cut
// off), so a rational read there would run 4 bytes past the block.
TEST_P(ExifTagsTest, ValueWithoutAWholeComponentIsZero) {
  // The first three formats need 8 bytes per component, more than the 4-byte value field holds.
  // ULong would fit, and ignoring the count of 0 would then yield 16843009 from the 0x01010101
  // filler, so it checks the count and not just the bounds.
  for (uint16_t format : {kExifFormatURational, kExifFormatSRational, kExifFormatDouble, kExifFormatULong}) {
    SCOPED_TRACE(format);
    OrderedBytes b(Big());
    b.Header(8);
    b.At(8).U16(1);
    b.Entry(kExifTagFocalLength, format, 0, 0x01010101);
    // The collector is not handed to the parser, so it has to exist before the parse starts.
    // Making a new one in each round keeps one format's warnings out of the next check.
    ExifWarnings warnings;
    const ExifImageInfo info = ParseTags(b.Data());
    EXPECT_EQ(info.FocalLength, 0.0);
    EXPECT_EQ(warnings.Text(), "");
  }
}

// Apex values are base-2 logarithms: the time is 2^-Tv, so 8 gives 1/256 s, and the f-number is
// 2^(Av/2), so 4 gives 4.0 and 2 gives 2.0. They only fill gaps. A stored exposure time wins
// whether it comes before or after the shutter speed, FNumber replaces a value derived from the
// aperture, and the maximum aperture does not replace one already set.
TEST_P(ExifTagsTest, ExposureTimeAndFNumberFromApexValues) {
  const bool big = Big();
  struct Case {
    const char* name;
    std::vector<TestEntry> entries;
    double exposureTime;
    double fNumber;
  };
  const Case cases[] = {
      {"shutter speed 8 alone", {Rational(kExifTagShutterSpeedValue, big, 8, 1)}, 1.0 / 256.0, 0.0},
      {"exposure time first",
       {Rational(kExifTagExposureTime, big, 1, 60), Rational(kExifTagShutterSpeedValue, big, 8, 1)},
       1.0 / 60.0,
       0.0},
      {"exposure time after",
       {Rational(kExifTagShutterSpeedValue, big, 8, 1), Rational(kExifTagExposureTime, big, 1, 60)},
       1.0 / 60.0,
       0.0},
      {"aperture 4, then max aperture",
       {Rational(kExifTagApertureValue, big, 4, 1), Rational(kExifTagMaxApertureValue, big, 2, 1)},
       0.0,
       4.0},
      {"max aperture alone", {Rational(kExifTagMaxApertureValue, big, 2, 1)}, 0.0, 2.0},
      {"FNumber after aperture",
       {Rational(kExifTagApertureValue, big, 4, 1), Rational(kExifTagFNumber, big, 56, 10)},
       0.0,
       5.6},
      {"none", {}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExifImageInfo info = ParseEntries(c.entries);
    // A tolerance is used because the Apex cases go through an exponential, whose last bits may
    // vary between math libraries. The f-numbers are larger, so their rounding steps are larger
    // too and get the wider limit.
    EXPECT_NEAR(info.ExposureTime, c.exposureTime, 1e-15);
    EXPECT_NEAR(info.FNumber, c.fNumber, 1e-14);
  }
}

TEST_P(ExifTagsTest, IsoOrientationAndFlashRules) {
  const bool big = Big();
  struct Case {
    uint16_t tag;
    uint16_t value;
    int32_t expected;
    const char* warning;
  };
  // The cases sit on the edges of each rule. ISO values from 1 to 49 are multiplied by 200, so 49
  // gives 9800, while 50 is taken as it is and 0 stays 0. Orientation accepts 1 to 8; 0 and 9
  // become 0 with a warning. Flash keeps bit 0 alone: 0x18 gives 0, 0x19 gives 1.
  const Case cases[] = {
      {kExifTagIsoSpeedRatings, 1, 200, ""},      {kExifTagIsoSpeedRatings, 49, 9800, ""},
      {kExifTagIsoSpeedRatings, 50, 50, ""},      {kExifTagIsoSpeedRatings, 0, 0, ""},
      {kExifTagOrientation, 6, 6, ""},            {kExifTagOrientation, 1, 1, ""},
      {kExifTagOrientation, 8, 8, ""},            {kExifTagOrientation, 9, 0, "Undefined rotation value 9"},
      {kExifTagOrientation, 0, 0, "Undefined rotation value 0"},
      {kExifTagFlash, 0x18, 0, ""},               {kExifTagFlash, 0x19, 1, ""},
      {kExifTagFlash, 0x05, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.tag << " " << c.value);
    ExifWarnings warnings;
    const ExifImageInfo info = ParseEntries({Short(c.tag, big, c.value)});
    const int32_t got = c.tag == kExifTagIsoSpeedRatings ? info.IsoSpeed
                        : c.tag == kExifTagOrientation   ? info.Orientation
                                                         : info.FlashFired;
    EXPECT_EQ(got, c.expected);
    // An empty expected warning means that nothing at all may be reported. Otherwise the whole
    // text has to match, prefix and line end included, so a second warning would fail the case
    // too.
    EXPECT_EQ(warnings.Text(), *c.warning ? std::string("Nonfatal Error : ") + c.warning + "\n" : "");
  }
}

// The width in millimetres is the larger pixel dimension times the unit's length, divided by the
// focal-plane X resolution. With unit 3, ten millimetres, 300 * 10 / 100 gives 30. The entries
// come in different orders, so the result must not be worked out before the whole section has been
// read. An unknown unit or a missing resolution gives 0.
TEST_P(ExifTagsTest, SensorWidthFromTheFocalPlaneValues) {
  const bool big = Big();
  struct Case {
    const char* name;
    std::vector<TestEntry> entries;
    double sensorWidth;
  };
  // 76.19999694824219 is 76.2 rounded to single precision, and the comparison is exact. The
  // calculation therefore has to pass through float: done wholly in double with 25.4 it would give
  // 76.2 and fail, although the difference means nothing in a picture.
  const Case cases[] = {
      {"inch, 1000 per inch, 3000 x 2000",
       {Short(kExifTagFocalPlaneResolutionUnit, big, 2), Rational(kExifTagFocalPlaneXResolution, big, 1000, 1),
        Short(kExifTagPixelXDimension, big, 3000), Short(kExifTagPixelYDimension, big, 2000)},
       76.19999694824219},
      {"inch, 300 per inch, 300 x 200",
       {Short(kExifTagFocalPlaneResolutionUnit, big, 2), Rational(kExifTagFocalPlaneXResolution, big, 300, 1),
        Short(kExifTagPixelXDimension, big, 300), Short(kExifTagPixelYDimension, big, 200)},
       static_cast<double>(25.4f)},
      {"the larger dimension second",
       {Short(kExifTagPixelXDimension, big, 200), Short(kExifTagPixelYDimension, big, 300),
        Short(kExifTagFocalPlaneResolutionUnit, big, 3), Rational(kExifTagFocalPlaneXResolution, big, 100, 1)},
       30.0},
      {"unknown unit 6",
       {Short(kExifTagFocalPlaneResolutionUnit, big, 6), Rational(kExifTagFocalPlaneXResolution, big, 300, 1),
        Short(kExifTagPixelXDimension, big, 300)},
       0.0},
      {"no focal-plane resolution",
       {Short(kExifTagFocalPlaneResolutionUnit, big, 2), Short(kExifTagPixelXDimension, big, 300)},
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseEntries(c.entries).SensorWidth, c.sensorWidth);
  }
}

// The focal-plane values belong to one Exif section: a second section
// starts afresh.
TEST(ExifSectionStateTest, FocalPlaneValuesDoNotCarryOverToTheNextSection) {
  // One info object takes both sections on purpose, since fresh objects could not show values
  // carried over.
  ExifImageInfo info;
  const ExifBytes first = ExifSection(LayOut(false, {{{Short(kExifTagFocalPlaneResolutionUnit, false, 4),
                                                   Rational(kExifTagFocalPlaneXResolution, false, 10, 1),
                                                   Short(kExifTagPixelXDimension, false, 50)}}}));
  const ExifBytes second = ExifSection(LayOut(true, {{{Rational(kExifTagFocalPlaneXResolution, true, 10, 1)}}}));
  ExifParseHeader(first.data(), static_cast<uint32_t>(first.size()), info);
  // Unit 4 counts as one millimetre, so 50 pixels at 10 per unit give 5.0.
  EXPECT_EQ(info.SensorWidth, 5.0);
  ExifParseHeader(second.data(), static_cast<uint32_t>(second.size()), info);
  // The second section has the same resolution of 10. A remembered dimension and unit, or a width
  // simply left in place, would again give 5.0, so the 0 shows that the width is also written
  // anew.
  EXPECT_EQ(info.SensorWidth, 0.0);  // no dimension and no unit in this section
}

// --- GPS ----------------------------------------------------------------------

struct GpsCase {
  const char* name;
  const char* latitudeRef;  // null: no entry
  const char* longitudeRef;
  uint8_t altitudeRef;
  uint32_t altitudeDenominator;
  double latitude;
  double longitude;
  double altitude;
};

// 48 + 0.85 + 0.0065278 is about 48.85653 degrees, and the longitude is about 2.29444. Both must
// agree with the rationals GpsDirectory writes, where the 23.5 seconds are stored as 235 / 10.
constexpr double kLatitude = 48.0 + 51.0 / 60.0 + 23.5 / 3600.0;
constexpr double kLongitude = 2.0 + 17.0 / 60.0 + 40.0 / 3600.0;

// The usual GPS directory: version, the references and values, in tag
// order; `withVersion` false leaves the version entry out (7 entries).
TestDirectory GpsDirectory(bool big, const GpsCase& c, bool withVersion) {
  TestDirectory gps;
  // Leaving this entry out moves the later ones up by one place, so a reader that went by position
  // instead of tag number would take the wrong values.
  if (withVersion) gps.entries.push_back({0, kExifFormatByte, 4, {2, 3, 0, 0}});
  if (c.latitudeRef) gps.entries.push_back({kExifGpsLatitudeRef, kExifFormatString, 2, Text(c.latitudeRef, 2)});
  gps.entries.push_back({kExifGpsLatitude, kExifFormatURational, 3, U32s(big, {48, 1, 51, 1, 235, 10})});
  if (c.longitudeRef) gps.entries.push_back({kExifGpsLongitudeRef, kExifFormatString, 2, Text(c.longitudeRef, 2)});
  gps.entries.push_back({kExifGpsLongitude, kExifFormatURational, 3, U32s(big, {2, 1, 17, 1, 40, 1})});
  gps.entries.push_back({kExifGpsAltitudeRef, kExifFormatByte, 1, {c.altitudeRef}});
  gps.entries.push_back(
      {kExifGpsAltitude, kExifFormatURational, 1, U32s(big, {125, c.altitudeDenominator})});
  gps.entries.push_back({0x001D, kExifFormatString, 11, Text("2020:01:01", 11)});  // GPSDateStamp
  return gps;
}

TEST_P(ExifTagsTest, GpsPositionByTagWithOrWithoutTheVersionEntry) {
  const bool big = Big();
  // The two axes treat an unclear reference differently. Latitude is positive only for N, so a
  // zero or missing reference gives a southern position; longitude is negative only for W, so the
  // same gap gives an eastern one. An altitude with denominator 0 reads as 0 instead of being
  // divided.
  const GpsCase cases[] = {
      {"north, east, above", "N", "E", 0, 1, kLatitude, kLongitude, 125.0},
      {"south, west, below", "S", "W", 1, 1, -kLatitude, -kLongitude, -125.0},
      {"references zero", "\0", "\0", 0, 1, -kLatitude, kLongitude, 125.0},
      {"references missing", nullptr, nullptr, 0, 1, -kLatitude, kLongitude, 125.0},
      {"altitude over 0", "N", "E", 1, 0, kLatitude, kLongitude, 0.0},
  };
  for (const GpsCase& c : cases) {
    for (bool withVersion : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (withVersion ? ", with version" : ", without version"));
      // The last field of the GPS entry is the index of a directory in the list given to LayOut,
      // which writes that directory's offset as the value. That is why the entry has no bytes of
      // its own.
      TestDirectory first{{Short(kExifTagOrientation, big, 1), {kExifTagGpsInfo, kExifFormatULong, 1, {}, 1}}};
      ExifWarnings warnings;
      const ExifImageInfo info = ParseTags(LayOut(big, {first, GpsDirectory(big, c, withVersion)}));
      EXPECT_EQ(warnings.Text(), "");
      // The header takes 8 bytes, the entry count 2, two entries 12 each and the next-directory
      // offset 4, so the GPS directory starts at 38, right behind the first one.
      EXPECT_EQ(info.GpsIfdOffset, 8 + 2 + 24 + 4);
      EXPECT_DOUBLE_EQ(info.Latitude, c.latitude);
      EXPECT_DOUBLE_EQ(info.Longitude, c.longitude);
      EXPECT_EQ(info.Altitude, c.altitude);
      EXPECT_EQ(info.Orientation, 1);
    }
  }
}

TEST_P(ExifTagsTest, GpsListingLines) {
  const bool big = Big();
  const GpsCase below = {"", "N", "W", 1, 1, 0, 0, 0};
  TestDirectory first{{{kExifTagGpsInfo, kExifFormatULong, 1, {}, 1}}};
  const ExifImageInfo info = ParseTags(LayOut(big, {first, GpsDirectory(big, below, true)}), true);
  const std::string listing = info.TagListing.StdCopy();
  // The three lines must follow one another in this order, starting on a new line. The text shows
  // the raw rationals, so the seconds stay 235 / 10, while the result in brackets carries the sign
  // and five decimals.
  EXPECT_NE(listing.find("\r\nLatitude: degrees 48 / 1 minutes 51 / 1 seconds 235 / 10 N (48.85653)\r\n"
                         "Longitude: degrees 2 / 1 minutes 17 / 1 seconds 40 / 1 W (-2.29444)\r\n"
                         "Altitude: 125 / 1 Below sea level (-125.00000)\r\n"),
            std::string::npos)
      << listing;
}

// The GPS directory is checked like any other: one that does not fit the
// block sets nothing, an entry whose value lies outside is passed over with
// its warning, and a value too short for the altitude leaves it alone.
TEST_P(ExifTagsTest, DamagedGpsDirectories) {
  const bool big = Big();
  {
    OrderedBytes b(big);
    b.Header(8);
    b.At(8).U16(1);
    // The block ends at byte 26, so offset 1000 lies far outside it. The offset is still recorded
    // in GpsIfdOffset; a nonzero value there does not prove that a GPS directory was read.
    b.Entry(kExifTagGpsInfo, kExifFormatULong, 1, 1000);
    b.U32(0);
    ExifWarnings warnings;
    const ExifImageInfo info = ParseTags(b.Data());
    EXPECT_EQ(warnings.Text(), "Nonfatal Error : Illegally sized directory\n");
    EXPECT_EQ(info.GpsIfdOffset, 1000);
    EXPECT_EQ(info.Latitude, 0.0);
  }
  {
    TestDirectory first{{{kExifTagGpsInfo, kExifFormatULong, 1, {}, 1}}};
    TestDirectory gps{{
        {kExifGpsLatitudeRef, kExifFormatString, 2, Text("N", 2)},
        {kExifGpsLatitude, kExifFormatURational, 2, U32s(big, {10, 1, 30, 1})},  // no seconds
        {kExifGpsAltitude, kExifFormatURational, 0, {}},                          // no whole value
    }};
    ExifWarnings warnings;
    const ExifImageInfo info = ParseTags(LayOut(big, {first, gps}));
    EXPECT_EQ(warnings.Text(), "");
    // 10 degrees and 30 minutes give 10 + 30 / 60 = 10.5. The missing seconds count as zero and do
    // not void the latitude, and the short values raise no warning.
    EXPECT_EQ(info.Latitude, 10.5);
    EXPECT_EQ(info.Longitude, 0.0);
    EXPECT_EQ(info.Altitude, 0.0);
  }
  {
    OrderedBytes b(big);
    b.Header(8);
    b.At(8).U16(1);
    b.Entry(kExifTagGpsInfo, kExifFormatULong, 1, 26);
    b.U32(0);
    b.At(26).U16(1);
    // The second directory runs from 26 to 44, where the block ends. The 24 bytes claimed at 40
    // would reach 64, so the entry is dropped although its first 4 bytes lie inside.
    b.Entry(kExifGpsLongitude, kExifFormatURational, 3, 40);  // 24 bytes at 40: past the end
    b.U32(0);
    b.At(44);
    ExifWarnings warnings;
    const ExifImageInfo info = ParseTags(b.Data());
    EXPECT_EQ(warnings.Text(), "Nonfatal Error : Illegal value pointer for tag 0004\n");
    EXPECT_EQ(info.Longitude, 0.0);
  }
}

// --- Thumbnail and the thumbnail's directory ------------------------------------

// Offset 500 and length 300 in the next (thumbnail) directory, which also
// names its own resolution.
std::vector<TestDirectory> ThumbnailDirectories(bool big, bool lengthInFirst) {
  TestDirectory first{{Rational(kExifTagXResolution, big, 300, 1), Rational(kExifTagYResolution, big, 300, 1),
                       Short(kExifTagResolutionUnit, big, 2)}};
  // Links the directories by index: the thumbnail's directory becomes the one that the first
  // directory's next offset points to.
  first.next = 1;
  TestDirectory thumbnail{{{kExifTagThumbnailOffset, kExifFormatULong, 1, U32s(big, {500})},
                           Rational(kExifTagXResolution, big, 72, 1), Rational(kExifTagYResolution, big, 72, 1),
                           Short(kExifTagResolutionUnit, big, 3)}};
  // With lengthInFirst the length sits in the picture's own directory, apart from the offset. The
  // pair is then incomplete in the thumbnail's directory and must not be put together across the
  // two.
  const TestEntry length{kExifTagThumbnailLength, kExifFormatULong, 1, U32s(big, {300})};
  (lengthInFirst ? first : thumbnail).entries.push_back(length);
  return {first, thumbnail};
}

TEST_P(ExifTagsTest, ThumbnailIsRecordedOnlyWhenItLiesInsideTheBlock) {
  const bool big = Big();
  struct Case {
    uint32_t blockLength;
    bool lengthInFirst;
    bool recorded;
  };
  // The thumbnail ends at 500 + 300 = 800, so a block of 800 bytes just holds it and one of 799 is
  // a byte short. The last case has room enough and fails only because of where the length is
  // stored.
  const Case cases[] = {{700, false, false}, {799, false, false}, {800, false, true}, {900, false, true},
                        {900, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blockLength << (c.lengthInFirst ? ", length in the first" : ""));
    ExifBytes block = LayOut(big, ThumbnailDirectories(big, c.lengthInFirst), c.blockLength);
    if (c.blockLength >= 800) {
      // Marks the thumbnail's first two bytes with the JPEG start marker, so that the check below
      // can tell whether the recorded position really leads to byte 500 of the block.
      block[500] = 0xFF;
      block[501] = 0xD8;
    }
    const ExifImageInfo info = ParseTags(block);
    if (!c.recorded) {
      EXPECT_EQ(info.ThumbnailData, 0u);
      EXPECT_EQ(info.ThumbnailLength, 0u);
      continue;
    }
    EXPECT_EQ(info.ThumbnailLength, 300u);
    ASSERT_TRUE(info.ExifData);
    // ThumbnailData is a position within ExifData and need not be 500, so the bytes are looked up
    // through it. The ASSERT forms leave the test before a null pointer or a position past the end
    // could be used.
    ASSERT_LE(info.ThumbnailData + 300, info.ExifData->size());
    EXPECT_EQ((*info.ExifData)[info.ThumbnailData], 0xFF);
    EXPECT_EQ((*info.ExifData)[info.ThumbnailData + 1], 0xD8);
  }
}

TEST_P(ExifTagsTest, ThumbnailDirectoryKeepsThePicturesResolution) {
  const ExifImageInfo info = ParseTags(LayOut(Big(), ThumbnailDirectories(Big(), false), 900));
  // The thumbnail's directory holds 72 by 72 with unit 3 and is read after the first one. Without
  // a guard the last values read would win and describe the thumbnail instead of the picture.
  EXPECT_EQ(info.XResolution, 300.0);
  EXPECT_EQ(info.YResolution, 300.0);
  EXPECT_EQ(info.ResolutionUnit, 2);
}

// --- Listing ------------------------------------------------------------------

TEST_P(ExifTagsTest, ListingOfEveryFormat) {
  const bool big = Big();
  // The signed values are given as two's complement words: 0xFFFE is -2, 0xFFFFFF85 is -123 and
  // the byte 0x80 is -128. The XPTitle bytes hold two-byte characters, low byte first, in both
  // block orders, so they must not be swapped.
  TestDirectory first{{
      {kExifTagMake, kExifFormatString, 6, Text("AB\1\2C\0", 6)},
      {kExifTagModel, kExifFormatString, 5, Text("x\0\1y\0", 5)},
      {kExifTagXPTitle, kExifFormatByte, 8, Text("H\0i\0 \0\0\0", 8)},
      {0x9000, kExifFormatUndefined, 4, Text("0230", 4)},
      {kExifTagPixelXDimension, kExifFormatUShort, 2, U16s(big, {640, 480})},
      {kExifTagPixelYDimension, kExifFormatULong, 1, U32s(big, {4000000000u})},
      {kExifTagExposureTime, kExifFormatURational, 2, U32s(big, {1, 250, 10, 3})},
      {kExifTagFNumber, kExifFormatURational, 1, U32s(big, {28, 10})},
      {kExifTagExposureBiasValue, kExifFormatSRational, 1, U32s(big, {0xFFFFFFFF, 3})},
      {0x9214, kExifFormatSShort, 2, U16s(big, {0xFFFE, 7})},  // SubjectArea
      {kExifTagFocalLength, kExifFormatDouble, 1, DoubleValue(big, 35.25)},
      {0x1234, kExifFormatSByte, 1, {0x80}},
      {0xA405, kExifFormatSLong, 1, U32s(big, {0xFFFFFF85})},
      {0xA20F, kExifFormatSingle, 1, SingleValue(big, 0.5f)},
      {kExifTagExifOffset, kExifFormatULong, 1, {}, 1},
  }};
  TestDirectory exif{{{kExifTagSubSecTimeOriginal, kExifFormatString, 3, Text("42\0", 3)}}};
  const ExifImageInfo info = ParseTags(LayOut(big, {first, exif}), true, 1);
  // A single rational is listed as its quotient with five decimals, several as numerator /
  // denominator pairs. String and Undefined entries show a count one below the stored one, 6
  // becoming 5, while Byte keeps its 8. In Make the bytes 1 and 2 come out as ?1; in Model a zero
  // byte followed by 1 leaves no mark. The Exif directory's offset is 8 + 2 + 15 * 12 + 4 = 194.
  EXPECT_EQ(std::string(info.TagListing.Std()),
            "Directory with # entries: 15\r\n"
            "Tag 0x010F Make = (Format: String [5]) \"AB?1C\"\r\n"
            "Tag 0x0110 Model = (Format: String [4]) \"xy\"\r\n"
            "Tag 0x9C9B XPTitle = (Format: Byte [8]) \"Hi\"\r\n"
            "Tag 0x9000 ExifVersion = (Format: Undefined [3]) \r\n"
            "Tag 0xA002 ExifImageWidth = (Format: UShort [2]) 640 ,480\r\n"
            "Tag 0xA003 ExifImageLength = (Format: ULong [1]) 4000000000\r\n"
            "Tag 0x829A ExposureTime = (Format: URational [2]) 1 / 250 ,10 / 3\r\n"
            "Tag 0x829D FNumber = (Format: URational [1]) 2.80000\r\n"
            "Tag 0x9204 ExposureBiasValue = (Format: SRational [1]) -0.33333\r\n"
            "Tag 0x9214 SubjectArea = (Format: SShort [2]) -2 ,7\r\n"
            "Tag 0x920A FocalLength = (Format: Double [1]) 35.25000\r\n"
            "Tag 0x1234 Unknown tag 0x1234 Value = (Format: SByte [1]) -128\r\n"
            "Tag 0xA405 FocalLength mm = (Format: SLong [1]) -123\r\n"
            "Tag 0xA20F FocalPlaneYResolution = (Format: Single [1]) 0.50000\r\n"
            "Tag 0x8769 ExifOffset = (Format: ULong [1]) 194\r\n"
            "Directory with # entries: 1\r\n"
            "Tag 0x9291 SubSecTimeOriginal = (Format: String [2]) \"42\"\r\n");
}

TEST(ExifListingTest, UnknownTagWithoutTagNumbersAndNoListingWhenOff) {
  const ExifBytes block = LayOut(false, {{{{0x1234, kExifFormatUShort, 1, U16s(false, {5})}}}});
  // With tag numbers off the "Tag 0x1234" prefix goes, but an unknown tag still shows its number,
  // because that is part of the name made up for it.
  EXPECT_EQ(ParseTags(block, true).TagListing.Std(),
            "Directory with # entries: 1\r\n"
            "Unknown tag 0x1234 Value = (Format: UShort [1]) 5\r\n");
  EXPECT_TRUE(ParseTags(block, false).TagListing.IsEmpty());
}

TEST(ExifListingTest, TagNamesAreSearchedFromTheFirstRow) {
  EXPECT_STREQ(ExifTagName(0x0100), "ImageWidth");
  EXPECT_STREQ(ExifTagName(0x9214), "SubjectArea");
  EXPECT_STREQ(ExifTagName(0x920A), "FocalLength");
  EXPECT_STREQ(ExifTagName(0xA434), "Lens model");
  EXPECT_STREQ(ExifTagName(0xEA1C), "Padding");
  // A number without a name gives a null pointer, not an empty string, so a caller has to test the
  // result before printing it. 0x0000 lies below the named tags checked here and 0x8830 between
  // them.
  EXPECT_EQ(ExifTagName(0x0000), nullptr);
  EXPECT_EQ(ExifTagName(0x8830), nullptr);
}

}  // namespace
