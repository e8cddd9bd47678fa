// The image record of object streams: its text form, the byte order of wide
// values, round trips of every built class, and damaged records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/support/TestSupport.h"

namespace {

// The text form of one image record (the image's own fields, no class name).
std::string TextRecord(ZcImage& image, bool littleEndian = true) {
  // The text parser is attached before anything is written, and Write is called directly instead
  // of WriteObject, which would put the class name in front.
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.SetLittleEndian(littleEndian);
  image.Write(stream);
  // The length is passed along with the block, so the string does not depend on a closing zero
  // byte.
  return std::string(reinterpret_cast<const char*>(stream.Block()), stream.GetSize());
}

TEST(ImageRecordTest, TextFormOfASmallImage) {
  ZcTypedImage<ZcRgba32Pixel> image(2, 1);
  ZcRgba32Pixel p;
  p.red = 1;
  p.green = 2;
  p.blue = 3;
  p.alpha = 4;
  image.PutPixelRgba32(p, 0, 0);
  p.red = 5;
  p.green = 6;
  p.blue = 7;
  p.alpha = 8;
  image.PutPixelRgba32(p, 1, 0);
  const std::string text = TextRecord(image);
  // R and B are the last column and row, not the size: a width of 2 gives R(1) and a height of 1
  // gives B(0).
  EXPECT_NE(text.find("W(2) H(1) L(0) T(0) R(1) B(0) XRes(200) YRes(200) Compress(0)"), std::string::npos) << text;
  // Values are stored channel by channel as two hex digits each: reds 1 and 5 give 0105, then the
  // greens, blues and alphas follow. Each search starts where the last one matched, which checks
  // the order as well. A missing plane carries npos through to the final check.
  const size_t first = text.find("0105");
  ASSERT_NE(first, std::string::npos) << text;
  const size_t second = text.find("0206", first);
  const size_t third = text.find("0307", second);
  const size_t fourth = text.find("0408", third);
  EXPECT_NE(fourth, std::string::npos) << text;
}

TEST(ImageRecordTest, ResolutionsAndWideValues) {
  ZcTypedImage<ZcGray16Pixel> image(1, 1);
  const uint16_t value = 0x1234;
  image.PutChannelValue(&value, 0, 0, 0);
  image.SetResolution(72.5f, 300.0f);
  // 0x1234 must appear as 3412, low byte first, in both passes: the text form does not follow the
  // stream's byte order setting.
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little);
    const std::string text = TextRecord(image, little);
    EXPECT_NE(text.find("XRes(72.5) YRes(300)"), std::string::npos) << text;
    EXPECT_NE(text.find("3412"), std::string::npos) << text;
  }
}

// Writes the image as an object (class name and record) and reads it back
// through the class registry.
ZcPtr<ZcStreamable> RecordRoundTrip(ZcImage& image) {
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.WriteObject(&image);
  ZcMemoryStream input(const_cast<uint8_t*>(stream.Block()), stream.GetSize(), false);
  ZcStream::UseTextParser(&input);
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(input.ReadObject());
  // This check does not stop the test, and a failed read may still return null, so callers must
  // test the cast result before using it.
  EXPECT_FALSE(input.HasFailed());
  return read;
}

// Registers the typed image classes before each test, since reading an object back needs its class
// to be known by name.
class ImageRecordRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    AddTypedImageRegistrationHooks(m_Lists.classRegistration);
    m_Lists.RunClassRegistration();
  }
  ZcHookLists m_Lists;
};

TEST_F(ImageRecordRoundTrip, EveryBuiltClassComesBack) {
  ZcShellCapture shell;
  int32_t count = 0;
  const ZcTypedImageRow* rows = TypedImageRows(count);
  int32_t tried = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Rows without a maker have no built class behind them and are passed over.
    if (rows[i].make == nullptr) continue;
    {
      SCOPED_TRACE(rows[i].serialName);
      ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(rows[i].make(5, 3, 0, nullptr));
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
          // Red and green run from 0 to 1 across the 5 columns and 3 rows, and alpha alternates
          // between 1 and 0.5, so exchanged rows, columns or channels show up.
          ZcRgbaFloats c(x / 4.0f, y / 2.0f, 0.25f, (x + y) % 2 == 0 ? 1.0f : 0.5f);
          image->PutPixelRgbaFloats(c, x, y);
        }
      image->SetResolution(96.0f, 72.5f);
      ZcPtr<ZcStreamable> back = RecordRoundTrip(*image);
      auto* read = dynamic_cast<ZcImage*>(back.Get());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetTypeName().Std(), rows[i].serialName);
      ASSERT_EQ(read->GetSizePoint().x, 5);
      ASSERT_EQ(read->GetSizePoint().y, 3);
      EXPECT_EQ(read->GetXRes(), 96.0f);
      EXPECT_EQ(read->GetYRes(), 72.5f);
      EXPECT_EQ(read->GetRegion().right, 4);
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
          // Compared with what the image actually stored, not with the floats above, because
          // narrower formats round values or drop channels when they are written.
          const ZcRgba64Pixel a = image->GetPixelRgba64(x, y);
          const ZcRgba64Pixel b = read->GetPixelRgba64(x, y);
          EXPECT_EQ(a.red, b.red);
          EXPECT_EQ(a.green, b.green);
          EXPECT_EQ(a.blue, b.blue);
          EXPECT_EQ(a.alpha, b.alpha);
        }
      ++tried;
    }
  }
  // Keeps the loop from passing by skipping: if a class loses its maker or a new one is added,
  // this number must be changed.
  EXPECT_EQ(tried, 13);
  EXPECT_TRUE(shell.Shown().empty());
}

// Float planes hold each value's four bytes, little-endian, unclamped.
TEST_F(ImageRecordRoundTrip, FloatPlanesKeepTheStoredValues) {
  ZcTypedImage<ZcRgbaFloats> image(2, 1);
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.5f, -0.25f, 0.1f, 2.0f), 0, 0);
  image.PutPixelRgbaFloats(ZcRgbaFloats(0.0f, 1.0f, -3.0f, 0.5f), 1, 0);
  const std::string text = TextRecord(image);
  // 1.5 is 0x3FC00000, written low byte first as 0000C03F. The red values of both pixels stand
  // together, so the four zero bytes of 0.0 follow.
  EXPECT_NE(text.find("0000C03F00000000"), std::string::npos) << text;  // red: 1.5, then 0.0
  EXPECT_NE(text.find("000080BE0000803F"), std::string::npos) << text;  // green: -0.25, then 1.0
  ZcPtr<ZcStreamable> back = RecordRoundTrip(image);
  auto* read = dynamic_cast<ZcTypedImage<ZcRgbaFloats>*>(back.Get());
  ASSERT_NE(read, nullptr);
  for (int32_t x = 0; x < 2; ++x) {
    // Exact equality is right here: the stored bits are carried over, so even 0.1 and the values
    // outside 0 to 1 must return unchanged.
    EXPECT_TRUE(read->GetPixelRgbaFloats(x, 0) == image.GetPixelRgbaFloats(x, 0)) << x;
  }
}

TEST(ImageRecordTest, DamagedRecordsFailCleanly) {
  ZcShellCapture shell;
  ZcTypedImage<ZcRgb24Pixel> source(4, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) source.PutPixelRgbaFloats(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), x, y);
  ZcMemoryStream whole;
  ZcStream::UseTextParser(&whole);
  source.Write(whole);
  const std::vector<uint8_t> bytes(whole.Block(), whole.Block() + whole.GetSize());

  // Cut short anywhere: no crash; cut inside the planes, the rest reads 0.
  size_t end = bytes.size();  // the closing line break holds no value
  while (end > 0 && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) --end;
  // Each length short of `end` lacks at least the last character of a value, so each of these
  // reads must report failure.
  for (size_t length = 0; length < end; ++length) {
    ZcMemoryStream cut(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(length), false);
    ZcStream::UseTextParser(&cut);
    ZcTypedImage<ZcRgb24Pixel> image(1, 1);
    image.Read(cut);
    EXPECT_TRUE(cut.HasFailed()) << length;
    // The target starts as 1 x 1, so a size of 4 x 3 means the header was read whole and the cut
    // fell inside the planes.
    if (image.GetSizePoint().x == 4 && image.GetSizePoint().y == 3) {
      // The source holds 0.5 here, so a 0 shows that the missing part was cleared.
      EXPECT_EQ(image.GetPixelRgb24(3, 2).blue, 0) << length;  // the last plane's last value
    }
  }

  // A size beyond what the stream holds is refused before anything grows.
  ZcMemoryStream huge;
  ZcStream::UseTextParser(&huge);
  huge.WriteInt32(100000, "W", true);
  huge.WriteInt32(100000, "H", true);
  // Four zeros fill the places of L, T, R and B.
  for (int i = 0; i < 4; ++i) huge.WriteInt32(0, "L", true);
  huge.WriteFloat(1.0f, "XRes", true, 6);
  huge.WriteFloat(1.0f, "YRes", true, 6);
  huge.WriteChar(0, "Compress", true);
  // The stream ends after the header, so it holds none of the 30 billion bytes that the stated
  // size would need.
  ZcMemoryStream input(const_cast<uint8_t*>(huge.Block()), huge.GetSize(), false);
  ZcStream::UseTextParser(&input);
  ZcTypedImage<ZcRgb24Pixel> image(2, 2);
  image.Read(input);
  EXPECT_TRUE(input.HasFailed());
  // The refused image does not keep its earlier 2 x 2 size but is left at 1 x 1.
  EXPECT_EQ(image.GetSizePoint().x, 1);
  EXPECT_EQ(image.GetSizePoint().y, 1);
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown().back().title.Std(), "Image allocation failure");
}

}  // namespace
