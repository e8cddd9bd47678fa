// The UI image cache and the two image loaders over the codec choice, with
// a counting picture codec and files in a temporary home folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SkinTestSupport.h"
#include "ui/skin/ZcImageLoading.h"
#include "ui/skin/ZcUiImageCache.h"

namespace {

class UiImageCacheTest : public testing::Test {
 protected:
  void SetUp() override { ZcUiImageCache::Global().Reset(); }
  void TearDown() override { ZcUiImageCache::Global().Reset(); }

  // A picture file of `width` x 1 pixels at `name` under the home folder;
  // answers its full path.
  std::string AddFile(const std::string& name, char kind = 'I', int32_t width = 1) {
    const std::string path = home.Path() + "/" + name;
    ZcWriteTestFile(path, PictureFile(kind, width, 1));
    return path;
  }
  // Requests `name` with empty pointers; answers the image.
  ZcPtr<ZcImage> Request(const std::string& name) {
    ZcPtr<ZcImage> image;
    ZcPtr<ZcStreamingInfo> info;
    static_cast<void>(GetUiImage(name.c_str(), image, info));
    return image;
  }
  std::vector<std::string> CachedNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < ZcUiImageCache::kEntryCount; ++i) {
      const ZcUiImageCacheEntry& entry = ZcUiImageCache::Global().Entry(i);
      names.push_back(entry.stamp == 0 ? "-" : entry.name.StdCopy());
    }
    return names;
  }

  ZcTestHome home;
  ZcShellCapture shell;
  PictureCodecScope codecs;
  // Its construction gives the resources folder its text.
  ZcApp app;
};

TEST_F(UiImageCacheTest, TheLeastRecentlyUsedNameMakesRoom) {
  std::vector<std::string> paths;
  for (const char* name : {"a.pic", "b.pic", "c.pic", "d.pic", "e.pic"}) paths.push_back(AddFile(name));
  for (int32_t i = 0; i < 4; ++i) ASSERT_NE(Request(paths[i]).Get(), nullptr);
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{paths[0], paths[1], paths[2], paths[3]}));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(ZcUiImageCache::Global().Entry(i).stamp, i + 2);

  // A fifth name takes the first one's entry; the first is then read again
  // and takes the entry of the second, now the least recently used.
  Request(paths[4]);
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{paths[4], paths[1], paths[2], paths[3]}));
  EXPECT_EQ(codecs.codec->Reads(), 5);
  Request(paths[0]);
  EXPECT_EQ(codecs.codec->Reads(), 6);
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{paths[4], paths[0], paths[2], paths[3]}));
}

TEST_F(UiImageCacheTest, AHitKeepsItsNameAndTheNextStoreTakesTheOldest) {
  std::vector<std::string> paths;
  for (const char* name : {"a.pic", "b.pic", "c.pic", "d.pic", "e.pic"}) paths.push_back(AddFile(name));
  for (int32_t i = 0; i < 4; ++i) Request(paths[i]);
  Request(paths[0]);
  Request(paths[4]);
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{paths[0], paths[4], paths[2], paths[3]}));
  const int32_t reads = codecs.codec->Reads();
  Request(paths[0]);
  EXPECT_EQ(codecs.codec->Reads(), reads);
}

TEST_F(UiImageCacheTest, ARepeatedNameSharesTheImageAndInfoWithoutOpeningTheFile) {
  const std::string path = AddFile("shared.pic", 'I', 3);
  ZcPtr<ZcImage> first;
  ZcPtr<ZcStreamingInfo> firstInfo;
  EXPECT_FALSE(GetUiImage(path.c_str(), first, firstInfo));
  ASSERT_NE(first.Get(), nullptr);
  ASSERT_NE(firstInfo.Get(), nullptr);  // a default info for the read
  EXPECT_EQ(first->GetTitle().Std(), "shared");

  // The file is gone: only the cache can answer.
  std::remove(path.c_str());
  first->SetTitle(ZcString("changed by a caller"));
  ZcPtr<ZcImage> second;
  ZcPtr<ZcStreamingInfo> secondInfo = ZcMake<ZcStreamingInfo>();
  EXPECT_FALSE(GetUiImage(path.c_str(), second, secondInfo));
  EXPECT_EQ(second.Get(), first.Get());
  EXPECT_EQ(secondInfo.Get(), firstInfo.Get());
  EXPECT_EQ(second->GetTitle().Std(), "changed by a caller");
  EXPECT_EQ(first->RefCount(), 3u);  // the entry's and the two callers'
  EXPECT_EQ(codecs.codec->Reads(), 1);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST_F(UiImageCacheTest, NamesAreKeysExactlyAsGiven) {
  const std::string lower = AddFile("x.pic");
  const std::string upper = AddFile("X.pic");
  ZcPtr<ZcImage> a = Request(lower);
  ZcPtr<ZcImage> b = Request(upper);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(codecs.codec->Reads(), 2);

  // A name beginning with '.' and the full path it stands for are two keys.
  const std::string folder = home.Path() + "/Documents/PelloryResources";
  std::filesystem::create_directories(folder);
  ZcWriteTestFile(folder + "/r.pic", PictureFile('I', 1, 1));
  ZcPtr<ZcImage> relative = Request("./r.pic");
  ZcPtr<ZcImage> full = Request(folder + "/r.pic");
  ASSERT_NE(relative.Get(), nullptr);
  EXPECT_NE(relative.Get(), full.Get());
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{lower, upper, "./r.pic", folder + "/r.pic"}));
}

TEST_F(UiImageCacheTest, NamesBeginningWithADotAreReadUnderTheResourcesFolder) {
  const std::string documents = home.Path() + "/Documents";
  std::filesystem::create_directories(documents + "/PelloryResources/Sub");
  ZcWriteTestFile(documents + "/PelloryResources/Sub/x.png", PictureFile('I', 2, 1));
  ZcWriteTestFile(documents + "/PelloryResources/y.pic", PictureFile('I', 3, 1));
  ZcWriteTestFile(documents + "/z.pic", PictureFile('I', 4, 1));
  struct Case {
    const char* name;
    int32_t width;
    const char* title;
  };
  const Case cases[] = {
      {"./Sub/x.png", 2, "x"},  // found by content, whatever the extension says
      {".\\Sub\\x.png", 2, "x"},
      {".\\y.pic", 3, "y"},
      {"../z.pic", 4, "z"},  // one folder up: the Documents folder
  };
  for (const Case& c : cases) {
    ZcPtr<ZcImage> image = Request(c.name);
    ASSERT_NE(image.Get(), nullptr) << c.name;
    EXPECT_EQ(WidthOf(*image), c.width) << c.name;
    EXPECT_EQ(image->GetTitle().Std(), c.title) << c.name;
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST_F(UiImageCacheTest, AMissingFileShowsItsAlertEveryTimeAndChangesNothing) {
  const std::string path = home.Path() + "/missing.pic";
  const ZcPtr<ZcImage> held = Picture(1, 1);
  const ZcPtr<ZcStreamingInfo> heldInfo = ZcMake<ZcStreamingInfo>();
  // A folder is no file to read either. The alert names the file (its
  // title the reason, when there is one beside the file not being there).
  for (const std::string& name : {path, path, home.Path()}) {
    const size_t shown = shell.Shown().size();
    ZcPtr<ZcImage> image = held;
    ZcPtr<ZcStreamingInfo> info = heldInfo;
    EXPECT_TRUE(GetUiImage(name.c_str(), image, info)) << name;
    EXPECT_EQ(image.Get(), held.Get());
    EXPECT_EQ(info.Get(), heldInfo.Get());
    ASSERT_EQ(shell.Shown().size(), shown + 1) << name;
    EXPECT_EQ(shell.Shown().back().kind, 1);
    EXPECT_EQ(shell.Shown().back().title.Std(), name == path ? "Could not open file. It may have been moved."
                                                             : "Could not open file. It is a folder.");
    EXPECT_EQ(shell.Shown().back().text.Std(), name);
  }
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_EQ(codecs.codec->Reads(), 0);

  // Nothing was remembered: once the file is there, it is read.
  AddFile("missing.pic");
  EXPECT_NE(Request(path).Get(), nullptr);
  EXPECT_EQ(CachedNames()[0], path);
}

TEST_F(UiImageCacheTest, AnImageIsCachedWhateverTheCodecAnswersAndNothingElseIs) {
  struct Case {
    const char* name;
    std::string bytes;
    bool failed;
    bool image;
  };
  const Case cases[] = {
      {"plain.pic", PictureFile('I', 1, 1), false, true},
      {"answered-false.pic", PictureFile('F', 1, 1), true, true},
      {"layered.pic", PictureFile('L', 5, 1), false, true},
      {"empty-read.pic", PictureFile('N', 1, 1), true, false},
      {"not-a-picture.pic", "GIF89a and more bytes", true, false},
  };
  for (const Case& c : cases) {
    ZcUiImageCache::Global().Reset();
    const std::string path = home.Path() + "/" + c.name;
    ZcWriteTestFile(path, c.bytes);
    ZcPtr<ZcImage> image = Picture(9, 9);  // replaced, also by null
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_EQ(GetUiImage(path.c_str(), image, info), c.failed) << c.name;
    EXPECT_EQ(image.Get() != nullptr, c.image) << c.name;
    EXPECT_NE(info.Get(), nullptr) << c.name;
    EXPECT_EQ(CachedNames()[0], c.image ? path : "-") << c.name;
  }
  // The layered document gives its merged picture.
    EXPECT_EQ(WidthOf(*Request(home.Path() + "/layered.pic")), 5);
  EXPECT_TRUE(shell.Shown().empty());
}

// --- Loading from streams --------------------------------------------------------

class ImageLoadingTest : public testing::Test {
 protected:
  // A memory stream over `bytes` named "Named".
  ZcPtr<ZcMemoryStream> Stream(const std::string& bytes) {
    m_Bytes = bytes;
    ZcPtr<ZcMemoryStream> stream =
        ZcMake<ZcMemoryStream>(m_Bytes.data(), static_cast<uint32_t>(m_Bytes.size()), false);
    stream->SetName(ZcString("Named"));
    return stream;
  }

  ZcShellCapture shell;

 private:
  std::string m_Bytes;
};

TEST_F(ImageLoadingTest, LoadImageFromFileTakesThePictureAndTitlesItWithTheStreamsName) {
  PictureCodecScope codecs;
  struct Case {
    char kind;
    int32_t width;  // 0: no image
    bool answer;
  };
  const Case cases[] = {{'I', 2, true}, {'F', 3, false}, {'L', 4, true}, {'S', 5, true}, {'N', 0, false}};
  for (const Case& c : cases) {
    ZcPtr<ZcMemoryStream> stream = Stream(PictureFile(c.kind, c.width, 1));
    ZcPtr<ZcImage> image = Picture(9, 9);
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_EQ(LoadImageFromFile(*stream, image, info), c.answer) << c.kind;
    EXPECT_NE(info.Get(), nullptr) << c.kind;
    if (c.width == 0) {
      EXPECT_EQ(image.Get(), nullptr) << c.kind;
      continue;
    }
    ASSERT_NE(image.Get(), nullptr) << c.kind;
    EXPECT_EQ(WidthOf(*image), c.width) << c.kind;
    EXPECT_EQ(image->GetTitle().Std(), "Named") << c.kind;
  }
  // Nothing is cached.
  EXPECT_EQ(ZcUiImageCache::Global().Entry(0).stamp, 0);
}

TEST_F(ImageLoadingTest, LoadImageListFromStreamKeepsTheLayersAndWrapsAFlatImage) {
  PictureCodecScope codecs;
  ZcPtr<ZcImageList> layered = LoadImageListFromStream(*Stream(PictureFile('L', 4, 1)));
  ASSERT_NE(layered.Get(), nullptr);
  EXPECT_EQ(layered->GetImages().size(), 2u);
    EXPECT_EQ(WidthOf(*layered->currentImage), 4);
  EXPECT_EQ(layered->RefCount(), 1u);

  ZcPtr<ZcImageList> flat = LoadImageListFromStream(*Stream(PictureFile('I', 3, 1)));
  ASSERT_NE(flat.Get(), nullptr);
  ASSERT_NE(flat->sourceImage.Get(), nullptr);
    EXPECT_EQ(WidthOf(*flat->sourceImage), 3);
  EXPECT_EQ(flat->sourceImage->RefCount(), 1u);  // a copy of its own: the read image is gone
  EXPECT_EQ(flat->currentImage.Get(), nullptr);
  EXPECT_TRUE(flat->GetImages().empty());

  EXPECT_EQ(LoadImageListFromStream(*Stream(PictureFile('N', 1, 1))).Get(), nullptr);
  EXPECT_EQ(LoadImageListFromStream(*Stream("no codec knows this")).Get(), nullptr);
  EXPECT_EQ(codecs.codec->Reads(), 3);  // the unknown stream reached no codec
}

TEST_F(ImageLoadingTest, OnlyTheFirstCodecReadsAList) {
  // Two codecs recognise the stream; the first reads nothing from it.
  PictureCodecScope codecs('N');
  GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(new PictureCodec()));
  EXPECT_EQ(LoadImageListFromStream(*Stream(PictureFile('I', 2, 1))).Get(), nullptr);

  // The codec choice of the single-image loader goes on to the second.
  ZcPtr<ZcImage> image;
  ZcPtr<ZcStreamingInfo> info;
  static_cast<void>(LoadImageFromFile(*Stream(PictureFile('I', 2, 1)), image, info));
  ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(WidthOf(*image), 2);
}

}  // namespace
