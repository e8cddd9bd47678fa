#include "codecs/common/TiffNefRaw.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

// Failure messages name the channels (found by argument-dependent lookup,
// hence outside the unnamed namespace; internal all the same).
static std::ostream& operator<<(std::ostream& out, const ZcRgb48Pixel& p) {
  return out << "(B " << p.blue << ", G " << p.green << ", R " << p.red << ")";
}

namespace {

// Values of raw directory entries that Build replaces by a position in the
// file (counted from the header): the frame's first byte, or the first byte
// of `extra`.
constexpr uint32_t kAtFrame = 0xFFFFFFFF;
constexpr uint32_t kAtExtra = 0xFFFFFFFE;

struct RawEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;
};

RawEntry Short(uint16_t tag, uint32_t value) { return {tag, kTiffTypeShort, 1, value}; }
RawEntry Long(uint16_t tag, uint32_t value) { return {tag, kTiffTypeLong, 1, value}; }

// Numbers in one byte order.
struct ByteSink {
  bool little = true;
  std::string bytes;
  void Byte(uint32_t v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
  void U16(uint32_t v) {
    if (little) {
      Byte(v);
      Byte(v >> 8);
    } else {
      Byte(v >> 8);
      Byte(v);
    }
  }
  void U32(uint32_t v) {
    if (little) {
      U16(v & 0xFFFF);
      U16(v >> 16);
    } else {
      U16(v >> 16);
      U16(v & 0xFFFF);
    }
  }
  // One directory entry: its value field holds a single BYTE or SHORT in its
  // first bytes, anything else as one 32-bit number.
  void Entry(const RawEntry& e) {
    U16(e.tag);
    U16(e.type);
    U32(e.count);
    if (e.count == 1 && e.type == kTiffTypeByte) {
      Byte(e.value);
      Byte(0);
      Byte(0);
      Byte(0);
    } else if (e.count == 1 && e.type == kTiffTypeShort) {
      U16(e.value);
      U16(0);
    } else {
      U32(e.value);
    }
  }
};

// A camera raw file cut down to what the reader looks at: a first directory
// with a 2 x 2 RGB picture, the TIFF/EP marker and a SubIFDs entry, then the
// raw directory, `extra` bytes and the packed frame.
struct NefTestFile {
  bool littleEndian = true;
  bool prefixed = false;         // 128 zero bytes before the header
  bool tiffEp = true;            // the first directory carries tag 37398
  bool mainResolution = false;   // the first directory says 72 x 72
  // The SubIFDs entry's type and count (its value the raw directory's position).
  uint16_t subIfdsType = kTiffTypeLong;
  uint32_t subIfdsCount = 1;
  std::vector<RawEntry> raw;     // the raw directory's entries, in file order
  std::string extra;             // rationals, offset tables, whatever a test needs
  std::string frame;             // the packed rows

  uint32_t MainEntries() const { return 10 + (tiffEp ? 1 : 0) + (mainResolution ? 2 : 0); }
  // Positions counted from the header: the first directory at 8, its data
  // (three BitsPerSample values, the 12-byte strip, the 72/1 rationals), the
  // raw directory, `extra`, the frame.
  uint32_t MainData() const { return 8 + 2 + 12 * MainEntries() + 4; }
  uint32_t MainStrip() const { return MainData() + 6; }
  uint32_t RawDirectory() const { return MainStrip() + 12 + (mainResolution ? 16 : 0); }
  uint32_t ExtraStart() const { return RawDirectory() + 2 + 12 * static_cast<uint32_t>(raw.size()) + 4; }
  uint32_t FrameStart() const { return ExtraStart() + static_cast<uint32_t>(extra.size()); }

  std::string Build() const {
    ByteSink out{littleEndian, {}};
    out.bytes.append(littleEndian ? "II" : "MM");
    out.U16(42);           // version
    out.U32(8);            // the first directory's offset
    out.U16(MainEntries());
    out.Entry(Short(kTiffTagImageWidth, 2));
    out.Entry(Short(kTiffTagImageLength, 2));
    out.Entry({kTiffTagBitsPerSample, kTiffTypeShort, 3, MainData()});  // 8, 8, 8 in the data
    out.Entry(Short(kTiffTagCompression, 1));
    out.Entry(Short(kTiffTagPhotometric, 2));                          // RGB
    out.Entry(Long(kTiffTagStripOffsets, MainStrip()));
    out.Entry(Short(kTiffTagSamplesPerPixel, 3));
    out.Entry(Short(kTiffTagRowsPerStrip, 2));
    out.Entry(Long(kTiffTagStripByteCounts, 12));
    if (mainResolution) {
      out.Entry({kTiffTagXResolution, kTiffTypeRational, 1, MainStrip() + 12});
      out.Entry({kTiffTagYResolution, kTiffTypeRational, 1, MainStrip() + 20});
    }
    out.Entry({kTiffTagSubIfds, subIfdsType, subIfdsCount, RawDirectory()});
    if (tiffEp) {
      // TIFF/EP StandardID: four bytes, version 1.0.0.0, in the field.
      out.U16(kTiffTagTiffEpStandardId);
      out.U16(kTiffTypeByte);
      out.U32(4);
      for (uint32_t b : {1, 0, 0, 0}) out.Byte(b);
    }
    out.U32(0);  // no next directory
    for (int i = 0; i < 3; ++i) out.U16(8);
    // The picture: (10, 20, 30), (40, 50, 60) / (70, 80, 90), (100, 110, 120).
    for (uint32_t v = 10; v <= 120; v += 10) out.Byte(v);
    if (mainResolution) {
      for (int i = 0; i < 2; ++i) {
        out.U32(72);
        out.U32(1);
      }
    }
    out.U16(static_cast<uint32_t>(raw.size()));
    for (RawEntry e : raw) {
      if (e.value == kAtFrame) e.value = FrameStart();
      if (e.value == kAtExtra) e.value = ExtraStart();
      out.Entry(e);
    }
    out.U32(0);
    out.bytes += extra;
    out.bytes += frame;
    return (prefixed ? std::string(128, '\0') : std::string()) + out.bytes;
  }
};

// Rows of 12-bit samples packed two to three bytes, most significant bits
// first.
std::string Pack12(const std::vector<uint16_t>& samples) {
  std::string bytes;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    bytes.push_back(static_cast<char>(samples[i] >> 4));
    bytes.push_back(static_cast<char>(((samples[i] & 15) << 4) | (samples[i + 1] >> 8)));
    bytes.push_back(static_cast<char>(samples[i + 1] & 0xFF));
  }
  return bytes;
}

// A file whose raw directory describes an uncompressed 12-bit frame of
// width x height held by `frame`.
NefTestFile NefFile(uint32_t width, uint32_t height, std::string frame) {
  NefTestFile file;
  file.raw = {Short(kTiffTagImageWidth, width), Short(kTiffTagImageLength, height),
              Short(kTiffTagBitsPerSample, 12), Short(kTiffTagCompression, 1),
              Long(kTiffTagStripOffsets, kAtFrame)};
  file.frame = std::move(frame);
  return file;
}

RawEntry* Find(NefTestFile& file, uint16_t tag) {
  for (RawEntry& e : file.raw) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

// The directory stages and LocateNefFrame on a built file; the stream stays
// where LocateNefFrame left it.
struct FrameRead {
  explicit FrameRead(std::string content)
      : bytes(std::move(content)),
        stream(ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false)) {
    stream->Open();
    ZcPtr<ZcStreamingInfo> info;
    if (TiffReadFirstDirectory(*stream, directory, info) != TiffDirectoryResult::kRead) return;
    subDirectory = TiffReadNefRawSubIfd(*stream, directory);
    located = subDirectory && ZcCodecTiff::LocateNefFrame(*stream, directory, frame);
  }
  // The mosaic, read on from where LocateNefFrame left the stream.
  void Unpack() { ZcCodecTiff::UnpackNef12(*stream, frame); }
  ZcRgb48Pixel At(int32_t x, int32_t y) const {
    ZcRgb48Pixel pixel;
    frame.image->GetPixel(pixel, x, y);
    return pixel;
  }
  ZcShellCapture shell;
  std::string bytes;
  ZcPtr<ZcMemoryStream> stream;
  TiffDirectory directory;
  bool subDirectory = false;
  bool located = false;
  NefFrame frame;
};

struct Bgr {
  uint16_t blue, green, red;
};

bool operator==(const ZcRgb48Pixel& a, const Bgr& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

// An image holding a mosaic: each value in the channel its site samples.
ZcPtr<NefRawImage> Mosaic(int32_t width, int32_t height, const std::vector<uint16_t>& values) {
  ZcPtr<NefRawImage> image = ZcMake<NefRawImage>(width, height, 0, nullptr);
  image->Clear();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgb48Pixel pixel;
      const uint16_t v = values[static_cast<size_t>(y * width + x)];
      if (y % 2 == 0) {
        (x % 2 == 0 ? pixel.blue : pixel.green) = v;
      } else {
        (x % 2 == 0 ? pixel.green : pixel.red) = v;
      }
      image->PutPixel(pixel, x, y);
    }
  }
  return image;
}

ZcRgb48Pixel PixelOf(const NefRawImage& image, int32_t x, int32_t y) {
  ZcRgb48Pixel pixel;
  image.GetPixel(pixel, x, y);
  return pixel;
}

// ---------------------------------------------------------------------------
// The model's results (nef-raw-model.txt, written by nef-raw-model.py).

struct ModelCase {
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  float xRes = 0;
  float yRes = 0;
  std::vector<uint16_t> samples;           // 12-bit, row by row
  std::vector<uint16_t> demosaiced;        // blue, green, red per pixel
  std::vector<uint16_t> developed;
};

struct ModelCurve {
  uint32_t value;
  uint16_t red, green, blue, blueWide;
};

struct Model {
  std::vector<ModelCase> cases;
  std::vector<ModelCurve> curves;
};

Model ReadModel() {
  Model model;
  std::istringstream lines(ZcReadTestFile(CorpusFolder() + "/nef-raw-model.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string keyword;
    fields >> keyword;
    if (keyword == "case") {
      ModelCase c;
      fields >> c.name >> c.width >> c.height >> c.xRes >> c.yRes;
      model.cases.push_back(c);
    } else if (keyword == "curve") {
      ModelCurve c{};
      fields >> c.value >> c.red >> c.green >> c.blue >> c.blueWide;
      model.curves.push_back(c);
    } else if (keyword == "samples" || keyword == "demosaic" || keyword == "developed") {
      std::vector<uint16_t>& into = keyword == "samples"    ? model.cases.back().samples
                                    : keyword == "demosaic" ? model.cases.back().demosaiced
                                                            : model.cases.back().developed;
      uint32_t v = 0;
      while (fields >> v) into.push_back(static_cast<uint16_t>(v));
    }
  }
  return model;
}

void ExpectImageIs(const NefRawImage& image, const std::vector<uint16_t>& bgr, const std::string& what) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  ASSERT_EQ(bgr.size(), static_cast<size_t>(width) * height * 3) << what;
  int32_t wrong = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      const ZcRgb48Pixel got = PixelOf(image, x, y);
      if (!(got == Bgr{bgr[at], bgr[at + 1], bgr[at + 2]}) && ++wrong <= 5) {
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << got << ", the model has (B " << bgr[at]
                      << ", G " << bgr[at + 1] << ", R " << bgr[at + 2] << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

// The model's resolution as a rational the file can carry.
std::string Rational(const ByteSink& order, float value) {
  ByteSink out{order.little, {}};
  out.U32(static_cast<uint32_t>(value * 2));
  out.U32(2);
  return out.bytes;
}

NefTestFile ModelFile(const ModelCase& c, bool littleEndian = true, bool prefixed = false) {
  NefTestFile file = NefFile(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height), Pack12(c.samples));
  file.littleEndian = littleEndian;
  file.prefixed = prefixed;
  const ByteSink order{file.littleEndian, {}};
  file.extra = Rational(order, c.xRes) + Rational(order, c.yRes);
  file.raw.push_back({kTiffTagXResolution, kTiffTypeRational, 1, kAtExtra});
  file.raw.push_back({kTiffTagYResolution, kTiffTypeRational, 1, 0});
  file.raw.back().value = file.ExtraStart() + 8;
  return file;
}

// ---------------------------------------------------------------------------
// Unpacking.

TEST(NefUnpackTest, ThreeBytesHoldTwoSamplesEachWidenedIntoItsSitesChannel) {
  // Row 0 and row 1 both start with AB CD EF; the rest is zero.
  std::string frame = std::string("\xAB\xCD\xEF", 3) + std::string(3, '\0');
  frame += frame;
  FrameRead read(NefFile(4, 2, frame).Build());
  ASSERT_TRUE(read.located);
  read.Unpack();
  EXPECT_EQ(read.At(0, 0), (Bgr{0xABCA, 0, 0}));  // blue site
  EXPECT_EQ(read.At(1, 0), (Bgr{0, 0xDEFD, 0}));  // green site of a blue row
  EXPECT_EQ(read.At(0, 1), (Bgr{0, 0xABCA, 0}));  // green site of a red row
  EXPECT_EQ(read.At(1, 1), (Bgr{0, 0, 0xDEFD}));  // red site
  EXPECT_EQ(read.At(2, 1), (Bgr{0, 0, 0}));
}

TEST(NefUnpackTest, WideningRepeatsTheTopFourBitsBelow) {
  struct Case {
    uint16_t sample;
    uint16_t widened;
  };
  const Case cases[] = {{0x123, 0x1231}, {0x456, 0x4564}, {4095, 65535}, {2048, 32776},
                        {256, 4097},     {1, 16},         {0, 0}};
  std::vector<uint16_t> samples;
  for (const Case& c : cases) samples.push_back(c.sample);
  samples.push_back(0);  // an even width
  const int32_t width = static_cast<int32_t>(samples.size());
  FrameRead read(NefFile(static_cast<uint32_t>(width), 1, Pack12(samples)).Build());
  ASSERT_TRUE(read.located);
  read.Unpack();
  for (int32_t x = 0; x < width - 1; ++x) {
    const ZcRgb48Pixel p = read.At(x, 0);
    EXPECT_EQ(x % 2 == 0 ? p.blue : p.green, cases[x].widened) << "sample " << cases[x].sample;
  }
}

// ---------------------------------------------------------------------------
// Where the frame is, and which frames are taken.

TEST(NefFrameTest, TheFrameStartsWhereTheRawDirectorySays) {
  // Each file holds a 2 x 1 frame whose first sample is 0xFFF at the place
  // the case names, and zeros elsewhere; the first pixel's blue shows which
  // bytes were read.
  const std::string marked("\xFF\xF0\x00", 3);
  struct Case {
    const char* what;
    bool prefixed;
    bool littleEndian;
    void (*shape)(NefTestFile& file);
  };
  const Case cases[] = {
      {"one strip offset", false, true, [](NefTestFile&) {}},
      {"one strip offset behind a 128-byte prefix", true, true, [](NefTestFile&) {}},
      {"one strip offset, big-endian", false, false, [](NefTestFile&) {}},
      {"a table of three SHORT offsets: the first entry, at 16 bits", true, false,
       [](NefTestFile& f) {
         RawEntry* strips = Find(f, kTiffTagStripOffsets);
         *strips = {kTiffTagStripOffsets, kTiffTypeShort, 3, kAtExtra};
         // The table: the frame's offset (filled in below), then two
         // entries that are never read, the next of them not 0 (a 32-bit
         // read of the first would take it in).
         f.extra = std::string(6, '\0');
         const uint32_t frame = f.FrameStart();
         ByteSink table{f.littleEndian, {}};
         table.U16(frame);
         table.U16(0xFFFF);
         table.U16(0);
         f.extra = table.bytes;
       }},
      {"a table of two LONG offsets: the first entry", false, true,
       [](NefTestFile& f) {
         *Find(f, kTiffTagStripOffsets) = {kTiffTagStripOffsets, kTiffTypeLong, 2, kAtExtra};
         f.extra = std::string(8, '\0');
         const uint32_t frame = f.FrameStart();
         ByteSink table{f.littleEndian, {}};
         table.U32(frame);
         table.U32(0);
         f.extra = table.bytes;
       }},
      {"no StripOffsets: 765 bytes after the raw directory, counted from the stream's start", false, true,
       [](NefTestFile& f) {
         f.raw.pop_back();
         f.extra = std::string(f.RawDirectory() + 765 - f.ExtraStart(), '\0');
       }},
      {"no StripOffsets behind a prefix: still from the stream's start", true, true,
       [](NefTestFile& f) {
         f.raw.pop_back();
         // The frame lies 128 bytes before its place counted from the header.
         f.extra = std::string(f.RawDirectory() + 765 - 128 - f.ExtraStart(), '\0');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NefTestFile file = NefFile(2, 1, marked);
    file.prefixed = c.prefixed;
    file.littleEndian = c.littleEndian;
    c.shape(file);
    FrameRead read(file.Build());
    ASSERT_TRUE(read.located);
    read.Unpack();
    EXPECT_EQ(read.At(0, 0).blue, 0xFFFF);
  }
}

TEST(NefFrameTest, OnlyWholeUncompressedTwelveBitFramesOfEvenWidthAreTaken) {
  struct Case {
    const char* what;
    void (*shape)(NefTestFile& file);
    bool taken;
  };
  const Case cases[] = {
      {"the usual frame", [](NefTestFile&) {}, true},
      {"BitsPerSample as one BYTE", [](NefTestFile& f) { *Find(f, kTiffTagBitsPerSample) = {258, 1, 1, 12}; },
       true},
      {"BitsPerSample as one LONG", [](NefTestFile& f) { *Find(f, kTiffTagBitsPerSample) = Long(258, 12); }, true},
      // The frame's first offset at its type's width: two SHORTs fit in the
      // entry's own field, the first of them in its first bytes.
      {"StripOffsets of two SHORTs in the entry",
       [](NefTestFile& f) { *Find(f, kTiffTagStripOffsets) = {273, kTiffTypeShort, 2, f.FrameStart() * 0x10001}; },
       true},
      // A field in a type or of a value it cannot hold says nothing of the
      // frame (never the low half of a LONG, nor the position of a RATIONAL's
      // numbers as the value).
      {"BitsPerSample 65548 as one LONG",
       [](NefTestFile& f) { *Find(f, kTiffTagBitsPerSample) = Long(kTiffTagBitsPerSample, 65548); }, false},
      {"BitsPerSample as one RATIONAL at position 12",
       [](NefTestFile& f) { *Find(f, kTiffTagBitsPerSample) = {258, kTiffTypeRational, 1, 12}; }, false},
      {"Compression 65537 as one LONG",
       [](NefTestFile& f) { *Find(f, kTiffTagCompression) = Long(kTiffTagCompression, 65537); }, false},
      {"ImageWidth as one FLOAT field of 4", [](NefTestFile& f) { *Find(f, kTiffTagImageWidth) = {256, 11, 1, 4}; },
       false},
      {"StripOffsets of an SLONG",
       [](NefTestFile& f) { *Find(f, kTiffTagStripOffsets) = {273, 9, 1, kAtFrame}; }, false},
      {"StripOffsets of no value", [](NefTestFile& f) { Find(f, kTiffTagStripOffsets)->count = 0; }, false},
      {"no Compression entry: TIFF's default, 1",
       [](NefTestFile& f) { Find(f, kTiffTagCompression)->tag = 0x9999; }, true},
      {"BitsPerSample 16", [](NefTestFile& f) { Find(f, kTiffTagBitsPerSample)->value = 16; }, false},
      {"BitsPerSample 8", [](NefTestFile& f) { Find(f, kTiffTagBitsPerSample)->value = 8; }, false},
      {"no single BitsPerSample: the first directory's 24",
       [](NefTestFile& f) { Find(f, kTiffTagBitsPerSample)->count = 3; }, false},
      {"a compressed frame (the camera's own coding)",
       [](NefTestFile& f) { Find(f, kTiffTagCompression)->value = 34713; }, false},
      {"Compression 5", [](NefTestFile& f) { Find(f, kTiffTagCompression)->value = 5; }, false},
      {"an odd width", [](NefTestFile& f) { Find(f, kTiffTagImageWidth)->value = 3; }, false},
      {"width 0", [](NefTestFile& f) { Find(f, kTiffTagImageWidth)->value = 0; }, false},
      {"height 0", [](NefTestFile& f) { Find(f, kTiffTagImageLength)->value = 0; }, false},
      {"a width above 32768", [](NefTestFile& f) { *Find(f, kTiffTagImageWidth) = Long(256, 32770); }, false},
      {"a negative height", [](NefTestFile& f) { *Find(f, kTiffTagImageLength) = Long(257, 0xFFFFFFFE); },
       false},
      {"one row more than the stream holds", [](NefTestFile& f) { Find(f, kTiffTagImageLength)->value = 3; },
       false},
      {"the frame one byte short", [](NefTestFile& f) { f.frame.pop_back(); }, false},
      {"a strip offset past the end", [](NefTestFile& f) { Find(f, kTiffTagStripOffsets)->value = 1000000; },
       false},
      {"an offset table cut by the end of the stream",
       [](NefTestFile& f) {
         f.frame.clear();
         *Find(f, kTiffTagStripOffsets) = {kTiffTagStripOffsets, kTiffTypeLong, 2, kAtFrame};
         f.frame = std::string(2, '\0');
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NefTestFile file = NefFile(4, 2, std::string(12, '\x55'));
    c.shape(file);
    FrameRead read(file.Build());
    ASSERT_TRUE(read.subDirectory);
    EXPECT_EQ(read.located, c.taken);
    EXPECT_EQ(read.frame.image.Get() != nullptr, c.taken);
  }
}

TEST(NefFrameTest, TheRawDirectoryDefaultsAndTheSecondOfTwoEntriesStand) {
  NefTestFile file = NefFile(4, 2, std::string(12, '\0'));
  file.raw = {Short(kTiffTagBitsPerSample, 12)};
  FrameRead defaults(file.Build());
  ASSERT_TRUE(defaults.subDirectory);
  EXPECT_EQ(defaults.directory.RawSubIfd.Width, 2012);
  EXPECT_EQ(defaults.directory.RawSubIfd.Height, 1324);
  EXPECT_FALSE(defaults.directory.RawSubIfd.StripOffsetsSeen);
  EXPECT_FALSE(defaults.located);  // 2012 x 1324 is far more than the stream holds

  file.raw = {Short(kTiffTagImageWidth, 6), Short(kTiffTagImageWidth, 8)};
  FrameRead twice(file.Build());
  ASSERT_TRUE(twice.subDirectory);
  EXPECT_EQ(twice.directory.RawSubIfd.Width, 8);

  // A SHORT count-1 entry in a big-endian file: the field's first two bytes.
  file.littleEndian = false;
  file.raw = {Short(kTiffTagImageWidth, 2012)};
  FrameRead bigEndian(file.Build());
  ASSERT_TRUE(bigEndian.subDirectory);
  EXPECT_EQ(bigEndian.directory.RawSubIfd.Width, 2012);
}

TEST(NefFrameTest, NoRawDirectoryWithoutTheMarkerOrOutsideTheStream) {
  NefTestFile noMarker = NefFile(4, 2, std::string(12, '\0'));
  noMarker.tiffEp = false;
  EXPECT_FALSE(FrameRead(noMarker.Build()).subDirectory);

  // A SubIFDs entry names the raw directory as one LONG or IFD; in another
  // type, or of several values (its field then holds the position of their
  // list), it names none the reader takes.
  const struct {
    uint16_t type;
    uint32_t count;
    bool read;
  } subIfds[] = {{kTiffTypeLong, 1, true}, {13, 1, true}, {kTiffTypeRational, 1, false}, {kTiffTypeLong, 2, false}};
  for (const auto& c : subIfds) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", count " << c.count);
    NefTestFile file = NefFile(4, 2, std::string(12, '\0'));
    file.subIfdsType = c.type;
    file.subIfdsCount = c.count;
    EXPECT_EQ(FrameRead(file.Build()).subDirectory, c.read);
  }

  const std::string whole = NefFile(4, 2, std::string(12, '\0')).Build();
  // Cut just after the first directory's data: the SubIFDs offset points
  // past the end.
  NefTestFile shape = NefFile(4, 2, "");
  EXPECT_FALSE(FrameRead(whole.substr(0, shape.RawDirectory())).subDirectory);
}

TEST(NefFrameTest, TheImageIsClearedAndTakesTheRawDirectorysResolution) {
  struct Case {
    const char* what;
    bool mainResolution;
    std::vector<uint32_t> rationals;  // x numerator, denominator, y numerator, denominator; none: no entries
    float xRes;
    float yRes;
  };
  const Case cases[] = {
      {"neither directory", false, {}, 200.0f, 200.0f},
      {"the first directory's", true, {}, 72.0f, 72.0f},
      {"the raw directory's own", true, {300, 1, 300, 2}, 300.0f, 150.0f},
      {"a third", false, {1, 3, 1, 3}, static_cast<float>(1.0 / 3.0), static_cast<float>(1.0 / 3.0)},
      // A zero denominator keeps the value in force, as in the first
      // directory: a resolution stays a finite number.
      {"zero denominators", true, {5, 0, 0, 0}, 72.0f, 72.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NefTestFile file = NefFile(4, 2, std::string(12, '\x77'));
    file.mainResolution = c.mainResolution;
    if (!c.rationals.empty()) {
      ByteSink values{file.littleEndian, {}};
      for (uint32_t v : c.rationals) values.U32(v);
      file.extra = values.bytes;
      file.raw.push_back({kTiffTagXResolution, kTiffTypeRational, 1, kAtExtra});
      file.raw.push_back({kTiffTagYResolution, kTiffTypeRational, 1, 0});
      file.raw.back().value = file.ExtraStart() + 8;
    }
    FrameRead read(file.Build());
    ASSERT_TRUE(read.located);
    EXPECT_EQ(read.frame.image->GetXRes(), c.xRes);
    EXPECT_EQ(read.frame.image->GetYRes(), c.yRes);
    EXPECT_EQ(read.frame.row.size(), 6u);  // (3 x 4) / 2
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(read.At(x, y), (Bgr{0, 0, 0}));
    }
  }
}

// ---------------------------------------------------------------------------
// Demosaic.

TEST(NefDemosaicTest, UniformMosaicsKeepTheirValueInsideAndFadeAtTheFirstCorner) {
  for (const uint16_t v : {30000, 65535}) {
    SCOPED_TRACE(v);
    ZcPtr<NefRawImage> image = Mosaic(9, 8, std::vector<uint16_t>(72, v));
    ZcCodecTiff::DemosaicBayerCubic(*image);
    // At the top-left blue site the clamped taps that land on itself, or on
    // unvisited sites of another colour, read 0.
    EXPECT_EQ(PixelOf(*image, 0, 0), (Bgr{v, static_cast<uint16_t>(v / 2), static_cast<uint16_t>(v / 4)}));
    for (int32_t y = 3; y <= 4; ++y) {
      for (int32_t x = 3; x <= 5; ++x) EXPECT_EQ(PixelOf(*image, x, y), (Bgr{v, v, v})) << x << ", " << y;
    }
  }
}

TEST(NefDemosaicTest, SmallImagesAndTheLastColumnFollowTheTraversal) {
  struct Probe {
    int32_t x, y;
    Bgr expected;
  };
  struct Case {
    const char* what;
    int32_t width, height;
    std::vector<uint16_t> values;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, {1234}, {{0, 0, {1234, 0, 0}}}},
      {"two by one", 2, 1, {1001, 2000}, {{0, 0, {1001, 359, 0}}, {1, 0, {500, 2000, 0}}}},
      {"two by two, uniform", 2, 2, {1000, 1000, 1000, 1000}, {{1, 1, {500, 464, 1000}}}},
      {"two by two",
       2,
       2,
       {1000, 2000, 3000, 4000},
       {{0, 0, {1000, 1250, 1000}}, {1, 0, {500, 2000, 2000}}, {0, 1, {500, 3000, 2000}}, {1, 1, {500, 1162, 4000}}}},
      {"eight by ten, uniform: the red sites of the last column",
       8,
       10,
       std::vector<uint16_t>(80, 1000),
       {{7, 3, {625, 724, 1000}}, {7, 7, {656, 720, 1000}}, {7, 9, {500, 449, 1000}}, {3, 3, {1000, 1000, 1000}}}},
      {"six by six, uniform: the blue site below the corner", 6, 6, std::vector<uint16_t>(36, 1000),
       {{0, 2, {1000, 730, 648}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<NefRawImage> image = Mosaic(c.width, c.height, c.values);
    ZcCodecTiff::DemosaicBayerCubic(*image);
    for (const Probe& p : c.probes) EXPECT_EQ(PixelOf(*image, p.x, p.y), p.expected) << p.x << ", " << p.y;
  }
}

// The interior blue site (4, 4) of a 9 x 9 mosaic of 1000s, with chosen
// greens at its sixteen green taps: truncation and both clamps.
TEST(NefDemosaicTest, TwoDimensionalEstimatesTruncateAndClamp) {
  // Green tap offsets by weight: 81/256, -9/256 and 1/256.
  const int near[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  const int mixed[8][2] = {{-2, -1}, {-1, -2}, {-2, 1}, {1, -2}, {-1, 2}, {2, -1}, {1, 2}, {2, 1}};
  const int far[4][2] = {{-3, 0}, {0, -3}, {0, 3}, {3, 0}};
  struct Case {
    const char* what;
    uint16_t nearValue, mixedValue, farValue;
    uint16_t firstFar;  // the value of green tap 1, (-3, 0)
    uint16_t green;
  };
  const Case cases[] = {
      {"a weighted mean", 1000, 2000, 3000, 3000, 750},
      {"truncated, not rounded", 1000, 1000, 1000, 984, 999},
      {"above 65535", 65535, 0, 0, 0, 65535},
      {"below 0", 0, 65535, 0, 0, 0},
      {"sixteen taps of 65535", 65535, 65535, 65535, 65535, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> values(81, 1000);
    const auto set = [&](int dx, int dy, uint16_t v) { values[static_cast<size_t>((4 + dy) * 9 + 4 + dx)] = v; };
    for (const auto& o : near) set(o[0], o[1], c.nearValue);
    for (const auto& o : mixed) set(o[0], o[1], c.mixedValue);
    for (const auto& o : far) set(o[0], o[1], c.farValue);
    set(-3, 0, c.firstFar);
    ZcPtr<NefRawImage> image = Mosaic(9, 9, values);
    ZcCodecTiff::DemosaicBayerCubic(*image);
    EXPECT_EQ(PixelOf(*image, 4, 4).green, c.green);
    EXPECT_EQ(PixelOf(*image, 4, 4).blue, 1000);  // the sample stays
  }
}

TEST(NefDemosaicTest, EverySiteTypeMatchesTheModel) {
  const Model model = ReadModel();
  ASSERT_EQ(model.cases.size(), 3u);
  for (const ModelCase& c : model.cases) {
    SCOPED_TRACE(c.name);
    FrameRead read(ModelFile(c).Build());
    ASSERT_TRUE(read.located);
    read.Unpack();
    ZcCodecTiff::DemosaicBayerCubic(*read.frame.image);
    ExpectImageIs(*read.frame.image, c.demosaiced, "demosaic");
  }
}

// ---------------------------------------------------------------------------
// Gain curves.

// One row of pixels with all three channels `values[i]`, developed under the
// given resolution.
std::vector<ZcRgb48Pixel> Developed(const std::vector<uint32_t>& values, float xRes, float yRes) {
  ZcPtr<NefRawImage> image = ZcMake<NefRawImage>(static_cast<int32_t>(values.size()), 1, 0, nullptr);
  image->SetResolution(xRes, yRes);
  for (size_t i = 0; i < values.size(); ++i) {
    ZcRgb48Pixel p;
    p.blue = p.green = p.red = static_cast<uint16_t>(values[i]);
    image->PutPixel(p, static_cast<int32_t>(i), 0);
  }
  ZcPtr<ZcStreamable> slot;
  ZcCodecTiff::ApplyNefGainCurves(image, slot);
  EXPECT_EQ(slot.Get(), image.Get());
  std::vector<ZcRgb48Pixel> out;
  for (size_t i = 0; i < values.size(); ++i) out.push_back(PixelOf(*image, static_cast<int32_t>(i), 0));
  return out;
}

TEST(NefGainCurveTest, ChannelsFollowTheirColoursCurve) {
  struct Case {
    uint32_t value;
    int32_t red, green, blue, blueWide;  // -1: not stated
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},          {1, 3, 3, 3, 4},
      {1000, 3472, -1, -1, -1}, {32768, 51936, 51936, 52264, -1},
      {50000, 59466, 60766, -1, -1}, {60000, 63121, -1, -1, -1},
      {65534, 58982, 58982, 65534, 65535}, {65535, 58981, 58981, 65535, 65535},
      {14799, -1, -1, -1, 65532}, {14800, -1, -1, -1, 65535},
  };
  std::vector<uint32_t> values;
  for (const Case& c : cases) values.push_back(c.value);
  const std::vector<ZcRgb48Pixel> plain = Developed(values, 300.0f, 300.0f);
  const std::vector<ZcRgb48Pixel> wide = Developed(values, 300.0f, 150.0f);
  for (size_t i = 0; i < values.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.value);
    const auto expectStated = [](uint16_t got, int32_t stated, const char* curve) {
      if (stated >= 0) {
        EXPECT_EQ(got, stated) << curve;
      }
    };
    expectStated(plain[i].red, c.red, "red");
    expectStated(plain[i].green, c.green, "green");
    expectStated(plain[i].blue, c.blue, "blue");
    expectStated(wide[i].blue, c.blueWide, "wide blue");
    EXPECT_EQ(wide[i].red, plain[i].red);  // only blue has a second table
  }
}

TEST(NefGainCurveTest, CurvesMatchTheModel) {
  const Model model = ReadModel();
  ASSERT_FALSE(model.curves.empty());
  std::vector<uint32_t> values;
  for (const ModelCurve& c : model.curves) values.push_back(c.value);
  const std::vector<ZcRgb48Pixel> plain = Developed(values, 200.0f, 200.0f);
  const std::vector<ZcRgb48Pixel> wide = Developed(values, 400.0f, 200.0f);
  for (size_t i = 0; i < values.size(); ++i) {
    const ModelCurve& c = model.curves[i];
    SCOPED_TRACE(c.value);
    EXPECT_EQ(plain[i].red, c.red);
    EXPECT_EQ(plain[i].green, c.green);
    EXPECT_EQ(plain[i].blue, c.blue);
    EXPECT_EQ(wide[i].blue, c.blueWide);
  }
}

TEST(NefGainCurveTest, TheWideBlueTableNeedsMoreThanOneUnitOfExtraHorizontalResolution) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float xRes, yRes;
    const double* table;
  };
  const Case cases[] = {
      {300.0f, 299.0f, NefGainBlue},   {300.0f, 298.5f, NefGainBlueWide}, {200.0f, 200.0f, NefGainBlue},
      {150.0f, 300.0f, NefGainBlue},   {nan, 200.0f, NefGainBlue},        {300.0f, nan, NefGainBlue},
      {infinity, 300.0f, NefGainBlueWide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NefBlueGainTable(c.xRes, c.yRes), c.table) << c.xRes << " / " << c.yRes;
  }
}

// ---------------------------------------------------------------------------
// Whole reads.

TEST(NefReadTest, TheDevelopedRawImageReplacesTheMainImage) {
  const Model model = ReadModel();
  CodecChoiceScope codecs;
  for (const ModelCase& c : model.cases) {
    SCOPED_TRACE(c.name);
    const CodecReadResult result = ReadThroughCodecChoice(ModelFile(c).Build(), "camera.tif");
    auto* image = dynamic_cast<NefRawImage*>(result.object.Get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->RefCount(), 1u);  // the result holds it alone
    EXPECT_EQ(image->GetXRes(), c.xRes);
    EXPECT_EQ(image->GetYRes(), c.yRes);
    ExpectImageIs(*image, c.developed, "developed");
    // The still results report the first directory's picture.
    EXPECT_EQ(result.info->detectedCode, kTiffEpFileCode);
    EXPECT_EQ(result.info->imageSize.x, 2);
    EXPECT_EQ(result.info->imageSize.y, 2);
    EXPECT_EQ(result.info->frameCount, 1);
    EXPECT_FALSE(result.info->isSequence);
  }
}

TEST(NefReadTest, FilesWhoseFrameIsNotTakenKeepTheMainImage) {
  struct Case {
    const char* what;
    void (*shape)(NefTestFile& file);
    uint32_t detected;
  };
  const Case cases[] = {
      {"8 bits per sample", [](NefTestFile& f) { Find(f, kTiffTagBitsPerSample)->value = 8; }, kTiffEpFileCode},
      {"a compressed frame", [](NefTestFile& f) { Find(f, kTiffTagCompression)->value = 34713; },
       kTiffEpFileCode},
      {"an odd width", [](NefTestFile& f) { Find(f, kTiffTagImageWidth)->value = 3; }, kTiffEpFileCode},
      {"no TIFF/EP marker", [](NefTestFile& f) { f.tiffEp = false; }, ZcCodecTiff::kFileCode},
  };
  CodecChoiceScope codecs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NefTestFile file = NefFile(4, 2, std::string(12, '\x55'));
    c.shape(file);
    const CodecReadResult result = ReadThroughCodecChoice(file.Build(), "camera.tif");
    ZcImage* image = result.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelType(), ZcFourCC("RG24"));
    EXPECT_EQ(image->RefCount(), 1u);
    EXPECT_EQ(image->GetPixelRgba32(1, 1).red, 100);
    EXPECT_EQ(result.info->detectedCode, c.detected);
    EXPECT_EQ(result.info->imageSize.x, 2);
    EXPECT_EQ(result.info->frameCount, 1);
  }
}

// A camera file whose first image and raw frame are each allowed but not
// both at once: a bilevel first page of 1024 x 97,600 pixels in PackBits
// strips of 64 rows, all the same 128 bytes (a picture of 399.8 MB at four
// bytes a pixel, whose strip band is 8 KB), and a 64 x 640 frame of 12-bit
// samples (a 48-bit image of 246 KB). The file is 74 KB.
std::string FileOfTwoPicturesTogetherPastTheCap() {
  constexpr uint32_t kWidth = 1024;
  constexpr uint32_t kHeight = 97600;
  constexpr uint32_t kRowsPerStrip = 64;
  constexpr uint32_t kStrips = kHeight / kRowsPerStrip;
  constexpr uint32_t kStripBytes = 2 * kRowsPerStrip;  // a run of 128 zero bytes a row
  constexpr uint32_t kFrameWidth = 64;
  constexpr uint32_t kFrameHeight = 640;
  constexpr uint32_t kMainEntries = 10;
  constexpr uint32_t kRawEntries = 5;
  constexpr uint32_t kOffsets = 8 + 2 + 12 * kMainEntries + 4;
  constexpr uint32_t kCounts = kOffsets + 4 * kStrips;
  constexpr uint32_t kStrip = kCounts + 4 * kStrips;
  constexpr uint32_t kRawDirectory = kStrip + kStripBytes;
  constexpr uint32_t kFrame = kRawDirectory + 2 + 12 * kRawEntries + 4;
  ByteSink out;
  out.bytes = "II";
  out.U16(42);
  out.U32(8);
  out.U16(kMainEntries);
  out.Entry(Long(kTiffTagImageWidth, kWidth));
  out.Entry(Long(kTiffTagImageLength, kHeight));
  out.Entry(Short(kTiffTagBitsPerSample, 1));
  out.Entry(Short(kTiffTagCompression, 32773));  // PackBits
  out.Entry(Short(kTiffTagPhotometric, 1));
  out.Entry({kTiffTagStripOffsets, kTiffTypeLong, kStrips, kOffsets});
  out.Entry(Long(kTiffTagRowsPerStrip, kRowsPerStrip));
  out.Entry({kTiffTagStripByteCounts, kTiffTypeLong, kStrips, kCounts});
  out.Entry(Long(kTiffTagSubIfds, kRawDirectory));
  out.Entry({kTiffTagTiffEpStandardId, kTiffTypeByte, 4, 1});  // version 1.0.0.0
  out.U32(0);
  for (uint32_t k = 0; k < kStrips; ++k) out.U32(kStrip);
  for (uint32_t k = 0; k < kStrips; ++k) out.U32(kStripBytes);
  for (uint32_t row = 0; row < kRowsPerStrip; ++row) {
    out.Byte(0x81);  // the next byte 128 times
    out.Byte(0);
  }
  out.U16(kRawEntries);
  for (const RawEntry& e : NefFile(kFrameWidth, kFrameHeight, "").raw) {
    out.Entry(e.value == kAtFrame ? RawEntry{e.tag, e.type, e.count, kFrame} : e);
  }
  out.U32(0);
  out.bytes.append(kFrameWidth * 3 / 2 * kFrameHeight, '\0');
  return out.bytes;
}

// The raw frame is held beside the first image until the read ends: the two
// are counted together before either is made, and a file that asks for more
// than the cap between them is refused with nothing allocated.
TEST(NefReadTest, TheFirstImageAndTheRawFrameAreHeldTogetherUnderTheCap) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const PictureClearLog log;
  const CodecReadResult result = ReadThroughCodecChoice(FileOfTwoPicturesTogetherPastTheCap(), "camera.tif");
  EXPECT_FALSE(result.answer);
  EXPECT_EQ(result.Image(), nullptr);
  for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_LT(block.size, 64 * 1024);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
}

TEST(NefReadTest, CutAndChangedFilesReadToACleanEnd) {
  const Model model = ReadModel();
  ASSERT_FALSE(model.cases.empty());
  RunDamageTest("nef-raw.tif", ModelFile(model.cases.front()).Build());
  RunDamageTest("nef-raw-prefixed-mm.tif", ModelFile(model.cases.back(), false, true).Build());
}

}  // namespace
