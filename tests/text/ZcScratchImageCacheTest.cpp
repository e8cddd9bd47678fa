// The cache of scratch images (first fit on taking, the first empty entry
// or the first narrower one on giving back, cleared images), the way rich
// texts take and give through it, the module's objects ending in order, and
// the class registrations of the module.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/ZcScratchImageCache.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

struct Size {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
};

// Makes a 32-bit image for a depth of 32 and a 24-bit one for whatever else is given.
ZcPtr<ZcImage> ImageOf(const Size& size) {
  if (size.bitsPerPixel == 32) return ZcMake<ZcTypedImage<ZcRgba32Pixel>>(size.width, size.height);
  return ZcMake<ZcTypedImage<ZcRgb24Pixel>>(size.width, size.height);
}

Size SizeOf(ZcImage& image) {
  Size size{0, 0, image.GetBitsPerPixel()};
  image.GetSize(size.width, size.height);
  return size;
}

// Fills entries 0.. with images of `sizes` ({0, 0, 0}: left empty); answers
// the images by entry.
std::vector<ZcImage*> Fill(ZcScratchImageCache& cache, const std::vector<Size>& sizes) {
  std::vector<ZcImage*> images;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // A width of 0 marks an entry to leave empty. The null pushed for it keeps the answer's
    // indexes equal to the cache's.
    if (sizes[i].width == 0) {
      images.push_back(nullptr);
      continue;
    }
    cache.Entry(static_cast<int32_t>(i)) = ImageOf(sizes[i]);
    // These are bare addresses for comparison; the cache holds the reference. They must not be
    // followed once an entry has been replaced.
    images.push_back(cache.Entry(static_cast<int32_t>(i)).Get());
  }
  return images;
}

// The target is a local image that never enters the cache, so what the tests find there is the
// scratch image the text took for itself. The text keeps that image until it ends.
void DrawSomething(ZcRichText& text, const char* what) {
  ZcPtr<ZcImage> target = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(200, 60);
  text.SetText(ZcString(what), ZcString("Arial"), 14, ZcRgbaFloats(0, 0, 0, 1));
  text.Draw(*target, ZcDPoint2d(2, 2), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
}

}  // namespace

TEST(ScratchImageCacheTest, TakingIsTheFirstFitOfTheSameDepthElseANewImage) {
  struct Case {
    const char* name;
    std::vector<Size> entries;
    Size wanted;
    int32_t taken;  // the entry handed out, or -1 for a new image
  };
  const Case cases[] = {
      {"first fit before exact fit", {{400, 400, 24}, {100, 50, 24}}, {100, 50, 24}, 0},
      {"too small ones passed over", {{99, 50, 24}, {100, 49, 24}, {100, 50, 24}}, {100, 50, 24}, 2},
      {"never another depth", {{1000, 1000, 32}}, {100, 50, 24}, -1},
      {"an empty entry passed over", {{0, 0, 0}, {120, 60, 24}}, {100, 50, 24}, 1},
      {"nothing cached", {}, {30, 20, 24}, -1},
  };
  for (const Case& c : cases) {
    // A new cache for each case, since taking empties an entry and would disturb the next one.
    ZcScratchImageCache cache;
    const std::vector<ZcImage*> images = Fill(cache, c.entries);
    ZcPtr<ZcImage> got = cache.Acquire(c.wanted.width, c.wanted.height, c.wanted.bitsPerPixel);
    ASSERT_NE(got.Get(), nullptr) << c.name;
    for (size_t i = 0; i < images.size(); ++i) {
      const bool taken = static_cast<int32_t>(i) == c.taken;
      // The image handed out leaves its entry, so two texts cannot draw on the same one, and the
      // other entries stay untouched. In the first case entry 0 goes out at 400 by 400 although
      // entry 1 fits exactly.
      EXPECT_EQ(cache.Entry(static_cast<int32_t>(i)).Get(), taken ? nullptr : images[i]) << c.name << " entry " << i;
    }
    if (c.taken >= 0) {
      EXPECT_EQ(got.Get(), images[static_cast<size_t>(c.taken)]) << c.name;
      // A cached image may be larger than asked for, so the size checks below apply only to a new
      // one.
      continue;
    }
    const Size made = SizeOf(*got);
    EXPECT_EQ(made.width, c.wanted.width) << c.name;
    EXPECT_EQ(made.height, c.wanted.height) << c.name;
    // The cases that end in a new image ask for 24 bits, so the depth can be written as a
    // constant.
    EXPECT_EQ(made.bitsPerPixel, 24) << c.name;
    // A scratch image needs a device context, because the platform draws the glyphs through it.
    EXPECT_NE(got->GetOffscreenDc(), nullptr) << c.name;
  }
}

TEST(ScratchImageCacheTest, GivingBackFillsTheFirstEmptyEntryElseReplacesTheFirstNarrowerOne) {
  // Six filled entries leave no empty one, so an image given back has to replace one of them or be
  // dropped.
  const std::vector<Size> full(6, Size{200, 100, 24});
  struct Case {
    const char* name;
    std::vector<Size> entries;
    Size offered;
    int32_t keptIn;  // -1: dropped
  };
  const Case cases[] = {
      {"wider, as tall", full, {300, 100, 24}, 0},
      {"wider but lower", full, {300, 90, 24}, -1},
      {"taller, as wide", full, {200, 500, 24}, -1},
      {"the only empty entry, however large the others",
       {{900, 900, 24}, {900, 900, 24}, {900, 900, 24}, {0, 0, 0}, {900, 900, 24}, {900, 900, 24}},
       {10, 10, 24},
       3},
      {"depth is not compared", full, {300, 100, 32}, 0},
  };
  // Against entries of 200 by 100, an image replaces one only when it is wider and at least as
  // tall: 300 by 100 goes in, 300 by 90 and 200 by 500 do not. An empty entry comes before this
  // comparison and takes an image of 10 by 10.
  for (const Case& c : cases) {
    ZcScratchImageCache cache;
    const std::vector<ZcImage*> images = Fill(cache, c.entries);
    ZcPtr<ZcImage> offered = ImageOf(c.offered);
    // Painted white so that the clearing can be seen afterwards at two opposite corners.
    offered->FillRegion(ZcRgbaFloats(1, 1, 1, 1));
    ZcImage* raw = offered.Get();
    // A second reference keeps the image alive after Release, also when the cache drops it, so it
    // can still be examined.
    const ZcPtr<ZcImage> watch = offered;
    // Release empties the caller's pointer whether the image is kept or dropped, so the caller
    // cannot go on drawing on it.
    cache.Release(offered);
    EXPECT_EQ(offered.Get(), nullptr) << c.name;
    for (size_t i = 0; i < images.size(); ++i) {
      const bool kept = static_cast<int32_t>(i) == c.keptIn;
      EXPECT_EQ(cache.Entry(static_cast<int32_t>(i)).Get(), kept ? raw : images[i]) << c.name << " entry " << i;
    }
    // Two references are the cache's and this test's; one means that the cache let go of the
    // image.
    EXPECT_EQ(watch->RefCount(), c.keptIn >= 0 ? 2u : 1u) << c.name;
    // Given back cleared: it held someone's text.
    EXPECT_EQ(watch->GetPixelRgba32(0, 0).red, 0) << c.name;
    EXPECT_EQ(watch->GetPixelRgba32(c.offered.width - 1, c.offered.height - 1).green, 0) << c.name;
  }
}

TEST(ScratchImageCacheTest, RichTextsTakeTheirScratchImageFromTheCacheAndGiveItBack) {
  // Has to stay alive for the whole test, as the checks below count on the module's cache starting
  // empty and on no other text using it.
  RichTextCachesSetAside caches;
  ZcScratchImageCache& cache = ZcRichTextModule::Get()->scratchImages;
  {
    ZcRichText measuredOnly;
    measuredOnly.SetText(ZcString("Hello"), ZcString("Arial"), 14, ZcRgbaFloats(0, 0, 0, 1));
    measuredOnly.Measure(1.0, 1.0);
  }
  // Measuring alone puts nothing in the cache, even after the text has ended.
  EXPECT_EQ(cache.Entry(0).Get(), nullptr);
  {
    ZcRichText first;
    DrawSomething(first, "Hello");
  }
  // Holding the image here keeps its address from being used again, which the comparison at the
  // end depends on, and lets its references be counted.
  const ZcPtr<ZcImage> cached = cache.Entry(0);
  ASSERT_NE(cached.Get(), nullptr);
  EXPECT_EQ(cached->GetBitsPerPixel(), 24);
  {
    // Its first request (320 x 16 and the slack) fits the cached image; the
    // cell with its margins then asks for more height than it recorded, so
    // a larger image replaces it.
    ZcRichText second;
    DrawSomething(second, "Hi");
    // Checked while the second text is alive: it took the image out of entry 0 and gives its own
    // back only when the block ends.
    EXPECT_EQ(cache.Entry(0).Get(), nullptr);
  }
  // The image replaced was dropped, not cached; the one drawn with was.
  EXPECT_EQ(cached->RefCount(), 1u);
  ASSERT_NE(cache.Entry(0).Get(), nullptr);
  EXPECT_NE(cache.Entry(0).Get(), cached.Get());
  EXPECT_EQ(cache.Entry(1).Get(), nullptr);
}

TEST(ScratchImageCacheTest, TheModulesObjectsEndInTheReverseOrderOfTheirMaking) {
  // Declared outside the block because the images write to it while the module is being destroyed.
  std::vector<std::string> ended;
  {
    ZcRichTextModule module;
    module.measuringImage = ZcMake<NotedImage>(8, 8, "measuring", &ended);
    module.scratchImages.Entry(2) = ZcMake<NotedImage>(8, 8, "entry 2", &ended);
    module.scratchImages.Entry(4) = ZcMake<NotedImage>(8, 8, "entry 4", &ended);
    module.fontCache.push_back(LOGFONTA{});
  }
  // C++ destroys members and array elements in reverse order, hence entry 4 before entry 2 and the
  // measuring image last. Moving the module's members would change this order. The font record
  // added above leaves no note.
  EXPECT_EQ(ended, (std::vector<std::string>{"entry 4", "entry 2", "measuring"}));
}

TEST(ScratchImageCacheTest, TheModuleRegistersTheCharacterTheFontAndTheRichTextInThisOrder) {
  ZcHookList list;
  AddRichTextRegistrationHooks(list);
  ASSERT_EQ(list.Count(), 3u);
  // The hooks are compared by address, so the order is fixed as well as the set.
  EXPECT_EQ(list.At(0), &RegisterZcCharFontPair);
  EXPECT_EQ(list.At(1), &RegisterZcLogFont);
  EXPECT_EQ(list.At(2), &RegisterZcRichText);

  // Taken before the registry is cleared, since other tests rely on the classes registered there.
  ZcClassRegistrySnapshot snapshot;
  GetClassRegistry().Clear();
  // Asked at a quit: nothing registered, no veto.
  EXPECT_FALSE(list.Ask());
  EXPECT_EQ(GetClassRegistry().Size(), 0);
  list.Run();
  for (const char* name : {"ZcCharFontPair", "ZcLogFont", "ZcRichText"}) {
    // Creating by name shows that the registration leads to a working maker, and the class name it
    // answers must be the one it was registered under.
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name)));
    ASSERT_NE(made.Get(), nullptr) << name;
    EXPECT_EQ(made->GetClassName().Std(), name);
  }
  ZcPtr<ZcStreamable> font = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcLogFont")));
  auto* made = dynamic_cast<ZcLogFont*>(font.Get());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsAllDefault());
  // The default colour is opaque, so a font made by name draws visibly without its colour being
  // set.
  EXPECT_EQ(made->Color.Value().alpha, 1.0f);
}
