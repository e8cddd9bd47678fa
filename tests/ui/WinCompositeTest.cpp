// The composite image of a window and its children: how it is sized and
// kept as the window changes size, what of the window's own picture it
// starts from, and that later children lie over earlier ones.

#include <gtest/gtest.h>

#include "tests/ui/RenderTestSupport.h"

namespace {

class WinCompositeTest : public RenderTest {};

TEST_F(WinCompositeTest, TheCompositeImageGrowsWithTheWindowAndNeverShrinks) {
  struct Step {
    ZcPoint size;
    ZcPoint composite;
  };
  // Made at the size rounded up to multiples of 4; grown to the size plus 32
  // only when the window outgrows it.
  const Step steps[] = {
      {{50, 30}, {52, 32}}, {{20, 10}, {52, 32}}, {{52, 32}, {52, 32}}, {{60, 30}, {92, 64}}, {{61, 97}, {96, 132}},
  };
  ZcPtr<ZcWin> window = NewWin(ZcPoint(50, 30));
  window->Composite().SetValue(true);
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.size.x) + "x" + std::to_string(step.size.y));
    window->Size().Value() = step.size;
    FillImage(*window->GetWindowBuffer(), kRed);
    window->ComposeChildren(0);
    ASSERT_TRUE(window->Buffer());
    EXPECT_EQ(window->Buffer()->GetSizePoint(), step.composite);
  }
  // Without a picture of its own there is nothing to compose.
  ZcPtr<ZcWin> bare = NewWin(ZcPoint(50, 30));
  bare->ComposeChildren(0);
  EXPECT_FALSE(bare->Buffer());
}

TEST_F(WinCompositeTest, ACompositeWindowTakesOnlyItsOwnAreaOfItsPicture) {
  for (bool composite : {false, true}) {
    SCOPED_TRACE(composite ? "Composite" : "plain");
    // The window's picture is larger than the window, which has shrunk.
    ZcPtr<ZcWin> window = NewWin(ZcPoint(24, 24));
    FillImage(*window->GetWindowBuffer(), kBlue);
    window->ComposeChildren(0);
    window->Size().Value() = ZcPoint(10, 10);
    window->Composite().SetValue(composite);
    FillImage(*window->OpaqueCanvas(), kRed);
    window->ComposeChildren(0);
    ZcImage& result = *window->Buffer();
    EXPECT_TRUE(SamePixel(result.GetPixelRgba32(9, 9), kRed));
    // Past the window: a plain window copies all the two images share.
    EXPECT_TRUE(SamePixel(result.GetPixelRgba32(15, 15), composite ? kBlue : kRed));
  }
}

TEST_F(WinCompositeTest, LaterChildrenLieOverEarlierOnesAtTheirPositions) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(40, 20));
  parent->Composite().SetValue(true);
  FillImage(*parent->GetWindowBuffer(), kBlue);
  const std::pair<ZcPoint, ZcRgba32Pixel> children[] = {{{5, 5}, kRed}, {{10, 5}, kGreen}};
  for (const auto& [pos, colour] : children) {
    ZcPtr<ZcWin> child = NewWin(ZcPoint(10, 10), pos);
    FillImage(*child->GetWindowBuffer(), colour);
    Adopt(*parent, child);
  }
  parent->ComposeChildren(0);
  ZcImage& result = *parent->Buffer();
  EXPECT_TRUE(SamePixel(result.GetPixelRgba32(4, 5), kBlue));
  EXPECT_TRUE(SamePixel(result.GetPixelRgba32(9, 5), kRed));
  EXPECT_TRUE(SamePixel(result.GetPixelRgba32(10, 14), kGreen));
  EXPECT_TRUE(SamePixel(result.GetPixelRgba32(19, 14), kGreen));
  EXPECT_TRUE(SamePixel(result.GetPixelRgba32(20, 14), kBlue));
}

}  // namespace
