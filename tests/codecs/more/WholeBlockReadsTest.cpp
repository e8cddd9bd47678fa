// The readers that need a block of their file at hand whole (a GIF's data,
// run-length and 32-bit bitmap rows, an icon's bitmap, an IFF body, a FLIC
// chunk, a filmstrip frame) take it where it lies when the file is in
// memory, as the decrypted bytes the view reads are: none asks the memory
// stream for more than a few kilobytes at once, so none makes a second
// copy of the file beside it. Read from a file instead, each copies its
// block and makes the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecGif.h"
#include "codecs/more/flic/FlicHeader.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/IcoTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/codecs/more/IffTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// More than any header, colour table or fixed buffer of these readers, far
// less than any of the files below.
constexpr uint32_t kLargestReadAllowed = 4096;
constexpr int32_t kSide = 256;

// A memory stream that notes the most bytes one read asked of it.
class LargestReadStream : public ZcMemoryStream {
 public:
  LargestReadStream(std::string& bytes, const std::string& name)
      : ZcMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()), false) {
    SetPath(ZcString(name));
  }
  uint32_t ReadRaw(void* buffer, uint32_t n) override {
    largest = std::max(largest, n);
    return ZcMemoryStream::ReadRaw(buffer, n);
  }
  uint32_t largest = 0;
};

// Seeded values below `range`, the same on every run.
std::vector<uint32_t> Noise(size_t count, uint32_t range) {
  std::mt19937 random(7);
  std::vector<uint32_t> values(count);
  for (uint32_t& value : values) value = random() % range;
  return values;
}

std::vector<ZcRgba32Pixel> GreyPalette() {
  std::vector<ZcRgba32Pixel> palette;
  for (int k = 0; k < 256; ++k) palette.push_back(IcoColour(k, k, k, 0));
  return palette;
}

// A GIF of noisy grey levels, written by the program's own writer.
std::string GifFile() {
  ZcPtr<ZcImage> picture = NewImage("ZcImageGray8", kSide, kSide);
  const std::vector<uint32_t> levels = Noise(kSide * kSide, 256);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      const int level = static_cast<int>(levels[static_cast<size_t>(y) * kSide + x]);
      picture->PutPixelRgba32(IcoColour(level, level, level, 255), x, y);
    }
  }
  ZcCodecGif gif;
  return WrittenBy(gif, *picture);
}

// Run-length coded indices: every row as literal runs of 128 (an absolute
// run: 0, its count, the indices), then the end of the row; the end of the
// bitmap last.
std::string RunLengthRows() {
  const std::vector<uint32_t> indices = Noise(kSide * kSide, 256);
  std::string rows;
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; x += 128) {
      rows += ByteText({0, 128});
      for (int32_t k = 0; k < 128; ++k) rows.push_back(static_cast<char>(indices[static_cast<size_t>(y) * kSide + x + k]));
    }
    rows += ByteText({0, 0});
  }
  return rows + ByteText({0, 1});
}

std::string RunLengthBmp() {
  BmpSpec spec;
  spec.width = kSide;
  spec.height = kSide;
  spec.bitCount = 8;
  spec.compression = 1;
  spec.palette = GreyPalette();
  spec.pixels = RunLengthRows();
  spec.imageSize = static_cast<uint32_t>(spec.pixels.size());
  return MakeBmp(spec);
}

// Blue, green, red and a fourth byte of noise for every pixel.
std::string FourBytePixels() {
  std::string pixels;
  for (const uint32_t value : Noise(kSide * kSide * 4, 256)) pixels.push_back(static_cast<char>(value));
  return pixels;
}

std::string ThirtyTwoBitBmp() {
  BmpSpec spec;
  spec.width = kSide;
  spec.height = kSide;
  spec.bitCount = 32;
  spec.pixels = FourBytePixels();
  return MakeBmp(spec);
}

// One 256 x 256 entry of 32-bit pixels and its mask.
std::string ThirtyTwoBitIcon() {
  IcoBitmapSpec bitmap;
  bitmap.width = kSide;
  bitmap.height = 2 * kSide;
  bitmap.bitCount = 32;
  bitmap.xorBitmap = FourBytePixels();
  bitmap.andMask = std::string(static_cast<size_t>(kSide) / 8 * kSide, '\0');
  return MakeIco({IcoEntrySpec(0, 0, 0, 1, 32, MakeIcoBitmap(bitmap))});
}

std::string IffFile() {
  IffHeader header;
  header.width = kSide;
  header.height = kSide;
  IffPixelRows rows(kSide);
  const std::vector<uint32_t> indices = Noise(kSide * kSide, 256);
  for (int32_t y = 0; y < kSide; ++y) {
    rows[static_cast<size_t>(y)].assign(indices.begin() + y * kSide, indices.begin() + (y + 1) * kSide);
  }
  std::vector<uint32_t> colours;
  for (uint32_t k = 0; k < 256; ++k) colours.push_back(k << 16 | k << 8 | k);
  return IffForm(IffBmhd(header) + IffCmap(colours) + IffChunk("BODY", IffPlainPlanes(rows, 8)));
}

// One frame of the grey ramp's colours and a byte-run chunk of literal
// packets of 128 indices.
std::string FlicFileOfLiterals() {
  const std::vector<uint32_t> indices = Noise(kSide * kSide, 256);
  std::string body;
  for (int32_t y = 0; y < kSide; ++y) {
    body.push_back(static_cast<char>(kSide / 128));
    for (int32_t x = 0; x < kSide; x += 128) {
      body.push_back(static_cast<char>(-128));
      for (int32_t k = 0; k < 128; ++k) body.push_back(static_cast<char>(indices[static_cast<size_t>(y) * kSide + x + k]));
    }
  }
  FlicHeaderSpec spec;
  spec.width = kSide;
  spec.height = kSide;
  return FlicFile(spec, {{FlicGreyRampChunk(), FlicChunk(kFlicByteRun, body)}});
}

// A film of one frame: its red, green and blue planes.
std::string FilmFile() {
  std::string film = std::string("MFLM", 4) + ByteText({kSide & 0xFF, kSide >> 8, 0, 0}) +
                     ByteText({kSide & 0xFF, kSide >> 8, 0, 0}) + ByteText({1, 0, 0, 0});
  for (const uint32_t value : Noise(kSide * kSide * 3, 256)) film.push_back(static_cast<char>(value));
  return film;
}

// One read through the codec choice from `stream`.
CodecReadResult ReadAnyFrom(ZcStream& stream) {
  CodecReadResult read;
  read.info = ZcMake<ZcImageStreamInfo>();
  read.info->quiet = true;
  read.answer = ZcCodec::ReadAny(stream, read.object, ZcString("ZcImage"), read.info);
  return read;
}

TEST(WholeBlockReadsTest, ABlockNeededWholeIsTakenWhereItLiesInMemoryAndCopiedFromAFile) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"noise.gif", GifFile()},
      {"run-length.bmp", RunLengthBmp()},
      {"thirty-two.bmp", ThirtyTwoBitBmp()},
      {"thirty-two.ico", ThirtyTwoBitIcon()},
      {"planes.iff", IffFile()},
      {"literals.flc", FlicFileOfLiterals()},
      {"film.flm", FilmFile()},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    ASSERT_GT(one.bytes.size(), 16 * kLargestReadAllowed);
    ZcShellCapture shell;
    std::string held = one.bytes;
    ZcPtr<LargestReadStream> memory = ZcMake<LargestReadStream>(held, one.name);
    const CodecReadResult fromMemory = ReadAnyFrom(*memory);
    EXPECT_TRUE(fromMemory.answer);
    EXPECT_LE(memory->largest, kLargestReadAllowed) << "of a file of " << one.bytes.size() << " bytes";

    const std::string path = folder.File(one.name);
    ZcWriteTestFile(path, one.bytes);
    ZcPtr<ZcFileStream> file = ZcMake<ZcFileStream>(ZcString(path));
    ASSERT_FALSE(file->Open(ZcFileStream::kModeRead, true));
    const CodecReadResult fromFile = ReadAnyFrom(*file);
    EXPECT_TRUE(fromFile.answer);
    file->Close();

    ZcImage* inMemory = fromMemory.Image();
    ZcImage* copied = fromFile.Image();
    ASSERT_NE(inMemory, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(inMemory->GetSizePoint().x, kSide);
    PamImage expected;
    PamImage actual;
    std::string error;
    ASSERT_TRUE(PamFromImage(*copied, expected, error)) << error;
    ASSERT_TRUE(PamFromImage(*inMemory, actual, error)) << error;
    EXPECT_TRUE(PamMatches(expected, actual, 0));
  }
}

}  // namespace
