// The SGI reader: identification and the codec object, verbatim and
// run-length files built here (rows bottom first, packets, the row-length
// limit, missing channels, refused headers), and the corpus of netpbm and
// ImageMagick files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecRGB.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

std::string SgiBig(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The 512-byte header: magic, storage, bytes per sample, dimension 3,
// width, height, channel count, the rest zero.
std::string SgiHeader(int storage, int width, int height, int channels, int bytesPerSample = 1) {
  std::string header = "\x01\xDA" + SgiBig(static_cast<uint32_t>(storage), 1) +
                       SgiBig(static_cast<uint32_t>(bytesPerSample), 1) + SgiBig(3, 2) +
                       SgiBig(static_cast<uint32_t>(width), 2) + SgiBig(static_cast<uint32_t>(height), 2) +
                       SgiBig(static_cast<uint32_t>(channels), 2);
  header.resize(512, '\0');
  return header;
}

// A run-length file: `rows[y + c x height]` are the compressed rows, laid
// out after the two tables in that order; `lengths` overrides the stored
// lengths where not negative.
std::string SgiRunLength(int width, int height, int channels, const std::vector<std::string>& rows,
                         std::vector<int64_t> lengths = {}, int storage = 1) {
  std::string file = SgiHeader(storage, width, height, channels);
  uint32_t at = static_cast<uint32_t>(512 + 8 * rows.size());
  std::string offsets, sizes, data;
  for (size_t i = 0; i < rows.size(); ++i) {
    offsets += SgiBig(at, 4);
    const int64_t length = i < lengths.size() && lengths[i] >= 0 ? lengths[i] : static_cast<int64_t>(rows[i].size());
    sizes += SgiBig(static_cast<uint32_t>(length), 4);
    data += rows[i];
    at += static_cast<uint32_t>(rows[i].size());
  }
  return file + offsets + sizes + data;
}

struct SgiRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return AsImage(object.Get()); }
};

SgiRead ReadSgi(const std::string& bytes) {
  SgiRead read;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.SetPath(ZcString("picture.sgi"));
  stream.Open();
  ZcCodecRGB codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

TEST(SgiCodecTest, IdentifiesTheMagicAloneAndReportsSgi) {
  const struct {
    std::string bytes;
    bool identified;
  } cases[] = {{"\x01\xDA", true}, {"\x01\xDA\xFF\xFF", true}, {"\x01\xDB", false}, {"\x01", false}, {"", false}};
  for (const auto& c : cases) {
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcCodecRGB codec;
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified) << c.bytes.size();
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.identified ? ZcFourCC("SGI ") : 7u);
  }
  ZcCodecRGB codec;
  EXPECT_EQ(codec.GetType(), ZcFourCC("RGB "));
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].displayName.Std(), "SGI RGB");
  EXPECT_EQ(types[0].extension.Std(), "rgb");
  EXPECT_EQ(types[0].fileCode, ZcFourCC("RGB "));
  EXPECT_EQ(types[1].extension.Std(), "sgi");
  EXPECT_EQ(types[1].typeCode, ZcFourCC("RGB "));
  EXPECT_EQ(types[1].fileCode, ZcFourCC("SGI "));
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  bool canOpen = false;
  bool canSave = true;
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcImageList"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_FALSE(canSave);
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, &codec, info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0);
}

TEST(SgiReadTest, VerbatimPlanesFillTheImageFromTheBottom) {
  // 2 x 2, three planes; stored row 0 is the bottom row.
  const std::string planes("\x01\x02\x03\x04" "\x11\x12\x13\x14" "\x21\x22\x23\x24", 12);
  const SgiRead read = ReadSgi(SgiHeader(0, 2, 2, 3) + planes);
  ASSERT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {0x21, 0x11, 0x01, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0x24, 0x14, 0x04, 255}));
  EXPECT_EQ(read.info->imageSize, ZcPoint(2, 2));
  EXPECT_EQ(read.info->frameCount, 1);
  EXPECT_FALSE(read.info->isSequence);
}

TEST(SgiReadTest, RunLengthPacketsAndTheirLimits) {
  const std::string red = "\x83\x01\x02\x03";  // three literals
  const std::string green = "\x02\x40\x01\x41\x00";  // two 0x40, one 0x41
  const std::string blue = "\x03\x50\x80\x09\x09";  // 0x80 ends the row too
  const struct {
    const char* what;
    std::string file;
    bool read;
    Bgra left, right;
  } cases[] = {
      {"three channels", SgiRunLength(3, 1, 3, {red, green, blue}), true, {0x50, 0x40, 1, 255}, {0x50, 0x41, 3, 255}},
      {"storage 2 is run-length too", SgiRunLength(3, 1, 3, {red, green, blue}, {}, 2), true, {0x50, 0x40, 1, 255},
       {0x50, 0x41, 3, 255}},
      {"a fourth channel is not read", SgiRunLength(3, 1, 4, {red, green, blue, "\x7F\x7F"}), true,
       {0x50, 0x40, 1, 255}, {0x50, 0x41, 3, 255}},
      {"two channels: grey from channel 0", SgiRunLength(3, 1, 2, {red, "\x03\x77"}), true, {1, 1, 1, 255},
       {3, 3, 3, 255}},
      // Packets that do not give the width exactly are damage: the row keeps
      // what fits, the picture is partial (not read whole), said as every
      // reader's partial picture is, with no alert of the SGI reader's own
      // (not "Problem reading file").
      {"packets past the width", SgiRunLength(3, 1, 1, {"\x85\x01\x02\x03\x04\x05\x7F\x09"}), false,
       {1, 1, 1, 255}, {3, 3, 3, 255}},
      {"a run past the width", SgiRunLength(3, 1, 1, {"\x83\x01\x02\x03\x01\x09"}), false, {1, 1, 1, 255},
       {3, 3, 3, 255}},
      {"a row that ends before the width", SgiRunLength(3, 1, 1, {std::string("\x02\x05\x00", 3)}), false,
       {5, 5, 5, 255}, {0, 0, 0, 255}},
      {"a row whose length ends before the width", SgiRunLength(3, 1, 1, {"\x02\x05"}), false, {5, 5, 5, 255},
       {0, 0, 0, 255}},
      {"a literal packet cut by the row's length", SgiRunLength(3, 1, 1, {"\x83\x01\x02\x03"}, {3}), false,
       {0, 0, 0, 255}, {0, 0, 0, 255}},
      {"a row given whole by its length, without an end packet", SgiRunLength(3, 1, 1, {"\x83\x01\x02\x03"}), true,
       {1, 1, 1, 255}, {3, 3, 3, 255}},
      {"a row length past the file", SgiRunLength(3, 1, 1, {red}, {1000}), false, {1, 1, 1, 255}, {3, 3, 3, 255}},
      // A length past the file is a cut row, wherever its end packet lies
      // (here with more of the file after it than a row of this width
      // reads).
      {"a row length past the file after its end packet",
       SgiRunLength(3, 1, 1, {red + std::string(801, '\0')}, {2000}), false, {1, 1, 1, 255}, {3, 3, 3, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const SgiRead read = ReadSgi(c.file);
    EXPECT_EQ(read.answer, c.read);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.left));
    EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, c.right));
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// A run-length file cut in its rows: the rows it holds are shown, the rest
// black, the picture partial with no alert of the reader's own, as every
// reader's cut file ("Only part of the picture could be read" in the view);
// one cut inside its tables holds no pixel, and gives no picture ("No
// picture could be read from it"), never an alert of the reader's of data
// it asks for, nor a black picture.
TEST(SgiReadTest, ACutFileGivesTheRowsItHoldsAsEveryReadersDoes) {
  const std::string file = SgiRunLength(3, 1, 3, {"\x83\x01\x02\x03", "\x03\x40", "\x03\x50"});
  const struct {
    const char* what;
    size_t kept;
    bool picture;
    Bgra left;
  } cases[] = {
      {"cut in the offsets", 512 + 10, false, {}},
      {"cut in the lengths", 512 + 20, false, {}},
      {"cut in the last channel's row", file.size() - 1, true, {0, 0x40, 1, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const SgiRead read = ReadSgi(file.substr(0, c.kept));
    EXPECT_FALSE(read.answer);
    ASSERT_EQ(read.Image() != nullptr, c.picture);
    if (c.picture) {
      EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.left));
    }
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(SgiReadTest, RowsOfMoreThan100000BytesEndTheRead) {
  // 500 x 2 grey: the bottom row is a run of 500 ones followed by padding up
  // to the length given; the top row a run of twos.
  std::string bottom;
  for (int i = 0; i < 4; ++i) bottom += "\x7D\x01";  // 4 x 125
  const std::string top = "\x7D\x02\x7D\x02\x7D\x02\x7D\x02";
  for (const int64_t length : {int64_t{100000}, int64_t{100001}, int64_t{0x80000008LL}}) {
    SCOPED_TRACE(length);
    std::string padded = bottom;
    padded.resize(100000, '\0');
    ZcShellCapture shell;
    const SgiRead read = ReadSgi(SgiRunLength(500, 2, 1, {padded, top}, {length, -1}));
    ASSERT_NE(read.Image(), nullptr);
    const bool taken = length == 100000;
    EXPECT_EQ(read.answer, taken);
    EXPECT_EQ(read.Image()->GetPixelRgba32(499, 1).red, taken ? 1 : 0);
    EXPECT_EQ(read.Image()->GetPixelRgba32(499, 0).red, taken ? 2 : 0);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(SgiReadTest, RefusedHeadersShowTheirAlertsAndStoreNothing) {
  // The colour map kind (offset 104): 1 dithered, 2 screen, 3 a map.
  const auto withColourMap = [](uint8_t kind) {
    std::string header = SgiHeader(0, 2, 1, 1);
    header[107] = static_cast<char>(kind);
    return header + "\x10\x20";
  };
  // The dimension (offset 4): 1 a row, 2 a channel, 3 channels.
  const auto withDimension = [](uint8_t dimension) {
    std::string header = SgiHeader(0, 2, 1, 1);
    header[5] = static_cast<char>(dimension);
    return header + "\x10\x20";
  };
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> alerts;
  } cases[] = {
      // The size checks' alerts alone.
      {"width 0", SgiHeader(0, 0, 1, 3) + "xyz", {"Image allocation failure"}},
      // No channel holds no samples: not "Out of memory." (run-length),
      // nor the bytes after the header read as grey (verbatim).
      {"run-length, no channels", SgiHeader(1, 1, 1, 0) + "xyz", {"SGI with 0 channels is not supported"}},
      {"verbatim, no channels", SgiHeader(0, 1, 1, 0) + "xyz", {"SGI with 0 channels is not supported"}},
      {"two bytes a sample", SgiHeader(0, 1, 1, 3, 2) + std::string(6, '\1'),
       {"SGI with 16 bits a sample is not supported"}},
      {"three bytes a sample", SgiHeader(0, 1, 1, 3, 3) + std::string(6, '\1'), {"Problem reading file"}},
      {"tables of more than a megabyte beyond the file", SgiHeader(1, 100, 60000, 3) + "xyz",
       {"Memory allocation failure"}},
      // Forms the reader does not unpack: never read as samples.
      {"dithered", withColourMap(1), {"SGI with colour map type 1 is not supported"}},
      {"screen", withColourMap(2), {"SGI with colour map type 2 is not supported"}},
      {"a colour map", withColourMap(3), {"SGI with colour map type 3 is not supported"}},
      // Dimensions the format does not define (refused, not passed over
      // unread).
      {"dimension 0", withDimension(0), {"SGI with dimension 0 is not supported"}},
      {"dimension 4", withDimension(4), {"SGI with dimension 4 is not supported"}},
      // Up to four channels (grey, grey and alpha, RGB, RGBA) have a kind;
      // more are refused, not shown as RGB from the first three, whole.
      {"5 channels", SgiHeader(0, 1, 1, 5) + std::string(5, '\1'), {"SGI with 5 channels is not supported"}},
      {"259 channels", SgiHeader(0, 1, 1, 259) + std::string(259, '\1'), {"SGI with 259 channels is not supported"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const SgiRead read = ReadSgi(c.file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    std::vector<std::string> titles;
    for (const ZcShownMessage& shown : shell.Shown()) titles.push_back(shown.title.StdCopy());
    EXPECT_EQ(titles, c.alerts);
  }
}

TEST(SgiCorpusTest, EveryFileReadsToSgitopnmsDecode) {
  const std::string folder = CorpusFolder("more");
  RunCorpusTable("sgi", ReadCorpusManifest(folder), folder);
  ZcShellCapture shell;
  const SgiRead wide = ReadSgi(ZcReadTestFile(folder + "/sgi-pnmtosgi-16bit-17x13.sgi"));
  EXPECT_FALSE(wide.answer);
  EXPECT_EQ(wide.object, nullptr);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].text.Std(), "picture.sgi");
}

TEST(SgiCorpusTest, DamagedFilesEndCleanly) {
  for (const char* name : {"sgi-pnmtosgi-rle-17x13.sgi", "sgi-pnmtosgi-verbatim-17x13.sgi", "sgi-im-rgba-17x13.sgi"}) {
    SCOPED_TRACE(name);
    RunDamageTest(name, ZcReadTestFile(CorpusFolder("more") + "/" + name), DamageSpan{700, 150});
  }
}

TEST(SgiCorpusTest, TheImageToolDecodesAFile) {
  ZcTempFolder folder;
  const std::string in = CorpusFolder("more") + "/sgi-im-rgb-17x13.sgi";
  const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, folder.File("decoded.pam")});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
  const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
  EXPECT_EQ(identified.standardOutput, "RGB  ZcImageRgb24 17 13\n");
}

}  // namespace
