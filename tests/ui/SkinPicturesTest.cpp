// Skin element pictures: the flat and layered reads of the resources, the
// 32-bit conversion, what is kept; the skin parts' once-only resolution and
// its messages; the message display's kind icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcAppShellServices.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcEventQue.h"
#include "image/core/ZcImageEventData.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/ui/SkinPictureSupport.h"
#include "ui/skin/ZcImageLoading.h"
#include "ui/skin/ZcSkinInterfaceLink.h"
#include "ui/skin/ZcUiElement.h"

namespace {

// A half-transparent blue makes blending visible. Over opaque red it gives red 255 x 127 / 255 =
// 127, blue 255 x 128 / 255 = 128 and alpha 255, which is the blend the layer test expects.
const ZcRgba32Pixel kBlueHalf = Pixel(0, 0, 255, 128);

// Pixels are compared as text in the order red, green, blue, alpha, so a failed expectation prints
// readable channel values.
std::string Describe(const ZcRgba32Pixel& p) {
  return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
         std::to_string(p.alpha);
}

ZcPoint SizeOf(ZcImage& image) {
  ZcPoint size;
  image.GetSize(size.x, size.y);
  return size;
}

// A merged picture whose blank copy cannot be made.
class RefusingCopies : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  RefusingCopies() : ZcTypedImage<ZcRgba32Pixel>(20, 10) {}
  // Returning null for every request makes the step that needs a blank canvas of the document's
  // size fail, while the layers themselves stay usable.
  ZcImage* CloneImage(bool /*withPixels*/, int32_t /*width*/, int32_t /*height*/) override { return nullptr; }
};

class SkinPictureTest : public SkinFixture {
 protected:
  // The 20 x 10 document: layer 1 opaque red at (0,0)-(9,9), layer 2 blue
  // with alpha 128 at (5,2)-(14,6); its merged picture is green.
  static ZcPtr<ZcStreamable> TwoLayerDocument() {
    // Each call builds a fresh document, so pictures from two reads never share a pointer. The
    // merged picture is green, a colour neither layer has, so a green pixel shows that the flat
    // read was taken.
    ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
    document->currentImage = SolidPicture(20, 10, kGreen);
    document->layers.push_back(LayerRecord(SolidPicture(10, 10, kRed), 0, 0));
    document->layers.push_back(LayerRecord(SolidPicture(10, 5, kBlueHalf), 5, 2));
    return document;
  }

  // The element starts without a picture, so GetImage has to go to the resources. Every call adds
  // another element under the same id "Elem"; tests must work through the returned reference and
  // not look it up by id.
  ZcUiElement& Element(const std::string& image, std::vector<int16_t> layers, bool trim) {
    ZcUiElement& element = AddElement("Elem", ZcPtr<ZcImage>());
    element.Img = ZcString(image);
    element.Layers = std::move(layers);
    element.Trim = trim;
    return element;
  }

  SkinCodecScope codecs;
};

TEST_F(SkinPictureTest, LayersAreComposedOnTheDocumentOrCutToTheFirst) {
  // The resource's content names the builder registered under "two" on the next line. The two
  // names must match for the read to yield this document.
  TestResourceScope resources({{"Doc.lay", DocumentCodec::File("two")}});
  codecs.documents->Add("two", &TwoLayerDocument);
  const std::string red = Describe(kRed);
  const std::string clear = Describe(kClear);
  // Blue at alpha 128 over opaque red.
  const std::string blend = "127,0,128,255";
  // Pixel positions are those of the resulting picture. With {1, 2} trimmed, layer 2 covers x 5-14
  // and y 2-6 but the picture ends at x 9, so (5,2) and (9,6) are the corners of what remains of
  // the blend, while (5,1) and (9,7) lie just outside it. With {2, 1} the later number is drawn on
  // top: (7,4) is plain red, and (12,4), beyond layer 1, keeps the half-transparent blue.
  struct Case {
    std::vector<int16_t> layers;
    bool trim;
    ZcPoint size;
    std::vector<std::pair<ZcPoint, std::string>> pixels;
  } cases[] = {
      {{1}, true, {10, 10}, {{{0, 0}, red}, {{9, 9}, red}, {{7, 4}, red}}},
      {{1}, false, {20, 10}, {{{9, 9}, red}, {{10, 0}, clear}, {{19, 9}, clear}, {{12, 4}, clear}}},
      {{1, 2}, true, {10, 10}, {{{4, 4}, red}, {{5, 2}, blend}, {{9, 6}, blend}, {{9, 7}, red}, {{5, 1}, red}}},
      {{2, 1}, false, {20, 10}, {{{7, 4}, red}, {{12, 4}, Describe(kBlueHalf)}, {{0, 0}, red}}},
      // Numbers past the layers are skipped.
      {{7, 1, -1}, true, {10, 10}, {{{3, 3}, red}}},
      // A list beginning with 0 reads flat: the merged picture.
      {{0, 3}, true, {20, 10}, {{{15, 5}, Describe(kGreen)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layers " << testing::PrintToString(c.layers) << " trim " << c.trim);
    ZcPtr<ZcImage> picture = Element("Doc.lay", c.layers, c.trim).GetImage();
    ASSERT_NE(picture.Get(), nullptr);
    EXPECT_EQ(picture->GetPixelType(), ZcFourCC("Rgba"));
    EXPECT_EQ(SizeOf(*picture).x, c.size.x);
    EXPECT_EQ(SizeOf(*picture).y, c.size.y);
    for (const auto& [at, expected] : c.pixels) {
      EXPECT_EQ(Describe(picture->GetPixelRgba32(at.x, at.y)), expected) << "at " << at.x << "," << at.y;
    }
  }
  // Skipped layer numbers such as 7 and -1 are passed over silently, in the shell's messages as
  // well as in the message boxes.
  EXPECT_TRUE(shell.Shown().empty());
  EXPECT_TRUE(Boxes().empty());
}

// Pixel by pixel: `picture` at `at` against the whole of `expected`, where
// `expected` is not transparent.
void ExpectPictureAt(ZcImage& picture, ZcImage& expected, ZcPoint at) {
  const ZcPoint size = SizeOf(expected);
  int32_t compared = 0;
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel want = expected.GetPixelRgba32(x, y);
      // Only fully opaque pixels are compared. Partly transparent ones are left out too, because
      // their result depends on what lies beneath them.
      if (want.alpha != 255) continue;
      ++compared;
      // A fatal failure leaves only this helper, so one wrong picture gives one failure and not
      // one per pixel; the calling test carries on.
      ASSERT_EQ(Describe(picture.GetPixelRgba32(at.x + x, at.y + y)), Describe(want)) << "at " << x << "," << y;
    }
  }
  // Without this count, an expected picture with no opaque pixel would pass with nothing compared.
  EXPECT_GT(compared, 0);
}

std::string CorpusFile(const std::string& name) {
  return ZcReadTestFile(ZcTestSourceDir() + "/codecs/common/corpus/" + name);
}

// What the program's reader itself makes of the file.
ZcPtr<ZcImageList> ReadersOwnList(std::string bytes) {
  // The stream is built on the string's own buffer. Taking the string by value keeps that buffer
  // alive until the read is over.
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  return LoadImageListFromStream(*stream);
}

TEST_F(SkinPictureTest, ALayeredDocumentFileGivesItsLayersInPlaceOrCut) {
  const std::string bytes = CorpusFile("psd-layered-rgb-raw.psd");
  ASSERT_FALSE(bytes.empty());
  TestResourceScope resources({{"Skin.psd", bytes}});
  ZcPtr<ZcImageList> document = ReadersOwnList(bytes);
  ASSERT_TRUE(document);
  ASSERT_EQ(document->layers.size(), 2u);
  ZcImage& merged = *document->currentImage;
  // Layer numbers in an element count from 1, so the number 2 used below is index 1 here.
  ZcImageList& second = *document->layers[1];

  // Trimmed, the result has the size of the first named layer and its pixels start at (0,0); the
  // layer's position in the document no longer matters.
  ZcPtr<ZcImage> cut = Element("Skin.psd", {2}, true).GetImage();
  ASSERT_TRUE(cut);
  EXPECT_EQ(SizeOf(*cut).x, SizeOf(*second.sourceImage).x);
  EXPECT_EQ(SizeOf(*cut).y, SizeOf(*second.sourceImage).y);
  ExpectPictureAt(*cut, *second.sourceImage, ZcPoint());

  // Untrimmed, the same layer lies on a canvas of the merged picture's size, so the comparison has
  // to be shifted by the layer's position.
  ZcPtr<ZcImage> placed = Element("Skin.psd", {2}, false).GetImage();
  ASSERT_TRUE(placed);
  EXPECT_EQ(SizeOf(*placed).x, SizeOf(merged).x);
  ExpectPictureAt(*placed, *second.sourceImage, second.position);

  ZcPtr<ZcImage> flat = Element("Skin.psd", {}, false).GetImage();
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->GetPixelType(), ZcFourCC("Rgba"));
  ExpectPictureAt(*flat, merged, ZcPoint());
  EXPECT_FALSE(flat->HasTransparency());
}

TEST_F(SkinPictureTest, PngFilesComeBackAs32BitInBothReads) {
  for (const char* name : {"png-rgb8.png", "png-rgba8-17x13.png"}) {
    SCOPED_TRACE(name);
    const std::string bytes = CorpusFile(name);
    ASSERT_FALSE(bytes.empty());
    TestResourceScope resources({{name, bytes}});
    ZcPtr<ZcImageList> file = ReadersOwnList(bytes);
    ASSERT_TRUE(file && file->sourceImage);
    // An empty list takes the flat read and {1} the layered one. These files hold a single
    // picture, and both ways must give it in full.
    for (std::vector<int16_t> layers : {std::vector<int16_t>{}, std::vector<int16_t>{1}}) {
      ZcPtr<ZcImage> picture = Element(name, layers, false).GetImage();
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->GetPixelType(), ZcFourCC("Rgba"));
      EXPECT_EQ(SizeOf(*picture).x, SizeOf(*file->sourceImage).x);
      ExpectPictureAt(*picture, *file->sourceImage, ZcPoint());
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SkinPictureTest, APictureIsDecodedOnceAndKept) {
  TestResourceScope resources({{"Doc.lay", DocumentCodec::File("two")}});
  codecs.documents->Add("two", &TwoLayerDocument);
  ZcUiElement& element = Element("Doc.lay", {1}, true);
  ZcPtr<ZcImage> first = element.GetImage();
  ZcPtr<ZcImage> second = element.GetImage();
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(codecs.documents->Reads(), 1);
  // Later changes of the fields leave the kept picture.
  element.SetImageName(ZcString("Other.lay"));
  // "Other.lay" is not among the resources, so the picture can only be the kept one.
  EXPECT_EQ(element.GetImage().Get(), first.Get());
  // A duplicate shares it; a second element naming the same file decodes its own.
  ZcPtr<ZcUiElement> copy = ZcPtr<ZcUiElement>::Adopt(element.Duplicate());
  EXPECT_EQ(copy->GetImage().Get(), first.Get());
  EXPECT_NE(Element("Doc.lay", {1}, true).GetImage().Get(), first.Get());
  // The second read belongs to the separate element alone. Neither the changed name nor the
  // duplicate caused one.
  EXPECT_EQ(codecs.documents->Reads(), 2);
}

TEST_F(SkinPictureTest, ANullPictureIsNotKeptAndTheNextRequestReadsAgain) {
  TestResourceScope resources({{"Doc.lay", DocumentCodec::File("two")}});
  codecs.documents->Add("two", &TwoLayerDocument);
  // The document has two layers, so number 5 is skipped. With trimming there is then no first
  // layer to take the size from, and the result is null.
  ZcUiElement& element = Element("Doc.lay", {5}, true);
  EXPECT_EQ(element.GetImage().Get(), nullptr);
  EXPECT_EQ(element.GetImage().Get(), nullptr);
  // One read per request shows that a null result is not remembered as an answer.
  EXPECT_EQ(codecs.documents->Reads(), 2);
  // Without "Trim" the blank document stands when no layer is usable.
  ZcPtr<ZcImage> blank = Element("Doc.lay", {5}, false).GetImage();
  ASSERT_NE(blank.Get(), nullptr);
  EXPECT_EQ(SizeOf(*blank).x, 20);
  EXPECT_TRUE(blank->IsFullyTransparent());
}

TEST_F(SkinPictureTest, FlatPicturesComeBackAs32BitWithOpaqueAlpha) {
  const std::vector<ZcRgba32Pixel> row = {Pixel(10, 20, 30, 255), Pixel(200, 100, 50, 255), Pixel(1, 2, 3, 255)};
  TestResourceScope resources({{"Flat.bmp", Bitmap24Row(row)},
                               {"Wrapped.lay", DocumentCodec::File("one")},
                               {"Layered.bmp", Bitmap24Row(row)}});
  codecs.documents->Add("one", [] {
    // This document has only a source picture, with no layers and no merged picture. Its width of
    // 4 tells it apart from the bitmaps, which are 3 wide.
    ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
    document->sourceImage = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(4, 3));
    return ZcPtr<ZcStreamable>(document);
  });
  struct Case {
    const char* image;
    std::vector<int16_t> layers;
    int32_t width;
  } cases[] = {
      {"Flat.bmp", {}, 3},
      // A picture without layers, read as a list: its picture, whatever the numbers.
      {"Layered.bmp", {1}, 3},
      {"Wrapped.lay", {2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    // Trimming is on in every case, yet the full width is expected, since without layers there is
    // nothing to cut to.
    ZcPtr<ZcImage> picture = Element(c.image, c.layers, true).GetImage();
    ASSERT_NE(picture.Get(), nullptr);
    EXPECT_EQ(picture->GetPixelType(), ZcFourCC("Rgba"));
    EXPECT_EQ(SizeOf(*picture).x, c.width);
    EXPECT_FALSE(picture->HasTransparency());
  }
  ZcPtr<ZcImage> flat = Element("Flat.bmp", {}, false).GetImage();
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Describe(flat->GetPixelRgba32(x, 0)), Describe(row[x]));
  // The picture carries the element's image name as its title.
  EXPECT_EQ(flat->GetTitle().Std(), "Flat.bmp");
}

TEST_F(SkinPictureTest, PicturesThatCannotBeMadeLeaveTheElementWithout) {
  // A 20000 x 20000 24-bit picture over a borrowed row: its 32-bit form is
  // refused.
  static uint8_t borrowedRow[3] = {};
  TestResourceScope resources(
      {{"Refused.lay", DocumentCodec::File("canvas")}, {"Huge.lay", DocumentCodec::File("huge")}});
  codecs.documents->Add("canvas", [] {
    ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
    // The canvas refuses to be copied but layer 1 is sound, so a null result shows that the layer
    // is not handed out in place of the composed picture.
    document->currentImage = ZcPtr<ZcImage>::Adopt(new RefusingCopies());
    document->layers.push_back(LayerRecord(SolidPicture(10, 10, kRed), 0, 0));
    return ZcPtr<ZcStreamable>(document);
  });
  codecs.documents->Add("huge", [] {
    // Only three bytes stand behind the 20000 x 20000 pixels, so the picture serves for its
    // dimensions alone. A 32-bit form would need 20000 x 20000 x 4 = 1,600,000,000 bytes. The
    // buffer is static because the lambda captures nothing and the picture must not outlive it.
    return ZcPtr<ZcStreamable>(ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(20000, 20000, 3, borrowedRow)));
  });
  // Without its blank document the element takes no layer picture instead.
  EXPECT_EQ(Element("Refused.lay", {1}, false).GetImage().Get(), nullptr);
  EXPECT_EQ(Element("Huge.lay", {}, false).GetImage().Get(), nullptr);
  // The count covers both requests above, so together they raise a single message.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
}

TEST_F(SkinPictureTest, AMissingResourceIsReportedOnEveryRequest) {
  TestResourceScope resources({});
  ZcUiElement& element = Element("Gone.png", {}, false);
  EXPECT_EQ(element.GetImage().Get(), nullptr);
  EXPECT_EQ(element.GetImage().Get(), nullptr);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].caption.Std(), "Error");
  // The number is worked out from the name by the same function the program offers, so the
  // expected text does not fix a value by hand.
  const std::string number = std::to_string(ResourceNumber(ZcString("Gone.png")));
  EXPECT_EQ(Boxes()[0].text.Std(), "Cannot load resource image\nGone.png Res " + number);
}

TEST_F(SkinPictureTest, AColourOnlyElementHasNoPictureAndNoWarning) {
  TestResourceScope resources({});
  for (std::vector<int16_t> layers : {std::vector<int16_t>{}, std::vector<int16_t>{0}}) {
    ZcUiElement& element = Element("", layers, false);
    element.Color = ZcRgbaFloats(0.83f, 0.83f, 0.83f, 1.0f);
    EXPECT_EQ(element.GetImage().Get(), nullptr);
    // 0.83 x 255 = 211.65, cut to 211.
    EXPECT_EQ(Describe(element.GetColor()), "211,211,211,255");
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(shell.Shown().empty());
  // An empty name with layers to read is a fault of the layout: warned.
  EXPECT_EQ(Element("", {1}, false).GetImage().Get(), nullptr);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST(SkinElementColor, ChannelsAreTruncatedWithoutClamping) {
  // Each channel is multiplied by 255 and its fraction dropped: 0.5 gives 127.5 and so 127, and
  // 0.999 gives 254.745 and so 254. For 1.2 the low byte of 306 is 306 - 256 = 50.
  struct Case {
    ZcRgbaFloats color;
    const char* expected;
  } cases[] = {
      {ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), "127,127,127,255"},
      {ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f), "255,255,255,0"},
      {ZcRgbaFloats(0.83f, 0.0f, 0.999f, 1.0f), "211,0,254,255"},
      // 1.2 x 255 = 306, stored as its low byte.
      {ZcRgbaFloats(1.2f, 0.0f, 0.0f, 1.0f), "50,0,0,255"},
  };
  for (const Case& c : cases) {
    ZcUiElement element;
    element.Color = c.color;
    EXPECT_EQ(Describe(element.GetColor()), c.expected);
  }
}

TEST_F(SkinPictureTest, AnUnknownIdIsReportedAsAStopOnEveryCall) {
  Install();
  AddLetter('A', 1, 1);
  EXPECT_NE(GetUiElementImage(SkinId("AAAA")).Get(), nullptr);
  EXPECT_EQ(GetUiElementImage(SkinId("Xyzw")).Get(), nullptr);
  EXPECT_EQ(GetUiElementImage(SkinId("Xyzw")).Get(), nullptr);
  // Two calls with the same unknown id give two messages. The lookup by id remembers no failure,
  // unlike a ZcUiMember, which reports once.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[1].title.Std(), "UI element missing");
  EXPECT_EQ(shell.Shown()[1].text.Std(), "Xyzw");
  EXPECT_EQ(shell.Shown()[1].kind, kMessageStop);
}

// --- Resolution of skin parts ------------------------------------------------

class SkinPartResolutionTest : public SkinFixture {};

TEST_F(SkinPartResolutionTest, AMissingElementIsReportedOncePerPart) {
  AddLetter('A', 1, 1);
  Install();
  ZcUiMember part(SkinId("Nope"));
  ZcUiMember other(SkinId("Nope"));
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  EXPECT_EQ(Describe(part.GetColor()), "255,255,255,0");
  other.GetColor();
  // Three calls on the first part give one message and the single call on the second gives
  // another. The memory of a failure belongs to the part, not to the id.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Missing UI element");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "ID: Nope");
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  // Resolved means that the lookup has been done, not that it succeeded. It is set after a miss
  // too, which keeps later calls quiet.
  EXPECT_TRUE(part.Resolved);
  // A new id is looked up anew.
  part.SetElementID(SkinId("AAAA"));
  EXPECT_NE(part.GetImage().Get(), nullptr);
  EXPECT_EQ(shell.Shown().size(), 2u);
}

TEST_F(SkinPartResolutionTest, PartsWaitSilentlyForAMapWithElements) {
  ZcUiMember part(SkinId("AAAA"));
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  Install();
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  // Neither a missing map nor an empty one settles the part. Were it marked resolved here, the
  // element added next would never be found.
  EXPECT_FALSE(part.Resolved);
  ZcUiElement& element = AddLetter('A', 2, 1, {'C', 'R'});
  element.Color = ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f);
  EXPECT_EQ(part.GetImage().Get(), element.image.Get());
  EXPECT_TRUE(part.Resolved);
  EXPECT_EQ(part.HTiling, 'C');
  EXPECT_EQ(part.VTiling, 'R');
  // The part takes the colour over when it resolves: 0.5 x 255 = 127.5, cut to 127.
  EXPECT_EQ(Describe(part.FillColor), "127,127,127,255");
  EXPECT_TRUE(shell.Shown().empty());
  // Id 0 names nothing and is never resolved.
  ZcUiMember none;
  EXPECT_EQ(none.GetImage().Get(), nullptr);
  EXPECT_FALSE(none.Resolved);
}

TEST_F(SkinPartResolutionTest, AMissingPictureIsReportedOnceByName) {
  TestResourceScope resources({});
  ZcUiElement& element = AddElement("Bad1", ZcPtr<ZcImage>(), {'L', 'T'});
  element.Img = ZcString("Table.psd");
  AddElement("Gray", ZcPtr<ZcImage>(), {'T', 'T'}, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f)).Img = ZcString();
  Install();
  ZcUiMember part(SkinId("Bad1"));
  ZcUiMember colour(SkinId("Gray"));
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  EXPECT_EQ(part.GetImage().Get(), nullptr);
  EXPECT_EQ(Describe(colour.GetColor()), "127,127,127,255");
  // Only "Bad1" is reported. "Gray" has an empty image name, so having no picture is normal for
  // it.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Could not load UI image");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "Table.psd");
  // The letters still come from the element.
  EXPECT_EQ(part.HTiling, 'L');
  // An element raises a box on every failed request, so a single box after two calls shows that
  // the part asked its element only once.
  EXPECT_EQ(Boxes().size(), 1u);
}

// --- With the shell's own services: the message display's icons, and the
// progress manager that skin decoding does without ----------------------------

class SkinShellTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // Each install call hands back what was in place before. TearDown needs these values to put
    // the earlier services, link and frame handle back before the base fixture is taken down.
    m_Services = InstallAppShellServices();
    m_Link = InstallInterfaceLink(&link);
    m_Frame = FrameWindowHandle;
    // The system UI double takes any handle for a live frame.
    FrameWindowHandle = reinterpret_cast<HWND>(0x1234);
  }
  void TearDown() override {
    FrameWindowHandle = m_Frame;
    InstallInterfaceLink(m_Link);
    InstallShellServices(m_Services);
    SkinFixture::TearDown();
  }

  ZcSkinInterfaceLink link;
  SkinCodecScope codecs;

 private:
  ZcShellServices* m_Services = nullptr;
  ZcInterfaceLink* m_Link = nullptr;
  HWND m_Frame = nullptr;
};

// Keeps the image payloads sent under 'MeIm'.
class IconPanel : public ZcEventRecipient {
 public:
  // The constructor registers the panel and the destructor removes it under the same code, so the
  // queue holds no pointer to a destroyed panel.
  IconPanel() { ZcEventQue::Get()->AddRecipient(ZcFourCC("MeIm"), this, 5); }
  ~IconPanel() override { ZcEventQue::Get()->RemoveRecipient(ZcFourCC("MeIm"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool /*query*/) override {
    auto* icon = ZcEventCast<ZcImageEventData>(payload);
    // The value -1 marks a payload that is not an image event, which keeps it apart from an image
    // event with a null image. It is only ever compared and must not be dereferenced.
    icons.push_back(icon ? icon->image.Get() : reinterpret_cast<ZcImage*>(-1));
    return ZcPtr<ZcEventData>();
  }
  // These are bare pointers that keep nothing alive; the tests only compare them with pictures
  // held elsewhere.
  std::vector<ZcImage*> icons;
};

TEST_F(SkinShellTest, EachKindShowsItsElementsPicture) {
  const char* ids[] = {"Aler", "Quer", "Stop", "Okkk", "Info"};
  // The leading null stands for the plain kind, which has no element. The ids above must follow
  // the order of the message kinds, because the lists are compared position by position.
  std::vector<ZcImage*> pictures = {nullptr};
  // Every element gets a picture object of its own. Their pixels are alike, but the pointers
  // differ, so a mixed-up kind is noticed.
  for (const char* id : ids) pictures.push_back(AddElement(id, LetterPicture(2, 2, 'I')).image.Get());
  Install();
  IconPanel panel;
  for (int32_t kind = kMessagePlain; kind <= kMessageInfo; ++kind) ShowMessage(ZcString("t"), ZcString("x"), kind);
  EXPECT_EQ(panel.icons, pictures);
  EXPECT_EQ(panel.icons[kMessageOk], map->FindElement(SkinId("Okkk"))->image.Get());
}

TEST_F(SkinShellTest, WithoutTheElementTheMessageGoesOutWithoutIcon) {
  IconPanel panel;
  ShowMessage(ZcString("t"), ZcString("x"), kMessageOk);
  // The event must still arrive exactly once, carrying an image payload whose picture is null.
  ASSERT_EQ(panel.icons.size(), 1u);
  EXPECT_EQ(panel.icons[0], nullptr);
}

TEST_F(SkinPictureTest, TheIconLinkRaisesNoMessageOfItsOwn) {
  ZcSkinInterfaceLink link;
  // The case without a map has to come first, since Install is not undone within the loop. The
  // second pass has a map, but no "Okkk" element in it.
  for (bool withMap : {false, true}) {
    if (withMap) Install();
    const ZcPtr<ZcEventData> payload = link.MessageIconPayload(SkinId("Okkk"));
    auto* icon = ZcEventCast<ZcImageEventData>(payload);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image.Get(), nullptr);
  }
  // This test uses the picture fixture because the recording shell stays installed there;
  // SkinShellTest puts the application's own services in its place.
  EXPECT_TRUE(shell.Shown().empty());
}

TEST_F(SkinShellTest, SkinPicturesDecodeWithoutAProgressManager) {
  // The manager's steps would pump messages inside painting.
  ASSERT_NE(GetProgressMgr(), nullptr);
  TestResourceScope resources({{"Doc.lay", DocumentCodec::File("flat")}});
  codecs.documents->Add("flat", [] { return ZcPtr<ZcStreamable>(LetterPicture(3, 2, 'A')); });
  for (std::vector<int16_t> layers : {std::vector<int16_t>{}, std::vector<int16_t>{1}}) {
    ZcUiElement& element = AddElement("Doc1", ZcPtr<ZcImage>());
    element.Img = ZcString("Doc.lay");
    element.Layers = layers;
    EXPECT_NE(element.GetImage().Get(), nullptr);
  }
  // Each pass adds a new element, so the flat and the layered read both really decode and both
  // count towards the check below.
  EXPECT_EQ(codecs.documents->Reads(), 2);
  EXPECT_EQ(codecs.documents->ReadsWithProgress(), 0);
}

}  // namespace
