// Cineon and DPX files of ImageMagick and ffmpeg (tests/codecs/more/corpus):
// the reader's codes against the codes unpacked by the corpus script, its
// pixels against the tables of each file's transfer applied to them, the
// damage test, and the image tool.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonRows.h"
#include "codecs/more/CineonTables.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The manifest is shared with other formats, so the entries are filtered by format; the tests
// below loop over what is left.
std::vector<CorpusEntry> FramesOfTheCorpus() {
  std::vector<CorpusEntry> frames;
  for (const CorpusEntry& entry : ReadCorpusManifest(MoreCorpusFolder())) {
    const std::string format = CorpusFormat(entry.file);
    if (format == "cin" || format == "dpx") frames.push_back(entry);
  }
  return frames;
}

// The reference's codes: MAXVAL 1023, three samples a pixel, or four with
// alpha.
std::vector<uint16_t> ReferenceCodes(const std::string& bytes, PamHeader& header) {
  // Takes only the header from the PAM reader and unpacks the samples itself. ReadPam would scale
  // them to 0..65535, and the tests need the codes as they stand in the file, 0 to 1023.
  std::string error;
  EXPECT_TRUE(ReadPamHeader(bytes, header, error)) << error;
  EXPECT_EQ(header.maxval, 1023u);
  EXPECT_TRUE(header.depth == 3 || header.depth == 4) << header.depth;
  std::vector<uint16_t> codes;
  // Steps two bytes at a time, which holds because a MAXVAL of 1023 means two-byte samples. It
  // runs to the end of the file, so extra bytes there would become extra codes and show up in the
  // comparison.
  for (size_t at = header.dataOffset; at + 1 < bytes.size(); at += 2) {
    // The bytes go through uint8_t first, since a plain char may be signed and a low byte of 0x80
    // or more would then overwrite the high byte with ones. Bytes 0x02 0x00 give 512.
    codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1])));
  }
  return codes;
}

// The codes the reader unpacks from every row, and the header it read.
std::vector<uint16_t> ReaderCodes(const std::string& bytes, CineonHeader& header) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  EXPECT_EQ(ReadCineonHeader(stream, header, ZcPtr<ZcStreamingInfo>()), CineonHeaderResult::kRead);
  EXPECT_TRUE(CineonUndecodedReason(header).IsEmpty());
  // The row length and the row position are set here by hand, after the header is read and before
  // the first row is asked for.
  header.wordsPerRow = static_cast<int32_t>(CineonWordsPerRow(header));
  header.nextRow = -1;
  // Room for one row of packed words, four bytes each, used again for every row.
  std::vector<uint8_t> words(4 * static_cast<size_t>(header.wordsPerRow));
  // Codes in one unpacked row: 17 pixels of three codes make 51, so row y starts at 51 * y in the
  // result.
  const size_t rowCodes = static_cast<size_t>(CineonCodesPerPixel(header)) * static_cast<size_t>(header.width);
  std::vector<uint16_t> codes(rowCodes * static_cast<size_t>(header.height));
  for (int32_t y = 0; y < header.height; ++y) {
    EXPECT_EQ(ReadCineonRowWords(stream, header, y, words.data()), CineonRowStatus::kWhole) << "row " << y;
    UnpackCineonCodes(header, words.data(), header.width, codes.data() + rowCodes * static_cast<size_t>(y));
  }
  return codes;
}

// Guards the loops of the other tests, which would pass without checking anything if the manifest
// listed no frames. The counts are lower limits, so files can be added without a change here.
TEST(CineonCorpusTest, TheCorpusHoldsBothFormatsInBothByteOrders) {
  int32_t cineon = 0;
  int32_t bigDpx = 0;
  int32_t littleDpx = 0;
  for (const CorpusEntry& entry : FramesOfTheCorpus()) {
    const std::string bytes = ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file);
    // Keeps a missing or empty file from passing unnoticed as one that merely has another
    // signature.
    ASSERT_GE(bytes.size(), 4u) << entry.file;
    cineon += CorpusFormat(entry.file) == "cin";
    bigDpx += bytes.compare(0, 4, "SDPX") == 0;
    littleDpx += bytes.compare(0, 4, "XPDS") == 0;
  }
  EXPECT_GE(cineon, 4);
  EXPECT_GE(bigDpx, 8);
  EXPECT_GE(littleDpx, 4);
}

TEST(CineonCorpusTest, TheReaderUnpacksTheCodesOfThePublishedLayout) {
  for (const CorpusEntry& entry : FramesOfTheCorpus()) {
    SCOPED_TRACE(entry.file + " (" + entry.note + ")");
    PamHeader reference;
    const std::vector<uint16_t> expected =
        ReferenceCodes(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.reference), reference);
    auto header = std::make_unique<CineonHeader>();
    const std::vector<uint16_t> codes = ReaderCodes(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file), *header);
    EXPECT_EQ(header->width, reference.width);
    EXPECT_EQ(header->height, reference.height);
    // Comparing whole vectors checks the number of codes as well as their values, so a wrong count
    // of samples per pixel fails even where the leading codes agree.
    EXPECT_EQ(codes, expected);
  }
}

// The expected pixels come from the reference's codes looked up in the reader's own tables. This
// checks that the right table reaches the right channel and pixel; an error in the tables
// themselves would be on both sides and not show.
TEST(CineonCorpusTest, ThePixelsAreTheTablesAppliedToTheCodes) {
  CodecChoiceScope codecs;
  for (const CorpusEntry& entry : FramesOfTheCorpus()) {
    SCOPED_TRACE(entry.file + " (" + entry.note + ")");
    ZcShellCapture shell;
    PamHeader reference;
    const std::vector<uint16_t> codes =
        ReferenceCodes(ZcReadTestFile(MoreCorpusFolder() + "/" + entry.reference), reference);
    const std::string bytes = ZcReadTestFile(MoreCorpusFolder() + "/" + entry.file);
    const CodecReadResult read = ReadThroughCodecChoice(bytes, entry.file);
    EXPECT_TRUE(read.answer);
    ZcImage* image = read.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), entry.pixelType);
    EXPECT_TRUE(shell.Shown().empty());
    EXPECT_EQ(read.info->imageSize.x, reference.width);
    EXPECT_EQ(read.info->imageSize.y, reference.height);

    // The tables of the file's own transfer and reference values.
    auto tables = std::make_unique<CineonHeader>();
    std::string copy = bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    // The header is read a second time, apart from the decode above, because the tables depend on
    // the transfer and reference values of each file.
    ASSERT_EQ(ReadCineonHeader(stream, *tables, ZcPtr<ZcStreamingInfo>()), CineonHeaderResult::kRead);
    BuildCineonReaderTables(*tables);
    size_t at = 0;
    const auto tuple = static_cast<size_t>(reference.depth);
    for (int32_t y = 0; y < reference.height; ++y) {
      // The index moves by the reference's own depth, three or four codes a pixel, and runs on
      // from row to row without padding.
      for (int32_t x = 0; x < reference.width; ++x, at += tuple) {
        const ZcRgbaFloats pixel = image->GetPixelRgbaFloats(x, y);
        // Compared without a tolerance, as the pixel should be the table's entry itself. ASSERT
        // ends the test at the first difference instead of reporting every pixel of the picture.
        ASSERT_EQ(pixel.red, tables->floatTable[codes[at]]) << x << "," << y;
        ASSERT_EQ(pixel.green, tables->floatTable[codes[at + 1]]) << x << "," << y;
        ASSERT_EQ(pixel.blue, tables->floatTable[codes[at + 2]]) << x << "," << y;
        // Alpha does not go through the transfer table: it is the code's share of 1023, so 1023
        // gives exactly 1. A file without alpha must read as opaque.
        ASSERT_EQ(pixel.alpha, tuple == 4 ? static_cast<float>(codes[at + 3]) / 1023.0f : 1.0f) << x << "," << y;
      }
    }
  }
}

TEST(CineonCorpusTest, DamagedCineonFilesEndCleanly) { RunCorpusDamageTest("cin", MoreCorpusFolder()); }

TEST(CineonCorpusTest, DamagedDpxFilesEndCleanly) { RunCorpusDamageTest("dpx", MoreCorpusFolder()); }

// ffmpeg's mid grey (0x808080, code 512 in every sample, linear transfer)
// comes out of the view's decode as ffmpeg shows it: 128 of 255, where the
// printing-density table made it 165.
TEST(CineonCorpusTest, FfmpegsLinearMidGreyIsShownAsMidGrey) {
  ZcTempFolder folder;
  const std::string out = folder.File("grey128.pam");
  const ZkProcessResult decoded =
      RunTool(ImageToolPath(), {"decode", MoreCorpusFolder() + "/dpx-ffmpeg-grey128-4x2.dpx", out});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
  PamImage picture;
  std::string error;
  ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
  ASSERT_EQ(picture.width, 4);
  ASSERT_EQ(picture.height, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      for (int32_t s = 0; s < 3; ++s) {
        // 512 of 1023 at 16 bits is 512 * 65535 / 1023 = 32799.5, rounded to 32800. Its high byte
        // is the 8-bit value, 32800 / 256 = 128 without the remainder.
        EXPECT_EQ(picture.At(x, y, s), 32800) << x << "," << y << "," << s;
        EXPECT_EQ(picture.At(x, y, s) >> 8, 128);
      }
    }
  }
}

TEST(CineonCorpusTest, TheImageToolIdentifiesAndDecodesTheFrames) {
  ZcTempFolder folder;
  for (const char* file : {"cin-rgb-17x13.cin", "dpx-density-33x7.dpx", "dpx-luminance-33x7.dpx",
                           "dpx-ffmpeg-gbrp10le-17x13.dpx"}) {
    SCOPED_TRACE(file);
    // Chooses the expectation used at the end: Cineon files and those with "density" in their name
    // are checked as printing densities, the others as codes in proportion.
    const bool density = CorpusFormat(file) == "cin" || std::string(file).find("density") != std::string::npos;
    const std::string in = MoreCorpusFolder() + "/" + file;
    PamHeader reference;
    // The reference is found by name and not through the manifest: cin-rgb-17x13.cin goes with
    // cin-rgb-17x13.pam.
    const std::string referenceName = std::string(file).substr(0, std::string(file).rfind('.')) + ".pam";
    const std::vector<uint16_t> codes = ReferenceCodes(ZcReadTestFile(MoreCorpusFolder() + "/" + referenceName), reference);
    const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", in});
    EXPECT_EQ(identified.exitCode, 0) << identified.standardError;
    // The tool prints the code, the image class, the width and the height on one line. The code is
    // CINN for the DPX files too.
    EXPECT_EQ(identified.standardOutput, "CINN ZcImageRgba128 " + std::to_string(reference.width) + " " +
                                             std::to_string(reference.height) + "\n");
    const std::string out = folder.File(std::string(file) + ".pam");
    const ZkProcessResult decoded = RunTool(ImageToolPath(), {"decode", in, out});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
    PamImage picture;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(out), picture, error)) << error;
    EXPECT_EQ(picture.width, reference.width);
    EXPECT_EQ(picture.height, reference.height);
    EXPECT_EQ(picture.tupleType, "RGB_ALPHA");
    EXPECT_EQ(picture.bits, 16);
    // The float channels limited to 0..1: printing densities give 0 at the
    // black codes and full from the white ones, codes in proportion their
    // share of 1023; alpha is opaque.
    for (int32_t x = 0; x < picture.width; ++x) {
      EXPECT_EQ(picture.At(x, 0, 3), 65535);
      // Red is the first of three codes, so this index suits only references without alpha. It has
      // no row term because only the top row is compared.
      const uint16_t red = codes[3 * static_cast<size_t>(x)];
      if (!density) {
        // Adding 511, half of 1023, rounds to nearest: code 100 gives (6553500 + 511) / 1023 =
        // 6406. The largest product is about 67 million and fits an int.
        EXPECT_EQ(picture.At(x, 0, 0), (red * 65535 + 511) / 1023) << x;
      } else if (red <= 220) {
        EXPECT_EQ(picture.At(x, 0, 0), 0) << x;
      } else if (red >= 673) {
        // Density codes from 221 to 672 fall between the two branches and are not compared here;
        // only the clamped ends have values that can be stated without the table.
        EXPECT_EQ(picture.At(x, 0, 0), 65535) << x;
      }
    }
  }
}

}  // namespace
