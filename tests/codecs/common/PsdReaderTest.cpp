// The Photoshop reader as a whole: the sections' framing, the layer records
// (counts, opacity, flags, names, masks and blending ranges), where each
// layer's data is found, and the image list it gives the program; then the
// corpus of files from other programs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/common/PsdDocumentReading.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/PsdTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/support/TestSupport.h"

namespace {

// A one-channel 1 x 1 layer holding `grey`, at (left, top).
PsdTestLayer GreyLayer(uint8_t grey, int32_t left = 0, int32_t top = 0) {
  PsdTestLayer layer;
  layer.left = left;
  layer.top = top;
  layer.right = left + 1;
  layer.bottom = top + 1;
  layer.channels = {{0, PsdRawChannel({grey})}};
  return layer;
}

// A grey 1 x 1 document whose composite holds `grey`.
PsdTestDocument GreyDocument(uint8_t grey) {
  PsdTestDocument doc;
  doc.channels = 1;
  doc.mode = 1;
  doc.composite = PsdRawChannel({grey});
  return doc;
}

struct Document {
  ZcPsdHeader header;
  ZcPtr<ZcImage> composite;
  uint32_t end = 0;
  bool bigEndian = false;
};

Document ReadDocument(const std::string& bytes) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  stream.SetLittleEndian(true);
  Document doc;
  doc.composite = ReadPsdDocument(stream, false, doc.header);
  doc.end = stream.Tell();
  doc.bigEndian = !stream.IsLittleEndian();
  return doc;
}

// Reading through the codec object, as the skin loader does.
struct ListRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcImageList* List() const { return dynamic_cast<ZcImageList*>(object.Get()); }
};

ListRead ReadList(const std::string& bytes) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ListRead read;
  read.info = ZcMake<ZcStreamingInfo>();
  ZcCodecPsd codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

uint8_t Grey(ZcImage* image) { return image == nullptr ? 0 : image->GetPixelRgba32(0, 0).red; }

class PsdReaderTest : public testing::Test {
 protected:
  CodecChoiceScope m_Codecs;  // the image classes
  ZcShellCapture m_Shell;
};

TEST_F(PsdReaderTest, LayerCountsNegativeOrNot) {
  struct Case {
    int32_t count;
    size_t records;
    uint8_t transparency;
  };
  for (const Case& c : std::vector<Case>{{3, 3, 0}, {-3, 3, 1}, {0, 0, 0}, {-32768, 0, 1}}) {
    SCOPED_TRACE(c.count);
    PsdTestDocument doc = GreyDocument(0x42);
    doc.layerSection = true;
    doc.layerCount = c.count;
    doc.layers = {GreyLayer(1), GreyLayer(2), GreyLayer(3)};
    const Document read = ReadDocument(PsdLayOut(doc));
    EXPECT_EQ(read.header.layers.records.size(), c.records);
    EXPECT_EQ(read.header.layers.transparency, c.transparency);
    // The composite is found by the section's length either way.
    EXPECT_EQ(Grey(read.composite.Get()), 0x42);
    for (size_t i = 0; i < read.header.layers.records.size(); ++i)
      EXPECT_EQ(Grey(read.header.layers.records[i].image.Get()), i + 1);
  }
}

TEST_F(PsdReaderTest, OpacityAndVisibilityOfTheEntries) {
  struct Case {
    uint8_t opacity;
    float expected;
    uint8_t flags;
    bool visible;
  };
  const std::vector<Case> cases = {{0, 0.0f, 2, false},          {3, 0.011764707f, 3, false},
                                   {128, 0.50196081f, 10, false}, {255, 1.0f, 0, true},
                                   {255, 1.0f, 1, true},          {255, 1.0f, 8, true},
                                   {255, 1.0f, 0xFD, true},       {255, 1.0f, 0xFF, false}};
  PsdTestDocument doc = GreyDocument(9);
  doc.layerSection = true;
  for (const Case& c : cases) {
    PsdTestLayer layer = GreyLayer(c.opacity);
    layer.opacity = c.opacity;
    layer.flags = c.flags;
    doc.layers.push_back(layer);
  }
  const ListRead read = ReadList(PsdLayOut(doc));
  ASSERT_TRUE(read.answer);
  ASSERT_NE(read.List(), nullptr);
  ASSERT_EQ(read.List()->layers.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const ZcImageList& entry = *read.List()->layers[i];
    EXPECT_EQ(entry.opacity, cases[i].expected);
    EXPECT_EQ(entry.visible, cases[i].visible);
  }
}

// A record's extra data: mask block, blending ranges, name, then what else.
std::string Extra(uint32_t maskSize, uint32_t rangesLength, const std::string& nameField, const std::string& rest) {
  PsdBytes extra;
  extra.U32(maskSize);
  if (maskSize != 0) extra.U32(1).U32(2).U32(3).U32(4).U8(255).U8(0).U16(0).Fill(maskSize - 20, 0xEE);
  extra.U32(rangesLength).Fill(rangesLength, 0xDD);
  return extra.Text(nameField).Text(rest).bytes;
}

TEST_F(PsdReaderTest, NamesMasksAndBlendingRanges) {
  struct Case {
    const char* what;
    bool hasExtra;
    std::string extra;
    const char* name;
    uint32_t maskSize;
  };
  const std::string ab = std::string("\x05" "ab\0cd", 6);
  const std::string longName = std::string(1, '\xff') + std::string(255, 'n');
  const std::string blocks = PsdBytes().Text("8BIMluni").U32(4).U32(7).Text("8BIMlsct").U32(4).U32(0x11223344).bytes;
  const std::vector<Case> cases = {
      {"name length 0", true, Extra(0, 0, std::string(4, '\0'), ""), "Background", 0},
      {"no extra data", false, "", "", 0},
      {"a zero byte ends the name", true, Extra(0, 0, ab, "\0\0"), "ab", 0},
      {"255 bytes", true, Extra(0, 0, longName, ""), nullptr, 0},
      {"mask 20, ranges 8", true, Extra(20, 8, "\x03" "abc", ""), "abc", 20},
      {"mask 36, ranges 40", true, Extra(36, 40, "\x03" "abc", blocks), "abc", 36},
      {"mask 12 moves back", true, PsdBytes().U32(12).Fill(12, 0).U32(0).Text("\x03" "xyz").bytes, "xyz", 12},
      {"ranges 4 moves back", true, PsdBytes().U32(0).U32(4).Fill(4, 0).Text("\x03" "xyz").bytes, "xyz", 0},
  };
  PsdTestDocument doc = GreyDocument(7);
  doc.layerSection = true;
  for (const Case& c : cases) {
    PsdTestLayer layer = GreyLayer(static_cast<uint8_t>(doc.layers.size() + 1));
    layer.customExtra = true;
    layer.extra = c.hasExtra ? c.extra : "";
    doc.layers.push_back(layer);
  }
  const Document read = ReadDocument(PsdLayOut(doc));
  ASSERT_EQ(read.header.layers.records.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const ZcPsdLayerRecord& record = read.header.layers.records[i];
    EXPECT_EQ(record.name.Std(), cases[i].name != nullptr ? std::string(cases[i].name) : std::string(255, 'n'));
    EXPECT_EQ(record.mask.size, cases[i].maskSize);
    // Every layer's data is still found after the extra data.
    EXPECT_EQ(Grey(record.image.Get()), i + 1);
  }
  EXPECT_EQ(read.header.layers.records[4].mask.right, 4);
  EXPECT_EQ(read.header.layers.records[5].channelRanges.size(), 1u);
  EXPECT_EQ(read.header.layers.records[5].additionalInfoWord, 0x11223344u);
  EXPECT_EQ(Grey(read.composite.Get()), 7);
}

// The colour-mode data of an indexed document holds 256 reds, then 256
// greens, then 256 blues; the composite and the layers are palette images
// of that table. Bytes past the table are passed over by the section's
// length; a table that is missing or short refuses the file with a reason.
TEST_F(PsdReaderTest, IndexedDocumentsApplyTheirColourTable) {
  for (const uint32_t extra : {0u, 2u}) {
    SCOPED_TRACE(extra);
    PsdBytes colours;
    for (int32_t plane = 0; plane < 3; ++plane) {
      for (int32_t i = 0; i < 256; ++i) colours.U8(static_cast<uint8_t>(plane == 0 ? i : plane == 1 ? 255 - i : 7));
    }
    for (uint32_t i = 0; i < extra; ++i) colours.U8(0xAB);
    PsdTestDocument doc = GreyDocument(5);
    doc.mode = 2;
    doc.colourData = colours.bytes;
    doc.layerSection = true;
    doc.layers = {GreyLayer(200)};
    const Document read = ReadDocument(PsdLayOut(doc));
    EXPECT_EQ(read.header.imageResourcesLength, 0u);
    ASSERT_NE(read.composite, nullptr);
    EXPECT_EQ(read.composite->GetTypeName().Std(), "ZcImageIndexedColor");
    const ZcRgba32Pixel composite = read.composite->GetPixelRgba32(0, 0);
    EXPECT_EQ(composite.red, 5);
    EXPECT_EQ(composite.green, 250);
    EXPECT_EQ(composite.blue, 7);
    ASSERT_EQ(read.header.layers.records.size(), 1u);
    ASSERT_NE(read.header.layers.records[0].image, nullptr);
    const ZcRgba32Pixel layer = read.header.layers.records[0].image->GetPixelRgba32(0, 0);
    EXPECT_EQ(layer.red, 200);
    EXPECT_EQ(layer.green, 55);
    EXPECT_EQ(layer.blue, 7);
  }
  const struct {
    uint32_t length;
    const char* reason;
  } refused[] = {{0, "Photoshop file in indexed colour has no colour table"},
                 {767, "Photoshop file in indexed colour has a short colour table"},
                 {300, "Photoshop file in indexed colour has a short colour table"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.length);
    ZcShellCapture shell;
    PsdTestDocument doc = GreyDocument(5);
    doc.mode = 2;
    doc.colourData = std::string(c.length, '\x40');
    const ListRead read = ReadList(PsdLayOut(doc));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
  }
}

TEST_F(PsdReaderTest, EachLayersDataIsFoundByItsLengths) {
  PsdTestDocument doc;
  doc.channels = 4;
  doc.composite = PsdBytes().U16(0).Bytes({0x10, 0x20, 0x30, 0x40}).bytes;
  doc.layerSection = true;
  // Five channels: a mask channel after the colour.
  PsdTestLayer five;
  five.channels = {{-1, PsdRawChannel({0x80})},
                   {0, PsdRawChannel({0x11})},
                   {1, PsdRawChannel({0x22})},
                   {2, PsdRawChannel({0x33})},
                   {-2, PsdRawChannel({0x99})}};
  // No area: its channels' data (compression words) are passed over.
  PsdTestLayer empty;
  empty.left = 7;
  empty.top = 5;
  empty.right = 7;
  empty.bottom = 9;
  empty.channels = {{-1, PsdRawChannel({})}, {0, PsdRawChannel({})}, {1, PsdRawChannel({})}, {2, PsdRawChannel({})}};
  // A channel whose compression cannot be decoded keeps its white.
  PsdTestLayer zip;
  zip.left = 3;
  zip.right = 4;
  zip.channels = {{-1, PsdRawChannel({0xFF})},
                  {0, PsdBytes().U16(3).Bytes({1, 2, 3}).bytes},
                  {1, PsdRawChannel({0x55})},
                  {2, PsdRawChannel({0x66})}};
  PsdTestLayer last = GreyLayer(0x77, 2, 1);
  doc.layers = {five, empty, zip, last};
  doc.sectionTail = std::string(16, '\xAA');
  const ListRead read = ReadList(PsdLayOut(doc));
  ASSERT_TRUE(read.answer);
  const ZcImageList* list = read.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->layers.size(), 4u);

  ZcImage* fiveImage = list->layers[0]->GetCurrentImage();
  ASSERT_NE(fiveImage, nullptr);
  const ZcRgba32Pixel p = fiveImage->GetPixelRgba32(0, 0);
  EXPECT_EQ((std::vector<int>{p.red, p.green, p.blue, p.alpha}), (std::vector<int>{0x11, 0x22, 0x33, 0x80}));

  ZcImage* placeholder = list->layers[1]->GetCurrentImage();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->GetClassName().Std(), "ZcImageRgba32");
  EXPECT_EQ(placeholder->GetSizePoint(), ZcPoint(100, 100));
  EXPECT_EQ(placeholder->GetPixelRgba32(99, 99).alpha, 0);
  EXPECT_EQ(placeholder->GetPixelRgba32(0, 0).red, 0);
  EXPECT_EQ(list->layers[1]->position, ZcPoint(7, 5));

  const ZcRgba32Pixel z = list->layers[2]->GetCurrentImage()->GetPixelRgba32(0, 0);
  EXPECT_EQ((std::vector<int>{z.red, z.green, z.blue, z.alpha}), (std::vector<int>{0xFF, 0x55, 0x66, 0xFF}));
  EXPECT_EQ(list->layers[2]->position, ZcPoint(3, 0));

  EXPECT_EQ(Grey(list->layers[3]->GetCurrentImage()), 0x77);
  EXPECT_EQ(list->layers[3]->position, ZcPoint(2, 1));
  EXPECT_EQ(list->layers[3]->name.Std(), "Layer");

  const ZcRgba32Pixel c = list->GetCurrentImage()->GetPixelRgba32(0, 0);
  EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue, c.alpha}), (std::vector<int>{0x10, 0x20, 0x30, 0x40}));
}

TEST_F(PsdReaderTest, TheListHoldsTheCompositeAndCopiesOfTheLayers) {
  PsdTestDocument doc = GreyDocument(0x31);
  doc.rows = 1;
  doc.columns = 1;
  {
    // No layers: the composite is the source image.
    const ListRead read = ReadList(PsdLayOut(doc));
    ASSERT_TRUE(read.answer);
    ASSERT_NE(read.List(), nullptr);
    EXPECT_TRUE(read.List()->layers.empty());
    EXPECT_FALSE(read.List()->currentImage);
    EXPECT_EQ(Grey(read.List()->sourceImage.Get()), 0x31);
    EXPECT_EQ(read.info->imageSize, ZcPoint(1, 1));
    EXPECT_EQ(read.info->frameCount, 1);
    EXPECT_EQ(read.info->frameRate, 30.0);
    EXPECT_FALSE(read.info->isSequence);
  }
  doc.layerSection = true;
  doc.layers = {GreyLayer(0x44)};
  Document read = ReadDocument(PsdLayOut(doc));
  EXPECT_TRUE(read.bigEndian);
  ASSERT_TRUE(read.composite);
  ZcPtr<ZcImageList> list = MakePsdImageList(read.header, *read.composite);
  EXPECT_EQ(list->currentImage.Get(), read.composite.Get());
  EXPECT_FALSE(list->sourceImage);
  ASSERT_EQ(list->layers.size(), 1u);
  ZcImage* decoded = read.header.layers.records[0].image.Get();
  ZcImage* entry = list->layers[0]->sourceImage.Get();
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry, decoded);
  EXPECT_EQ(Grey(entry), 0x44);
  read.header.layers.records[0].image->PutPixelRgba32(ZcRgba32Pixel(), 0, 0);
  EXPECT_EQ(Grey(entry), 0x44);
}

TEST_F(PsdReaderTest, NoCompositeImageReadsNothing) {
  PsdTestDocument doc = GreyDocument(1);
  doc.columns = 0;
  std::string copy = PsdLayOut(doc);
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ZcPtr<ZcStreamable> result = ZcMake<ZcImageList>();
  ZcStreamable* before = result.Get();
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecPsd codec;
  EXPECT_FALSE(codec.Read(stream, result, info, nullptr));
  EXPECT_EQ(result.Get(), before);
}

// A document's layers are counted together before the first is made: their
// samples against the layer data the file holds (whose always-allowed
// megabyte counts once for the file, not once a layer), and every layer
// image, its copy in the list and the composite against the cap. A file of
// many records and no data is refused at once, allocating nothing.
TEST_F(PsdReaderTest, LayersAreCountedTogetherBeforeAnyIsMade) {
  // `count` records of width x height and `channels` channels, each
  // channel's data `length` bytes of zeros, over an RGB composite of
  // `rows` x 10000 (no data: nothing reaches it).
  const auto layered = [](int32_t count, int32_t width, int32_t height, int16_t channels, size_t length,
                          uint32_t rows = 1) {
    PsdTestDocument doc;
    doc.channels = 3;
    doc.rows = rows;
    doc.columns = 10000;
    doc.layerSection = true;
    doc.composite = PsdRawChannel({});
    PsdTestLayer layer;
    layer.right = width;
    layer.bottom = height;
    for (int16_t id = 0; id < channels; ++id) layer.channels.push_back({id, std::string(length, '\0')});
    layer.customExtra = true;
    doc.layers.assign(static_cast<size_t>(count), layer);
    return PsdLayOut(doc);
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* title;
  } cases[] = {
      // 104 KB: each record's picture is 1 MiB, allowed alone.
      {"2000 records of 512 x 512 and no data", layered(2000, 512, 512, 4, 0), "Image allocation failure"},
      {"100 records of 512 x 512 and no data", layered(100, 512, 512, 4, 0), "Image allocation failure"},
      // Each record without area is a 100 x 100 placeholder and its copy.
      {"12000 records without area", layered(12000, 0, 0, 0, 0), "The picture is too large to show:"},
      // 150 MB of layer, as much again for its copy, and a composite of 150 MB.
      {"a layer and its copy beside the composite", layered(1, 10000, 5000, 3, 100000, 5000),
       "The picture is too large to show:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const int64_t before = ZcAllowedAllocationTotal();
    const ListRead read = ReadList(c.bytes);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 1 << 20);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.title);
  }
}

// One raw channel of 2 x 1 pixels at `depth` bits: the samples `first` and
// `second` of 8 bits, a 16-bit sample their byte twice.
std::string TwoPixelChannel(int32_t depth, uint8_t first, uint8_t second) {
  PsdBytes bytes;
  for (const uint8_t v : {first, second}) depth == 16 ? bytes.U8(v).U8(v) : bytes.U8(v);
  return bytes.bytes;
}

// A 2 x 1 document of `channels` channels in `mode` at `depth`, its
// composite to come; an indexed one's table gives every index 0x60, 0x61
// and 0x62.
PsdTestDocument TwoPixelDocument(uint16_t mode, uint16_t depth, uint16_t channels) {
  PsdTestDocument doc;
  doc.mode = mode;
  doc.depth = depth;
  doc.columns = 2;
  doc.channels = channels;
  if (mode == 2) {
    PsdBytes table;
    for (int32_t plane = 0; plane < 3; ++plane) table.Fill(256, static_cast<uint8_t>(0x60 + plane));
    doc.colourData = table.bytes;
  }
  return doc;
}

// A layer's raw channel of id `id`: TwoPixelChannel's samples.
PsdTestChannel TwoPixelLayerChannel(int16_t id, int32_t depth, uint8_t first, uint8_t second) {
  return {id, PsdBytes().U16(0).bytes + TwoPixelChannel(depth, first, second)};
}

// The channel after the colours is the alpha in every colour mode and depth
// the reader takes, a flat document's composite's and a layer's (of id -1,
// first as Photoshop keeps it): 2 x 1 documents built by hand whose alpha
// holds 0, then full (the channels a reader may miss: an 8-bit CMYK
// document's fifth and a 16-bit one's alpha, without which either is shown
// opaque and whole, and an indexed document's second). The forms it does not
// read are refused by name, an extra channel or not.
TEST_F(PsdReaderTest, TheChannelAfterTheColoursIsTheAlphaInEveryModeAndDepth) {
  const struct {
    const char* name;
    uint16_t mode;
    uint16_t depth;
    uint16_t colours;
    const char* image;  // the composite's image class
  } modes[] = {
      {"grey", 1, 8, 1, "ZcImageGrayA16"},     {"16-bit grey", 1, 16, 1, "ZcImageRgba64"},
      {"duotone", 8, 8, 1, "ZcImageGrayA16"},  {"16-bit duotone", 8, 16, 1, "ZcImageRgba64"},
      {"indexed", 2, 8, 1, "ZcImageRgba32"},   {"RGB", 3, 8, 3, "ZcImageRgba32"},
      {"16-bit RGB", 3, 16, 3, "ZcImageRgba64"}, {"CMYK", 4, 8, 4, "ZcImageCmykaBytes"},
      {"16-bit CMYK", 4, 16, 4, "ZcImageCmykaBytes"},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    PsdTestDocument doc = TwoPixelDocument(m.mode, m.depth, static_cast<uint16_t>(m.colours + 1));
    doc.composite = PsdBytes().U16(0).bytes;
    for (uint16_t c = 0; c < m.colours; ++c) doc.composite += TwoPixelChannel(m.depth, 0x30, 0x30);
    doc.composite += TwoPixelChannel(m.depth, 0, 255);
    PsdTestLayer layer;
    layer.right = 2;
    layer.channels.push_back(TwoPixelLayerChannel(-1, m.depth, 0, 255));
    for (uint16_t c = 0; c < m.colours; ++c) {
      layer.channels.push_back(TwoPixelLayerChannel(static_cast<int16_t>(c), m.depth, 9, 9));
    }
    for (const bool layered : {false, true}) {
      SCOPED_TRACE(layered ? "layered" : "flat");
      doc.layerSection = layered;
      doc.layers = {layer};
      const Document read = ReadDocument(PsdLayOut(doc));
      ASSERT_NE(read.composite, nullptr);
      EXPECT_EQ(read.composite->GetTypeName().Std(), m.image);
      std::vector<ZcImage*> pictures = {read.composite.Get()};
      if (layered) {
        ASSERT_EQ(read.header.layers.records.size(), 1u);
        pictures.push_back(read.header.layers.records[0].image.Get());
      }
      for (ZcImage* picture : pictures) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetPixelRgba32(0, 0).alpha, 0);
        EXPECT_EQ(picture->GetPixelRgba32(1, 0).alpha, 255);
      }
    }
  }
  const struct {
    const char* name;
    uint16_t mode;
    uint16_t depth;
    uint16_t channels;
    const char* reason;
  } refused[] = {
      // A colour table of 256 entries: indices are bytes.
      {"16-bit indexed", 2, 16, 2, "Photoshop file in indexed colour of 16 bits a sample is not supported"},
      {"Lab and alpha", 9, 8, 4, "Photoshop file in Lab colour is not supported"},
      {"16-bit Lab and alpha", 9, 16, 4, "Photoshop file in Lab colour is not supported"},
      {"multichannel", 7, 8, 3, "Photoshop file in multichannel mode is not supported"},
      // A mode the reader does not read is named whatever the depth: a
      // bitmap document's is 1 bit, and its mode is its form.
      {"bitmap", 0, 1, 1, "Photoshop file in bitmap mode is not supported"},
      {"32-bit Lab", 9, 32, 3, "Photoshop file in Lab colour is not supported"},
      {"32-bit indexed", 2, 32, 1, "Photoshop file in indexed colour of 32 bits a sample is not supported"},
      {"32-bit grey", 1, 32, 1, "Photoshop file of 32 bits a sample is not supported"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    PsdTestDocument doc = TwoPixelDocument(c.mode, c.depth, c.channels);
    doc.composite = PsdBytes().U16(0).bytes + std::string(size_t{c.channels} * 2, '\x30');
    ZcShellCapture shell;
    const ListRead read = ReadList(PsdLayOut(doc));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
  }
}

// A layer whose colour has no channel of id 0 takes it from its first channel
// other than its alpha, the alpha kept (else the alpha, first as Photoshop
// keeps it, would be taken for the colour too, its fourth place written past
// the channel's three and the alpha lost: both pixels opaque).
TEST_F(PsdReaderTest, ALayerWithoutItsColoursIdKeepsItsAlpha) {
  const struct {
    const char* name;
    uint16_t mode;
    uint16_t depth;
    std::vector<int16_t> ids;  // after the alpha's
  } cases[] = {
      {"indexed", 2, 8, {5}},
      {"16-bit grey and an extra channel", 1, 16, {5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PsdTestDocument doc = TwoPixelDocument(c.mode, c.depth, static_cast<uint16_t>(c.ids.size() + 1));
    doc.composite = PsdBytes().U16(0).bytes;
    for (uint16_t channel = 0; channel < doc.channels; ++channel) doc.composite += TwoPixelChannel(c.depth, 9, 9);
    PsdTestLayer layer;
    layer.right = 2;
    layer.channels.push_back(TwoPixelLayerChannel(-1, c.depth, 0, 255));
    for (const int16_t id : c.ids) layer.channels.push_back(TwoPixelLayerChannel(id, c.depth, 9, 9));
    doc.layerSection = true;
    doc.layers = {layer};
    const Document read = ReadDocument(PsdLayOut(doc));
    ASSERT_EQ(read.header.layers.records.size(), 1u);
    ZcImage* picture = read.header.layers.records[0].image.Get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPixelRgba32(0, 0).alpha, 0);
    EXPECT_EQ(picture->GetPixelRgba32(1, 0).alpha, 255);
    // The colour is the channel after the alpha's: index 9's, or grey 9.
    const ZcRgba32Pixel colour = picture->GetPixelRgba32(1, 0);
    const uint8_t expected = c.mode == 2 ? 0x60 : 9;
    EXPECT_EQ(colour.red, expected);
  }
}

// A 16-bit CMYK document with alpha is shown at 8 bits a sample: each ink
// and the alpha rounded to its nearest byte, not cut to its high byte
// (cyan 52275 and black 58918 cut are inks 51 and 25, whose colour, red
// 47288 of 65535, lies more than a step from the exact 46997; 511, two
// steps of 255 less a fraction, cut is 1). A 2 x 1 composite and a layer
// of the same samples, built by hand.
TEST_F(PsdReaderTest, SixteenBitInksAndAlphaAreRoundedToTheirNearestByte) {
  const uint16_t samples[2][5] = {{52275, 65535, 65535, 58918, 65535}, {511, 511, 511, 511, 511}};
  PsdTestDocument doc = TwoPixelDocument(4, 16, 5);
  doc.composite = PsdBytes().U16(0).bytes;
  PsdTestLayer layer;
  layer.right = 2;
  for (int32_t channel = 0; channel < 5; ++channel) {
    const std::string data = PsdBytes().U16(samples[0][channel]).U16(samples[1][channel]).bytes;
    doc.composite += data;
    layer.channels.push_back({static_cast<int16_t>(channel == 4 ? -1 : channel), PsdBytes().U16(0).bytes + data});
  }
  doc.layerSection = true;
  doc.layers = {layer};
  const Document read = ReadDocument(PsdLayOut(doc));
  ASSERT_EQ(read.header.layers.records.size(), 1u);
  // The inks (stored as their complements) and the alpha, a pixel's five
  // bytes in the image.
  const std::vector<uint8_t> expected = {52, 0, 0, 26, 255, 253, 253, 253, 253, 2};
  for (ZcImage* picture : {read.composite.Get(), read.header.layers.records[0].image.Get()}) {
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetTypeName().Std(), "ZcImageCmykaBytes");
    ZcPictureBlock row = picture->AllocRowBuffer(2);
    picture->GetRow(row.get(), 0, 0, 2);
    EXPECT_EQ(std::vector<uint8_t>(row.get(), row.get() + 10), expected);
  }
}

// --- Files of other programs -------------------------------------------------------

TEST(PsdCorpusTest, CompositesMatchTheirReferences) { RunCorpusTable("psd"); }

// Only version 1 is read: the Large Document Format (version 2) has 8-byte
// section lengths and 4-byte row counts, and would read as noise.
TEST(PsdCorpusTest, DocumentsOfOtherVersionsAreRefusedWithTheirReason) {
  const auto ofVersion = [](uint16_t version) {
    std::string bytes = PsdLayOut(GreyDocument(0x42));
    bytes[4] = static_cast<char>(version >> 8);
    bytes[5] = static_cast<char>(version & 0xFF);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"ImageMagick's PSB", ZcReadTestFile(CorpusFolder() + "/psd-im-large.psb"),
       "Large Document Format (PSB) is not supported"},
      {"version 2, hand-made", ofVersion(2), "Large Document Format (PSB) is not supported"},
      {"version 0", ofVersion(0), "Photoshop file of version 0 is not supported"},
      {"version 3", ofVersion(3), "Photoshop file of version 3 is not supported"},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "test.psd");
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
  }
}

// A document of fewer channels than its colour mode has colours (the
// differential fuzzing's one-pixel RGB document of two channels, which a
// reader could show as grey and alpha, stb_image shows as red and green)
// holds no picture of its mode, nor one of more channels than the format's
// 56: refused, naming the mode and the count.
TEST(PsdCorpusTest, DocumentsOfFewerChannelsThanTheirColoursOrMoreThan56AreRefused) {
  const auto document = [](uint16_t mode, uint16_t channels) {
    PsdTestDocument doc;
    doc.mode = mode;
    doc.channels = channels;
    doc.composite = PsdBytes().U16(0).bytes + std::string(channels, '\x28');
    return PsdLayOut(doc);
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: read whole
  } cases[] = {
      {"RGB of two channels", document(3, 2), "Photoshop file in colour mode 3 with 2 channels is not supported"},
      {"RGB of one channel", document(3, 1), "Photoshop file in colour mode 3 with 1 channels is not supported"},
      {"CMYK of three channels", document(4, 3), "Photoshop file in colour mode 4 with 3 channels is not supported"},
      {"grey of no channel", document(1, 0), "Photoshop file in colour mode 1 with 0 channels is not supported"},
      {"RGB of three channels", document(3, 3), ""},
      // The format's most channels are 56 (MagickCore: "maximum channels
      // exceeded" past them).
      {"RGB of 56 channels", document(3, 56), ""},
      {"RGB of 57 channels", document(3, 57), "Photoshop file with 57 channels is not supported"},
      {"RGB of 16387 channels", document(3, 16387), "Photoshop file with 16387 channels is not supported"},
      {"grey of two channels: grey and alpha", document(1, 2), ""},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.bytes, "test.psd");
    EXPECT_EQ(read.answer, *c.reason == '\0');
    EXPECT_EQ(read.object == nullptr, *c.reason != '\0');
    std::vector<std::string> titles;
    for (const ZcShownMessage& shown : shell.Shown()) titles.push_back(shown.title.StdCopy());
    EXPECT_EQ(titles, *c.reason == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.reason});
  }
}

// A composite whose PackBits rows give fewer bytes than their width (the
// differential fuzzing's file, which stb_image calls corrupt) is a partial
// picture, never whole with the rest of its rows black.
TEST(PsdCorpusTest, PackBitsRowsShortOfTheirWidthArePartial) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const std::string bytes =
      ZcReadTestFile(CorpusFolder() + "/regressions/psd/packbits-rows-short-of-their-width.psd");
  ASSERT_FALSE(bytes.empty());
  const CodecReadResult read = ReadThroughCodecChoice(bytes, "test.psd");
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  int32_t width = 0, height = 0;
  read.Image()->GetSize(width, height);
  EXPECT_EQ(width, 17);
  EXPECT_EQ(height, 13);
}

// The differential fuzzing's grey document of three channels (grey 0, then
// 0x70 and 0x7A), which a reader could show as RGB (0, 0x70, 0x7A) where
// MagickCore shows black: grey, the second channel its alpha, the third no
// colour.
TEST(PsdCorpusTest, AGreyDocumentsChannelsAfterItsGreyAreNoColours) {
  CodecChoiceScope codecs;
  ZcShellCapture shell;
  const std::string bytes =
      ZcReadTestFile(CorpusFolder() + "/regressions/psd/grey-of-three-channels-shown-as-rgb.psd");
  ASSERT_FALSE(bytes.empty());
  const CodecReadResult read = ReadThroughCodecChoice(bytes, "test.psd");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  const ZcRgba32Pixel pixel = read.Image()->GetPixelRgba32(0, 0);
  EXPECT_EQ(pixel.red, 0);
  EXPECT_EQ(pixel.green, 0);
  EXPECT_EQ(pixel.blue, 0);
  EXPECT_EQ(pixel.alpha, 0x70);
}

// Every layer of the layered files, against what an independent reader
// gives: its pixels, offset, name, opacity byte and visibility
// (corpus/LAYERS.tsv).
TEST(PsdCorpusTest, LayersMatchTheirReferences) {
  CodecChoiceScope codecs;
  std::istringstream lines(ZcReadTestFile(CorpusFolder() + "/LAYERS.tsv"));
  std::string line;
  std::getline(lines, line);  // the column names
  int32_t checked = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string file;
    std::string reference;
    std::string name;
    size_t index = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t opacity = 0;
    int32_t visible = 0;
    int32_t tolerance = 0;
    std::getline(fields, file, '\t');
    fields >> index >> left >> top >> opacity >> visible >> tolerance;
    fields.ignore(1);
    std::getline(fields, reference, '\t');
    std::getline(fields, name);
    SCOPED_TRACE(file + " layer " + std::to_string(index));
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder() + "/" + file), file);
    const ZcImageList* list = dynamic_cast<const ZcImageList*>(read.object.Get());
    ASSERT_NE(list, nullptr);
    ASSERT_LT(index, list->layers.size());
    const ZcImageList& entry = *list->layers[index];
    EXPECT_EQ(entry.name.Std(), name);
    EXPECT_EQ(entry.position, ZcPoint(left, top));
    EXPECT_EQ(entry.opacity, static_cast<float>(opacity) * 0.0039215689f);
    EXPECT_EQ(entry.visible, visible != 0);
    PamImage expected;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + reference), expected, error)) << error;
    ASSERT_NE(entry.GetCurrentImage(), nullptr);
    PamImage actual;
    ASSERT_TRUE(PamFromImage(*entry.GetCurrentImage(), actual, error)) << error;
    EXPECT_TRUE(PamMatches(expected, actual, tolerance));
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

}  // namespace
