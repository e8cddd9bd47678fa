// Typed-image storage: row lengths, owned and borrowed memory, refused
// allocations and their validity text, the format answers of each built
// pixel type, and creation by serial name and by maker.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImageMakers.h"
#include "image/core/ZcPictureMemory.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

// Turns a rectangle into text in the order left, top, right, bottom, so that a failed comparison
// prints all four edges of both sides.
std::string Text(const ZcRect& r) { return testing::PrintToString(std::vector<int>{r.left, r.top, r.right, r.bottom}); }

// A row is its pixel bytes rounded up to a multiple of four: three Rgb24 pixels take 9 bytes and
// get 12, five take 15 and get 16, and three Gray16 pixels take 6 and get 8.
TEST(TypedImageStorageTest, DefaultRowLengthIsTheBitmapStride) {
  const struct {
    const char* what;
    // The table holds plain pointers from new. The loop below adopts each one exactly once, so an
    // entry must not be used again after its turn.
    ZcImage* image;
    int32_t rowBytes;
  } cases[] = {
      {"Rgba32 width 3", new ZcTypedImage<ZcRgba32Pixel>(3, 2), 12},
      {"Rgb24 width 3", new ZcTypedImage<ZcRgb24Pixel>(3, 2), 12},
      {"Rgb24 width 5", new ZcTypedImage<ZcRgb24Pixel>(5, 2), 16},
      {"Gray8 width 1", new ZcTypedImage<ZcGray8Pixel>(1, 2), 4},
      {"Gray8 width 3", new ZcTypedImage<ZcGray8Pixel>(3, 2), 4},
      {"Gray16 width 3", new ZcTypedImage<ZcGray16Pixel>(3, 2), 8},
      {"GrayA16 width 3", new ZcTypedImage<ZcGrayA16Pixel>(3, 2), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    EXPECT_EQ(image->GetRowBytes(), c.rowBytes);
    // The text starts out non-empty to show that checking a valid image leaves the message alone,
    // rather than emptying it.
    ZcString message("unchanged");
    EXPECT_TRUE(image->CheckValid(message));
    EXPECT_EQ(message.Std(), "unchanged");
    auto* base = static_cast<uint8_t*>(image->GetPixelBase());
    // Row 1 starts one full row length after the base, padding included. Code that steps by width
    // times pixel size would drift on the padded formats.
    EXPECT_EQ(image->GetRowPointer(1), base + c.rowBytes);
  }

  // 3 pixels of 4 bytes make a 12-byte row, and two rows make the 24 bytes expected here.
  ZcTypedImage<ZcRgba32Pixel> rgba(3, 2);
  EXPECT_EQ(rgba.bufferSize, 24);
  EXPECT_TRUE(rgba.ownsPixels);
  // Given row bytes are used unchanged.
  ZcTypedImage<ZcGray8Pixel> wide(10, 3, 400);
  // Ten grey bytes would get a 12-byte row by default. The third argument replaces that, so the
  // buffer grows to 400 * 3 = 1200 bytes.
  EXPECT_EQ(wide.rowBytes, 400);
  EXPECT_EQ(wide.bufferSize, 1200);
}

TEST(TypedImageStorageTest, FormatAnswers) {
  const struct {
    ZcImage* image;
    // The columns must agree with each other: bits per channel times channels gives bits per
    // pixel, as in 8 * 3 = 24 for Rgb24 and 8 * 2 = 16 for GrayA16.
    int32_t bitsPerPixel, bytesPerPixel, bitsPerChannel, channels;
    const char* code;
    // The family is coarser than the code: Rgb24 answers with the family of Rgba32, and the grey
    // formats share one, with or without alpha.
    const char* family;
    bool hasAlpha;
    const char* typeName;
    const char* colorModel;
  } cases[] = {
      {new ZcTypedImage<ZcRgba32Pixel>(1, 1), 32, 4, 8, 4, "Rgba", "Rgba", true, "ZcImageRgba32", "RGBA"},
      {new ZcTypedImage<ZcRgb24Pixel>(1, 1), 24, 3, 8, 3, "RG24", "Rgba", false, "ZcImageRgb24", "RGB"},
      {new ZcTypedImage<ZcGray8Pixel>(1, 1), 8, 1, 8, 1, "GraB", "GraB", false, "ZcImageGray8", "Gray"},
      {new ZcTypedImage<ZcGray16Pixel>(1, 1), 16, 2, 16, 1, "Gr16", "GraB", false, "ZcImageGray16", "Gray"},
      {new ZcTypedImage<ZcGrayA16Pixel>(1, 1), 16, 2, 8, 2, "GraA", "GraB", true, "ZcImageGrayA16", "GraA"},
  };
  for (const auto& c : cases) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(image->GetBitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(image->GetBytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(image->GetBitsPerChannel(), c.bitsPerChannel);
    EXPECT_EQ(image->GetChannelCount(), c.channels);
    ZcString code;
    code.AppendFourCC(image->GetPixelType(), false);
    EXPECT_EQ(code.Std(), c.code);
    ZcString family;
    family.AppendFourCC(image->GetPixelFamily(), false);
    EXPECT_EQ(family.Std(), c.family);
    EXPECT_EQ(image->HasAlphaChannel(), c.hasAlpha);
    // The alpha answer depends on this flag as well as on the format. It is switched off only
    // after the format's own answer was checked, because from here on even Rgba32 says no.
    image->alphaInUse = false;
    EXPECT_FALSE(image->HasAlphaChannel());
    EXPECT_EQ(image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(image->GetClassName().Std(), c.typeName);
    EXPECT_EQ(image->GetColorModelName().Std(), c.colorModel);
    EXPECT_FALSE(image->IsTiled());
  }
}

// The buffer is exactly two rows of 32 bytes, although four pixels need only 16. The second half
// of each row is therefore padding that belongs to the caller too.
TEST(TypedImageStorageTest, BorrowedMemoryIsNeverFreed) {
  std::vector<uint8_t> memory(64, 0xAB);
  {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(4, 2, 32, memory.data()));
    auto* typed = static_cast<ZcTypedImage<ZcRgba32Pixel>*>(image.Get());
    EXPECT_FALSE(typed->ownsPixels);
    EXPECT_EQ(typed->pixels, memory.data());
    EXPECT_EQ(typed->bufferSize, 64);
    // Taking over the buffer does not clear it: the alpha of pixel (3, 1) is byte 32 + 3 * 4 + 3 =
    // 47 and still holds the fill value.
    EXPECT_EQ(image->GetPixelRgba32(3, 1).alpha, 0xAB);
    image->Clear();
  }
  // Cleared by the image, still the caller's: writable after the image is gone.
  EXPECT_EQ(memory[63], 0);
  // The vector frees this block itself at the end of the test, so an image that had freed it would
  // cause a write to dead memory here and a second free later.
  memory[63] = 1;
}

TEST(TypedImageStorageTest, RefusedAllocationLeavesAnInvalidImage) {
  // The first case asks for 100000 rows of 400000 bytes, 40,000,000,000 in all. In the second,
  // 2^30 pixels of 4 bytes make one row of 2^32 bytes, which would wrap to 0 in 32-bit arithmetic.
  const struct {
    const char* what;
    int32_t width, height;
    const char* text;
  } cases[] = {
      {"beyond the cap", 100000, 100000, "for 32 bit Image - 100000 by 100000 pixels"},
      {"a row longer than 32 bits", 1 << 30, 1, "for 32 bit Image - 1073741824 by 1 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to exist before the image is made, since the constructor itself reports the refusal.
    ZcShellCapture shell;
    ZcPtr<ZcTypedImage<ZcRgba32Pixel>> image =
        ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(c.width, c.height));
    // Stops the test unless there is exactly one message, because the next lines index the first
    // entry.
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
    EXPECT_EQ(shell.Shown()[0].kind, 1);
    EXPECT_EQ(image->pixels, nullptr);
    // Ownership tells which kind of memory the image works with, not whether it has any. Code that
    // uses the pixels has to test the pointer, not this flag.
    EXPECT_TRUE(image->ownsPixels);
    ZcString message;
    EXPECT_FALSE(image->CheckValid(message));
    EXPECT_EQ(message.Std(), c.text);
  }
}

TEST(TypedImageStorageTest, WholeImageBlocksAndBounds) {
  ZcTypedImage<ZcGray8Pixel> image(7, 3);
  // Bounds are inclusive: a 7 by 3 image ends at column 6 and row 2, so a width is right - left +
  // 1.
  EXPECT_EQ(Text(image.GetContentBounds()), Text({0, 0, 6, 2}));
  std::vector<ZcPixelBlock> blocks(3);
  // The list goes in with three entries and comes back with one. The small rectangle asked for
  // does not narrow the answer, which spans the whole image from its first pixel.
  image.GetPixelBlocks(blocks, ZcRect(2, 2, 3, 3));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].pixels, image.GetPixelBase());
  EXPECT_EQ(blocks[0].left, 0);
  EXPECT_EQ(blocks[0].right, 6);
  EXPECT_EQ(blocks[0].bottom, 2);
  ZcTypedImage<ZcGray8Pixel> single(1, 1);
  // With inclusive edges, four zeros describe one pixel and not an empty rectangle.
  EXPECT_EQ(Text(single.GetContentBounds()), Text({0, 0, 0, 0}));
}

TEST(TypedImageStorageTest, NativePixelsAndChannels) {
  ZcTypedImage<ZcRgba32Pixel> rgba(2, 2);
  ZcRgba32Pixel p;
  p.red = 1;
  p.green = 2;
  p.blue = 3;
  p.alpha = 4;
  rgba.PutPixelRgba32(p, 1, 1);
  // Pixel 1 of this row starts at byte 4, so its blue is row[4] and its red row[6]. The pointer is
  // kept to watch later writes arrive in memory.
  const uint8_t* row = static_cast<const uint8_t*>(rgba.GetRowPointer(1));
  EXPECT_EQ(row[4], 3);  // blue first in memory
  EXPECT_EQ(row[6], 1);
  uint8_t value = 9;
  rgba.PutChannelValue(&value, 1, 1, 0);  // channel 0 is red
  EXPECT_EQ(row[6], 9);
  // Channel numbers follow red, green, blue, alpha and not the order in memory: channel 0 reached
  // byte 6 above, and channel 3 is the alpha of 4 set at the start.
  rgba.GetChannelValue(&value, 1, 1, 3);
  EXPECT_EQ(value, 4);
  // An 8-bit value widens by 257, which repeats the byte: 4 becomes 1028 (0x0404), and 255 would
  // become 65535, so full stays full.
  EXPECT_EQ(rgba.GetPixelAlpha16(1, 1), 4 * 257);

  ZcTypedImage<ZcRgb24Pixel> rgb(5, 1);
  ZcRgb24Pixel c;
  c.red = 10;
  c.green = 20;
  c.blue = 30;
  rgb.PutPixelRgb24(c, 4, 0);
  EXPECT_TRUE(rgb.GetPixelRgba32(4, 0).Equals(ZcRgba32Pixel(c)));
  EXPECT_EQ(rgb.GetPixelAlpha8(4, 0), 255);
  const uint8_t* bytes = static_cast<const uint8_t*>(rgb.GetPixelBase());
  EXPECT_EQ(bytes[12], 30);  // pixel 4 starts at byte 12

  ZcTypedImage<ZcGray16Pixel> grey(2, 1);
  ZcRgba64Pixel wide;
  // With all three colours equal, the conversion to a single grey channel gives back the same 1000
  // and the check needs no weights.
  wide.red = wide.green = wide.blue = 1000;
  grey.PutPixelRgba64(wide, 1, 0);
  EXPECT_EQ(grey.GetPixelRgba64(1, 0).green, 1000);
  // The channel calls take an untyped pointer, so the variable must be as wide as the image's
  // channel: 16 bits here, 8 bits for the Rgba32 image above.
  uint16_t channel = 0;
  grey.GetChannelValue(&channel, 1, 0, 0);
  EXPECT_EQ(channel, 1000);
}

TEST(TypedImageStorageTest, SerialNamesInRowOrderMatchedExactly) {
  ZcShellCapture shell;
  ZcHookLists lists;
  AddTypedImageRegistrationHooks(lists.classRegistration);
  EXPECT_EQ(lists.classRegistration.Count(), 13u);
  // Adding the hooks only fills the list; the classes enter the registry when the hooks are run,
  // so the lookups below depend on this step.
  lists.RunClassRegistration();

  const char* const built[] = {"ZcImageRgb24",   "ZcImageRgba32",  "ZcImageGray8",     "ZcImageGray16",
                               "ZcImageGray32",  "ZcImageGrayA16", "ZcImageGrayA32",   "ZcImageGrayA64",
                               "ZcImageAlphaByte", "ZcImageGrayBit", "ZcImageRgba64", "ZcImageRgba128",
                               "ZcImageRgb48"};
  const ZcClassRegistry& registry = GetClassRegistry();
  // Counts back from the end, since the registry may already hold other classes. The thirteen
  // typed images have to be its last entries, in the order of the list above.
  const int32_t first = registry.Size() - 13;
  for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(registry.At(first + i).key.Std(), built[i]);

  int32_t count = 0;
  const ZcTypedImageRow* rows = TypedImageRows(count);
  // Ends the test on a wrong count, because rows[12] below is read without a further bound check.
  ASSERT_EQ(count, 13);
  EXPECT_STREQ(rows[0].serialName, "ZcImageRgb24");
  EXPECT_STREQ(rows[4].serialName, "ZcImageGray32");
  EXPECT_STREQ(rows[12].serialName, "ZcImageRgb48");

  for (const char* name : built) {
    ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name)));
    auto* image = dynamic_cast<ZcImage*>(object.Get());
    // A null here means either that nothing was created for the name or that the object is not an
    // image.
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->GetTypeName().Std(), name);
    EXPECT_EQ(image->GetSizePoint().x, 1);
    EXPECT_EQ(image->GetSizePoint().y, 1);
    ZcString message;
    EXPECT_TRUE(image->CheckValid(message));
  }
  // Neither a different case nor a trailing blank finds the class, so names have to be stored and
  // passed on character for character.
  EXPECT_EQ(registry.Lookup(ZcString("zcimagegray8")), nullptr);
  EXPECT_EQ(registry.Lookup(ZcString("ZcImageGray8 ")), nullptr);
}

TEST(TypedImageStorageTest, MakersByTypeName) {
  RegisterTypedImageMakers();
  RegisterTypedImageMakers();  // a second start-up changes nothing
  std::vector<uint8_t> memory(32);
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageRgb24"), 5, 2));
  ASSERT_NE(image.Get(), nullptr);
  EXPECT_EQ(image->GetTypeName().Std(), "ZcImageRgb24");
  EXPECT_EQ(image->GetRowBytes(), 16);
  // Four rows of the given 8 bytes fill the 32-byte buffer exactly, although four grey pixels need
  // only 4 bytes a row.
  ZcPtr<ZcImage> borrowed = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageGray8"), 4, 4, 8, memory.data()));
  ASSERT_NE(borrowed.Get(), nullptr);
  EXPECT_EQ(borrowed->GetPixelBase(), memory.data());
  ZcPtr<ZcImage> alpha = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageAlphaByte"), 5, 2));
  ASSERT_NE(alpha.Get(), nullptr);
  EXPECT_EQ(alpha->GetPixelFamily(), ZcFourCC("AlpB"));
  EXPECT_EQ(alpha->GetRowBytes(), 8);
  ZcPtr<ZcImage> grey = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageGrayA32"), 3, 2));
  ASSERT_NE(grey.Get(), nullptr);
  EXPECT_EQ(grey->GetRowBytes(), 12);
  // A name that matches no maker gives null instead of an image, so callers have to test the
  // result.
  EXPECT_EQ(MakeImage(ZcString("ZcImageRgb24 "), 1, 1), nullptr);
}

}  // namespace

namespace {

TEST(TypedImageStorageTest, RowsAndRectanglesInNativeLayout) {
  ZcTypedImage<ZcRgb24Pixel> image(4, 3);
  std::vector<uint8_t> row(12);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i + 1);
  // Writes 3 pixels from column 1 of row 2 and so uses only the first 9 of the 12 bytes: 1, 2, 3
  // go to column 1, 4, 5, 6 to column 2 and 7, 8, 9 to column 3, each blue first.
  image.PutRow(row.data(), 1, 2, 3);
  EXPECT_EQ(image.GetPixelRgb24(1, 2).blue, 1);
  EXPECT_EQ(image.GetPixelRgb24(3, 2).red, 9);
  std::vector<uint8_t> back(6);
  image.GetRow(back.data(), 2, 2, 2);
  EXPECT_EQ(back, (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));

  // The rectangle is limited to the image; pixels outside it stay.
  image.ClearRect(ZcRect(2, 1, 10, 2));
  EXPECT_EQ(image.GetPixelRgb24(1, 2).blue, 1);
  EXPECT_EQ(image.GetPixelRgb24(2, 2).blue, 0);
  EXPECT_EQ(image.GetPixelRgb24(3, 2).red, 0);
  image.ClearRect(ZcRect(3, 3, 2, 2));  // empty: nothing happens
  EXPECT_EQ(image.GetPixelRgb24(1, 2).green, 2);
}

TEST(TypedImageStorageTest, DuplicateKeepsTheRegion) {
  ZcTypedImage<ZcGray8Pixel> image(5, 5);
  ZcGray8Pixel grey;
  grey.grey = 77;
  // This pixel lies outside the region set next, so finding it in the copy shows that the whole
  // image is duplicated and the region is carried along as a setting.
  image.Store(4, 4, grey);
  image.SetRegion(ZcRect(1, 1, 3, 3));
  image.SetAuthor(ZcString("someone"));
  ZcPtr<ZcImage> copy = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetTypeName().Std(), "ZcImageGray8");
  EXPECT_EQ(static_cast<ZcTypedImage<ZcGray8Pixel>*>(copy.Get())->Load(4, 4).grey, 77);
  EXPECT_EQ(copy->GetRegion().left, 1);
  EXPECT_EQ(copy->GetRegion().right, 3);
  EXPECT_EQ(copy->GetAuthor().Std(), "someone");
}

}  // namespace

namespace {

// The operations written once reach typed pixels through the interface.
TEST(TypedImageStorageTest, TransparencyThroughTheInterface) {
  ZcTypedImage<ZcRgb24Pixel> rgb(3, 3);
  EXPECT_FALSE(rgb.HasTransparency());  // no alpha: every pixel reads as opaque
  ZcTypedImage<ZcRgba32Pixel> rgba(3, 3);
  EXPECT_TRUE(rgba.IsFullyTransparent());  // new memory is zero-filled
  rgba.SetOpaque();
  EXPECT_FALSE(rgba.HasTransparency());
  // The last pixel is the one changed, so the search has to reach the end of the last row. One
  // step below full alpha, in one pixel, is enough to count as transparency.
  ZcRgba32Pixel corner = rgba.GetPixelRgba32(2, 2);
  corner.alpha = 254;
  rgba.PutPixelRgba32(corner, 2, 2);
  EXPECT_TRUE(rgba.HasTransparency());
}

}  // namespace

namespace {

// Rows shorter than a row of pixels: the image's own memory takes the
// default length; a caller's buffer of such rows is never used.
TEST(TypedImageStorageTest, ShortRowsTakeTheDefaultOrLeaveTheBufferUnused) {
  // Each short row misses the bytes its pixels need: 11 of 12 for Rgba32, 2 of 3 for 17 one-bit
  // pixels, 2 of 12 for GrayA32 and a negative length for Rgb48, whose 18 bytes round up to 20.
  const struct {
    const char* what;
    // A plain function pointer lets one loop drive image classes of different pixel types.
    ZcImageMaker make;
    int32_t width, shortRow, defaultRow, bits;
  } cases[] = {
      {"Rgba32", &ZcTypedImage<ZcRgba32Pixel>::Make, 3, 11, 12, 32},
      {"Gray1", &ZcTypedImage<ZcGray1Pixel>::Make, 17, 2, 4, 1},
      {"GrayA32", &ZcTypedImage<ZcGrayA32Pixel>::Make, 3, 2, 12, 32},
      {"Rgb48", &ZcTypedImage<ZcRgb48Pixel>::Make, 3, -6, 20, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    ZcPtr<ZcImage> own = ZcPtr<ZcImage>::Adopt(c.make(c.width, 2, c.shortRow, nullptr));
    EXPECT_EQ(own->GetRowBytes(), c.defaultRow);
    ZcString message;
    EXPECT_TRUE(own->CheckValid(message));

    std::vector<uint8_t> memory(64, 0x5A);
    ZcPtr<ZcImage> borrowed = ZcPtr<ZcImage>::Adopt(c.make(c.width, 2, c.shortRow, memory.data()));
    EXPECT_EQ(borrowed->GetPixelBase(), nullptr);
    EXPECT_FALSE(borrowed->CheckValid(message));
    EXPECT_EQ(message.Std(), "for " + std::to_string(c.bits) + " bit Image - " + std::to_string(c.width) +
                                 " by 2 pixels");
    borrowed->Clear();
    // Aims at the last pixel, whose place computed from a short or negative row length would lie
    // in the wrong bytes. The write must be dropped, as the comparison below shows.
    borrowed->PutPixelRgba32(typed_image_test::Bgra(1, 2, 3, 4), c.width - 1, 1);
    EXPECT_EQ(memory, std::vector<uint8_t>(64, 0x5A));
    // A row that just holds the pixels is taken as it is.
    const int32_t exact = (c.width * c.bits + 7) / 8;
    // The exact length need not be a multiple of four: it is 3 bytes for the 17 one-bit pixels and
    // 18 for Rgb48. Rounding applies only to rows the image lays out itself.
    ZcPtr<ZcImage> fitting = ZcPtr<ZcImage>::Adopt(c.make(c.width, 2, exact, memory.data()));
    EXPECT_EQ(fitting->GetPixelBase(), memory.data());
    EXPECT_EQ(fitting->GetRowBytes(), exact);
    // Turning down a caller's buffer is silent, unlike a refused allocation. It shows only in the
    // null base and the validity text.
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// Each released block as the release step handed it over: its size and
// whether every byte was zero.
struct Released {
  int64_t size;
  bool zero;
};
// The watcher is a plain function without any state of its own, so its notes go to this one list,
// which the tests have to empty before they count.
std::vector<Released>& ReleasedBlocks() {
  static std::vector<Released> blocks;
  return blocks;
}
// Reads the whole block, row padding included, so it has to be called while the memory is still
// there.
void NoteRelease(const uint8_t* pixels, int64_t size) {
  bool zero = true;
  for (int64_t i = 0; i < size; ++i) zero = zero && pixels[i] == 0;
  ReleasedBlocks().push_back(Released{size, zero});
}

class PixelReleaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ReleasedBlocks().clear();
    // Keeps the watcher that was installed before, so that TearDown can put it back and later
    // tests are not recorded here.
    m_Previous = WatchPictureClears(&NoteRelease);
  }
  void TearDown() override { WatchPictureClears(m_Previous); }
  // An image of `width` x `height` with every byte of its memory set.
  template <typename P>
  static ZcTypedImage<P>* Painted(int32_t width, int32_t height) {
    auto* image = new ZcTypedImage<P>(width, height);
    // The fill covers the padding as well. As its value is not zero, any byte the release step
    // misses shows up in the notes.
    std::memset(image->pixels, 0xC3, static_cast<size_t>(image->bufferSize));
    return image;
  }

 private:
  PictureClearWatcher m_Previous = nullptr;
};

// Decrypted pictures pass through these images: every block one of them
// owned is zero when it goes, whatever step gives it up.
TEST_F(PixelReleaseTest, OwnedMemoryIsClearedWhenGivenUp) {
  const struct {
    const char* what;
    std::function<void()> run;
    // Size of the first block released, padding included: 5 * 4 * 3 = 60 for the destructor case,
    // and two 16-byte rows, 32, for the quarter turn.
    int64_t size;
  } cases[] = {
      {"destructor", [] { ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(Painted<ZcRgba32Pixel>(5, 3)); }, 60},
      {"resize into new memory",
       [] {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(Painted<ZcGrayA32Pixel>(4, 2));
         image->Resize(40, 20, false, 0, ZcRgbaFloats());
         // Counted while the image is still alive, so this one block is the old memory given up by
         // the resize. The new memory follows when the lambda ends.
         ASSERT_EQ(ReleasedBlocks().size(), 1u);
       },
       32},
      {"resize keeping the content",
       [] {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(Painted<ZcGray32Pixel>(4, 2));
         image->Resize(8, 4, true, 9, ZcRgbaFloats());
         // The working copy goes too; the old block is the first to go.
         ASSERT_EQ(ReleasedBlocks().size(), 2u);
       },
       32},
      {"adopted bitmap section",
       [] {
         ZcPtr<ZcImage> image = CreateOffscreenImage(5, 3, 32);
         ASSERT_NE(image->GetOffscreenBitmap(), nullptr);
         // Paints the 15 pixels of 4 bytes by hand, since this image does not come from Painted;
         // without it the block could be zero from the start and prove nothing.
         std::memset(image->GetPixelBase(), 0xC3, 60);
       },
       60},
      {"quarter turn",
       [] {
         ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(Painted<ZcRgb24Pixel>(5, 2));
         image->RotateQuarter('l');
         ASSERT_EQ(ReleasedBlocks().size(), 1u);
       },
       32},
      // The box mean of a photograph adds its rows up column by column: the
      // sums (10 columns of three channels) go first, then the columns' boxes.
      {"box-mean row sums",
       [] {
         ZcPtr<ZcImage> source = ZcPtr<ZcImage>::Adopt(Painted<ZcRgb24Pixel>(10, 4));
         ZcTypedImage<ZcRgba32Pixel> target(5, 2);
         // Shrinks 10 by 4 pixels to 5 by 2, so each target pixel covers a box of 2 by 2 source
         // pixels. Both notes counted next are working memory, as the two images still exist.
         target.ResampleRect(*source, ZcRect(0, 0, 9, 3), ZcRect(0, 0, 4, 1), 5, nullptr);
         ASSERT_EQ(ReleasedBlocks().size(), 2u);
         EXPECT_EQ(ReleasedBlocks()[1].size, 5 * 2 * 4);
       },
       10 * 3 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Images of the case before were released as its lambda ended and left their notes behind;
    // without this, entry 0 would belong to the wrong case.
    ReleasedBlocks().clear();
    c.run();
    // A fatal check inside a lambda leaves only that lambda, so this test of the list is still
    // needed before entry 0 is read.
    ASSERT_FALSE(ReleasedBlocks().empty());
    EXPECT_EQ(ReleasedBlocks()[0].size, c.size);
    for (const Released& block : ReleasedBlocks()) EXPECT_TRUE(block.zero);
  }
}

TEST_F(PixelReleaseTest, CallersMemoryIsTheCallersToClear) {
  std::vector<uint8_t> memory(16, 0x77);
  {
    ZcTypedImage<ZcGray8Pixel> image(4, 4, 4, memory.data());
    // The turned picture goes into a block the image owns. The caller's buffer is let go as it
    // was, neither turned nor cleared, and the image owns its pixels from then on.
    image.RotateQuarter('r');
    EXPECT_NE(image.GetPixelBase(), memory.data());
  }
  EXPECT_EQ(memory, std::vector<uint8_t>(16, 0x77));
  // The turned image's own block went at its end.
  ASSERT_EQ(ReleasedBlocks().size(), 1u);
  EXPECT_TRUE(ReleasedBlocks()[0].zero);
}

// A large picture whose maker filled only its top rows (an overview sheet
// of a few thumbnails): the rows it left zero are cleared only where a page
// holds something after all, here a byte its maker never knew of, so the
// memory goes all zero without a write to the pages nothing touched.
TEST(TypedImageStorageTest, RowsLeftZeroAreClearedOnlyWhereWritten) {
  // Declared outside the inner block so that it is watching when the image goes at the end of that
  // block.
  const PictureClearLog log;
  const uint8_t* base = nullptr;
  int64_t rowBytes = 0;
  {
    ZcTypedImage<ZcRgba32Pixel> image(1024, 64);
    ASSERT_NE(image.pixels, nullptr);
    // Copied out because the image is gone when the log is checked. The address is only compared
    // after that, not read through.
    base = image.pixels;
    rowBytes = image.rowBytes;
    ASSERT_EQ(rowBytes, 4096);  // a row a page, after the maker's rows too
    std::memset(image.pixels, 0xC3, static_cast<size_t>(8 * rowBytes));
    // States that the rows from 8 on are still zero. The maker's 8 * 4096 = 32768 bytes are
    // cleared in any case; the rest is only looked through for pages that hold something.
    image.NoteZeroRowsFrom(8);
    // Breaks that statement on purpose with a single byte in row 40. The release has to find it
    // and clear that whole 4096-byte page, which is the second entry in the log.
    image.pixels[40 * rowBytes + 5] = 1;
  }
  ASSERT_EQ(log.Cleared().size(), 2u);
  EXPECT_EQ(log.Cleared()[0].data, base);
  EXPECT_EQ(log.Cleared()[0].size, 8 * rowBytes);
  EXPECT_EQ(log.Cleared()[1].data, base + 40 * rowBytes);
  EXPECT_EQ(log.Cleared()[1].size, rowBytes);
  for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_TRUE(block.zero);
}

// An image without pixels does nothing, whatever is asked of it; the
// sanitizers see any touch of memory.
TEST(TypedImageStorageTest, AnImageWithoutPixelsDoesNothing) {
  ZcShellCapture shell;
  std::vector<uint8_t> memory(8, 0x11);
  // Four GrayA32 pixels need 16 bytes a row, so the 3 given here make the image refuse the buffer
  // and stay without pixels.
  ZcTypedImage<ZcGrayA32Pixel> image(4, 2, 3, memory.data());
  ZcTypedImage<ZcGrayA32Pixel> other(4, 2);
  other.Clear();
  ZcTypedImage<ZcRgba32Pixel> colour(4, 2);
  const ZcRect all(0, 0, 3, 1);
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  // Each operation takes the base class, so the calls go through the image interface. They all run
  // on the same image, so none of them, the resampling and turning ones included, may give it
  // pixels.
  const std::function<void(ZcImage&)> operations[] = {
      [](ZcImage& i) { i.Invert(); },
      [](ZcImage& i) { i.Flip('h'); },
      [](ZcImage& i) { i.Flip('v'); },
      [](ZcImage& i) { i.Scroll(ZcPoint(1, 1)); },
      [](ZcImage& i) { i.RotateQuarter('a'); },
      [](ZcImage& i) { i.RotateQuarter('l'); },
      [&](ZcImage& i) { i.RotateByAngle(0.5, true, true, red); },
      [](ZcImage& i) { i.Deinterlace(true, 2); },
      [](ZcImage& i) { (void)i.ContentHash(); },
      [&](ZcImage& i) { i.CopyRect(other, all, ZcPoint(0, 0), nullptr); },
      [&](ZcImage& i) { i.ResampleRect(colour, all, ZcRect(0, 0, 1, 0), 1, nullptr); },
      [&](ZcImage& i) { i.SwapRect(other, ZcPoint(0, 0), all); },
      [&](ZcImage& i) { i.CopyPixelsFrom(other, 0.5f); },
      [&](ZcImage& i) { i.CompositeImage(&other, all, ZcPoint(0, 0), 1.0f, nullptr); },
      [&](ZcImage& i) { i.FillRegion(red); },
      [&](ZcImage& i) { i.MatteRect(red, nullptr); },
      [](ZcImage& i) {
        // Four pixels of 4 bytes, so the row itself is large enough and only the missing image
        // memory is put to the test.
        uint8_t row[16] = {};
        i.PutRow(row, 0, 0, 4);
        i.GetRow(row, 0, 0, 4);
        i.ImportFromBuffer(row, 0);
        i.ExportToBuffer(row, 0);
      },
      [](ZcImage& i) {
        // Starts with one entry, so an empty list afterwards shows that the call removed it and
        // did not just return.
        std::vector<ZcPixelBlock> blocks(1);
        i.GetPixelBlocks(blocks, ZcRect(0, 0, 1, 1));
        EXPECT_TRUE(blocks.empty());
        EXPECT_EQ(i.GetRowPointer(1), nullptr);
      },
      [](ZcImage& i) {
        EXPECT_EQ(i.GetPixelAlpha16(1, 1), 0);
        EXPECT_EQ(i.GetGray8At(1, 1), 0);
        EXPECT_EQ(i.SampleRgba64(0.5f, 0.5f).alpha, 0);
        EXPECT_EQ(i.SampleRgbaFloats(0.5f, 0.5f).alpha, 0.0f);
        i.PutPixelAlpha8(9, 1, 1);
        const uint16_t value = 3;
        i.PutChannelValue(&value, 0, 0, 1);
      },
  };
  // Later operations rely on the earlier ones having left the image without pixels, which the
  // check of its base after the loop confirms.
  for (const auto& operation : operations) operation(image);
  EXPECT_EQ(image.GetPixelBase(), nullptr);
  EXPECT_EQ(memory, std::vector<uint8_t>(8, 0x11));

  // As a source of its own class, it reads as zeros through the interface.
  other.CopyRect(image, all, ZcPoint(0, 0), nullptr);
  EXPECT_EQ(other.Load(3, 1).alpha, 0);
  colour.CompositeImage(&image, all, ZcPoint(0, 0), 1.0f, nullptr);
}

}  // namespace
