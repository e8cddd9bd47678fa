// Showing decrypted bytes as a picture: decoded from the stream in place,
// the bytes let go once read and before anything is shown, the Quick view
// shown before it is handed the picture, the texts' facts given back; bytes
// that are no picture leave the view alone.

#include "ui/extra/view/ZcDecryptedImageView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/ui/SkinPictureSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

// What reached the Quick view, in order.
struct ViewSend {
  std::string code;
  const ZcEventRecipient* sender;
  std::string value;
  ZcPtr<ZcImage> image;
};

class ViewTap : public ZcEventRecipient {
 public:
  ViewTap() {
    for (ZcID code : {ZcFourCC("QVes"), ZcFourCC("VWiM")}) ZcEventQue::Get()->AddRecipient(code, this, 0);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    ViewSend sent{CodeChars(code), sender, query ? "query" : "", {}};
    if (auto* pair = ZcEventCast<ZcBoolPairEventData>(payload)) {
      sent.value += std::string(pair->value ? "true" : "false") + "," + (pair->activate ? "true" : "false");
    }
    if (auto* picture = ZcEventCast<ZcImageEventData>(payload)) {
      sent.image = picture->image;
      sent.value += "name='" + picture->name.Std() + "' fit=" + (picture->fit ? "true" : "false");
    }
    seen.push_back(sent);
    return ZcPtr<ZcEventData>();
  }
  std::vector<ViewSend> seen;
};

// The shower's outputs, filled with marks that show what it left alone.
struct ShowerOutputs {
  ZcString depth{"unset"};
  int32_t width = -5;
  int32_t height = -5;
  float xRes = -5.0F;
  float yRes = -5.0F;
};

class DecryptedImageViewTest : public ::testing::Test {
 protected:
  // Shows `bytes` as the decrypted file "holiday.jpg.zcx" would be.
  bool Show(const std::string& bytes) {
    std::string block = bytes;
    ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
    stream.SetName(ZcString("holiday.jpg.zcx"));
    stream.SetPath(ZcString("/home/user/Pictures/holiday.jpg.zcx"));
    bytesRead = 0;
    sentBeforeBytesRead = -1;
    const std::function<void()> read = [this] {
      ++bytesRead;
      sentBeforeBytesRead = static_cast<int>(tap.seen.size());
    };
    return ShowDecryptedImage(stream, read, &component, shown.depth, shown.width, shown.height, shown.xRes,
                              shown.yRes, recognised, reason);
  }
  void AddPicture(const std::string& name, ZcPtr<ZcImage> picture) {
    codecs.documents->Add(name, [picture] { return ZcPtr<ZcStreamable>(picture.Get()); });
  }

  SkinCodecScope codecs;
  ZcEventRecipient component;
  ViewTap tap;
  ShowerOutputs shown;
  bool recognised = false;
  ZcString reason;
  // How often the shower said it had read the bytes, and how many sends to
  // the view came before it did.
  int bytesRead = 0;
  int sentBeforeBytesRead = -1;
};

TEST_F(DecryptedImageViewTest, ShowsTheViewThenHandsItThePictureAndGivesBackItsFacts) {
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(640, 480));
  picture->SetResolution(72.0F, 300.0F);
  AddPicture("photo", picture);

  EXPECT_FALSE(Show(DocumentCodec::File("photo")));
  EXPECT_TRUE(recognised);
  // The decrypted bytes are let go once read, before the view sees the
  // picture.
  EXPECT_EQ(bytesRead, 1);
  EXPECT_EQ(sentBeforeBytesRead, 0);

  ASSERT_EQ(tap.seen.size(), 2u);
  EXPECT_EQ(tap.seen[0].code, "QVes");
  EXPECT_EQ(tap.seen[0].value, "true,true");
  EXPECT_EQ(tap.seen[0].sender, nullptr);
  EXPECT_EQ(tap.seen[1].code, "VWiM");
  EXPECT_EQ(tap.seen[1].value, "name='' fit=true");
  EXPECT_EQ(tap.seen[1].sender, &component);
  EXPECT_EQ(tap.seen[1].image.Get(), picture.Get());
  EXPECT_EQ(picture->GetTitle().Std(), "holiday.jpg.zcx");
  EXPECT_EQ(shown.depth.Std(), "RGB 24 bit");
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
  EXPECT_EQ(shown.xRes, 72.0F);
  EXPECT_EQ(shown.yRes, 300.0F);
}

// The depth text by pixel type, and which picture of a layered document is
// shown.
TEST_F(DecryptedImageViewTest, DepthTextAndLayeredDocuments) {
  ZcPtr<ZcImage> rgba = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(3, 2));
  ZcPtr<ZcImage> greyAlpha = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcGrayA32Pixel>(5, 4));
  ZcPtr<ZcImage> source = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcGray8Pixel>(7, 6));
  ZcPtr<ZcImage> current = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(9, 8));
  AddPicture("rgba", rgba);
  AddPicture("grey-alpha", greyAlpha);
  codecs.documents->Add("layers", [source, current] {
    ZcPtr<ZcImageList> list = ZcMake<ZcImageList>();
    list->sourceImage = source;
    list->currentImage = current;
    return ZcPtr<ZcStreamable>(list.Get());
  });
  codecs.documents->Add("current-only", [current] {
    ZcPtr<ZcImageList> list = ZcMake<ZcImageList>();
    list->currentImage = current;
    return ZcPtr<ZcStreamable>(list.Get());
  });
  const struct {
    const char* document;
    ZcImage* picture;
    const char* depth;
    int32_t width;
  } cases[] = {
      {"rgba", rgba.Get(), "RGBA 32 bit", 3},
      {"grey-alpha", greyAlpha.Get(), "?", 5},
      {"layers", source.Get(), "Grayscale 8 bit", 7},
      {"current-only", current.Get(), "RGB 24 bit", 9},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.document);
    tap.seen.clear();
    EXPECT_FALSE(Show(DocumentCodec::File(one.document)));
    ASSERT_EQ(tap.seen.size(), 2u);
    EXPECT_EQ(tap.seen[1].image.Get(), one.picture);
    EXPECT_EQ(shown.depth.Std(), one.depth);
    EXPECT_EQ(shown.width, one.width);
    // A new image has a resolution, but not one its file gave: none.
    EXPECT_EQ(shown.xRes, 0.0F);
    EXPECT_EQ(shown.yRes, 0.0F);
  }
}

// Bytes no codec takes are not recognised; a read that fails and a read of
// something that is no picture are a codec's refusal of bytes it
// recognised, and the reason says that no picture came of it. Either way
// nothing is sent and the outputs stay as they were.
TEST_F(DecryptedImageViewTest, BytesThatAreNoPictureAreRefusedAndNothingIsShown) {
  codecs.documents->Add("empty-list", [] { return ZcPtr<ZcStreamable>(ZcMake<ZcImageList>().Get()); });
  const std::tuple<std::string, bool, const char*> cases[] = {
      {"Dear diary, today I encrypted a letter.\n", false, ""},
      {"", false, ""},
      {DocumentCodec::File("unknown"), true, "No picture could be read from it"},
      {DocumentCodec::File("empty-list"), true, "No picture could be read from it"},
  };
  for (const auto& [bytes, known, why] : cases) {
    SCOPED_TRACE(bytes);
    recognised = !known;
    reason = ZcString();
    EXPECT_TRUE(Show(bytes));
    EXPECT_EQ(bytesRead, 1);
    EXPECT_EQ(recognised, known);
    EXPECT_EQ(reason.Std(), why);
    EXPECT_TRUE(tap.seen.empty());
    EXPECT_EQ(shown.depth.Std(), "unset");
    EXPECT_EQ(shown.width, -5);
    EXPECT_EQ(shown.height, -5);
    EXPECT_EQ(shown.xRes, -5.0F);
    EXPECT_EQ(shown.yRes, -5.0F);
  }
}

}  // namespace
