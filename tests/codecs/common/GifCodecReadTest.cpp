// The GIF codec's reader: the corpus, the signature offsets, the kind of
// image each file gives, the results in the info, the frame display, data
// that ends before the picture does and the memory a read holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/ZcCodecGif.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/GifTestFiles.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/common/support/VirtualClock.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

ZcPtr<ZcImage> ReadGif(const std::vector<uint8_t>& bytes, ZcPtr<ZcStreamingInfo> info = nullptr,
                       bool* answer = nullptr) {
  std::vector<uint8_t> copy = bytes;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream->Open();
  ZcCodecGif codec;
  ZcPtr<ZcStreamable> result;
  const bool read = codec.Read(*stream, result, info, nullptr);
  if (answer) *answer = read;
  return ZcPtr<ZcImage>(dynamic_cast<ZcImage*>(result.Get()));
}

GifTestFile Still(int32_t width, int32_t height) {
  GifTestFile file;
  file.width = width;
  file.height = height;
  file.globalTable = DistinctColours(4);
  GifTestFrame f;
  f.width = width;
  f.height = height;
  for (int32_t i = 0; i < width * height; ++i) f.indices.push_back(static_cast<uint8_t>(i % 4));
  file.frames = {f};
  return file;
}

// Animations of the corpus ("gif-anim-..."), whose references are other
// programs' last composed frame.
bool IsAnimation(const CorpusEntry& entry) { return entry.file.rfind("gif-anim-", 0) == 0; }

// The last frame against its reference on painted pixels: where the
// reference is opaque inside some image's rectangle the colours agree (and
// the frame is opaque). A pixel no image drew is transparent: where the
// reference is transparent, and where no image's rectangle reaches (which
// ImageMagick shows in the background colour of a file of one image).
testing::AssertionResult PaintedPixelsMatch(const PamImage& expected, const PamImage& actual,
                                            const std::vector<GifTestRect>& rects) {
  if (expected.width != actual.width || expected.height != actual.height) {
    return testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                       << expected.width << " x " << expected.height;
  }
  const bool actualAlpha = actual.depth == 4;
  for (int32_t y = 0; y < expected.height; ++y) {
    for (int32_t x = 0; x < expected.width; ++x) {
      const bool covered = std::any_of(rects.begin(), rects.end(), [&](const GifTestRect& r) {
        return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
      });
      const bool painted = expected.At(x, y, 3) != 0;
      if (!painted || !covered) {
        if (!actualAlpha || actual.At(x, y, 3) != 0) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is shown, expected transparent";
        }
        continue;
      }
      for (int32_t c = 0; c < 3; ++c) {
        if (actual.At(x, y, c) != expected.At(x, y, c)) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") sample " << c << ": "
                                             << actual.At(x, y, c) << ", expected " << expected.At(x, y, c);
        }
      }
      if (actualAlpha && actual.At(x, y, 3) != 255) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is transparent, expected shown";
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(GifCodecRead, CorpusFilesMatchTheirReferences) {
  std::vector<CorpusEntry> stills = ReadCorpusManifest();
  stills.erase(std::remove_if(stills.begin(), stills.end(), IsAnimation), stills.end());
  RunCorpusTable("gif", stills);
}

TEST(GifCodecRead, CorpusAnimationsMatchTheLastComposedFrame) {
  CodecChoiceScope codecs;
  int32_t rows = 0;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (!IsAnimation(entry)) continue;
    ++rows;
    SCOPED_TRACE(entry.file + " (" + entry.note + ")");
    ZcShellCapture shell;
    const std::string bytes = ZcReadTestFile(CorpusFolder() + "/" + entry.file);
    ASSERT_GE(bytes.size(), 10u);
    const CodecReadResult result = ReadThroughCodecChoice(bytes, entry.file);
    EXPECT_TRUE(result.answer);
    ZcImage* image = result.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), entry.pixelType);
    EXPECT_TRUE(shell.Shown().empty());

    PamImage expected;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + entry.reference), expected, error)) << error;
    ASSERT_EQ(expected.tupleType, "RGB_ALPHA");
    PamImage actual;
    ASSERT_TRUE(PamFromImage(*image, actual, error)) << error;
    EXPECT_TRUE(PaintedPixelsMatch(expected, actual, GifImageRectangles(bytes)));
    // The info holds the logical screen, whatever the canvas became.
    const auto screen = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
    EXPECT_EQ(result.info->imageSize.x, screen(6));
    EXPECT_EQ(result.info->imageSize.y, screen(8));
    EXPECT_EQ(result.info->frameCount, 1);
  }
  EXPECT_GT(rows, 0);
}

TEST(GifCodecRead, FindsTheSignatureAfterAnotherHeader) {
  const std::vector<uint8_t> gif = MakeGifFile(Still(3, 2));
  for (size_t offset : {size_t{0}, size_t{128}, size_t{2780}}) {
    std::vector<uint8_t> bytes(offset, 0);
    bytes.insert(bytes.end(), gif.begin(), gif.end());
    ZcPtr<ZcImage> image = ReadGif(bytes);
    ASSERT_TRUE(image) << offset;
    int32_t w = 0;
    int32_t h = 0;
    image->GetSize(w, h);
    EXPECT_EQ(w, 3) << offset;
    EXPECT_EQ(h, 2) << offset;
    const ZcRgba32Pixel p = image->GetPixelRgba32(1, 0);
    EXPECT_EQ(p.red, 1) << offset;
    EXPECT_EQ(p.green, 254) << offset;
  }
}

// A still over the whole screen; one that leaves part of it bare gives a
// 32-bit picture (the corpus' gif-anim-gifsicle-uncovered.gif).
TEST(GifCodecRead, AStillGivesAPaletteImageOfTheLogicalScreen) {
  const GifTestFile file = Still(5, 4);
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  bool answer = false;
  ZcPtr<ZcImage> image = ReadGif(MakeGifFile(file), info, &answer);
  ASSERT_TRUE(image);
  EXPECT_TRUE(answer);
  EXPECT_EQ(image->GetBitsPerPixel(), 8);
  ASSERT_NE(image->GetPalette(), nullptr);
  for (const ZcRgba32Pixel& entry : image->GetPalette()->entries) EXPECT_EQ(entry.alpha, 255);
  int32_t w = 0;
  int32_t h = 0;
  image->GetSize(w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(info->imageSize.x, 5);
  EXPECT_EQ(info->imageSize.y, 4);
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_FALSE(info->isSequence);
  EXPECT_FALSE(info->multiFrame);
}

TEST(GifCodecRead, ATransparentColourGivesAlphaFromTheMask) {
  GifTestFile file = Still(3, 1);
  file.frames[0].indices = {1, 2, 3};
  file.frames[0].control = true;
  file.frames[0].transparent = 2;
  ZcPtr<ZcImage> image = ReadGif(MakeGifFile(file));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetBitsPerPixel(), 32);
  EXPECT_EQ(image->GetPixelRgba32(0, 0).alpha, 255);
  EXPECT_EQ(image->GetPixelRgba32(1, 0).alpha, 0);
  EXPECT_EQ(image->GetPixelRgba32(2, 0).alpha, 255);
  EXPECT_EQ(image->GetPixelRgba32(2, 0).red, file.globalTable[3][0]);
  EXPECT_EQ(image->GetPixelRgba32(2, 0).green, file.globalTable[3][1]);
}

TEST(GifCodecRead, MoreThan256ColoursGiveA32BitImage) {
  GifTestFile file;
  file.width = 256;
  file.height = 2;
  GifTestFrame first;
  first.width = 256;
  first.height = 1;
  for (int32_t i = 0; i < 256; ++i) first.indices.push_back(static_cast<uint8_t>(i));
  first.localTable = DistinctColours(256);
  GifTestFrame second;
  second.top = 1;
  second.indices = {0};
  second.localTable = {{1, 2, 3}, {0, 0, 0}};
  file.frames = {first, second};
  ZcPtr<ZcImage> image = ReadGif(MakeGifFile(file));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetBitsPerPixel(), 32);
  EXPECT_EQ(image->GetPixelRgba32(0, 1).red, 1);
  EXPECT_EQ(image->GetPixelRgba32(0, 1).alpha, 255);
  EXPECT_EQ(image->GetPixelRgba32(1, 1).alpha, 0) << "never painted";
  EXPECT_EQ(image->GetPixelRgba32(1, 1).red, 0);
  EXPECT_EQ(image->GetPixelRgba32(200, 0).red, 200);
}

// The reader knows the versions 87a and 89a; any other is refused with its
// name, before anything is read.
TEST(GifCodecRead, AVersionOtherThan87aOr89aIsRefused) {
  const std::vector<uint8_t> gif = MakeGifFile(Still(3, 2));
  const struct {
    const char* version;
    const char* title;  // empty: read
  } cases[] = {
      {"87a", ""},
      {"89a", ""},
      {"88a", "GIF version 88a is not supported"},
      {"90b", "GIF version 90b is not supported"},
      {"8\x01" "a", "GIF version 8?a is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ZcShellCapture shell;
    std::vector<uint8_t> bytes = gif;
    std::copy(c.version, c.version + 3, bytes.begin() + 3);
    bool answer = false;
    const ZcPtr<ZcImage> image = ReadGif(bytes, nullptr, &answer);
    const bool read = *c.title == '\0';
    EXPECT_EQ(answer, read);
    EXPECT_EQ(static_cast<bool>(image), read);
    if (read) {
      EXPECT_TRUE(shell.Shown().empty());
      continue;
    }
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.title);
  }
}

// An image's LZW minimum code size is the bits of its pixel values, which
// are at most 8 (a colour table holds at most 256 entries; one bit is
// written as 2, and read as 1 too): any other size is a form the reader
// does not take, refused with its name before any image is decoded,
// whichever image gives it (the second below, or one of no pixels), as
// the image's codes would give pixels past any table.
TEST(GifCodecRead, AnLzwMinimumCodeSizePast8IsRefusedWithItsName) {
  // A 3 x 2 screen of a global table of 4: an image of pixels, then one of
  // no pixels, the trailer.
  const auto gif = [](const std::vector<uint8_t>& pixelsData, const std::vector<uint8_t>& noPixelsData) {
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x81, 0, 0};
    for (const GifTestColour& colour : DistinctColours(4)) bytes.insert(bytes.end(), colour.begin(), colour.end());
    for (const auto& [width, data] : {std::pair{3, pixelsData}, std::pair{0, noPixelsData}}) {
      const std::vector<uint8_t> block = {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), 0, 2, 0, 0};
      bytes.insert(bytes.end(), block.begin(), block.end());
      bytes.insert(bytes.end(), data.begin(), data.end());
    }
    bytes.push_back(0x3B);
    return bytes;
  };
  // The data at a size: literal codes (those of 12 and more at 11 bits).
  const auto data = [](const std::vector<uint8_t>& indices, int32_t size) {
    std::vector<uint8_t> bytes = GifLiteralImageData(indices, std::min(size, 11));
    bytes[0] = static_cast<uint8_t>(size);
    return bytes;
  };
  for (const bool ofNoPixels : {false, true}) {
    for (const int32_t size : {0, 1, 2, 8, 9, 10, 11, 12, 255}) {
      SCOPED_TRACE(std::string(ofNoPixels ? "the image of no pixels" : "the image of pixels") + ", size " +
                   std::to_string(size));
      // A size of 1 codes two colours.
      const std::vector<uint8_t> pixels =
          size == 1 ? std::vector<uint8_t>{0, 1, 1, 0, 1, 0} : std::vector<uint8_t>{0, 1, 2, 3, 0, 1};
      const std::vector<uint8_t> file =
          ofNoPixels ? gif(data(pixels, 2), data({}, size)) : gif(data(pixels, size), data({}, 2));
      ZcShellCapture shell;
      bool answer = false;
      const ZcPtr<ZcImage> read = ReadGif(file, nullptr, &answer);
      if (size >= 1 && size <= 8) {
        EXPECT_TRUE(answer);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetPixelRgba32(2, 0).red, size == 1 ? 1 : 2);
        EXPECT_TRUE(shell.Shown().empty());
        continue;
      }
      EXPECT_FALSE(answer);
      EXPECT_FALSE(read);
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(),
                "GIF with LZW minimum code size " + std::to_string(size) + " is not supported");
    }
  }
}

// At a minimum code size of 1 the codes widen to 3 bits after the first code
// after a clear code, as giflib and stb_image read them and as an encoder
// that widens once an entry no longer fits writes them: its 4 x 1 image is
// read whole. A writer's 2-bit codes, a clear code after each pixel code,
// read so, leave the picture short, as a cut file's, and say nothing.
TEST(GifCodecRead, OneBitCodesWidenAfterTheFirstCodeAfterAClearCode) {
  const auto gif = [](const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const std::vector<uint8_t> block = {0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0};
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    return bytes;
  };
  {
    ZcShellCapture shell;
    bool answer = false;
    const ZcPtr<ZcImage> read = ReadGif(gif(GifLiteralImageData({0, 1, 1, 0}, 1)), nullptr, &answer);
    EXPECT_TRUE(answer);
    ASSERT_TRUE(read);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(read->GetPixelRgba32(x, 0).red, x == 1 || x == 2 ? 255 : 0) << x;
    EXPECT_TRUE(shell.Shown().empty());
  }
  // Clear, 0, clear, 1, clear, 1, clear, 0, end: nine codes of 2 bits.
  uint32_t bits = 0;
  int32_t at = 0;
  for (const uint32_t code : {2u, 0u, 2u, 1u, 2u, 1u, 2u, 0u, 3u}) {
    bits |= code << at;
    at += 2;
  }
  const std::vector<uint8_t> twoBitCodes = {1, 3, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                            static_cast<uint8_t>(bits >> 16), 0};
  ZcShellCapture shell;
  bool answer = true;
  ReadGif(gif(twoBitCodes), nullptr, &answer);
  EXPECT_FALSE(answer);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(GifCodecRead, NoGifDataGivesNothing) {
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameCount = 7;
  bool answer = true;
  EXPECT_FALSE(ReadGif({'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, info, &answer));
  EXPECT_FALSE(answer);
  EXPECT_EQ(info->frameCount, 7);
}

// Images of no pixels (width or height 0) cover nothing: a file whose
// images are all such holds no picture, as a file of no image, and the read
// gives none; one after an image of pixels leaves that picture whole. Their
// codes all lie after their last pixel and are not read, damaged or not.
TEST(GifCodecRead, ImagesOfNoPixelsAloneGiveNoPicture) {
  // A 2 x 2 screen of a global table of 4, image blocks, the trailer.
  const auto gif = [](const std::vector<std::vector<uint8_t>>& images) {
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
    for (const GifTestColour& colour : DistinctColours(4)) bytes.insert(bytes.end(), colour.begin(), colour.end());
    for (const std::vector<uint8_t>& image : images) bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.push_back(0x3B);
    return bytes;
  };
  const auto image = [](uint8_t width, uint8_t height, const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> block = {0x2C, 0, 0, 0, 0, width, 0, height, 0, 0};
    const std::vector<uint8_t> data = GifLiteralImageData(indices, 2);
    block.insert(block.end(), data.begin(), data.end());
    return block;
  };
  const std::vector<uint8_t> pixels = image(2, 2, {0, 1, 2, 3});
  const std::vector<uint8_t> noWidth = image(0, 2, {});
  const std::vector<uint8_t> noHeight = image(2, 0, {});
  // Codes of 3 bits: clear (4), then 7, which names no entry.
  const std::vector<uint8_t> noWidthDamaged = {0x2C, 0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 1, 4 | 7 << 3, 0};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool picture;
  } kCases[] = {
      {"no image", gif({}), false},
      {"an image of width 0", gif({noWidth}), false},
      {"an image of height 0", gif({noHeight}), false},
      {"two images of no pixels", gif({noWidth, noHeight}), false},
      {"an image of no pixels after one of pixels", gif({pixels, noHeight}), true},
      {"an image of no pixels before one of pixels", gif({noWidth, pixels}), true},
      {"an image of no pixels of damaged codes after one of pixels", gif({pixels, noWidthDamaged}), true},
      {"an image of no pixels of damaged codes before one of pixels", gif({noWidthDamaged, pixels}), true},
  };
  for (const auto& c : kCases) {
    bool answer = false;
    const ZcPtr<ZcImage> read = ReadGif(c.bytes, nullptr, &answer);
    EXPECT_EQ(read != nullptr, c.picture) << c.name;
    EXPECT_EQ(answer, c.picture) << c.name;
    // The last pixel, index 3: (3, 252, 21).
    if (read && c.picture) {
      EXPECT_EQ(read->GetPixelRgb24(1, 1).green, 252) << c.name;
    }
  }
}

// Image data that ends before the image's pixels do gives a partial
// picture: the read answers false with what the data gave, the pixels it
// did not give transparent (a 32-bit picture, which the blocks did not
// foretell), and the image tool exits 2. Data that gives every pixel and
// then ends without the end code is whole. The decoder's warning goes to the message log: the image
// tool's standard output holds its answer alone.
TEST(GifCodecRead, DataEndingBeforeThePixelsGivesAPartialPicture) {
  const GifTestFile still = Still(3, 2);
  const std::vector<uint8_t> indices = {0, 1, 2, 3, 0, 1};
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    bool whole;
  } cases[] = {
      {"no end code, four pixels", GifLiteralImageData({0, 1, 2, 3}, 7, false), false},
      {"the end code after four pixels", GifLiteralImageData({0, 1, 2, 3}, 2), false},
      {"no end code, every pixel", GifLiteralImageData(indices, 7, false), true},
  };
  ZcTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const std::vector<uint8_t> bytes = WithGifImageData(MakeGifFile(still), 0, c.data);
    bool answer = !c.whole;
    ZcPtr<ZcImage> image = ReadGif(bytes, nullptr, &answer);
    EXPECT_EQ(answer, c.whole);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelRgba32(1, 0).red, still.globalTable[1][0]);
    EXPECT_EQ(image->GetPixelRgba32(1, 0).alpha, 255);
    if (c.whole) {
      EXPECT_EQ(image->GetPixelRgba32(0, 1).red, still.globalTable[3][0]);
    } else {
      EXPECT_EQ(image->GetPixelRgba32(2, 1).alpha, 0);
    }
    EXPECT_TRUE(shell.Shown().empty());

    const std::string path = folder.File("cut.gif");
    ZcWriteTestFile(path, std::string(bytes.begin(), bytes.end()));
    const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", path});
    EXPECT_EQ(identified.exitCode, c.whole ? 0 : 2) << identified.standardError;
    EXPECT_EQ(identified.standardOutput, c.whole ? "GIF ZcImageIndexedColor 3 2\n" : "GIF ZcImageRgba32 3 2\n");
  }
}

// A screen of 65535 x 6000 pixels (393 million) with one 1 x 1 image: a
// file of 9 KB can fill it as far as LZW goes, but the reader holds the
// canvas, its mask and the index buffer beside the picture made from them,
// a byte a pixel each, and four more for a picture with a transparent
// colour; tables of more than 256 colours together may switch the frames
// to 32 bits, adding a 32-bit canvas and picture. Counted together before
// any is made, each is refused with the size guard's alert.
// `bytes`, a whole GIF file, with a comment before the trailer that brings
// it to about `fileSize` bytes.
std::vector<uint8_t> WithCommentToSize(std::vector<uint8_t> bytes, size_t fileSize) {
  std::vector<uint8_t> comment{0x21, 0xFE};
  for (size_t left = fileSize - std::min(fileSize, bytes.size() + 3); left > 0;) {
    const size_t length = std::min<size_t>(255, left - 1);
    comment.push_back(static_cast<uint8_t>(length));
    comment.insert(comment.end(), length, 'x');
    left -= std::min(left, length + 1);
  }
  comment.push_back(0);
  bytes.insert(bytes.end() - 1, comment.begin(), comment.end());
  return bytes;
}

TEST(GifCodecRead, TheScreenBuffersAndThePicturesStayWithinTheCapTogether) {
  const auto largeScreen = [](int32_t height, int32_t transparent, bool secondPalette, size_t fileSize) {
    GifTestFile file;
    file.width = 65535;
    file.height = height;
    file.globalTable = DistinctColours(2);
    GifTestFrame frame;
    frame.indices = {1};
    frame.control = transparent >= 0;
    frame.transparent = transparent;
    file.frames = {frame};
    if (secondPalette) {
      frame.localTable = DistinctColours(256, 50);
      file.frames.push_back(frame);
    }
    return WithCommentToSize(MakeGifFile(file), fileSize);
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"palette frames, 9074 bytes", largeScreen(6000, -1, false, 9074)},
      {"a transparent colour, 9082 bytes", largeScreen(6000, 0, false, 9082)},
      {"a second palette, 2266 bytes", largeScreen(1460, -1, true, 2266)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const PictureClearLog log;
    const int64_t before = ZcAllowedAllocationTotal();
    bool answer = true;
    EXPECT_FALSE(ReadGif(c.bytes, nullptr, &answer));
    EXPECT_FALSE(answer);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_LT(block.size, 1 << 20);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
  }
}

// An image over the whole screen whose codes end after four pixels leaves
// the rest undrawn, which the blocks did not foretell: the 32-bit picture
// that shows it is counted with the buffers only then. A screen of 65535 x
// 800 pixels (52 million), whose buffers and palette picture the cap holds
// (a byte a pixel each, with the index buffer), cannot hold that picture
// too: the frame is refused with the size guard's alert, and no picture is
// made.
TEST(GifCodecRead, AnUndrawnPixelTheBlocksDidNotForetellIsCountedWhenItComes) {
  GifTestFile file = Still(1, 1);
  file.width = 65535;
  file.height = 800;
  std::vector<uint8_t> bytes = MakeGifFile(file);
  constexpr size_t kDescriptor = 13 + 4 * 3;
  ASSERT_EQ(bytes[kDescriptor], 0x2C);
  bytes[kDescriptor + 5] = bytes[kDescriptor + 6] = 0xFF;  // width 65535
  bytes[kDescriptor + 7] = 800 & 0xFF;
  bytes[kDescriptor + 8] = 800 >> 8;
  bytes = WithCommentToSize(WithGifImageData(bytes, 0, GifLiteralImageData({0, 1, 2, 3}, 2)), 6000);
  ZcShellCapture shell;
  bool answer = true;
  EXPECT_FALSE(ReadGif(bytes, nullptr, &answer));
  EXPECT_FALSE(answer);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
}

class FrameTimes : public ZcFrameReceiver {
 public:
  void ReceiveFrame(ZcImage* frame) override {
    EXPECT_NE(frame, nullptr);
    times.push_back(VirtualClock::Ticks());
  }
  std::vector<uint32_t> times;
};

TEST(GifCodecRead, FramesAreShownNoEarlierThanTheirDelays) {
  for (int32_t delay : {-1, 0}) {  // no control (delay 8), then delay 0
    VirtualClock clock(1000);  // only the waits move it, so the pacing is exact
    GifTestFile file = Still(1, 1);
    file.frames.resize(3, file.frames[0]);
    for (GifTestFrame& f : file.frames) {
      f.control = delay >= 0;
      f.delay = delay;
    }
    FrameTimes receiver;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->frameTarget = &receiver;
    ASSERT_TRUE(ReadGif(MakeGifFile(file), info));
    const uint32_t gap = delay < 0 ? 160 : 80;
    EXPECT_EQ(receiver.times, (std::vector<uint32_t>{1000, 1000 + gap, 1000 + 2 * gap})) << delay;
    EXPECT_TRUE(info->multiFrame);
  }
}

TEST(GifCodecRead, OneFrameLeavesTheFramesShownFlagClear) {
  FrameTimes receiver;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameTarget = &receiver;
  ASSERT_TRUE(ReadGif(MakeGifFile(Still(1, 1)), info));
  EXPECT_EQ(receiver.times.size(), 1u);
  EXPECT_FALSE(info->multiFrame);
}

// Small frames that switch between opaque and transparent on a screen of
// 5217 x 4096 must not make every frame convert the whole canvas. Every read
// of it fills 21 million pixels, so it is kept out of the regressions that
// the damage test cuts at every byte: the whole file, its cut to 60 % and a
// few cuts and changes, each within the time bound.
TEST(GifCodecRead, ManyFramesOfBothKindsOnALargeScreenReadInTime) {
  const std::string name = "screen-5217x4096-frames-of-both-kinds.gif";
  const std::string bytes = ZcReadTestFile(CorpusFolder() + "/large/gif/" + name);
  ASSERT_FALSE(bytes.empty());
  RunDamageTest(name, bytes, DamageSpan{32, 8});
}

}  // namespace
