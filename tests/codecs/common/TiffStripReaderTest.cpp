#include "codecs/common/TiffStripReader.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/TiffTestFile.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

std::string StripBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// `file` with a StripOffsets entry of `type` naming `strips` in strip order;
// the strips are stored after everything else in the order `stored` gives
// (stored[i] is the strip placed i-th). Two SHORT offsets fit in the entry
// itself, where the test file puts them.
std::string WithStrips(TiffTestFile file, uint16_t type, const std::vector<std::string>& strips,
                       const std::vector<size_t>& stored) {
  const uint32_t count = static_cast<uint32_t>(strips.size());
  file.entries.push_back({273, type, count, std::vector<uint32_t>(count, 0)});
  uint32_t next = static_cast<uint32_t>(file.Build().size() - file.prefix.size());
  std::vector<uint32_t> offsets(count);
  for (size_t i : stored) {
    offsets[i] = next;
    next += static_cast<uint32_t>(strips[i].size());
    file.trailer += strips[i];
  }
  file.entries.back().values = offsets;
  return file.Build();
}

TiffTestFile Rgb8(uint32_t width, uint32_t height, uint32_t rowsPerStrip, bool littleEndian = true) {
  TiffTestFile file;
  file.littleEndian = littleEndian;
  file.entries = TiffSized({{258, 3, 3, {8, 8, 8}}, TiffShort(259, 1), TiffShort(262, 2), TiffShort(277, 3),
                            TiffShort(278, rowsPerStrip)},
                           width, height);
  return file;
}

// The red of every pixel, row by row.
std::vector<int> Reds(ZcImage* image) {
  std::vector<int> out;
  if (image == nullptr) return out;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) out.push_back(image->GetPixelRgba32(x, y).red);
  }
  return out;
}

// One pixel per row, red = 10 * (row + 1), in one strip per row.
std::vector<std::string> RowStrips(int rows) {
  std::vector<std::string> strips;
  for (int y = 0; y < rows; ++y) strips.push_back(StripBytes({10 * (y + 1), 0, 0}));
  return strips;
}

TEST(TiffStripReaderTest, EachRowComesFromTheStripThatHoldsIt) {
  CodecChoiceScope scope;
  struct StripCase {
    const char* what;
    bool littleEndian;
    uint16_t type;
    std::vector<size_t> stored;
  };
  const StripCase cases[] = {
      {"two LONG offsets, strips stored in order", true, 4, {0, 1}},
      {"two LONG offsets, the second strip stored first", true, 4, {1, 0}},
      {"two SHORT offsets inside the entry, II", true, 3, {1, 0}},
      {"two SHORT offsets inside the entry, MM", false, 3, {1, 0}},
      // Strip offsets are SHORT or LONG: in any other type the directory is
      // unreadable, as libtiff calls it ("Invalid data type").
      {"two BYTE offsets inside the entry", false, 1, {1, 0}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.what);
    // 1 x 2, one row per strip.
    const std::string file = WithStrips(Rgb8(1, 2, 1, c.littleEndian), c.type, RowStrips(2), c.stored);
    const std::vector<int> expected = c.type == 1 ? std::vector<int>() : std::vector<int>{10, 20};
    EXPECT_EQ(Reds(ReadThroughCodecChoice(file, "s.tif").Image()), expected);
  }

  // Four rows, two per strip, the strips stored in reverse order.
  const std::string rows = WithStrips(
      Rgb8(1, 4, 2), 4, {StripBytes({10, 0, 0, 20, 0, 0}), StripBytes({30, 0, 0, 40, 0, 0})}, {1, 0});
  EXPECT_EQ(Reds(ReadThroughCodecChoice(rows, "r.tif").Image()), (std::vector<int>{10, 20, 30, 40}));
}

// Rows the strip tables do not place are read where they would follow on,
// but the picture is partial: the file does not say they lie there.
TEST(TiffStripReaderTest, RowsOutsideTheNamedStripsAreReadButThePictureIsPartial) {
  CodecChoiceScope scope;
  const std::string rows = StripBytes({10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0});
  // Four rows, one a strip, with StripByteCounts as given.
  const auto counted = [&rows](std::vector<uint32_t> counts) {
    TiffTestFile file = Rgb8(1, 4, 1);
    file.entries.push_back({279, 4, static_cast<uint32_t>(counts.size()), counts});
    std::vector<std::string> strips;
    for (size_t k = 0; k < 4; ++k) strips.push_back(rows.substr(3 * k, 3));
    return WithStrips(file, 4, strips, {0, 1, 2, 3});
  };
  const struct {
    const char* what;
    std::string file;
    bool whole;
  } cases[] = {
      // The rows lie one after another, as in a file of one strip.
      {"one offset for four strips", TiffBuildWithStrip(Rgb8(1, 4, 1), rows), false},
      {"two offsets for four strips: strips 2 and 3 follow strip 1",
       WithStrips(Rgb8(1, 4, 1), 4, {StripBytes({10, 0, 0}), StripBytes({20, 0, 0, 30, 0, 0, 40, 0, 0})}, {1, 0}),
       false},
      {"byte counts of each strip", counted({3, 3, 3, 3}), true},
      {"a byte count past its strip, within the stream", counted({3, 3, 6, 3}), true},
      // The file's own count says data is missing, as for compressed strips.
      {"a byte count past the stream's end", counted({3, 3, 3, 1000}), false},
      {"a byte count short of its row", counted({3, 3, 2, 3}), false},
      {"byte counts for three strips of four", counted({3, 3, 3}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CodecReadResult read = ReadThroughCodecChoice(c.file, "s.tif");
    EXPECT_EQ(Reds(read.Image()), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(read.answer, c.whole);
  }
}

TEST(TiffStripReaderTest, RowsTheStreamCannotSupplyReadAsZeroBytes) {
  CodecChoiceScope scope;
  // 8-bit RGB, 2 x 3: the second row stops after one byte and the third is
  // missing; zero bytes read as black.
  TiffTestFile file;
  file.entries = TiffSized({{258, 3, 3, {8, 8, 8}}, TiffShort(259, 1), TiffShort(262, 2), TiffShort(277, 3)}, 2, 3);
  const std::string cut = TiffBuildWithStrip(file, StripBytes({0, 0, 0, 255, 255, 255, 55}));
  // The file names no StripByteCounts: only the stream's end says the rows
  // are cut, and the picture is partial (its bytes are read where they lie
  // in memory, and there the rows past the end are not).
  const CodecReadResult read = ReadThroughCodecChoice(cut, "cut.tif");
  EXPECT_EQ(Reds(read.Image()), (std::vector<int>{0, 255, 55, 0, 0, 0}));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetPixelRgba32(0, 1).green, 0);
  EXPECT_FALSE(read.answer);

  // A strip that lies wholly past the end of the stream.
  const std::string bytes = WithStrips(Rgb8(1, 3, 1), 4, RowStrips(3), {0, 1, 2});
  const std::string withoutLast = bytes.substr(0, bytes.size() - 3);
  const CodecReadResult past = ReadThroughCodecChoice(withoutLast, "t.tif");
  EXPECT_EQ(Reds(past.Image()), (std::vector<int>{10, 20, 0}));
  EXPECT_FALSE(past.answer);

  // Separate planes, 2 x 1, a strip a plane: the blue plane stops after
  // one byte.
  TiffTestFile planes;
  planes.entries = TiffSized(
      {{258, 3, 3, {8, 8, 8}}, TiffShort(259, 1), TiffShort(262, 2), TiffShort(277, 3), TiffShort(284, 2)}, 2, 1);
  const std::string wholePlanes =
      WithStrips(planes, 4, {StripBytes({10, 11}), StripBytes({20, 21}), StripBytes({30, 31})}, {0, 1, 2});
  const CodecReadResult cutPlanes =
      ReadThroughCodecChoice(wholePlanes.substr(0, wholePlanes.size() - 1), "planes.tif");
  ASSERT_NE(cutPlanes.Image(), nullptr);
  EXPECT_EQ(cutPlanes.Image()->GetPixelRgba32(0, 0).blue, 30);
  EXPECT_EQ(cutPlanes.Image()->GetPixelRgba32(1, 0).red, 11);
  EXPECT_EQ(cutPlanes.Image()->GetPixelRgba32(1, 0).blue, 0);
  EXPECT_FALSE(cutPlanes.answer);

  // The same files whole are whole.
  EXPECT_TRUE(ReadThroughCodecChoice(TiffBuildWithStrip(file, StripBytes({0, 0, 0, 255, 255, 255, 55, 0, 0, 9, 9, 9,
                                                                           1, 2, 3, 4, 5, 6})),
                                     "whole.tif")
                  .answer);
  EXPECT_TRUE(ReadThroughCodecChoice(wholePlanes, "planes.tif").answer);
}

// A pixel of one sample has no planes: under PlanarConfiguration 2 its
// plane is its rows (TiffPlanesTest.cpp reads planes of several samples).
TiffTestFile OneSampleInPlanes(uint32_t width, uint32_t height, uint32_t photometric) {
  TiffTestFile file;
  file.entries = TiffSized({TiffShort(258, 1), TiffShort(259, 1), TiffShort(262, photometric), TiffShort(277, 1),
                            TiffShort(284, 2)},
                           width, height);
  return file;
}

TEST(TiffStripReaderTest, OneSampleInPlanesIsReadAsItsRows) {
  CodecChoiceScope scope;
  for (const uint32_t photometric : {0u, 1u}) {
    SCOPED_TRACE(photometric);
    const CodecReadResult read =
        ReadThroughCodecChoice(TiffBuildWithStrip(OneSampleInPlanes(4, 1, photometric), StripBytes({0xA0})), "p.tif");
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(Reds(read.Image()),
              photometric == 1 ? (std::vector<int>{255, 0, 255, 0}) : (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(read.Image()->GetPixelRgba32(0, 0).alpha, 255);
  }

  // Three SHORT strip offsets (a table, one image row per strip) in a file
  // behind a 128-byte prefix; the strips are stored last row first.
  TiffTestFile prefixed = OneSampleInPlanes(8, 3, 1);
  prefixed.prefix = std::string(128, '\0');
  prefixed.entries.push_back(TiffShort(278, 1));
  const std::string file =
      WithStrips(prefixed, 3, {StripBytes({0x80}), StripBytes({0x40}), StripBytes({0x01})}, {2, 1, 0});
  const CodecReadResult read = ReadThroughCodecChoice(file, "prefixed.tif");
  ASSERT_NE(read.Image(), nullptr);
  const std::vector<int> greys = Reds(read.Image());
  ASSERT_EQ(greys.size(), 24u);
  for (int y = 0; y < 3; ++y) {
    const int lit = y == 0 ? 0 : y == 1 ? 1 : 7;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(greys[y * 8 + x], x == lit ? 255 : 0) << x << ", " << y;
  }
}

TEST(TiffStripReaderTest, SamplePlanesAreReadOnePlaneOfStripsPerSample) {
  CodecChoiceScope scope;
  // 8-bit RGB, 2 x 3, two rows per strip: two strips per plane, six in all,
  // stored in reverse order. Red of pixel (x, y) is 10 y + x, green 100 + it,
  // blue 200 + it.
  TiffTestFile rgb = Rgb8(2, 3, 2, false);
  rgb.entries.push_back(TiffShort(284, 2));
  std::vector<std::string> strips;
  for (int base : {0, 100, 200}) {
    strips.push_back(StripBytes({base, base + 1, base + 10, base + 11}));
    strips.push_back(StripBytes({base + 20, base + 21}));
  }
  const CodecReadResult read = ReadThroughCodecChoice(WithStrips(rgb, 4, strips, {5, 4, 3, 2, 1, 0}), "sep.tif");
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2; ++x) {
      const ZcRgba32Pixel p = read.Image()->GetPixelRgba32(x, y);
      EXPECT_EQ(p.red, 10 * y + x);
      EXPECT_EQ(p.green, 100 + 10 * y + x);
      EXPECT_EQ(p.blue, 200 + 10 * y + x);
    }
  }

  // 16-bit RGB ("MM"), 1 x 1: three strips of one sample each.
  TiffTestFile deep;
  deep.littleEndian = false;
  deep.entries = TiffSized({{258, 3, 3, {16, 16, 16}}, TiffShort(259, 1), TiffShort(262, 2), TiffShort(277, 3),
                            TiffShort(284, 2)},
                           1, 1);
  const CodecReadResult wide = ReadThroughCodecChoice(
      WithStrips(deep, 4, {StripBytes({0x12, 0x34}), StripBytes({0x56, 0x78}), StripBytes({0x9A, 0xBC})}, {0, 1, 2}), "d.tif");
  ASSERT_NE(wide.Image(), nullptr);
  EXPECT_EQ(wide.Image()->GetTypeName().Std(), "ZcImageRgb48");
  const ZcRgba64Pixel p = wide.Image()->GetPixelRgba64(0, 0);
  EXPECT_EQ(p.red, 0x1234);
  EXPECT_EQ(p.green, 0x5678);
  EXPECT_EQ(p.blue, 0x9ABC);
}

// A directory that names no strip has no picture: never a blank image of
// its size taken for one. A StripOffsets of no value is refused as a list
// of no value, whatever its field holds.
TEST(TiffStripReaderTest, ADirectoryWithoutStripsIsRefused) {
  CodecChoiceScope scope;
  const std::string noValue = "TIFF with StripOffsets of no value is not supported";
  const struct {
    const char* what;
    std::vector<TiffTestEntry> entries;
    std::string reason;  // "" for none shown
  } cases[] = {
      {"no StripOffsets", {}, ""},
      {"no StripOffsets, StripByteCounts given", {TiffLong(279, 12)}, ""},
      {"StripOffsets of count 0", {{273, 4, 0, {}, 0}}, noValue},
      {"StripOffsets of count 0 with a value", {{273, 4, 0, {}, 8}}, noValue},
  };
  for (const auto& c : cases) {
    for (uint16_t compression : {1, 5, 32773}) {
      SCOPED_TRACE(testing::Message() << c.what << ", compression " << compression);
      TiffTestFile file = Rgb8(2, 2, 2);
      file.entries[3] = TiffShort(259, compression);
      file.entries.insert(file.entries.end(), c.entries.begin(), c.entries.end());
      file.trailer = std::string(12, '\x40');
      ZcShellCapture shell;
      const CodecReadResult read = ReadThroughCodecChoice(file.Build(), "none.tif");
      EXPECT_FALSE(read.answer);
      EXPECT_EQ(read.Image(), nullptr);
      ASSERT_EQ(shell.Shown().size(), c.reason.empty() ? 0u : 1u);
      if (!c.reason.empty()) {
        EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
      }
    }
  }
}



TEST(TiffStripCorpusTest, EveryUncompressedFileReadsToItsReference) {
  std::vector<CorpusEntry> rows;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) != "tiff" || TiffCorpusReadsItsOwnSamples(entry.file)) continue;
    if (TiffCorpusDirectory(CorpusFolder() + "/" + entry.file).Compression == COMPRESSION_NONE) rows.push_back(entry);
  }
  EXPECT_GE(rows.size(), 20u);
  RunCorpusTable("tiff", rows);
}

// A second opinion for the files of 1 to 8 and of 24 bits: PIL's decode of
// each.
TEST(TiffStripCorpusTest, FilesOfOneTo24BitsReadAsPilReadsThem) {
  const char* const pilScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "head = 'P7\\nWIDTH %d\\nHEIGHT %d\\nDEPTH 3\\nMAXVAL 255\\nTUPLTYPE RGB\\nENDHDR\\n' % (im.width, im.height)\n"
      "open(sys.argv[2], 'wb').write(head.encode() + im.tobytes())\n";
  CodecChoiceScope scope;
  ZcTempFolder folder;
  int compared = 0;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) != "tiff") continue;
    const std::string path = CorpusFolder() + "/" + entry.file;
    const TiffDirectory directory = TiffCorpusDirectory(path);
    // 16-bit grey is compared at full depth with its reference; PIL reads no
    // file behind a prefix.
    if (directory.Compression != COMPRESSION_NONE || directory.BitsPerPixel > 24 || directory.BitsPerPixel == 16 ||
        directory.HeaderOffset != 0) {
      continue;
    }
    SCOPED_TRACE(entry.file);
    const std::string pilOut = folder.Path() + "/pil.pam";
    ASSERT_EQ(RunTool("python3", {"-c", pilScript, path, pilOut}).exitCode, 0);
    PamImage pil;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(pilOut), pil, error)) << error;
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(path), entry.file);
    ASSERT_NE(read.Image(), nullptr);
    PamImage ours;
    ASSERT_TRUE(PamFromImage(*read.Image(), ours, error)) << error;
    EXPECT_TRUE(PamMatches(ours, pil, 0));
    ++compared;
  }
  EXPECT_GE(compared, 15);
}

// The 8-bit RGB files with a fourth sample and the CMYK files, against the
// rule applied to libtiff's own samples: the fourth sample of an RGB pixel
// is its alpha (ImageMagick and PIL name it in ExtraSamples), and inks give
// max(0, 255 - ink - black). libtiff's conversions of both (alpha
// premultiplied, inks multiplied) differ.
TEST(TiffStripCorpusTest, FourSampleFilesFollowTheirRuleOnTheRawSamples) {
  CodecChoiceScope scope;
  for (const char* name :
       {"tiff-rgba8.tif", "tiff-pil-rgba8.tif", "tiff-cmyk.tif", "tiff-cp-cmyk-lzw.tif", "tiff-one-bps-cmyk.tif"}) {
    SCOPED_TRACE(name);
    const std::string path = CorpusFolder() + "/" + name;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<uint8_t> samples(static_cast<size_t>(width) * height * 4);
    size_t filled = 0;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
      const tmsize_t got = TIFFReadEncodedStrip(tiff, s, samples.data() + filled, -1);
      ASSERT_GT(got, 0);
      filled += static_cast<size_t>(got);
    }
    TIFFClose(tiff);
    ASSERT_EQ(filled, samples.size());

    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(path), name);
    ZcImage* image = read.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), "ZcImageRgba32");
    int mismatches = 0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* s = &samples[(static_cast<size_t>(y) * width + x) * 4];
        int expected[3];
        for (int i = 0; i < 3; ++i) {
          expected[i] = photometric == PHOTOMETRIC_SEPARATED ? std::max(0, 255 - s[i] - s[3]) : s[i];
        }
        const int alpha = photometric == PHOTOMETRIC_SEPARATED ? 255 : s[3];
        const ZcRgba32Pixel p = image->GetPixelRgba32(static_cast<int32_t>(x), static_cast<int32_t>(y));
        if (p.red != expected[0] || p.green != expected[1] || p.blue != expected[2] || p.alpha != alpha) {
          if (++mismatches <= 3) ADD_FAILURE() << "pixel " << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// ImageMagick's 16-bit CMYK files (uncompressed and LZW) of an orange that
// needs no black ink: opaque colours within one step of PIL's reading at 8
// bits, which the ink rule and PIL's conversion share where black is 0.
TEST(TiffStripCorpusTest, SixteenBitCmykFilesReadAsPilReadsThem) {
  CodecChoiceScope scope;
  int compared = 0;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (entry.file.rfind("tiff-cmyk16-", 0) != 0) continue;
    SCOPED_TRACE(entry.file);
    PamImage pil;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + entry.reference), pil, error)) << error;
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder() + "/" + entry.file), entry.file);
    EXPECT_TRUE(read.answer);
    ZcImage* image = read.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), "ZcImageRgb48");
    ASSERT_EQ(image->GetSizePoint(), ZcPoint(pil.width, pil.height));
    for (int32_t y = 0; y < pil.height; ++y) {
      for (int32_t x = 0; x < pil.width; ++x) {
        const ZcRgba64Pixel p = image->GetPixelRgba64(x, y);
        EXPECT_NEAR(p.red >> 8, pil.At(x, y, 0), 1) << x << ", " << y;
        EXPECT_NEAR(p.green >> 8, pil.At(x, y, 1), 1) << x << ", " << y;
        EXPECT_NEAR(p.blue >> 8, pil.At(x, y, 2), 1) << x << ", " << y;
        EXPECT_EQ(p.alpha, 65535);
      }
    }
    ++compared;
  }
  EXPECT_EQ(compared, 2);
}

}  // namespace
