// The Photoshop writer: one block of channel data byte for byte, the
// document's header, records and section lengths, the documents it refuses,
// a stream that fails, and what our reader, psd-tools and PIL make of the
// files it writes.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/common/PsdDocumentReading.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/PsdTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the writer on documents built in memory and compares its output with bytes laid out
// independently by `Header` and `Record`, then has the codec's own reader, psd-tools and PIL open
// the results. `WritePsd` is the common entry: it carries out the write and returns the codec's
// answer together with the bytes that reached the stream. The channel-data tests go below it and
// call the plane writer directly. Images come from `Picture`, where a misplaced sample is visible,
// or from `TwoPixels`, small enough to check by hand. `LayerEntry` and `WriterDocument` wrap them
// into the list structure the codec takes.
struct PsdWritten {
  bool answer = false;
  std::string bytes;
};

// The codec's write into a growing memory stream, or into a borrowed block
// of `room` bytes when it is given.
PsdWritten WritePsd(ZcStreamable* object, uint32_t room = 0) {
  // Declared before the stream that borrows it, so it is destroyed after the stream. With room 0
  // it stays empty and unused.
  std::vector<char> block(room);
  ZcPtr<ZcMemoryStream> stream =
      room ? ZcMake<ZcMemoryStream>(block.data(), room, false) : ZcMake<ZcMemoryStream>();
  stream->Open();
  // Set to the wrong order on purpose: the check after the write then proves that the codec itself
  // switched to big-endian. That check also runs for refused documents and failed writes.
  stream->SetLittleEndian(true);
  ZcCodecPsd codec;
  ZcPtr<ZcStreamingInfo> info;
  PsdWritten w;
  w.answer = codec.Write(*stream, object, info, nullptr);
  EXPECT_FALSE(stream->IsLittleEndian());
  // A borrowed block keeps its full size however little was written, so the stream position marks
  // where the output ends.
  w.bytes = room ? std::string(block.data(), stream->Tell()) : StreamBytes(*stream);
  return w;
}

ZcRgba32Pixel Pixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
  ZcRgba32Pixel p;
  p.blue = blue;
  p.green = green;
  p.red = red;
  p.alpha = alpha;
  return p;
}

// An Rgba32 image whose every sample differs from its neighbours'.
ZcPtr<ZcImage> Picture(int32_t width, int32_t height, int32_t seed) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // One step right changes blue, green, red and alpha by 7, 21, 35 and 77; one step down
      // changes them by 29, 87, 145 and 63 (319 modulo 256). Values wrap at a byte.
      const int32_t v = seed + x * 7 + y * 29;
      image->PutPixelRgba32(Pixel(static_cast<uint8_t>(v), static_cast<uint8_t>(v * 3 + 1),
                                  static_cast<uint8_t>(v * 5 + 2), static_cast<uint8_t>(40 + v * 11)),
                            x, y);
    }
  }
  return image;
}

// An Rgba32 image that hands out no row pointers, as tiled images do: its
// rows come through GetRow.
class RowlessImage : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  using ZcTypedImage<ZcRgba32Pixel>::ZcTypedImage;
  // A null pointer pushes the writer onto its GetRow path, while the pixels stay stored as in the
  // base class.
  void* GetRowPointer(int32_t /*y*/) override { return nullptr; }
};

// The 2 x 1 image of the channel-data examples: bytes 01 02 03 04 and 05 06
// 07 08 (blue, green, red, alpha).
ZcPtr<ZcImage> TwoPixels(uint8_t first = 1, bool rowless = false) {
  // Both arms are converted to the base pointer because the conditional operator needs one common
  // type.
  ZcPtr<ZcImage> image =
      rowless ? ZcPtr<ZcImage>(ZcMake<RowlessImage>(2, 1)) : ZcPtr<ZcImage>(ZcMake<ZcTypedImage<ZcRgba32Pixel>>(2, 1));
  const uint8_t f = first;
  image->PutPixelRgba32(Pixel(f, f + 1, f + 2, f + 3), 0, 0);
  image->PutPixelRgba32(Pixel(f + 4, f + 5, f + 6, f + 7), 1, 0);
  return image;
}

// The image goes into `sourceImage`, whereas a document's composite goes into `currentImage`.
// Position is x, then y, the reverse of the record's top, left order.
ZcPtr<ZcImageList> LayerEntry(const ZcPtr<ZcImage>& image, const std::string& name, ZcPoint position = {0, 0},
                              float opacity = 1.0f, bool visible = true) {
  ZcPtr<ZcImageList> entry = ZcMake<ZcImageList>();
  entry->sourceImage = image;
  entry->name = ZcString(name.data(), name.size());
  entry->position = position;
  entry->opacity = opacity;
  entry->visible = visible;
  return entry;
}

// Entries are taken as they are; a null one may be among them, which the test of skipped entries
// uses.
ZcPtr<ZcImageList> WriterDocument(const ZcPtr<ZcImage>& composite, std::vector<ZcPtr<ZcImageList>> layers) {
  ZcPtr<ZcImageList> list = ZcMake<ZcImageList>();
  list->currentImage = composite;
  list->layers = std::move(layers);
  return list;
}

// The 34 bytes ahead of the layer section: a 26-byte header with four channels, depth 8 and mode
// 3, then two zero lengths for colour data and resources. Callers append the layer section's
// length next.
PsdBytes Header(uint32_t rows, uint32_t columns) {
  PsdBytes out;
  out.Text("8BPS").U16(1).Fill(6, 0).U16(4).U32(rows).U32(columns).U16(8).U16(3).U32(0).U32(0);
  return out;
}

// A record as the writer lays it out: four channels alpha, red, green, blue
// of `planeLength` bytes each, no mask, no ranges, the name unpadded and two
// empty block words.
PsdBytes& Record(PsdBytes& out, int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t planeLength,
                 uint8_t opacity, uint8_t flags, const std::string& name) {
  out.U32(static_cast<uint32_t>(top)).U32(static_cast<uint32_t>(left));
  out.U32(static_cast<uint32_t>(bottom)).U32(static_cast<uint32_t>(right)).U16(4);
  // FFFF is -1, the transparency id, followed by red 0, green 1 and blue 2. `planeLength` includes
  // the plane's two-byte compression word, so a 2 x 1 layer has 4.
  for (const uint32_t id : {0xFFFFu, 0u, 1u, 2u}) out.U16(id).U32(planeLength);
  out.Text("8BIMnorm").U8(opacity).U8(0).U8(flags).U8(0);
  // 17 is two empty lengths (8), the name's length byte (1) and the two closing words (8). With
  // the 58 bytes up to and including this length field, a record takes 75 bytes plus the name, so
  // 78 for "abc".
  out.U32(17 + static_cast<uint32_t>(name.size())).U32(0).U32(0).U8(static_cast<uint32_t>(name.size())).Text(name);
  return out.U32(0).U32(0);
}

// GoogleTest makes a new fixture object for each test, so both members live for exactly one test.
class PsdWriterTest : public testing::Test {
 protected:
  CodecChoiceScope m_Codecs;
  ZcShellCapture m_Shell;
};

// --- One block of channel data ---------------------------------------------

struct PlaneBlockCase {
  const char* what;
  int32_t channels;
  // True gives each plane its own compression word; false gives one word ahead of all the planes.
  bool layer;
  uint16_t depth;
  uint16_t mode;
  int32_t width;
  int32_t height;
  std::string expected;
};

// The pixels hold blue, green, red, alpha, so the composite's first plane, red, is 03 07 and alpha
// 04 08 comes last, while a four-channel layer starts with alpha. In mode 4 every sample is
// subtracted from 255, alpha included: 03 becomes FC and 04 becomes FB. A single channel takes the
// pixel's first byte, hence 01 05 in the last case, where a 3 x 2 area over the 2 x 1 image fills
// one more column and a whole row with zeros.
TEST_F(PsdWriterTest, ChannelDataOfTheTwoPixelImage) {
  const std::vector<PlaneBlockCase> cases = {
      {"composite", 4, false, 8, 3, 2, 1, "00 00 03 07 02 06 01 05 04 08"},
      {"layer", 4, true, 8, 3, 2, 1, "00 00 04 08 00 00 03 07 00 00 02 06 00 00 01 05"},
      {"CMYK inverted", 4, false, 8, 4, 2, 1, "00 00 FC F8 FD F9 FE FA FB F7"},
      {"six channels, four planes", 6, false, 8, 3, 2, 1, "00 00 03 07 02 06 01 05 04 08"},
      {"three-channel layer in composite order", 3, true, 8, 3, 2, 1, "00 00 03 07 00 00 02 06 00 00 01 05"},
      {"no channels", 0, false, 8, 3, 2, 1, "00 00"},
      {"no channels, layer", 0, true, 8, 3, 2, 1, ""},
      {"height 0", 4, false, 8, 3, 2, 0, "00 00"},
      {"height 0, layer", 4, true, 8, 3, 2, 0, "00 00 00 00 00 00 00 00"},
      {"depth 16 has no planes", 4, false, 16, 3, 2, 1, "00 00"},
      {"past the right and bottom edges: zero", 1, false, 8, 3, 3, 2, "00 00 01 05 00 00 00 00"},
  };
  // Both ways of fetching rows must give identical bytes, so the same table serves for each.
  for (const bool rowless : {false, true}) {
    SCOPED_TRACE(rowless ? "rows through GetRow" : "rows in place");
    ZcPtr<ZcImage> image = TwoPixels(1, rowless);
    for (const PlaneBlockCase& c : cases) {
      SCOPED_TRACE(c.what);
      ZcPsdHeader header;
      header.depth = c.depth;
      header.colourMode = c.mode;
      ZcMemoryStream stream;
      stream.Open();
      // The plane writer is called without the codec's Write, which would otherwise put the stream
      // into big-endian order.
      stream.SetLittleEndian(false);
      const int32_t written = ZcCodecPsd::WriteChannelData(*image, stream, header, static_cast<int16_t>(c.channels),
                                                           c.width, c.height, c.layer);
      const std::string bytes = StreamBytes(stream);
      EXPECT_EQ(HexBytes(bytes), c.expected);
      // The returned count covers compression words as well as samples, and is 0 for a layer
      // without channels.
      EXPECT_EQ(written, static_cast<int32_t>(bytes.size()));
    }
  }
}

// Here a pixel has fewer bytes than there are channels to write. A channel the pixel lacks is
// filled with FF, unlike positions outside the image, which get 00.
TEST_F(PsdWriterTest, ChannelDataOfNarrowerPixels) {
  ZcPtr<ZcImage> grey = ZcMake<ZcTypedImage<ZcGray8Pixel>>(3, 1);
  // Samples are stored straight into the row, so the expected planes depend on no pixel
  // conversion.
  auto* greyRow = static_cast<uint8_t*>(grey->GetRowPointer(0));
  greyRow[0] = 0x11;
  greyRow[1] = 0x22;
  greyRow[2] = 0x33;
  ZcPtr<ZcImage> colour = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(2, 1);
  auto* colourRow = static_cast<uint8_t*>(colour->GetRowPointer(0));
  const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};  // blue, green, red twice
  std::copy(rgb, rgb + 6, colourRow);

  struct Case {
    const char* what;
    ZcImage* image;
    int32_t channels;
    bool layer;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"grey, one channel", grey.Get(), 1, false, "00 00 11 22 33"},
      // The layer map's first plane takes byte 3, which a 3-byte pixel lacks.
      {"RGB layer: alpha missing, opaque", colour.Get(), 4, true,
       "00 00 FF FF 00 00 03 06 00 00 02 05 00 00 01 04"},
      {"RGB composite: alpha missing, opaque", colour.Get(), 4, false, "00 00 03 06 02 05 01 04 FF FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Depth and colour mode keep their defaults, which must mean 8-bit planes without inversion
    // for the expected bytes to hold.
    ZcPsdHeader header;
    ZcMemoryStream stream;
    stream.Open();
    stream.SetLittleEndian(false);
    int32_t width = 0;
    int32_t height = 0;
    // Using the image's own size keeps the zero fill past the edges out of these cases.
    c.image->GetSize(width, height);
    ZcCodecPsd::WriteChannelData(*c.image, stream, header, static_cast<int16_t>(c.channels), width, height,
                                 c.layer);
    EXPECT_EQ(HexBytes(StreamBytes(stream)), c.expected);
  }
}

// --- The document's bytes -----------------------------------------------------

TEST_F(PsdWriterTest, OneLayerDocumentOfTwoPixelsByteForByte) {
  // One image serves as both composite and layer, so the two blocks differ only in plane order and
  // compression words.
  ZcPtr<ZcImage> image = TwoPixels(0x10);
  // Pixels blue 10, green 11, red 12, alpha 13 and 14 15 16 17.
  ZcPtr<ZcImageList> doc = WriterDocument(image, {LayerEntry(image, "abc")});
  const PsdWritten w = WritePsd(doc.Get());
  ASSERT_TRUE(w.answer);
  PsdBytes expected = Header(1, 2);
  // Section: layer-info length, count, a 78-byte record and a 16-byte block.
  expected.U32(100).U32(96).U16(1);
  Record(expected, 0, 0, 1, 2, 4, 255, 0, "abc");
  // The layer's planes: alpha, red, green, blue, each behind its own compression word.
  expected.Bytes({0, 0, 0x13, 0x17, 0, 0, 0x12, 0x16, 0, 0, 0x11, 0x15, 0, 0, 0x10, 0x14});
  // The composite's planes: one compression word, then red, green, blue, alpha.
  expected.Bytes({0, 0, 0x12, 0x16, 0x11, 0x15, 0x10, 0x14, 0x13, 0x17});
  EXPECT_EQ(HexBytes(w.bytes), HexBytes(expected.bytes));
  // 34 bytes of header, 4 for the section length, 100 for the section and 10 for the composite.
  // The 100 is the 4-byte layer-info length plus 96, which is 2 + 78 + 16.
  EXPECT_EQ(w.bytes.size(), 148u);
}

// A plane here is 307202 bytes and the layer info 1228888, so these lengths need more than 16
// bits, which the tiny documents would not show.
TEST_F(PsdWriterTest, SectionHeadAndRecordOfALargeDocument) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(640, 480);
  // Pixel values are left out of the comparison, which stops at the end of the record; only the
  // total size accounts for the planes.
  image->Clear();
  const PsdWritten w = WritePsd(WriterDocument(image, {LayerEntry(image, "abc")}).Get());
  ASSERT_TRUE(w.answer);
  const uint32_t plane = 2 + 640 * 480;
  const uint32_t layerInfo = 2 + 78 + 4 * plane;
  PsdBytes expected = Header(480, 640);
  expected.U32(4 + layerInfo).U32(layerInfo).U16(1);
  Record(expected, 0, 0, 480, 640, plane, 255, 0, "abc");
  ASSERT_GE(w.bytes.size(), expected.bytes.size());
  EXPECT_EQ(HexBytes(w.bytes.substr(0, expected.bytes.size())), HexBytes(expected.bytes));
  EXPECT_EQ(w.bytes.size(), 34 + 4 + 4 + layerInfo + 2 + 4 * 640 * 480);
}

// Covers how an entry's state becomes record fields. Opacity is clamped to 0..1 and rounded to a
// byte: 0.5 gives 128, 0.2 gives 51, 1.7 gives 255. A hidden layer sets flag value 2. Position {3,
// -2} becomes top -2 and left 3.
TEST_F(PsdWriterTest, LayerStateNamesAndPaddingInTheRecords) {
  ZcPtr<ZcImage> composite = Picture(4, 4, 0);
  ZcPtr<ZcImage> small = TwoPixels();
  // Longer than the 255 that the name's single length byte can hold.
  const std::string longName(300, 'n');
  struct Case {
    const char* what;
    ZcPtr<ZcImageList> entry;
    std::string record;  // as laid out by Record
    bool padded;
  };
  // Bottom, right and the plane length 4 are fixed by the 2 x 1 image that all these entries use.
  auto record = [](int32_t top, int32_t left, uint8_t opacity, uint8_t flags, const std::string& name) {
    PsdBytes out;
    return Record(out, top, left, top + 1, left + 2, 4, opacity, flags, name).bytes;
  };
  const std::vector<Case> cases = {
      {"hidden, half opaque, moved", LayerEntry(small, "abc", {3, -2}, 0.5f, false), record(-2, 3, 128, 2, "abc"),
       false},
      {"odd record: one padding byte", LayerEntry(small, "ab", {0, 0}, 0.2f), record(0, 0, 51, 0, "ab"), true},
      {"opacity above 1", LayerEntry(small, "abc", {0, 0}, 1.7f), record(0, 0, 255, 0, "abc"), false},
      {"opacity below 0", LayerEntry(small, "abc", {0, 0}, -0.2f), record(0, 0, 0, 0, "abc"), false},
      {"300-byte name cut to 255", LayerEntry(small, longName), record(0, 0, 255, 0, longName.substr(0, 255)),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PsdWritten w = WritePsd(WriterDocument(composite, {c.entry}).Get());
    ASSERT_TRUE(w.answer);
    // The layer info is kept even. For "ab" it is 2 + 77 + 16 = 95, so one zero byte makes it 96;
    // for "abc" it is 2 + 78 + 16 = 96 already.
    const uint32_t layerInfo = static_cast<uint32_t>(2 + c.record.size() + 16 + (c.padded ? 1 : 0));
    PsdBytes expected = Header(4, 4);
    expected.U32(4 + layerInfo).U32(layerInfo).U16(1).Text(c.record);
    expected.Bytes({0, 0, 4, 8, 0, 0, 3, 7, 0, 0, 2, 6, 0, 0, 1, 5});
    // The padding follows the channel data and is counted in both lengths; left out of them, the
    // composite would start a byte late for a reader that follows the lengths.
    if (c.padded) expected.U8(0);
    ASSERT_GE(w.bytes.size(), expected.bytes.size());
    EXPECT_EQ(HexBytes(w.bytes.substr(0, expected.bytes.size())), HexBytes(expected.bytes));
    EXPECT_EQ(layerInfo % 2, 0u);
    EXPECT_EQ(w.bytes.size(), expected.bytes.size() + 2 + 4 * 16) << "the composite follows the section";
  }
}

// An entry without an image and a null entry are both passed over and must not be counted: the
// layer count is 1 although the list has three entries.
TEST_F(PsdWriterTest, EmptyNamesAndSkippedEntries) {
  ZcPtr<ZcImage> small = TwoPixels();
  ZcPtr<ZcImageList> noImage = ZcMake<ZcImageList>();
  noImage->name = ZcString("nothing");
  const PsdWritten w = WritePsd(WriterDocument(small, {noImage, LayerEntry(small, ""), nullptr}).Get());
  ASSERT_TRUE(w.answer);
  PsdBytes record;
  Record(record, 0, 0, 1, 2, 4, 255, 0, "");
  EXPECT_EQ(record.bytes.size(), 75u);
  PsdBytes expected = Header(1, 2);
  // 94 is the count (2), the record (75), the planes (16) and one padding byte.
  expected.U32(4 + 94).U32(94).U16(1).Text(record.bytes);
  EXPECT_EQ(HexBytes(w.bytes.substr(0, expected.bytes.size())), HexBytes(expected.bytes));
}

// Without layers the section is just a zero length, with neither a layer-info length nor a count
// behind it. An image passed alone and a list holding only a source image must give the same
// bytes.
TEST_F(PsdWriterTest, ASingleImageOrAListWithoutLayersHasAnEmptySection) {
  ZcPtr<ZcImage> image = TwoPixels();
  PsdBytes expected = Header(1, 2);
  expected.U32(0).Bytes({0, 0, 3, 7, 2, 6, 1, 5, 4, 8});
  ZcPtr<ZcImageList> sourceOnly = ZcMake<ZcImageList>();
  sourceOnly->sourceImage = image;
  // The current image, not the source image, is the composite.
  ZcPtr<ZcImageList> both = ZcMake<ZcImageList>();
  // A 5 x 5 source image would change the header's size fields as well as the planes, so picking
  // the wrong image cannot pass.
  both->sourceImage = Picture(5, 5, 3);
  both->currentImage = image;
  for (ZcStreamable* object : {static_cast<ZcStreamable*>(image.Get()), static_cast<ZcStreamable*>(sourceOnly.Get()),
                               static_cast<ZcStreamable*>(both.Get())}) {
    const PsdWritten w = WritePsd(object);
    EXPECT_TRUE(w.answer);
    EXPECT_EQ(HexBytes(w.bytes), HexBytes(expected.bytes));
  }
}

// --- Refusals and failures ------------------------------------------------------

TEST_F(PsdWriterTest, DocumentsTheFormatCannotHoldAreRefusedBeforeAnythingIsWritten) {
  ZcPtr<ZcImage> pixel = Picture(1, 1, 0);
  ZcPtr<ZcImage> wide = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(65536, 1);
  ZcPtr<ZcMemoryStream> notAnImage = ZcMake<ZcMemoryStream>();
  // The entry is built once and its pointer copied into each slot, so even 32768 layers share a
  // single one-pixel image.
  std::vector<ZcPtr<ZcImageList>> tooMany(32768, LayerEntry(pixel, "l"));
  std::vector<ZcPtr<ZcImageList>> most(32767, LayerEntry(pixel, "l"));
  struct Case {
    const char* what;
    ZcPtr<ZcStreamable> object;
    bool accepted;
  };
  // The count is a signed 16-bit number, so 32767 is the last that fits, and that case must
  // succeed. The layer at x = INT32_MAX is one pixel wide, so its right edge would overflow 32
  // bits.
  const std::vector<Case> cases = {
      {"no object", nullptr, false},
      {"not an image", notAnImage, false},
      {"a list without an image", ZcMake<ZcImageList>(), false},
      {"a composite 65536 wide", wide, false},
      {"a layer 65536 wide", WriterDocument(pixel, {LayerEntry(wide, "w")}), false},
      {"a layer past 32-bit coordinates", WriterDocument(pixel, {LayerEntry(pixel, "p", {INT32_MAX, 0})}), false},
      {"32768 layers", WriterDocument(pixel, tooMany), false},
      {"32767 layers", WriterDocument(pixel, most), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PsdWritten w = WritePsd(c.object.Get());
    EXPECT_EQ(w.answer, c.accepted);
    if (c.accepted) {
      // The count sits at offset 42: 34 bytes of header, then the section length and the
      // layer-info length.
      EXPECT_EQ(HexBytes(w.bytes.substr(42, 2)), "7F FF") << "the layer count";
    } else {
      // A refusal has to come before the first byte, so the size checks must cover composite and
      // layers ahead of any output.
      EXPECT_EQ(w.bytes.size(), 0u);
    }
  }
}

// The whole file is 180 bytes. Room for 20 runs out inside the header, 60 right after the bounds
// in the layer record, and 179 at the composite's last byte, so failures are noticed early, midway
// and at the very end.
TEST_F(PsdWriterTest, AStreamThatRefusesBytesFailsTheWrite) {
  ZcPtr<ZcImage> image = Picture(3, 2, 5);
  ZcPtr<ZcImageList> doc = WriterDocument(image, {LayerEntry(image, "one")});
  const size_t whole = WritePsd(doc.Get()).bytes.size();
  for (const uint32_t room : {20u, 60u, static_cast<uint32_t>(whole - 1)}) {
    SCOPED_TRACE(room);
    EXPECT_FALSE(WritePsd(doc.Get(), room).answer);
  }
  // Exactly enough room must succeed, which shows that the failures above come from the missing
  // bytes and not from the borrowed block.
  EXPECT_TRUE(WritePsd(doc.Get(), static_cast<uint32_t>(whole)).answer);
}

// --- Reading back ---------------------------------------------------------------

ZcPtr<ZcImageList> ReadBack(const std::string& bytes) {
  // The stream is given a writable pointer, so it works on a copy and the caller's bytes stay as
  // they were.
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ZcCodecPsd codec;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  EXPECT_TRUE(codec.Read(stream, object, info, nullptr));
  // Null when the reader produced something other than an image list; callers assert on the result
  // before using it.
  return ZcPtr<ZcImageList>(dynamic_cast<ZcImageList*>(object.Get()));
}

// Every pixel of `actual` as `expected` gives it in Rgba32.
testing::AssertionResult SamePixels(ZcImage& expected, ZcImage* actual) {
  if (actual == nullptr) return testing::AssertionFailure() << "no image";
  // Sizes are compared first so that the loops stay within both images.
  if (actual->GetSizePoint().x != expected.GetSizePoint().x || actual->GetSizePoint().y != expected.GetSizePoint().y)
    return testing::AssertionFailure() << "sizes differ";
  for (int32_t y = 0; y < expected.GetSizePoint().y; ++y) {
    for (int32_t x = 0; x < expected.GetSizePoint().x; ++x) {
      const ZcRgba32Pixel a = expected.GetPixelRgba32(x, y);
      const ZcRgba32Pixel b = actual->GetPixelRgba32(x, y);
      if (a.blue != b.blue || a.green != b.green || a.red != b.red || a.alpha != b.alpha)
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    }
  }
  return testing::AssertionSuccess();
}

// A single description used twice: to build the document and as the expected values when it is
// read back.
struct LayerSpec {
  std::string name;
  ZcPoint position;
  float opacity;
  bool visible;
  ZcPtr<ZcImage> image;
};

// The last layer reaches past the document's edges. None lies at a negative
// position: PIL takes the bounds as unsigned numbers and cannot open such
// documents at all (the records' test covers negative positions).
std::vector<LayerSpec> ThreeLayers() {
  // Opacities are whole 255ths, so the stored bytes 255, 128 and 3 lose nothing in rounding. The
  // last layer spans x 2 to 14 and y 6 to 11 over a 12 x 9 document.
  return {{"Ground", {0, 0}, 1.0f, true, Picture(12, 9, 1)},
          {"Small patch", {5, 3}, 128 / 255.0f, true, Picture(4, 3, 50)},
          {"Hidden sky", {2, 6}, 3 / 255.0f, false, Picture(12, 5, 90)}};
}

// Entries keep the order of `specs`, on which the index-by-index comparisons in the reading tests
// rely.
ZcPtr<ZcImageList> LayeredDocument(const std::vector<LayerSpec>& specs, const ZcPtr<ZcImage>& composite) {
  std::vector<ZcPtr<ZcImageList>> entries;
  for (const LayerSpec& s : specs) entries.push_back(LayerEntry(s.image, s.name, s.position, s.opacity, s.visible));
  return WriterDocument(composite, entries);
}

TEST_F(PsdWriterTest, OurReaderGetsBackEveryLayerAndTheComposite) {
  const std::vector<LayerSpec> specs = ThreeLayers();
  ZcPtr<ZcImage> composite = Picture(12, 9, 7);
  const PsdWritten w = WritePsd(LayeredDocument(specs, composite).Get());
  ASSERT_TRUE(w.answer);
  ZcPtr<ZcImageList> read = ReadBack(w.bytes);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SamePixels(*composite, read->GetCurrentImage()));
  ASSERT_EQ(read->layers.size(), specs.size());
  for (size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(specs[i].name);
    const ZcImageList& layer = *read->layers[i];
    EXPECT_EQ(std::string(layer.name.Text()), specs[i].name);
    EXPECT_EQ(layer.position.x, specs[i].position.x);
    EXPECT_EQ(layer.position.y, specs[i].position.y);
    EXPECT_FLOAT_EQ(layer.opacity, specs[i].opacity);
    EXPECT_EQ(layer.visible, specs[i].visible);
    // The comparison includes the size, so the layer that reaches past the document must come back
    // whole and not cropped.
    EXPECT_TRUE(SamePixels(*specs[i].image, layer.GetCurrentImage()));
  }
}

// Grey and 24-bit images carry no alpha of their own; after the round trip each must equal its
// Rgba32 conversion, opaque throughout.
TEST_F(PsdWriterTest, OtherPixelTypesComeBackAsTheirRgba32Form) {
  ZcPtr<ZcImage> grey = ZcMake<ZcTypedImage<ZcGray8Pixel>>(5, 3);
  ZcPtr<ZcImage> colour = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(5, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // At most 178 (x = 4, y = 2), so neither v nor v + 3 wraps.
      const uint8_t v = static_cast<uint8_t>(x * 40 + y * 9);
      grey->PutPixelRgba32(Pixel(v, v, v, 255), x, y);
      colour->PutPixelRgba32(Pixel(v, static_cast<uint8_t>(v + 3), static_cast<uint8_t>(255 - v), 255), x, y);
    }
  }
  for (ZcImage* image : {grey.Get(), colour.Get()}) {
    SCOPED_TRACE(image->GetClassName().Text());
    ZcPtr<ZcImage> rgba = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(5, 3);
    rgba->CopyContentsFrom(*image);
    // Guards the reference itself: a conversion that left alpha at 0 would make the comparisons
    // below expect the wrong thing.
    EXPECT_EQ(rgba->GetPixelRgba32(4, 2).alpha, 255);
    const PsdWritten w = WritePsd(WriterDocument(ZcPtr<ZcImage>(image), {LayerEntry(ZcPtr<ZcImage>(image), "l")}).Get());
    ASSERT_TRUE(w.answer);
    ZcPtr<ZcImageList> read = ReadBack(w.bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SamePixels(*rgba, read->GetCurrentImage()));
    ASSERT_EQ(read->layers.size(), 1u);
    EXPECT_TRUE(SamePixels(*rgba, read->layers[0]->GetCurrentImage()));
  }
}

// --- Other programs' readers ----------------------------------------------------

// psd-tools' view of each layer, one line each: name, left, top, opacity,
// visible, width, height and the RGBA bytes in hexadecimal.
const char kPsdToolsLayers[] =
    "import sys\n"
    "from psd_tools import PSDImage\n"
    "psd = PSDImage.open(sys.argv[1])\n"
    "for layer in psd:\n"
    "    im = layer.topil().convert('RGBA')\n"
    "    print('\\t'.join([layer.name, str(layer.left), str(layer.top), str(layer.opacity),\n"
    "                     str(int(layer.visible)), str(im.width), str(im.height), im.tobytes().hex()]))\n";

// Matches the script's output: rows from the top, red, green, blue, alpha for each pixel, and
// lower-case digits as Python's hex() prints them.
std::string RgbaHex(ZcImage& image) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int32_t y = 0; y < image.GetSizePoint().y; ++y) {
    for (int32_t x = 0; x < image.GetSizePoint().x; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      for (const uint8_t v : {p.red, p.green, p.blue, p.alpha}) {
        out += kDigits[v >> 4];
        out += kDigits[v & 15];
      }
    }
  }
  return out;
}

TEST_F(PsdWriterTest, PsdToolsReadsTheLayersAndPilTheComposite) {
  const std::vector<LayerSpec> specs = ThreeLayers();
  ZcPtr<ZcImage> composite = Picture(12, 9, 7);
  const PsdWritten w = WritePsd(LayeredDocument(specs, composite).Get());
  ASSERT_TRUE(w.answer);
  ZcTempFolder folder;
  const std::string file = folder.Path() + "/ours.psd";
  ZcWriteTestFile(file, w.bytes);

  // With -c, Python puts the next argument in sys.argv[1], which is where the script looks for the
  // file.
  const ZkProcessResult layers = RunTool("python3", {"-c", kPsdToolsLayers, file});
  ASSERT_EQ(layers.exitCode, 0) << layers.standardError;
  std::istringstream lines(layers.standardOutput);
  std::string line;
  size_t i = 0;
  // The counter outlives the loop so that the check after it catches too few lines; the assertion
  // inside catches too many before `specs` is indexed.
  for (; std::getline(lines, line); ++i) {
    ASSERT_LT(i, specs.size()) << line;
    const LayerSpec& s = specs[i];
    SCOPED_TRACE(s.name);
    // Adding 0.5 before the cast rounds the opacity back to its byte, so 128 / 255 is printed as
    // 128 even if the float product falls slightly below it.
    const std::string expected = s.name + "\t" + std::to_string(s.position.x) + "\t" + std::to_string(s.position.y) +
                                 "\t" + std::to_string(static_cast<int>(s.opacity * 255 + 0.5f)) + "\t" +
                                 (s.visible ? "1" : "0") + "\t" + std::to_string(s.image->GetSizePoint().x) + "\t" +
                                 std::to_string(s.image->GetSizePoint().y) + "\t" + RgbaHex(*s.image);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(i, specs.size());

  const std::string pilOut = folder.Path() + "/pil.pam";
  // PIL is used for the merged image only; the layers were checked through psd-tools above.
  const ZkProcessResult pilRun = RunPilToPam(file, pilOut);
  ASSERT_EQ(pilRun.exitCode, 0) << pilRun.standardError;
  PamImage pil;
  PamImage source;
  std::string error;
  ASSERT_TRUE(ReadPam(ZcReadTestFile(pilOut), pil, error)) << error;
  // The composite is turned into the same PAM form as PIL's output, so both sides are compared in
  // one layout.
  ASSERT_TRUE(PamFromImage(*composite, source, error)) << error;
  EXPECT_TRUE(PamMatches(source, pil, 0));
}

}  // namespace
