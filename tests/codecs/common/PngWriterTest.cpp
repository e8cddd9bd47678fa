// The PNG writer: the chunks of a small file exactly, as pngcheck and
// python3-png see them; the colour type, depth and samples of every image
// type read back; progress, cancels and streams that refuse bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecPng.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/PngTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Each call makes its own codec, so no write can lean on what an earlier one left in the object.
std::string PngWritten(ZcImage& image, bool* answer = nullptr, ZcProgressMgr* progress = nullptr) {
  ZcCodecPng codec;
  return WrittenBy(codec, image, answer, progress);
}

std::vector<std::string> ChunkTypes(const std::string& file) {
  std::vector<std::string> types;
  for (const PngChunk& chunk : PngChunks(file)) types.push_back(chunk.type);
  return types;
}

// The pointer aims into the caller's vector, so the vector must be a named variable that outlives
// it, not a temporary. Null when no chunk has the type; the first one when several do.
const PngChunk* FindChunk(const std::vector<PngChunk>& chunks, const char* type) {
  for (const PngChunk& chunk : chunks)
    if (chunk.type == type) return &chunk;
  return nullptr;
}

// Every channel varied through the 16-bit exchange form, so each type keeps
// what it can of it.
void FillPngPicture(ZcImage& image, uint32_t seed) {
  // The standard fixes this generator's sequence, so a seed gives the same picture on every run
  // and platform.
  std::mt19937 random(seed);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba64Pixel pixel;
      pixel.red = static_cast<uint16_t>(random());
      pixel.green = static_cast<uint16_t>(random());
      pixel.blue = static_cast<uint16_t>(random());
      // Column 0 is fully transparent while its colours stay random, so a writer that cleared the
      // colour under alpha 0 would be caught. That column draws three numbers and the others four;
      // a change here shifts every later pixel.
      pixel.alpha = x == 0 ? 0 : static_cast<uint16_t>(random());
      image.PutPixelRgba64(pixel, x, y);
    }
  }
}

// python3-png's rows of a file, as one line of numbers a row.
std::string PythonPngRows(const std::string& file) {
  ZcTempFolder folder;
  const std::string path = folder.Path() + "/ours.png";
  ZcWriteTestFile(path, file);
  // After -c the path arrives as sys.argv[1], so it needs no quoting inside the script.
  const ZkProcessResult run = RunTool(
      "python3", {"-c",
                  "import sys, png\n"
                  "w, h, rows, info = png.Reader(filename=sys.argv[1]).read()\n"
                  "for row in rows: print(' '.join(str(v) for v in row))\n",
                  path});
  // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
  // void.
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  return run.standardOutput;
}

TEST(PngWriterTest, AColourPixelWithTitleAndDescriptionGivesTheseChunksExactly) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 1, 1);
  ZcRgb24Pixel pixel;
  pixel.blue = 10;
  pixel.green = 20;
  pixel.red = 30;
  image->PutPixelRgb24(pixel, 0, 0);
  image->SetResolution(72.0f, 72.0f);
  image->SetTitle(ZcString("T"));
  image->SetDescription(ZcString("D"));
  bool answer = false;
  const std::string file = PngWritten(*image, &answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::vector<PngChunk> chunks = PngChunks(file);
  EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "sBIT", "pHYs", "tEXt", "zTXt", "IDAT", "IEND"}));
  ASSERT_EQ(chunks.size(), 7u);
  // The explicit length is needed, as the literal starts with a zero byte and would otherwise end
  // there. The bytes are width 1, height 1, depth 8, colour type 2 (RGB), then compression, filter
  // and interlace methods, all 0.
  EXPECT_EQ(chunks[0].data, std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13));
  EXPECT_EQ(chunks[1].data, "\x08\x08\x08");
  // 0x0b12 is 2834, which is 72 x 39.37 = 2834.64 with the fraction dropped; the last byte 1 says
  // the unit is the metre.
  EXPECT_EQ(chunks[2].data, std::string("\0\0\x0b\x12\0\0\x0b\x12\x01", 9));
  EXPECT_EQ(chunks[3].data, std::string("Title\0T", 7));
  // Eleven letters, the keyword's closing zero and compression method 0. The deflated text after
  // them is not compared byte for byte; pngcheck reads the chunk below.
  EXPECT_EQ(chunks[4].data.substr(0, 13), std::string("Description\0\0", 13));
  // IEND has no data and so takes 12 bytes; the file must end right after it.
  EXPECT_EQ(file.size(), chunks[6].offset + 12);

  ZcTempFolder folder;
  const std::string path = folder.Path() + "/pixel.png";
  ZcWriteTestFile(path, file);
  const ZkProcessResult check = RunTool("pngcheck", {"-v", path});
  EXPECT_EQ(check.exitCode, 0) << check.standardOutput;
  size_t at = 0;
  for (const char* seen : {"IHDR", "sBIT", "pHYs", "2834x2834 pixels/meter", "keyword: Title", "zTXt",
                           "keyword: Description", "IDAT", "IEND", "No errors detected"}) {
    // Each search starts where the last text was found, so the texts must appear in this order and
    // not merely somewhere.
    at = check.standardOutput.find(seen, at);
    EXPECT_NE(at, std::string::npos) << seen << " in\n" << check.standardOutput;
    // A search from npos finds nothing, so going on would report every later text as missing too.
    if (at == std::string::npos) break;
  }
  // The pixel was filled blue 10, green 20, red 30; the file holds red first.
  EXPECT_EQ(PythonPngRows(file), "30 20 10\n");
}

TEST(PngWriterTest, ResolutionsBecomePixelsPerMetreTruncated) {
  CodecChoiceScope codecs;
  // 96 dpi x 39.37 is 3779.52, which must give 3779 and not 3780. Zero and negative resolutions
  // give 0, and a huge one stops at 2^31 - 1, the largest value a PNG four-byte integer may hold.
  struct Case {
    float dpi;
    uint32_t perMetre;
  };
  // 100 dpi x 39.37 is 3936.99999... in double precision.
  for (const Case& c : {Case{72.0f, 2834}, Case{96.0f, 3779}, Case{300.0f, 11811}, Case{0.0f, 0},
                        Case{-5.0f, 0}, Case{1e30f, 2147483647u}}) {
    SCOPED_TRACE(c.dpi);
    ZcPtr<ZcImage> image = NewImage("ZcImageGray8", 2, 2);
    // The vertical resolution stays at 100 while the horizontal one varies, so swapping the two in
    // the chunk would fail.
    image->SetResolution(c.dpi, 100.0f);
    const std::vector<PngChunk> chunks = PngChunks(PngWritten(*image));
    const PngChunk* phys = FindChunk(chunks, "pHYs");
    ASSERT_NE(phys, nullptr);
    EXPECT_EQ(PngBigEndian32(phys->data, 0), c.perMetre);
    // pHYs holds the horizontal value at 0, the vertical one at 4 and the unit at 8.
    EXPECT_EQ(PngBigEndian32(phys->data, 4), 3936u);
    EXPECT_EQ(phys->data[8], 1);
  }
}

TEST(PngWriterTest, TextChunksOnlyForTextsThatAreNotEmpty) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageGray8", 2, 2);
  EXPECT_EQ(ChunkTypes(PngWritten(*image)), (std::vector<std::string>{"IHDR", "sBIT", "pHYs", "IDAT", "IEND"}));
  image->SetDescription(ZcString("only this"));
  EXPECT_EQ(ChunkTypes(PngWritten(*image)),
            (std::vector<std::string>{"IHDR", "sBIT", "pHYs", "zTXt", "IDAT", "IEND"}));
  // Author is set before Title and Description before both, yet the file has Title, Author,
  // Description: the writer's order counts, not the order of the setters. The description is the
  // compressed one.
  image->SetAuthor(ZcString("me"));
  image->SetTitle(ZcString("first"));
  const std::vector<PngChunk> chunks = PngChunks(PngWritten(*image));
  ASSERT_EQ(chunks.size(), 8u);
  EXPECT_EQ(chunks[3].data, std::string("Title\0first", 11));
  EXPECT_EQ(chunks[4].data, std::string("Author\0me", 9));
  EXPECT_EQ(chunks[5].type, "zTXt");
}

TEST(PngWriterTest, SixteenBitGreyIsStoredHighByteFirst) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageGray16", 2, 1);
  const uint16_t values[] = {0x1234, 0xFE01};
  for (int16_t x = 0; x < 2; ++x) image->PutChannelValue(&values[x], x, 0, 0);
  const std::string file = PngWritten(*image);
  const std::vector<PngChunk> chunks = PngChunks(file);
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].data.substr(8, 2), std::string("\x10\x00", 2));
  EXPECT_EQ(chunks[1].data, "\x10");
  // 0x1234 is 4660 and 0xFE01 is 65025. With the bytes swapped the line would read 13330 510.
  EXPECT_EQ(PythonPngRows(file), "4660 65025\n");
}

// Each type's colour type and depth, and the picture read back by our reader
// (pngcheck checks every file).
TEST(PngWriterTest, EveryImageTypeReadsBackAsItsSource) {
  CodecChoiceScope codecs;
  struct Case {
    const char* typeName;
    int colorType;
    int bitDepth;
    // An 8-bit comparison could miss a lost or swapped low byte, so the 16-bit files are compared
    // through the 16-bit pixel form.
    bool wide;  // compared in 16 bits
  };
  // The file's form is not always the image's own: indexed and CMYK images are expected as RGBA
  // (6), and ZcImageRgba128 at 16 bits a sample.
  const std::vector<Case> cases = {
      {"ZcImageGray8", 0, 8, false},        {"ZcImageGray16", 0, 16, true},   {"ZcImageGrayBit", 0, 1, false},
      {"ZcImageAlphaByte", 0, 8, false},       {"ZcImageGrayA16", 4, 8, false},  {"ZcImageRgb24", 2, 8, false},
      {"ZcImageRgb48", 2, 16, true},        {"ZcImageRgba32", 6, 8, false},   {"ZcImageRgba64", 6, 16, true},
      {"ZcImageIndexedColor", 6, 8, false}, {"ZcImageRgba128", 6, 16, true},  {"ZcImageCmykBytes", 6, 8, false},
      {"ZcImageCmyk64", 6, 16, true}};
  ZcTempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeName);
    // 37 is no multiple of 8, so a 1-bit row ends inside a byte: 5 bytes with 3 bits unused. A
    // mistake in the row length or the padding shows up here.
    ZcPtr<ZcImage> image = NewImage(c.typeName, 37, 5);
    ASSERT_TRUE(image);
    // Only types with a palette come in here, and the entries must be in place before the picture
    // is filled. Green and alpha wrap in their byte: entry 37 has green 259 - 256 = 3. The alphas
    // vary, so a file without an alpha channel could not give the entries back.
    if (ZcPalette* palette = image->GetPalette()) {
      for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
        palette->entries[i] = ZcRgba32Pixel();
        palette->entries[i].red = static_cast<uint8_t>(i);
        palette->entries[i].green = static_cast<uint8_t>(i * 7);
        palette->entries[i].blue = static_cast<uint8_t>(255 - i);
        palette->entries[i].alpha = static_cast<uint8_t>(i * 3);
      }
    }
    FillPngPicture(*image, 21);
    bool answer = false;
    const std::string file = PngWritten(*image, &answer);
    EXPECT_TRUE(answer);
    const std::vector<PngChunk> chunks = PngChunks(file);
    ASSERT_FALSE(chunks.empty());
    // In the IHDR data the depth is byte 8 and the colour type byte 9, after two four-byte sizes.
    EXPECT_EQ(chunks[0].data[9], c.colorType);
    EXPECT_EQ(chunks[0].data[8], c.bitDepth);

    const std::string path = folder.Path() + "/" + c.typeName + ".png";
    ZcWriteTestFile(path, file);
    const ZkProcessResult check = RunTool("pngcheck", {"-q", path});
    EXPECT_EQ(check.exitCode, 0) << check.standardOutput;

    CodecReadResult back = ReadThroughCodecChoice(file, "back.png");
    ASSERT_NE(back.Image(), nullptr);
    EXPECT_TRUE(back.answer);
    // ASSERT ends the test at the first wrong pixel; EXPECT could print 185 failures for a single
    // image type.
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 37; ++x) {
        // PNG has no alpha-only form. This image goes out as plain grey, so its alpha values are
        // looked for in the grey of the picture read back.
        if (std::string(c.typeName) == "ZcImageAlphaByte") {
          ASSERT_EQ(back.Image()->GetGray8At(x, y), image->GetPixelAlpha8(x, y)) << x << ", " << y;
        } else if (c.wide) {
          const ZcRgba64Pixel expected = image->GetPixelRgba64(x, y);
          const ZcRgba64Pixel actual = back.Image()->GetPixelRgba64(x, y);
          ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << x << ", " << y;
        } else {
          // Without alpha in the file only the colour comes back (the 1-bit
          // image answers its grey as alpha).
          const size_t compared = (c.colorType & 4) != 0 ? 4 : 3;
          const ZcRgba32Pixel expected = image->GetPixelRgba32(x, y);
          const ZcRgba32Pixel actual = back.Image()->GetPixelRgba32(x, y);
          // Bit 4 of the colour type marks an alpha channel: types 4 and 6 compare four bytes, 0
          // and 2 only three. Comparing three relies on alpha being the last byte of
          // ZcRgba32Pixel.
          ASSERT_EQ(std::memcmp(&expected, &actual, compared), 0) << x << ", " << y;
        }
      }
    }
  }
}

TEST(PngWriterTest, ProgressEvery32RowsAndNoneForAQuietWrite) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 3, 100);
  FillPngPicture(*image, 4);
  {
    // A probe is watching, but the write gets no progress manager, so nothing may be reported. The
    // block ends this probe before the next one is made.
    ProgressProbe probe;
    bool answer = false;
    PngWritten(*image, &answer);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(probe.titles.empty());
    EXPECT_TRUE(probe.positions.empty());
  }
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  ProgressProbe probe;
  bool answer = false;
  PngWritten(*image, &answer, manager.Get());
  EXPECT_TRUE(answer);
  EXPECT_EQ(manager->ReportCount(), 0u);
  ASSERT_FALSE(probe.titles.empty());
  EXPECT_EQ(probe.titles.front(), "Saving PNG");
  // Rows 0, 32, 64 and 96 of 100. No closing 1.0 is reported after the last row.
  EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.32f, 0.64f, 0.96f}));
}

// The stream's raw writes, by size and position.
class RecordingStream : public ZcMemoryStream {
 public:
  uint32_t WriteRaw(const void* buffer, uint32_t n) override {
    // Tell() is taken before the base class writes, since the write moves the position; `at` is
    // therefore where the piece starts. The size is the one asked for, even if the stream takes
    // less.
    writes.push_back({Tell(), n});
    return ZcMemoryStream::WriteRaw(buffer, n);
  }
  struct Write {
    uint32_t at;
    uint32_t size;
  };
  std::vector<Write> writes;
};

TEST(PngWriterTest, ImageDataReachesTheStreamGatheredEvery16RowsAndAtTheEnd) {
  CodecChoiceScope codecs;
  // Noise: every 16 rows give the library more than one IDAT's worth.
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 256, 100);
  // A row is 768 bytes and a filter byte, so 16 rows hand deflate 12304 bytes that it can hardly
  // shrink. A flat picture would give too little output to see the gathering.
  FillPngPicture(*image, 9);
  RecordingStream stream;
  ZcCodecPng codec;
  ZcPtr<ZcStreamingInfo> info;
  ASSERT_TRUE(codec.Write(stream, image.Get(), info, nullptr));
  const std::string file = StreamBytes(stream);
  const std::vector<PngChunk> chunks = PngChunks(file);
  ASSERT_GE(chunks.size(), 5u);
  // An image without texts has IHDR, sBIT and pHYs first, so chunk 3 is the first IDAT. The image
  // data runs from there up to the start of IEND.
  const uint32_t dataStart = static_cast<uint32_t>(chunks[3].offset);
  const uint32_t dataEnd = static_cast<uint32_t>(chunks.back().offset);
  EXPECT_EQ(chunks.back().type, "IEND");
  // The library hands over each IDAT in three pieces; the stream sees the
  // pieces gathered: at most one write after each 16th row and one after the
  // last (none where deflate had produced nothing yet), end to end.
  int32_t gathered = 0;
  uint32_t next = dataStart;
  for (const RecordingStream::Write& write : stream.writes) {
    // Header and IEND writes are not gathered and do not count here.
    if (write.at < dataStart || write.at >= dataEnd) continue;
    ++gathered;
    // Each write must start where the last one ended: no gap, no overlap and no going back to
    // patch a length.
    EXPECT_EQ(write.at, next);
    next = write.at + write.size;
  }
  EXPECT_EQ(next, dataEnd);
  EXPECT_GE(gathered, 2);
  // Rows 16, 32, 48, 64, 80 and 96 make six writes at most, and the one after row 100 makes seven.
  EXPECT_LE(gathered, 7);
  // The 4 taken off are IHDR, sBIT, pHYs and IEND. All 100 rows come to 76900 bytes before
  // deflate.
  EXPECT_GE(chunks.size() - 4, 9u);  // IDAT chunks
  // The header chunks and IEND in the library's pieces.
  EXPECT_EQ(stream.writes.front().size, 8u);
  EXPECT_GE(stream.writes.back().at, dataEnd);
}

TEST(PngWriterTest, ACancelEndsTheFileAndAnswersFalse) {
  CodecChoiceScope codecs;
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  // Noise deflate cannot shrink: IDAT chunks are out before row 32.
  ZcPtr<ZcImage> noise = NewImage("ZcImageRgb24", 256, 100);
  FillPngPicture(*noise, 5);
  // The full file, written without a manager, is the measure for the size of the cancelled one.
  const std::string whole = PngWritten(*noise);
  {
    ProgressProbe probe;
    // The second step is the report at row 32, so 32 of the 100 rows are in by then.
    CancelAtStep cancel(2);
    bool answer = true;
    const std::string cancelled = PngWritten(*noise, &answer, manager.Get());
    EXPECT_FALSE(answer);
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.32f}));
    const std::vector<std::string> types = ChunkTypes(cancelled);
    ASSERT_GE(types.size(), 5u);
    EXPECT_EQ(types[3], "IDAT");
    EXPECT_EQ(types.back(), "IEND");
    // IEND is complete and last, so the shortened file still closes properly although rows are
    // missing.
    EXPECT_EQ(PngChunks(cancelled).back().offset + 12, cancelled.size());
    // About a third of the rows were written, and noise packs evenly, so the file stays well below
    // half the full size.
    EXPECT_LT(cancelled.size(), whole.size() / 2);
  }
  // A cancel before the library has a whole IDAT: the file ends after the
  // header chunks.
  ZcPtr<ZcImage> flat = NewImage("ZcImageRgb24", 4, 4);
  flat->SetTitle(ZcString("kept"));
  // The first step is the report at row 0, before deflate has anything to give.
  CancelAtStep cancel(1);
  bool answer = true;
  const std::string cancelled = PngWritten(*flat, &answer, manager.Get());
  EXPECT_FALSE(answer);
  // Unlike the cancel above, this one leaves neither IDAT nor IEND; the chunks already written,
  // the title among them, stay.
  EXPECT_EQ(ChunkTypes(cancelled), (std::vector<std::string>{"IHDR", "sBIT", "pHYs", "tEXt"}));
}

TEST(PngWriterTest, AStreamThatRefusesBytesOrANonImageAnswersFalse) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 64, 64);
  FillPngPicture(*image, 6);
  // Room for part of the signature, part of the header chunks, part of the
  // image data.
  for (const uint32_t room : {4u, 40u, 3000u}) {
    SCOPED_TRACE(room);
    // 4 bytes end inside the 8-byte signature. 40 bytes end inside the chunk after IHDR, as the
    // signature and IHDR take 33. 3000 bytes end in the image data, since 64 x 64 noise pixels are
    // 16384 bytes.
    std::vector<uint8_t> block(room);
    ZcMemoryStream stream(block.data(), room, false);
    stream.Open();
    ZcCodecPng codec;
    ZcPtr<ZcStreamingInfo> info;
    // The library's own message ("libpng error: Write Error") stays off
    // standard error: the answer tells the caller.
    testing::internal::CaptureStderr();
    // EXPECT and not ASSERT while standard error is captured: leaving the test here would keep the
    // capture running into the tests that follow.
    EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(stream.HasError());
    // The next write owes nothing to the failed one.
    CodecReadResult back = ReadThroughCodecChoice(PngWritten(*image), "next.png");
    ASSERT_NE(back.Image(), nullptr);
    EXPECT_TRUE(back.answer);
  }
  ZcCodecPng codec;
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcStreamable> notAnImage = ZcMake<ZcMemoryStream>();
  EXPECT_FALSE(codec.Write(stream, notAnImage.Get(), info, nullptr));
  // The refusal comes before the signature, so not one byte reaches the stream.
  EXPECT_EQ(stream.GetSize(), 0u);
}

}  // namespace
