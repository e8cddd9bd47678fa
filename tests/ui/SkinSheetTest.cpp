// The contact sheet of the skin: pictures in rows, each with its label (a
// skin element's id) drawn below it, the same pixels every time; and the
// sheet of the layout's skin map written for a person to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/skingen/SkinImages.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/SkinPictureSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/skin/ZcUIMap.h"

namespace {

constexpr int32_t kGap = 4;  // the sheet's margin

// The rows below a cell's picture that hold ink: a pixel darker than the
// sheet's light greys.
int32_t InkBelow(ZcImage& sheet, const ZcPoint& origin, const ZcPoint& size, int32_t rows) {
  int32_t ink = 0;
  for (int32_t y = origin.y + size.y; y < origin.y + size.y + rows; ++y) {
    for (int32_t x = origin.x; x < origin.x + size.x; ++x) {
      if (sheet.GetPixelRgba32(x, y).green < 120) ++ink;
    }
  }
  return ink;
}

uint32_t Packed(const ZcRgba32Pixel& p) {
  return static_cast<uint32_t>(p.red) << 24 | static_cast<uint32_t>(p.green) << 16 |
         static_cast<uint32_t>(p.blue) << 8 | p.alpha;
}

uint32_t At(ZcImage& image, int32_t x, int32_t y) { return Packed(image.GetPixelRgba32(x, y)); }
uint32_t Letter(char letter) { return Packed(LetterColors().at(letter)); }

bool SamePixels(ZcImage& a, ZcImage& b) {
  if (a.GetSizePoint() != b.GetSizePoint()) return false;
  const ZcPoint size = a.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      if (At(a, x, y) != At(b, x, y)) return false;
    }
  }
  return true;
}

std::vector<SkinSheetCell> TwoRows(const std::string& firstLabel) {
  return {
      {firstLabel, LetterPicture(40, 10, 'A'), {40, 10}, {0, 0}, true},
      {"Gray", LetterPicture(30, 12, 'B'), {30, 12}, {0, 0}, false},
      {"", LetterPicture(16, 16, 'C'), {16, 16}, {0, 0}, true},
  };
}

TEST(SkinSheetTest, EachPictureLiesInItsCellWithItsLabelBelow) {
  ZcPtr<ZcImage> sheet = DrawSkinSheet(TwoRows("Btn1"));
  ASSERT_TRUE(sheet);
  // The first row: the two pictures side by side from the margin.
  EXPECT_EQ(At(*sheet, kGap, kGap), Letter('A'));
  EXPECT_EQ(At(*sheet, kGap + 39, kGap + 9), Letter('A'));
  const int32_t second = kGap + 40 + kGap;  // both labels are narrower than the pictures
  EXPECT_EQ(At(*sheet, second, kGap), Letter('B'));
  EXPECT_EQ(At(*sheet, second - 1, kGap), At(*sheet, 0, 0));  // the gap between them
  // Both have their label below; the unlabelled cell starts the next row.
  EXPECT_GT(InkBelow(*sheet, {kGap, kGap}, {40, 10}, 14), 10);
  EXPECT_GT(InkBelow(*sheet, {second, kGap}, {30, 12}, 14), 10);
  int32_t third = -1;
  for (int32_t y = kGap + 12; y < sheet->GetSizePoint().y && third < 0; ++y)
    if (At(*sheet, kGap, y) == Letter('C')) third = y;
  ASSERT_GT(third, kGap + 12 + 8);
  EXPECT_EQ(InkBelow(*sheet, {kGap, third}, {16, 16}, kGap), 0);

  // The label is the text given: another id changes only its own label.
  ZcPtr<ZcImage> other = DrawSkinSheet(TwoRows("Btn2"));
  ASSERT_EQ(other->GetSizePoint(), sheet->GetSizePoint());
  bool labelDiffers = false;
  const ZcPoint size = sheet->GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      if (At(*sheet, x, y) == At(*other, x, y)) continue;
      EXPECT_TRUE(x < kGap + 40 && y >= kGap + 10 && y < third) << x << "," << y;
      labelDiffers = true;
    }
  }
  EXPECT_TRUE(labelDiffers);
  EXPECT_TRUE(SamePixels(*sheet, *DrawSkinSheet(TwoRows("Btn1"))));
}

// Every element of the layout's skin map at its size with its id (a
// colour-only element as a swatch of its colour), written beside the test
// output.
using SkinMapSheetTest = UiTest;

TEST_F(SkinMapSheetTest, TheMapsSheetIsWrittenForALook) {
  ZcMainWindow* window = LoadLayout();
  ASSERT_NE(window, nullptr);
  std::vector<SkinSheetCell> cells;
  for (const ZcPtr<ZcUiElement>& element : window->UIMap().Elements.List()) {
    ZcPtr<ZcImage> picture = element->IsColorOnly() ? SolidPicture(16, 16, element->GetColor()) : element->GetImage();
    const ZcPoint size = picture ? picture->GetSizePoint() : ZcPoint(16, 16);
    cells.push_back({CodeText(element->ID.Value()), picture, size, {0, 0}, false});
  }
  ZcPtr<ZcImage> sheet = DrawSkinSheet(cells);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(WritePngFile(*sheet, ZcTestOutputPath("skin-map-sheet.png")));
  EXPECT_TRUE(ReadPngFile(ZcTestOutputPath("skin-map-sheet.png")));
}

}  // namespace
