// The Iraw and Ishape codecs: identification and the codec objects, Iraw
// files built byte by byte (no tool writes them), and Ishape texts from the
// line rules to the drawn pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecIraw.h"
#include "codecs/more/ZcCodecIsh.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPolyPolygon.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/support/TestSupport.h"

namespace {

// --- Building files ------------------------------------------------------------

std::string Le32(int64_t value) {
  std::string bytes;
  // The bytes come out lowest first, so 800 (0x320) becomes 20 03 00 00. The 64-bit parameter lets
  // a test pass -1 as well, which comes out as FF FF FF FF.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// Taking ints lets callers write values such as 0xFF without a cast, and zero bytes are kept,
// which a string built from a plain literal would end at.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Signature, width and height (little-endian), then the rest as given.
std::string Iraw(const char* signature, int64_t width, int64_t height, const std::string& rest) {
  // Exactly four bytes are taken from the signature, so a short name has to be padded by the
  // caller, as in "I8  ". The header before `rest` is therefore 12 bytes long.
  return std::string(signature, 4) + Le32(width) + Le32(height) + rest;
}

// 256 RGB entries; entry i grey i unless `change` alters it.
std::string RampPalette(bool descending = false) {
  std::string bytes;
  // Red, green and blue of an entry are equal either way. Descending, entry 0 is 255 and entry 255
  // is 0: still greys, but no longer the ramp that has index and grey value agree.
  for (int i = 0; i < 256; ++i) bytes += std::string(3, static_cast<char>(descending ? 255 - i : i));
  return bytes;
}

// What one codec read left behind. `answer` and `object` have to be checked separately: a file cut
// among its rows answers false and still stores an image.
struct Read {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  uint32_t endPosition = 0;
  // The pointer is borrowed from `object`, so it may be used only while this Read is alive.
  ZcImage* Image() const { return AsImage(object.Get()); }
};

// Runs one codec of the given class over the bytes and gathers all its results. The stream works
// on a local copy because it takes a writable pointer and `bytes` is const.
template <typename Codec>
Read ReadWith(const std::string& bytes, bool withInfo = true) {
  CodecChoiceScope program;  // the image classes the readers make
  Read read;
  // Without info the codec is handed a null pointer, and `read.info` may be null afterwards, so a
  // test that passes false must not look into it.
  if (!withInfo) read.info = ZcPtr<ZcStreamingInfo>();
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  Codec codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  // Taken whatever the answer was, so a test can check how far the codec read, for instance that
  // it stopped before trailing bytes.
  read.endPosition = stream.Tell();
  return read;
}

Read ReadIraw(const std::string& bytes) { return ReadWith<ZcCodecIraw>(bytes); }

// Only red is looked at, so the result describes the whole pixel just where red, green and blue
// agree, as in grey and 1-bit images.
std::vector<int> GreyRow(ZcImage& image, int32_t y) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  std::vector<int> values;
  for (int32_t x = 0; x < width; ++x) values.push_back(image.GetPixelRgba32(x, y).red);
  return values;
}

// --- Identification and the codec objects -----------------------------------------

TEST(IrawIshapeCodecTest, EachCodecIdentifiesItsOwnSignatureOnlyAndLeavesThePosition) {
  // The sizes are given apart from the texts because one case holds zero bytes, at which a plain C
  // string would end: "I8" followed by two zeros must not pass for "I8" followed by two blanks.
  const struct {
    const char* bytes;
    size_t size;
    bool iraw;
    bool ishape;
  } cases[] = {
      {"I8  ........", 12, true, false},   {"I24 ........", 12, true, false},  {"I1  ........", 12, true, false},
      {"i8  ........", 12, false, false},  {"I8\0\0........", 12, false, false}, {"I16 ........", 12, false, false},
      {"I1 ", 3, false, false},            {"ISHAPE", 6, false, true},           {"ISHAPE\n1 2\n", 11, false, true},
      {"ishape\n", 7, false, false},       {"Ishape\n", 7, false, false},        {" ISHAPE\n", 8, false, false},
      {"ISHAP", 5, false, false},          {"", 0, false, false},
  };
  for (const auto& c : cases) {
    const std::string bytes(c.bytes, c.size);
    SCOPED_TRACE(bytes);
    for (const bool iraw : {true, false}) {
      std::string copy = bytes;
      ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
      stream.Open();
      // Starting in the middle shows two things at once: the signature is looked for at the start
      // of the stream, not at the current position, and the position is put back. For a 12-byte
      // case the stream stands at 6 before and after.
      stream.Seek(static_cast<uint32_t>(copy.size() / 2));
      ZcCodecIraw irawCodec;
      ZcCodecIsh ishapeCodec;
      // The cast on one branch gives both the common type ZcCodec&. Without it the two unrelated
      // codec classes could not stand in one conditional expression.
      ZcCodec& codec = iraw ? static_cast<ZcCodec&>(irawCodec) : ishapeCodec;
      // Marker values: a codec that does not recognise the bytes must leave both outputs as they
      // were, so "untouched" and 7 have to survive a refusal.
      ZcString className("untouched");
      uint32_t code = 7;
      const bool expected = iraw ? c.iraw : c.ishape;
      EXPECT_EQ(codec.Identify(stream, className, code), expected) << codec.ClassName().Std();
      EXPECT_EQ(stream.Tell(), copy.size() / 2) << "Identify moved the stream";
      EXPECT_EQ(className.Std(), expected ? "ZcImage" : "untouched");
      EXPECT_EQ(code, !expected ? 7u : iraw ? ZcFourCC("IRAW") : ZcFourCC("ISH "));
    }
  }
}

// The layout's message table: "I-Shape" under 'ISH', "I-Raw" under 'IRAW',
// nothing under 'IRW '.
class LayoutTexts : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    if (id == ZcFourCC("ISH ")) return ZcString("I-Shape");
    if (id == ZcFourCC("IRAW")) return ZcString("I-Raw");
    return fallback;
  }
};

// Checks the fixed answers of both codecs: file types, accepted class, refusal to write, new
// instances, and the description looked up through the shell services.
TEST(IrawIshapeCodecTest, OpenedOnlyUnderTheirFileTypesAndNamedFromTheLayout) {
  ZcCodecIraw iraw;
  ZcCodecIsh ishape;
  const CodecFileTypes irawTypes = iraw.GetFileTypes(false);
  ASSERT_EQ(irawTypes.size(), 3u);
  const char* extensions[] = {"irw", "i8", "i24"};
  const uint32_t fileCodes[] = {ZcFourCC("Iraw"), ZcFourCC("i8  "), ZcFourCC("i24 ")};
  // The three lists run in parallel. Extension and file code differ from entry to entry, while the
  // display name and the type code 'IRW ' are shared.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(irawTypes[i].displayName.Std(), "Iraw");
    EXPECT_EQ(irawTypes[i].extension.Std(), extensions[i]);
    EXPECT_EQ(irawTypes[i].typeCode, ZcFourCC("IRW "));
    EXPECT_EQ(irawTypes[i].fileCode, fileCodes[i]);
  }
  const CodecFileTypes ishapeTypes = ishape.GetFileTypes(false);
  ASSERT_EQ(ishapeTypes.size(), 1u);
  EXPECT_EQ(ishapeTypes[0].displayName.Std(), "Ishape");
  EXPECT_EQ(ishapeTypes[0].extension.Std(), "ish");
  EXPECT_EQ(ishapeTypes[0].typeCode, ZcFourCC("ISH "));
  EXPECT_EQ(ishapeTypes[0].fileCode, ZcFourCC("ISH "));
  for (ZcCodec* codec : {static_cast<ZcCodec*>(&iraw), static_cast<ZcCodec*>(&ishape)}) {
    SCOPED_TRACE(codec->ClassName().Std());
    EXPECT_TRUE(codec->GetFileTypes(true).empty());
    EXPECT_FALSE(codec->NeedsFreshInstance());
    for (const char* className : {"ZcImage", "ZcAnyClass", "zcimage"}) {
      // Both flags start as the opposite of what is expected, so the codec has to set them itself.
      // It does so even for a class it turns down, and "zcimage" shows that the name is compared
      // with its case.
      bool canOpen = false;
      bool canSave = true;
      EXPECT_EQ(codec->AcceptsClass(ZcString(className), &canOpen, &canSave), std::string(className) == "ZcImage");
      EXPECT_TRUE(canOpen);
      EXPECT_FALSE(canSave);
    }
    // Both flag pointers are optional; a caller interested only in the answer passes null.
    EXPECT_TRUE(codec->AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
    // Never written, whatever is offered.
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(2, 2));
    ZcMemoryStream stream;
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    // The first call offers a real image and the second none. Both must return false, and the
    // position of 0 afterwards shows that nothing was written before the refusal.
    EXPECT_FALSE(codec->Write(stream, image.Get(), info, nullptr));
    EXPECT_FALSE(codec->Write(stream, nullptr, info, nullptr));
    EXPECT_EQ(stream.Tell(), 0u);
    // CreateInstance hands over a new object that the caller owns, so it is adopted here to be
    // released at the end of the round.
    ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec->CreateInstance());
    EXPECT_EQ(copy->ClassName(), codec->ClassName());
  }
  EXPECT_EQ(iraw.GetType(), ZcFourCC("IRW "));
  EXPECT_EQ(ishape.GetType(), ZcFourCC("ISH "));

  ZcShellCapture noTable;
  EXPECT_EQ(ishape.TypeDescription().Std(), "");
  LayoutTexts layout;
  // `layout` is a local object, so the previous services must be back in place before it goes out
  // of scope. The checks in between are EXPECT and not ASSERT, because an ASSERT that fails would
  // return before the restoring call.
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(ishape.TypeDescription().Std(), "I-Shape");
  // The table has an entry for 'IRAW', but this codec's type is 'IRW ', so its description stays
  // empty even with the layout installed, while its type name is the code itself.
  EXPECT_EQ(iraw.TypeDescription().Std(), "");
  EXPECT_EQ(iraw.TypeName().Std(), "IRW ");
  InstallShellServices(previous);
}

// --- Iraw --------------------------------------------------------------------------

TEST(IrawReadTest, TwentyFourBitRowsFollowEachOtherUnpadded) {
  // 18 bytes: "I24 ", width 2, height 1, red then green.
  const Read pair = ReadIraw(Iraw("I24 ", 2, 1, Bytes({0xFF, 0, 0, 0, 0xFF, 0})));
  // ASSERT is used where later lines depend on the result: going on without an image would
  // dereference a null pointer.
  ASSERT_TRUE(pair.answer);
  ZcImage* image = pair.Image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixelType(), ZcFourCC("RG24"));
  EXPECT_TRUE(PixelIs(*image, 0, 0, {0, 0, 255, 255}));  // blue, green, red, alpha
  EXPECT_TRUE(PixelIs(*image, 1, 0, {0, 255, 0, 255}));
  EXPECT_EQ(pair.info->imageSize, ZcPoint(2, 1));
  EXPECT_EQ(pair.info->frameCount, 1);

  // Width 3: rows of 9 bytes, the second starting right after the first.
  std::string rows;
  // Byte i holds 10 * i. Row 1 starts at byte 9, so its first pixel is 90, 100, 110 in file order,
  // and its last starts at byte 15 with 150, 160, 170. Rows padded to 12 bytes would give other
  // values.
  for (int i = 0; i < 18; ++i) rows += static_cast<char>(10 * i);
  const Read three = ReadIraw(Iraw("I24 ", 3, 2, rows));
  ASSERT_TRUE(three.answer);
  EXPECT_TRUE(PixelIs(*three.Image(), 0, 1, {110, 100, 90, 255}));
  EXPECT_TRUE(PixelIs(*three.Image(), 2, 1, {170, 160, 150, 255}));
}

TEST(IrawReadTest, OneBitRowsAreWholeBytesOfBlackAndWhite) {
  // The highest bit is the leftmost pixel and a set bit is white. 0xA0 is 1010 0000 and gives the
  // first eight pixels; the top two bits of 0xC0 give the last two, and its other six bits are
  // padding.
  const Read ten = ReadIraw(Iraw("I1  ", 10, 1, Bytes({0xA0, 0xC0})));
  ASSERT_TRUE(ten.answer);
  EXPECT_EQ(ten.Image()->GetPixelType(), ZcFourCC("GraB"));
  EXPECT_EQ(GreyRow(*ten.Image(), 0), (std::vector<int>{255, 0, 255, 0, 0, 0, 0, 0, 255, 255}));
  // Width 8 takes one byte a row, width 9 two.
  const Read eight = ReadIraw(Iraw("I1  ", 8, 2, Bytes({0x01, 0x80})));
  ASSERT_TRUE(eight.answer);
  // Row 1 is the second byte, 0x80, so only its first pixel is white. A reader that took two bytes
  // a row would not find it there.
  EXPECT_EQ(GreyRow(*eight.Image(), 1), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0}));
  const Read nine = ReadIraw(Iraw("I1  ", 9, 2, Bytes({0x00, 0x80, 0x80, 0x7F})));
  ASSERT_TRUE(nine.answer);
  EXPECT_EQ(GreyRow(*nine.Image(), 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 255}));
  // In the last byte, 0x7F, only the top bit belongs to the picture and it is clear. The seven set
  // bits after it are padding and must not show up anywhere.
  EXPECT_EQ(GreyRow(*nine.Image(), 1), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(IrawReadTest, EightBitFilesAreGreyForTheRampAndPaletteImagesOtherwise) {
  const std::string pixels = Bytes({0, 7, 128, 255});
  const Read grey = ReadIraw(Iraw("I8  ", 4, 1, RampPalette() + pixels));
  ASSERT_TRUE(grey.answer);
  EXPECT_EQ(grey.Image()->GetPixelType(), ZcFourCC("GraB"));
  EXPECT_EQ(GreyRow(*grey.Image(), 0), (std::vector<int>{0, 7, 128, 255}));

  std::string almost = RampPalette();
  // One step in the very last palette byte, offset 767, is enough to make the file a palette
  // image, so the comparison with the ramp has to cover all 768 bytes.
  almost[3 * 255 + 2] = static_cast<char>(254);  // entry 255: 255, 255, 254
  for (const std::string& palette : {almost, RampPalette(true)}) {
    const Read indexed = ReadIraw(Iraw("I8  ", 4, 1, palette + pixels));
    ASSERT_TRUE(indexed.answer);
    ZcImage* image = indexed.Image();
    EXPECT_EQ(image->GetPixelType(), ZcFourCC("IndC"));
    const ZcPalette* held = image->GetPalette();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->count, 256);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(held->entries[i].red, static_cast<uint8_t>(palette[3 * i])) << i;
      ASSERT_EQ(held->entries[i].blue, static_cast<uint8_t>(palette[3 * i + 2])) << i;
      ASSERT_EQ(held->entries[i].alpha, 255) << i;
    }
    // Pixel 3 has index 255, so its colour comes from the last entry: blue is 254 with the nearly
    // grey palette and 0 with the descending one.
    EXPECT_EQ(image->GetPixelRgba32(3, 0).blue, static_cast<uint8_t>(palette[3 * 255 + 2]));
  }

  // 1 x 1: 12 + 768 + 1 = 781 bytes, and nothing more is read.
  const std::string one = Iraw("I8  ", 1, 1, RampPalette() + Bytes({42}));
  ASSERT_EQ(one.size(), 781u);
  // The extra text after the last row must neither spoil the answer nor be consumed.
  const Read single = ReadIraw(one + "trailing bytes");
  ASSERT_TRUE(single.answer);
  EXPECT_EQ(GreyRow(*single.Image(), 0), std::vector<int>{42});
  EXPECT_EQ(single.endPosition, 781u) << "the stream stands right after the last row";
}

TEST(IrawReadTest, SizesAreLittleEndianAndOutsideOneTo49999AreRefused) {
  // 20 03 00 00 is 800.
  const Read wide = ReadIraw(Iraw("I1  ", 800, 1, std::string(100, '\xFF')));
  ASSERT_TRUE(wide.answer);
  int32_t width = 0, height = 0;
  wide.Image()->GetSize(width, height);
  EXPECT_EQ(width, 800);
  // 49999 pixels of one bit take 6249.875 bytes, rounded up to 6250, so the largest accepted side
  // is tested with a complete row.
  const Read limit = ReadIraw(Iraw("I1  ", 49999, 1, std::string(6250, '\0')));
  EXPECT_TRUE(limit.answer);
  for (const int64_t side : {int64_t{0}, int64_t{-1}, int64_t{50000}, int64_t{0x7FFFFFFF}}) {
    // Each refused side is tried once as width and once as height, with 1 for the other, so that
    // both fields are seen to be checked.
    for (const bool across : {true, false}) {
      SCOPED_TRACE(testing::Message() << side << (across ? " wide" : " high"));
      ZcShellCapture shell;
      const Read refused = ReadIraw(Iraw("I24 ", across ? side : 1, across ? 1 : side, std::string(300, '\0')));
      EXPECT_FALSE(refused.answer);
      EXPECT_FALSE(refused.object) << "an image was stored";
    }
  }
}

TEST(IrawReadTest, ACutFileGivesItsRowsAndTheRestStaysBlack) {
  std::string rows;
  for (int i = 0; i < 4 * 3 * 3; ++i) rows += static_cast<char>(200);
  // Three rows of four pixels, cut inside the second row.
  const std::string whole = Iraw("I24 ", 4, 3, rows);
  // The cut leaves the 12-byte header, the first row of 12 bytes and 5 bytes of the second. That
  // is all of pixel (0, 1) plus red and green of pixel (1, 1), whose blue is missing.
  const Read cut = ReadIraw(whole.substr(0, 12 + 12 + 5));
  EXPECT_FALSE(cut.answer) << "a cut file read as whole";
  ZcImage* image = cut.Image();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(PixelIs(*image, 3, 0, {200, 200, 200, 255}));
  EXPECT_TRUE(PixelIs(*image, 0, 1, {200, 200, 200, 255}));
  EXPECT_EQ(image->GetPixelRgba32(1, 1).red, 200);
  EXPECT_EQ(image->GetPixelRgba32(1, 1).blue, 0) << "the missing byte reads as 0";
  // The last row was never reached, yet its pixels are opaque black and not transparent: alpha is
  // 255.
  EXPECT_TRUE(PixelIs(*image, 3, 2, {0, 0, 0, 255}));
  // A picture the file could never fill is refused before it is made,
  // though its rows take little: 8000 x 1000 1-bit rows are 1 MB, the
  // picture of a byte a pixel 8 MB, in 2 bytes.
  {
    ZcShellCapture shell;
    const Read large = ReadIraw(Iraw("I1  ", 8000, 1000, std::string(2, '\xFF')));
    EXPECT_FALSE(large.object);
    // The count has to be certain before the first message is indexed, and it also shows that the
    // refusal is reported only once.
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[0].text.Std(), "The data asks for 250000 bytes but holds only 2.");
  }
  // Cut inside the header or the palette, before any pixel: nothing to
  // make an image of.
  EXPECT_FALSE(ReadIraw(whole.substr(0, 8)).object);
  // 30 bytes are just ten of the 256 palette entries, so the file ends well before the first pixel
  // index.
  const Read inPalette = ReadIraw(Iraw("I8  ", 2, 1, RampPalette().substr(0, 30)));
  EXPECT_FALSE(inPalette.answer);
  EXPECT_FALSE(inPalette.object);
}

TEST(IrawReadTest, DamagedFilesEndCleanly) {
  // The four seeds take different ways through the reader: 24-bit rows, 1-bit rows with padding,
  // 8-bit with a palette to keep, and 8-bit with the grey ramp. Each is complete before it is
  // damaged.
  for (const std::string& bytes :
       {Iraw("I24 ", 2, 1, Bytes({0xFF, 0, 0, 0, 0xFF, 0})), Iraw("I1  ", 10, 3, std::string(6, '\xA5')),
        Iraw("I8  ", 3, 2, RampPalette(true) + "abcdef"), Iraw("I8  ", 3, 2, RampPalette() + "abcdef")}) {
    RunDamageTest("damaged.i24", bytes);
  }
}

// --- Ishape ------------------------------------------------------------------------

ZcPolyPolygon PolygonsOf(const std::string& text) {
  std::string copy = text;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ZcPolyPolygon shapes;
  ReadIshapePolygons(stream, shapes);
  // Checked for each text that goes through here, so the tests below also show that the reader
  // never stops early at a line it cannot use.
  EXPECT_EQ(stream.Tell(), copy.size()) << "the text was not read to its end";
  return shapes;
}

using Points = std::vector<std::vector<std::pair<double, double>>>;

// Flattens the polygons to plain x, y pairs that can be compared with ==. z is dropped, and a
// polygon without points would still appear as an empty list, so it could not go unnoticed.
Points PointsOf(const ZcPolyPolygon& shapes) {
  Points points;
  for (const ZcPolygon& polygon : shapes) {
    points.emplace_back();
    for (const ZcDPoint3d& p : polygon) points.back().emplace_back(p.x, p.y);
  }
  return points;
}

TEST(IshapeTextTest, TheHeaderLineIsSwallowedAndBlankLinesEndPolygons) {
  // The first line after the magic one is the header, even when it looks
  // like a point.
  EXPECT_EQ(PointsOf(PolygonsOf("ISHAPE\n0 0\n100 0\n100 100\n0 0\n")),
            (Points{{{100, 0}, {100, 100}, {0, 0}}}));
  // Empty lines and comments before the header are skipped; in CR LF text an
  // empty line holds a CR and is the header.
  EXPECT_EQ(PointsOf(PolygonsOf("ISHAPE * magic\n\n* note\nheader\n1 2\n")), (Points{{{1, 2}}}));
  EXPECT_EQ(PointsOf(PolygonsOf("ISHAPE\r\n\r\n1 2\r\n")), (Points{{{1, 2}}}));
  // Two blank lines end one polygon; a one-point polygon counts.
  EXPECT_EQ(PointsOf(PolygonsOf("ISHAPE\nh\n1 1\n2 2\n\n\n3 3\n")), (Points{{{1, 1}, {2, 2}}, {{3, 3}}}));
  // Nothing after the magic line, or after the header: no polygons.
  EXPECT_TRUE(PolygonsOf("ISHAPE").empty());
  EXPECT_TRUE(PolygonsOf("ISHAPE\nheader only").empty());
}

TEST(IshapeTextTest, EachBodyLineAddsAPointEndsThePolygonOrIsPassedOver) {
  // The line under test stands between the points 1 1 and 2 2. It either adds a point between
  // them, leaves them in one polygon, or splits them into two.
  const Points added = {{{1, 1}, {3, 4}, {2, 2}}};
  const Points goesOn = {{{1, 1}, {2, 2}}};
  const Points ended = {{{1, 1}}, {{2, 2}}};
  // A second number may follow without a blank, so "1-2" is the point 1, -2. The lone character
  // "7" ends the polygon just as an empty line or a lone CR does, whereas a lone "*" is a comment
  // and two blanks are merely passed over.
  const struct {
    const char* line;
    Points polygons;
  } cases[] = {
      {"3 4 * corner", added},
      {"* 3 4", goesOn},
      {"12.5 -3e1", {{{1, 1}, {12.5, -30}, {2, 2}}}},
      {"3 4\r", added},
      {"1-2", {{{1, 1}, {1, -2}, {2, 2}}}},
      {"7", ended},
      {"", ended},
      {"\r", ended},
      {"*", goesOn},
      // Lines from which two finite numbers cannot be read add nothing and
      // end nothing.
      {"1,2", goesOn},
      {"words", goesOn},
      {"nan 5", goesOn},
      {"5 inf", goesOn},
      {"  ", goesOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PointsOf(PolygonsOf(std::string("ISHAPE\nheader\n1 1\n") + c.line + "\n2 2\n")), c.polygons);
  }
  // The last bytes without an LF are a line like any other.
  EXPECT_EQ(PointsOf(PolygonsOf("ISHAPE\nh\n1 1\n5 6")), (Points{{{1, 1}, {5, 6}}}));
}

// Returns the points of the first polygon only, after fitting all of them together; `points` must
// therefore hold at least one polygon.
std::vector<std::pair<double, double>> Fitted(const Points& points, int32_t width = 800, int32_t height = 600) {
  ZcPolyPolygon shapes;
  for (const auto& polygon : points) {
    ZcPolygon outline;
    for (const auto& p : polygon) outline.push_back(ZcDPoint3d(p.first, p.second, 0.0));
    shapes.AddPolygon(outline);
  }
  FitIshapePolygons(shapes, width, height);
  return PointsOf(shapes).front();
}

void ExpectNear(const std::vector<std::pair<double, double>>& actual,
                const std::vector<std::pair<double, double>>& expected) {
  // The sizes must agree before both lists are indexed together. A failure here leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 0.01) << "point " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 0.01) << "point " << i;
  }
}

TEST(IshapeTextTest, ShapesAreFittedTenPixelsInWithYUpAndTheOriginInTheBounds) {
  // The height limits the scale: 578 pixels for 100 units, or 5.78 a unit. x runs from 110 to 688,
  // centred on 399, and y is turned over, so 0 lands at 588 and 100 at 10.
  ExpectNear(Fitted({{{0, 0}, {100, 100}}}), {{110, 588}, {688, 10}});
  // Wide: centred across the height.
  ExpectNear(Fitted({{{0, 0}, {1000, 100}}}), {{10, 328.45}, {788, 269.55}});
  // Under 20 pixels across once fitted: the inset crosses, and that
  // direction comes out mirrored.
  ExpectNear(Fitted({{{0, 0}, {1000, 10}}}), {{10, 292.495}, {788, 305.505}});
  // The tall counterpart: x is the narrow direction here, so x 0 lands to the right of x 10, with
  // 15.01 pixels between them.
  ExpectNear(Fitted({{{0, 0}, {10, 1000}}}), {{406.505, 588}, {391.495, 10}});
  // The bounds take in the origin: a square between 200 and 300 lands in
  // the upper right of the fitted area.
  ExpectNear(Fitted({{{200, 200}, {300, 300}}}), {{495.33, 202.67}, {688, 10}});
  // Bounds without a width (every x 0): x goes to the middle of the target.
  const auto flat = Fitted({{{0, 0}, {0, 100}}});
  // A division by the zero width would leave NaN or infinity. This comparison fails for NaN, and
  // so do the range checks below, which infinity cannot pass either.
  EXPECT_DOUBLE_EQ(flat[0].first, flat[1].first);
  for (const auto& p : flat) {
    EXPECT_TRUE(p.first >= 0 && p.first < 800) << p.first;
    EXPECT_TRUE(p.second >= 0 && p.second < 600) << p.second;
  }
}

// The order is blue, green, red, alpha, so a leading 255 with full alpha is blue and not red.
constexpr Bgra kBlue{255, 0, 0, 255};
constexpr Bgra kWhite{255, 255, 255, 255};
constexpr Bgra kClear{255, 255, 255, 0};

TEST(IshapeReadTest, TheWorkedSquareIsBlueInsideAWhiteOutlineOnAClearCanvas) {
  // The first and last points are the same, which closes the outline. Fitted to 800 x 600, the
  // square spans x 110 to 688 and y 10 to 588, and the pixels checked below follow from these
  // edges.
  const std::string square = "ISHAPE\nsquare\n0 0\n100 0\n100 100\n0 100\n0 0\n";
  const Read read = ReadWith<ZcCodecIsh>(square, false);
  ASSERT_TRUE(read.answer);
  ZcImage* image = read.Image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixelType(), ZcFourCC("Rgba"));
  int32_t width = 0, height = 0;
  image->GetSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_TRUE(PixelIs(*image, 399, 299, kBlue));
  // The middle of each side is white. The next pixel outward is still clear, and the next inward,
  // checked at the left and the top, is already blue, so the outline is one pixel wide.
  for (const auto& p : {std::make_pair(110, 299), {688, 299}, {399, 10}, {399, 588}})
    EXPECT_TRUE(PixelIs(*image, p.first, p.second, kWhite));
  for (const auto& p : {std::make_pair(109, 299), {689, 299}, {399, 9}, {399, 589}, {0, 0}, {799, 599}})
    EXPECT_TRUE(PixelIs(*image, p.first, p.second, kClear));
  for (const auto& p : {std::make_pair(111, 299), {399, 11}}) EXPECT_TRUE(PixelIs(*image, p.first, p.second, kBlue));

  // Without its closing point the square has no left side and is not
  // filled.
  const Read open = ReadWith<ZcCodecIsh>("ISHAPE\nsquare\n0 0\n100 0\n100 100\n0 100\n", false);
  ASSERT_TRUE(open.answer);
  EXPECT_NE(open.Image()->GetPixelRgba32(399, 299).alpha, 255);
  EXPECT_TRUE(PixelIs(*open.Image(), 110, 299, kClear));
}

TEST(IshapeReadTest, TheCanvasIsTheInfosFrameSizeAndAnEmptyShapeLeavesItClear) {
  // A text with the magic word alone is a valid file without shapes: the read succeeds and gives a
  // canvas on which nothing is drawn.
  const Read empty = ReadWith<ZcCodecIsh>("ISHAPE");
  ASSERT_TRUE(empty.answer);
  int32_t width = 0, height = 0;
  empty.Image()->GetSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  for (const auto& p : {std::make_pair(0, 0), {400, 300}, {799, 599}})
    EXPECT_TRUE(PixelIs(*empty.Image(), p.first, p.second, kClear));
  EXPECT_FALSE(empty.info->isSequence);
  EXPECT_EQ(empty.info->frameCount, 1);
  EXPECT_EQ(empty.info->imageSize, ZcPoint(800, 600));
  EXPECT_DOUBLE_EQ(empty.info->frameRate, 30.0);

  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  // A frame size set before the read decides the canvas. The centre of the fitted square moves
  // with it, from 399, 299 to about 160, 100.
  info->frameSize = ZcPoint(320, 200);
  std::string text = "ISHAPE\nh\n0 0\n10 0\n10 10\n0 10\n0 0\n";
  ZcMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), false);
  stream.Open();
  ZcPtr<ZcStreamable> object;
  ZcCodecIsh codec;
  ASSERT_TRUE(codec.Read(stream, object, info, nullptr));
  AsImage(object.Get())->GetSize(width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_TRUE(PixelIs(*AsImage(object.Get()), 160, 100, kBlue));

  // A canvas the caller sets too large is refused with nothing stored.
  ZcShellCapture shell;
  info->frameSize = ZcPoint(2000000, 2000000);
  ZcPtr<ZcStreamable> refused;
  // The first read moved the stream, so it has to go back to the magic word. Then only the canvas
  // size is left as a reason for the refusal, and the separate `refused` pointer cannot be
  // confused with the earlier image.
  stream.Seek(0);
  EXPECT_FALSE(codec.Read(stream, refused, info, nullptr));
  EXPECT_FALSE(refused);
}

TEST(IshapeReadTest, DamagedTextsEndCleanly) {
  // Each read draws a whole canvas: every cut, and fewer changes than a
  // picture format gets.
  for (const std::string& text : {std::string("ISHAPE\r\n\r\n1 2\r\n3 4\r\n\r\n5 6 * x\r\n7 -8\r\n"),
                                  std::string("ISHAPE\nh\nnan 0\n0 0\n0 5\n\n1e300 -1e300\n2 2\n")}) {
    // The first text brings CR LF ends, an empty header line and a trailing comment. The second
    // has a line with nan, which adds no point, and finite coordinates of 1e300 that do reach the
    // fitting and drawing.
    RunDamageTest("damaged.ish", text, DamageSpan{text.size(), 40, true});
  }
}

}  // namespace
