// The raw codec: the ten layouts and their short data, the held image used
// again or replaced, identification by name, the record made for a new file
// with its size estimate, and the preview a record loads by itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcImageServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"

namespace {

// Runs the raw codec on bytes held in memory and compares what comes out as text. The decoding
// tests go through DecodeRaw, which copies a RawLayout onto a ZcRawSpec, lets the codec read the
// stream and hands back the image the codec holds; RawPixels then turns that image into strings,
// so a failure prints real sample values. The record tests instead call FindOrCreateSpec or Read,
// which work on the one list GetRawSpecList returns. That list outlives a single case, so the
// loops over cases clear it before they set up their own record.
struct RawLayout {
  uint8_t type = RawRgb;
  uint8_t order = RawInterleaved;
  int32_t depth = 8;
  int32_t width = 2;
  int32_t height = 1;
  int32_t offset = 0;
};

// The casts let a case carry numbers outside the enums, such as type 7 or order 3, which the
// decoding table feeds to the codec on purpose.
void ApplyLayout(ZcRawSpec& spec, const RawLayout& layout) {
  spec.Type = static_cast<ZcRgbType>(layout.type);
  spec.Order = static_cast<ZcRgbOrder>(layout.order);
  spec.Depth = layout.depth;
  spec.Wid = layout.width;
  spec.Hgt = layout.height;
  spec.Offset = layout.offset;
}

// Appending one char at a time keeps zero bytes. The 16-bit cases depend on that: {1, 0, 2, 0}
// must stay four bytes, where a string built from a plain C literal would end at the first zero.
std::string RawBytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Every pixel as "r,g,b,a" in the image's own channel size, rows in order.
std::vector<std::string> RawPixels(ZcImage& image, bool wide) {
  std::vector<std::string> pixels;
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      // `wide` has to match the image type the case expects. An opaque pixel reads 255 as its
      // alpha in the narrow form and 65535 in the wide one, so the wrong choice fails even where
      // the colours are zero.
      if (wide) {
        const ZcRgba64Pixel p = image.GetPixelRgba64(x, y);
        pixels.push_back(std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
                         std::to_string(p.alpha));
      } else {
        const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
        pixels.push_back(std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
                         std::to_string(p.alpha));
      }
    }
  }
  return pixels;
}

struct Decoded {
  bool whole = false;
  ZcPtr<ZcImage> image;
  uint32_t position = 0;
};

// Decodes `bytes` from `start` with a codec (a new one unless given).
Decoded DecodeRaw(const RawLayout& layout, const std::string& bytes, ZcCodecRaw* codec = nullptr, uint32_t start = 0) {
  ZcCodecRaw own;
  // A codec passed in keeps its held image from one call to the next, which the reuse test relies
  // on. With the local one each call starts with nothing held, and the image outlives it through
  // the ZcPtr in Decoded.
  ZcCodecRaw& used = codec ? *codec : own;
  ZcRawSpec spec;
  ApplyLayout(spec, layout);
  // The stream takes a writable pointer, and `bytes` is const. The copy must stay alive as long as
  // the stream, so both are locals of this function.
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  // Starting somewhere other than zero is what tells an absolute offset in the record apart from
  // one counted from the current position.
  stream.Seek(start);
  Decoded decoded;
  decoded.whole = used.ReadRaw(stream, spec);
  // This can be null: a layout without a usable size leaves the codec holding no image, so callers
  // test it before they look at pixels.
  decoded.image = used.HeldImage();
  decoded.position = stream.Tell();
  return decoded;
}

// The three RGB orders are told apart by where the same six bytes land. By pixel, the first pixel
// is 0x10, 0x20, 0x30, or 16,32,48. By line, a 2 x 1 image has its two reds first, then two
// greens, then two blues, so the first pixel is 0x10, 0x30, 0x50, or 16,48,80. By plane, the case
// is 1 x 2, so the same bytes give the same two pixels, one above the other.
TEST(RawDecodingTest, EachLayoutStoresItsSamplesAndShortDataLeavesTheRestClear) {
  CodecChoiceScope program;  // the image classes
  const std::string six = RawBytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
  struct Case {
    const char* name;
    RawLayout layout;
    std::string bytes;
    const char* typeName;
    bool wide;
    std::vector<std::string> pixels;
    // The value ReadRaw returns: false when samples ran out or the layout was not read. The image
    // exists in either case, which is why the pixels are compared as well.
    bool whole;
  };
  // Samples of 16 bits come low byte first: 0x34, 0x12 is 0x1234, or 4660, and 4, 1 is 260. Short
  // data keeps what was complete. By pixel, six bytes of RGBA give one pixel and the two left over
  // are dropped. By plane, five bytes for two pixels give reds 1 and 2, greens 3 and 4 and a
  // single blue 5, hence 1,3,5,0 and 2,4,0,0. By line at 16 bits, the lone fifth byte is half a
  // green sample and is not stored.
  const Case cases[] = {
      {"rgb by pixel",
       {RawRgb, RawInterleaved, 8, 2, 1},
       six,
       "ZcImageRgb24",
       false,
       {"16,32,48,255", "64,80,96,255"},
       true},
      {"rgb by line",
       {RawRgb, RawLineInterleaved, 8, 2, 1},
       six,
       "ZcImageRgb24",
       false,
       {"16,48,80,255", "32,64,96,255"},
       true},
      {"rgb by plane",
       {RawRgb, RawPlanar, 8, 1, 2},
       six,
       "ZcImageRgb24",
       false,
       {"16,48,80,255", "32,64,96,255"},
       true},
      {"grey 16",
       {RawGray, RawInterleaved, 16, 1, 1},
       RawBytes({0x34, 0x12}),
       "ZcImageGray16",
       true,
       {"4660,4660,4660,65535"},
       true},
      {"rgb 16",
       {RawRgb, RawInterleaved, 16, 1, 1},
       RawBytes({1, 0, 2, 0, 3, 0}),
       "ZcImageRgb48",
       true,
       {"1,2,3,65535"},
       true},
      {"grey by line",
       {RawGray, RawLineInterleaved, 8, 2, 1},
       RawBytes({7, 9}),
       "ZcImageGray8",
       false,
       {"7,7,7,255", "9,9,9,255"},
       true},
      {"grey by plane",
       {RawGray, RawPlanar, 8, 2, 1},
       RawBytes({7, 9}),
       "ZcImageGray8",
       false,
       {"7,7,7,255", "9,9,9,255"},
       true},
      {"rgba by pixel",
       {RawRgba, RawInterleaved, 8, 1, 1},
       RawBytes({1, 2, 3, 4}),
       "ZcImageRgba32",
       false,
       {"1,2,3,4"},
       true},
      {"rgba 16 by pixel",
       {RawRgba, RawInterleaved, 16, 1, 1},
       RawBytes({1, 0, 2, 0, 3, 0, 4, 1}),
       "ZcImageRgba64",
       true,
       {"1,2,3,260"},
       true},
      {"rgba 16 by line",
       {RawRgba, RawLineInterleaved, 16, 1, 1},
       RawBytes({1, 0, 2, 0, 3, 0, 4, 0}),
       "ZcImageRgba64",
       true,
       {"1,2,3,4"},
       true},
      // Short data, layout by layout.
      {"rgb, 5 bytes",
       {RawRgb, RawInterleaved, 8, 2, 1},
       six.substr(0, 5),
       "ZcImageRgb24",
       false,
       {"16,32,48,255", "0,0,0,255"},
       false},
      {"grey, 6 of 8 bytes",
       {RawGray, RawInterleaved, 8, 4, 2},
       RawBytes({1, 2, 3, 4, 5, 6}),
       "ZcImageGray8",
       false,
       {"1,1,1,255", "2,2,2,255", "3,3,3,255", "4,4,4,255", "5,5,5,255", "6,6,6,255", "0,0,0,255", "0,0,0,255"},
       false},
      {"grey 16, 3 bytes",
       {RawGray, RawInterleaved, 16, 2, 1},
       RawBytes({0x34, 0x12, 0x56}),
       "ZcImageGray16",
       true,
       {"4660,4660,4660,65535", "0,0,0,65535"},
       false},
      {"rgba by plane, cut in blue",
       {RawRgba, RawPlanar, 8, 2, 1},
       RawBytes({1, 2, 3, 4, 5}),
       "ZcImageRgba32",
       false,
       {"1,3,5,0", "2,4,0,0"},
       false},
      {"rgba by pixel, half",
       {RawRgba, RawInterleaved, 8, 2, 1},
       RawBytes({1, 2, 3, 4, 5, 6}),
       "ZcImageRgba32",
       false,
       {"1,2,3,4", "0,0,0,0"},
       false},
      {"rgb 16 by line, short",
       {RawRgb, RawLineInterleaved, 16, 2, 1},
       RawBytes({1, 0, 2, 0, 3}),
       "ZcImageRgb48",
       true,
       {"1,0,0,65535", "2,0,0,65535"},
       false},
      // Layouts the record cannot have: a clear image, nothing read.
      {"depth 12",
       {RawRgb, RawInterleaved, 12, 2, 1},
       six,
       "ZcImageRgb48",
       true,
       {"0,0,0,65535", "0,0,0,65535"},
       false},
      {"depth 4", {RawRgb, RawInterleaved, 4, 2, 1}, six, "ZcImageRgb24", false, {"0,0,0,255", "0,0,0,255"}, false},
      {"order 3", {RawRgb, 3, 8, 2, 1}, six, "ZcImageRgb24", false, {"0,0,0,255", "0,0,0,255"}, false},
      {"order 3, grey", {RawGray, 3, 8, 2, 1}, six, "ZcImageGray8", false, {"16,16,16,255", "32,32,32,255"}, true},
      {"type 7 by line",
       {7, RawLineInterleaved, 8, 2, 1},
       six,
       "ZcImageRgb24",
       false,
       {"16,48,80,255", "32,64,96,255"},
       true},
      {"type 7 by pixel", {7, RawInterleaved, 8, 2, 1}, six, "ZcImageRgb24", false, {"0,0,0,255", "0,0,0,255"}, false},
  };
  // The odd layouts still get an image: depth 12 takes the 16-bit class and depth 4 the 8-bit one,
  // both clear. Order 3 leaves RGB clear but does not matter to grey, which has one channel and
  // reads whole. Type 7 is read as RGB by line, yet stays clear by pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = DecodeRaw(c.layout, c.bytes);
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(decoded.image->GetTypeName().Std(), c.typeName);
    EXPECT_EQ(RawPixels(*decoded.image, c.wide), c.pixels);
    EXPECT_EQ(decoded.whole, c.whole);
  }
}

TEST(RawDecodingTest, TheOffsetIsAbsoluteAndOnlyAboveZero) {
  CodecChoiceScope program;
  std::string bytes(120, '\0');
  // Each byte holds its own index, so the grey value read back names the position it was read
  // from.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  const RawLayout grey{RawGray, RawInterleaved, 8, 1, 1, 100};
  // The stream stands at 30 and the offset is 100. The answer 100 shows the offset counts from the
  // start of the stream; counted from the current position it would be 130, past the 120 bytes.
  EXPECT_EQ(RawPixels(*DecodeRaw(grey, bytes, nullptr, 30).image, false), std::vector<std::string>{"100,100,100,255"});
  // Neither value moves the stream. Had -5 been applied from position 30, the pixel would be 25
  // and not 30.
  for (const int32_t offset : {0, -5}) {
    RawLayout here = grey;
    here.offset = offset;
    const Decoded decoded = DecodeRaw(here, bytes, nullptr, 30);
    EXPECT_EQ(RawPixels(*decoded.image, false), std::vector<std::string>{"30,30,30,255"}) << offset;
    EXPECT_EQ(decoded.position, 31u) << offset;  // nothing read past the pixels
  }
  // An offset past the end reads nothing.
  RawLayout beyond = grey;
  beyond.offset = 500;
  EXPECT_FALSE(DecodeRaw(beyond, bytes).whole);
}

TEST(RawDecodingTest, TheHeldImageServesAgainOnlyAtItsTypeAndSize) {
  CodecChoiceScope program;
  ZcCodecRaw codec;
  const std::string six = RawBytes({1, 2, 3, 4, 5, 6});
  const RawLayout rgb{RawRgb, RawInterleaved, 8, 2, 1};
  // The images compared are held, so one made anew cannot come back at the
  // address of the one it replaced.
  const ZcPtr<ZcImage> first = DecodeRaw(rgb, six, &codec).image;
  // The same type and size: the same image, cleared and filled again.
  const Decoded again = DecodeRaw(rgb, six.substr(0, 3), &codec);
  EXPECT_EQ(again.image.Get(), first.Get());
  // Three bytes fill one pixel of the two. Without the clearing, the second would still show 4,5,6
  // from the first decode.
  EXPECT_EQ(RawPixels(*again.image, false), (std::vector<std::string>{"1,2,3,255", "0,0,0,255"}));
  // Another size (once written outside the image), another depth, another
  // type: a new image each.
  for (const RawLayout& other :
       {RawLayout{RawRgb, RawInterleaved, 8, 3, 2}, RawLayout{RawRgb, RawInterleaved, 16, 3, 2},
        RawLayout{RawRgba, RawInterleaved, 8, 3, 2}}) {
    const ZcPtr<ZcImage> before = codec.HeldImage();
    // 48 bytes are enough for the largest of these, 3 x 2 pixels of three 16-bit samples, which
    // takes 36.
    const Decoded decoded = DecodeRaw(other, std::string(48, '\x7f'), &codec);
    EXPECT_NE(decoded.image.Get(), before.Get());
    EXPECT_EQ(decoded.image->GetSizePoint(), ZcPoint(3, 2));
  }
  // No size, or one too large: no image at all.
  ZcShellCapture shell;
  // The codec still holds an image from the loop above when the first of these runs, so the null
  // result shows that a refused size also drops the old image. The last layout asks for
  // 4,000,000,000,000 pixels.
  for (const RawLayout& none : {RawLayout{RawRgb, RawInterleaved, 8, 0, 5}, RawLayout{RawRgb, RawInterleaved, 8, 5, -1},
                                RawLayout{RawRgb, RawInterleaved, 8, 2000000, 2000000}}) {
    const Decoded decoded = DecodeRaw(none, six, &codec);
    EXPECT_EQ(decoded.image, nullptr);
    EXPECT_FALSE(decoded.whole);
  }
  // A copy shares what the codec holds.
  DecodeRaw(rgb, six, &codec);
  ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  // The decode just before matters: the refused sizes left the codec holding nothing, and two null
  // pointers would compare equal without proving any sharing.
  EXPECT_EQ(static_cast<ZcCodecRaw*>(copy.Get())->HeldImage().Get(), codec.HeldImage().Get());
}

TEST(RawCodecTest, IdentifiedByTheNameAloneAndOpenedOnly) {
  struct Case {
    const char* path;
    bool taken;
  };
  // The path must end in ".raw" in any letter case. The name may be nothing but the extension, as
  // in ".raw", but "raw" without the dot is refused, and so are "a.raw2" and "a.raw.bak", where
  // more follows.
  for (const Case& c : {Case{"/p/a.raw", true}, Case{"/p/a.RAW", true}, Case{"/p/a.Raw", true}, Case{".raw", true},
                        Case{"/p/a.raw2", false}, Case{"/p/a.raw.bak", false}, Case{"raw", false}, Case{"", false}}) {
    std::string bytes = "anything at all";
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.SetPath(ZcString(c.path));
    ZcCodecRaw codec;
    // The class name and the code start with values Identify would not write, so a refusal can be
    // seen to leave both as they were.
    ZcString className("unchanged");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.taken) << c.path;
    EXPECT_EQ(className.Std(), c.taken ? "ZcImage" : "unchanged") << c.path;
    EXPECT_EQ(code, c.taken ? ZcFourCC("RAW ") : 7u) << c.path;
  }
  ZcCodecRaw codec;
  const CodecFileTypes types = codec.GetFileTypes(true);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].displayName.Std(), "RAW File");
  EXPECT_EQ(types[0].extension.Std(), "raw");
  // The type code and the file code share the bytes 52 41 57, "RAW" in ASCII, and differ in the
  // last one: zero here, a space (0x20) in the file code.
  EXPECT_EQ(types[0].typeCode, 0x52415700u);
  EXPECT_EQ(types[0].fileCode, 0x52415720u);
  EXPECT_EQ(codec.GetType(), 0x52415700u);
  EXPECT_TRUE(codec.NeedsFreshInstance());
  for (const char* name : {"ZcImage", "ZcImageList", "zcimage"}) {
    // Both flags start opposite to the expected answer, so each must really be written. They are
    // written for refused names too; the return value alone tells whether the class is accepted.
    // Unlike the file extension, the class name is matched with its letter case.
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &canOpen, &canSave), std::string(name) == "ZcImage");
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
  }
}

// --- Records made for new files -------------------------------------------------------------

class RawRecordTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    // SetUp runs after the fixture's members are built, so m_Registry took its snapshot before
    // these two classes were registered.
    ZcRawSpec::RegisterClass(true);
    ZcRawPref::RegisterClass(true);
  }

  // The preference classes are registered before the snapshot, which must
  // not take them away again.
  struct PrefClassesFirst {
    PrefClassesFirst() { RegisterPrefClassesOnce(); }
  } m_PrefClasses;
  // Members are built in the order they are declared, so this has to stay below m_PrefClasses.
  ZcClassRegistrySnapshot m_Registry;
  PrefListener m_Shown{"RFsw"};
};

// The length is turned into pixels by the bytes a pixel takes, then shared out in the proportions
// of the last record listed, or as a square when the list is empty.
TEST_F(RawRecordTest, TheSizeEstimateKeepsTheStartingAspect) {
  struct Case {
    int32_t lastWidth;  // 0: an empty list
    int32_t lastHeight;
    uint8_t type;
    int32_t depth;
    int64_t length;
    int32_t width;
    int32_t height;
  };
  // The expected sizes fit a width rounded down and a height that is the pixel count divided by
  // it. 3000 bytes of RGB are 1000 pixels: the root is 31.6, so 31, and 1000 / 31 gives 32.
  // 1228800 bytes of 16-bit grey are 614400 pixels, which at 640:480 give 905 and 678. A 1 x 1
  // record does not lead to a square but to 408 x 816. Too little data, or a depth of zero or
  // below, ends at 2 x 2. Depth 1 counts as a whole byte per sample.
  const Case cases[] = {
      {0, 0, RawRgb, 8, 196608, 256, 256},
      {0, 0, RawRgb, 8, 1000000, 577, 577},
      {0, 0, RawRgb, 8, 3000, 31, 32},
      {640, 480, RawGray, 16, 1228800, 905, 678},
      {1, 1, RawRgb, 8, 1000000, 408, 816},
      {0, 0, RawRgb, 8, 1, 2, 2},
      {256, 256, RawRgb, 0, 1000000, 2, 2},
      {256, 256, RawGray, -8, 1000000, 2, 2},
      {256, 256, RawGray, 1, 2147483647, 46340, 46341},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ZcSerialRawSpecList& list = GetRawSpecList();
    list.clear();
    if (c.lastWidth != 0) {
      ZcPtr<ZcRawSpec> last = ZcMake<ZcRawSpec>();
      last->Wid = c.lastWidth;
      last->Hgt = c.lastHeight;
      last->Type = static_cast<ZcRgbType>(c.type);
      last->Depth = c.depth;
      list.push_back(last);
    }
    ZcCodecRaw codec;
    const ZcRawSpec* spec = codec.FindOrCreateSpec(ZcString("/p/new.raw"), c.length);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->Wid.Value(), c.width);
    EXPECT_EQ(spec->Hgt.Value(), c.height);
    EXPECT_EQ(spec->Sz.Value(), c.length);
    // The pointer returned is not the caller's to release: it points at the record the list holds.
    EXPECT_EQ(spec, list.back().Get());
  }
}

TEST_F(RawRecordTest, AFirstReadMakesOneRecordAndListedPathsAreUsedAsTheyStand) {
  ZcSerialRawSpecList& list = GetRawSpecList();
  ZcCodecRaw codec;
  // The list owns the record and stores smart pointers, so `made` stays good when a second record
  // is added below, as long as the first is not removed.
  ZcRawSpec* made = codec.FindOrCreateSpec(ZcString("/p/a.raw"), 196608);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(made->Path.Value().Std(), "/p/a.raw");
  EXPECT_EQ(made->Type.Value(), RawRgb);
  EXPECT_EQ(made->Order.Value(), RawInterleaved);
  EXPECT_EQ(made->Depth.Value(), 8);
  EXPECT_EQ(made->Offset.Value(), 0);
  EXPECT_EQ(made->Sz.Value(), 196608);
  EXPECT_EQ(m_Shown.heard, std::vector<std::string>{"RFsw=bool:Y"});

  // Listed: used unchanged whatever the length now, nothing sent.
  EXPECT_EQ(codec.FindOrCreateSpec(ZcString("/p/a.raw"), 5), made);
  EXPECT_EQ(made->Sz.Value(), 196608);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(m_Shown.heard.size(), 1u);

  // The next new record takes the last one's layout, offset included; a
  // path differing in letter case is another file.
  made->Offset = 1024;
  made->Depth = 16;
  ZcRawSpec* next = codec.FindOrCreateSpec(ZcString("/p/A.raw"), 196608);
  EXPECT_NE(next, made);
  EXPECT_EQ(next->Offset.Value(), 1024);
  EXPECT_EQ(next->Depth.Value(), 16);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(m_Shown.heard.size(), 2u);
}

// A stream whose length is the one given, whatever it holds.
class RawLengthStream : public ZcMemoryStream {
 public:
  RawLengthStream(std::string& bytes, uint32_t length)
      : ZcMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()), false), m_Length(length) {}
  // Lets a test claim a length of 2 GiB while twelve bytes are held.
  uint32_t GetSize() override { return m_Length; }

 private:
  uint32_t m_Length;
};

TEST_F(RawRecordTest, ReadStoresTheImageAsResultAndPreviewOrRefusesAFileTooLong) {
  CodecChoiceScope program;
  ZcShellCapture shell;
  std::string bytes = RawBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  {
    // 2147483648 is one more than a signed 32-bit integer can hold; the estimate test above still
    // accepts 2147483647.
    RawLengthStream stream(bytes, 2147483648u);
    stream.SetPath(ZcString("/p/huge.raw"));
    stream.Open();
    ZcCodecRaw codec;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    EXPECT_FALSE(codec.Read(stream, result, info, nullptr));
    EXPECT_EQ(result, nullptr);
    // The refusal comes before any record is made, so a file that cannot be read leaves no entry
    // in the settings list.
    EXPECT_TRUE(GetRawSpecList().empty());
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Raw file too large");
  }
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.SetPath(ZcString("/p/small.raw"));
  stream.Open();
  ZcCodecRaw codec;
  ZcPtr<ZcStreamable> result = ZcMake<ZcRawSpec>();  // replaced
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  EXPECT_TRUE(codec.Read(stream, result, info, nullptr));
  ZcImage* image = AsImage(result.Get());
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(GetRawSpecList().size(), 1u);
  const ZcRawSpec& spec = *GetRawSpecList()[0];
  // The same object, not an equal one: the record and the result share a single image, so a change
  // made through one would show in the other.
  EXPECT_EQ(spec.Preview().Get(), image);
  EXPECT_EQ(image->GetSizePoint(), ZcPoint(2, 2));  // 12 bytes: 4 pixels
  EXPECT_EQ(RawPixels(*image, false)[3], "10,11,12,255");
  EXPECT_EQ(info->imageSize, ZcPoint(2, 2));
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_FALSE(info->isSequence);
  EXPECT_DOUBLE_EQ(info->frameRate, 30.0);
}

// A raw file that ends before its samples (an empty one, or one no longer
// than the offset its record names) holds no pixel and gives no picture, as
// every reader's file cut before its first pixel does; a byte of samples
// gives part of one.
TEST_F(RawRecordTest, AFileThatEndsBeforeItsSamplesGivesNoPicture) {
  CodecChoiceScope program;
  ZcShellCapture shell;
  const struct {
    const char* path;
    int32_t offset;
    size_t length;
    bool picture;
  } cases[] = {
      {"/p/empty.raw", 0, 0, false},
      {"/p/one.raw", 0, 1, true},
      {"/p/offset.raw", 12, 12, false},
      {"/p/past-the-offset.raw", 12, 13, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ZcSerialRawSpecList& list = GetRawSpecList();
    // The record is listed under the stream's own path, so Read finds it and uses its 2 x 2 size.
    // Without it the size would be estimated from the length and the cases would no longer be
    // short.
    list.clear();
    ZcPtr<ZcRawSpec> record = ZcMake<ZcRawSpec>();
    record->Path.SetValue(ZcString(c.path));
    record->Type = RawRgb;
    record->Order = RawInterleaved;
    record->Depth = 8;
    record->Offset = c.offset;
    record->Wid = 2;
    record->Hgt = 2;
    list.push_back(record);
    std::string bytes(c.length, '\x40');
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.SetPath(ZcString(c.path));
    stream.Open();
    ZcCodecRaw codec;
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    // 2 x 2 pixels take 12 bytes after the offset: none of these is whole.
    EXPECT_FALSE(codec.Read(stream, result, info, nullptr));
    // The return value and the result are separate answers: Read reports failure in all four
    // cases, yet one byte past the offset is enough for a picture to be handed over.
    EXPECT_EQ(AsImage(result.Get()) != nullptr, c.picture);
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(RawPreviewTest, EachLoadMakesANewImageAndAMissingFileAClearOne) {
  CodecChoiceScope program;
  ZcShellCapture shell;
  ZcRawSpec spec;
  spec.Path.SetValue(ZcString("/no/such/folder/picture.raw"));
  spec.Wid = 3;
  spec.Hgt = 2;
  spec.LoadPreview();
  ASSERT_NE(spec.Preview(), nullptr);
  EXPECT_EQ(spec.Preview()->GetSizePoint(), ZcPoint(3, 2));
  EXPECT_EQ(RawPixels(*spec.Preview(), false), std::vector<std::string>(6, "0,0,0,255"));
  EXPECT_GE(shell.Shown().size(), 1u);  // the file stream's 'FInf'
  ZcImage* first = spec.Preview().Get();
  // The duplicate shares the preview and so keeps the first image alive. Otherwise the next load
  // could place its image at the freed address and the comparison of pointers would mean nothing.
  const ZcPtr<ZcRawSpec> copy = ZcPtr<ZcRawSpec>::Adopt(spec.Duplicate());
  spec.LoadPreview();
  EXPECT_NE(spec.Preview().Get(), first);
  EXPECT_EQ(copy->Preview().Get(), first);
  // No size: no preview.
  spec.Wid = 0;
  // Loading with no width also drops the preview made before, so an outdated picture does not stay
  // with the record.
  spec.LoadPreview();
  EXPECT_EQ(spec.Preview(), nullptr);
}

}  // namespace
