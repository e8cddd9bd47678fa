#include "codecs/common/TiffCompressedStrips.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/TiffTestFile.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kLzw = 5;
constexpr uint16_t kPackBits = 32773;

std::string Coded(uint16_t compression, const Bytes& bytes, size_t rowBytes) {
  return TiffCodedStrip(compression, std::string(bytes.begin(), bytes.end()), rowBytes);
}

// A file of `width` x `height` with the given entries, and its strips stored
// after everything else behind LONG StripOffsets and StripByteCounts
// tables (or single values). `counts` replaces the true byte counts when
// given.
std::string WithStrips(uint32_t width, uint32_t height, std::vector<TiffTestEntry> entries,
                       const std::vector<std::string>& strips, std::vector<uint32_t> counts = {},
                       bool littleEndian = true) {
  TiffTestFile file;
  file.littleEndian = littleEndian;
  file.entries = TiffSized(std::move(entries), width, height);
  const uint32_t n = static_cast<uint32_t>(strips.size());
  file.entries.push_back({273, kTiffTypeLong, n, std::vector<uint32_t>(n, 0)});
  file.entries.push_back({279, kTiffTypeLong, n, std::vector<uint32_t>(n, 0)});
  uint32_t next = static_cast<uint32_t>(file.Build().size());
  std::vector<uint32_t> offsets;
  for (const std::string& strip : strips) {
    offsets.push_back(next);
    next += static_cast<uint32_t>(strip.size());
    file.trailer += strip;
    if (counts.size() < offsets.size()) counts.push_back(static_cast<uint32_t>(strip.size()));
  }
  file.entries[file.entries.size() - 2].values = offsets;
  file.entries.back().values = counts;
  return file.Build();
}

std::vector<TiffTestEntry> Layout(std::vector<uint32_t> bits, uint16_t compression, uint16_t photometric,
                                  uint32_t rowsPerStrip, uint16_t predictor = 1) {
  const uint32_t samples = static_cast<uint32_t>(bits.size());
  return {{258, kTiffTypeShort, samples, bits}, TiffShort(259, compression), TiffShort(262, photometric),
          TiffShort(277, samples),           TiffShort(278, rowsPerStrip), TiffShort(317, predictor)};
}

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const Rgba& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

std::vector<Rgba> Pixels(ZcImage* image, bool wide = false) {
  std::vector<Rgba> out;
  if (image == nullptr) return out;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (wide) {
        const ZcRgba64Pixel p = image->GetPixelRgba64(x, y);
        out.push_back({p.red, p.green, p.blue, p.alpha});
      } else {
        const ZcRgba32Pixel p = image->GetPixelRgba32(x, y);
        out.push_back({p.red, p.green, p.blue, p.alpha});
      }
    }
  }
  return out;
}

Bytes Words(std::initializer_list<int> values, bool littleEndian) {
  Bytes out;
  for (int v : values) {
    const uint8_t lo = static_cast<uint8_t>(v);
    const uint8_t hi = static_cast<uint8_t>(v >> 8);
    out.push_back(littleEndian ? lo : hi);
    out.push_back(littleEndian ? hi : lo);
  }
  return out;
}

// Each decoded row goes through its conversion exactly; every case is read
// from a PackBits and from an LZW strip, so the placement is the same after
// either coder (but for Predictor 2, which only LZW strips have).
TEST(TiffCompressedStripsTest, ConversionsGiveTheirExactPixels) {
  CodecChoiceScope scope;
  const Rgba white{255, 255, 255, 255};
  const Rgba black{0, 0, 0, 255};
  struct Case {
    const char* what;
    uint32_t width;
    uint32_t height;
    std::vector<TiffTestEntry> entries;
    Bytes decoded;
    bool wide;
    std::vector<Rgba> expected;
    bool littleEndian = true;
  };
  const Case cases[] = {
      {"24-bit RGB, predictor 2, sums wrap and restart each row", 3, 2, Layout({8, 8, 8}, 0, 2, 2, 2),
       {0x10, 0x20, 0x30, 1, 1, 1, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 1, 1, 1, 0xFF, 0xFF, 0xFF}, false,
       {{0x10, 0x20, 0x30, 255}, {0x11, 0x21, 0x31, 255}, {0x10, 0x20, 0x30, 255},
        {0x10, 0x20, 0x30, 255}, {0x11, 0x21, 0x31, 255}, {0x10, 0x20, 0x30, 255}}},
      {"24-bit RGB, predictor 1: as stored", 2, 1, Layout({8, 8, 8}, 0, 2, 1, 1), {1, 2, 3, 4, 5, 6}, false,
       {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"32-bit RGBA, predictor 2, alpha included", 2, 1, Layout({8, 8, 8, 8}, 0, 2, 1, 2),
       {10, 20, 30, 40, 250, 10, 0, 255}, false, {{10, 20, 30, 40}, {4, 30, 30, 39}}},
      {"32-bit CMYK", 1, 1, Layout({8, 8, 8, 8}, 0, 5, 1), {200, 0, 55, 100}, false, {{0, 155, 100, 255}}},
      {"32-bit CMYK, predictor 2: sums formed before black is taken", 2, 1, Layout({8, 8, 8, 8}, 0, 5, 1, 2),
       {100, 0, 0, 0, 100, 0, 0, 100}, false, {{155, 255, 255, 255}, {0, 155, 155, 255}}},
      {"inks and two spots, predictor 2: 8-bit samples, the spots passed over", 2, 1,
       Layout({8, 8, 8, 8, 8, 8}, 0, 5, 1, 2), {0, 100, 200, 0, 7, 9, 10, 0, 0, 50, 1, 1}, false,
       {{255, 155, 55, 255}, {195, 105, 5, 255}}},
      {"48-bit RGB, predictor 2, II", 3, 1, Layout({16, 16, 16}, 0, 2, 1, 2),
       Words({1000, 2000, 3000, 100, 100, 100, 65000, 0, 0}, true), true,
       {{1000, 2000, 3000, 65535}, {1100, 2100, 3100, 65535}, {564, 2100, 3100, 65535}}},
      {"48-bit RGB, predictor 2, MM", 3, 1, Layout({16, 16, 16}, 0, 2, 1, 2),
       Words({1000, 2000, 3000, 100, 100, 100, 65000, 0, 0}, false), true,
       {{1000, 2000, 3000, 65535}, {1100, 2100, 3100, 65535}, {564, 2100, 3100, 65535}}, false},
      {"8-bit grey indices, predictor 2", 4, 1, Layout({8}, 0, 1, 1, 2), {10, 5, 250, 3}, false,
       {{10, 10, 10, 255}, {15, 15, 15, 255}, {9, 9, 9, 255}, {12, 12, 12, 255}}},
      {"4-bit indices, width 3", 3, 2, Layout({4}, 0, 1, 2), {0x12, 0x3F, 0x45, 0x6E}, false,
       {{17, 17, 17, 255}, {34, 34, 34, 255}, {51, 51, 51, 255},
        {68, 68, 68, 255}, {85, 85, 85, 255}, {102, 102, 102, 255}}},
      {"bilevel A0 under WhiteIsZero: set bits black", 8, 1, Layout({1}, 0, 0, 1), {0xA0}, false,
       {black, white, black, white, white, white, white, white}},
      {"bilevel A0 under BlackIsZero: set bits white", 8, 1, Layout({1}, 0, 1, 1), {0xA0}, false,
       {white, black, white, black, black, black, black, black}},
  };
  for (const Case& c : cases) {
    for (uint16_t compression : {kPackBits, kLzw}) {
      if (compression == kPackBits && c.entries[5].values[0] == 2) continue;
      SCOPED_TRACE(testing::Message() << c.what << ", compression " << compression);
      std::vector<TiffTestEntry> entries = c.entries;
      entries[1] = TiffShort(259, compression);
      const std::string strip = Coded(compression, c.decoded, c.decoded.size() / c.height);
      const std::string file = WithStrips(c.width, c.height, entries, {strip}, {}, c.littleEndian);
      const CodecReadResult read = ReadThroughCodecChoice(file, "c.tif");
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_EQ(Pixels(read.Image(), c.wide), c.expected);
    }
  }
}

// A modified Huffman page's codes carry its black runs as set bits: without
// PhotometricInterpretation the page is WhiteIsZero, as fax pages are
// written (and libtiff reads them), so the runs show black; a page that
// says BlackIsZero shows them white.
TEST(TiffCompressedStripsTest, AFaxPageWithoutPhotometricShowsItsBlackRunsBlack) {
  CodecChoiceScope scope;
  const Rgba w{255, 255, 255, 255};
  const Rgba k{0, 0, 0, 255};
  // Row 1: white 3, black 2, white 3; row 2: white 0, black 8.
  const std::string strip{'\x8E', '\x00', '\x35', '\x14'};
  const struct {
    int32_t photometric;  // -1: no entry
    std::vector<Rgba> expected;
  } cases[] = {
      {-1, {w, w, w, k, k, w, w, w, k, k, k, k, k, k, k, k}},
      {0, {w, w, w, k, k, w, w, w, k, k, k, k, k, k, k, k}},
      {1, {k, k, k, w, w, k, k, k, w, w, w, w, w, w, w, w}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.photometric);
    std::vector<TiffTestEntry> entries{TiffShort(258, 1), TiffShort(259, 2), TiffShort(278, 2)};
    if (c.photometric >= 0) entries.push_back(TiffShort(262, static_cast<uint32_t>(c.photometric)));
    const CodecReadResult read = ReadThroughCodecChoice(WithStrips(8, 2, entries, {strip}), "fax.tif");
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(Pixels(read.Image()), c.expected);
  }
}

TEST(TiffCompressedStripsTest, UndoPredictorWorksOnSampleValues) {
  // 16-bit samples sum as values, whatever the byte order they are stored in.
  for (bool littleEndian : {true, false}) {
    Bytes row = Words({65535, 2, 3}, littleEndian);
    TiffUndoPredictor(row.data(), 3, 1, 2, littleEndian);
    EXPECT_EQ(row, Words({65535, 1, 4}, littleEndian));
  }
  Bytes one{7};
  TiffUndoPredictor(one.data(), 1, 1, 1, true);
  EXPECT_EQ(one, Bytes{7});
  // 8-bit samples, one to five a pixel, each summed with its own kind and
  // wrapping at 256: three pixels each.
  const struct {
    int32_t samples;
    Bytes stored;
    Bytes expected;
  } bytes[] = {
      {1, {250, 10, 3}, {250, 4, 7}},
      {2, {250, 1, 10, 2, 3, 255}, {250, 1, 4, 3, 7, 2}},
      {3, {1, 2, 3, 255, 0, 1, 2, 2, 2}, {1, 2, 3, 0, 2, 4, 2, 4, 6}},
      {4, {10, 20, 30, 40, 246, 236, 226, 216, 1, 1, 1, 1}, {10, 20, 30, 40, 0, 0, 0, 0, 1, 1, 1, 1}},
      {5, {1, 2, 3, 4, 5, 1, 1, 1, 1, 1, 255, 255, 255, 255, 255}, {1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : bytes) {
    SCOPED_TRACE(c.samples);
    Bytes row = c.stored;
    TiffUndoPredictor(row.data(), 3, c.samples, 1, true);
    EXPECT_EQ(row, c.expected);
  }
}

// Planes of 8-bit samples, one strip each, stored red, green, blue.
TEST(TiffCompressedStripsTest, SeparatePlanesAreInterleaved) {
  CodecChoiceScope scope;
  std::vector<TiffTestEntry> entries = Layout({8, 8, 8}, kLzw, 2, 1, 2);
  entries.push_back(TiffShort(284, 2));
  const std::string file =
      WithStrips(2, 1, entries, {Coded(kLzw, {10, 5}, 2), Coded(kLzw, {20, 6}, 2), Coded(kLzw, {30, 7}, 2)});
  EXPECT_EQ(Pixels(ReadThroughCodecChoice(file, "p.tif").Image()),
            (std::vector<Rgba>{{10, 20, 30, 255}, {15, 26, 37, 255}}));
}

// Damaged strip layouts keep the rows that decode; other rows stay black
// (zero), and no strip writes outside its own rows (ASan watches). The
// picture is whole only when every strip filled its rows: data past them
// is no damage.
TEST(TiffCompressedStripsTest, DamagedLayoutsKeepTheDecodedRows) {
  CodecChoiceScope scope;
  auto grey = [](std::initializer_list<uint8_t> rows) { return Bytes(rows); };
  struct Case {
    const char* what;
    uint32_t height;
    uint32_t rowsPerStrip;
    std::vector<Bytes> strips;
    std::vector<uint32_t> counts;
    std::vector<int> expected;
    bool whole;
  };
  const Case cases[] = {
      {"more strips than rows", 2, 1, {grey({10}), grey({20}), grey({30}), grey({40})}, {}, {10, 20}, true},
      {"a short last strip", 3, 2, {grey({10, 20}), grey({})}, {}, {10, 20, 0}, false},
      {"a strip with more rows than it holds", 3, 1, {grey({10, 11, 12, 13}), grey({20}), grey({30})}, {},
       {10, 20, 30}, true},
      {"RowsPerStrip equal to the length, with several strips", 2, 2, {grey({10, 20}), grey({30, 40})}, {},
       {10, 20}, true},
      {"byte counts larger than the file", 2, 1, {grey({10}), grey({20})}, {5, 1000000}, {10, 20}, false},
      {"a byte count cutting the strip", 2, 2, {grey({10, 20})}, {2}, {10, 0}, false},
      {"a strip that decodes to half its rows", 4, 4, {grey({10, 20})}, {}, {10, 20, 0, 0}, false},
  };
  for (const Case& c : cases) {
    for (uint16_t compression : {kPackBits, kLzw}) {
      SCOPED_TRACE(testing::Message() << c.what << ", compression " << compression);
      std::vector<std::string> strips;
      for (const Bytes& s : c.strips) strips.push_back(Coded(compression, s, 1));
      if (c.strips.size() == 2 && c.strips[1].empty()) strips[1].clear();
      std::vector<uint32_t> counts = c.counts;
      // The LZW strip's size differs; the cut keeps its meaning: the first row only.
      if (compression == kLzw && c.counts.size() == 1) counts = {3};
      const std::string file = WithStrips(1, c.height, Layout({8}, compression, 1, c.rowsPerStrip), strips, counts);
      const CodecReadResult read = ReadThroughCodecChoice(file, "d.tif");
      ASSERT_NE(read.Image(), nullptr);
      std::vector<int> greys;
      for (const Rgba& p : Pixels(read.Image())) greys.push_back(p.r);
      EXPECT_EQ(greys, c.expected);
      EXPECT_EQ(read.answer, c.whole);
    }
  }
}

// Files other programs wrote, whose strips end before their rows are
// filled: the rows decoded before the end are the picture's, the rest stay
// black, and the picture is partial (never whole with black rows).
TEST(TiffCompressedStripsTest, StripsThatDecodeShortMakeThePicturePartial) {
  CodecChoiceScope scope;
  const auto halveByteCounts = [](std::string& file) {
    const TiffValueSlots counts = TiffFindValues(file, 279);
    for (size_t k = 0; k < counts.positions.size(); ++k) counts.Set(file, k, counts.Get(file, k) / 2);
  };
  // A literal of 128 bytes where the last row but one of the green plane
  // begins (each row coded on its own, 17 bytes): that row takes the last
  // row's codes with it, and the strip ends before the last row.
  const auto raiseACountOfTheSecondStrip = [](std::string& file) {
    const TiffValueSlots offsets = TiffFindValues(file, 273);
    size_t at = offsets.Get(file, 1);
    for (int row = 0; row < 11; ++row) {
      for (size_t filled = 0; filled < 17;) {
        const uint8_t header = static_cast<uint8_t>(file.at(at));
        filled += header < 128 ? header + 1u : header > 128 ? 257u - header : 0u;
        at += header < 128 ? header + 2u : header > 128 ? 2u : 1u;
      }
    }
    file.at(at) = 0x7F;
  };
  const struct {
    const char* file;
    const char* damage;
    void (*change)(std::string&);
  } cases[] = {
      {"tiff-pil-rgb-packbits.tif", "StripByteCounts halved", halveByteCounts},
      {"tiff-pil-rgb-lzw.tif", "StripByteCounts halved", halveByteCounts},
      {"tiff-cp-lzw-separate.tif", "StripByteCounts halved", halveByteCounts},
      {"tiff-cp-packbits-separate.tif", "a PackBits count of the green plane raised", raiseACountOfTheSecondStrip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << ", " << c.damage);
    std::string bytes = ZcReadTestFile(CorpusFolder() + "/" + c.file);
    c.change(bytes);
    const CodecReadResult read = ReadThroughCodecChoice(bytes, c.file);
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    PamImage reference;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + std::string(c.file, std::strlen(c.file) - 3) + "pam"),
                        reference, error)) << error;
    // The first row's red and blue came whole from the file; the last
    // pixel's green is missing in every case.
    const ZcPoint size = read.Image()->GetSizePoint();
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel first = read.Image()->GetPixelRgba32(x, 0);
      EXPECT_EQ(first.red, reference.At(x, 0, 0)) << x;
      EXPECT_EQ(first.blue, reference.At(x, 0, 2)) << x;
    }
    EXPECT_EQ(read.Image()->GetPixelRgba32(size.x - 1, size.y - 1).green, 0);
    EXPECT_NE(reference.At(size.x - 1, size.y - 1, 1), 0);
  }
}

// Compressed strips are unpacked a band of strips at a time beside the
// picture, and the two are held together under the cap: an 8-bit grey
// picture of 14000 x 15000 (210 MB, within the cap alone) in one PackBits
// strip, whose band is the whole picture's rows again, is refused before
// either is made. Its 20 KB of codes could paint it whole.
TEST(TiffCompressedStripsTest, TheBandOfStripsIsHeldWithThePictureUnderTheCap) {
  constexpr uint32_t kWidth = 14000;
  constexpr uint32_t kHeight = 15000;
  std::string codes;
  for (int i = 0; i < 10000; ++i) codes += std::string("\x81\x00", 2);  // 128 zero bytes
  const std::string file = WithStrips(kWidth, kHeight, Layout({8}, kPackBits, 1, kHeight), {codes});
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const PictureClearLog log;
  const CodecReadResult read = ReadThroughCodecChoice(file, "band.tif");
  EXPECT_FALSE(read.answer);
  EXPECT_EQ(read.Image(), nullptr);
  for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_LT(block.size, 1024 * 1024);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "420 MB needed, limit 400 MB.");
}

// Strips of 8-bit red, green and blue whose rows the image keeps at their
// stored length (a width of four pixels) are decoded into the image itself,
// others (a width of 17, whose image rows are padded) through a band: both
// store what the band stores pixel by pixel, from strips of one row, of
// several and from one strip, with the predictor and without, whole, with
// the last strip's byte count halved and with a byte of the last strip
// changed (the rows no strip filled stay black, in both alike).
TEST(TiffCompressedStripsTest, StripsDecodedIntoTheImageStoreWhatTheBandStores) {
  CodecChoiceScope scope;
  constexpr uint32_t kHeight = 7;
  enum class Damage { kNone, kCountHalved, kByteChanged };
  std::mt19937 random(245);
  for (uint32_t width : {4u, 16u, 17u}) {
    for (uint32_t rowsPerStrip : {1u, 3u, kHeight}) {
      for (uint16_t compression : {kLzw, kPackBits}) {
        for (uint16_t predictor : {1, 2}) {
          for (Damage damage : {Damage::kNone, Damage::kCountHalved, Damage::kByteChanged}) {
            SCOPED_TRACE(testing::Message() << width << " pixels wide, " << rowsPerStrip << " rows a strip, compression "
                                            << compression << ", predictor " << predictor << ", damage "
                                            << static_cast<int>(damage));
            // Runs of a few repeated samples among others, so that both
            // coders make strings and runs of several lengths.
            std::vector<std::string> strips;
            std::vector<uint32_t> counts;
            for (uint32_t row = 0; row < kHeight; row += rowsPerStrip) {
              Bytes samples(std::min(rowsPerStrip, kHeight - row) * width * 3);
              for (uint8_t& sample : samples) sample = static_cast<uint8_t>(random() % 4 == 0 ? 7 : random());
              strips.push_back(Coded(compression, samples, width * 3));
              counts.push_back(static_cast<uint32_t>(strips.back().size()));
            }
            if (damage == Damage::kCountHalved) counts.back() /= 2;
            if (damage == Damage::kByteChanged) strips.back()[strips.back().size() / 2] ^= 0x5A;
            const std::string file =
                WithStrips(width, kHeight, Layout({8, 8, 8}, compression, 2, rowsPerStrip, predictor), strips, counts);
            std::string copy = file;
            ZcPtr<ZcMemoryStream> stream =
                ZcMake<ZcMemoryStream>(copy.data(), static_cast<uint32_t>(copy.size()), false);
            TiffDirectory directory;
            ZcPtr<ZcStreamingInfo> info;
            ASSERT_EQ(TiffReadFirstDirectory(*stream, directory, info), TiffDirectoryResult::kRead);
            const ZcPtr<ZcImage> inImage = ZcPtr<ZcImage>::Adopt(TiffCreateTargetImage(directory, false, 0));
            const ZcPtr<ZcImage> banded = ZcPtr<ZcImage>::Adopt(TiffCreateTargetImage(directory, false, 0));
            ASSERT_TRUE(inImage && banded);
            const bool inImageWhole = TiffReadCompressedStrips(directory, *inImage, TiffWritePath::kAllowRows);
            const bool bandedWhole = TiffReadCompressedStrips(directory, *banded, TiffWritePath::kPixelsOnly);
            EXPECT_EQ(inImageWhole, bandedWhole);
            // A changed byte may decode to other samples that fill the rows.
            if (damage != Damage::kByteChanged) {
              EXPECT_EQ(inImageWhole, damage == Damage::kNone);
            }
            EXPECT_EQ(Pixels(inImage.Get()), Pixels(banded.Get()));
          }
        }
      }
    }
  }
}

// Every compressed corpus file but the refused fax pages (their own test)
// and the CMYK file (tested on its raw samples) against its reference.
TEST(TiffCompressedStripsTest, EveryCompressedCorpusFileReadsToItsReference) {
  std::vector<CorpusEntry> rows;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) != "tiff" || TiffCorpusReadsItsOwnSamples(entry.file)) continue;
    const uint16_t compression = TiffCorpusDirectory(CorpusFolder() + "/" + entry.file).Compression;
    if (compression != 1 && TiffCompressionDecoded(compression)) rows.push_back(entry);
  }
  EXPECT_GE(rows.size(), 12u);
  RunCorpusTable("tiff", rows);
}

}  // namespace
