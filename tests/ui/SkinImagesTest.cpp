// The skin images the program carries: their ids, what each decodes to
// through the codec choice, that the build draws them the same way every
// time, and the resource cache over the real table.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <string>

#include "app/ZcResourceImages.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "platform/kernel/ResourceIds.h"
#include "resources/EmbeddedResources.h"
#include "resources/skingen/SkinImages.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/SkinPictureSupport.h"
#include "ui/skin/ZcImageLoading.h"

namespace {

uint16_t IdOf(const std::string& name) { return ZkResourceIdForName(name.data(), name.size()); }

// The channel count the file's header declares: a PSD's channel field, a
// PNG's colour type (2 RGB, 6 RGBA), a JPEG's component count.
int32_t DeclaredChannels(const std::string& bytes, SkinFormat format) {
  // Reading past the end gives 0, so a short or empty file yields a wrong count and a failed
  // expectation instead of a bad access.
  const auto at = [&bytes](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
  // The PSD field is big-endian: bytes 0 and 4 give 4 channels.
  if (format == SkinFormat::kPsd) return at(12) << 8 | at(13);
  if (format == SkinFormat::kPng) return at(25) == 6 ? 4 : (at(25) == 2 ? 3 : -1);
  // Looks for a JPEG frame header, baseline (FF C0) or progressive (FF C2), starting after the
  // two-byte start marker. Marker, length, precision, height and width take nine bytes, so the
  // component count is at offset 9.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (at(i) == 0xFF && (at(i + 1) == 0xC0 || at(i + 1) == 0xC2)) return at(i + 9);
  }
  return -1;
}

// A picture can decode at the right size and still be blank. One pixel that is not fully
// transparent is enough here, whatever its colour.
bool ShowsSomething(ZcImage& image) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      if (image.GetPixelRgba32(x, y).alpha != 0) return true;
    }
  }
  return false;
}

class SkinImagesTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // The table in place before is kept so that TearDown can put it back for other tests.
    m_Previous = ZkInstallResourceTable(&ZcEmbeddedResources());
    // The cache answers before the table is consulted, so anything found in an earlier table has
    // to go.
    ForgetResourceImages();
    // The codecs member was built with the fixture, before SetUp, and its list has no JPEG reader.
    // Appending it here lets the .jpg pictures decode; the scope's destructor empties the list
    // again.
    GetCodecList().Append(ZcMake<ZcCodecJpeg>());
  }
  void TearDown() override {
    ForgetResourceImages();
    ZkInstallResourceTable(m_Previous);
    SkinFixture::TearDown();
  }

  SkinCodecScope codecs;

 private:
  const ZkResourceTable* m_Previous = nullptr;
};

TEST_F(SkinImagesTest, TheCarriedNamesHaveDistinctIdsApartFromTheLayouts) {
  // Fixed ids pin the mapping from name to id, including the empty name and a byte above 127. Case
  // matters: button.psd and Button.psd get different ids.
  const std::pair<std::string, uint16_t> known[] = {
      {"Go.psd", 17011},     {"StatusBar.psd", 17254}, {"PellorySafe.zst", 22029}, {"button.psd", 22073},
      {"Button.psd", 22041}, {"", 14464},              {"\xE9", 14441},
  };
  for (const auto& [name, id] : known) EXPECT_EQ(IdOf(name), id) << name;
  std::set<uint16_t> ids;
  std::set<std::string> names;
  for (const SkinImageSpec& spec : SkinImageTable()) {
    ids.insert(IdOf(spec.name));
    names.insert(spec.name);
  }
  EXPECT_EQ(SkinImageTable().size(), 38u);
  // Pictures are looked up by id, so two names sharing one would make a picture unreachable. A
  // clash shows as fewer than 38 ids. Adding or removing a picture means changing both counts.
  EXPECT_EQ(ids.size(), 38u);
  // The .zst name lives among the same ids, so no picture may take its id.
  EXPECT_EQ(ids.count(IdOf("PellorySafe.zst")), 0u);
  for (const char* carried : {"Go.psd", "StatusBar.psd", "button.psd", "Clouds.jpg"})
    EXPECT_EQ(names.count(carried), 1u) << carried;
  // Names the program does not carry, "Table.psd" among them.
  for (const char* missing : {"Table.psd", "TabsNormal.psd", "angle.psd", "fx.psd", "logo.psd", "Button.psd"})
    EXPECT_EQ(names.count(missing), 0u) << missing;
}

TEST_F(SkinImagesTest, EveryCarriedImageDecodesAtItsSizeLayersAndChannels) {
  for (const SkinImageSpec& spec : SkinImageTable()) {
    SCOPED_TRACE(spec.name);
    uint32_t size = 0;
    const unsigned char* data = LoadResourceImage(ZcString(spec.name), size);
    ASSERT_NE(data, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    EXPECT_EQ(DeclaredChannels(bytes, spec.format), spec.channels);

    ZcMemoryStream stream(const_cast<unsigned char*>(data), size, false);
    stream.Open();
    stream.SetName(ZcString(spec.name));
    stream.SetPath(ZcString(spec.name));
    ZcPtr<ZcImageList> document = LoadImageListFromStream(stream);
    ASSERT_TRUE(document);
    ZcImage* picture = PictureOfReadObject(document.Get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSizePoint().x, spec.width);
    EXPECT_EQ(picture->GetSizePoint().y, spec.height);
    EXPECT_TRUE(ShowsSomething(*picture));
    ASSERT_EQ(document->layers.size(), static_cast<size_t>(spec.layers));
    for (size_t i = 0; i < document->layers.size(); ++i) {
      ZcImage* layer = document->layers[i]->GetCurrentImage();
      ASSERT_NE(layer, nullptr) << "layer " << i + 1;
      EXPECT_TRUE(ShowsSomething(*layer)) << "layer " << i + 1;
    }
  }
  // None of the loads above may have shown a warning box.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SkinImagesTest, TheDrawingGivesTheSameBytesEveryTimeAndTheBuildEmbedsThem) {
  for (const SkinImageSpec& spec : SkinImageTable()) {
    const std::string first = EncodeSkinImage(spec);
    // Checked first, because two failed encodings would both be empty and compare equal.
    ASSERT_FALSE(first.empty()) << spec.name;
    EXPECT_EQ(EncodeSkinImage(spec), first) << spec.name;
    uint32_t size = 0;
    const unsigned char* data = LoadResourceImage(ZcString(spec.name), size);
    ASSERT_NE(data, nullptr) << spec.name;
    // The == inside EXPECT_TRUE makes a mismatch print the picture's name rather than two whole
    // binary files.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(data), size) == first) << spec.name;
  }
}

TEST_F(SkinImagesTest, AFoundImageIsServedFromTheCacheAndAMissingOneWarns) {
  uint32_t size = 0;
  const unsigned char* first = LoadResourceImage(ZcString("Go.psd"), size);
  ASSERT_NE(first, nullptr);
  // With no table installed only the cache can answer, so getting the same pointer and size back
  // proves that the second load did not search the resources.
  const ZkResourceTable* table = ZkInstallResourceTable(nullptr);
  uint32_t again = 0;
  EXPECT_EQ(LoadResourceImage(ZcString("Go.psd"), again), first);
  EXPECT_EQ(again, size);
  ZkInstallResourceTable(table);
  // Loading the same name twice leaves a single entry.
  EXPECT_EQ(ResourceImageCache().size(), 1u);

  EXPECT_EQ(LoadResourceImage(ZcString("Table.psd"), size), nullptr);
  // SetUp cleared the recorded boxes and the successful loads added none, so the one box belongs
  // to the missing name.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.Std(), "Cannot load resource image\nTable.psd Res 89085");
}

// Writes the sheet of every picture and layer beside the test output, for a
// person to look at after a change of look.
TEST_F(SkinImagesTest, TheSheetOfAllPicturesIsWrittenForALook) {
  ZcPtr<ZcImage> sheet = DrawSkinSheet(CarriedPictureCells());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(WritePngFile(*sheet, ZcTestOutputPath("skin-sheet.png")));
  // WritePngFile compares only lengths; reading the sheet back shows that it also decodes
  // completely.
  EXPECT_TRUE(ReadPngFile(ZcTestOutputPath("skin-sheet.png")));
}

}  // namespace
