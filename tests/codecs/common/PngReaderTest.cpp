// The PNG reader: the corpus of other programs' files (every colour type and
// depth, tRNS, interlacing, ancillary chunks), damaged files, headers that
// give no image, and libpng-written files for the sample values the corpus
// does not pin down.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/PngReader.h"
#include "codecs/common/ZcCodecPng.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/PngTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

std::string CorpusFile(const std::string& name) { return ZcReadTestFile(CorpusFolder() + "/" + name); }

struct PngDirectRead {
  bool answer = false;
  ZcPtr<ZcStreamable> result;
  ZcImage* Image() const { return dynamic_cast<ZcImage*>(result.Get()); }
};

// ZcCodecPng::Read on a memory stream of `bytes`, with `info` and `result`
// as the caller passes them.
PngDirectRead ReadDirectly(const std::string& bytes, ZcPtr<ZcStreamingInfo> info = nullptr,
                        ZcPtr<ZcStreamable> result = nullptr, bool* littleEndianAfter = nullptr) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  stream.SetLittleEndian(true);
  ZcCodecPng codec;
  PngDirectRead out;
  out.result = result;
  out.answer = codec.Read(stream, out.result, info, nullptr);
  if (littleEndianAfter != nullptr) *littleEndianAfter = stream.IsLittleEndian();
  return out;
}

// Every row as the image stores it.
std::string RowBytes(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::string all;
  ZcPictureBlock row = image.AllocRowBuffer(width);
  const size_t rowSize = (static_cast<size_t>(width) * image.GetBitsPerPixel() + 31) / 32 * 4;
  for (int32_t y = 0; y < height; ++y) {
    image.GetRow(row.get(), 0, y, width);
    all.append(reinterpret_cast<const char*>(row.get()), rowSize);
  }
  return all;
}

std::vector<std::string> CorpusPngFiles() {
  std::vector<std::string> files;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) == "png") files.push_back(entry.file);
  }
  return files;
}

PngTestPicture Picture(uint32_t width, uint32_t height, int colorType, int bitDepth) {
  PngTestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colorType = colorType;
  picture.bitDepth = bitDepth;
  return picture;
}

// An 8-bit colour picture of seeded noise, which deflate cannot shrink much.
PngTestPicture NoisePicture(uint32_t width, uint32_t height, bool interlaced) {
  PngTestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colorType = 2;
  picture.interlaced = interlaced;
  std::mt19937 random(17);
  for (uint32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row(3 * width);
    for (uint8_t& sample : row) sample = static_cast<uint8_t>(random());
    picture.rows.push_back(row);
  }
  return picture;
}

TEST(PngReaderTest, CorpusFilesOfOtherProgramsMatchTheirReferences) { RunCorpusTable("png"); }

TEST(PngReaderTest, InterlacedFilesReadToThePicturesOfTheirPlainTwins) {
  CodecChoiceScope codecs;
  int32_t pairs = 0;
  for (const std::string& file : CorpusPngFiles()) {
    const size_t mark = file.find("-interlaced");
    if (mark == std::string::npos || file == "png-interlaced.png") continue;
    SCOPED_TRACE(file);
    const std::string plainName = file.substr(0, mark) + ".png";
    CodecReadResult interlaced = ReadThroughCodecChoice(CorpusFile(file), file);
    CodecReadResult plain = ReadThroughCodecChoice(CorpusFile(plainName), plainName);
    ASSERT_NE(interlaced.Image(), nullptr);
    ASSERT_NE(plain.Image(), nullptr);
    EXPECT_TRUE(interlaced.answer);
    EXPECT_EQ(interlaced.Image()->GetTypeName().Std(), plain.Image()->GetTypeName().Std());
    EXPECT_EQ(RowBytes(*interlaced.Image()), RowBytes(*plain.Image()));
    ++pairs;
  }
  EXPECT_GE(pairs, 20);
}

INSTANTIATE_TEST_SUITE_P(Png, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("png")), DamageTestName);

TEST(PngReaderTest, RowsDecodedIntoTheImageEqualRowsPutThroughTheImage) {
  CodecChoiceScope codecs;
  for (const std::string& file : CorpusPngFiles()) {
    SCOPED_TRACE(file);
    std::string bytes = CorpusFile(file);
    ZcMemoryStream first(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    ZcMemoryStream second(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    first.Open();
    second.Open();
    bool complete = false;
    ZcPtr<ZcImage> direct = ReadPngImage(first, false, complete, PngRowTransfer::kDirectWhereLaidOut);
    EXPECT_TRUE(complete);
    ZcPtr<ZcImage> put = ReadPngImage(second, false, complete, PngRowTransfer::kThroughPutRow);
    EXPECT_TRUE(complete);
    ASSERT_TRUE(direct && put);
    EXPECT_EQ(direct->GetTypeName().Std(), put->GetTypeName().Std());
    EXPECT_EQ(RowBytes(*direct), RowBytes(*put));
  }
}

// Rows that cannot be decoded into the image go through a row of the
// reader's own, and an interlaced file through a whole picture of its own:
// both hold the picture's pixels and are cleared as they go.
TEST(PngReaderTest, TheReadersOwnRowAndPictureAreClearedAsTheyGo) {
  CodecChoiceScope codecs;
  const struct {
    const char* name;
    bool interlaced;
    int64_t block;  // the reader's own: 37 pixels of 3 bytes, one row or all 5
  } cases[] = {{"plain", false, 37 * 3}, {"interlaced", true, 37 * 3 * 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = MakePngFile(NoisePicture(37, 5, c.interlaced));
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    const PictureClearLog log;
    bool complete = false;
    const ZcPtr<ZcImage> image = ReadPngImage(stream, false, complete, PngRowTransfer::kThroughPutRow);
    ASSERT_TRUE(image);
    EXPECT_TRUE(complete);
    EXPECT_EQ(log.ClearedOfSize(c.block), 1);
  }
}

TEST(PngReaderTest, AncillaryChunksLeaveTheResolutionAndTextsOfANewImage) {
  CodecChoiceScope codecs;
  for (const char* file : {"png-pil-chunks.png", "png-pil-skin.png", "png-im-chunks.png"}) {
    SCOPED_TRACE(file);
    CodecReadResult read = ReadThroughCodecChoice(CorpusFile(file), file);
    ASSERT_NE(read.Image(), nullptr);
    ZcImage& image = *read.Image();
    ZcPtr<ZcImage> fresh = ZcPtr<ZcImage>::Adopt(MakeImage(image.GetTypeName(), 1, 1));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(image.GetXRes(), fresh->GetXRes());
    EXPECT_EQ(image.GetYRes(), fresh->GetYRes());
    EXPECT_FALSE(image.ResolutionGiven());
    EXPECT_TRUE(image.GetTitle().Std().empty());
    EXPECT_TRUE(image.GetAuthor().Std().empty());
    EXPECT_TRUE(image.GetDescription().Std().empty());
  }
}

// Sample values of the kinds whose image type or layout the reader chooses,
// in libpng-written files.
TEST(PngReaderTest, SamplesReachTheImageAsTheFileHoldsThem) {
  CodecChoiceScope codecs;
  const auto channel16 = [](ZcImage& image, int32_t x, int16_t c) {
    uint16_t value = 0;
    image.GetChannelValue(&value, x, 0, c);
    return value;
  };
  const auto channel8 = [](ZcImage& image, int32_t x, int16_t c) {
    uint8_t value = 0;
    image.GetChannelValue(&value, x, 0, c);
    return value;
  };
  {
    SCOPED_TRACE("16-bit grey: bytes 12 34 give 0x1234");
    PngTestPicture p = Picture(2, 1, 0, 16);
    p.rows = {{0x12, 0x34, 0xFF, 0x01}};
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageGray16");
    EXPECT_EQ(channel16(*read.Image(), 0, 0), 0x1234);
    EXPECT_EQ(channel16(*read.Image(), 1, 0), 0xFF01);
  }
  {
    SCOPED_TRACE("8-bit grey with tRNS: grey and alpha");
    PngTestPicture p = Picture(2, 1, 0, 8);
    p.rows = {{77, 78}};
    p.trnsGrey = 77;
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageGrayA16");
    EXPECT_EQ(channel8(*read.Image(), 0, 0), 77);
    EXPECT_EQ(channel8(*read.Image(), 0, 1), 0);
    EXPECT_EQ(channel8(*read.Image(), 1, 0), 78);
    EXPECT_EQ(channel8(*read.Image(), 1, 1), 255);
  }
  {
    SCOPED_TRACE("16-bit grey with alpha: grey copied to red, green and blue");
    PngTestPicture p = Picture(1, 1, 4, 16);
    p.rows = {{0xAB, 0xCD, 0x80, 0x01}};
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba64");
    const ZcRgba64Pixel pixel = read.Image()->GetPixelRgba64(0, 0);
    EXPECT_EQ(pixel.red, 0xABCD);
    EXPECT_EQ(pixel.green, 0xABCD);
    EXPECT_EQ(pixel.blue, 0xABCD);
    EXPECT_EQ(pixel.alpha, 0x8001);
  }
  {
    SCOPED_TRACE("8-bit colour with tRNS: alpha 0 for exactly that colour");
    PngTestPicture p = Picture(2, 1, 2, 8);
    p.rows = {{30, 20, 10, 30, 20, 11}};
    p.trnsRed = 30;
    p.trnsGreen = 20;
    p.trnsBlue = 10;
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
    const ZcRgba32Pixel first = read.Image()->GetPixelRgba32(0, 0);
    const ZcRgba32Pixel second = read.Image()->GetPixelRgba32(1, 0);
    EXPECT_EQ(first.red, 30);
    EXPECT_EQ(first.green, 20);
    EXPECT_EQ(first.blue, 10);
    EXPECT_EQ(first.alpha, 0);
    EXPECT_EQ(second.blue, 11);
    EXPECT_EQ(second.alpha, 255);
  }
  {
    SCOPED_TRACE("palette: indices kept, entries past PLTE opaque black");
    PngTestPicture p = Picture(4, 1, 3, 4);
    p.palette = {200, 100, 50, 1, 2, 3, 7, 8, 9};
    p.rows = {{0x01, 0x21}};  // indices 0, 1, 2, 1
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageIndexedColor");
    EXPECT_EQ(std::vector<int>({channel8(*read.Image(), 0, 0), channel8(*read.Image(), 1, 0),
                                channel8(*read.Image(), 2, 0), channel8(*read.Image(), 3, 0)}),
              std::vector<int>({0, 1, 2, 1}));
    const ZcPalette& palette = *read.Image()->GetPalette();
    EXPECT_EQ(palette.count, 256);
    EXPECT_EQ(palette.entries[0].red, 200);
    EXPECT_EQ(palette.entries[0].green, 100);
    EXPECT_EQ(palette.entries[0].blue, 50);
    EXPECT_EQ(palette.entries[0].alpha, 255);
    for (const int i : {3, 5, 255}) {
      EXPECT_EQ(palette.entries[i].red + palette.entries[i].green + palette.entries[i].blue, 0) << i;
      EXPECT_EQ(palette.entries[i].alpha, 255) << i;
    }
    EXPECT_FALSE(read.Image()->HasAlphaChannel());
  }
  {
    SCOPED_TRACE("palette with tRNS shorter than PLTE: colour with alpha, opaque past the list");
    PngTestPicture p = Picture(3, 1, 3, 8);
    p.palette = {200, 100, 50, 1, 2, 3, 0, 0, 0};
    p.trnsAlphas = {40};
    p.rows = {{0, 1, 2}};
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
    const ZcRgba32Pixel a = read.Image()->GetPixelRgba32(0, 0);
    const ZcRgba32Pixel b = read.Image()->GetPixelRgba32(1, 0);
    const ZcRgba32Pixel c = read.Image()->GetPixelRgba32(2, 0);
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha}), (std::vector<int>{200, 100, 50, 40}));
    EXPECT_EQ((std::vector<int>{b.red, b.green, b.blue, b.alpha}), (std::vector<int>{1, 2, 3, 255}));
    EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue, c.alpha}), (std::vector<int>{0, 0, 0, 255}));
  }
}

// An index past PLTE has no colour in the file: its pixel is left out,
// transparent (in the palette image, at the first index past PLTE, whose
// entry is made transparent; in the picture a tRNS chunk makes, clear) and
// the picture is partial, plain and interlaced, never opaque black or
// another entry reported whole.
TEST(PngReaderTest, IndicesPastThePaletteAreLeftOutAndMakeThePicturePartial) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int bitDepth;
    bool trns;
    bool interlaced;
    std::vector<uint8_t> row;  // indices 0, 1, then the one to look at, then 1
    bool whole;
    std::vector<int> third;    // its blue, green, red and alpha
  };
  const std::vector<int> leftOut = {0, 0, 0, 0};
  const std::vector<Case> cases = {
      {"8 bits, index 5 of 2", 8, false, false, {0, 1, 5, 1}, false, leftOut},
      {"2 bits, index 3 of 2", 2, false, false, {0x1D}, false, leftOut},
      {"8 bits interlaced, index 9 of 2", 8, false, true, {0, 1, 9, 1}, false, leftOut},
      {"8 bits with tRNS, index 5 of 2", 8, true, false, {0, 1, 5, 1}, false, leftOut},
      {"8 bits with tRNS interlaced, index 5 of 2", 8, true, true, {0, 1, 5, 1}, false, leftOut},
      {"8 bits, index 1 of 2", 8, false, false, {0, 1, 1, 1}, true, {3, 2, 1, 255}},
      {"8 bits with tRNS, index 1 of 2", 8, true, false, {0, 1, 1, 1}, true, {3, 2, 1, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngTestPicture p = Picture(4, 2, 3, c.bitDepth);
    p.interlaced = c.interlaced;
    p.palette = {200, 100, 50, 1, 2, 3};
    if (c.trns) p.trnsAlphas = {40};
    p.rows = {c.row, c.row};
    PngDirectRead read = ReadDirectly(MakePngFile(p));
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    for (int32_t y = 0; y < 2; ++y) {
      const ZcRgba32Pixel pixel = read.Image()->GetPixelRgba32(2, y);
      EXPECT_EQ((std::vector<int>{pixel.blue, pixel.green, pixel.red, pixel.alpha}), c.third) << "row " << y;
      // The pixels the file gives keep their colours.
      EXPECT_EQ(read.Image()->GetPixelRgba32(0, y).red, 200) << "row " << y;
    }
  }
}

TEST(PngReaderTest, AWholeReadReportsOneStillFrameAndATiledRequestTheSamePicture) {
  CodecChoiceScope codecs;
  const std::string file = MakePngFile(NoisePicture(9, 5, false));
  ZcPtr<ZcImageStreamInfo> info = ZcMake<ZcImageStreamInfo>();
  info->frameCount = 7;
  info->frameRate = 12.0;
  info->duration = 3.0;
  info->isSequence = true;
  PngDirectRead read = ReadDirectly(file, info);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(read.answer);
  EXPECT_FALSE(read.Image()->IsTiled());
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->imageSize, ZcPoint(9, 5));
  EXPECT_EQ(info->frameRate, 30.0);
  EXPECT_EQ(info->duration, 0.0);
  EXPECT_FALSE(info->isSequence);

  // The factory decides the class of a tiled request; the picture is the same.
  info->tiled = true;
  PngDirectRead tiled = ReadDirectly(file, info);
  ASSERT_NE(tiled.Image(), nullptr);
  EXPECT_TRUE(PamMatches(PictureOf(*read.Image()), PictureOf(*tiled.Image()), 0));
}

TEST(PngReaderTest, AFileCutInsideTheImageDataGivesThePartialImageAndFalse) {
  CodecChoiceScope codecs;
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const std::string whole = MakePngFile(NoisePicture(64, 64, interlaced));
    size_t idatEnd = 0;
    for (const PngChunk& chunk : PngChunks(whole)) {
      if (chunk.type == "IDAT") idatEnd = chunk.offset + 8 + chunk.data.size();
    }
    ASSERT_GT(idatEnd, 0u);
    PngDirectRead full = ReadDirectly(whole);
    ASSERT_NE(full.Image(), nullptr);
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->frameCount = 7;
    PngDirectRead cut = ReadDirectly(whole.substr(0, idatEnd - 4000), info);
    EXPECT_FALSE(cut.answer);
    ASSERT_NE(cut.Image(), nullptr);
    EXPECT_EQ(info->frameCount, 7);
    EXPECT_EQ(info->imageSize, ZcPoint());
    const ZcRgba32Pixel topLeft = cut.Image()->GetPixelRgba32(0, 0);
    const ZcRgba32Pixel expected = full.Image()->GetPixelRgba32(0, 0);
    EXPECT_EQ(std::memcmp(&topLeft, &expected, 4), 0);
    const ZcRgba32Pixel last = cut.Image()->GetPixelRgba32(63, 63);
    EXPECT_EQ(last.red + last.green + last.blue, 0);
  }
  // Whole rows, but the file ends before IEND: every row, and false.
  const std::string whole = MakePngFile(NoisePicture(8, 8, false));
  PngDirectRead noEnd = ReadDirectly(whole.substr(0, whole.size() - 12));
  EXPECT_FALSE(noEnd.answer);
  ASSERT_NE(noEnd.Image(), nullptr);
  PngDirectRead full = ReadDirectly(whole);
  EXPECT_EQ(RowBytes(*noEnd.Image()), RowBytes(*full.Image()));
}

// --- Image data past the last row ---------------------------------------------

// The deflate codes of a 1 x 1 grey picture (its filter byte and its sample
// 0x80) followed by `mebibytes` MiB of zeros, in pieces: the row's codes,
// then one piece for each MiB, then the stream's end. The codes of a MiB are
// made once and repeated: each piece follows a full flush, so none refers to
// the bytes before it. A few kilobytes a MiB, they inflate to far more than
// the file holds.
std::vector<std::string> RowThenZeros(uint32_t mebibytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  const auto deflated = [&z](const std::string& in) {
    std::string out(deflateBound(&z, in.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  const std::string row("\0\x80", 2);
  const std::string zeros(size_t{1} << 20, '\0');
  std::vector<std::string> pieces = {deflated(row)};
  pieces.insert(pieces.end(), mebibytes, deflated(zeros));
  deflateEnd(&z);
  // A last block of no data (fixed codes: its end code alone), then the
  // Adler-32 of all the bytes, high byte first.
  const auto bytes = [](const std::string& text) { return reinterpret_cast<const Bytef*>(text.data()); };
  uLong adler = adler32(1L, bytes(row), 2);
  const uLong zerosAdler = adler32(1L, bytes(zeros), static_cast<uInt>(zeros.size()));
  for (uint32_t i = 0; i < mebibytes; ++i) {
    adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(zeros.size()));
  }
  std::string end("\x03\0", 2);
  for (int shift = 24; shift >= 0; shift -= 8) end += static_cast<char>(adler >> shift);
  pieces.push_back(end);
  return pieces;
}

// The signature and the header of a 1 x 1 grey picture of 8 bits.
std::string OneGreyPixelHead() {
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunkBytes("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
}

// A memory stream that counts the bytes read from it.
class ReadCountingStream : public ZcMemoryStream {
 public:
  using ZcMemoryStream::ZcMemoryStream;
  uint32_t ReadRaw(void* buffer, uint32_t n) override {
    const uint32_t got = ZcMemoryStream::ReadRaw(buffer, n);
    bytesRead += got;
    return got;
  }
  uint64_t bytesRead = 0;
};

TEST(PngReaderTest, ImageDataPastTheLastRowIsPassedOverUninflated) {
  CodecChoiceScope codecs;
  // 256 MiB of zeros after the row, from a quarter of a megabyte of codes:
  // inflating them all takes a second.
  const std::vector<std::string> pieces = RowThenZeros(256);
  std::string left;
  for (size_t i = 1; i + 1 < pieces.size(); ++i) left += pieces[i];
  const std::string end = PngChunkBytes("IEND", "");
  const std::string oneChunk =
      OneGreyPixelHead() + PngChunkBytes("IDAT", pieces.front() + left + pieces.back()) + end;
  const std::string apart = OneGreyPixelHead() + PngChunkBytes("IDAT", pieces.front()) +
                            PngChunkBytes("IDAT", left) + PngChunkBytes("IDAT", pieces.back());
  std::string rowCrcChanged = oneChunk;
  rowCrcChanged[rowCrcChanged.size() - end.size() - 1] ^= 1;
  std::string endCrcChanged = apart + end;
  endCrcChanged.back() ^= 1;
  // The bytes read bound what the library can inflate: codes in chunks after
  // the row's are never read, only their heads; the row's own chunk is read
  // once more for its CRC.
  constexpr uint64_t kHeadsAndRow = 64 * 1024;
  const uint64_t fileTwice = 2 * oneChunk.size();
  struct Case {
    const char* name;
    std::string file;
    bool whole;
    uint64_t mostBytesRead;
  };
  const std::vector<Case> cases = {
      {"the data left in the row's own chunk", oneChunk, true, fileTwice},
      {"the data left in chunks of its own", apart + end, true, kHeadsAndRow},
      {"an ancillary chunk after the data", apart + PngChunkBytes("tEXt", std::string("a\0b", 3)) + end, true,
       kHeadsAndRow},
      {"the CRC of the row's chunk changed", rowCrcChanged, false, fileTwice},
      {"the CRC of IEND changed", endCrcChanged, false, kHeadsAndRow},
      {"a critical chunk of no known type after the data", apart + PngChunkBytes("ABCD", "x") + end, true,
       kHeadsAndRow},
      {"a second header after the data", apart + oneChunk.substr(8, 25) + end, false, kHeadsAndRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copy = c.file;
    ReadCountingStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcCodecPng codec;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_EQ(codec.Read(stream, result, info, nullptr), c.whole);
    ZcImage* image = dynamic_cast<ZcImage*>(result.Get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelRgba32(0, 0).red, 0x80);
    EXPECT_LE(stream.bytesRead, c.mostBytesRead);
  }
}

TEST(PngReaderTest, HeadersThatGiveNoImageLeaveTheResultAlone) {
  CodecChoiceScope codecs;
  const std::string good = MakePngFile(NoisePicture(4, 4, false));
  struct Case {
    const char* what;
    uint32_t width;
    uint32_t height;
    bool alert;  // the size check's "Image allocation failure"
  };
  for (const Case& c : {Case{"width 0", 0, 4, false}, Case{"height 0", 4, 0, false},
                        Case{"width past 2^31", 0x80000000u, 4, false}, Case{"width past the limit", 1000001, 4, false},
                        Case{"beyond the allocation cap", 1000000, 1000000, true}}) {
    SCOPED_TRACE(c.what);
    ZcShellCapture capture;
    ZcPtr<ZcStreamable> earlier = ZcMake<ZcMemoryStream>();
    PngDirectRead read = ReadDirectly(WithHeaderSize(good, c.width, c.height), nullptr, earlier);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.result, earlier);
    if (c.alert) {
      ASSERT_FALSE(capture.Shown().empty());
      EXPECT_EQ(capture.Shown().back().title, ZcString("Image allocation failure"));
    } else {
      EXPECT_TRUE(capture.Shown().empty());
    }
  }
}

// Deflate gives at most 1032 bytes for one: a header whose image data could
// not fill a quarter of its rows even at that rate is refused before the
// image is made, while a flat picture deflated well still reads whole.
TEST(PngReaderTest, AHeaderItsDataCannotFillIsRefusedBeforeTheImageIsMade) {
  CodecChoiceScope codecs;
  PngTestPicture flat = Picture(3000, 2000, 0, 8);
  flat.rows.assign(flat.height, std::vector<uint8_t>(flat.width, 0x80));
  const struct {
    const char* what;
    std::string bytes;
    bool made;
  } cases[] = {
      {"4 x 4 pixels of noise under a header of 3000 x 2000",
       WithHeaderSize(MakePngFile(NoisePicture(4, 4, false)), 3000, 2000), false},
      {"the 57-byte file of 9800 x 9800", CorpusFile("regressions/png/ihdr-9800x9800-in-57-bytes.png"), false},
      {"3000 x 2000 of one grey", MakePngFile(flat), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture capture;
    ZcPtr<ZcStreamable> earlier = ZcMake<ZcMemoryStream>();
    const int64_t before = ZcAllowedAllocationTotal();
    PngDirectRead read = ReadDirectly(c.bytes, nullptr, earlier);
    EXPECT_EQ(read.answer, c.made);
    if (c.made) {
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_EQ(read.Image()->GetPixelRgba32(2999, 1999).green, 0x80);
      continue;
    }
    EXPECT_EQ(read.result, earlier);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0].title, ZcString("Image allocation failure"));
  }
}

// Interlaced indices the reader looks up through tRNS are decoded whole
// before they are put, one byte a pixel beside the picture's four: the two
// are held together under the cap. 10000 x 9000 pixels of 1 bit take 11 KB
// of file, a picture of 360 MB and indices of 90 MB.
TEST(PngReaderTest, InterlacedIndicesDecodedBesideThePictureAreHeldWithItUnderTheCap) {
  CodecChoiceScope codecs;
  PngTestPicture picture = Picture(10000, 9000, 3, 1);
  picture.interlaced = true;
  picture.rows.assign(picture.height, std::vector<uint8_t>((picture.width + 7) / 8, 0));
  picture.palette = {0, 0, 0, 255, 255, 255};
  picture.trnsAlphas = {0};
  ZcShellCapture capture;
  const int64_t before = ZcAllowedAllocationTotal();
  const PngDirectRead read = ReadDirectly(MakePngFile(picture));
  EXPECT_FALSE(read.answer);
  EXPECT_EQ(read.Image(), nullptr);
  EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
  ASSERT_EQ(capture.Shown().size(), 1u);
  EXPECT_EQ(capture.Shown()[0].title, ZcString("The picture is too large to show:"));
}

TEST(PngReaderTest, StreamsThatAreNoPngAreLeftToTheOtherCodecs) {
  CodecChoiceScope codecs;
  // A bitmap named .png is read by the bitmap codec.
  const std::string bitmap = CorpusFile("bmp-rgb24-1x1.bmp");
  CodecReadResult chosen = ReadThroughCodecChoice(bitmap, "picture.png");
  ASSERT_NE(chosen.Image(), nullptr);
  EXPECT_TRUE(chosen.answer);
  // The signature's first four bytes and nothing sound after them.
  for (const std::string& bytes : {bitmap, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'x'),
                                   std::string("\x89PNGxxxx", 8) + CorpusFile("png-rgb8.png").substr(8)}) {
    ZcPtr<ZcStreamable> earlier = ZcMake<ZcMemoryStream>();
    bool littleEndian = true;
    PngDirectRead read = ReadDirectly(bytes, nullptr, earlier, &littleEndian);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.result, earlier);
    EXPECT_FALSE(littleEndian);
  }
}

TEST(PngReaderTest, TheStreamIsBigEndianAfterEveryRead) {
  CodecChoiceScope codecs;
  const std::string whole = CorpusFile("png-py-rgb16.png");
  for (const std::string& bytes : {whole, whole.substr(0, whole.size() / 2), whole.substr(0, 20)}) {
    bool littleEndian = true;
    ReadDirectly(bytes, nullptr, nullptr, &littleEndian);
    EXPECT_FALSE(littleEndian);
  }
}

}  // namespace
