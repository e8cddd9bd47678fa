// The Exif reader on files written by other programs: the JPEG files of
// corpus/exif, whose Exif data exiftool wrote, against exiftool's own reading
// of them (FILE.json, `exiftool -n -j -G1`). Numbers agree to 1e-9
// relative, texts exactly; the manifest names the fields where the reader
// differs on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/common/ExifJpegReader.h"
#include "tests/codecs/common/ExifTestBytes.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the Exif reader's record of each corpus JPEG against a reference. The manifest gives the
// rows; for each one the reference JSON is parsed into a map of key to text, the JPEG is read, and
// two tables pair the map's keys with the record's fields. Values that are derived or chosen
// between keys, and the thumbnail's bytes, are checked after the tables. A second test uses no
// reference: it reads two files that differ in byte order and compares their records with each
// other.
std::string ExifCorpusFolder() { return CorpusFolder() + "/exif"; }

// One object of exiftool's JSON: keys to values, a string's text unescaped,
// any other value as written (numbers, true, false).
class ExiftoolJson {
 public:
  // Parses the whole text at once. The object must be flat: Bare would cut a list value at its
  // first comma. The loop ends at the first member not followed by another quoted key, and a key
  // that comes twice keeps its later value.
  explicit ExiftoolJson(const std::string& text) : m_Text(text) {
    Skip('[');
    Skip('{');
    while (Peek() == '"') {
      const std::string key = String();
      Skip(':');
      m_Values[key] = Peek() == '"' ? String() : Bare();
      if (Peek() == ',') Skip(',');
    }
    Skip('}');
  }

  bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
  // A key that is absent makes at() throw, which ends the whole test and not just the row, so ask
  // Has first where a key may be missing.
  const std::string& Text(const std::string& key) const { return m_Values.at(key); }
  // Works for quoted numbers too, since both kinds of value are stored as text; text that does not
  // start with a number throws.
  double Number(const std::string& key) const { return std::stod(m_Values.at(key)); }

 private:
  // Moves past white space before looking, so callers may use it for that alone. The end of the
  // text reads as '\0', which matches no expected character.
  char Peek() {
    while (m_Place < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_Place]))) ++m_Place;
    return m_Place < m_Text.size() ? m_Text[m_Place] : '\0';
  }
  // Returns void because ASSERT_EQ needs it. A mismatch leaves only this function: the failure is
  // recorded, the place stays, and the parse goes on.
  void Skip(char c) {
    ASSERT_EQ(Peek(), c) << "at " << m_Place;
    ++m_Place;
  }
  std::string String() {
    Skip('"');
    std::string value;
    // Walks the characters directly and not through Peek, which would drop the spaces inside a
    // text.
    while (m_Place < m_Text.size() && m_Text[m_Place] != '"') {
      char c = m_Text[m_Place++];
      // The escape is taken before the loop looks for the closing quote, so a\"b gives a"b and
      // does not end at the b's quote.
      if (c == '\\' && m_Place < m_Text.size()) {
        c = m_Text[m_Place++];
        EXPECT_NE(c, 'u') << "escaped unit: not in this corpus";
        if (c == 'n') c = '\n';
      }
      value.push_back(c);
    }
    ++m_Place;
    return value;
  }
  std::string Bare() {
    // Called only to pass the white space, so that start lies on the value's first character.
    Peek();
    const size_t start = m_Place;
    while (m_Place < m_Text.size() && m_Text[m_Place] != ',' && m_Text[m_Place] != '}' &&
           !std::isspace(static_cast<unsigned char>(m_Text[m_Place]))) {
      ++m_Place;
    }
    return m_Text.substr(start, m_Place - start);
  }

  // A copy, so the object may be built from a temporary string, as Check does.
  std::string m_Text;
  size_t m_Place = 0;
  std::map<std::string, std::string> m_Values;
};

struct ManifestRow {
  std::string file;
  std::string reference;
  // Keys as the reference spells them, compared exactly: a space after a comma in the manifest
  // would become part of the key.
  std::vector<std::string> notCompared;
  std::string note;
};

std::vector<ManifestRow> ReadManifest() {
  std::istringstream lines(ZcReadTestFile(ExifCorpusFolder() + "/MANIFEST.tsv"));
  std::vector<ManifestRow> rows;
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    // getline yields no cell after a final tab, so a row with an empty note has three fields and
    // fails here. An empty third column is fine: it gives an empty cell, and so no skipped keys. A
    // bad line is reported and the rest are still read.
    if (fields.size() != 4) {
      ADD_FAILURE() << "manifest line: " << line;
      continue;
    }
    ManifestRow row{fields[0], fields[1], {}, fields[3]};
    std::istringstream keys(fields[2]);
    while (std::getline(keys, cell, ',')) row.notCompared.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

// The tolerance scales with the expected value: 72 allows 7.2e-8, and 0 allows nothing but 0. A
// NaN fails, as it compares false.
void ExpectClose(double got, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(got - expected), 1e-9 * std::fabs(expected)) << what << ": " << got << " against " << expected;
}

// The record's numbers and texts, by exiftool's key.
struct NumberField {
  const char* key;
  // A plain function pointer, so that integer and floating fields share one table; the lambdas
  // capture nothing and convert to it.
  double (*get)(const ExifImageInfo&);
};
struct TextField {
  const char* key;
  ZcString ExifImageInfo::*member;
};

const NumberField kNumbers[] = {
    {"File:ImageWidth", [](const ExifImageInfo& i) { return double(i.ImageWidth); }},
    {"File:ImageHeight", [](const ExifImageInfo& i) { return double(i.ImageHeight); }},
    {"IFD0:Orientation", [](const ExifImageInfo& i) { return double(i.Orientation); }},
    {"IFD0:XResolution", [](const ExifImageInfo& i) { return i.XResolution; }},
    {"IFD0:YResolution", [](const ExifImageInfo& i) { return i.YResolution; }},
    {"IFD0:ResolutionUnit", [](const ExifImageInfo& i) { return double(i.ResolutionUnit); }},
    {"ExifIFD:ISO", [](const ExifImageInfo& i) { return double(i.IsoSpeed); }},
    {"ExifIFD:ExposureProgram", [](const ExifImageInfo& i) { return double(i.ExposureProgram); }},
    {"ExifIFD:CompressedBitsPerPixel", [](const ExifImageInfo& i) { return double(i.CompressedBitsPerPixel); }},
    {"ExifIFD:ExposureCompensation", [](const ExifImageInfo& i) { return i.ExposureBias; }},
    {"ExifIFD:SubjectDistance", [](const ExifImageInfo& i) { return i.SubjectDistance; }},
    {"ExifIFD:MeteringMode", [](const ExifImageInfo& i) { return double(i.MeteringMode); }},
    {"ExifIFD:LightSource", [](const ExifImageInfo& i) { return double(i.LightSource); }},
    {"ExifIFD:FocalLength", [](const ExifImageInfo& i) { return i.FocalLength; }},
    {"ExifIFD:ExifImageWidth", [](const ExifImageInfo& i) { return double(i.PixelXDimension); }},
    {"ExifIFD:ExifImageHeight", [](const ExifImageInfo& i) { return double(i.PixelYDimension); }},
    {"Composite:GPSLatitude", [](const ExifImageInfo& i) { return i.Latitude; }},
    {"Composite:GPSLongitude", [](const ExifImageInfo& i) { return i.Longitude; }},
    {"Composite:GPSAltitude", [](const ExifImageInfo& i) { return i.Altitude; }},
    {"IFD1:ThumbnailLength", [](const ExifImageInfo& i) { return double(i.ThumbnailLength); }},
};

const TextField kTexts[] = {
    {"IFD0:ImageDescription", &ExifImageInfo::ImageDescription},
    {"IFD0:Make", &ExifImageInfo::Make},
    {"IFD0:Model", &ExifImageInfo::Model},
    {"IFD0:XPTitle", &ExifImageInfo::XPTitle},
    {"IFD0:XPComment", &ExifImageInfo::XPComment},
    {"IFD0:XPAuthor", &ExifImageInfo::XPAuthor},
    {"IFD0:XPKeywords", &ExifImageInfo::XPKeywords},
    {"IFD0:XPSubject", &ExifImageInfo::XPSubject},
    {"ExifIFD:LensMake", &ExifImageInfo::LensMake},
    {"ExifIFD:LensModel", &ExifImageInfo::LensModel},
    {"ExifIFD:UserComment", &ExifImageInfo::UserComment},
    {"ExifIFD:SubSecTimeOriginal", &ExifImageInfo::SubSecTimeOriginal},
    // The date of the Exif directory, walked after the first one's.
    {"ExifIFD:DateTimeOriginal", &ExifImageInfo::DateTime},
};

class ExifCorpusTest : public testing::Test {
 protected:
  void Check(const ManifestRow& row) {
    // Set before anything else, because Compared reads the row through it.
    m_Row = &row;
    const std::string path = ExifCorpusFolder() + "/" + row.file;
    const ExiftoolJson json(ZcReadTestFile(ExifCorpusFolder() + "/" + row.reference));
    ExifImageInfo info;
    ExifWarnings warnings;
    // The reader returns true on failure. A failed ASSERT leaves only Check, so the rows after
    // this one are still tested.
    ASSERT_FALSE(ReadExifFromJpegFile(ZcString(path.c_str()), kExifReadMetadata, info, false)) << info.ErrorText.Std();
    EXPECT_EQ(warnings.Text(), "");

    for (const NumberField& field : kNumbers) {
      // Compared comes first, so a key the manifest lists may be missing from the reference. The
      // checks after the two tables ignore that list: their keys must be in every reference.
      if (Compared(field.key)) ExpectClose(field.get(info), json.Number(field.key), field.key);
    }
    for (const TextField& field : kTexts) {
      if (!Compared(field.key)) continue;
      EXPECT_EQ((info.*field.member).Std(), json.Text(field.key)) << field.key;
    }
    EXPECT_EQ(info.IsColor, json.Number("File:ColorComponents") == 3 ? 1 : 0);
    // Any of the three lowest bits counts as fired: 25 & 7 is 1 and gives 1, while 16 & 7 is 0 and
    // gives 0.
    EXPECT_EQ(info.FlashFired, (static_cast<int>(json.Number("ExifIFD:Flash")) & 7) != 0 ? 1 : 0);

    // Exposure time and f-number: stored, or from the APEX values (which
    // exiftool gives as seconds and as an f-number).
    ExpectClose(info.ExposureTime,
                json.Number(json.Has("ExifIFD:ExposureTime") ? "ExifIFD:ExposureTime" : "ExifIFD:ShutterSpeedValue"),
                "exposure time");
    ExpectClose(info.FNumber, json.Number(json.Has("ExifIFD:FNumber") ? "ExifIFD:FNumber" : "ExifIFD:ApertureValue"),
                "f-number");

    // The sensor width: the larger Exif dimension in focal-plane units.
    const double unit = json.Number("ExifIFD:FocalPlaneResolutionUnit") == 3 ? 10.0 : 25.4;
    // The X resolution serves even where the height is larger. With 3000 as the larger side, unit
    // 3 and a resolution of 1500, the width is 3000 x 10 / 1500 = 20 mm.
    const double largest = std::max(json.Number("ExifIFD:ExifImageWidth"), json.Number("ExifIFD:ExifImageHeight"));
    // Rounded to float and widened again, because the comparison is exact and the double quotient
    // would differ in its last digits.
    EXPECT_EQ(info.SensorWidth,
              static_cast<double>(static_cast<float>(largest * unit / json.Number("ExifIFD:FocalPlaneXResolution"))));

    // The thumbnail: the bytes exiftool finds at its offset in the file.
    const std::string file = ZcReadTestFile(path);
    // Counted from the start of the file, while ThumbnailData counts within ExifData; the two
    // offsets need not agree, so the bytes are compared.
    const auto offset = static_cast<size_t>(json.Number("IFD1:ThumbnailOffset"));
    ASSERT_TRUE(info.ExifData);
    // Summed in 64 bits so that it cannot wrap. Both bounds must hold before the iterators below
    // are formed.
    ASSERT_LE(uint64_t{info.ThumbnailData} + info.ThumbnailLength, info.ExifData->size());
    ASSERT_LE(offset + info.ThumbnailLength, file.size());
    EXPECT_EQ(std::string(info.ExifData->begin() + info.ThumbnailData,
                          info.ExifData->begin() + info.ThumbnailData + info.ThumbnailLength),
              file.substr(offset, info.ThumbnailLength));
    // The JPEG start-of-image marker: the reference's offset must name a picture, not just bytes
    // that happen to match.
    EXPECT_EQ(file.substr(offset, 2), "\xFF\xD8");
  }

  bool Compared(const std::string& key) const {
    for (const std::string& skipped : m_Row->notCompared) {
      if (skipped == key) return false;
    }
    return true;
  }

  // Points into the caller's rows and is null until Check runs, so Compared may only be called
  // from there on.
  const ManifestRow* m_Row = nullptr;
};

TEST_F(ExifCorpusTest, EveryFileReadsAsExiftoolReadsIt) {
  const std::vector<ManifestRow> rows = ReadManifest();
  // Without a minimum, an empty manifest would pass with no file read.
  ASSERT_GE(rows.size(), 4u);
  for (const ManifestRow& row : rows) {
    SCOPED_TRACE(row.file + ": " + row.note);
    Check(row);
  }
}

// Each file's twin in the other byte order reads the same record.
TEST_F(ExifCorpusTest, ByteOrderTwinsReadTheSame) {
  for (const char* name : {"full", "apex"}) {
    SCOPED_TRACE(name);
    ExifImageInfo ii;
    ExifImageInfo mm;
    const std::string stem = ExifCorpusFolder() + "/exif-" + name;
    // The last argument is true here, where TagListing is compared, and false in Check, which does
    // not look at it.
    ASSERT_FALSE(ReadExifFromJpegFile(ZcString((stem + "-ii.jpg").c_str()), kExifReadMetadata, ii, true));
    ASSERT_FALSE(ReadExifFromJpegFile(ZcString((stem + "-mm.jpg").c_str()), kExifReadMetadata, mm, true));
    EXPECT_EQ(ii.TagListing.Std(), mm.TagListing.Std());
    // Exact equality, with no tolerance: the same reader works on the same values, so byte order
    // must leave no trace in the results.
    EXPECT_EQ(ii.Latitude, mm.Latitude);
    EXPECT_EQ(ii.ExposureTime, mm.ExposureTime);
    EXPECT_EQ(ii.SensorWidth, mm.SensorWidth);
  }
}

}  // namespace
