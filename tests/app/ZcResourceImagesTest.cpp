/*
 * Checks how an image name becomes a resource number and id, and how loaded images are cached. The
 * fixture installs a test resource table and empties the cache around each test, since both are
 * shared by the whole process. LoadResourceImage looks in the cache first and then in the
 * installed table; a miss shows a warning box and is not remembered.
 */
#include "app/ZcResourceImages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Resources.h"
#include "tests/app/AppTestSupport.h"

const ZkResourceTable& ZcAppTestResources();

namespace {

class ResourceImagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    m_Previous = ZkInstallResourceTable(&ZcAppTestResources());
    // An image remembered by an earlier test would be served without a look at the table just
    // installed.
    ForgetResourceImages();
  }
  void TearDown() override {
    // Emptied before the former table returns, so that no image of the test table is served
    // afterwards.
    ForgetResourceImages();
    ZkInstallResourceTable(m_Previous);
    ShellTest::TearDown();
  }

  static std::string Bytes(const unsigned char* data, uint32_t size) {
    // A null result becomes readable text, so a failed load shows as a failed comparison instead
    // of reading through a null pointer.
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<null>");
  }

 private:
  const ZkResourceTable* m_Previous = nullptr;
};

TEST_F(ResourceImagesTest, NamesGiveTheirNumbersAndIds) {
  struct Case {
    std::string name;
    int32_t hash;
    int32_t number;
    uint16_t id;
  };
  // The number is 80000 plus the hash, and the id is its low 16 bits: Go.psd gives 80000 + 2547 =
  // 82547, and 82547 - 65536 = 17011. Case counts: "button.psd" and "Button.psd" differ by 32, the
  // distance between 'b' and 'B'.
  const Case cases[] = {
      {"Go.psd", 2547, 82547, 17011},
      {"StatusBar.psd", 2790, 82790, 17254},
      {"", 0, 80000, 14464},
      {"\xE9", -23, 79977, 14441},  // a byte of 128 or more counts negative
      {"button.psd", 7609, 87609, 22073},
      {"Button.psd", 7577, 87577, 22041},
      {"Table.psd", 9085, 89085, 23549},
  };
  for (const Case& c : cases) {
    const ZcString name(c.name.data(), c.name.size());
    EXPECT_EQ(ResourceNameHash(name, 10000), c.hash) << c.name;
    EXPECT_EQ(ResourceNumber(name), c.number) << c.name;
    EXPECT_EQ(ResourceId(name), c.id) << c.name;
  }
  // The whole hash before the remainder, for the worked example.
  EXPECT_EQ(ResourceNameHash(ZcString("Go.psd"), 100000), 12547);
  // The second argument is the modulus. Both sums are below 100000 and stay whole; with 10000 they
  // leave 2547 and 2790, as in the table above.
  EXPECT_EQ(ResourceNameHash(ZcString("StatusBar.psd"), 100000), 62790);
}

TEST_F(ResourceImagesTest, AFoundResourceIsRememberedAndServedAgain) {
  uint32_t size = 0;
  const unsigned char* first = LoadResourceImage(ZcString("Go.psd"), size);
  EXPECT_EQ(Bytes(first, size), "GO-SKIN-BYTES");
  ASSERT_EQ(ResourceImageCache().size(), 1u);

  // Served from the cache even once the resources are gone.
  const ZkResourceTable* table = ZkInstallResourceTable(nullptr);
  uint32_t again = 0;
  // With no table installed, only the cache can supply the image, and the same pointer as before
  // must come back.
  EXPECT_EQ(LoadResourceImage(ZcString("Go.psd"), again), first);
  EXPECT_EQ(again, size);
  ZkInstallResourceTable(table);
  EXPECT_EQ(ResourceImageCache().size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ResourceImagesTest, NamesThatDifferByCaseAreDifferentResources) {
  uint32_t lowerSize = 0;
  uint32_t upperSize = 0;
  const unsigned char* lower = LoadResourceImage(ZcString("button.psd"), lowerSize);
  const unsigned char* upper = LoadResourceImage(ZcString("Button.psd"), upperSize);
  EXPECT_EQ(Bytes(lower, lowerSize), "lower");
  EXPECT_EQ(Bytes(upper, upperSize), "upper");
  EXPECT_EQ(ResourceImageCache().size(), 2u);
}

TEST_F(ResourceImagesTest, AMissingResourceWarnsOnEveryRequestAndLeavesTheSizeAlone) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A value no lookup would set by chance, which shows that a failed load does not touch the
    // caller's size.
    uint32_t size = 77;
    EXPECT_EQ(LoadResourceImage(ZcString("Table.psd"), size), nullptr);
    EXPECT_EQ(size, 77u);
  }
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].caption.Std(), "Error");
  // The number shown is the resource number, not the 16-bit id searched.
  EXPECT_EQ(Boxes()[0].text.Std(), "Cannot load resource image\nTable.psd Res 89085");
  EXPECT_EQ(Boxes()[0].style, kWarningBoxStyle);
  EXPECT_TRUE(ResourceImageCache().empty());
}

TEST_F(ResourceImagesTest, TheEmptyNameIsLookedUpLikeAnyOther) {
  uint32_t size = 0;
  EXPECT_EQ(LoadResourceImage(ZcString(), size), nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  // The line break is followed directly by the space before "Res", as the name between them is
  // empty; its hash of 0 gives number 80000.
  EXPECT_EQ(Boxes()[0].text.Std(), "Cannot load resource image\n Res 80000");
}

}  // namespace
