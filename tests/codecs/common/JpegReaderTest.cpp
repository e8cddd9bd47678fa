// The JPEG reader: the corpus against djpeg's and PIL's decodes, the
// resolution rules (JFIF, fixed camera sizes, Exif from files only), the
// frame-size walk, images supplied by the caller, refusals, and the whole-row
// path against the per-pixel row stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


#include "codecs/common/JpegGlue.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "tests/codecs/common/JpegTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/support/TestSupport.h"

// Last: the library defines TRUE and FALSE as macros, which the platform
// layer's headers declare as constants.
#include <jpeglib.h>

namespace {

struct JpegReadOutcome {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return dynamic_cast<ZcImage*>(object.Get()); }
};

// One read through the codec of `bytes` held in memory; `supplied` is the
// object the caller hands in.
JpegReadOutcome ReadFromMemory(const std::string& bytes, ZcPtr<ZcStreamable> supplied = nullptr) {
  JpegReadOutcome outcome;
  outcome.object = supplied;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  ZcCodecJpeg codec;
  outcome.answer = codec.Read(stream, outcome.object, outcome.info, nullptr);
  return outcome;
}

JpegReadOutcome ReadFromFile(const std::string& path) {
  JpegReadOutcome outcome;
  ZcFileStream stream{ZcString(path)};
  EXPECT_FALSE(stream.Open(ZcFileStream::kModeRead, true)) << path;
  ZcCodecJpeg codec;
  outcome.answer = codec.Read(stream, outcome.object, outcome.info, nullptr);
  stream.Close();
  return outcome;
}

PamImage Reference(const std::string& name) {
  PamImage picture;
  std::string error;
  EXPECT_TRUE(ReadPam(JpegCorpusFile(name), picture, error)) << error;
  return picture;
}

// Every row in the image's own layout, read through GetRow, so that tiled
// images compare as plain ones do.
std::string NativeRows(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const size_t rowSize = (static_cast<size_t>(width) * static_cast<size_t>(image.GetBitsPerPixel()) + 7) / 8;
  ZcPictureBlock row = image.AllocRowBuffer(width);
  std::string all;
  for (int32_t y = 0; y < height; ++y) {
    image.GetRow(row.get(), 0, y, width);
    all.append(reinterpret_cast<const char*>(row.get()), rowSize);
  }
  return all;
}

TEST(JpegReaderTest, CorpusFilesMatchTheirReferenceDecodes) { RunCorpusTable("jpeg"); }

TEST(JpegReaderTest, TheResolutionFollowsTheJfifDensityTheFixedSizesAndTheFilesExif) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  // The Exif file behind another program's 128-byte header: the Exif pass
  // reads the file from its first byte and finds no start-of-image there.
  const std::string behind = folder.File("exif-at128.jpg");
  ZcWriteTestFile(behind, std::string(128, '\0') + JpegCorpusFile("jpeg-888x486-exif300.jpg"));
  // `given`: the file's own, not a new image's nor one a size suggests.
  struct Case {
    std::string path;
    bool fromFile;
    float xRes;
    float yRes;
    bool given;
  };
  const std::string corpus = CorpusFolder() + "/";
  const Case cases[] = {
      {corpus + "jpeg-dpi300.jpg", true, 300.0f, 300.0f, true},
      {corpus + "jpeg-rgb-17x13.jpg", true, 200.0f, 200.0f, false},  // unit 0: an aspect ratio only
      {corpus + "jpeg-dpcm28.jpg", true, 71.12f, 71.12f, true},      // 28 dots per centimetre
      {corpus + "jpeg-888x486.jpg", true, 52.0f, 44.0f, false},
      {corpus + "jpeg-888x486-exif300.jpg", true, 300.0f, 300.0f, true},
      {corpus + "jpeg-888x486-exif300.jpg", false, 52.0f, 44.0f, false},  // memory: no path, no Exif
      {corpus + "jpeg-888x486-exifx0.jpg", true, 52.0f, 44.0f, false},
      {corpus + "jpeg-exif-dpcm.jpg", true, 254.0f, 127.0f, true},  // Exif unit 3: centimetres
      {behind, true, 52.0f, 44.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.fromFile ? " from its file" : " from memory"));
    const JpegReadOutcome outcome = c.fromFile ? ReadFromFile(c.path) : ReadFromMemory(ZcReadTestFile(c.path));
    EXPECT_TRUE(outcome.answer);
    ZcImage* image = outcome.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetXRes(), c.xRes);
    EXPECT_EQ(image->GetYRes(), c.yRes);
    EXPECT_EQ(image->ResolutionGiven(), c.given);
  }
}

TEST(JpegReaderTest, TwoCameraFrameSizesGetTheirFixedResolutions) {
  CodecChoiceScope codecs;
  struct Case {
    int32_t width;
    int32_t height;
    float xRes;
    float yRes;
  };
  for (const Case& c : {Case{888, 486, 52.0f, 44.0f}, Case{784, 747, 110.0f, 100.0f}, Case{784, 746, 200.0f, 200.0f}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const JpegReadOutcome outcome = ReadFromMemory(JpegWithComponents(1, c.width, c.height));
    ASSERT_NE(outcome.Image(), nullptr);
    EXPECT_EQ(outcome.Image()->GetXRes(), c.xRes);
    EXPECT_EQ(outcome.Image()->GetYRes(), c.yRes);
  }
}

TEST(JpegReaderTest, DataBehindAnotherHeaderDecodesFromItsStart) {
  CodecChoiceScope codecs;
  const JpegReadOutcome outcome = ReadFromMemory(JpegCorpusFile("jpeg-at128.jpg"));
  ASSERT_NE(outcome.Image(), nullptr);
  EXPECT_TRUE(PamMatches(Reference("jpeg-rgb-17x13.pam"), PictureOf(*outcome.Image()), 0));
  EXPECT_EQ(outcome.info->imageSize, ZcPoint(17, 13));
}

// Writers that leave out the JFIF and Exif segments start with a table or
// the frame header: each such file is claimed by the codec choice and read
// whole.
TEST(JpegReaderTest, FilesThatOpenWithATableOrTheFrameHeaderAreRead) {
  CodecChoiceScope codecs;
  // The corpus file's segments before its scan: JFIF, two quantisation
  // tables, the frame header, four Huffman tables.
  const std::string file = JpegCorpusFile("jpeg-rgb-17x13.jpg");
  std::vector<std::string> segments;
  size_t at = 2;
  while (static_cast<uint8_t>(file[at + 1]) != 0xDA) {
    const size_t length = static_cast<uint8_t>(file[at + 2]) << 8 | static_cast<uint8_t>(file[at + 3]);
    segments.push_back(file.substr(at, 2 + length));
    at += 2 + length;
  }
  ASSERT_EQ(segments.size(), 8u);
  const std::string start = file.substr(0, 2);
  const std::string scan = file.substr(at);
  const std::string tables = segments[1] + segments[2];
  const std::string frame = segments[3];
  const std::string huffman = segments[4] + segments[5] + segments[6] + segments[7];
  const std::string restart("\xFF\xDD\x00\x04\x00\x00", 6);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"quantisation tables first", start + tables + frame + huffman + scan},
      {"Huffman tables first", start + huffman + tables + frame + scan},
      {"the frame header first", start + frame + tables + huffman + scan},
      {"a restart interval first", start + restart + tables + frame + huffman + scan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "picture");
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PamMatches(Reference("jpeg-rgb-17x13.pam"), PictureOf(*read.Image()), 0));
  }
}

TEST(JpegReaderTest, NoSignatureShowsTheAlertAndLeavesResultAndInfoAlone) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  std::string bytes(3000, '\x11');
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.SetName(ZcString("holiday"));
  ZcPtr<ZcImage> mine = NewImage("ZcImageRgb24", 2, 2);
  ZcPtr<ZcStreamable> object(mine);
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameCount = 7;
  ZcCodecJpeg codec;
  EXPECT_FALSE(codec.Read(stream, object, info, nullptr));
  EXPECT_EQ(object.Get(), mine.Get());
  EXPECT_EQ(info->frameCount, 7);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Unable to load image: ");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "holiday");
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
}

// The corpus file `name` with its frame header (SOF0) given another marker,
// precision or height, and `before` put in front of it.
std::string WithFrame(const std::string& name, uint8_t marker, int precision, const std::string& before = "",
                      int height = -1) {
  std::string rest;
  std::vector<JpegSegment> segments = JpegSegmentsBeforeScan(JpegCorpusFile(name), rest);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].marker != 0xFFC0) continue;
    std::string& frame = segments[i].bytes;
    frame[1] = static_cast<char>(marker);
    frame[4] = static_cast<char>(precision);
    if (height >= 0) {
      frame[5] = static_cast<char>(height >> 8);
      frame[6] = static_cast<char>(height & 0xFF);
    }
    if (!before.empty()) segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i), JpegSegment{0, before});
    break;
  }
  return JoinJpeg(segments, rest);
}

// Every form of frame the library does not unpack is refused before it is
// decoded, with an alert that names the form: samples of other than 8 bits
// (12-bit files as dcmtk writes them, extended and progressive, grey and
// three components), lossless and hierarchical processes, JPEG-LS, the
// reserved frame type, component counts without a colour space, and a
// height that only a DNL segment after the scan gives. No image is made.
TEST(JpegReaderTest, AFormTheLibraryDoesNotUnpackIsRefusedByItsName) {
  CodecChoiceScope codecs;
  const std::string regressions = CorpusFolder() + "/regressions/jpeg/";
  const std::string twelve = "JPEG of 12-bit samples is not supported";
  const std::string lossless = "Lossless JPEG is not supported";
  const std::string hierarchical = "Hierarchical JPEG is not supported";
  const std::string hierarchicalProgression("\xFF\xDE\x00\x0B\x08\x00\x0D\x00\x11\x01\x00\x11\x00", 13);
  const struct {
    const char* name;
    std::string bytes;
    std::string alert;
  } cases[] = {
      {"12-bit grey, extended (dcmtk)", ZcReadTestFile(regressions + "samples-12-bit-grey-extended.jpg"), twelve},
      {"12-bit RGB, extended (dcmtk)", ZcReadTestFile(regressions + "samples-12-bit-rgb-extended.jpg"), twelve},
      {"12-bit grey, progressive (dcmtk)", ZcReadTestFile(regressions + "samples-12-bit-grey-progressive.jpg"),
       twelve},
      {"8-bit grey, lossless (dcmtk)", ZcReadTestFile(regressions + "lossless-8-bit-grey.jpg"), lossless},
      {"16-bit RGB, lossless, no JFIF (dcmtk)", ZcReadTestFile(regressions + "lossless-16-bit-rgb-without-jfif.jpg"),
       lossless},
      {"12-bit baseline", WithFrame("jpeg-gray.jpg", 0xC0, 12), twelve},
      {"16-bit progressive, arithmetic", WithFrame("jpeg-gray.jpg", 0xCA, 16),
       "JPEG of 16-bit samples is not supported"},
      {"12-bit behind fill bytes", WithFrame("jpeg-gray.jpg", 0xC1, 12, std::string("\xFF\xFF\xFF", 3)), twelve},
      {"lossless, arithmetic", WithFrame("jpeg-gray.jpg", 0xCB, 8), lossless},
      {"differential sequential", WithFrame("jpeg-gray.jpg", 0xC5, 8), hierarchical},
      {"differential progressive", WithFrame("jpeg-gray.jpg", 0xC6, 8), hierarchical},
      {"differential lossless", WithFrame("jpeg-gray.jpg", 0xC7, 8), hierarchical},
      {"differential sequential, arithmetic", WithFrame("jpeg-gray.jpg", 0xCD, 8), hierarchical},
      {"differential progressive, arithmetic", WithFrame("jpeg-gray.jpg", 0xCE, 8), hierarchical},
      {"differential lossless, arithmetic", WithFrame("jpeg-gray.jpg", 0xCF, 8), hierarchical},
      {"a baseline frame after DHP", WithFrame("jpeg-gray.jpg", 0xC0, 8, hierarchicalProgression), hierarchical},
      {"JPEG-LS", WithFrame("jpeg-gray.jpg", 0xF7, 8), "JPEG-LS is not supported"},
      {"the reserved frame type", WithFrame("jpeg-gray.jpg", 0xC8, 8), "JPEG of frame type C8 is not supported"},
      {"2 components", JpegWithComponents(2, 8, 8), "JPEG of 2 components is not supported"},
      {"height after the scan", WithFrame("jpeg-gray.jpg", 0xC0, 8, "", 0),
       "JPEG whose height follows its first scan is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "picture.jpg");
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

// Where no reason of the reader's applies, the library's own is told: data
// that is no JPEG behind a JFIF identifier, a marker the library does not
// know, and forms the frame walk did not reach (a frame header 40 segments
// on, which the library judges: by its words, or by the reader's where its
// colour space is refused). A walk out of step (bytes that are no marker
// before the frame) refuses nothing itself. Data that ends before the
// library stops says nothing more: the file is cut; nor does an error once
// the picture is made, which leaves it partial.
TEST(JpegReaderTest, WhereNoFormOfOursAppliesTheLibrarysReasonIsTold) {
  CodecChoiceScope codecs;
  const auto farFrame = [](const std::string& file) {
    std::string rest;
    std::vector<JpegSegment> segments = JpegSegmentsBeforeScan(file, rest);
    segments.insert(segments.begin() + 1, 40, JpegComment("padding"));
    return JoinJpeg(segments, rest);
  };
  const std::string noStart = std::string("\x00\x00\x00\x10JFIF\x00", 9) + std::string(100, '\x01');
  const std::string gray = JpegCorpusFile("jpeg-gray.jpg");
  // A Huffman table after the first scan whose counts pass 256 codes: the
  // library stops once the picture is made.
  std::string badTable = JpegCorpusFile("jpeg-progressive.jpg");
  const size_t table = badTable.find(std::string("\xFF\xC4", 2), badTable.find(std::string("\xFF\xDA", 2)));
  ASSERT_NE(table, std::string::npos);
  badTable.replace(table + 5, 16, std::string(16, '\xFF'));
  const struct {
    const char* name;
    std::string bytes;
    std::string alert;  // empty: none
    bool picture;
  } cases[] = {
      {"no start marker", noStart, "The JPEG library could not read the data (Not a JPEG file: starts with 0x00 0x00)",
       false},
      {"an unknown marker", WithFrame("jpeg-gray.jpg", 0xC0, 8, std::string("\xFF\xF0\x00\x02", 4)),
       "The JPEG library could not read the data (Unsupported marker type 0xf0)", false},
      {"12-bit, the frame past the walk", farFrame(WithFrame("jpeg-gray.jpg", 0xC1, 12)),
       "The JPEG library could not read the data (Unsupported JPEG data precision 12)", false},
      {"2 components, the frame past the walk", farFrame(JpegWithComponents(2, 8, 8)),
       "JPEG of 2 components is not supported", false},
      {"bytes that are no marker before the frame", WithFrame("jpeg-gray.jpg", 0xC0, 8, std::string("\x12\x34", 2)),
       "", true},
      {"cut inside the header", gray.substr(0, 30), "", false},
      {"a damaged table once the picture is made: partial", badTable, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "picture.jpg");
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image() != nullptr, c.picture);
    if (c.alert.empty()) {
      EXPECT_TRUE(shell.Shown().empty());
    } else {
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    }
  }
}

// The walk to the frame header passes over an arithmetic-conditioning table
// (DAC) before it as over the other tables: the arithmetic-coded file reads
// whole.
TEST(JpegReaderTest, AnArithmeticConditioningTableBeforeTheFrameIsPassedOver) {
  CodecChoiceScope codecs;
  std::string rest;
  std::vector<JpegSegment> segments = JpegSegmentsBeforeScan(JpegWithComponents(3, 8, 8, true), rest);
  // libjpeg writes DAC after the frame: it is moved before it.
  const auto dac = std::find_if(segments.begin(), segments.end(), [](const JpegSegment& s) { return s.marker == 0xFFCC; });
  ASSERT_NE(dac, segments.end());
  const JpegSegment table = *dac;
  segments.erase(dac);
  segments.insert(segments.begin() + 1, table);
  ZcShellCapture shell;
  const CodecReadResult read = ReadThroughCodecChoice(JoinJpeg(segments, rest), "picture.jpg");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(shell.Shown().empty());
}

// The library decodes damaged data as far as it can and says so only in a
// warning: a warning of corrupt or missing data makes the read answer false,
// while the image keeps what was decoded. A warning about anything else (an
// unknown JFIF revision) leaves a whole read whole.
TEST(JpegReaderTest, AWarningOfDamagedOrMissingDataAnswersFalseAndKeepsThePixels) {
  CodecChoiceScope codecs;
  const std::string endOfImage("\xFF\xD9", 2);
  // Cut in the middle of the first scan's data, then the end marker.
  const auto halfThenEnd = [&](const std::string& file) {
    const size_t scan = file.find(std::string("\xFF\xDA", 2));
    const size_t data = scan + 2 + (static_cast<uint8_t>(file[scan + 2]) << 8 | static_cast<uint8_t>(file[scan + 3]));
    size_t end = data;
    const auto isMarker = [&](size_t at) {
      const uint8_t next = static_cast<uint8_t>(file[at + 1]);
      return static_cast<uint8_t>(file[at]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7);
    };
    while (end + 1 < file.size() && !isMarker(end)) ++end;
    return file.substr(0, (data + end) / 2) + endOfImage;
  };
  const std::string whole = JpegCorpusFile("jpeg-rgb-257x5.jpg");
  // That file cut so, kept as a regression case that the damage test reads too.
  const std::string cutWhole =
      ZcReadTestFile(CorpusFolder() + "/regressions/jpeg/scan-cut-in-half-then-end-marker.jpg");
  ASSERT_FALSE(cutWhole.empty());
  std::string laterRevision = JpegCorpusFile("jpeg-rgb-17x13.jpg");
  laterRevision[laterRevision.find(std::string("JFIF\0", 5)) + 5] = '\x02';
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"a baseline file cut in its scan, then its end marker", cutWhole, false},
      {"a progressive file cut in its first scan", halfThenEnd(JpegCorpusFile("jpeg-progressive.jpg")), false},
      {"a file of restart markers cut in its scan", halfThenEnd(JpegCorpusFile("jpeg-restart.jpg")), false},
      {"forty bytes between the data and the end marker",
       whole.substr(0, whole.size() - 2) + std::string(40, '\x12') + endOfImage, false},
      {"JFIF revision 2", laterRevision, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const JpegReadOutcome outcome = ReadFromMemory(c.bytes);
    EXPECT_EQ(outcome.answer, c.whole);
    ASSERT_NE(outcome.Image(), nullptr);
    EXPECT_GT(outcome.Image()->GetSizePoint().x, 1);
    EXPECT_TRUE(shell.Shown().empty());
  }
  // What the cut baseline file decoded is the whole file's top.
  const JpegReadOutcome cut = ReadFromMemory(cutWhole);
  const JpegReadOutcome full = ReadFromMemory(whole);
  ASSERT_NE(cut.Image(), nullptr);
  ASSERT_NE(full.Image(), nullptr);
  const ZcRgba32Pixel kept = cut.Image()->GetPixelRgba32(1, 1);
  const ZcRgba32Pixel decoded = full.Image()->GetPixelRgba32(1, 1);
  EXPECT_EQ(std::vector<int>({kept.red, kept.green, kept.blue}),
            std::vector<int>({decoded.red, decoded.green, decoded.blue}));
}

// Where the marker segment FFxx of `marker` starts the `n`-th time: the
// segments walked by their lengths, a scan's coded data to the next marker
// (an FF byte there is followed by 00 or a restart marker).
size_t NthMarker(const std::string& file, uint8_t marker, int n) {
  const auto byte = [&file](size_t at) { return at < file.size() ? static_cast<uint8_t>(file[at]) : 0; };
  int seen = 0;
  for (size_t at = 2; at + 4 <= file.size();) {
    const uint8_t here = byte(at + 1);
    if (here == marker && seen++ == n) return at;
    if (here == 0xD9) break;
    at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    if (here != 0xDA) continue;
    while (at + 1 < file.size() && (byte(at) != 0xFF || byte(at + 1) == 0 || (byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7))) {
      ++at;
    }
  }
  return std::string::npos;
}

// `file` with every segment of `marker` left out.
std::string WithoutSegments(std::string file, uint8_t marker) {
  for (size_t at = 0; (at = NthMarker(file, marker, 0)) != std::string::npos;) {
    file.erase(at, 2 + (static_cast<uint8_t>(file[at + 2]) << 8 | static_cast<uint8_t>(file[at + 3])));
  }
  return file;
}

// `file` with the table selectors of each of its scans set by
// `selectors(Ss, Ah, byte)`.
template <typename Selectors>
std::string WithScanSelectors(std::string file, Selectors selectors) {
  for (int n = 0;; ++n) {
    const size_t at = NthMarker(file, 0xDA, n);
    if (at == std::string::npos) return file;
    const size_t count = static_cast<uint8_t>(file[at + 4]);
    const int ss = static_cast<uint8_t>(file[at + 5 + 2 * count]);
    const int ah = static_cast<uint8_t>(file[at + 7 + 2 * count]) >> 4;
    for (size_t c = 0; c < count; ++c) {
      char& selector = file[at + 6 + 2 * c];
      selector = static_cast<char>(selectors(ss, ah, static_cast<uint8_t>(selector)));
    }
  }
}

// Every table a scan names is one the file defines before it (or, where the
// file defines no Huffman table at all, as a Motion-JPEG frame leaves them
// out, the standard's table 0 or 1): the library stands its standard tables
// in for Huffman tables 0 and 1 the file lacks, and would call such a file's
// picture whole however far from the file's it comes (cjpeg -optimize's
// tables, DC table 0 defined as 1: 66 of 255 off on average). Such a scan
// stops the read as at any table the library cannot find, in its words:
// before the picture where it is the first scan, a later one leaving the
// picture partial. A quantisation table the frame names and the file does not
// define is told so before the picture too (the library would stop once it is
// made, silently). A progressive scan names only the tables its band uses,
// and an arithmetic-coded one's conditioning tables default.
TEST(JpegReaderTest, EveryTableAScanNamesIsOneTheFileDefines) {
  CodecChoiceScope codecs;
  enum class Read { kRefused, kPartial, kWhole };
  // cjpeg's standard tables, one a DHT segment: DC 0, AC 0, DC 1, AC 1.
  const std::string standard = JpegCorpusFile("jpeg-rgb-17x13.jpg");
  const auto relabelled = [](std::string file, int n, uint8_t table) {
    file[NthMarker(file, 0xC4, n) + 4] = static_cast<char>(table);
    return file;
  };
  std::string quantisation = standard;
  // The frame's second component (its id, sampling, table) of table 2.
  quantisation[NthMarker(quantisation, 0xC0, 0) + 10 + 3 + 2] = '\x02';
  const std::string progressive = JpegCorpusFile("jpeg-progressive.jpg");
  const std::string arithmetic = JpegWithComponents(3, 16, 16, true);
  const std::string notDefined = "The JPEG library could not read the data (Huffman table 0x";
  const struct {
    const char* name;
    std::string bytes;
    Read outcome;
    std::string alert;  // empty: none
    std::string sameAs;  // a whole picture's file without the change
  } cases[] = {
      {"cjpeg -optimize's tables, DC table 0 defined as 1",
       ZcReadTestFile(ZcTestSourceDir() + "/codecs/reference/kept/jpeg/"
                      "dc-table-0-asked-where-the-file-defines-dc-1-ac-0-and-ac-1.jpg"),
       Read::kRefused, notDefined + "00 was not defined)", ""},
      {"standard tables, DC table 0 defined as 1", relabelled(standard, 0, 0x01), Read::kRefused,
       notDefined + "00 was not defined)", ""},
      {"standard tables, AC table 1 defined as 0", relabelled(standard, 3, 0x10), Read::kRefused,
       notDefined + "01 was not defined)", ""},
      {"progressive, the first AC table 1 defined as 0", relabelled(progressive, 3, 0x10), Read::kPartial, "",
       ""},
      {"no Huffman table at all (Motion-JPEG)", WithoutSegments(standard, 0xC4), Read::kWhole, "", standard},
      {"no Huffman table at all, a scan naming table 2",
       WithScanSelectors(WithoutSegments(standard, 0xC4), [](int, int, uint8_t) { return 0x22; }),
       Read::kRefused, notDefined + "02 was not defined)", ""},
      {"progressive, DC table 3 named where no band uses it",
       WithScanSelectors(progressive,
                         [](int ss, int ah, uint8_t selector) {
                           return ss > 0 ? 0x30 | (selector & 0x0F) : ah > 0 ? 0x33 : selector;
                         }),
       Read::kWhole, "", progressive},
      {"a quantisation table the frame names and the file does not define", quantisation, Read::kRefused,
       "The JPEG library could not read the data (Quantization table 0x02 was not defined)", ""},
      {"arithmetic-coded, no conditioning table", WithoutSegments(arithmetic, 0xCC), Read::kWhole, "",
       arithmetic},
      {"arithmetic-coded, no conditioning table, a scan naming table 2",
       WithScanSelectors(WithoutSegments(arithmetic, 0xCC), [](int, int, uint8_t) { return 0x22; }), Read::kWhole, "",
       arithmetic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "picture.jpg");
    EXPECT_EQ(read.answer, c.outcome == Read::kWhole);
    EXPECT_EQ(read.Image() != nullptr, c.outcome != Read::kRefused);
    std::vector<std::string> alerts;
    for (const auto& shown : shell.Shown()) alerts.emplace_back(shown.title.Std());
    EXPECT_EQ(alerts, c.alert.empty() ? std::vector<std::string>() : std::vector<std::string>{c.alert});
    if (c.sameAs.empty() || read.Image() == nullptr) continue;
    const CodecReadResult unchanged = ReadThroughCodecChoice(c.sameAs, "picture.jpg");
    ASSERT_NE(unchanged.Image(), nullptr);
    EXPECT_EQ(NativeRows(*read.Image()), NativeRows(*unchanged.Image()));
  }
}

// Every 8 x 8 block of a Huffman-coded scan takes a code of at least a bit:
// a file whose scan data could not fill a quarter of its image at that rate
// gets no image. Arithmetic coding paints a flat picture of any size in a
// few bytes, so such a file is bounded by the size cap alone.
TEST(JpegReaderTest, AHuffmanCodedScanMustHoldDataForItsImage) {
  CodecChoiceScope codecs;
  const std::string huffman = JpegWithComponents(3, 2000, 1500);
  const std::string arithmetic = JpegWithComponents(3, 2000, 1500, true);
  ASSERT_LT(arithmetic.size(), 1000u);
  const size_t scan = huffman.find(std::string("\xFF\xDA", 2));
  const struct {
    const char* what;
    std::string bytes;
    bool made;
  } cases[] = {
      {"flat, Huffman-coded", huffman, true},
      {"flat, arithmetic-coded", arithmetic, true},
      {"Huffman-coded, cut 100 bytes into its scan", huffman.substr(0, scan + 100) + std::string("\xFF\xD9", 2), false},
      {"9800 x 9800 in 631 bytes", ZcReadTestFile(CorpusFolder() + "/regressions/jpeg/frame-9800x9800-in-631-bytes.jpg"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const int64_t before = ZcAllowedAllocationTotal();
    const JpegReadOutcome outcome = ReadFromMemory(c.bytes);
    EXPECT_EQ(outcome.answer, c.made);
    if (c.made) {
      ASSERT_NE(outcome.Image(), nullptr);
      EXPECT_EQ(outcome.Image()->GetSizePoint(), ZcPoint(2000, 1500));
      continue;
    }
    EXPECT_EQ(outcome.object, nullptr);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
  }
}

TEST(JpegReaderTest, TheStreamIsLeftBigEndian) {
  CodecChoiceScope codecs;
  std::string bytes = JpegCorpusFile("jpeg-420.jpg");
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.SetLittleEndian(true);
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecJpeg codec;
  EXPECT_TRUE(codec.Read(stream, object, info, nullptr));
  EXPECT_FALSE(stream.IsLittleEndian());
}

// The frame size comes from the walk over the segments before the frame
// header; a supplied image of another size shows which size was reported.
TEST(JpegReaderTest, TheFrameSizeWalkPassesOverDhtAndFindsAHeaderAfter39Segments) {
  CodecChoiceScope codecs;
  std::string rest;
  const std::vector<JpegSegment> original = JpegSegmentsBeforeScan(JpegCorpusFile("jpeg-rgb-17x13.jpg"), rest);
  std::vector<JpegSegment> beforeFrame;
  std::vector<JpegSegment> tables;
  std::vector<JpegSegment> frameAndAfter;
  for (const JpegSegment& segment : original) {
    if (segment.marker == 0xFFC0 || !frameAndAfter.empty()) {
      (segment.marker == 0xFFC4 ? tables : frameAndAfter).push_back(segment);
    } else {
      beforeFrame.push_back(segment);
    }
  }
  ASSERT_FALSE(tables.empty());
  ASSERT_EQ(frameAndAfter.front().marker, 0xFFC0);
  // The JFIF segment (the signature), DHT, the other tables, then comments
  // up to `before` segments ahead of the frame.
  ASSERT_EQ(beforeFrame.front().marker, 0xFFE0);
  const auto withFrameAfter = [&](size_t before) {
    std::vector<JpegSegment> segments = {beforeFrame.front()};
    segments.insert(segments.end(), tables.begin(), tables.end());
    segments.insert(segments.end(), beforeFrame.begin() + 1, beforeFrame.end());
    while (segments.size() < before) segments.push_back(JpegComment("padding"));
    segments.insert(segments.end(), frameAndAfter.begin(), frameAndAfter.end());
    return JoinJpeg(segments, rest);
  };
  struct Case {
    size_t before;
    ZcPoint frame;
  };
  for (const Case& c : {Case{tables.size() + beforeFrame.size(), ZcPoint(17, 13)}, Case{39, ZcPoint(17, 13)},
                        Case{40, ZcPoint(5, 4)}}) {
    SCOPED_TRACE(c.before);
    ZcPtr<ZcImage> supplied = NewImage("ZcImageRgb24", 5, 4);
    const JpegReadOutcome outcome = ReadFromMemory(withFrameAfter(c.before), ZcPtr<ZcStreamable>(supplied));
    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.object.Get(), supplied.Get());
    EXPECT_EQ(outcome.info->imageSize, c.frame);
  }
}

TEST(JpegReaderTest, ASuppliedImageIsFilledInPlaceWhereItMeetsTheFrame) {
  CodecChoiceScope codecs;
  struct Case {
    const char* file;
    const char* typeName;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {
      {"jpeg-rgb-17x13.jpg", "ZcImageRgb24", 17, 13},  {"jpeg-rgb-17x13.jpg", "ZcImageRgb24", 20, 15},
      {"jpeg-rgb-17x13.jpg", "ZcImageRgb24", 9, 4},    {"jpeg-rgb-17x13.jpg", "ZcImageRgba32", 17, 13},
      {"jpeg-gray.jpg", "ZcImageRgba32", 17, 13},      {"jpeg-gray.jpg", "ZcImageGray8", 30, 2},
      {"jpeg-cmyk.jpg", "ZcImageRgba32", 17, 13},      {"jpeg-cmyk.jpg", "ZcImageCmykBytes", 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " into " + c.typeName + " " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    const JpegReadOutcome own = ReadFromMemory(JpegCorpusFile(c.file));
    ASSERT_NE(own.Image(), nullptr);
    ZcPtr<ZcImage> supplied = NewImage(c.typeName, c.width, c.height);
    ZcRgba32Pixel marker;
    marker.red = 1;
    marker.green = 2;
    marker.blue = 3;
    marker.alpha = 255;
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) supplied->PutPixelRgba32(marker, x, y);
    }
    const ZcRgba32Pixel before = supplied->GetPixelRgba32(0, 0);
    const JpegReadOutcome outcome = ReadFromMemory(JpegCorpusFile(c.file), ZcPtr<ZcStreamable>(supplied));
    EXPECT_TRUE(outcome.answer);
    ASSERT_EQ(outcome.object.Get(), supplied.Get());
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const bool shared = x < 17 && y < 13;
        const ZcRgba32Pixel want = shared ? own.Image()->GetPixelRgba32(x, y) : before;
        const ZcRgba32Pixel got = supplied->GetPixelRgba32(x, y);
        ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue && got.alpha == want.alpha)
            << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// The reader hands rows over whole to images of the decoded pixels (straight
// into a typed image's rows, through PutRow into a tiled one); the row
// stores put the same scanlines in pixel by pixel. Both must give the same
// bits.
TEST(JpegReaderTest, WholeRowsGiveTheBitsOfThePerPixelStores) {
  CodecChoiceScope codecs;
  for (const bool tiled : {false, true}) {
    for (const char* file : {"jpeg-rgb-257x5.jpg", "jpeg-444.jpg", "jpeg-progressive.jpg", "jpeg-gray.jpg",
                             "jpeg-cmyk.jpg", "jpeg-888x486.jpg"}) {
      SCOPED_TRACE(std::string(file) + (tiled ? ", tiled" : ""));
      std::string bytes = JpegCorpusFile(file);
      ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
      JpegParams whole;
      JpegParamsInit(whole);
      whole.stream = &stream;
      EXPECT_TRUE(JpegReadImage(whole, tiled));
      ZcImage* rows = whole.image.Get();
      ASSERT_NE(rows, nullptr);
      EXPECT_EQ(rows->IsTiled(), tiled);
      int32_t width = 0;
      int32_t height = 0;
      rows->GetSize(width, height);

      JpegParams block;
      JpegParamsInit(block);
      block.image = ZcPtr<ZcImage>::Adopt(MakeImage(rows->GetTypeName(), width, height));
      jpeg_decompress_struct cinfo;
      jpeg_error_mgr errors;
      cinfo.err = jpeg_std_error(&errors);
      jpeg_create_decompress(&cinfo);
      jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      jpeg_read_header(&cinfo, TRUE);
      jpeg_start_decompress(&cinfo);
      std::vector<JSAMPLE> row(static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components));
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rowPointers[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rowPointers, 1);
        const int32_t y = static_cast<int32_t>(cinfo.output_scanline) - 1;
        switch (cinfo.out_color_space) {
          case JCS_GRAYSCALE:
            JpegStoreGrayRow(block, row.data(), width, y);
            break;
          case JCS_CMYK:
            JpegStoreCmykRow(block, row.data(), width, y);
            break;
          default:
            JpegStoreRgbRow(block, row.data(), width, y);
            break;
        }
      }
      jpeg_finish_decompress(&cinfo);
      jpeg_destroy_decompress(&cinfo);
      EXPECT_TRUE(NativeRows(*rows) == NativeRows(*block.image));
      JpegParamsFree(block);
      JpegParamsFree(whole);
    }
  }
}

TEST(JpegReaderTest, EmptyAndCutDataEndCleanly) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  JpegParams block;
  JpegParamsInit(block);
  std::string nothing;
  ZcMemoryStream empty(nothing.data(), 0, false);
  block.stream = &empty;
  EXPECT_FALSE(JpegReadImage(block, false));  // the library's empty-input error
  EXPECT_FALSE(block.image);

  // Cut inside the scan: the full-size image, kept but not complete.
  std::string cut = JpegCorpusFile("jpeg-cut.jpg");
  ZcMemoryStream stream(cut.data(), static_cast<uint32_t>(cut.size()), false);
  block.stream = &stream;
  EXPECT_FALSE(JpegReadImage(block, false));
  ASSERT_TRUE(block.image);
  EXPECT_TRUE(PamMatches(Reference("jpeg-cut.pam"), PictureOf(*block.image), 0));
  JpegParamsFree(block);
  EXPECT_TRUE(shell.Shown().empty());
}

// A memory stream that counts the reads made of it.
class ReadCallCountingStream : public ZcMemoryStream {
 public:
  using ZcMemoryStream::ZcMemoryStream;
  uint32_t ReadRaw(void* buffer, uint32_t n) override {
    ++reads;
    return ZcMemoryStream::ReadRaw(buffer, n);
  }
  int32_t reads = 0;
};

// Past the stream's end every refill of the library's buffer gives the two
// bytes of an inserted end marker; a segment whose length runs past the end
// is passed over at once, rather than take a refill, a read and a warning for
// every two bytes of its length (32,767 for a file of six bytes).
TEST(JpegReaderTest, ASegmentLongerThanTheFileIsPassedOverInAFewReads) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const std::string picture = JpegCorpusFile("jpeg-420.jpg");
  const struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a file of six bytes", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6)},
      {"a comment of odd length", std::string("\xFF\xD8\xFF\xFE\xFF\xFE", 6)},
      {"a picture's JFIF segment, then a long comment", picture.substr(0, 20) + std::string("\xFF\xFE\xFF\xF0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string copy = c.bytes;
    ReadCallCountingStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    ZcCodecJpeg codec;
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    EXPECT_FALSE(codec.Read(stream, object, info, nullptr));
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_LT(stream.reads, 16);
  }
}

}  // namespace
