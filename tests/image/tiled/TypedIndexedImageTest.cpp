// The plain indexed image: storage, validity, traits, the index accessors
// and samplers, and the whole-image operations that move indices.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemory.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcTypedIndexedImage.h"
#include "tests/image/tiled/IndexedTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using indexed_test::IndexAt;
using indexed_test::Indices;
using indexed_test::Number;
using indexed_test::SetIndex;

TEST(TypedIndexedImageTest, StorageAndTraits) {
  // A row length of 0 leaves the choice to the image: five one-byte pixels are padded to 8, and
  // three rows take 24 bytes. A given 12 is kept, so the size is 36.
  const struct {
    int32_t rowBytes;
    int32_t expectedRowBytes;
    int64_t size;
  } cases[] = {{0, 8, 24}, {12, 12, 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowBytes);
    ZcTypedIndexedImage image(5, 3, c.rowBytes);
    EXPECT_EQ(image.GetRowBytes(), c.expectedRowBytes);
    EXPECT_EQ(image.bufferSize, c.size);
    EXPECT_TRUE(image.ownsPixels);
  }
  ZcTypedIndexedImage image(5, 3);
  EXPECT_EQ(image.GetBitsPerPixel(), 8);
  EXPECT_EQ(image.GetBytesPerPixel(), 1);
  EXPECT_EQ(image.GetBitsPerChannel(), 8);
  EXPECT_EQ(image.GetChannelCount(), 1);
  EXPECT_EQ(image.GetPixelType(), ZcFourCC("IndC"));
  EXPECT_EQ(image.GetPixelFamily(), ZcFourCC("IndC"));
  EXPECT_FALSE(image.HasAlphaChannel());
  EXPECT_FALSE(image.IsTiled());
  EXPECT_EQ(image.GetPalette(), nullptr);
  EXPECT_EQ(image.GetTypeName().Std(), "ZcTypedImage<ZcIndexed8Pixel>");
  EXPECT_EQ(image.GetColorModelName().Std(), "Index");
}

TEST(TypedIndexedImageTest, AnOuterBufferIsNeverFreed) {
  // The sanitizer run reports a double free or a leak should the image
  // take the caller's block as its own.
  void* block = ZcMemory::Alloc(24);
  {
    // The pointer lets go of the image at the closing brace, so the block is read back after the
    // image is gone.
    ZcPtr<ZcTypedIndexedImage> image = ZcPtr<ZcTypedIndexedImage>::Adopt(new ZcTypedIndexedImage(5, 3, 8, block));
    EXPECT_FALSE(image->ownsPixels);
    // The text is set beforehand to show that a successful check leaves the message alone.
    ZcString message("kept");
    EXPECT_TRUE(image->CheckValid(message));
    EXPECT_EQ(message.Std(), "kept");
    SetIndex(*image, 4, 2, 9);
  }
  // Row 2 starts at byte 16 with the caller's row length of 8, so column 4 is byte 20.
  EXPECT_EQ(static_cast<uint8_t*>(block)[2 * 8 + 4], 9);
  ZcMemory::Free(block);
}

TEST(TypedIndexedImageTest, AnImageWithoutMemoryIsNotValid) {
  ZcShellCapture shell;
  // One byte per pixel comes to 10,000,000,000 bytes, more than a 32-bit size can hold. The
  // constructor must still hand back an object that can report the failure through CheckValid.
  ZcPtr<ZcTypedIndexedImage> image = ZcPtr<ZcTypedIndexedImage>::Adopt(new ZcTypedIndexedImage(100000, 100000));
  ZcString message;
  EXPECT_FALSE(image->CheckValid(message));
  EXPECT_EQ(message.Std(), "for 8 bit Image - 100000 by 100000 pixels");
  EXPECT_EQ(image->CloneImage(false, 0, 0), nullptr);
}

TEST(TypedIndexedImageTest, ChannelsAreTheIndex) {
  ZcTypedIndexedImage image(3, 2);
  image.Clear();
  const uint8_t in = 77;
  image.PutChannelValue(&in, 1, 1, 2);
  EXPECT_EQ(IndexAt(image, 1, 1), 77);
  // The value went in through channel 2 and comes out through 0, 1 and 3, so the channel number
  // has no effect, even beyond the single channel the format reports.
  for (int16_t channel : {0, 1, 3}) {
    uint8_t out = 0;
    image.GetChannelValue(&out, 1, 1, channel);
    EXPECT_EQ(out, 77) << channel;
  }
}

TEST(TypedIndexedImageTest, ColoursWithoutAPaletteStoreIndexZero) {
  ZcTypedIndexedImage image(2, 1);
  // Nonzero indices go in first, so a zero afterwards proves that a write took place.
  SetIndex(image, 0, 0, 50);
  SetIndex(image, 1, 0, 60);
  image.PutPixelRgba32(indexed_test::Grey(200), 0, 0);
  image.PutPixelAlpha8(9, 1, 0);
  EXPECT_EQ(IndexAt(image, 0, 0), 0);
  EXPECT_EQ(IndexAt(image, 1, 0), 0);
  SetIndex(image, 0, 0, 50);
  // The rectangle's right and bottom edges belong to it, so pixel (0, 0) is the one part that lies
  // inside the image.
  image.ClearRect(ZcRect(-5, -5, 0, 0));
  EXPECT_EQ(IndexAt(image, 0, 0), 0);
}

TEST(TypedIndexedImageTest, GreyReadingsOutsideTheImageAreZero) {
  ZcTypedIndexedImage image(4, 2);
  // These points lie one step past the left, right and bottom edges, where a wrong bounds test
  // would show first.
  for (const ZcPoint& p : {ZcPoint(-1, 0), ZcPoint(4, 0), ZcPoint(0, 2)}) {
    EXPECT_EQ(image.GetGray8At(p.x, p.y), 0);
    EXPECT_EQ(image.GetGray16At(p.x, p.y), 0);
    EXPECT_EQ(image.GetGrayFloatAt(p.x, p.y), 0.0f);
  }
}

TEST(TypedIndexedImageTest, SamplersMixIndexNumbers) {
  ZcTypedIndexedImage image(4, 1);
  SetIndex(image, 0, 0, 0);
  SetIndex(image, 1, 0, 51);
  SetIndex(image, 2, 0, 10);
  SetIndex(image, 3, 0, 20);
  // At 2.5 the result is halfway between the indices 10 and 20, which is 15. At 3.5 there is no
  // right-hand neighbour, so the last column's 20 comes back unmixed.
  const struct {
    float x;
    uint8_t expected;
  } cases[] = {{2.5f, 15}, {2.0f, 10}, {3.0f, 20}, {3.5f, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ZcIndexed8Pixel out;
    image.SampleBilinear(out, c.x, 0.0f);
    EXPECT_EQ(out.index, c.expected);
  }
  // The index itself is read as a grey level: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(image.SampleGrayFloat(1.0f, 0.0f), 0.2f);
}

TEST(TypedIndexedImageTest, FlipScrollAndInvertMoveIndices) {
  ZcTypedIndexedImage image(5, 2);
  Number(image);
  image.Flip('h');
  EXPECT_EQ(Indices(image), (std::vector<uint8_t>{5, 4, 3, 2, 1, 15, 14, 13, 12, 11}));
  // An unknown flip direction and a zero scroll must both leave the indices as they were.
  image.Flip('x');
  image.Scroll(ZcPoint(0, 0));
  EXPECT_EQ(Indices(image), (std::vector<uint8_t>{5, 4, 3, 2, 1, 15, 14, 13, 12, 11}));

  Number(image);
  // Indices move one column right: 5 and 15 drop off the end and the freed column becomes 0.
  image.Scroll(ZcPoint(1, 0));
  EXPECT_EQ(Indices(image), (std::vector<uint8_t>{0, 1, 2, 3, 4, 0, 11, 12, 13, 14}));

  Number(image);
  // Inverting leaves the stored numbers unchanged.
  image.Invert();
  EXPECT_EQ(Indices(image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 11, 12, 13, 14, 15}));
}

TEST(TypedIndexedImageTest, DeinterlaceCopiesTheNeighbouringRow) {
  ZcTypedIndexedImage flat(3, 1);
  Number(flat);
  // A single row has no neighbour to copy, so it stays.
  flat.Deinterlace(false, 0);
  EXPECT_EQ(Indices(flat), (std::vector<uint8_t>{1, 2, 3}));

  ZcTypedIndexedImage image(2, 4);
  Number(image);
  // Rows 0 and 2 are replaced. Row 0 has none above and takes row 1 below it; row 2 takes row 1
  // above it, not row 3.
  image.Deinterlace(false, 0);
  EXPECT_EQ(Indices(image), (std::vector<uint8_t>{11, 12, 11, 12, 11, 12, 31, 32}));
}

TEST(TypedIndexedImageTest, CloneAndDuplicate) {
  ZcShellCapture shell;
  ZcTypedIndexedImage image(4, 3);
  Number(image);
  image.SetTitle(ZcString("title"));
  image.SetAuthor(ZcString("author"));
  image.SetRegion(ZcRect(1, 1, 2, 2));

  // A clone without content keeps the author but not the title, and its region is the whole image
  // again, so right is 4 - 1 = 3.
  ZcPtr<ZcImage> bare = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 0, 0));
  ASSERT_NE(bare.Get(), nullptr);
  EXPECT_EQ(bare->GetTypeName().Std(), "ZcTypedImage<ZcIndexed8Pixel>");
  EXPECT_EQ(bare->GetSizePoint().x, 4);
  EXPECT_EQ(bare->GetRegion().right, 3);
  EXPECT_EQ(bare->GetTitle().Std(), "");
  EXPECT_EQ(bare->GetAuthor().Std(), "author");

  ZcPtr<ZcImage> copy = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(copy.Get(), nullptr);
  auto* indexed = dynamic_cast<ZcTypedIndexedImage*>(copy.Get());
  ASSERT_NE(indexed, nullptr);
  // The duplicate needs pixel memory of its own, or edits to one image would show in the other.
  // Unlike the bare clone it keeps the region.
  EXPECT_NE(indexed->pixels, image.pixels);
  EXPECT_EQ(Indices(*indexed), Indices(image));
  EXPECT_EQ(copy->GetRegion().left, 1);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(TypedIndexedImageTest, RowsAndBuffersCarryIndices) {
  ZcTypedIndexedImage image(5, 2);
  Number(image);
  ZcPictureBlock dib = image.ExportToDib();
  ASSERT_NE(dib, nullptr);
  // Rows are stored top first with no header before them: byte 8 starts row 1, and column 4 there
  // holds 15.
  EXPECT_EQ(dib[8 + 4], 15);
  ZcTypedIndexedImage other(5, 2);
  other.ImportFromBuffer(dib.get(), 0);
  EXPECT_EQ(Indices(other), Indices(image));
  uint8_t row[3] = {7, 8, 9};
  // Three indices go in from column 1 of row 1, so 11 and 15 on either side must survive.
  other.PutRow(row, 1, 1, 3);
  uint8_t back[5] = {};
  other.GetRow(back, 0, 1, 5);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 5), (std::vector<uint8_t>{11, 7, 8, 9, 15}));
}

}  // namespace
