// Clones, image lists, image payloads and the image services that tag what
// a codec reads, on real typed images.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcHookList.h"
#include "image/core/ZcImageCoreStartup.h"
#include "image/core/ZcImageEventData.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/foundation/TestCodecs.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Red holds the column and green the row, so a pixel read from a copy tells where it came from.
// Both are cut to 8 bits and repeat after 256.
ZcPtr<ZcTypedImage<ZcRgba32Pixel>> Numbered(int32_t width, int32_t height) {
  auto image = ZcPtr<ZcTypedImage<ZcRgba32Pixel>>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel p;
      p.red = static_cast<uint8_t>(x);
      p.green = static_cast<uint8_t>(y);
      p.blue = 7;
      p.alpha = 200;
      image->PutPixelRgba32(p, x, y);
    }
  }
  return image;
}

// Installs the image core's services for one test.
class ImageServicesScope {
 public:
  ImageServicesScope() : m_Previous(InstallImageServices(&m_Services)) {}
  // Puts the earlier services back before the members are destroyed, so the installed pointer
  // doesn't outlive m_Services.
  ~ImageServicesScope() { InstallImageServices(m_Previous); }

 private:
  // Must stay declared before m_Previous: members are built in this order, and the initialiser of
  // m_Previous already installs the address of m_Services.
  ZcImageCoreServices m_Services;
  ZcImageServices* m_Previous;
};

TEST(CloneImageTest, CopiesPixelsAndAttributes) {
  auto image = Numbered(4, 3);
  image->SetTitle(ZcString("title"));
  image->SetDescription(ZcString("description"));
  image->SetAuthor(ZcString("author"));
  image->SetResolution(72.0f, 96.0f);
  image->SetRegion(ZcRect(1, 1, 2, 2));
  image->alphaInUse = false;

  // A size of 0 x 0 asks for the image's own size.
  ZcPtr<ZcImage> full = ZcPtr<ZcImage>::Adopt(image->CloneImage(true, 0, 0));
  ASSERT_NE(full.Get(), nullptr);
  EXPECT_NE(full.Get(), image.Get());
  EXPECT_EQ(full->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_EQ(full->GetSizePoint().x, 4);
  // 4 x 3 pixels of 4 bytes each make 48 bytes.
  EXPECT_EQ(std::memcmp(full->GetPixelBase(), image->GetPixelBase(), 48), 0);
  EXPECT_EQ(full->GetTitle().Std(), "title");
  EXPECT_EQ(full->GetAuthor().Std(), "author");
  EXPECT_EQ(full->GetXRes(), 72.0f);
  EXPECT_FALSE(full->alphaInUse);
  // The region (1, 1, 2, 2) set above is not carried over. A clone's region covers its own size,
  // so right is 4 - 1 = 3 here and bottom is 5 - 1 = 4 for the empty clone.
  EXPECT_EQ(full->GetRegion().right, 3);  // the whole clone

  // Without pixels: no Title, the rest of the attributes all the same.
  ZcPtr<ZcImage> empty = ZcPtr<ZcImage>::Adopt(image->CloneImage(false, 2, 5));
  ASSERT_NE(empty.Get(), nullptr);
  EXPECT_EQ(empty->GetSizePoint().y, 5);
  EXPECT_TRUE(empty->GetTitle().IsEmpty());
  EXPECT_EQ(empty->GetDescription().Std(), "description");
  EXPECT_EQ(empty->GetYRes(), 96.0f);
  EXPECT_EQ(empty->GetRegion().bottom, 4);

  // A different size takes the common area.
  ZcPtr<ZcImage> smaller = ZcPtr<ZcImage>::Adopt(image->CloneImage(true, 2, 2));
  // Red 1 and green 1 show that the top left part was cut out at its original scale; scaling 4
  // columns down to 2 would have read a column further right.
  EXPECT_EQ(smaller->GetPixelRgba32(1, 1).red, 1);
  EXPECT_EQ(smaller->GetPixelRgba32(1, 1).green, 1);

  // Whether the resolution is the picture's own goes with it.
  EXPECT_TRUE(full->ResolutionGiven());
  // No resolution is set on this image, so its clone must not claim one of its own, even though a
  // default value exists.
  auto plain = Numbered(2, 2);
  EXPECT_FALSE(ZcPtr<ZcImage>::Adopt(plain->CloneImage(true, 0, 0))->ResolutionGiven());
}

TEST(CloneImageTest, AFailedCloneIsReportedAndDropped) {
  ZcShellCapture shell;
  auto image = Numbered(2, 2);
  // 100000 x 100000 pixels of 4 bytes are 40 billion bytes. The clone comes back as null, and two
  // messages are expected in order: the failed memory request, then the image that needed it.
  EXPECT_EQ(image->CloneImage(true, 100000, 100000), nullptr);
  // Stops the test here if the count is wrong, because the lines below index both messages.
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");
  EXPECT_EQ(shell.Shown()[1].title.Std(), "Image allocation failure");
  EXPECT_EQ(shell.Shown()[1].text.Std(), "for 32 bit Image - 100000 by 100000 pixels");
}

TEST(ImageListTest, AListCopiesItsImage) {
  auto image = Numbered(10, 10);
  ZcPtr<ZcImageList> list = ZcPtr<ZcImageList>::Adopt(new ZcImageList(image.Get()));
  ZcImage* current = list->GetCurrentImage();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current, image.Get());
  EXPECT_EQ(current->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_EQ(current->GetPixelRgba32(9, 8).green, 8);
  image->PutPixelRgba32(ZcRgba32Pixel(), 9, 8);  // later changes do not reach the list
  EXPECT_EQ(current->GetPixelRgba32(9, 8).green, 8);

  auto flattened = Numbered(1, 1);
  // Assigning the member shares the image instead of copying it, unlike the constructor, so the
  // very same pointer comes back.
  list->currentImage = flattened;
  EXPECT_EQ(list->GetCurrentImage(), flattened.Get());

  // A null image is accepted and leaves a list without a picture but with its usual defaults.
  ZcImageList empty(nullptr);
  EXPECT_EQ(empty.GetCurrentImage(), nullptr);
  EXPECT_EQ(empty.opacity, 1.0f);
  EXPECT_TRUE(empty.visible);
  EXPECT_EQ(empty.position.x, 0);
}

TEST(ImageListTest, LayersAreSharedNotCopied) {
  ZcImageList document;
  for (const char* name : {"one", "two", "three"}) {
    ZcPtr<ZcImageList> layer = ZcPtr<ZcImageList>::Adopt(new ZcImageList());
    layer->name = ZcString(name);
    document.layers.push_back(layer);
  }
  // Read after the loop's own pointers are gone, so it counts what a layer has while the document
  // holds it. The three layers are made the same way, which lets the last check use this count for
  // another layer.
  const uint32_t before = document.layers[1]->RefCount();
  {
    // The inner block ends the life of the returned vector, so the count after it must be back at
    // its old value.
    std::vector<ZcPtr<ZcImageList>> layers = document.GetImages();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->name.Std(), "one");
    EXPECT_EQ(layers[2]->name.Std(), "three");
    EXPECT_EQ(layers[1].Get(), document.layers[1].Get());
  }
  EXPECT_EQ(document.layers[1]->RefCount(), before);

  document.name = ZcString("doc");
  document.opacity = 0.5f;
  // The copy has its own name and opacity but points to the same layers, which raises each layer's
  // count by one. A change to a layer therefore shows in both documents.
  ZcPtr<ZcImageList> copy = ZcPtr<ZcImageList>::Adopt(document.Duplicate());
  EXPECT_EQ(copy->name.Std(), "doc");
  EXPECT_EQ(copy->opacity, 0.5f);
  EXPECT_EQ(copy->layers[2].Get(), document.layers[2].Get());
  EXPECT_EQ(document.layers[2]->RefCount(), before + 1);
}

TEST(ImageListTest, StreamsAsItsClassNameAlone) {
  ZcShellCapture shell;
  ZcHookLists lists;
  lists.classRegistration.Add(&ZcImageList::Register);
  // Registration has to run before ReadObject, which has just the class name in the text to find
  // the class by.
  lists.RunClassRegistration();
  EXPECT_FALSE(ZcImageList::Register(false));

  auto image = Numbered(2, 2);
  ZcImageList list(image.Get());
  EXPECT_EQ(list.GetClassName().Std(), "ZcImageList");
  TestTextStream out;
  out.GetParser()->SetObjectIndexMode(false);
  out.WriteObject(&list);
  EXPECT_EQ(out.Written(), "ZcImageList\r\n");
  TestTextStream in(out.Written() + " END");
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  auto* readList = dynamic_cast<ZcImageList*>(read.Get());
  ASSERT_NE(readList, nullptr);
  // The list that was written had an image, yet the one read back has none, since the picture is
  // not part of the stream.
  EXPECT_EQ(readList->GetCurrentImage(), nullptr);
}

// The same pointer comes back for an image; a list or null gives null, so callers can pass any
// object and test the result.
TEST(ImageListTest, AsImageTellsImagesApart) {
  auto image = Numbered(1, 1);
  ZcImageList list;
  EXPECT_EQ(AsImage(image.Get()), image.Get());
  EXPECT_EQ(AsImage(&list), nullptr);
  EXPECT_EQ(AsImage(nullptr), nullptr);
}

TEST(ImageListTest, ImagePayloadsHoldTheirImage) {
  auto image = Numbered(1, 1);
  const uint32_t before = image->RefCount();
  {
    // The payload holds one reference to the image for as long as it lives. The block ends before
    // the count is checked again.
    ZcImageEventData payload{ZcPtr<ZcImage>(image)};
    EXPECT_EQ(image->RefCount(), before + 1);
    EXPECT_TRUE(payload.name.IsEmpty());
    EXPECT_TRUE(payload.fit);
    EXPECT_TRUE(payload.isFinal);
    EXPECT_EQ(payload.GetClassName().Std(), "ZcImageEventData");
  }
  EXPECT_EQ(image->RefCount(), before);
  ZcImageEventData none;
  EXPECT_EQ(none.image.Get(), nullptr);
  ZcImageListEventData lists;
  EXPECT_EQ(lists.GetClassName().Std(), "ZcImageListEventData");
}

// A codec of the PNG type that reads a 2 x 2 image.
class ImageCodec : public TestCodec {
 public:
  // Config() has to be static because it runs before the base class exists.
  ImageCodec() : TestCodec(Config()) {}
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override {
    // The base class reads first; its result is then replaced by the image and its return value
    // ignored, so this codec reports success each time.
    TestCodec::Read(stream, result, info, progress);
    result.Reset(new ZcTypedImage<ZcRgba32Pixel>(2, 2));
    return true;
  }

 private:
  static TestCodecConfig Config() {
    TestCodecConfig c;
    c.name = "ImageCodec";
    c.type = ZcFourCC("PNG ");
    c.rows = {TestRow("PNG", "png", "PNG ", "PNG ")};
    // The hex escape ends at P, which is no hex digit, so this is the byte 0x89 followed by three
    // letters.
    c.magic = "\x89PNG";
    c.producedClass = "ZcImage";
    c.outcome = TestReadOutcome::kImage;
    return c;
  }
};

TEST(ImageServicesTest, ACodecReadTagsItsImage) {
  ZcShellCapture shell;
  ImageServicesScope services;
  // The codec list is shared by the whole program. It is emptied first so that no other codec can
  // take the stream, and again after the read so that the test's codec does not stay behind.
  GetCodecList().ReleaseAll();
  GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(new ImageCodec()));
  TestByteStream stream(std::string("\x89PNG rest", 9));
  stream.SetPath(ZcString("/pics/photo.png"));
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  GetCodecList().ReleaseAll();
  ZcImage* image = AsImage(result.Get());
  ASSERT_NE(image, nullptr);
  // ImageCodec sets no tag itself, so the tag must have been added on the way through ReadAny.
  EXPECT_EQ(image->GetCodecTag(), static_cast<int32_t>(ZcFourCC("PNG ")));

  // Anything else is no image and gets no tag.
  ZcImageList list;
  EXPECT_EQ(GetImageServices().AsImage(&list), nullptr);
  // Passing an object that is no image must simply do nothing; the test asks no more than that the
  // call returns.
  GetImageServices().SetCodecTag(&list, 5);
}

}  // namespace
